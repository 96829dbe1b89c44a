#!/bin/sh
# Builds a second site for the tests of updates: a copy of the sources (without build/ and .git)
# in build/web-next, whose first screen says "poking" where the game says "typing" (a word of as
# many letters, so that every line wraps as before), built with the "web" preset in the copy's
# own build/web. Its site is build/web-next/build/web/site. A missing tool skips, or fails under
# CI (needs_tool.sh).
# Usage: build_second_site.sh SOURCE_DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/needs_tool.sh"

needs_command em++ emscripten
needs_command esbuild
needs_command node nodejs
needs_command npm

source_dir=$(cd "$1" && pwd)
copy="$source_dir/build/web-next"
story="story/chapter1_opening.hpp"
old="by typing in a number"
new="by poking in a number"

log=$(mktemp)
trap 'rm -f "$log"' EXIT
started=$(date +%s)
rm -rf "$copy"
mkdir -p "$copy"
tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -C "$copy" -xf -
grep -qF "$old" "$copy/$story" || {
    echo "FAILED: $story no longer says \"$old\"; choose another word for the second build" >&2
    exit 1
}
sed -i "s/$old/$new/" "$copy/$story"
cd "$copy"
if ! { cmake --preset web && cmake --build --preset web --target grimstep_site; } >"$log" 2>&1; then
    cat "$log"
    exit 1
fi
echo "built the second site in $copy/build/web/site in $(($(date +%s) - started)) s"
