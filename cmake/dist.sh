#!/bin/sh
# Makes a release's files in one folder: the Debian package (from this build), the Windows zip and
# the web site's zip (from builds of the "windows" and "web" presets in folders of this build's),
# the source tarball, and SHA256SUMS over them all. Run by the target "dist", which
# `cmake --workflow --preset dist` builds.
#
# Every file is the same bytes from every run on one commit, wherever and whenever it runs: times
# are SOURCE_DATE_EPOCH (by default the last commit's date; in an unpacked tarball, the date its
# files carry), archives list their files in one order with one owner and fixed modes, and the
# zips store no owner, no extra time stamps and no local time zone.
# Usage: dist.sh SOURCE_DIR BUILD_DIR OUTPUT_DIR VERSION CMAKE CPACK
set -eu
source_dir=$1
build=$2
out=$3
version=$4
cmake=$5
cpack=$6

for tool in tar gzip zip sha256sum; do
    command -v "$tool" >/dev/null 2>&1 || {
        echo "dist: $tool is missing (apt-get install $tool)" >&2
        exit 1
    }
done

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null) ||
        SOURCE_DATE_EPOCH=$(date -r "$source_dir/packaging/debian/changelog" +%s)
fi
export SOURCE_DATE_EPOCH
export TZ=UTC0
umask 022
stamp=$(date -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S')
echo "dist: version $version, dated $stamp UTC (SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH)"

mkdir -p "$out"
rm -f "$out"/grimstep[_-]* "$out/SHA256SUMS"
log=$build/dist.log
: >"$log"
# Runs a step, its output into the log; shows the log's end if it fails.
step() {
    echo "dist: $1"
    shift
    if ! "$@" >>"$log" 2>&1; then
        tail -n 60 "$log"
        echo "dist: failed (the whole log: $log)" >&2
        exit 1
    fi
}

# Zips the files of a folder, at its top, each dated SOURCE_DATE_EPOCH and readable by all.
zip_folder() {
    folder=$1
    zip=$2
    staging=$build/zip-staging
    rm -rf "$staging"
    cp -R "$folder" "$staging"
    find "$staging" -type d -exec chmod 755 {} + -o -type f -exec chmod 644 {} +
    find "$staging" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
    (cd "$staging" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | zip -X -D -9 -q "$zip" -@)
    rm -rf "$staging"
}

# The Debian package, from this build.
step "the Debian package" "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$build/cpack-deb"
mv "$build"/cpack-deb/grimstep_*.deb "$out/"

# The builds below take their number of jobs from CMAKE_BUILD_PARALLEL_LEVEL, as every build here does.

# The Windows zip: grimstep.exe and its texts, as cpack packs them, unpacked and zipped again the
# same way as the site, so that no builder's owner or umask gets in.
cd "$source_dir"
step "the Windows build" "$cmake" --preset windows -B "$build/windows" -DBUILD_TESTING=OFF
step "grimstep.exe" "$cmake" --build "$build/windows"
step "the Windows zip" "$cpack" --config "$build/windows/CPackConfig.cmake" -G ZIP -B "$build/windows/cpack"
rm -rf "$build/windows/unzipped"
mkdir "$build/windows/unzipped"
(cd "$build/windows/unzipped" && "$cmake" -E tar xf "$build/windows/cpack/grimstep-$version-win64.zip")
windows_zip=$out/grimstep-$version-win64.zip
zip_folder "$build/windows/unzipped" "$windows_zip"

# The web site, index.html at the top of its zip.
step "the web build" "$cmake" --preset web -B "$build/web" -DBUILD_TESTING=OFF
step "the site" "$cmake" --build "$build/web"
zip_folder "$build/web/site" "$out/grimstep-$version-web.zip"

# The sources: what git tracks, and new files it does not ignore, as they are now; outside a git
# checkout, everything but build/.
tarball=$out/grimstep-$version.tar.gz
list=$build/source-files.txt
if git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
    git -C "$source_dir" ls-files -z --cached --others --exclude-standard | tr '\0' '\n' >"$list.all"
else
    (cd "$source_dir" && find . -path ./build -prune -o -path ./.git -prune -o -type f -print | sed 's|^\./||') >"$list.all"
fi
: >"$list"
while IFS= read -r file; do
    [ -f "$source_dir/$file" ] && printf '%s\n' "$file" >>"$list"
done <"$list.all"
echo "dist: the source tarball ($(wc -l <"$list") files)"
tar -C "$source_dir" --no-recursion --verbatim-files-from -T "$list" --sort=name --format=gnu \
    --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner --mode='u=rwX,go=rX' \
    --transform="s|^|grimstep-$version/|" -cf - | gzip -9 -n >"$tarball"

(cd "$out" && LC_ALL=C sha256sum grimstep[_-]* >SHA256SUMS)
echo "dist: in $out:"
(cd "$out" && ls -l grimstep[_-]* SHA256SUMS && cat SHA256SUMS)
