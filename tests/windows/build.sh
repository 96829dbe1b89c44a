#!/bin/sh
# Makes the Windows build as its workflow does, with the "windows" preset in that preset's folder,
# so that there is one Windows build however it is asked for.
# Usage: build.sh SOURCE_DIR WINDOWS_BUILD_DIR (the preset's folder)
set -eu
. "$(dirname "$0")/needs_tools.sh"
source_dir=$1
build_dir=$2
cd "$source_dir"
mkdir -p "$build_dir"
log=$build_dir/build-from-checks.log
if ! { cmake --preset windows && cmake --build --preset windows; } >"$log" 2>&1; then
    tail -n 80 "$log"
    echo "failed: the Windows build (whole log in $log)"
    exit 1
fi
ls -l "$build_dir/grimstep.exe"
