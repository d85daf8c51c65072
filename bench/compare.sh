#!/usr/bin/env bash
# Times basepad-cli against EMBOSS (restrict, transeq, getorf) and primer3
# (primer3_core) on the same inputs and prints the ratios side by side:
# median wall and CPU seconds of alternated runs (bench/alternate.py).
#   bench/compare.sh [BUILD_DIR] [DATA_DIR]
# Needs the Debian packages emboss, primer3 and python3.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
data=${2:-${BASEPAD_DATA_DIR:-$here/../../shared/data}}
cli="$build/cli/basepad-cli"
for tool in restrict transeq getorf primer3_core python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool (apt-get install emboss primer3 python3)"; exit 1; }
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

row() {  # task, basepad command, peer name, peer command: alternated runs, medians
  local a_wall a_cpu b_wall b_cpu
  { read -r a_wall a_cpu _; read -r b_wall b_cpu _; } < <("$here/alternate.py" "${RUNS:-7}" "$2" "$4")
  printf '%-34s %8s %8s %8s %8s  %-13s %7s %7s\n' "$1" "$a_wall" "$a_cpu" "$b_wall" "$b_cpu" "$3" \
    "$(python3 -c "import sys; a,b=float(sys.argv[1]),float(sys.argv[2]); print('%.1f' % (b/a) if a>0 else '-')" "$a_wall" "$b_wall")" \
    "$(python3 -c "import sys; a,b=float(sys.argv[1]),float(sys.argv[2]); print('%.1f' % (b/a) if a>0 else '-')" "$a_cpu" "$b_cpu")"
}

ecoli="$data/NC_000913_ecoli_K12.fna"
lambda="$data/NC_001416_lambda.fna"
primer3_input "$lambda" >"$work/lambda.p3"
export EMBOSS_DATA="$work/emboss"

printf '%-34s %8s %8s %8s %8s  %-13s %7s %7s\n' "task (4.6 Mb E. coli unless noted)" "bp wall" "bp CPU" \
  "peer wall" "peer CPU" "peer" "x wall" "x CPU"
row "restriction sites, 59 enzymes" "$cli sites $ecoli >/dev/null" "restrict" \
  "restrict -sequence $ecoli -enzymes all -sitelen 4 -nocommercial -outfile /dev/null -auto"
row "translation, three frames" "$cli translate --frame all $ecoli >/dev/null" \
  "transeq" "transeq -sequence $ecoli -frame F -outseq /dev/null -auto"
row "ORFs, start to stop" "$cli orfs $ecoli >/dev/null" "getorf" \
  "getorf -sequence $ecoli -find 3 -minsize 6 -outseq /dev/null -auto"
# Six frames and ORFs with a genetic code; both write every line. getorf also
# lists the few ORFs that run off a linear end without a stop; we do not.
row "six frames, table 11" "$cli translate --frame six --table 11 $ecoli >/dev/null" \
  "transeq" "transeq -sequence $ecoli -frame 6 -table 11 -outseq /dev/null -auto"
row "ORFs both strands, table 11, 300" "$cli orfs --min 300 --table 11 --starts alternative $ecoli >/dev/null" \
  "getorf" "getorf -sequence $ecoli -find 1 -table 11 -minsize 300 -outseq /dev/null -auto"
row "ORFs both strands, table 11, 30" "$cli orfs --min 30 --table 11 --starts alternative $ecoli >/dev/null" \
  "getorf" "getorf -sequence $ecoli -find 1 -table 11 -minsize 30 -outseq /dev/null -auto"
row "primer candidates (48.5 kb lambda)" "$cli primers $lambda >/dev/null" "primer3_core" \
  "primer3_core $work/lambda.p3 >/dev/null"
