#!/bin/sh
# Every C++ file of the project must be formatted as .clang-format says. Needs clang-format. To
# format a file: clang-format -i FILE
# Usage: format.sh SOURCE_DIR
set -eu
. "$(dirname "$0")/../support/needs_tool.sh"
needs_command clang-format
cd "$1"
format=$(command -v clang-format-14 || command -v clang-format)
files=$(for dir in app engine story tests tools bench; do
    [ -d "$dir" ] && find "$dir" -name '*.cpp' -o -name '*.hpp'
done | sort)
unformatted=""
for file in $files; do
    if ! "$format" --dry-run --Werror "$file" >/dev/null 2>&1; then
        unformatted="$unformatted $file"
    fi
done
if [ -n "$unformatted" ]; then
    for file in $unformatted; do
        echo "not formatted: $file"
        "$format" "$file" | diff -u "$file" - | head -n 40 || true
    done
    exit 1
fi
echo "formatted: $(echo "$files" | wc -l) files ($("$format" --version))"
