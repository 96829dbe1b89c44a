#!/bin/sh
# Holds the desktop files of an installed game to what desktops and software centres read:
# desktop-file-validate and `appstreamcli validate --no-net` have nothing to say (but the one note
# that the ID's top-level domain is unknown, as .invalid is meant to be), the entry runs the game
# by its path in a terminal, the metainfo names the release, and the icons are packaging/icons'.
# Usage: check_desktop_files.sh SHARE_FOLDER GAME VERSION SOURCE_DIR
#   SHARE_FOLDER: the installed share/ (ROOT/usr/share of a package); GAME: the path the entry runs
set -eu
. "$(dirname "$0")/../support/needs_tool.sh"
needs_command desktop-file-validate desktop-file-utils
needs_command appstreamcli appstream
share=$1
game=$2
version=$3
source=$4
id=invalid.grimstep.grimstep

failed=0
fail() {
    echo "failed: $*"
    failed=1
}

entry=$share/applications/$id.desktop
metainfo=$share/metainfo/$id.metainfo.xml
if [ ! -f "$entry" ] || [ ! -f "$metainfo" ]; then
    echo "failed: no $entry or no $metainfo; share/ holds:"
    (cd "$share" && find . | LC_ALL=C sort)
    exit 1
fi

said=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate rejects $entry"
[ -z "$said" ] || fail "desktop-file-validate says: $said"
# The Exec value unquoted as a launcher does: the quotes off, each \\ one \, each \" one ".
exec_line=$(sed -n 's/^Exec=//p' "$entry")
unquoted=$(printf '%s\n' "$exec_line" | sed 's/^"\(.*\)"$/\1/; s/\\\\/\\/g; s/\\\(["`$\\]\)/\1/g; s/%%/%/g')
[ "$unquoted" = "$game" ] || fail "Exec=$exec_line does not run $game"
for line in Terminal=true Icon=grimstep Type=Application "Categories=Game;AdventureGame;"; do
    grep -qx "$line" "$entry" || fail "the entry lacks $line"
done

status=0
appstreamcli validate --no-net "$metainfo" >"$share/../validate.txt" 2>&1 || status=$?
noise=$(grep -v -e "^I: $id:[0-9]*: cid-maybe-not-rdns $id\$" -e '^$' -e '^. Validation was successful' \
    "$share/../validate.txt" || true)
[ "$status" -eq 0 ] && [ -z "$noise" ] || fail "appstreamcli validate (status $status): $(cat "$share/../validate.txt")"
rm -f "$share/../validate.txt"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "the metainfo launches no $id.desktop"
grep -q "<release version=\"$version\" date=\"[0-9-]*\"/>" "$metainfo" || fail "the metainfo names no release $version"

for png in "$source"/packaging/icons/grimstep-*.png; do
    size=${png##*-}
    size=${size%.png}
    cmp -s "$png" "$share/icons/hicolor/${size}x$size/apps/grimstep.png" || fail "no icon of $size x $size in hicolor"
done
cmp -s "$source/packaging/icons/grimstep.svg" "$share/icons/hicolor/scalable/apps/grimstep.svg" ||
    fail "no scalable icon in hicolor"

[ "$failed" -eq 0 ] && echo "the desktop entry, the metainfo and the icons in $share are valid"
exit "$failed"
