#!/usr/bin/env bash
# The Layers check must fail on each wrong include planted in a copy of the
# sources, and pass on the copy as it stands.
#   tests/check_layers_planted.sh LAYERS_FILE SOURCE_ROOT
set -euo pipefail
layers=$(realpath "$1")
root=$(realpath "$2")
check=$root/tests/check_layers.sh
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT

# The copy holds the C++ files of every folder a target builds from.
for dir in $(sed -n 's|^file [^ ]* \(.*\)/[^/]*$|\1|p' "$layers" | sort -u); do
    mkdir -p "$copy/$dir"
    find "$root/$dir" -maxdepth 1 \( -name '*.h' -o -name '*.cpp' \) -exec cp -t "$copy/$dir" {} +
done

if ! out=$(bash "$check" "$layers" "$copy" 2>&1); then
    echo "the unchanged copy fails:"; echo "$out"; exit 1
fi

status=0
# file to plant in | line planted | a stray header to create first (optional)
while IFS='|' read -r file line stray; do
    [ -n "$file" ] || continue
    cp "$copy/$file" "$copy/$file.orig"
    if [ -n "$stray" ]; then printf '%s\n' "${stray#* }" >"$copy/${stray%% *}"; fi
    printf '%s\n' "$line" >>"$copy/$file"
    if out=$(bash "$check" "$layers" "$copy" 2>&1); then
        echo "not caught: $line in $file"
        status=1
    elif ! grep -qF "$(sed 's/.*#include *//; s/"//g' <<<"${stray:-$line}")" <<<"$out"; then
        echo "the message for $line in $file does not name what it includes: $out"
        status=1
    fi
    mv "$copy/$file.orig" "$copy/$file"
    if [ -n "$stray" ]; then rm "$copy/${stray%% *}"; fi
done <<'CASES'
widgets/FlowLayout.cpp|#include "documents/ui/DnaWindow.h"
widgets/LineView.h|#include "restriction/ui/DigestWindow.h"
widgets/FlowLayout.h|#include "app/MainFrame.h"
widgets/FlowLayout.cpp|#include "widgets/Stray.h"|widgets/Stray.h #include "documents/ui/ProteinWindow.h"
platform/Errors.cpp|#include "documents/ui/SequenceWindow.h"
platform/WaitCursor.h|#include "analysis/ui/FindDnaDialog.h"
platform/FormHost.h|#include "app/AboutBox.h"
documents/SequenceText.cpp|#include "widgets/LineView.h"
documents/Topology.h|#include "platform/Errors.h"
documents/Topology.cpp|#include "documents/ui/DnaWindow.h"
documents/SequenceText.h|#include <QString>
documents/Features.cpp|#include <QWidget>
documents/Topology.h|#include "documents/CycleStray.h"|documents/CycleStray.h #include "documents/Topology.h"
documents/ui/DnaWindow.cpp|#include "documents/Stray.h"|documents/Stray.h #include <QWidget>
pcr/Pairing.cpp|#include "pcr/ui/PrimerListWindow.h"
cli/Cli.cpp|#include "platform/Prompts.h"
analysis/ui/FindDnaDialog.cpp|#include "app/MainFrame.h"
CASES

exit $status
