#!/bin/sh
# grimstep.exe under wine held to the expected files, through pipes, byte for byte and by exit
# status: every scripted play-through in tests/replies, and the Windows player's inputs in
# tests/windows/replies (Ctrl-Z, which ends the input at the start of a line and nowhere else); and
# a reader that goes away, which must end the game with status 1.
# Usage: compare_with_expected.sh WINDOWS_BUILD_DIR REPLIES_DIR...
set -eu
windows_build=$1
shift
wine_sh=$(dirname "$0")/../../cmake/wine.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
cases=0

windows_game() { sh "$wine_sh" "$windows_build/wine" "$windows_build/grimstep.exe"; }

# Output as numbered screens (each ends with its "3. " line), every line escaped by sed's "l":
# tabs as \t, carriage returns as \r, other unprintable bytes in octal, a "$" where a line ends.
screens() { sed -n 'l 0' "$1" | awk '{ print n + 1 ": " $0 } /^3\. / { n++ }'; }

# play REPLIES: plays the game REPLIES.txt and compares with REPLIES.out and REPLIES.status.
play() {
    name=$(basename "$1")
    cases=$((cases + 1))
    status=0
    windows_game <"$1.txt" >"$scratch/printed" || status=$?
    if [ "$status" -ne "$(cat "$1.status")" ]; then
        echo "FAILED $name: exit status $status, expected $(cat "$1.status")"
        failures=$((failures + 1))
    elif ! cmp -s "$scratch/printed" "$1.out"; then
        echo "FAILED $name: the output differs from $1.out; from the first screen that differs"
        echo "(screen: line, escaped; < expected, > printed):"
        screens "$1.out" >"$scratch/expected.screens"
        screens "$scratch/printed" >"$scratch/printed.screens"
        diff "$scratch/expected.screens" "$scratch/printed.screens" | head -n 20 || true
        failures=$((failures + 1))
    else
        echo "as expected: $name ($(wc -c <"$scratch/printed") bytes, status $status)"
    fi
}

for replies in "$@"; do
    for file in "$replies"/*.txt; do
        play "${file%.txt}"
    done
done

# A reader that goes away: the game must see the write fail and end with status 1, not go on. It
# gets replies for ever ("2", a blank option that leads back to the same scene). How long it took
# is a figure to read; only a hang fails.
cases=$((cases + 1))
started=$(date +%s%N)
{
    status=0
    yes 2 | timeout 120 sh "$wine_sh" "$windows_build/wine" "$windows_build/grimstep.exe" || status=$?
    echo "$status" >"$scratch/status"
} | head -c 100 >/dev/null
took_ms=$((($(date +%s%N) - started) / 1000000))
if [ "$(cat "$scratch/status")" -ne 1 ]; then
    echo "FAILED reader_gone: status $(cat "$scratch/status") after $took_ms ms; expected 1 (124: still going after 120 s)"
    failures=$((failures + 1))
else
    echo "reader gone: status 1 after $took_ms ms"
fi

if [ "$failures" -ne 0 ]; then
    echo "failed: $failures of $cases cases"
    exit 1
fi
echo "grimstep.exe as expected: $cases cases"
