#!/bin/sh
# Sets a Debian package's Installed-Size from what the package holds, as dpkg-gencontrol counts it:
# each file's size in KiB rounded up, and 1 for each folder and link. cpack adds up the sizes that
# the file system reports for the files and folders it staged, and folders are 4 KiB on ext4 but a
# few bytes on tmpfs: the same package would differ with the disk it was made on. Rewrites the
# control archive and the package as cpack writes them (ar members dated as it dates them, owned by
# root, mode 644), so nothing else changes. Run by cpack after it makes a package (see
# deb-post-build.cmake).
# Usage: deb-installed-size.sh PACKAGE.deb...
set -eu
export LC_ALL=C
for deb in "$@"; do
    work=$deb.installed-size
    rm -rf "$work"
    mkdir -p "$work/control"
    (cd "$work" && ar x "$deb" debian-binary control.tar.gz data.tar.gz)
    size=$(tar -tvzf "$work/data.tar.gz" | awk '$1 ~ /^-/ { kib += int(($3 + 1023) / 1024); next } { kib += 1 } END { print kib }')
    tar -C "$work/control" -xzf "$work/control.tar.gz"
    sed -i "s/^Installed-Size: .*/Installed-Size: $size/" "$work/control/control"
    # The ar header's date, which cpack took from SOURCE_DATE_EPOCH: bytes 25 to 36 of the package.
    date=$(head -c 36 "$deb" | tail -c 12 | tr -d ' ')
    tar -tzf "$work/control.tar.gz" >"$work/members"
    tar -C "$work/control" --no-recursion --verbatim-files-from -T "$work/members" --format=gnu --mtime="@$date" \
        --owner=root:0 --group=root:0 --mode=644 -cf - | gzip -9 -n >"$work/control.tar.gz"
    member() {
        bytes=$(wc -c <"$work/$1")
        printf '%-16s%-12s%-6s%-6s%-8s%-10s`\n' "$1" "$date" 0 0 100644 "$bytes"
        cat "$work/$1"
        [ $((bytes % 2)) -eq 0 ] || printf '\n'
    }
    { printf '!<arch>\n'; member debian-binary; member control.tar.gz; member data.tar.gz; } >"$deb"
    rm -rf "$work"
done
