#!/bin/sh
# Holds the release's gatekeepers to their promises on a tiny git repository, in seconds, where
# the release check needs minutes: dist.sh exports the commit and nothing of the working tree (a
# file marked assume-unchanged or skip-worktree, and edited, passes git's clean check), whatever
# attributes and settings the repository and the builder's home hold, and runs the export's own
# scripts, with an empty HOME; it refuses an edited dist.sh, which ran from the tree; dist-blobs.sh
# refuses an export that is not the commit's, naming each file; dist-stage.sh lists the files with
# their SHA-256, and from an unpacked tarball refuses every file that is not as listed, naming it;
# dist-tag.sh refuses a tag naming another version; dist-environment.sh keeps none of the
# builder's compilers, flags, home and git settings.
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

# The repository: three files, the dist scripts and what leads to them, committed, but for a
# dist-build.sh that only shows how it was run: the release's own would build the game.
repo=$scratch/repo
mkdir -p "$repo/sub" "$repo/cmake"
printf 'kept\n' >"$repo/assumed.txt"
printf 'kept\n' >"$repo/sub/skipped with space.txt"
# shellcheck disable=SC2016 # git's placeholder, for export-subst to fill in
printf 'kept, committed as $Format:%%H$\n' >"$repo/plain.txt"
printf 'cmake_minimum_required(VERSION 3.25)\n' >"$repo/CMakeLists.txt"
printf '{}\n' >"$repo/CMakePresets.json"
for script in dist.cmake dist.sh dist-environment.sh dist-stage.sh dist-commit.sh dist-blobs.sh dist-files.sh; do
    cp "$scripts/$script" "$repo/cmake/"
done
cat >"$repo/cmake/dist-build.sh" <<'EOF'
#!/bin/sh
echo "the commit's dist-build.sh, in $1, with a HOME of $(ls -A "$HOME" | wc -l) files"
EOF
chmod 755 "$repo/cmake/dist-build.sh"
git -C "$repo" init --quiet
git -C "$repo" add -A
git -C "$repo" -c user.name=Test -c user.email=test@invalid commit --quiet -m fixture
commit=$(git -C "$repo" rev-parse HEAD)
# Edited where git is told not to look: two files, and a script that the release runs.
git -C "$repo" update-index --assume-unchanged assumed.txt cmake/dist-build.sh
git -C "$repo" update-index --skip-worktree "sub/skipped with space.txt"
printf 'edited, not committed\n' >"$repo/assumed.txt"
printf 'edited, not committed\n' >"$repo/sub/skipped with space.txt"
printf '#!/bin/sh\necho "the working tree'"'"'s dist-build.sh"\n' >"$repo/cmake/dist-build.sh"
# What would change an export's bytes, were the builder's settings or the repository's attributes
# to reach it: substitutions, an ignored file, line ends and a filter, from .git/info/attributes,
# a home's .gitconfig and its global attributes file.
printf 'plain.txt export-subst\nassumed.txt export-ignore\n' >"$repo/.git/info/attributes"
home=$scratch/home
mkdir -p "$home/.config/git"
printf '* text eol=crlf filter=shout\n' >"$home/.config/git/attributes"
printf '[core]\n\tautocrlf = true\n[filter "shout"]\n\tsmudge = tr a-z A-Z\n' >"$home/.gitconfig"

# dist.sh as the target "dist" runs it; BUILD is where it stages.
build=$scratch/build
dist() {
    HOME=$home sh "$repo/cmake/dist-environment.sh" sh "$repo/cmake/dist.sh" "$repo" "$build" "$scratch/out" cmake cpack
}
expect export_built_by_the_commits_scripts 0 "the commit's dist-build.sh, in $build/source, with a HOME of 0 files" dist
stage=$scratch/stage
cp -R "$build/source" "$stage"
for file in assumed.txt "sub/skipped with space.txt" plain.txt cmake/dist-build.sh; do
    git -C "$repo" show "HEAD:$file" | cmp -s - "$stage/$file" || failed export_as_committed "the stage's $file is not the commit's"
done
[ -x "$stage/cmake/dist-build.sh" ] || failed export_as_committed "the stage's dist-build.sh lost its mode"
[ ! -e "$build/home" ] || failed export_as_committed "the release's HOME was left behind"
# Edited now, after the export: the stage keeps the commit's bytes.
printf 'edited after the check\n' >"$repo/plain.txt"
git -C "$repo" show HEAD:plain.txt | cmp -s - "$stage/plain.txt" || failed export_as_committed "the stage's plain.txt follows the working tree"
grep -qx "commit $commit" "$stage/.release-commit" || failed export_as_committed ".release-commit names no commit $commit"
(cd "$stage" && sha256sum --quiet -c .release-files) || failed export_as_committed "sha256sum -c .release-files"
listed=$(cut -c 67- "$stage/.release-files" | grep -v '^cmake/' | tr '\n' '|')
[ "$listed" = ".release-commit|CMakeLists.txt|CMakePresets.json|assumed.txt|plain.txt|sub/skipped with space.txt|" ] ||
    failed export_as_committed ".release-files lists: $listed"
git -C "$repo" checkout --quiet -- plain.txt

# A script that ran before the export, edited where git does not look, is refused, named.
git -C "$repo" update-index --assume-unchanged cmake/dist.sh
printf '# edited\n' >>"$repo/cmake/dist.sh"
expect edited_bootstrap_refused 1 "are not as commit $commit has them:
  cmake/dist.sh" dist
git -C "$repo" update-index --no-assume-unchanged cmake/dist.sh
git -C "$repo" checkout --quiet -- cmake/dist.sh

# The export, once made, is held to the commit blob by blob and mode by mode.
# blobs NAME TEXT CHANGE: a fresh copy of the stage, changed by CHANGE, must be refused, printing TEXT.
blobs() {
    rm -rf "$scratch/export"
    cp -R "$stage" "$scratch/export"
    rm "$scratch/export/.release-commit" "$scratch/export/.release-files"
    (cd "$scratch/export" && sh -c "$3")
    expect "$1" "${4:-1}" "$2" sh "$scripts/dist-blobs.sh" "$repo" "$commit" "$scratch/export"
}
blobs export_as_made "" true 0
blobs export_line_ends 'changed: plain.txt' "sed -i 's/\$/\r/' plain.txt"
blobs export_mode 'mode:    sub/skipped with space.txt (100755, not 100644)' "chmod +x 'sub/skipped with space.txt'"
blobs export_missing 'missing: assumed.txt' "rm assumed.txt"
blobs export_added 'new:     sub/added.txt' "echo added >sub/added.txt"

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
    expect "$1" "$2" "$3" sh "$scripts/dist-environment.sh" sh "$tarball/cmake/dist.sh" "$tarball" \
        "$scratch/tarball-build" "$scratch/out" cmake cpack
}
tamper tarball_as_made 0 "the commit's dist-build.sh, in $scratch/tarball-build/source" true
[ ! -e "$scratch/tarball-build/source/build" ] || failed tarball_as_made "the tarball's build/ was staged"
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

# The environment: the builder's compilers, flags, toolchain, launchers, ccache, home and git
# settings stay out.
cases=$((cases + 1))
environment=$(env PATH=/usr/lib/ccache:/home/builder/.local/bin:/usr/bin:/bin CXXFLAGS=-O0 CFLAGS=-O0 CPPFLAGS=-DLEAKED LDFLAGS=-Wl,--no-as-needed EMCC_CFLAGS=-O0 CC=clang \
    CXX=clang++ CMAKE_TOOLCHAIN_FILE=/leaked.cmake CMAKE_CXX_COMPILER_LAUNCHER=ccache MAKEFLAGS=-k LANG=de_DE.UTF-8 \
    TZ=Pacific/Honolulu HOME=/home/builder CMAKE_BUILD_PARALLEL_LEVEL=3 SOURCE_DATE_EPOCH=1 \
    sh "$scripts/dist-environment.sh" env | LC_ALL=C sort)
expected=$(printf '%s\n' CMAKE_BUILD_PARALLEL_LEVEL=3 GIT_ATTR_NOSYSTEM=1 GIT_CONFIG_COUNT=1 GIT_CONFIG_GLOBAL=/dev/null \
    GIT_CONFIG_KEY_0=core.attributesFile GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_VALUE_0=/dev/null LC_ALL=C PATH=/usr/bin:/bin \
    SOURCE_DATE_EPOCH=1 TZ=UTC0)
[ "$environment" = "$expected" ] ||
    failed release_environment "a release is built with: $(printf '%s\n' "$environment" | sed 's/=.*//' | tr '\n' ' ')"

if [ "$failures" -ne 0 ]; then
    echo "$failures of $cases cases failed"
    exit 1
fi
echo "all $cases cases passed"
