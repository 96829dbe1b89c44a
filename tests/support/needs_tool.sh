# Sourced by every check that needs a tool besides the compiler. Where a tool is missing, a
# developer's machine skips the check (exit 77, ctest's SKIP_RETURN_CODE) and says which tool and
# how to get it; under CI the same is a failure, so that CI never passes a check it did not run.
# CI services set CI, most to "true" (some to their own name); unset, empty, "false" or "0" is a
# developer's machine. Every tool named through it is in .ci/tools.tsv (CI.ToolsList.needs holds
# them to it), from which .ci/run installs. tests/support/needs_tool_test.sh
# holds this file to both behaviours.

# missing_tool WHAT HOW: reports WHAT (a tool, a file) as missing, with HOW to get it; never returns.
missing_tool() {
    case ${CI:-false} in
    false | 0) ;;
    *)
        echo "FAILED: this check needs $1, which is missing ($2); under CI (CI=$CI) every check must run" >&2
        exit 1
        ;;
    esac
    echo "SKIPPED: this check needs $1, which is missing ($2)"
    exit 77
}

# needs_command COMMAND [PACKAGE]: COMMAND must be on the PATH; PACKAGE is Debian's, by default COMMAND.
needs_command() {
    command -v "$1" >/dev/null 2>&1 || missing_tool "$1" "apt-get install ${2:-$1}"
}

# needs_file PATH PACKAGE: PATH (a glob matches too) must exist; PACKAGE is Debian's that installs it.
needs_file() {
    # shellcheck disable=SC2086 # the glob is meant to expand
    for found in $1; do
        [ -e "$found" ] && return 0
    done
    missing_tool "$1" "apt-get install $2"
}
