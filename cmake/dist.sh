#!/bin/sh
# Makes a release from a commit, judged and built by the commit's own scripts, never the working
# tree's. This script is the one part that runs from the tree, with dist.cmake and
# dist-environment.sh before it and the CMakeLists.txt and CMakePresets.json that lead to them: it
# refuses to go on unless they are the commit's bytes (git status overlooks a file marked
# assume-unchanged or skip-worktree). Then it exports the commit's files into a folder of their
# own with git's plumbing, which applies no attribute (.gitattributes, .git/info/attributes, a
# global one), filter or line-end setting, and hands everything else to the export's own scripts:
# dist-stage.sh checks the export against the commit, blob by blob, and dist-build.sh builds,
# packs and checks every file of the release, leaving them and SHA256SUMS in OUTPUT_DIR. From an
# unpacked source tarball, its files are copied and checked by their list instead.
# The builds get a HOME of their own, empty, removed after: no settings or caches of the builder's.
# Run by the target "dist" in the release's cleared environment (dist-environment.sh).
# Usage: dist.sh SOURCE_DIR BUILD_DIR OUTPUT_DIR CMAKE CPACK
set -eu
source_dir=$1
build=$2
stage=$build/source
umask 022
die() {
    echo "dist: $*" >&2
    exit 1
}
tools="tar sha256sum:coreutils"
[ ! -e "$source_dir/.git" ] || tools="git $tools"
for tool in $tools; do
    command -v "${tool%%:*}" >/dev/null 2>&1 || die "${tool%%:*} is missing (apt-get install ${tool#*:})"
done

if [ -e "$source_dir/.git" ]; then
    commit=$(git -C "$source_dir" rev-parse --verify HEAD 2>&1) ||
        die "$source_dir/.git is there, but git cannot read it, so there is no commit to make the release from. git says:
$commit"
    # What has run so far came from the tree, so it must be the commit's: from here on, nothing does.
    differ=
    for file in CMakeLists.txt CMakePresets.json cmake/dist.cmake cmake/dist-environment.sh cmake/dist.sh; do
        committed=$(git -C "$source_dir" rev-parse --verify --quiet "$commit:$file") || committed=none
        found=$(git -C "$source_dir" hash-object --no-filters -- "$file" 2>/dev/null) || found=missing
        [ "$found" = "$committed" ] || differ="$differ
  $file"
    done
    [ -z "$differ" ] || die "these files ran from the working tree to make this release, and are not as commit $commit has them:$differ
(git status may not show it: see git ls-files -v, where h or S marks a file git was told to overlook).
Restore them (git update-index --no-assume-unchanged --no-skip-worktree FILE; git checkout -- FILE), then make the release again."
fi

HOME=$build/home
export HOME
trap 'rm -rf "$HOME"' EXIT
trap 'exit 1' HUP INT TERM
rm -rf "$stage" "$HOME"
mkdir -p "$stage" "$HOME"

if [ -e "$source_dir/.git" ]; then
    # Every entry of the commit, as git stores it. Only plain files: a link could point out of the
    # export, and a submodule's files are another commit's.
    git -C "$source_dir" ls-tree -r --full-tree "$commit" >"$build/commit-entries.txt"
    tab=$(printf '\t')
    while IFS= read -r entry; do
        name=${entry#*"$tab"}
        mode=${entry%% *}
        blob=${entry%%"$tab"*}
        blob=${blob##* }
        case $name in
        \"*) die "commit $commit holds $name, whose name git must quote, and a release holds plain names only" ;;
        esac
        case $mode in
        100644 | 100755) ;;
        *) die "commit $commit holds $name as mode $mode (a link or a submodule), and a release holds plain files only" ;;
        esac
        case $name in
        */*) mkdir -p "$stage/${name%/*}" ;;
        esac
        git -C "$source_dir" cat-file blob "$blob" >"$stage/$name"
        [ "$mode" = 100644 ] || chmod 755 "$stage/$name"
    done <"$build/commit-entries.txt"
else
    commit=
    find "$source_dir" -mindepth 1 -maxdepth 1 ! -name build -exec cp -R {} "$stage/" \;
fi
sh "$stage/cmake/dist-stage.sh" "$source_dir" "$stage" ${commit:+"$commit"} >/dev/null
sh "$stage/cmake/dist-build.sh" "$stage" "$@"
