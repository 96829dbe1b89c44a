#!/bin/sh
# Prints the commit a release is made from and its date ("COMMIT SECONDS"), or fails saying why.
# A release is made from a commit, never from a working tree: in a git checkout every file must be
# as the commit has it, and nothing new may lie beside them. Only where .git is does git decide (a
# tarball unpacked inside somebody's checkout is not that checkout); an unpacked release tarball
# names its commit in .release-commit, which dist writes into every tarball.
# Run by dist-stage.sh before it exports the commit, and by dist-build.sh on the export.
# Usage: dist-commit.sh SOURCE_DIR
set -eu
source_dir=$1
die() {
    echo "dist: $*" >&2
    exit 1
}
if [ -e "$source_dir/.git" ]; then
    git_said=$(git -C "$source_dir" rev-parse --verify HEAD 2>&1) ||
        die "$source_dir/.git is there, but git cannot read it, so there is no commit to make the release from
(nor a date to give it). git says:
$git_said"
    commit=$git_said
    dirty=$(git -C "$source_dir" status --porcelain --untracked-files=all 2>&1) ||
        die "git status failed in $source_dir: $dirty"
    [ -z "$dirty" ] || die "a release is made from a commit, and these files differ from commit $commit:
$dirty
Commit them (or stash or remove them), then make the release again."
    date=$(git -C "$source_dir" log -1 --format=%ct "$commit")
elif [ -f "$source_dir/.release-commit" ]; then
    commit=$(sed -n 's/^commit \([0-9a-f]\{40\}\)$/\1/p' "$source_dir/.release-commit")
    date=$(sed -n 's/^date \([0-9][0-9]*\)$/\1/p' "$source_dir/.release-commit")
    [ -n "$commit" ] && [ -n "$date" ] || die "$source_dir/.release-commit names no commit and date"
else
    die "$source_dir is neither a git checkout nor an unpacked release tarball (no .git, no .release-commit),
and a release is made from a commit"
fi
echo "$commit $date"
