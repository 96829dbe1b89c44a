#!/bin/sh
# Runs a command of the Windows checks where their tools are installed (see needs_tools.sh).
# Usage: with_tools.sh COMMAND [ARGUMENT...]
set -eu
. "$(dirname "$0")/needs_tools.sh"
exec "$@"
