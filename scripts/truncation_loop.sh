#!/usr/bin/env bash
# Shrinks a file while basepad-cli reads it, TRIES times over, and fails if a
# run ends in a signal. The read must give the old bytes, the new bytes or
# "the file changed while it was read" (exit 1), never SIGBUS.
#   scripts/truncation_loop.sh TOOL FILE COMMAND [TRIES] [DELAY]
# FILE is copied for each try; the copy is cut to 1 MB DELAY seconds (default
# a random 0.01-0.3) after the tool starts. Example, E. coli and a 200 MB file:
#   scripts/truncation_loop.sh build/cli/basepad-cli NC_000913_ecoli_K12.gbff sites 20
#   yes ACGTTGCAAC | tr -d '\n' | head -c 200000000 > big.txt  # a 200 MB one-line file
#   scripts/truncation_loop.sh build/cli/basepad-cli big.txt seq 20 0.2
set -uo pipefail
tool=$1 file=$2 command=$3 tries=${4:-20} delay=${5:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
signals=0
declare -A outcomes=()
for ((i = 1; i <= tries; ++i)); do
  cp "$file" "$work/t"
  "$tool" "$command" "$work/t" >/dev/null 2>"$work/err" &
  pid=$!
  sleep "${delay:-0.$(printf '%02d' $((RANDOM % 30 + 1)))}"
  truncate -s 1000000 "$work/t"
  wait "$pid"
  status=$?
  if ((status > 128)); then
    signals=$((signals + 1))
    outcome="signal $((status - 128))"
  elif ((status == 0)); then
    outcome="read"
  else
    outcome="exit $status: $(head -c 120 "$work/err" | tr '\n' ' ')"
  fi
  outcomes[$outcome]=$((${outcomes[$outcome]:-0} + 1))
done
for outcome in "${!outcomes[@]}"; do echo "${outcomes[$outcome]}x $outcome"; done
echo "$signals of $tries tries ended in a signal"
((signals == 0))
