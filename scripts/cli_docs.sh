#!/usr/bin/env bash
# Writes basepad-cli's man page or bash completion from the tool's own help,
# so that neither can fall behind the commands the tool has.
#   scripts/cli_docs.sh man TOOL VERSION OUT
#   scripts/cli_docs.sh completion TOOL OUT
set -euo pipefail
mode=$1 tool=$2

# The command names: the first word of each two-space line under "commands:".
commands() {
    "$tool" --help | sed -n '/^commands:/,$p' | sed -n 's/^  \([a-z][a-z0-9-]*\).*/\1/p'
}
# The options a command's help names.
options() {
    { "$tool" "$1" --help | grep -o -- '--[a-z][a-z-]*' || true; } | sort -u
}
# roff: a backslash doubled, a leading dot or quote escaped.
roff() {
    sed -e 's/\\/\\e/g' -e 's/^\([.'"'"']\)/\\\&\1/' -e 's/-/\\-/g'
}

case "$mode" in
    man)
        version=$3 out=$4
        {
            echo ".TH BASEPAD-CLI 1 \"\" \"basepad $version\" \"User Commands\""
            echo ".SH NAME"
            echo "basepad-cli \\- sequence commands of Basepad for the shell and pipelines"
            echo ".SH SYNOPSIS"
            echo ".B basepad-cli"
            echo ".I COMMAND"
            echo "[options] ARGS"
            echo ".br"
            echo ".B basepad-cli"
            echo "\\-\\-help | \\-\\-version"
            echo ".SH DESCRIPTION"
            "$tool" --help | sed -n '2,/^$/p' | sed '/^$/d' | roff | sed 's/$/\n.br/'
            echo "Files compressed with gzip are read as they stand."
            echo ".SH COMMANDS"
            for c in $(commands); do
                echo ".SS $c"
                "$tool" "$c" --help | sed 's/^usage: //' | roff | sed 's/$/\n.br/'
                opts=$(options "$c" | tr '\n' ' ')
                echo ".RS"
                echo "Options: $(echo "$opts" | roff)"
                echo ".RE"
            done
            echo ".SH EXIT STATUS"
            echo "0 success, 1 an input that cannot be read or a refused primer, 2 a bad command line."
            echo ".SH SEE ALSO"
            echo ".BR basepad (1)"
        } >"$out"
        ;;
    completion)
        out=$3
        {
            echo "# bash completion for basepad-cli, written from its help."
            echo "_basepad_cli() {"
            echo "    local cur=\${COMP_WORDS[COMP_CWORD]}"
            echo "    if [ \"\$COMP_CWORD\" -eq 1 ]; then"
            echo "        COMPREPLY=(\$(compgen -W \"$(commands | tr '\n' ' ')--help --version\" -- \"\$cur\"))"
            echo "        return"
            echo "    fi"
            echo "    local options"
            echo "    case \${COMP_WORDS[1]} in"
            for c in $(commands); do
                echo "        $c) options=\"$(options "$c" | tr '\n' ' ')\" ;;"
            done
            echo "    esac"
            echo "    if [[ \$cur == -* ]]; then"
            echo "        COMPREPLY=(\$(compgen -W \"\$options\" -- \"\$cur\"))"
            echo "    else"
            echo "        COMPREPLY=(\$(compgen -f -- \"\$cur\"))"
            echo "    fi"
            echo "}"
            echo "complete -o filenames -F _basepad_cli basepad-cli"
        } >"$out"
        ;;
    check)
        # Every command and option of the help is in the man page and the
        # completion.
        man=$3 completion=$4 status=0
        for c in $(commands); do
            grep -q "^\.SS $c\$" "$man" || { echo "man page lacks the command $c"; status=1; }
            grep -q "^        $c)" "$completion" || { echo "completion lacks the command $c"; status=1; }
            for o in $(options "$c"); do
                grep -qF -- "$(echo "$o" | sed 's/-/\\-/g')" "$man" || { echo "man page lacks $c $o"; status=1; }
                grep -q -- "^        $c).*$o" "$completion" || { echo "completion lacks $c $o"; status=1; }
            done
        done
        exit $status
        ;;
esac
