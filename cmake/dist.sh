#!/bin/sh
# Makes a release: the commit's files, and only they, put into a folder of their own
# (dist-stage.sh), then built, packed and checked there by that folder's own dist-build.sh, which
# leaves every file of the release and SHA256SUMS in OUTPUT_DIR. Run by the target "dist", which
# `cmake --workflow --preset dist` builds, in the release's cleared environment
# (dist-environment.sh).
# Usage: dist.sh SOURCE_DIR BUILD_DIR OUTPUT_DIR CMAKE CPACK
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$1
build=$2
stage=$build/source
umask 022
tools="tar sha256sum:coreutils"
[ ! -e "$source_dir/.git" ] || tools="git $tools"
for tool in $tools; do
    command -v "${tool%%:*}" >/dev/null 2>&1 || {
        echo "dist: ${tool%%:*} is missing (apt-get install ${tool#*:})" >&2
        exit 1
    }
done
sh "$here/dist-stage.sh" "$source_dir" "$stage" >/dev/null
exec sh "$stage/cmake/dist-build.sh" "$stage" "$@"
