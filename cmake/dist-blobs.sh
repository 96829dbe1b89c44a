#!/bin/sh
# Refuses DIR unless it holds exactly COMMIT's files, as the repository in SOURCE_DIR stores them:
# each file's blob (git hash-object with no filter, so the bytes as they are) and mode against
# git ls-tree, and the names both ways. It names every file that changed, changed mode, went
# missing or was added, so that no export that an attribute, a filter or a setting altered is
# built and released under the commit's name.
# Usage: dist-blobs.sh SOURCE_DIR COMMIT DIR
set -eu
source_dir=$1
commit=$2
dir=$3
tab=$(printf '\t')
# "MODE BLOB<tab>NAME", one a line, sorted by name: the commit's, then DIR's.
git -C "$source_dir" ls-tree -r --full-tree "$commit" | sed 's/^\([0-9]*\) [a-z]* /\1 /' >"$dir.committed"
(cd "$dir" && find . ! -type d -print) | sed 's|^\./||' | LC_ALL=C sort >"$dir.names"
while IFS= read -r name; do
    printf '%s/%s\n' "$dir" "$name" >&3
    if [ -L "$dir/$name" ] || [ ! -f "$dir/$name" ]; then
        echo other
    elif [ -x "$dir/$name" ]; then
        echo 100755
    else
        echo 100644
    fi
done <"$dir.names" >"$dir.modes" 3>"$dir.paths"
git -C "$source_dir" hash-object --no-filters --stdin-paths <"$dir.paths" >"$dir.blobs"
paste -d ' ' "$dir.modes" "$dir.blobs" | paste -d "$tab" - "$dir.names" >"$dir.found"
verdict=$(LC_ALL=C awk -F "$tab" '
    FNR == NR { committed[$2] = $1; next }
    {
        if (!($2 in committed)) print "  new:     " $2
        else if (substr(committed[$2], 8) != substr($1, index($1, " ") + 1)) print "  changed: " $2
        else if (committed[$2] != $1) print "  mode:    " $2 " (" substr($1, 1, index($1, " ") - 1) ", not " substr(committed[$2], 1, 6) ")"
        delete committed[$2]
    }
    END { for (name in committed) print "  missing: " name }' "$dir.committed" "$dir.found" | LC_ALL=C sort -b -k 2)
rm -f "$dir.committed" "$dir.names" "$dir.modes" "$dir.paths" "$dir.blobs" "$dir.found"
[ -z "$verdict" ] || {
    echo "dist: the export of commit $commit is not the commit's files, and nothing was built from it:
$verdict" >&2
    exit 1
}
