#!/bin/sh
# Plays a built site in the browser engine that GRIMSTEP_ENGINE names (chromium, the default;
# firefox; webkit): node's own test runner runs the given test files, which drive the engine
# through tests/browser/engines/ with the site served on 127.0.0.1 by app/web/serve.mjs. Chromium
# runs headless (playwright-core); Firefox ESR (puppeteer-core, over WebDriver BiDi) and WebKitGTK
# (WebKitWebDriver and its MiniBrowser) run headed in an Xvfb display that the tests start. A
# missing tool skips, or fails under CI (needs_tool.sh).
# Usage: run.sh SITE_DIR NPM_DIR TEST_FILE...
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/needs_tool.sh"

engine=${GRIMSTEP_ENGINE:-chromium}
case $engine in
chromium)
    needs_command chromium
    ;;
firefox)
    needs_command firefox-esr
    needs_command Xvfb xvfb
    needs_command xdotool
    ;;
webkit)
    needs_command WebKitWebDriver webkit2gtk-driver
    needs_file "/usr/lib/*/webkit2gtk-4.*/MiniBrowser" webkit2gtk-driver
    needs_command Xvfb xvfb
    needs_command xdotool
    ;;
*)
    echo "GRIMSTEP_ENGINE is chromium, firefox or webkit, not $engine" >&2
    exit 2
    ;;
esac
needs_command node nodejs
node -e 'process.exit(Number(process.versions.node.split(".")[0]) >= 20 ? 0 : 1)' ||
    missing_tool "node 20 or newer" "apt-get install nodejs"
site=$(realpath -m "$1")
npm_dir=$(realpath -m "$2")
shift 2
# Missing where the site could not be built, for want of a tool that build_site.sh named.
[ -f "$site/index.html" ] && [ -d "$npm_dir/node_modules/axe-core" ] && [ -d "$npm_dir/node_modules/puppeteer-core" ] ||
    missing_tool "the web preset's site and test packages in $site and $npm_dir" "cmake --workflow --preset web"

# A test played against the native game (random_play) is given it: missing where it was not built.
[ -z "${GRIMSTEP_NATIVE_GAME-}" ] || [ -x "$GRIMSTEP_NATIVE_GAME" ] ||
    missing_tool "the native game at $GRIMSTEP_NATIVE_GAME" "cmake --build --preset dev"

GRIMSTEP_ENGINE=$engine GRIMSTEP_SITE=$site GRIMSTEP_NPM_DIR=$npm_dir GRIMSTEP_CHROMIUM=$(command -v chromium || true) \
    exec node --test --test-reporter=spec --test-concurrency=1 "$@"
