#!/bin/sh
# Holds the one list of tools, .ci/tools.tsv, to those that use it or repeat it:
#   readme  the README's install command installs the list's packages, all and only them, in order;
#   ci      .ci/run installs what .ci/missing_tools.sh finds missing, and nothing of its own, and
#           that script finds a tool missing by each of the list's ways;
#   needs   every tool that a check asks for (needs_command, needs_file, or missing_tool's
#           "apt-get install") is in the list, under the same package.
# Usage: tools_list_test.sh readme|ci|needs SOURCE_DIR
set -eu
mode=$1
source_dir=$2
list=$source_dir/.ci/tools.tsv
missing_tools=$source_dir/.ci/missing_tools.sh
failures=0

fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

# The words of the README's install command after its options, one a line.
readme_packages() {
    awk '/^Install what the build and every test need/ { found = 1 }
         found && /^```sh$/ { block = 1; next }
         block && /^```$/ { exit }
         block { print }' "$source_dir/README.md" |
        sed 's/\\$//' | tr -s ' \t' '\n' | grep -v -e '^$' -e '^sudo$' -e '^apt-get$' -e '^install$' -e '^-'
}

case $mode in
readme)
    expected=$(sh "$missing_tools" --all)
    promised=$(readme_packages)
    if [ -z "$promised" ]; then
        fail "no sh block after \"Install what the build and every test need\" in README.md"
    elif [ "$promised" != "$expected" ]; then
        fail "the README's install command differs from .ci/tools.tsv (- README, + list):"
        printf '%s\n' "$promised" >"${TMPDIR:-/tmp}/grimstep-readme-packages.$$"
        printf '%s\n' "$expected" | diff "${TMPDIR:-/tmp}/grimstep-readme-packages.$$" - | grep '^[<>]' |
            sed 's/^</-/; s/^>/+/'
        rm -f "${TMPDIR:-/tmp}/grimstep-readme-packages.$$"
        echo "  the list's packages: sh .ci/missing_tools.sh --all"
    else
        echo "README installs the $(echo "$expected" | wc -l) packages of .ci/tools.tsv"
    fi
    ;;
ci)
    run=$source_dir/.ci/run
    # shellcheck disable=SC2016 # the line as .ci/run writes it
    grep -q '^missing=$(sh .ci/missing_tools.sh)$' "$run" || fail ".ci/run does not ask .ci/missing_tools.sh what is missing"
    installs=$(grep -c 'apt-get install' "$run" || true)
    # shellcheck disable=SC2016
    own=$(grep 'apt-get install' "$run" | grep -vc 'apt-get install -y --no-install-recommends \$missing$' || true)
    if [ "$installs" -ne 1 ] || [ "$own" -ne 0 ]; then
        fail ".ci/run must install \$missing once and nothing else; it has:$(grep 'apt-get install' "$run")"
    fi
    # Each way of finding a tool, there and missing; a package named twice is named once.
    scratch=$(mktemp)
    trap 'rm -f "$scratch"' EXIT
    printf '# a comment\n%s\t%s\t%s\n' \
        on-path command sh \
        not-on-path command grimstep-no-such-tool \
        not-on-path command grimstep-no-such-tool-either \
        a-file file '/bin/s*' \
        no-file file '/grimstep-no-such-folder/*/tool' \
        checks check 'test -d /' \
        fails-its-check check 'test -d /grimstep-no-such-folder' >"$scratch"
    found=$(sh "$missing_tools" "$scratch" | tr '\n' ' ')
    [ "$found" = "not-on-path no-file fails-its-check " ] || fail "missing_tools.sh found missing: $found"
    all=$(sh "$missing_tools" --all "$scratch" | tr '\n' ' ')
    [ "$all" = "on-path not-on-path a-file no-file checks fails-its-check " ] || fail "missing_tools.sh --all: $all"
    printf 'not-known\tsomehow\tsomething\n' >"$scratch"
    sh "$missing_tools" "$scratch" >/dev/null 2>&1 && fail "missing_tools.sh took a list with an unknown way"
    [ "$failures" -eq 0 ] && echo ".ci/run installs from .ci/tools.tsv what this machine lacks"
    ;;
needs)
    tab=$(printf '\t')
    # listed PACKAGE KIND WHAT: whether the list has that line.
    listed() { grep -qxF "$1$tab$2$tab$3" "$list"; }
    # Every script and CMake file of the checks, but the helper itself and its own test.
    for file in $(cd "$source_dir" && find tests cmake \( -name '*.sh' -o -name '*.cmake' -o -name CMakeLists.txt \) \
        ! -path 'tests/support/needs_tool*' ! -path 'tests/ci/*' | sort); do
        # The calls, one a line, up to the end of the shell command they are in.
        grep -o -e 'needs_command [^;&|)]*' -e 'needs_file [^;&|)]*' \
            -e 'apt-get install\( [a-z0-9][a-z0-9.+-]*\)*' "$source_dir/$file" |
            while read -r call; do
                set -f
                eval "set -- $call"
                set +f
                case $1 in
                needs_command)
                    found=no
                    for package in ${3:-$2}; do
                        listed "$package" command "$2" && found=yes
                    done
                    [ $found = yes ] || echo "$file needs the command $2 (${3:-$2}), which .ci/tools.tsv does not list"
                    ;;
                needs_file)
                    listed "$3" file "$2" || echo "$file needs the file $2 ($3), which .ci/tools.tsv does not list"
                    ;;
                apt-get)
                    shift 2
                    for package in "$@"; do
                        grep -q "^$package$tab" "$list" || echo "$file names the package $package, which .ci/tools.tsv does not list"
                    done
                    ;;
                esac
            done
    done >"${TMPDIR:-/tmp}/grimstep-unlisted.$$"
    if [ -s "${TMPDIR:-/tmp}/grimstep-unlisted.$$" ]; then
        sed 's/^/FAILED: /' "${TMPDIR:-/tmp}/grimstep-unlisted.$$"
        failures=1
    else
        echo "every tool a check asks for is in .ci/tools.tsv"
    fi
    rm -f "${TMPDIR:-/tmp}/grimstep-unlisted.$$"
    ;;
*)
    echo "usage: tools_list_test.sh readme|ci|needs SOURCE_DIR" >&2
    exit 2
    ;;
esac
[ "$failures" -eq 0 ]
