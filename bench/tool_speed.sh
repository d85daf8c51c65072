#!/usr/bin/env bash
# CPU time of whole basepad-cli processes where a user waits: six frames of the
# E. coli genome against transeq and a cat of the file, render of the GenBank
# file against features, and primers on the 250 Mb sequence (bench/big-genome.sh).
# Prints each run's task-clock (perf stat) and the md5 of its output; the load
# (uptime) is printed first and last: give it beside the figures.
#   bench/tool_speed.sh BUILD_DIR [DATA_DIR] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?build directory}
data=${2:-${BASEPAD_DATA_DIR:-$here/../../shared/data}}
runs=${3:-5}
cli="$build/cli/basepad-cli"
fna="$data/NC_000913_ecoli_K12.fna"
gbff="$data/NC_000913_ecoli_K12.gbff"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpu() {  # label, command...: task-clock in ms of each run
  local label=$1
  shift
  for _ in $(seq "$runs"); do
    perf stat -x, -e task-clock "$@" 2>"$out/stat" >/dev/null || true
    printf '%s\t%s ms\n' "$label" "$(grep task-clock "$out/stat" | cut -d, -f1)"
  done
}
uptime
cpu "cat" cat "$fna"
cpu "translate --frame six --table 11" "$cli" translate --frame six --table 11 "$fna"
if command -v transeq >/dev/null; then
  cpu "transeq -frame 6 -table 11" transeq -sequence "$fna" -outseq /dev/stdout -frame 6 -table 11 -auto
fi
cpu "features" "$cli" features "$gbff"
cpu "render" "$cli" render --out "$out/map.svg" "$gbff"
"$cli" translate --frame six --table 11 "$fna" | md5sum | sed 's/-$/translate six/'
"$cli" render --out "$out/map.svg" "$gbff" && md5sum "$out/map.svg" | sed 's|  .*|  render|'
if [ "${BASEPAD_BENCH_BIG:-0}" = 1 ]; then
  big=$("$here/big-genome.sh" "$data")
  /usr/bin/time -v "$cli" primers "$big" 2>"$out/time" | md5sum | sed 's/-$/primers 250 Mb/'
  grep -E "User time|System time|Elapsed|Maximum resident" "$out/time"
fi
uptime
