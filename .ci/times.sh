#!/bin/sh
# Where a test run's time went, from what ctest left in each build folder: every test preset's
# JUnit file (junit-PRESET.xml: the run's start, each test's time) and the labels ctest lists. For
# each run, its wall-clock time, then each label's: the sum of its tests' times, which is more than
# the wall-clock time where tests ran side by side. A test with no label counts as "(none)".
# Usage: times.sh BUILD_DIR...
set -eu
listed=$(mktemp)
trap 'rm -f "$listed"' EXIT
for dir; do
    for junit in "$dir"/junit-*.xml; do
        [ -f "$junit" ] || continue
        preset=${junit##*/junit-}
        preset=${preset%.xml}
        # "LABEL<tab>TEST", one a line, for every label of every test: its own labels, not the
        # fixtures' setups that ctest adds to a label's tests (-FS, -FC).
        for label in $(ctest --test-dir "$dir" --print-labels | sed -n 's/^  //p'); do
            ctest --test-dir "$dir" -N -L "^$label\$" -FS ".*" -FC ".*" | sed -n "s/^ *Test *#[0-9]*: /$label	/p"
        done >"$listed"
        started=$(sed -n 's/^[[:space:]]*timestamp="\([^"]*\)".*/\1/p' "$junit" | head -n 1)
        wall=$(($(stat -c %Y "$junit") - $(date -d "$started" +%s)))
        awk -F '\t' -v preset="$preset" -v wall="$wall" '
            FNR == NR { labels[$2] = labels[$2] SUBSEP $1; next }
            /<testcase / {
                match($0, /name="[^"]*"/); name = substr($0, RSTART + 6, RLENGTH - 7)
                match($0, /time="[^"]*"/); time = substr($0, RSTART + 6, RLENGTH - 7) + 0
                count = split(substr(labels[name], 2), of, SUBSEP)
                if (count == 0) { of[1] = "(none)"; count = 1 }
                for (i = 1; i <= count; i++) { seconds[of[i]] += time; tests[of[i]]++ }
            }
            END {
                printf "%-10s %5d s wall clock\n", preset, wall
                for (label in seconds) printf "  %-14s %5d s in %d tests\n", label, seconds[label] + 0.5, tests[label]
            }' "$listed" "$junit" | { IFS= read -r head && echo "$head" && sort -k 2 -n -r; }
    done
done
