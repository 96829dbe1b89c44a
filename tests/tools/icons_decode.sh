#!/bin/sh
# The committed icons read back by other tools than ours: libpng decodes every PNG whole (icotool
# makes an icon of it, checking each chunk's CRC and the image data's Adler-32), and icotool lists
# grimstep.ico with the sizes it is meant to hold.
# Usage: icons_decode.sh ICONS_FOLDER
set -eu
. "$(dirname "$0")/../support/needs_tool.sh"
needs_command icotool icoutils
icons=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failed=0
for png in "$icons"/grimstep-*.png; do
    size=${png##*-}
    size=${size%.png}
    if ! icotool -c -o "$scratch/one.ico" "$png" 2>"$scratch/errors"; then
        echo "libpng could not read $png: $(cat "$scratch/errors")"
        failed=1
    elif ! icotool -l "$scratch/one.ico" | grep -q -- "--width=$size --height=$size --bit-depth=32"; then
        echo "$png is not $size x $size in 32 bits: $(icotool -l "$scratch/one.ico")"
        failed=1
    fi
done
listed=$(icotool -l "$icons/grimstep.ico" | sed -n 's/.*--width=\([0-9]*\) --height=\([0-9]*\) --bit-depth=32.*/\1x\2/p' | tr '\n' ' ')
if [ "$listed" != "16x16 24x24 32x32 48x48 64x64 256x256 " ]; then
    echo "grimstep.ico holds: $listed"
    failed=1
fi
icotool -x -o "$scratch" "$icons/grimstep.ico" || failed=1
[ "$failed" -eq 0 ] && echo "every PNG and grimstep.ico ($listed) read back"
exit "$failed"
