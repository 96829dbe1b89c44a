#!/bin/sh
# Refuses to release a commit whose tag names another version than the one it builds: a commit
# tagged v9.9.9 whose CMakeLists.txt says 1.0.0 would be published as the one and named the other.
# Tags that name a version are "vX.Y.Z" (as README's steps make them) or "X.Y.Z"; other tags, and
# a commit with no tag at all, are no concern of a release.
# Usage: dist-tag.sh SOURCE_DIR COMMIT VERSION
set -eu
source_dir=$1
commit=$2
version=$3
wrong=$(git -C "$source_dir" tag --points-at "$commit" | grep -E '^v?[0-9]+(\.[0-9]+)*$' |
    grep -vxF -e "v$version" -e "$version" | tr '\n' ' ')
[ -z "$wrong" ] || {
    echo "dist: commit $commit is tagged ${wrong}but its version is $version (project() in CMakeLists.txt):
set the version and tag alike (git tag v$version), and delete the wrong tag (git tag -d TAG)" >&2
    exit 1
}
