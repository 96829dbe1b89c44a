# Sourced by the Windows checks, which need the cross compiler, wine and GoogleTest's sources to
# build for Windows (.ci/run installs them): without them a skip on a developer's machine, a
# failure under CI. The sourcing script lies beside this file.
. "$(dirname "$0")/../support/needs_tool.sh"
needs_command x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64-posix
needs_command wine "wine wine64"
needs_command wineserver "wine wine64"
needs_file /usr/src/googletest/CMakeLists.txt googletest
