#!/usr/bin/env bash
# basepad-cli on the 250 Mb sequence (bench/big-genome.sh): median wall time,
# CPU time and peak memory of alternated runs, then a byte-for-byte check that
# the commands on both cores write what they write on one (BASEPAD_THREADS=1).
#   bench/scale.sh [BUILD_DIR] [DATA_DIR]     (RUNS=3 by default)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
data=${2:-${BASEPAD_DATA_DIR:-$here/../../shared/data}}
cli="$build/cli/basepad-cli"
big=$("$here/big-genome.sh" "$data")
bases=$("$cli" seq "$big" | tr -d '\n' | wc -c)

printf '%-24s %8s %8s %9s %10s\n' "command (250 Mb)" "wall s" "CPU s" "peak MB" "bytes/base"
for args in "seq" "sites" "map --view all" "orfs" "primers" "translate --frame all"; do
  read -r wall cpu peak < <("$here/alternate.py" "${RUNS:-3}" "$cli $args $big >/dev/null")
  printf '%-24s %8s %8s %9s %10s\n' "$args" "$wall" "$cpu" "$peak" \
    "$(python3 -c "import sys; print('%.2f' % (float(sys.argv[1]) * 1048576 / int(sys.argv[2])))" "$peak" "$bases")"
done

# Six frames and both-strand ORFs; every ORF with nested starts through the
# frames driver (bench/frames_tool.cpp), the tool having no --nested.
for args in "translate --frame six --table 11" "orfs --min 300 --table 11 --starts alternative"; do
  read -r wall cpu peak < <("$here/alternate.py" "${RUNS:-3}" "$cli $args $big >/dev/null")
  printf '%-24s %8s %8s %9s %10s\n' "${args:0:24}" "$wall" "$cpu" "$peak" \
    "$(python3 -c "import sys; print('%.2f' % (float(sys.argv[1]) * 1048576 / int(sys.argv[2])))" "$peak" "$bases")"
done
frames="$build/bench/basepad_frames_tool"
if [ -x "$frames" ]; then
  args="orfs 1 0 atg both nested"
  read -r wall cpu peak < <("$here/alternate.py" "${RUNS:-3}" "$frames $args $big >/dev/null")
  printf '%-24s %8s %8s %9s %10s\n' "${args:0:24}" "$wall" "$cpu" "$peak" \
    "$(python3 -c "import sys; print('%.2f' % (float(sys.argv[1]) * 1048576 / int(sys.argv[2])))" "$peak" "$bases")"
fi

echo "== both cores against one, byte for byte"
for args in "sites" "map --view all" "orfs" "primers" "translate --frame all" "translate --frame six --table 11" \
  "orfs --min 300 --table 11 --starts alternative" "sites --set commercial"; do
  # shellcheck disable=SC2086
  one=$(BASEPAD_THREADS=1 "$cli" $args "$big" | md5sum)
  # shellcheck disable=SC2086
  two=$("$cli" $args "$big" | md5sum)
  [ "$one" = "$two" ] && echo "same    $args" || { echo "DIFFERENT $args"; exit 1; }
done

if [ -x "$build/bench/basepad_enzyme_chooser_bench" ]; then
  echo "== Enzymes chooser on the 250 Mb sequence"
  QT_QPA_PLATFORM=offscreen "$build/bench/basepad_enzyme_chooser_bench" "$big"
fi
