#!/usr/bin/env bash
# Fails on an include that runs against the layers.
#   tests/check_layers.sh LAYERS_FILE [SOURCE_ROOT]
# LAYERS_FILE is written by CMake (layers.txt in the build tree): each target
# with the project targets it links (itself included) and whether it links Qt,
# and each source file with its target. A file may include only files built in
# a target its own target links, so the core includes nothing of the Qt layer,
# platform/ and widgets/ no window, and nothing but the frame (and what links
# it) includes app/. A header not listed with a target belongs to the target of
# its .cpp; a header with neither is checked as part of each file including it.
# Only a target linking Qt may include <Q...>, and only from a file under a
# ui/ folder, platform/, widgets/ or app/ (tests and benchmarks aside), so
# the path alone tells the core from the windows; a file under ui/ is never
# built into a target without Qt.
set -euo pipefail
layers=$(realpath "$1")
cd "${2:-$(dirname "$0")/..}"

declare -A owners links qt checked edges
pairs=()
while read -r kind name rest; do
    case "$kind" in
        target)
            qt[$name]=${rest%% *}
            links[$name]=" ${rest#* } " ;;
        file)
            owners[$rest]+=" $name"
            pairs+=("$name $rest") ;;
    esac
done <"$layers"

# A header without its own line goes with its .cpp.
# A source built in several targets lends its header to each of them.
declare -A listed
for file in "${!owners[@]}"; do listed[$file]=1; done
for pair in "${pairs[@]}"; do
    file=${pair#* }
    header=${file%.cpp}.h
    if [ "$header" != "$file" ] && [ -f "$header" ] && [ -z "${listed[$header]:-}" ]; then
        owners[$header]+=" ${pair%% *}"
        pairs+=("${pair%% *} $header")
    fi
done

status=0
include_line='^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"][^">]*[">])'

# Sets includes to what the file includes, quotes or brackets kept.
read_includes() {
    local line
    includes=()
    while IFS= read -r line || [ -n "$line" ]; do
        if [[ $line =~ $include_line ]]; then includes+=("${BASH_REMATCH[1]}"); fi
    done <"$1"
}

# Resolves an include as the compiler would: beside the file, then from the
# root. Sets path (empty when neither exists), without a subshell per include.
resolve() {
    local dir=$1 name=$2 part
    local -a parts=()
    path=
    if [ -f "$dir/$name" ]; then
        name=$dir/$name
    elif [ ! -f "$name" ]; then
        return 0
    fi
    local IFS=/
    for part in $name; do
        case "$part" in
            . | '') ;;
            ..) unset 'parts[-1]' ;;
            *) parts+=("$part") ;;
        esac
    done
    path="${parts[*]}"
}

check() {
    local target=$1 file=$2 include owner ok
    [ -z "${checked[$target|$file]:-}" ] || return 0
    checked[$target|$file]=1
    case "$file" in
        */ui/*)
            if [ "${qt[$target]}" != qt ]; then
                echo "$file is built into $target, which does not link Qt: ui/ feeds only the Qt layer"
                status=1
            fi ;;
    esac
    read_includes "$file"
    local -a mine=("${includes[@]}")
    for include in "${mine[@]}"; do
        case "$include" in
            '<Q'*)
                if [ "${qt[$target]}" != qt ]; then
                    echo "$file ($target) includes $include: $target does not link Qt"
                    status=1
                fi
                case "$file" in
                    */ui/* | platform/* | widgets/* | app/* | tests/* | bench/*) ;;
                    *)
                        echo "$file ($target) includes $include: Qt belongs under a ui/ folder"
                        status=1 ;;
                esac
                continue ;;
            '<'*) continue ;;
        esac
        include=${include//\"/}
        resolve "${file%/*}" "$include"
        [ -n "$path" ] || continue  # generated, such as a .moc file
        case "$file $path" in *.h\ *.h) edges[$file]+=" $path" ;; esac
        if [ -z "${owners[$path]:-}" ]; then
            check "$target" "$path"
            continue
        fi
        ok=
        for owner in ${owners[$path]}; do
            case "${links[$target]}" in *" $owner "*) ok=1 ;; esac
        done
        if [ -z "$ok" ]; then
            echo "$file ($target) includes $path (${owners[$path]# }): $target does not link it"
            status=1
        fi
    done
}

for pair in "${pairs[@]}"; do
    check "${pair%% *}" "${pair#* }"
done

# No header may include itself through others: a cycle compiles only by the
# luck of the order and ties the two sides into one.
declare -A state
visit() {
    local file=$1 next
    state[$file]=open
    for next in ${edges[$file]:-}; do
        case "${state[$next]:-}" in
            open)
                echo "include cycle: $next is included again through $file"
                status=1 ;;
            '') visit "$next" ;;
        esac
    done
    state[$file]=done
}
for file in "${!edges[@]}"; do
    [ -n "${state[$file]:-}" ] || visit "$file"
done

exit $status
