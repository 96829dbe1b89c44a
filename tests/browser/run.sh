#!/bin/sh
# Plays a built site in headless Chromium: node's own test runner runs the given test files, with
# playwright-core (from the web build's npm ci) driving Debian's Chromium, and the site served on
# 127.0.0.1 by app/web/serve.mjs. A missing tool skips, or fails under CI (needs_tool.sh).
# Usage: run.sh SITE_DIR NPM_DIR TEST_FILE...
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/needs_tool.sh"

needs_command chromium
needs_command node nodejs
node -e 'process.exit(Number(process.versions.node.split(".")[0]) >= 20 ? 0 : 1)' ||
    missing_tool "node 20 or newer" "apt-get install nodejs"
site=$(realpath -m "$1")
npm_dir=$(realpath -m "$2")
shift 2
# Missing where the site could not be built, for want of a tool that build_site.sh named.
[ -f "$site/index.html" ] && [ -d "$npm_dir/node_modules/axe-core" ] ||
    missing_tool "the web preset's site and test packages in $site and $npm_dir" "cmake --workflow --preset web"

GRIMSTEP_SITE=$site GRIMSTEP_NPM_DIR=$npm_dir GRIMSTEP_CHROMIUM=$(command -v chromium) \
    exec node --test --test-reporter=spec --test-concurrency=1 "$@"
