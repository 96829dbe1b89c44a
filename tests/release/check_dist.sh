#!/bin/sh
# The release as the README makes it, `cmake --workflow --preset dist`, run twice on copies of one
# untagged commit, the second as a rebuilder would: another user (handed the copy), umask 077,
# another locale and time zone, a longer path with spaces, on another file system (tmpfs, which
# lists a folder's files in another order than the disk), and later. The first runs in a shell
# that sets the compilers, flags, toolchain file and launcher a builder's may (they must not reach
# the release), with a story file, README.md and the dist scripts that the export's copies stand
# in for changed where git's clean check does not look (assume-unchanged, skip-worktree: the
# release is the commit's, not the tree's), attributes that would change an export in
# .git/info/attributes, a home with a .gitconfig, a global attributes file and a python3 of its
# own, and a ccache folder and an em++ of its own first on PATH: none may run or change a byte.
# Both must give the same SHA256SUMS, build-info included, and the same bytes in every file.
# Before that, dist must refuse, naming what it found, a copy with a changed story file, an edited
# dist.sh that git does not see (it runs from the tree), a zip first on PATH that no Debian
# package installed, a copy whose .git its user cannot read, and a commit tagged with another
# version. Then what a player gets is held to what it promises: the build-info names the commit
# and each tool as the builds ran it with its package, the release's builds take warnings as warnings,
# the tarball holds exactly the commit's files and their list, the package's desktop files pass
# the validators, the web zip has index.html at its top, SHA256SUMS checks with sha256sum -c, and
# the source tarball builds and plays with the README's command, refuses to release once a file of
# it is edited, and, as unpacked, makes the same release again with no git, the builder's flags
# set again.
#
# The copies are clones of a commit. Uncommitted changes in SOURCE_DIR are committed first in a
# scratch clone, so that what a developer has not committed yet is what gets tested.
# The second user needs root (setpriv changes the user); elsewhere the check is skipped, saying so.
# Usage: check_dist.sh SOURCE_DIR SCRATCH VERSION
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/needs_tool.sh"
needs_command git
needs_command zip
needs_command unzip
needs_command dpkg-deb dpkg
needs_command dpkg-shlibdeps dpkg-dev
needs_command x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64-posix
needs_command em++ emscripten
needs_command desktop-file-validate desktop-file-utils
needs_command appstreamcli appstream
needs_command setpriv util-linux
[ "$(id -u)" -eq 0 ] || missing_tool "root, to build the second release as another user with setpriv" "run the check as root, as CI does"
[ -d /dev/shm ] && [ -w /dev/shm ] || missing_tool "a writable tmpfs at /dev/shm, for the second release's file order" "mount one"
source=$1
out=$2
version=$3
rm -rf "$out"
mkdir -p "$out"
# The rebuilder: an unused uid, on tmpfs, in a folder that only this run uses.
rebuilder=4242
elsewhere=$(mktemp -d /dev/shm/grimstep-release-check.XXXXXX)
trap 'rm -rf "$elsewhere"' EXIT
chmod 755 "$elsewhere"

failed=0
fail() {
    echo "failed: $*"
    failed=1
}

# The commit to release: HEAD, or HEAD and the uncommitted changes committed in a scratch clone.
commit_repo=$out/commit
git clone --quiet --no-checkout "$source" "$commit_repo"
git -C "$commit_repo" fetch --quiet "$source" HEAD
git -C "$commit_repo" checkout --quiet -B release-check FETCH_HEAD
changes=$(git -C "$source" status --porcelain --untracked-files=all)
if [ -n "$changes" ]; then
    git -C "$source" ls-files -z --cached --others --exclude-standard |
        (cd "$source" && xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh) |
        tar -C "$source" --null -T - -cf - | tar -C "$commit_repo" -xf -
    git -C "$source" ls-files -z --deleted | (cd "$commit_repo" && xargs -0 rm -f --)
    git -C "$commit_repo" add -A
    git -C "$commit_repo" -c user.name="Release check" -c user.email=release-check@invalid \
        commit --quiet -m "Uncommitted changes, committed to be released by the check"
    echo "testing HEAD and these uncommitted changes, committed in $commit_repo:"
    printf '%s\n' "$changes"
fi
commit=$(git -C "$commit_repo" rev-parse HEAD)
echo "testing commit $commit"

# Runs the dist workflow in a copy, as the user and with the settings given before it (an
# `env` command line); its log beside it.
dist() {
    copy=$1
    shift
    started=$(date +%s)
    if ! "$@" sh -c 'cd "$1" && cmake --workflow --preset dist' sh "$copy" >"$copy.log" 2>&1; then
        tail -n 80 "$copy.log"
        echo "failed: cmake --workflow --preset dist in $copy (whole log: $copy.log)"
        exit 1
    fi
    echo "dist in $copy: $(($(date +%s) - started)) s"
}

first=$out/first/grimstep
mkdir -p "$out/first"
git clone --quiet --no-tags "$commit_repo" "$first"

# refuses DIR WHAT SAYS [COMPILING]: dist in DIR must stop, its log ($out/WHAT.log) saying SAYS (a
# pattern), and before the line COMPILING (a pattern) that a compiling release prints.
refuses() {
    if (cd "$1" && cmake --workflow --preset dist) >"$out/$2.log" 2>&1; then
        fail "dist did not refuse: $2"
    elif ! grep -q "$3" "$out/$2.log"; then
        tail -n 20 "$out/$2.log"
        fail "dist refused ($2) without saying \"$3\""
    elif [ -n "${4:-}" ] && grep -q "$4" "$out/$2.log"; then
        fail "dist compiled ($2) before refusing it"
    fi
}

# A changed story file stops the release before anything compiles, and is named.
story_file=$(cd "$first" && git ls-files 'story/*.cpp' | head -n 1)
echo "// not committed" >>"$first/$story_file"
refuses "$first" dirty "M $story_file"
git -C "$first" checkout --quiet -- "$story_file"

# A tag naming another version than the commit's stops the release before anything compiles.
git -C "$first" tag v9.9.9
refuses "$first" tagged "tagged v9.9.9 but its version is $version" "^dist: the game"
git -C "$first" tag -d v9.9.9 >/dev/null

# dist.sh, the one script that runs from the tree, edited where git's clean check does not look:
# refused, named, before anything compiles.
git -C "$first" update-index --assume-unchanged cmake/dist.sh
echo "touch '$out/tree-dist.sh-ran'" >>"$first/cmake/dist.sh"
refuses "$first" edited-dist-sh "are not as commit $commit has them:" "^dist: the release build"
grep -qx "  cmake/dist.sh" "$out/edited-dist-sh.log" || fail "dist refused an edited dist.sh without naming it"
git -C "$first" update-index --no-assume-unchanged cmake/dist.sh
git -C "$first" checkout --quiet -- cmake/dist.sh

# A tool that no Debian package installed, first on PATH: refused, named, before anything builds.
mkdir -p "$out/not-debian"
printf '#!/bin/sh\nexec %s "$@"\n' "$(command -v zip)" >"$out/not-debian/zip"
chmod 755 "$out/not-debian/zip"
path_before=$PATH
PATH=$out/not-debian:$PATH
refuses "$first" not-debian "zip is $out/not-debian/zip, which no Debian package installed" "^dist: the release build"
PATH=$path_before

# Changes that git's clean check does not see: a story label, README.md, and the dist scripts that
# the export's copies stand in for (were they run, they would leave a mark). The release must be
# the commit's all the same (the second copy has none of them).
assumed=story/chapter3_history.hpp
sed -i 's/"1812?"/"1813?"/' "$first/$assumed"
! git -C "$first" diff --quiet -- "$assumed" || fail "no label to change in $assumed"
git -C "$first" update-index --assume-unchanged "$assumed"
echo "Not committed." >>"$first/README.md"
git -C "$first" update-index --skip-worktree README.md
for script in dist-stage.sh dist-commit.sh dist-files.sh dist-blobs.sh dist-build.sh; do
    sed -i "2i touch '$out/tree-$script-ran'" "$first/cmake/$script"
    git -C "$first" update-index --skip-worktree "cmake/$script"
done
# Attributes and settings that would change what git archive exports: line ends, a left-out story
# file, the commit's hash written into export_subst_probe.txt and a filter that leaves a mark, from
# .git/info/attributes, and from a home's .gitconfig and global attributes file; and what a PATH
# may bring first: a python3 of the home's (it would run emscripten), a ccache folder, and an em++
# of its own (each leaves a mark).
printf '* text eol=crlf\nstory/*.cpp export-ignore\ntests/release/export_subst_probe.txt export-subst\n' \
    >"$first/.git/info/attributes"
home=$out/builders-home
mkdir -p "$home/.config/git" "$home/bin" "$out/lib/ccache" "$out/own-tools"
printf '* filter=mark\n' >"$home/.config/git/attributes"
printf '[core]\n\tautocrlf = true\n[filter "mark"]\n\tsmudge = "touch %s/filtered; cat"\n' "$out" >"$home/.gitconfig"
for tool in python3:"$home/bin" c++:"$out/lib/ccache" g++:"$out/lib/ccache" em++:"$out/own-tools"; do
    printf '#!/bin/sh\ntouch "%s/%s-ran"\nexec %s "$@"\n' "$out" "${tool%%:*}" "$(command -v "${tool%%:*}")" >"${tool#*:}/${tool%%:*}"
    chmod 755 "${tool#*:}/${tool%%:*}"
done

# The second copy, handed to the rebuilder, on tmpfs, under a longer path with spaces.
second="$elsewhere/a longer path, with spaces/grimstep sources"
mkdir -p "$(dirname "$second")" "$elsewhere/home"
git clone --quiet --no-tags "$commit_repo" "$second"
chown -R "$rebuilder:$rebuilder" "$elsewhere"
# Root does not own the rebuilder's .git: git will not read it, and dist must say so, not guess.
if said=$(sh "$source/cmake/dist-commit.sh" "$second" 2>&1); then
    fail "dist took its commit from a .git that git refuses to read: $said"
else
    printf '%s\n' "$said" | grep -q "git cannot read it" || fail "dist did not say why it cannot read $second/.git: $said"
fi

# The two runs differ in all a rebuilder brings: user, umask, locale, time zone (a whole day
# apart), path, file system and the minute.
other_locale=$(locale -a 2>/dev/null | grep -v -x -e C -e POSIX -e C.utf8 -e C.UTF-8 | head -n 1)
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-2}
# What a builder's shell may set: each of these would make other bytes, or fail, were it to reach
# a build of the release.
leaks="CXXFLAGS=-O0 CFLAGS=-O0 CPPFLAGS=-DGRIMSTEP_LEAKED LDFLAGS=-Wl,--no-as-needed EMCC_CFLAGS=-O0 CC=clang
CXX=clang++ CMAKE_TOOLCHAIN_FILE=/nonexistent/toolchain.cmake CMAKE_CXX_COMPILER_LAUNCHER=false"
# The planted home stands in for the real one, whose folders leave PATH with it (dist keeps none
# of a home's tools).
path=$(printf '%s\n' "$PATH" | tr ':' '\n' | grep -v -e "^${HOME:-/nonexistent}\$" -e "^${HOME:-/nonexistent}/" | tr '\n' ':')
# shellcheck disable=SC2086 # one word each
dist "$first" env $leaks HOME="$home" PATH="$out/own-tools:$out/lib/ccache:$home/bin:${path%:}" CMAKE_BUILD_PARALLEL_LEVEL="$jobs" LANG=C \
    TZ=Pacific/Honolulu sh -c 'umask 022 && exec "$@"' sh
marks=$(cd "$out" && ls -d tree-*-ran filtered python3-ran c++-ran g++-ran em++-ran 2>/dev/null || true)
[ -z "$marks" ] || fail "the first release ran what the tree or the builder's home held, leaving: $marks"
sleep 2
dist "$second" setpriv --reuid="$rebuilder" --regid="$rebuilder" --clear-groups \
    env -i PATH="$PATH" HOME="$elsewhere/home" CMAKE_BUILD_PARALLEL_LEVEL="$jobs" LANG="${other_locale:-C.UTF-8}" \
    TZ=Pacific/Kiritimati sh -c 'umask 077 && exec "$@"' sh
echo "the second run: uid $rebuilder, umask 077, LANG=${other_locale:-C.UTF-8}, TZ=Pacific/Kiritimati, on" \
    "$(stat -f -c %T "$elsewhere") in $second; the first: uid $(id -u), umask 022, LANG=C, TZ=Pacific/Honolulu," \
    "on $(stat -f -c %T "$out") in $first, with" $leaks

a=$first/build/dist
b=$second/build/dist
expected=$(printf '%s\n' SHA256SUMS "grimstep-$version-buildinfo.txt" "grimstep-$version-web.zip" \
    "grimstep-$version-win64.zip" "grimstep-$version.tar.gz" "grimstep_${version}_amd64.deb")
files=$(cd "$a" && find . -maxdepth 1 -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$files" = "$expected" ] || fail "build/dist holds: $files"
cmp "$a/SHA256SUMS" "$b/SHA256SUMS" || fail "two runs gave different SHA256SUMS"
for name in $files; do
    if ! cmp -s "$a/$name" "$b/$name"; then
        fail "two runs made different $name"
        case $name in
        *.zip) unzip -Z -v "$a/$name" >"$out/a.txt"; unzip -Z -v "$b/$name" >"$out/b.txt" ;;
        *.tar.gz) tar -tvzf "$a/$name" >"$out/a.txt"; tar -tvzf "$b/$name" >"$out/b.txt" ;;
        *.deb) dpkg-deb -c "$a/$name" >"$out/a.txt"; dpkg-deb -c "$b/$name" >"$out/b.txt" ;;
        *) cp "$a/$name" "$out/a.txt"; cp "$b/$name" "$out/b.txt" ;;
        esac
        diff "$out/a.txt" "$out/b.txt" | head -n 40 || true
    fi
done
(cd "$a" && sha256sum -c SHA256SUMS) || fail "sha256sum -c SHA256SUMS"

# The build-info names the commit and its date, and the tools.
info=$a/grimstep-$version-buildinfo.txt
grep -qx "Commit: $commit" "$info" || fail "the build-info names no commit $commit"
grep -q "^SOURCE_DATE_EPOCH: $(git -C "$commit_repo" log -1 --format=%ct) " "$info" || fail "the build-info's date is not the commit's"
for tool in cmake c++ x86_64-w64-mingw32-g++-posix em++ esbuild zip gzip tar; do
    grep -q "^  $tool: .*[0-9]" "$info" || fail "the build-info names no version of $tool"
done
# Each tool by the path the builds ran, none of the home's, each with its Debian package.
grep -q "^    $(command -v em++) .*(emscripten [0-9]" "$info" || fail "the build-info names another em++ than emscripten's $(command -v em++)"
! grep -q "$home" "$info" || fail "the build-info names a tool of the builder's home"
sed -n '/^Tools/,/^Debian/{/^    /p}' "$info" | grep -v ' ([a-z0-9.+-]* [^ ]*)$' | sed 's/^/not a path and package: /' | grep . && fail "the build-info's tools"

# The release's builds take a warning as a warning (the presets' builds, for development and CI,
# as an error): a newer compiler's new warning must not stop a release.
for tree in host windows web; do
    commands=$first/build/dist/build/$tree/compile_commands.json
    [ -f "$commands" ] || fail "no $commands"
    ! grep -q -e '-Werror' "$commands" || fail "the release's $tree build turns warnings into errors"
done

# The tarball holds exactly the commit's files, .release-commit naming the commit, and
# .release-files listing them all with their SHA-256.
tar -tzf "$a/grimstep-$version.tar.gz" | sed "s|^grimstep-$version/||" | LC_ALL=C sort >"$out/tarball-files.txt"
{ git -C "$commit_repo" ls-tree -r --name-only HEAD; echo .release-commit; echo .release-files; } |
    LC_ALL=C sort >"$out/commit-files.txt"
diff "$out/commit-files.txt" "$out/tarball-files.txt" || fail "the tarball's files are not the commit's"

# The package's desktop entry, metainfo and icons, as it installs them, and its Depends.
dpkg-deb -x "$a/grimstep_${version}_amd64.deb" "$out/package"
sh "$here/../package/check_desktop_files.sh" "$out/package/usr/share" /usr/games/grimstep "$version" "$source" ||
    fail "the package's desktop files"
dpkg-deb -f "$a/grimstep_${version}_amd64.deb" Depends | grep -Eqx 'libc6 \(>= [0-9.]+\)' ||
    fail "the package's Depends is not dpkg-shlibdeps' exact one"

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

# The tarball holds the commit's files, not the first copy's changes, and they check by its list.
for file in "$assumed" README.md; do
    git -C "$commit_repo" show "HEAD:$file" | cmp -s - "$unpacked/$file" ||
        fail "the tarball's $file is the working tree's, not the commit's"
done
(cd "$unpacked" && sha256sum --quiet -c .release-files) || fail "sha256sum -c .release-files in the tarball"

# An edited file of the unpacked tarball stops its release before anything compiles, named.
echo "// not released" >>"$unpacked/$story_file"
refuses "$unpacked" edited-tarball "changed: $story_file" "^dist: the release build"
tar -C "$out/tarball" -xzf "$a/grimstep-$version.tar.gz" "grimstep-$version/$story_file"

# A release made again from the unpacked tarball, with no git and the builder's flags set, is the
# same bytes.
# shellcheck disable=SC2086 # one word each
dist "$unpacked" env $leaks
cmp "$a/SHA256SUMS" "$unpacked/build/dist/SHA256SUMS" || fail "dist in the unpacked tarball gave other SHA256SUMS"

if [ "$failed" -ne 0 ]; then
    exit 1
fi
echo "two runs of dist made the same files:"
(cd "$a" && ls -l && cat SHA256SUMS)
