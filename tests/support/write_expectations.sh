#!/bin/sh
# Rewrites the expected output that the tests hold every build of the game to, from the game just
# built: beside each file of replies NAME.txt, NAME.out (what the game prints for it through a
# pipe, byte for byte) and NAME.status (its exit status); every scene's screen in one file; and
# beside it where the pictures are in those screens (pictures.json), for the page's tests.
# Run it through the build target "expectations" after a deliberate change to what the game
# prints, then read the change with git diff.
# Usage: write_expectations.sh GRIMSTEP EXPORT_SCREENS CREDITS_SCORE TESTS_DIR
set -eu
game=$1
export_screens=$2
credits_score=$3
tests=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# play INPUT EXPECTED: plays the game INPUT through pipes and writes EXPECTED.out and .status.
play() {
    # shellcheck disable=SC2002 # the input is a pipe on purpose, as the tests give it
    cat "$1" | {
        status=0
        "$game" || status=$?
        echo "$status" >"$2.status"
    } | cat >"$2.out"
}

for replies in "$tests"/replies/*.txt; do
    play "$replies" "${replies%.txt}"
done

# What a Windows player types: there Ctrl-Z at the start of a line ends the input, so the game
# must print what it prints here for the input up to that line.
ctrl_z=$(printf '\032')
for replies in "$tests"/windows/replies/*.txt; do
    sed "/^$ctrl_z/,\$d" "$replies" >"$scratch/input"
    play "$scratch/input" "${replies%.txt}"
done

"$export_screens" --every-scene "$credits_score" "$tests/screens/every_scene.out"
"$export_screens" --pictures "$tests/screens/pictures.json"

count=$(find "$tests/replies" "$tests/windows/replies" -name '*.txt' | wc -l)
echo "wrote the expected output of $count files of replies and of every scene (credits at $credits_score)," \
    "and the pictures' marks"
