#!/bin/sh
# `cmake --install` into a home's ~/.local, as the README tells a player (here a home whose name
# has a space in it): the game, its manual and its desktop files are installed and valid, the
# menu's entry starts the game, and the README's removal takes every file away again.
# Usage: check_install.sh CMAKE BUILD_DIR SCRATCH VERSION SOURCE_DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/needs_tool.sh"
needs_command desktop-file-validate desktop-file-utils
needs_command appstreamcli appstream
cmake=$1
build=$2
scratch=$3
version=$4
source=$5
rm -rf "$scratch"
prefix="$scratch/a home/.local"
mkdir -p "$prefix"

"$cmake" --install "$build" --prefix "$prefix" >"$scratch/install.log" || {
    cat "$scratch/install.log"
    exit 1
}
failed=0
sh "$here/check_desktop_files.sh" "$prefix/share" "$prefix/bin/grimstep" "$version" "$source" || failed=1

# The entry's command, unquoted as above, plays to the farewell.
farewell=$(printf '1 1 3\n' | "$prefix/bin/grimstep" | tail -n 1)
[ "$farewell" = "Press any key to save yourself." ] || {
    echo "failed: the installed game's last line: $farewell"
    failed=1
}
[ -f "$prefix/share/man/man6/grimstep.6.gz" ] || {
    echo "failed: no manual page"
    failed=1
}

# The README's removal: every file the install wrote, as install_manifest.txt lists them.
xargs -d '\n' rm -f <"$build/install_manifest.txt"
left=$(find "$prefix" -type f)
[ -z "$left" ] || {
    echo "failed: removing left: $left"
    failed=1
}
[ "$failed" -eq 0 ] && echo "installed into $prefix, valid, played, and removed"
exit "$failed"
