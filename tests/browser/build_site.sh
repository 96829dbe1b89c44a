#!/bin/sh
# Builds the "web" preset in its own tree, build/web (the same one its workflow builds), for the
# browser tests of a native build. A missing tool skips, or fails under CI (needs_tool.sh).
# Usage: build_site.sh SOURCE_DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/needs_tool.sh"

needs_command em++ emscripten
needs_command esbuild
needs_command node nodejs
needs_command npm

log=$(mktemp)
trap 'rm -f "$log"' EXIT
started=$(date +%s)
cd "$1"
if ! { cmake --preset web && cmake --build --preset web; } >"$log" 2>&1; then
    cat "$log"
    exit 1
fi
echo "built the site in build/web/site in $(($(date +%s) - started)) s"
