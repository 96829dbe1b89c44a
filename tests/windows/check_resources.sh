#!/bin/sh
# grimstep.exe's resources read back with wrestool: the icon is packaging/icons/grimstep.ico, and
# the version resource names the product, the file, the version, the copyright and the license.
# The header carries no link time, and the file no folder of the build's.
# Usage: check_resources.sh GRIMSTEP_EXE OBJDUMP SOURCE_DIR BUILD_DIR VERSION
set -eu
. "$(dirname "$0")/../support/needs_tool.sh"
needs_command wrestool icoutils
needs_command strings binutils
exe=$1
objdump=$2
source=$3
build=$4
version=$5
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failed=0
fail() {
    echo "failed: $*"
    failed=1
}

# wrestool rebuilds the .ico from the resources, with a few zero bytes after it.
ico=$source/packaging/icons/grimstep.ico
wrestool -x -t14 -o "$scratch/icon.ico" "$exe" || fail "wrestool found no icon in $exe"
cmp -n "$(wc -c <"$ico")" "$ico" "$scratch/icon.ico" || fail "the exe's icon is not packaging/icons/grimstep.ico"

wrestool -x -t16 --raw -o "$scratch/version.bin" "$exe" || fail "wrestool found no version resource in $exe"
strings -el "$scratch/version.bin" >"$scratch/version.txt"
copyright=$(grep '^Copyright' "$source/LICENSE")
# Each name with the value that must follow it.
while IFS='|' read -r name value; do
    found=$(grep -A1 -x "$name" "$scratch/version.txt" | sed -n 2p)
    [ "$found" = "$value" ] || fail "$name is '$found', not '$value'"
done <<TABLE
ProductName|GRIMSTEP
ProductVersion|$version
FileVersion|$version
OriginalFilename|grimstep.exe
InternalName|grimstep
FileDescription|GRIMSTEP, a console text adventure
CompanyName|The GRIMSTEP developers
LegalCopyright|$copyright. Released under the MIT license.
TABLE
# The fixed part: its signature, then the file's and the product's version, major.minor and patch.0.
major=${version%%.*}
rest=${version#*.}
minor=${rest%%.*}
patch=${rest#*.}
fixed=$(printf 'bd 04 ef fe 00 00 01 00 %02x 00 %02x 00 00 00 %02x 00 %02x 00 %02x 00 00 00 %02x 00' \
    "$minor" "$major" "$patch" "$minor" "$major" "$patch")
od -An -tx1 -v "$scratch/version.bin" | tr -s ' \n' '  ' | grep -q "$fixed" ||
    fail "the fixed version is not $version: $(od -An -tx1 -v "$scratch/version.bin" | head -n 4)"

stamp=$(TZ=UTC0 "$objdump" -p "$exe" | sed -n 's/^Time\/Date[[:space:]]*//p')
case $stamp in
*" 1970") ;;
*) fail "the header holds the link time: $stamp" ;;
esac
if strings -a "$exe" | grep -F -e "$source" -e "$build"; then
    fail "the exe holds the folder names above"
fi

[ "$failed" -eq 0 ] && echo "$exe carries the icon and version $version: $(tr '\n' '|' <"$scratch/version.txt")"
exit "$failed"
