#!/bin/sh
# The release as the README makes it, `cmake --workflow --preset dist`, run twice on two copies of
# these sources, in two folders, the second later, in another time zone and with another umask:
# both give the same SHA256SUMS and the same bytes in every file. Then what a player gets is held
# to what it promises: the package's desktop files pass the validators, the web zip has index.html
# at its top, SHA256SUMS checks with sha256sum -c, and the source tarball builds and plays with the
# README's command.
# Usage: check_dist.sh SOURCE_DIR SCRATCH VERSION
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/needs_tool.sh"
needs_command git
needs_command zip
needs_command unzip
needs_command dpkg-deb dpkg
needs_command x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64-posix
needs_command em++ emscripten
needs_command npm
needs_command desktop-file-validate desktop-file-utils
needs_command appstreamcli appstream
source=$1
out=$2
version=$3
rm -rf "$out"
mkdir -p "$out"

failed=0
fail() {
    echo "failed: $*"
    failed=1
}

# A copy of the sources as they are now, committed or not, in a clone with fresh file dates.
copy() {
    git clone --quiet --no-checkout "$source" "$1"
    git -C "$source" ls-files -z --cached --others --exclude-standard |
        (cd "$source" && xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh) |
        tar -C "$source" --null -T - -cf - | tar -C "$1" -xmf -
}

# Runs the dist workflow in a copy; its log beside it.
dist() {
    started=$(date +%s)
    if ! (cd "$1" && cmake --workflow --preset dist) >"$1.log" 2>&1; then
        tail -n 80 "$1.log"
        echo "failed: cmake --workflow --preset dist in $1 (whole log: $1.log)"
        exit 1
    fi
    echo "dist in $1: $(($(date +%s) - started)) s"
}

first=$out/first/grimstep
second=$out/second-folder/sources
mkdir -p "$out/first" "$out/second-folder"
copy "$first"
copy "$second"
dist "$first"
sleep 2
(umask 002 && TZ=Pacific/Kiritimati dist "$second")

a=$first/build/dist
b=$second/build/dist
names=$(cd "$a" && ls)
expected=$(printf '%s\n' SHA256SUMS "grimstep-$version-web.zip" "grimstep-$version-win64.zip" \
    "grimstep-$version.tar.gz" "grimstep_${version}_amd64.deb")
files=$(cd "$a" && find . -maxdepth 1 -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$files" = "$expected" ] || fail "build/dist holds: $files"
cmp "$a/SHA256SUMS" "$b/SHA256SUMS" || fail "two runs gave different SHA256SUMS"
for name in $names; do
    [ -f "$a/$name" ] || continue
    if ! cmp -s "$a/$name" "$b/$name"; then
        fail "two runs made different $name"
        case $name in
        *.zip) unzip -Z -v "$a/$name" >"$out/a.txt"; unzip -Z -v "$b/$name" >"$out/b.txt" ;;
        *.tar.gz) tar -tvzf "$a/$name" >"$out/a.txt"; tar -tvzf "$b/$name" >"$out/b.txt" ;;
        *.deb) dpkg-deb -c "$a/$name" >"$out/a.txt"; dpkg-deb -c "$b/$name" >"$out/b.txt" ;;
        esac
        diff "$out/a.txt" "$out/b.txt" | head -n 40 || true
    fi
done
(cd "$a" && sha256sum -c SHA256SUMS) || fail "sha256sum -c SHA256SUMS"

# The package's desktop entry, metainfo and icons, as it installs them.
dpkg-deb -x "$a/grimstep_${version}_amd64.deb" "$out/package"
sh "$here/../package/check_desktop_files.sh" "$out/package/usr/share" /usr/games/grimstep "$version" "$source" ||
    fail "the package's desktop files"

# The site: index.html and the icons at the top of its zip, no folder around them.
top=$(unzip -Z1 "$a/grimstep-$version-web.zip")
for file in index.html grimstep.wasm grimstep-192.png grimstep-512.png; do
    printf '%s\n' "$top" | grep -qx "$file" || fail "the web zip has no $file at its top: $top"
done
# The exe in the Windows zip carries the icon.
unzip -q -d "$out/windows" "$a/grimstep-$version-win64.zip"
exe=$out/windows/grimstep-$version-win64/grimstep.exe
command -v wrestool >/dev/null 2>&1 && { wrestool -l "$exe" | grep -q 'type=group_icon' || fail "$exe has no icon"; }

# The source tarball, unpacked with no git around it, built and played with the README's command.
mkdir "$out/tarball"
tar -C "$out/tarball" -xzf "$a/grimstep-$version.tar.gz"
unpacked=$out/tarball/grimstep-$version
command=$(sed -n '/^Build and play:/,/^```$/{/^cmake /p}' "$source/README.md" | head -n 1)
[ -n "$command" ] || fail "no play command found in README.md"
status=0
(cd "$unpacked" && printf '1 1 3\n' | sh -c "$command") >"$out/tarball.log" 2>&1 || status=$?
[ "$status" -eq 0 ] && [ "$(tail -n 1 "$out/tarball.log")" = "Press any key to save yourself." ] || {
    tail -n 30 "$out/tarball.log"
    fail "the tarball did not build and play with: $command (status $status)"
}

if [ "$failed" -ne 0 ]; then
    exit 1
fi
echo "two runs of dist made the same files:"
(cd "$a" && ls -l && cat SHA256SUMS)
