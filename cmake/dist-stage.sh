#!/bin/sh
# Judges STAGE, the files a release is made from, which dist.sh put into a folder of their own (this
# script is STAGE's own copy, the commit's), and prints their commit and its date ("COMMIT
# SECONDS"). Everything of the release is built, packed and checked from STAGE: the working tree is
# never read again, so neither an edit made while the release builds nor a file git was told to
# overlook (assume-unchanged, skip-worktree: it passes the clean check) can reach it.
# From a git checkout (COMMIT given, which dist.sh exported): the checkout must be clean at that
# commit (dist-commit.sh), and STAGE exactly the commit's files (dist-blobs.sh), before
# .release-commit names it and .release-files lists every file with its SHA-256 (dist-files.sh).
# From an unpacked source tarball (STAGE, its files but build/): they are checked against its
# .release-files, so that an edited tarball is refused, each changed file named.
# Usage: dist-stage.sh SOURCE_DIR STAGE [COMMIT]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$1
stage=$2
exported=${3:-}
if [ -n "$exported" ]; then
    found=$(sh "$here/dist-commit.sh" "$source_dir")
    commit=${found%% *}
    [ "$commit" = "$exported" ] || {
        echo "dist: $source_dir moved from commit $exported to $commit while its files were exported" >&2
        exit 1
    }
    sh "$here/dist-blobs.sh" "$source_dir" "$commit" "$stage"
    printf 'commit %s\ndate %s\n' "$commit" "${found##* }" >"$stage/.release-commit"
    sh "$here/dist-files.sh" write "$stage"
else
    sh "$here/dist-commit.sh" "$source_dir" >/dev/null
    sh "$here/dist-files.sh" check "$stage" "the unpacked tarball in $source_dir"
    found=$(sh "$here/dist-commit.sh" "$stage")
fi
echo "$found"
