#!/usr/bin/env bash
# Times basepad-cli against EMBOSS (restrict, transeq, getorf) and primer3
# (primer3_core) on the same inputs and prints the ratios side by side.
#   bench/compare.sh [BUILD_DIR] [DATA_DIR]
# Needs the Debian packages emboss, primer3 and hyperfine.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
data=${2:-${BASEPAD_DATA_DIR:-$here/../../shared/data}}
cli="$build/cli/basepad-cli"
for tool in restrict transeq getorf primer3_core hyperfine; do
  command -v "$tool" >/dev/null || { echo "missing $tool (apt-get install emboss primer3 hyperfine)"; exit 1; }
done
[ -x "$cli" ] || { echo "build basepad-cli first ($cli)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# restrict reads its enzymes from REBASE files: give it exactly our table.
mkdir -p "$work/emboss/REBASE"
{
  echo "#"
  "$cli" sites - </dev/null | while IFS=$'\t' read -r name site _; do
    printf '%s\t%s\t%d\t2\t0\t%d\t0\t0\t0\n' "${name// /}" "$site" "${#site}" "${#site}"
  done
} >"$work/emboss/REBASE/embossre.enz"
touch "$work/emboss/REBASE/embossre.ref" "$work/emboss/REBASE/embossre.sup"

# primer3 takes a Boulder-IO record; both tools list candidates on both strands.
# Thermodynamic alignment is off: with it primer3 needs minutes for lambda, and
# the plain alignment is the closer match to our dimer test.
primer3_input() {
  local seq
  seq=$("$cli" seq "$1")
  cat <<BOULDER
SEQUENCE_ID=bench
SEQUENCE_TEMPLATE=$seq
PRIMER_TASK=pick_primer_list
PRIMER_PICK_LEFT_PRIMER=1
PRIMER_PICK_RIGHT_PRIMER=1
PRIMER_PICK_INTERNAL_OLIGO=0
PRIMER_NUM_RETURN=1000000
PRIMER_OPT_SIZE=20
PRIMER_MIN_SIZE=19
PRIMER_MAX_SIZE=23
PRIMER_MIN_TM=48
PRIMER_MAX_TM=62
PRIMER_THERMODYNAMIC_OLIGO_ALIGNMENT=0
PRIMER_EXPLAIN_FLAG=0
=
BOULDER
}

seconds() {  # mean wall time of a command, in seconds
  hyperfine --style none --warmup 1 --runs "${RUNS:-3}" --export-json "$work/h.json" "$1" >/dev/null 2>&1
  python3 -c 'import json,sys; print("%.3f" % json.load(open(sys.argv[1]))["results"][0]["mean"])' "$work/h.json"
}

row() {  # task, basepad command, peer name, peer command
  local a b
  a=$(seconds "$2")
  b=$(seconds "$4")
  printf '%-34s %10s %10s  %-14s %8s\n' "$1" "$a" "$b" "$3" \
    "$(python3 -c "import sys; a,b=float(sys.argv[1]),float(sys.argv[2]); print('%.2f' % (b/a) if a>0 else '-')" "$a" "$b")"
}

ecoli="$data/NC_000913_ecoli_K12.fna"
lambda="$data/NC_001416_lambda.fna"
primer3_input "$lambda" >"$work/lambda.p3"
export EMBOSS_DATA="$work/emboss"

printf '%-34s %10s %10s  %-14s %8s\n' "task (4.6 Mb E. coli unless noted)" "basepad s" "peer s" "peer" "peer/bp"
row "restriction sites, 59 enzymes" "$cli sites $ecoli >/dev/null" "restrict" \
  "restrict -sequence $ecoli -enzymes all -sitelen 4 -nocommercial -outfile /dev/null -auto"
row "translation, three frames" \
  "sh -c '$cli translate --frame 1 $ecoli; $cli translate --frame 2 $ecoli; $cli translate --frame 3 $ecoli' >/dev/null" \
  "transeq" "transeq -sequence $ecoli -frame F -outseq /dev/null -auto"
row "ORFs, start to stop" "$cli orfs $ecoli >/dev/null" "getorf" \
  "getorf -sequence $ecoli -find 3 -minsize 6 -outseq /dev/null -auto"
row "primer candidates (48.5 kb lambda)" "$cli primers $lambda >/dev/null" "primer3_core" \
  "primer3_core $work/lambda.p3 >/dev/null"
