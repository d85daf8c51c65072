#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
#   scripts/setup.sh [--bench] [--workflow]
# Idempotent: packages already present are skipped, and the package lists are
# refreshed only when something has to be installed.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config zlib1g-dev
  libstaden-read-dev libparasail-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core
  poppler-utils
  clang libclang-rt-14-dev
  dpkg-dev
)

for option in "$@"; do
  case "$option" in
    # The benchmarks also compare with peers and measure memory.
    --bench) packages+=(emboss primer3 hyperfine time python3) ;;
    # The Snakemake workflow of workflows/ and its check (workflows/test.sh).
    --workflow) packages+=(snakemake) ;;
    *) echo "scripts/setup.sh: unknown option $option" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
