#!/usr/bin/env bash
# E. coli's GenBank file (too big for the repository) read by us and by
# Biopython: every feature's rows and extracted sequence compared, and the
# whole-process time and memory of each (ours: basepad-cli features, the rows
# of every feature written).
#   bench/features.sh [BUILD_DIR] [DATA_DIR]
# BUILD_DIR is configured with -DBASEPAD_BENCH=ON. Needs python3-biopython and
# GNU time (Debian packages python3-biopython, time).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
data=${2:-${BASEPAD_DATA_DIR:-$here/../../shared/data}}
tool="$build/bench/basepad_features_tool"
cli="$build/cli/basepad-cli"
file="$data/NC_000913_ecoli_K12.gbff"
[ -x "$tool" ] || { echo "build basepad_features_tool first ($tool)"; exit 1; }
[ -x "$cli" ] || { echo "build basepad-cli first ($cli)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 "$here/../scripts/peer_features.py" "$file" >"$work/biopython.tsv"
"$tool" --rows "$file" >"$work/ours.tsv"
if cmp -s "$work/biopython.tsv" "$work/ours.tsv"; then
  echo "features: $(wc -l <"$work/ours.tsv") rows, the same as Biopython's (key, start, end, strand, extracted sequence)"
else
  echo "features: rows differ from Biopython's:"
  diff "$work/biopython.tsv" "$work/ours.tsv" | head -20
fi

echo "whole process, 5 runs each (wall s, user s, sys s, peak KB):"
for i in 1 2 3 4 5; do /usr/bin/time -f "  basepad   %e %U %S %M" "$cli" features "$file" 2>&1 >/dev/null; done
for i in 1 2 3; do
  /usr/bin/time -f "  biopython %e %U %S %M" /usr/bin/python3 -c \
    "import sys; from Bio import SeqIO; r = SeqIO.read(sys.argv[1], 'genbank'); print(len(r.features))" "$file" 2>&1 >/dev/null
done
echo "load: $(uptime)"
