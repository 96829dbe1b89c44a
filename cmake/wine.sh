#!/bin/sh
# Runs a Windows program under wine the way every build and test here does: in the wine prefix
# given, quiet, and without a display, so that it runs headless in CI and no run depends on
# another's prefix.
# Usage: wine.sh PREFIX PROGRAM [ARGUMENT...]
#        wine.sh PREFIX --start   makes the prefix if need be (about ten seconds) and keeps its wine
#                                 server and desktop running, so that each program starts in a
#                                 fraction of a second instead of several
#        wine.sh PREFIX --stop    ends the wine server and every program still running in the prefix
set -eu
case $1 in
/*) WINEPREFIX=$1 ;;
*) WINEPREFIX=$PWD/$1 ;;  # wine takes none but an absolute path
esac
shift
# No .NET, no web engine and no desktop menus: nothing to download or ask about in a fresh prefix.
WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=d
WINEDEBUG=-all
export WINEPREFIX WINEDLLOVERRIDES WINEDEBUG
unset DISPLAY WAYLAND_DISPLAY
case ${1-} in
--start)
    # Neither the server nor the services that wineboot starts may keep the caller's output open:
    # ctest, for one, waits until every holder of a test's output has closed it.
    wineserver -p </dev/null >/dev/null 2>&1 || true  # fails where one runs already: as good
    wine wineboot --init </dev/null >/dev/null 2>&1
    # The desktop: wine's explorer opens it for the first program that needs one (a console that
    # reads keys does), which takes seconds, and closes it when the last such program has ended;
    # the next game in a console then waits for it again, at times more than ten seconds. Open it
    # now (rundll32 with nothing to run opens it and ends), and hold it open with a cmd.exe that
    # waits for commands on a fifo that nobody writes to, until --stop ends it with the rest.
    holder=$WINEPREFIX/desktop-holder.fifo
    [ -p "$holder" ] || mkfifo "$holder"
    wine cmd.exe 0<>"$holder" >/dev/null 2>&1 &
    wine rundll32.exe </dev/null >/dev/null 2>&1 || true  # without it, slower, not wrong
    exit 0
    ;;
--stop)
    wineserver -k 2>/dev/null || true
    exec wineserver -w
    ;;
esac
exec wine "$@"
