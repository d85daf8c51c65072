#!/usr/bin/env bash
# Runs the workflow on small files of tests/fixtures (one of them gzipped)
# and checks every result against basepad-cli run directly on the same file.
#   workflows/test.sh [BASEPAD_CLI]   (default build/cli/basepad-cli)
set -euo pipefail
export LC_ALL=C  # the file order of the collected tables
root=$(cd "$(dirname "$0")/.." && pwd)
cli=$(realpath "${1:-$root/build/cli/basepad-cli}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Snakemake keeps caches under the home folder: an account without a
# writable one (CI, a service user) gets one for this run.
if [ -z "${HOME:-}" ] || [ ! -w "$HOME" ]; then
  export HOME=$work/home
  mkdir -p "$HOME"
fi
export XDG_CACHE_HOME=$work/cache

mkdir -p "$work/sequences"
for f in ls_orchid.gbk cor6_6.gb pBR322.gb NC_005816.gb NC_001802lc.fna hg38.fa; do
  cp "$root/tests/fixtures/$f" "$work/sequences/"
done
gzip -c "$root/tests/fixtures/pBAD30.gb" >"$work/sequences/pBAD30.gb.gz"
mkdir -p "$work/reads"
cp "$root/tests/fixtures/3730.ab1" "$root/tests/fixtures/310.ab1" "$work/reads/"
reference=$root/tests/fixtures/addgene-plasmid-11664-sequence-180430.gbk
enzymes=(EcoRI HindIII PstI NotI)
cat >"$work/config.yaml" <<CONFIG
input_dir: sequences
results_dir: results
basepad_cli: $cli
enzymes: [$(IFS=,; echo "${enzymes[*]}")]
outputs: [features, digest, primers, maps, reads]
primer_preset: standard
map_width: 600
reads_reference: $reference
reads_dir: reads
reads_min_quality: 20
CONFIG

if ! snakemake -s "$root/workflows/Snakefile" --configfile "$work/config.yaml" --directory "$work" \
     --cores 2 >"$work/snakemake.log" 2>&1; then
  cat "$work/snakemake.log"
  echo "workflow: snakemake failed"
  exit 1
fi

status=0
differ() { echo "workflow: $1 differs from basepad-cli's own run"; status=1; }
digest_options=()
for e in "${enzymes[@]}"; do digest_options+=(--enzyme "$e"); done
cd "$work"
for kind in features digest primers; do : >"expected-$kind.tsv"; done
for path in sequences/*; do
  file=$(basename "$path")
  name=${file%.gz}
  name=${name%.*}
  "$cli" features --all-records --header "$path" >direct.tsv
  cmp -s direct.tsv "results/features/$name.tsv" || differ "features of $file"
  "$cli" digest --all-records --header "${digest_options[@]}" "$path" >direct-digest.tsv
  cmp -s direct-digest.tsv "results/digest/$name.tsv" || differ "digest of $file"
  "$cli" primers --all-records --header --preset standard "$path" >direct-primers.tsv
  cmp -s direct-primers.tsv "results/primers/$name.tsv" || differ "primers of $file"
  "$cli" render --width 600 --out direct.svg "$path"
  cmp -s direct.svg "results/maps/$name.svg" || differ "map of $file"
  # The collected tables: one header, then every file's rows after its name.
  for kind in features digest primers; do
    table=direct.tsv
    [ "$kind" = digest ] && table=direct-digest.tsv
    [ "$kind" = primers ] && table=direct-primers.tsv
    [ -s "expected-$kind.tsv" ] || head -n 1 "$table" | sed 's/^/File\t/' >"expected-$kind.tsv"
    tail -n +2 "$table" | sed "s/^/$name\t/" >>"expected-$kind.tsv"
  done
done
for kind in features digest primers; do
  cmp -s "expected-$kind.tsv" "results/$kind.tsv" || differ "the collected $kind table"
  # Rows, not only a header: the files have features, cuts and primers.
  [ "$(wc -l <"results/$kind.tsv")" -gt 1 ] || { echo "workflow: the $kind table is empty"; status=1; }
done
"$cli" align-reads --min-quality 20 "$reference" reads/310.ab1 reads/3730.ab1 >direct-reads.tsv
cmp -s direct-reads.tsv results/reads.tsv || differ "the reads table"
grep -q '^# 3730' results/reads.tsv || { echo "workflow: the reads table lacks 3730"; status=1; }
[ $status -eq 0 ] && echo "workflow: every table and map matches basepad-cli's own runs"
exit $status
