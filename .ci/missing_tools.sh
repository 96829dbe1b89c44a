#!/bin/sh
# The Debian packages of the tools in a list of tools (by default tools.tsv beside this file), one
# a line, each once, in the list's order: with --all every package, else only those of tools this
# machine lacks, found where the machine keeps them.
# Usage: missing_tools.sh [--all] [LIST]
set -eu
all=false
if [ "${1-}" = --all ]; then
    all=true
    shift
fi
list=${1:-$(dirname "$0")/tools.tsv}
[ -r "$list" ] || { echo "no list of tools at $list" >&2; exit 2; }

# present KIND WHAT: whether the tool is there.
present() {
    case $1 in
    command) command -v "$2" >/dev/null 2>&1 ;;
    file)
        # shellcheck disable=SC2086 # the glob is meant to expand
        for found in $2; do
            [ -e "$found" ] && return 0
        done
        return 1
        ;;
    check) sh -c "$2" </dev/null >/dev/null 2>&1 ;;
    *)
        echo "$list: \"$1\" is no way to find a tool (command, file or check)" >&2
        exit 2
        ;;
    esac
}

tab=$(printf '\t')
named=' '
while IFS=$tab read -r package kind what; do
    case $package in '' | '#'*) continue ;; esac
    if [ -z "$kind" ] || [ -z "$what" ]; then
        echo "$list: \"$package\" says neither how to find its tool nor which" >&2
        exit 2
    fi
    case $named in *" $package "*) continue ;; esac
    if $all || ! present "$kind" "$what"; then
        named="$named$package "
        echo "$package"
    fi
done <"$list"
