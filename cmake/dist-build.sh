#!/bin/sh
# Builds a release from STAGE, the commit's files that dist-stage.sh put apart (this script is
# STAGE's own copy): the Debian package (from a release build of STAGE), the Windows zip and the
# web site's zip (from builds of the "windows" and "web" presets), the source tarball (STAGE's
# files as listed in its .release-files, with that list and .release-commit), a build-info naming
# the commit and the tools that made the bytes, and SHA256SUMS over them all, in OUTPUT_DIR.
# SOURCE_DIR, where the release was asked for, is read for one thing: its git tags, since a tag
# naming another version than the commit's is refused before anything compiles.
#
# Every file is the same bytes from every run on one commit, whoever runs it, wherever and
# whenever: the builder's environment is cleared (dist-environment.sh), times are SOURCE_DATE_EPOCH
# (by default the commit's date), archives list their files in one order (sorted in the C locale,
# never the file system's) with one owner and fixed modes, and the zips store no owner, no extra
# time stamps and no local time zone.
# Usage: dist-build.sh STAGE SOURCE_DIR BUILD_DIR OUTPUT_DIR CMAKE CPACK
set -eu
stage=$1
source_dir=$2
build=$3
out=$4
cmake=$5
cpack=$6
# The builder's locale, time zone and umask must not reach the bytes: sort orders, tools' messages
# in the build-info, dates and the modes of what the builds write.
export LC_ALL=C
export TZ=UTC0
umask 022

die() {
    echo "dist: $*" >&2
    exit 1
}
# dpkg-shlibdeps (dpkg-dev) gives the package its exact Depends; without it the package would
# depend on libc6 alone, and a release would differ with what its builder happens to have.
for tool in tar gzip zip sha256sum esbuild dpkg-shlibdeps:dpkg-dev dpkg-query:dpkg; do
    command -v "${tool%%:*}" >/dev/null 2>&1 || die "${tool%%:*} is missing (apt-get install ${tool#*:})"
done

# Which commit, and its date: STAGE's .release-commit, checked or written by dist-stage.sh.
found=$(sh "$stage/cmake/dist-commit.sh" "$stage")
commit=${found%% *}
commit_date=${found##* }
if [ -e "$source_dir/.git" ]; then
    from="commit $commit"
else
    from="the unpacked tarball of commit $commit"
fi
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$commit_date}
export SOURCE_DATE_EPOCH
stamp=$(date -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S')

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

# Every build below is configured from STAGE, in a folder of this build's, and takes its number of
# jobs from CMAKE_BUILD_PARALLEL_LEVEL. Warnings are not errors in them: a newer compiler's new
# warning must not stop a release (development and CI keep them errors).
cd "$stage"
step "the release build" "$cmake" --preset release -B "$build/host" -DCMAKE_COMPILE_WARNING_AS_ERROR=OFF
# The version is the commit's, as its build has it, and a tag must name no other.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/host/CMakeCache.txt")
[ -n "$version" ] || die "the release build names no version"
echo "dist: version $version from $from, dated $stamp UTC (SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH)"
[ ! -e "$source_dir/.git" ] || sh "$stage/cmake/dist-tag.sh" "$source_dir" "$commit" "$version"

# The sources: STAGE's files as its .release-files lists them (the commit's and .release-commit),
# and the list, packed the same way from a commit and from an unpacked tarball, so that a tarball
# built from the tarball is the same bytes. Packed before anything builds.
tarball=$out/grimstep-$version.tar.gz
list=$build/source-files.txt
{ cut -c 67- "$stage/.release-files"; echo .release-files; } | LC_ALL=C sort >"$list"
echo "dist: the source tarball ($(wc -l <"$list") files)"
tar -C "$stage" --no-recursion --verbatim-files-from -T "$list" --format=gnu --mtime="@$SOURCE_DATE_EPOCH" \
    --owner=0 --group=0 --numeric-owner --mode='u=rwX,go=rX' --transform="s|^|grimstep-$version/|" \
    -cf "$build/source.tar"
gzip -9 -n <"$build/source.tar" >"$tarball"
rm -f "$build/source.tar"

# Zips the files of a folder, at its top, each dated SOURCE_DATE_EPOCH and readable by all; -X
# keeps the builder's uid and gid out, and the list is sorted, not in the order the disk keeps.
zip_folder() {
    folder=$1
    zip=$2
    staging=$build/zip-staging
    rm -rf "$staging"
    cp -R "$folder" "$staging"
    find "$staging" -type d -exec chmod 755 {} + -o -type f -exec chmod 644 {} +
    find "$staging" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
    (cd "$staging" && find . -type f | sed 's|^\./||' | sort | zip -X -D -9 -q "$zip" -@)
    rm -rf "$staging"
}

# The Debian package, from the release build.
step "the game" "$cmake" --build "$build/host"
step "the Debian package" "$cpack" --config "$build/host/CPackConfig.cmake" -G DEB -B "$build/host/cpack-deb"
mv "$build"/host/cpack-deb/grimstep_*.deb "$out/"

# The Windows zip: grimstep.exe and its texts, as cpack packs them, unpacked and zipped again the
# same way as the site, so that no builder's owner or umask gets in.
step "the Windows build" "$cmake" --preset windows -B "$build/windows" -DBUILD_TESTING=OFF \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=OFF
step "grimstep.exe" "$cmake" --build "$build/windows"
step "the Windows zip" "$cpack" --config "$build/windows/CPackConfig.cmake" -G ZIP -B "$build/windows/cpack"
rm -rf "$build/windows/unzipped"
mkdir "$build/windows/unzipped"
(cd "$build/windows/unzipped" && "$cmake" -E tar xf "$build/windows/cpack/grimstep-$version-win64.zip")
zip_folder "$build/windows/unzipped" "$out/grimstep-$version-win64.zip"

# The web site, index.html at the top of its zip.
step "the web build" "$cmake" --preset web -B "$build/web" -DBUILD_TESTING=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=OFF
step "the site" "$cmake" --build "$build/web"
zip_folder "$build/web/site" "$out/grimstep-$version-web.zip"

# No build wrote into the files it was built from: the release is what the tarball holds.
sh "$stage/cmake/dist-files.sh" check "$stage" "the sources, once built (a build wrote into them)"

# The build-info: what was built, from which commit and date, and the exact versions of the tools
# whose versions decide the bytes (a rebuilder needs the same ones to get the same SHA256SUMS).
# It names no path, host, user or build time, so it is itself the same from every rebuild.
cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/host/CMakeCache.txt")
strip=$(sed -n 's/^CMAKE_STRIP:[A-Z]*=//p' "$build/host/CMakeCache.txt")
mingw=x86_64-w64-mingw32-g++-posix
# The Debian package that installed FILE (a path or a command), with its exact version.
# dpkg knows some files by the path before /usr was merged (/lib/...), some by the one after.
package_of() {
    path=$(command -v "$1" 2>/dev/null || printf '%s' "$1")
    path=$(readlink -f "$path" 2>/dev/null) || return 0
    for known in "$path" "${path#/usr}"; do
        package=$(dpkg-query -S "$known" 2>/dev/null | head -n 1 | sed 's/: .*//; s/:.*//')
        if [ -n "$package" ]; then
            dpkg-query -W -f '${Package} ${Version}\n' "$package" 2>/dev/null | head -n 1
            return 0
        fi
    done
}
# The first line with a number that COMMAND prints, a copyright's years aside: its version.
version_of() {
    printf '%s: ' "$1"
    { "$@" 2>&1 || true; } | sed -n '/^Copyright/d; /[0-9]/{p;q}'
}
buildinfo=$out/grimstep-$version-buildinfo.txt
{
    echo "GRIMSTEP $version: how this release was built"
    echo "Commit: $commit"
    echo "SOURCE_DATE_EPOCH: $SOURCE_DATE_EPOCH ($stamp UTC)"
    echo "Files: grimstep_${version}_amd64.deb grimstep-$version-win64.zip grimstep-$version-web.zip grimstep-$version.tar.gz"
    echo "Tools:"
    {
        version_of "$cmake" --version
        version_of "$cxx" --version
        version_of "$mingw" --version
        version_of em++ --version
        printf "em++'s clang: "
        { em++ -v 2>&1 || true; } | sed -n '/clang version/{p;q}'
        version_of esbuild --version
        version_of dpkg-shlibdeps --version
        version_of zip -v
        version_of gzip --version
        version_of tar --version
        version_of groff --version
    } | sed 's|^[^:]*/||; s/^/  /'
    echo "Debian packages:"
    {
        for file in "$cmake" "$cxx" "$("$cxx" -print-file-name=libstdc++.a)" "$("$cxx" -print-prog-name=ld)" \
            "$strip" "$("$cxx" -print-file-name=libc.so.6)" "$mingw" "$("$mingw" -print-file-name=libstdc++.a)" \
            "$("$mingw" -print-file-name=libwinpthread.a)" x86_64-w64-mingw32-windres em++ wasm-opt node \
            esbuild dpkg-shlibdeps zip gzip tar groff; do
            package_of "$file"
        done
    } | sort -u | sed 's/^/  /'
} >"$buildinfo"

(cd "$out" && sha256sum grimstep[_-]* >SHA256SUMS)
echo "dist: in $out:"
(cd "$out" && ls -l grimstep[_-]* SHA256SUMS && cat SHA256SUMS)
