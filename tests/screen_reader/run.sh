#!/bin/sh
# Plays a built site to Orca in Firefox ESR and in Chromium, or in the one named, each on a desktop
# of its own (desktop.mjs), and holds what the speech server played to the expected output
# (route.test.mjs). The two routes play at once: they wait on speech far more than they compute.
# A missing tool skips, or fails under CI (needs_tool.sh). GRIMSTEP_KEEP_SCREEN_READER_LOGS=1
# keeps the logs and names their folders.
# Usage: run.sh SITE_DIR [firefox|chromium]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/needs_tool.sh"

needs_command node nodejs
node -e 'process.exit(Number(process.versions.node.split(".")[0]) >= 20 ? 0 : 1)' ||
    missing_tool "node 20 or newer" "apt-get install nodejs"
needs_command Xvfb xvfb
needs_command xdotool
needs_command dbus-daemon dbus
needs_command dbus-send dbus
needs_command pulseaudio
needs_file /usr/libexec/at-spi-bus-launcher at-spi2-core
needs_command speech-dispatcher
needs_file /usr/lib/speech-dispatcher-modules/sd_espeak-ng speech-dispatcher-espeak-ng
needs_command espeak-ng
needs_command orca
browsers=${2:-firefox chromium}
for browser in $browsers; do
    case $browser in
    firefox) needs_command firefox-esr ;;
    chromium) needs_command chromium ;;
    *) echo "run.sh: no such browser: $browser" >&2; exit 2 ;;
    esac
done
site=$(realpath -m "$1")
# Missing where the site could not be built, for want of a tool that build_site.sh named.
[ -f "$site/index.html" ] || missing_tool "the web preset's site in $site" "cmake --workflow --preset web"

heard=$(mktemp -d)
routes=
trap 'kill $routes 2>/dev/null || :; rm -rf "$heard"' EXIT
trap 'exit 1' INT TERM HUP
for browser in $browsers; do
    GRIMSTEP_SITE=$site GRIMSTEP_SCREEN_READER_BROWSER=$browser \
        node --test --test-reporter=spec --test-concurrency=1 "$here/route.test.mjs" >"$heard/$browser" 2>&1 &
    routes="$routes $!"
done
status=0
for route in $routes; do
    wait "$route" || status=1
done
routes=
for browser in $browsers; do
    cat "$heard/$browser"
done
exit $status
