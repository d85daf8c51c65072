#!/usr/bin/env bash
# Set up, build, run, test and benchmark Basepad.
#   ./dev.sh run     install what is missing, build (Release) and start the program
#   ./dev.sh test    install what is missing, build and run every test
#   ./dev.sh build   build only
#   ./dev.sh bench   build and run the benchmarks (needs the large data files)
#   ./dev.sh sanitize  build the core, the tool, the windows and their tests with clang's
#                    AddressSanitizer and UndefinedBehaviorSanitizer (in build-asan) and run the
#                    tests, the Qt tests offscreen
#   ./dev.sh fuzz [SECONDS]  the same build, then every fuzz target for SECONDS (default 60) each
#   ./dev.sh package build (Release, in the same tree as test) and write the Debian package
#                    build/basepad_VERSION_amd64.deb
#   ./dev.sh tsan    build the core tests, the tool with its tests, the background job's, the primer
#                    list's, the ORF window's, the graphic map's, the Digest dialog's and the chooser's
#                    tests with ThreadSanitizer (in build-tsan) and run them
set -euo pipefail
cd "$(dirname "$0")"

build_dir=${BASEPAD_BUILD_DIR:-build}

configure_and_build() {
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
  cmake --build "$build_dir" -j2
}

# One clang tree for the sanitizer tests and the fuzz targets: the core is
# built once with coverage for the fuzzer, which the tests do not mind. The
# windows are built too (BASEPAD_SANITIZER_GUI=OFF leaves them out), so that
# the Qt tests run instrumented; Qt itself is not.
sanitizer_dir=${BASEPAD_SANITIZER_BUILD_DIR:-build-asan}
sanitizer_build() {
  cmake -S . -B "$sanitizer_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ "-DBASEPAD_GUI=${BASEPAD_SANITIZER_GUI:-ON}" -DBASEPAD_TESTS=ON -DBASEPAD_FUZZ=ON \
    "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all -fno-omit-frame-pointer" \
    "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined"
  cmake --build "$sanitizer_dir" -j2
}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Memory that Qt's uninstrumented libraries and fontconfig keep for the
# process's life is not ours to report.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}

# ThreadSanitizer over the code that runs threads: the site search, map,
# primer scan and translation of the tool (its tests run the instrumented
# tool), the core's tests, and the primer list, ORF and graphic map windows, which search on threads.
# Only those targets are built, with g++ (the compiler of the normal build,
# whose C++20 the window code uses). Qt is not instrumented; tests/tsan.supp
# keeps its internal hand-overs between threads from being reported.
tsan_dir=${BASEPAD_TSAN_BUILD_DIR:-build-tsan}
tsan_build_and_run() {
  cmake -S . -B "$tsan_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=g++ -DBASEPAD_GUI=ON -DBASEPAD_TESTS=ON \
    "-DCMAKE_CXX_FLAGS=-fsanitize=thread -fno-omit-frame-pointer" \
    "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread"
  cmake --build "$tsan_dir" -j2 --target basepad_core_tests basepad_cli_tests basepad-cli BackgroundJobTest PrimerListWindowTest TranslateAndOrfWindowTest \
    GraphicMapWindowTest DigestWindowTest EnzymeChooserTest
  # More threads than this machine may have cores, so the threaded paths run.
  export BASEPAD_THREADS=4
  # die_after_fork=0: the primer list test starts the tool with QProcess from
  # a process that already runs Qt's threads.
  export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 die_after_fork=0 suppressions=$PWD/tests/tsan.supp ${TSAN_OPTIONS:-}"
  # The window tests remember folders and choices: in the build tree, as
  # under ctest, never in the user's own settings.
  export XDG_CONFIG_HOME="$tsan_dir/tests/gui/config"
  "$tsan_dir/tests/basepad_core_tests" --gtest_brief=1
  "$tsan_dir/tests/cli/basepad_cli_tests" --gtest_brief=1
  # Every window's worker runs through the background job.
  QT_QPA_PLATFORM=offscreen "$tsan_dir/tests/gui/BackgroundJobTest" -silent
  QT_QPA_PLATFORM=offscreen "$tsan_dir/tests/gui/PrimerListWindowTest" -silent
  # The ORF window's scan reads the DNA window's text on its own thread.
  QT_QPA_PLATFORM=offscreen "$tsan_dir/tests/gui/TranslateAndOrfWindowTest" -silent
  QT_QPA_PLATFORM=offscreen "$tsan_dir/tests/gui/GraphicMapWindowTest" -silent
  # The cut counts of the chooser and of a long sequence's Digest dialog run on workers.
  QT_QPA_PLATFORM=offscreen "$tsan_dir/tests/gui/DigestWindowTest" -silent
  QT_QPA_PLATFORM=offscreen "$tsan_dir/tests/gui/EnzymeChooserTest" -silent
}

# Runs each fuzz target for $1 seconds on its corpus (kept in the build tree)
# and the seeds: the test fixtures and fuzz/seeds/TARGET.
run_fuzzers() {
  local seconds=$1 status=0 target corpus seeds log dict
  for target in reader convert numbers search translation sites primers pairing evaluation print_lines cli features embl snapgene; do
    corpus="$sanitizer_dir/fuzz-corpus/$target"
    mkdir -p "$corpus"
    seeds=(tests/fixtures)
    if [ -d "fuzz/seeds/$target" ]; then seeds+=("fuzz/seeds/$target"); fi
    log="$sanitizer_dir/fuzz-$target.log"
    # The readers' targets mutate with the words of a record, not just bytes.
    dict=()
    case $target in reader | convert | features | cli | embl) dict=(-dict=fuzz/genbank.dict) ;; esac
    if "$sanitizer_dir/fuzz/${target}_fuzz" -max_total_time="$seconds" -max_len=8192 -timeout=20 "${dict[@]}" \
         -rss_limit_mb=2560 -print_final_stats=1 -artifact_prefix="$sanitizer_dir/fuzz-$target-" \
         "$corpus" "${seeds[@]}" >"$log" 2>&1; then
      echo "fuzz $target: $(grep -o 'number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs, no failure"
    else
      echo "fuzz $target: FAILED (see $log)"
      tail -30 "$log"
      status=1
    fi
  done
  return $status
}

case "${1:-}" in
  run)
    scripts/setup.sh
    configure_and_build
    exec "$build_dir/app/basepad"
    ;;
  test)
    scripts/setup.sh --workflow
    configure_and_build -DBASEPAD_TESTS=ON
    ctest --test-dir "$build_dir" --output-on-failure -j2
    # The Snakemake workflow over the small fixtures, each table and map
    # checked against the tool's own run on the same file.
    workflows/test.sh "$build_dir/cli/basepad-cli"
    ;;
  build)
    configure_and_build
    ;;
  bench)
    scripts/setup.sh --bench
    configure_and_build -DBASEPAD_BENCH=ON
    bench/run.sh "$build_dir"
    ;;
  sanitize)
    scripts/setup.sh
    sanitizer_build
    # FileFaultTest preloads a library that fakes a full disk, which the
    # sanitizer's runtime must precede: it runs in the normal build only.
    ctest --test-dir "$sanitizer_dir" --output-on-failure -j2 -E '^FileFaultTest$'
    ;;
  fuzz)
    scripts/setup.sh
    sanitizer_build
    run_fuzzers "${2:-60}"
    ;;
  tsan)
    scripts/setup.sh
    tsan_build_and_run
    ;;
  package)
    scripts/setup.sh
    configure_and_build
    (cd "$build_dir" && cpack -G DEB)
    ;;
  *)
    sed -n '2,13p' "$0"
    exit 2
    ;;
esac
