#!/bin/sh
# clang-tidy over every source file the build compiles, with the checks chosen in .clang-tidy; any
# warning fails. Needs clang-tidy, and the build's compile_commands.json.
# Usage: tidy.sh SOURCE_DIR BUILD_DIR
set -eu
. "$(dirname "$0")/../support/needs_tool.sh"
source_dir=$1
build_dir=$2
needs_command clang-tidy
needs_command run-clang-tidy clang-tidy
[ -f "$build_dir/compile_commands.json" ] ||
    missing_tool "$build_dir/compile_commands.json" "configure with CMAKE_EXPORT_COMPILE_COMMANDS=ON, as the presets do"
tidy=$(command -v clang-tidy-14 || command -v clang-tidy)
runner=$(command -v run-clang-tidy-14 || command -v run-clang-tidy)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! "$runner" -clang-tidy-binary "$tidy" -p "$build_dir" -quiet \
    "$source_dir/(app|engine|story|tests|tools|bench)/" >"$log" 2>&1; then
    # The findings, each with its line of code, without the notes on what macros expand to.
    sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E -A 2 "(error|warning): " | grep -v "note: " || cat "$log"
    echo "failed: clang-tidy found the above"
    exit 1
fi
echo "clean: $(grep -c '"file"' "$build_dir/compile_commands.json") files ($("$tidy" --version | grep -i version))"
