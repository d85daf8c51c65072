#!/usr/bin/env bash
# Whole-process reading figures of basepad-cli: GenBank against FASTA of the
# same genome, gzipped GenBank against plain, standard input against a path,
# and a 200 MB sequence.
#   bench/reader.sh [BUILD_DIR] [DATA_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
data=${2:-${BASEPAD_DATA_DIR:-$here/../../shared/data}}
cli="$build/cli/basepad-cli"
fasta="$data/NC_000913_ecoli_K12.fna"
genbank="$data/NC_000913_ecoli_K12.gbff"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# CPU time (user + system) is what the reader costs; on a shared machine the
# wall time mostly measures the other processes.
cpu() { # runs "$@" 20 times; prints the median of user + system in ms (perf when present, else GNU time)
  local i times=()
  for i in $(seq 20); do
    if command -v perf >/dev/null; then
      times+=("$(perf stat -x, -e task-clock bash -c "$*" 2>&1 >/dev/null | awk -F, '/task-clock/ {printf "%.1f", $1}')")
    else
      times+=("$( { /usr/bin/time -f '%U %S' bash -c "$*" >/dev/null; } 2>&1 | awk '{print ($1 + $2) * 1000}')")
    fi
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'
}
peak() { { /usr/bin/time -f '%M' bash -c "$*" >/dev/null; } 2>&1 | tail -1; }

# NCBI's form of the GenBank genome: gzip at the default level.
gzip -c "$genbank" >"$work/genome.gbff.gz"

echo "| reading | CPU ms (median of 20) | peak KiB |"
echo "|---|---:|---:|"
for label_cmd in "FASTA genome, path|$cli seq $fasta" "GenBank genome, path|$cli seq $genbank" \
                 "GenBank genome with its description (desc)|$cli desc $genbank" \
                 "GenBank genome gzipped, path|$cli seq $work/genome.gbff.gz" \
                 "GenBank genome gzipped, with its description (desc)|$cli desc $work/genome.gbff.gz" \
                 "GenBank genome gzipped, standard input from a pipe|cat $work/genome.gbff.gz | $cli seq -" \
                 "FASTA genome, standard input from the file|$cli seq - < $fasta" \
                 "GenBank genome, standard input from the file|$cli seq - < $genbank" \
                 "GenBank genome, standard input from a pipe|cat $genbank | $cli seq -"; do
  label=${label_cmd%%|*} cmd=${label_cmd#*|}
  echo "| $label | $(cpu "$cmd") | $(peak "$cmd") |"
done

# A 200 MB sequence (the genome 43 times), and the same with 0x1A at byte 10.
{ echo ">big"; for _ in $(seq 43); do tail -n +2 "$fasta"; done; } >"$work/big.fa"
{ printf 'ACGTACGTA\032'; cat "$work/big.fa"; } >"$work/cut.fa"
for label_cmd in "200 MB FASTA, path|$cli seq $work/big.fa" "200 MB FASTA, standard input from the file|$cli seq - < $work/big.fa" \
                 "200 MB FASTA, standard input from a pipe|cat $work/big.fa | $cli seq -" \
                 "200 MB with 0x1A at byte 10, pipe|cat $work/cut.fa | $cli seq -" \
                 "200 MB print-lines|$cli print-lines $work/big.fa"; do
  label=${label_cmd%%|*} cmd=${label_cmd#*|}
  /usr/bin/time -f "| $label | %U u + %S s | %M |" bash -c "$cmd" >/dev/null
done 2>&1
