#!/bin/sh
# Holds the release's gatekeepers to their promises on a tiny git repository, in seconds, where
# the release check needs minutes: dist-stage.sh exports the commit and nothing of the working tree
# (a file marked assume-unchanged or skip-worktree, and edited, passes git's clean check), and
# lists its files with their SHA-256; from an unpacked tarball it refuses every file that is not
# as listed, naming it; dist-tag.sh refuses a tag naming another version; dist-environment.sh
# keeps none of the builder's compilers and flags.
# Usage: dist_scripts_test.sh SCRATCH
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/needs_tool.sh"
needs_command git
needs_command sha256sum coreutils
scripts=$(cd "$here/../../cmake" && pwd)
scratch=$1
rm -rf "$scratch"
mkdir -p "$scratch"
failures=0
cases=0
failed() {
    name=$1
    shift
    echo "FAILED $name:" "$@"
    failures=$((failures + 1))
}
# expect NAME STATUS TEXT COMMAND...: runs COMMAND, which must end with STATUS (0 or 1) and, where
# TEXT is not empty, print TEXT.
expect() {
    cases=$((cases + 1))
    name=$1
    status_wanted=$2
    text=$3
    shift 3
    said=$("$@" 2>&1)
    status=$?
    [ "$status" -ne 0 ] && status=1
    case $said in
    *"$text"*) [ "$status" -eq "$status_wanted" ] || failed "$name" "status $status, printed: $said" ;;
    *) failed "$name" "printed no \"$text\" (status $status): $said" ;;
    esac
}

# The repository: three files, committed; then two of them edited where git is told not to look.
repo=$scratch/repo
mkdir -p "$repo/sub"
printf 'kept\n' >"$repo/assumed.txt"
printf 'kept\n' >"$repo/sub/skipped with space.txt"
printf 'kept\n' >"$repo/plain.txt"
git -C "$repo" init --quiet
git -C "$repo" add -A
git -C "$repo" -c user.name=Test -c user.email=test@invalid commit --quiet -m fixture
commit=$(git -C "$repo" rev-parse HEAD)
git -C "$repo" update-index --assume-unchanged assumed.txt
git -C "$repo" update-index --skip-worktree "sub/skipped with space.txt"
printf 'edited, not committed\n' >"$repo/assumed.txt"
printf 'edited, not committed\n' >"$repo/sub/skipped with space.txt"

stage=$scratch/stage
expect stage_from_git 0 "$commit" sh "$scripts/dist-stage.sh" "$repo" "$stage"
for file in assumed.txt "sub/skipped with space.txt" plain.txt; do
    git -C "$repo" show "HEAD:$file" | cmp -s - "$stage/$file" || failed stage_from_git "the stage's $file is not the commit's"
done
# Edited now, after the export: the stage keeps the commit's bytes.
printf 'edited after the check\n' >"$repo/plain.txt"
git -C "$repo" show HEAD:plain.txt | cmp -s - "$stage/plain.txt" || failed stage_from_git "the stage's plain.txt follows the working tree"
grep -qx "commit $commit" "$stage/.release-commit" || failed stage_from_git ".release-commit names no commit $commit"
(cd "$stage" && sha256sum --quiet -c .release-files) || failed stage_from_git "sha256sum -c .release-files"
listed=$(cut -c 67- "$stage/.release-files" | tr '\n' '|')
[ "$listed" = ".release-commit|assumed.txt|plain.txt|sub/skipped with space.txt|" ] ||
    failed stage_from_git ".release-files lists: $listed"
git -C "$repo" checkout --quiet -- plain.txt

# An unpacked tarball: the stage as a tarball holds it, beside a build of its own (not listed).
tarball=$scratch/tarball
# tamper NAME STATUS TEXT CHANGE: a fresh copy of the tarball, changed by CHANGE (a line of shell
# run in it), must be staged (STATUS 0) or refused (1), printing TEXT.
tamper() {
    rm -rf "$tarball"
    cp -R "$stage" "$tarball"
    mkdir -p "$tarball/build/dist"
    printf 'made by a build\n' >"$tarball/build/dist/made.txt"
    (cd "$tarball" && sh -c "$4")
    expect "$1" "$2" "$3" sh "$scripts/dist-stage.sh" "$tarball" "$scratch/stage-from-tarball"
}
tamper tarball_as_made 0 "$commit" true
[ ! -e "$scratch/stage-from-tarball/build" ] || failed tarball_as_made "the tarball's build/ was staged"
tamper tarball_file_edited 1 "changed: plain.txt" "echo edited >>plain.txt"
tamper tarball_file_removed 1 "missing: sub/skipped with space.txt" "rm 'sub/skipped with space.txt'"
tamper tarball_file_added 1 "new:     sub/added.txt" "echo added >sub/added.txt"
tamper tarball_commit_redated 1 "changed: .release-commit" "sed -i 's/^date /date 1/' .release-commit"
tamper tarball_list_edited 1 "the list itself, at line 2" "sed -i '2s/^./ /' .release-files"
tamper tarball_list_removed 1 "has no .release-files" "rm .release-files"

# Tags: none, or only the version's, or no version at all, release; another version does not.
for tag in "" v1.0.0 1.0.0 reviewed; do
    git -C "$repo" tag -l | xargs -r git -C "$repo" tag -d >/dev/null
    [ -z "$tag" ] || git -C "$repo" tag "$tag"
    expect "tag_${tag:-none}_released" 0 "" sh "$scripts/dist-tag.sh" "$repo" "$commit" 1.0.0
done
for tags in v9.9.9 "v1.0.0 v9.9.9" 9.9; do
    git -C "$repo" tag -l | xargs -r git -C "$repo" tag -d >/dev/null
    for tag in $tags; do git -C "$repo" tag "$tag"; done
    expect "tags_${tags}_refused" 1 "tagged ${tags##* } but its version is 1.0.0" \
        sh "$scripts/dist-tag.sh" "$repo" "$commit" 1.0.0
done

# The environment: the builder's compilers, flags, toolchain and launchers stay out.
cases=$((cases + 1))
environment=$(env CXXFLAGS=-O0 CFLAGS=-O0 CPPFLAGS=-DLEAKED LDFLAGS=-Wl,--no-as-needed EMCC_CFLAGS=-O0 CC=clang \
    CXX=clang++ CMAKE_TOOLCHAIN_FILE=/leaked.cmake CMAKE_CXX_COMPILER_LAUNCHER=ccache MAKEFLAGS=-k LANG=de_DE.UTF-8 \
    TZ=Pacific/Honolulu HOME=/home/builder CMAKE_BUILD_PARALLEL_LEVEL=3 SOURCE_DATE_EPOCH=1 \
    sh "$scripts/dist-environment.sh" env | LC_ALL=C sort)
expected=$(printf '%s\n' CMAKE_BUILD_PARALLEL_LEVEL=3 HOME=/home/builder LC_ALL=C "PATH=$PATH" SOURCE_DATE_EPOCH=1 TZ=UTC0)
[ "$environment" = "$expected" ] ||
    failed release_environment "a release is built with: $(printf '%s\n' "$environment" | sed 's/=.*//' | tr '\n' ' ')"

if [ "$failures" -ne 0 ]; then
    echo "$failures of $cases cases failed"
    exit 1
fi
echo "all $cases cases passed"
