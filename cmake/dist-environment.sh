#!/bin/sh
# Runs COMMAND in the environment every release is built in: the builder's own is cleared, so that
# no compiler, flag, toolchain file or launcher of theirs (CC, CXX, CFLAGS, CXXFLAGS, LDFLAGS,
# EMCC_CFLAGS, EMSDK, CMAKE_TOOLCHAIN_FILE, CMAKE_CXX_COMPILER_LAUNCHER, MAKEFLAGS, ...) reaches a
# release's builds, which set all they need in their presets. Kept: PATH, where the tools are, but
# for its ccache folders (their compilers are ccache, which would hand the builds a cache of the
# builder's) and the folders in the builder's home (a pyenv's python3 would run emscripten), the
# number of jobs and SOURCE_DATE_EPOCH. HOME is not kept: dist.sh gives the builds an empty one
# (git's, emscripten's and every tool's settings and caches live there). git reads no
# settings or attributes but the repository's own: none of the system, none of a home (not even
# the XDG attributes file git reads unasked). The locale and the time zone are set, not taken.
# Usage: dist-environment.sh COMMAND [ARG...]
set -eu
for name in CMAKE_BUILD_PARALLEL_LEVEL SOURCE_DATE_EPOCH; do
    eval "value=\${$name:-}"
    [ -z "$value" ] || set -- "$name=$value" "$@"
done
home=${HOME:-/nonexistent}
[ "$home" != / ] || home=/nonexistent
path=
set -f
IFS=:
for folder in $PATH; do
    case $folder in
    *ccache* | "${home%/}" | "${home%/}"/*) ;;
    *) path=$path:$folder ;;
    esac
done
unset IFS
exec env -i PATH="${path#:}" LC_ALL=C TZ=UTC0 GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null GIT_ATTR_NOSYSTEM=1 \
    GIT_CONFIG_COUNT=1 GIT_CONFIG_KEY_0=core.attributesFile GIT_CONFIG_VALUE_0=/dev/null "$@"
