#!/usr/bin/env bash
# Runs every benchmark against the large data files and prints the figures.
#   bench/run.sh [BUILD_DIR]   (BASEPAD_DATA_DIR overrides the data folder)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
data=${BASEPAD_DATA_DIR:-$here/../../shared/data}
export BASEPAD_DATA_DIR=$data
cli="$build/cli/basepad-cli"

echo "== core (one core, Google Benchmark)"
"$build/bench/basepad_core_bench" --benchmark_counters_tabular=true

if [ -x "$build/bench/basepad_editor_bench" ]; then
  echo "== sequence editor"
  QT_QPA_PLATFORM=offscreen "$build/bench/basepad_editor_bench"
fi

if [ -x "$build/bench/basepad_print_bench" ]; then
  echo "== printed reports exported to PDF"
  QT_QPA_PLATFORM=offscreen "$build/bench/basepad_print_bench"
fi

if [ -x "$build/bench/basepad_digest_window_bench" ]; then
  echo "== fragments window and gel"
  QT_QPA_PLATFORM=offscreen "$build/bench/basepad_digest_window_bench"
fi

if [ -x "$build/bench/basepad_analysis_windows_bench" ]; then
  echo "== analysis commands of the sequence windows"
  QT_QPA_PLATFORM=offscreen "$build/bench/basepad_analysis_windows_bench"
fi

if [ -x "$build/bench/basepad_pcr_windows_bench" ]; then
  echo "== PCR windows"
  QT_QPA_PLATFORM=offscreen "$build/bench/basepad_pcr_windows_bench"
fi

if [ -x "$build/bench/basepad_map_bench" ]; then
  echo "== restriction-map window, 4.6 Mb genome"
  QT_QPA_PLATFORM=offscreen "$build/bench/basepad_map_bench"
  echo "== restriction-map window, 250 Mb (the genome 54 times, in a temporary file)"
  QT_QPA_PLATFORM=offscreen "$build/bench/basepad_map_bench" --chromosome
fi

if [ -x "$build/bench/basepad_graphic_map_bench" ]; then
  echo "== graphic map: pBR322, the 4.6 Mb genome with its features, 250 Mb with 500,000 features"
  QT_QPA_PLATFORM=offscreen "$build/bench/basepad_graphic_map_bench"
fi

if [ -x "$build/bench/basepad_graphic_map_window_bench" ]; then
  echo "== graphic map window over a DNA window"
  QT_QPA_PLATFORM=offscreen "$build/bench/basepad_graphic_map_window_bench" \
    "$here/../tests/fixtures/pBR322.gb" "$data/NC_000913_ecoli_K12.gbff"
fi

if [ -x "$build/bench/basepad_feature_lanes_bench" ]; then
  echo "== feature pane and lanes, 250 Mb with 500,000 features"
  QT_QPA_PLATFORM=offscreen "$build/bench/basepad_feature_lanes_bench"
fi

if [ -x "$build/bench/basepad_enzyme_chooser_bench" ]; then
  echo "== Enzymes chooser: cut counts of every enzyme on its worker"
  QT_QPA_PLATFORM=offscreen "$build/bench/basepad_enzyme_chooser_bench" \
    "$here/../tests/fixtures/pBR322.gb" "$data/NC_000913_ecoli_K12.fna"
fi

echo "== basepad-cli: peak memory and time on the 4.6 Mb genome"
for args in "seq $data/NC_000913_ecoli_K12.fna" "seq $data/NC_000913_ecoli_K12.gbff" \
            "sites $data/NC_000913_ecoli_K12.fna" "map --view all $data/NC_000913_ecoli_K12.fna" \
            "translate $data/NC_000913_ecoli_K12.fna" "orfs $data/NC_000913_ecoli_K12.fna" \
            "primers $data/NC_000913_ecoli_K12.fna"; do
  # shellcheck disable=SC2086
  /usr/bin/time -f "%M KiB peak  %e s  $args" "$cli" $args >/dev/null
done

echo "== basepad-cli digest of the genome as a circle, each enzyme of the table: the three slowest"
"$cli" sites "$data/NC_000913_ecoli_K12.fna" | cut -f1 | while read -r enzyme; do
  /usr/bin/time -f "%e s  %U s user  %M KiB peak  digest --circular --enzyme '$enzyme'" \
    "$cli" digest --circular --enzyme "$enzyme" "$data/NC_000913_ecoli_K12.fna" 2>&1 >/dev/null
done | sort -rn | head -3

echo "== reading"
"$here/reader.sh" "$build" "$data"

echo "== features of the GenBank genome, against Biopython"
"$here/features.sh" "$build" "$data"

echo "== against EMBOSS and primer3"
"$here/compare.sh" "$build" "$data"

if [ "${BASEPAD_BENCH_BIG:-0}" = 1 ]; then
  echo "== basepad-cli on the 250 Mb sequence"
  "$here/scale.sh" "$build" "$data"
fi
