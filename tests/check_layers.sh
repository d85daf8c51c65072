#!/usr/bin/env bash
# Fails on an include that runs against the layers: nothing outside app/ (and
# the tests) includes app/, and the platform layer and shared widgets include no
# window or dialog. A project header that includes Qt belongs to the Qt layer;
# one that does not is core.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

status=0
sources() { find "$@" -name '*.h' -o -name '*.cpp' 2>/dev/null; }
included() { sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$1"; }

for file in $(sources common documents analysis restriction pcr printing maps platform widgets cli); do
    for header in $(included "$file"); do
        case "$header" in
            app/*)
                echo "$file includes $header: only the frame's own files may include app/"
                status=1 ;;
        esac
    done
done

for file in $(sources platform widgets); do
    for header in $(included "$file"); do
        case "$header" in
            platform/* | widgets/*) ;;
            */*)
                if [ -f "$header" ] && grep -q '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' "$header"; then
                    echo "$file includes $header: the platform layer and widgets may not include a window"
                    status=1
                fi ;;
        esac
    done
done

exit $status
