#!/bin/sh
# Puts the files a release is made from into STAGE, a folder of their own, and prints their commit
# and its date ("COMMIT SECONDS"). Everything of the release is built, packed and checked from
# there: the working tree is never read again, so neither an edit made while the release builds
# nor a file git was told to overlook (assume-unchanged, skip-worktree: it passes the clean check)
# can reach it.
# In a git checkout: once the tree is as its commit has it (dist-commit.sh), the commit itself is
# exported (git archive reads the repository, not the tree), with .release-commit naming it and
# .release-files listing every file with its SHA-256 (dist-files.sh). From an unpacked source
# tarball: its files but build/ are copied, then checked against its .release-files, so that an
# edited tarball is refused, each changed file named.
# Usage: dist-stage.sh SOURCE_DIR STAGE
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$1
stage=$2
rm -rf "$stage" "$stage.tar"
mkdir -p "$stage"
if [ -e "$source_dir/.git" ]; then
    found=$(sh "$here/dist-commit.sh" "$source_dir")
    commit=${found%% *}
    # No line-end conversion of the builder's git settings: the commit's bytes.
    git -C "$source_dir" -c core.autocrlf=false archive --format=tar -o "$stage.tar" "$commit"
    tar -C "$stage" --no-same-owner --no-same-permissions -xf "$stage.tar"
    rm -f "$stage.tar"
    printf 'commit %s\ndate %s\n' "$commit" "${found##* }" >"$stage/.release-commit"
    sh "$here/dist-files.sh" write "$stage"
else
    sh "$here/dist-commit.sh" "$source_dir" >/dev/null
    find "$source_dir" -mindepth 1 -maxdepth 1 ! -name build -exec cp -R {} "$stage/" \;
    sh "$here/dist-files.sh" check "$stage" "the unpacked tarball in $source_dir"
    found=$(sh "$here/dist-commit.sh" "$stage")
fi
echo "$found"
