#!/bin/sh
# CI runs the README's test command, exactly: the line in the README's sh block after "Build and
# run every test" is the last line of .ci/run, so that neither can promise what the other skips.
# Usage: readme_command_test.sh SOURCE_DIR
set -eu
readme=$1/README.md
ci=$1/.ci/run
promised=$(awk '/^Build and run every test/ { found = 1 } found && /^```sh$/ { getline; print; exit }' "$readme")
run=$(grep -v '^[[:space:]]*$' "$ci" | tail -n 1)
if [ -z "$promised" ]; then
    echo "FAILED: no sh block after \"Build and run every test\" in $readme"
    exit 1
fi
if [ "$promised" != "$run" ]; then
    printf 'FAILED: the README promises\n  %s\nbut .ci/run ends with\n  %s\n' "$promised" "$run"
    exit 1
fi
echo "CI runs the README's test command: $run"
