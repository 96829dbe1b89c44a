#!/bin/sh
# Builds a release from STAGE, the commit's files that dist-stage.sh put apart (this script is
# STAGE's own copy): the Debian package (from a release build of STAGE), the Windows zip and the
# web site's zip (from builds of the "windows" and "web" presets), the source tarball (STAGE's
# files as listed in its .release-files, with that list and .release-commit), a build-info naming
# the commit and the tools that made the bytes, and SHA256SUMS over them all, in OUTPUT_DIR.
# Every tool is named as the builds ran it (the path in their CMake caches, or the one this script
# runs) with the Debian package that installed it: one that no package did (a script first on
# PATH, a compiler of one's own) stops the release before anything compiles, since no rebuilder
# could be sure of the same one.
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

# The Debian package that installed FILE, with its exact version, following links (/usr/bin/c++ is
# an alternative); nothing where dpkg knows none. dpkg knows some files by the path before /usr was
# merged (/lib/...), some by the one after.
package_of() {
    real=$(readlink -f "$1" 2>/dev/null) || return 0
    for known in "$real" "${real#/usr}"; do
        package=$(dpkg-query -S "$known" 2>/dev/null | grep -v '^diversion' | head -n 1 | sed 's/: .*//; s/:.*//')
        if [ -n "$package" ]; then
            dpkg-query -W -f '${Package} ${Version}\n' "$package" 2>/dev/null | head -n 1
            return 0
        fi
    done
}
# uses NAME FILE [VERSION_OPTION]: the build-info will name FILE, which a build ran or read as
# NAME, and its package (and what FILE VERSION_OPTION says, for a tool); one that no Debian package
# installed, or that is ccache (a launcher with a cache of its own), stops the release here.
tools_used=$build/tools-used.txt
: >"$tools_used"
tab=$(printf '\t')
uses() {
    case $2 in
    /*) file=$2 ;;
    *) file=$(command -v "$2" 2>/dev/null) || die "no $1 ($2) on PATH" ;;
    esac
    [ -e "$file" ] || die "the builds name $1 as $file, which is not there"
    real=$(readlink -f "$file")
    case ${real##*/} in
    ccache) die "$1 is $file, which is ccache: a release's builds run no compiler launcher" ;;
    esac
    package=$(package_of "$file")
    [ "$real" != "$file" ] || real=
    [ -n "$package" ] || die "$1 is $file${real:+ (that is, $real)}, which no Debian package installed, so no rebuilder can be sure to have the same: install it from Debian, or take it off PATH"
    # A file that two builds ran (gzip, node) is named once.
    cut -f 2 "$tools_used" | grep -qxF "$file" ||
        printf '%s\t%s\t%s\t%s\n' "$1" "$file" "$package" "${3:-}" >>"$tools_used"
}
# A build's cached setting NAME (a tool's path, as the build found it), from BUILD's CMake cache.
cached() {
    sed -n "s/^$2:[A-Z]*=//p" "$build/$1/CMakeCache.txt"
}
# The compiler of LANGUAGE (CXX, RC) that BUILD uses, as CMake found it (a toolchain file's is not
# in the cache).
compiler() {
    sed -n "s/^set(CMAKE_$2_COMPILER \"\(.*\)\")\$/\1/p" "$build/$1"/CMakeFiles/*/"CMake$2Compiler.cmake"
}
# The tools this script runs itself, as it runs them.
tar=$(command -v tar)
gzip=$(command -v gzip)
zip=$(command -v zip)
uses cmake "$cmake" --version
uses cpack "$cpack"
uses tar "$tar" --version
uses gzip "$gzip" --version
uses zip "$zip" -v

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
# warning must not stop a release (development and CI keep them errors). All three are configured,
# and their tools named and checked, before anything compiles.
cd "$stage"
step "the release build" "$cmake" --preset release -B "$build/host" -DCMAKE_COMPILE_WARNING_AS_ERROR=OFF
# The version is the commit's, as its build has it, and a tag must name no other.
version=$(cached host CMAKE_PROJECT_VERSION)
[ -n "$version" ] || die "the release build names no version"
echo "dist: version $version from $from, dated $stamp UTC (SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH)"
[ ! -e "$source_dir/.git" ] || sh "$stage/cmake/dist-tag.sh" "$source_dir" "$commit" "$version"
cxx=$(compiler host CXX)
uses c++ "$cxx" --version
uses "c++'s ld" "$("$cxx" -print-prog-name=ld)"
uses "c++'s libstdc++.a" "$("$cxx" -print-file-name=libstdc++.a)"
uses "c++'s libc.so.6" "$("$cxx" -print-file-name=libc.so.6)"
uses strip "$(cached host CMAKE_STRIP)"
uses gzip "$(cached host GRIMSTEP_GZIP)"
uses dpkg-shlibdeps "$(cached host GRIMSTEP_DPKG_SHLIBDEPS)" --version

step "the Windows build" "$cmake" --preset windows -B "$build/windows" -DBUILD_TESTING=OFF \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=OFF
mingw=$(compiler windows CXX)
uses x86_64-w64-mingw32-g++-posix "$mingw" --version
uses "mingw's libstdc++.a" "$("$mingw" -print-file-name=libstdc++.a)"
uses "mingw's libwinpthread.a" "$("$mingw" -print-file-name=libwinpthread.a)"
uses x86_64-w64-mingw32-windres "$(compiler windows RC)"
uses groff "$(cached windows GRIMSTEP_GROFF)" --version

step "the web build" "$cmake" --preset web -B "$build/web" -DBUILD_TESTING=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=OFF
# em++ as the web build's toolchain chose it, and the compiler, optimizer, node and python3 that
# emscripten's own settings (em-config, beside em++) and launcher run.
emxx=$(compiler web CXX)
uses em++ "$emxx" --version
emscripten_clang=$("$emxx" -v -E -x c++ /dev/null 2>&1 | sed -n 's/^ *"\([^"]*\)".*/\1/p' | head -n 1)
uses "em++'s clang" "$emscripten_clang" --version
# A setting of emscripten's, a path or a list whose first item is one: ['/usr/bin/node'].
em_config() {
    "${emxx%/*}/em-config" "$1" | sed "s/^\[//; s/^'//; s/[',].*//"
}
uses wasm-opt "$(em_config BINARYEN_ROOT)/bin/wasm-opt" --version
uses "emscripten's node" "$(em_config NODE_JS)" --version
uses "emscripten's python3" python3 --version
uses node "$(cached web GRIMSTEP_NODE)" --version
uses esbuild "$(cached web GRIMSTEP_ESBUILD)" --version

# The sources: STAGE's files as its .release-files lists them (the commit's and .release-commit),
# and the list, packed the same way from a commit and from an unpacked tarball, so that a tarball
# built from the tarball is the same bytes. Packed before anything builds.
tarball=$out/grimstep-$version.tar.gz
list=$build/source-files.txt
{ cut -c 67- "$stage/.release-files"; echo .release-files; } | LC_ALL=C sort >"$list"
echo "dist: the source tarball ($(wc -l <"$list") files)"
"$tar" -C "$stage" --no-recursion --verbatim-files-from -T "$list" --format=gnu --mtime="@$SOURCE_DATE_EPOCH" \
    --owner=0 --group=0 --numeric-owner --mode='u=rwX,go=rX' --transform="s|^|grimstep-$version/|" \
    -cf "$build/source.tar"
"$gzip" -9 -n <"$build/source.tar" >"$tarball"
rm -f "$build/source.tar"

# Zips the files of a folder, at its top, each dated SOURCE_DATE_EPOCH and readable by all; -X
# keeps the builder's uid and gid out, and the list is sorted, not in the order the disk keeps.
zip_folder() {
    folder=$1
    archive=$2
    staging=$build/zip-staging
    rm -rf "$staging"
    cp -R "$folder" "$staging"
    find "$staging" -type d -exec chmod 755 {} + -o -type f -exec chmod 644 {} +
    find "$staging" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
    (cd "$staging" && find . -type f | sed 's|^\./||' | sort | "$zip" -X -D -9 -q "$archive" -@)
    rm -rf "$staging"
}

# The Debian package, from the release build.
step "the game" "$cmake" --build "$build/host"
step "the Debian package" "$cpack" --config "$build/host/CPackConfig.cmake" -G DEB -B "$build/host/cpack-deb"
mv "$build"/host/cpack-deb/grimstep_*.deb "$out/"

# The Windows zip: grimstep.exe and its texts, as cpack packs them, unpacked and zipped again the
# same way as the site, so that no builder's owner or umask gets in.
step "grimstep.exe" "$cmake" --build "$build/windows"
step "the Windows zip" "$cpack" --config "$build/windows/CPackConfig.cmake" -G ZIP -B "$build/windows/cpack"
rm -rf "$build/windows/unzipped"
mkdir "$build/windows/unzipped"
(cd "$build/windows/unzipped" && "$cmake" -E tar xf "$build/windows/cpack/grimstep-$version-win64.zip")
zip_folder "$build/windows/unzipped" "$out/grimstep-$version-win64.zip"

# The web site, index.html at the top of its zip.
step "the site" "$cmake" --build "$build/web"
zip_folder "$build/web/site" "$out/grimstep-$version-web.zip"

# No build wrote into the files it was built from: the release is what the tarball holds.
sh "$stage/cmake/dist-files.sh" check "$stage" "the sources, once built (a build wrote into them)"

# The build-info: what was built, from which commit and date, and every tool and file that made
# the bytes, as the builds ran it, with its Debian package and version (a rebuilder needs the same
# ones to get the same SHA256SUMS). It names no path of this build's, host, user or build time, so
# it is itself the same from every rebuild.
buildinfo=$out/grimstep-$version-buildinfo.txt
{
    echo "GRIMSTEP $version: how this release was built"
    echo "Commit: $commit"
    echo "SOURCE_DATE_EPOCH: $SOURCE_DATE_EPOCH ($stamp UTC)"
    echo "Files: grimstep_${version}_amd64.deb grimstep-$version-win64.zip grimstep-$version-web.zip grimstep-$version.tar.gz"
    echo "Tools, as the builds ran them (the file, where it leads, and the Debian package that installed it):"
    while IFS="$tab" read -r name file package option; do
        if [ -n "$option" ]; then
            # The first line with a number that the tool prints, a copyright's years aside.
            said=$({ "$file" "$option" 2>&1 </dev/null || true; } | sed -n '/^Copyright/d; /[0-9]/{p;q}')
            echo "  $name: $said"
        else
            echo "  $name"
        fi
        real=$(readlink -f "$file")
        [ "$real" = "$file" ] || file="$file -> $real"
        echo "    $file ($package)"
    done <"$tools_used"
    echo "Debian packages:"
    cut -f 3 "$tools_used" | sort -u | sed 's/^/  /'
} >"$buildinfo"

(cd "$out" && sha256sum grimstep[_-]* >SHA256SUMS)
echo "dist: in $out:"
(cd "$out" && ls -l grimstep[_-]* SHA256SUMS && cat SHA256SUMS)
