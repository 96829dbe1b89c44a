#!/bin/sh
# Holds needs_tool.sh to its promise: a missing tool is a skip (77) that names the tool and how to
# get it on a developer's machine, and a failure that names it under CI; a tool that is there lets
# the check go on.
# Usage: needs_tool_test.sh
set -u
helper=$(cd "$(dirname "$0")" && pwd)/needs_tool.sh
absent=grimstep-no-such-tool
failures=0
cases=0

# check NAME CI_VALUE CALL STATUS TEXT: runs CALL (a line of shell, after sourcing the helper and
# before "echo went on") with CI=CI_VALUE ("unset" to unset it), and expects STATUS and TEXT in
# what it printed: a status of 77 or 1 also says that nothing ran after the missing tool.
check() {
    cases=$((cases + 1))
    if [ "$2" = unset ]; then
        output=$(env -u CI sh -c ". '$helper'; $3; echo went on" 2>&1)
    else
        output=$(CI=$2 sh -c ". '$helper'; $3; echo went on" 2>&1)
    fi
    status=$?
    case $output in
    *"$5"*) found=yes ;;
    *) found=no ;;
    esac
    if [ "$status" -ne "$4" ] || [ "$found" = no ]; then
        echo "FAILED $1: status $status, printed: $output"
        echo "       expected status $4 and: $5"
        failures=$((failures + 1))
    fi
}

skipped="SKIPPED: this check needs $absent, which is missing (apt-get install"
failed="FAILED: this check needs $absent, which is missing (apt-get install"
check command_missing_on_a_developer_machine unset "needs_command $absent" 77 "$skipped $absent)"
check command_missing_with_ci_empty "" "needs_command $absent" 77 "$skipped $absent)"
check command_missing_with_ci_false false "needs_command $absent" 77 "$skipped $absent)"
check command_missing_with_ci_0 0 "needs_command $absent" 77 "$skipped $absent)"
check command_missing_under_ci true "needs_command $absent" 1 "$failed $absent); under CI (CI=true)"
check command_missing_under_a_ci_of_its_own_name woodpecker "needs_command $absent" 1 "$failed $absent)"
check package_named_on_a_developer_machine unset "needs_command $absent its-package" 77 "$skipped its-package)"
check package_named_under_ci true "needs_command $absent its-package" 1 "$failed its-package)"
check command_present unset "needs_command sh" 0 "went on"
check command_present_under_ci true "needs_command sh" 0 "went on"
check file_missing_on_a_developer_machine unset "needs_file /$absent/* its-package" 77 \
    "SKIPPED: this check needs /$absent/*, which is missing (apt-get install its-package)"
check file_missing_under_ci true "needs_file /$absent/* its-package" 1 \
    "FAILED: this check needs /$absent/*, which is missing (apt-get install its-package)"
check file_present_by_glob true "needs_file '$(dirname "$helper")/needs_tool*.sh' its-package" 0 "went on"
check missing_tool_as_told unset "missing_tool 'a compile_commands.json' 'configure with the dev preset'" 77 \
    "SKIPPED: this check needs a compile_commands.json, which is missing (configure with the dev preset)"
check missing_tool_as_told_under_ci true "missing_tool 'a compile_commands.json' 'configure with the dev preset'" 1 \
    "FAILED: this check needs a compile_commands.json, which is missing (configure with the dev preset)"

if [ "$failures" -ne 0 ]; then
    echo "failed: $failures of $cases cases"
    exit 1
fi
echo "needs_tool.sh skips and fails as promised: $cases cases"
