#!/usr/bin/env bash
# Set up, build, run, test and benchmark Basepad.
#   ./dev.sh run     install what is missing, build (Release) and start the program
#   ./dev.sh test    install what is missing, build and run every test
#   ./dev.sh build   build only
#   ./dev.sh bench   build and run the benchmarks (needs the large data files)
set -euo pipefail
cd "$(dirname "$0")"

build_dir=${BASEPAD_BUILD_DIR:-build}

configure_and_build() {
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
  cmake --build "$build_dir" -j2
}

case "${1:-}" in
  run)
    scripts/setup.sh
    configure_and_build
    exec "$build_dir/app/basepad"
    ;;
  test)
    scripts/setup.sh
    configure_and_build -DBASEPAD_TESTS=ON
    ctest --test-dir "$build_dir" --output-on-failure -j2
    ;;
  build)
    configure_and_build
    ;;
  bench)
    scripts/setup.sh --bench
    configure_and_build -DBASEPAD_BENCH=ON
    bench/run.sh "$build_dir"
    ;;
  *)
    sed -n '2,7p' "$0"
    exit 2
    ;;
esac
