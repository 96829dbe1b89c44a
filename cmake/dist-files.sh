#!/bin/sh
# The list of a source tarball's files with their SHA-256, .release-files, as sha256sum writes it
# (sorted by name in the C locale). "write" makes it for every file of a folder; "check" refuses a
# folder whose files are not exactly the ones listed, naming each that changed, went missing or
# was added, so that an edited tarball never releases under its commit's name.
# Only plain files count; a name with a backslash or a line break is refused (sha256sum would
# escape it).
# Usage: dist-files.sh write DIR | dist-files.sh check DIR WHAT (what DIR is, for the refusal)
set -eu
mode=$1
dir=$2
what=${3:-$2}
list=.release-files
die() {
    echo "dist: $*" >&2
    exit 1
}

# The SHA-256 and name of every file in DIR but the list itself, one a line, sorted by name.
listing() {
    odd=$(cd "$dir" && find . ! -type d ! -type f -print -o -name '*\\*' -print -o -name '*
*' -print)
    [ -z "$odd" ] || die "only plain files with plain names can be listed, and $dir holds:
$odd"
    (cd "$dir" && find . -type f ! -path "./$list" -print | sed 's|^\./||' | LC_ALL=C sort | tr '\n' '\0' |
        xargs -0 -r sha256sum --)
}

case $mode in
write)
    listing >"$dir/$list"
    ;;
check)
    [ -f "$dir/$list" ] || die "$what has no $list, the list of the tarball's files to check them by"
    # The listed and the found, side by side: each name is either as listed, changed, missing
    # or new.
    found=$(listing)
    verdict=$(printf '%s\n' "$found" | LC_ALL=C awk '
        FNR == NR {
            hash = substr($0, 1, 64)
            if (length($0) < 67 || hash ~ /[^0-9a-f]/ || substr($0, 65, 2) != "  ") {
                damaged = damaged " " FNR
                next
            }
            listed[substr($0, 67)] = substr($0, 1, 64)
            next
        }
        $0 == "" { next }
        {
            name = substr($0, 67)
            if (!(name in listed)) print "  new:     " name
            else if (listed[name] != substr($0, 1, 64)) print "  changed: " name
            delete listed[name]
        }
        END {
            for (name in listed) print "  missing: " name
            if (damaged != "") print "  the list itself, at line" damaged
        }' "$dir/$list" - | LC_ALL=C sort -b -k 2)
    [ -z "$verdict" ] || die "these files of $what are not as its $list lists them:
$verdict"
    ;;
*)
    die "dist-files.sh: write or check, not $mode"
    ;;
esac
