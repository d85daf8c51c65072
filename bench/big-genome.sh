#!/usr/bin/env bash
# Builds the 250 Mb chromosome-sized test sequence: the E. coli K-12 genome
# repeated 54 times as one FASTA record (250,649,208 bases, 254 MB), in a
# temporary folder (never in the repository). Prints the file's path.
#   bench/big-genome.sh [DATA_DIR] [OUT_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
data=${1:-${BASEPAD_DATA_DIR:-$here/../../shared/data}}
out=${2:-${TMPDIR:-/tmp}/basepad-bench}
source="$data/NC_000913_ecoli_K12.fna"
target="$out/ecoli_x54.fna"
mkdir -p "$out"
if [ ! -s "$target" ] || [ "$target" -ot "$source" ]; then
  {
    head -n 1 "$source"
    for _ in $(seq 54); do tail -n +2 "$source"; done
  } >"$target.part"
  mv "$target.part" "$target"
fi
echo "$target"
