#!/usr/bin/env bash
# Times basepad-cli design against primer3_core, and tm against oligotm, as
# whole processes on the same inputs (bench/alternate.py: alternated runs,
# medians of wall and CPU time).
#   bench/primer_design_compare.sh [BUILD_DIR] [DATA_DIR]
# The template: bases 1,000,001-1,010,000 of the E. coli genome, a 61-base
# target at 5,000-5,060, primer3's defaults otherwise (its thermodynamic
# checks on, as by default). Needs the Debian packages primer3 and python3.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
data=${2:-${BASEPAD_DATA_DIR:-$here/../../shared/data}}
cli="$build/cli/basepad-cli"
for tool in primer3_core oligotm python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool (apt-get install primer3 python3)"; exit 1; }
done
[ -x "$cli" ] || { echo "build basepad-cli first ($cli)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
template=$("$cli" seq "$data/NC_000913_ecoli_K12.fna" | cut -c1000001-1010000)
printf '>ecoli_1000001_1010000\n%s\n' "$template" >"$work/t10k.fa"
for size in 100-300 500-1000; do
  printf 'SEQUENCE_ID=bench\nSEQUENCE_TEMPLATE=%s\nSEQUENCE_TARGET=4999,61\nPRIMER_PRODUCT_SIZE_RANGE=%s\n=\n' \
    "$template" "$size" >"$work/t10k_$size.p3"
done
oligos=$(python3 -c "import random; r=random.Random(3); print(' '.join(''.join(r.choice('ACGT') for _ in range(r.randint(18, 27))) for _ in range(200)))")

row() {  # task, basepad command, peer name, peer command
  local a_wall a_cpu b_wall b_cpu
  { read -r a_wall a_cpu _; read -r b_wall b_cpu _; } < <("$here/alternate.py" "${RUNS:-7}" "$2" "$4")
  printf '%-34s %8s %8s %8s %8s  %-13s %7s %7s\n' "$1" "$a_wall" "$a_cpu" "$b_wall" "$b_cpu" "$3" \
    "$(python3 -c "import sys; a,b=float(sys.argv[1]),float(sys.argv[2]); print('%.1f' % (b/a) if a>0 else '-')" "$a_wall" "$b_wall")" \
    "$(python3 -c "import sys; a,b=float(sys.argv[1]),float(sys.argv[2]); print('%.1f' % (b/a) if a>0 else '-')" "$a_cpu" "$b_cpu")"
}

printf '%-34s %8s %8s %8s %8s  %-13s %7s %7s\n' "task" "bp wall" "bp CPU" "peer wall" "peer CPU" "peer" "x wall" \
  "x CPU"
row "design, 10 kb, product 100-300" "$cli design --target 5000-5060 $work/t10k.fa >/dev/null" "primer3_core" \
  "primer3_core <$work/t10k_100-300.p3 >/dev/null"
row "design, 10 kb, product 500-1000" "$cli design --target 5000-5060 --size 500-1000 $work/t10k.fa >/dev/null" \
  "primer3_core" "primer3_core <$work/t10k_500-1000.p3 >/dev/null"
# oligotm takes one oligo a process; tm takes them all at once.
row "Tm of 200 oligos" "$cli tm $oligos >/dev/null" "oligotm" \
  "for o in $oligos; do oligotm \$o; done >/dev/null"
