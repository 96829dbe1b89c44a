#!/bin/sh
# Runs COMMAND in the environment every release is built in: the builder's own is cleared, so that
# no compiler, flag, toolchain file or launcher of theirs (CC, CXX, CFLAGS, CXXFLAGS, LDFLAGS,
# EMCC_CFLAGS, CMAKE_TOOLCHAIN_FILE, CMAKE_CXX_COMPILER_LAUNCHER, MAKEFLAGS, ...) reaches a
# release's builds, which set all they need in their presets. Kept: PATH, where the tools are, and
# HOME (git's and emscripten's settings and caches), the number of jobs and SOURCE_DATE_EPOCH; the
# locale and the time zone are set, not taken.
# Usage: dist-environment.sh COMMAND [ARG...]
set -eu
for name in HOME CMAKE_BUILD_PARALLEL_LEVEL SOURCE_DATE_EPOCH; do
    eval "value=\${$name:-}"
    [ -z "$value" ] || set -- "$name=$value" "$@"
done
exec env -i PATH="$PATH" LC_ALL=C TZ=UTC0 "$@"
