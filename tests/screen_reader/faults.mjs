// What went wrong in what a step of a route made the speech server play, against what the step
// must bring: each part heard once (or twice, where the part says so), whole (no message of it
// cut off), in order; no part of an earlier screen heard again; no stroke of a drawing heard; and
// where the step says so (`firstHeard`), nothing at all before its first part: after a choice
// made on a button, nothing of the button (renamed, or echoed) comes before the new screen; and
// nothing the step does not bring of what must never be heard as it comes (`unheard`: the
// player's reply, which the page keeps for browse mode). What else is heard is not held.
import { occurrences, strokesHeard, wordsOf } from './expected_speech.mjs';

/** A pattern's words as read in a message. */
export const shownWords = (words) => words.map((word) => (typeof word === 'string' ? word : '…')).join(' ');

/** Whether a part is long enough to be counted: "1. ..." and two blank options could be anything. */
export const distinctive = (part) => part.words.filter((word) => typeof word === 'string').length >= 4;

/**
 * What went wrong in one step: `messages` are those the speech server had from the step on;
 * `earlier` the parts of earlier steps (heard again is a fault, unless this step brings them too).
 */
export function faultsOf(messages, { parts, strokes, firstHeard = false, unheard = [] }, earlier) {
    const faults = [];
    // The words heard, message by message; a message cut off counts up to where it was cut.
    const words = [];
    const cutAt = new Set(); // where a message cut off stopped: the end of its last word heard
    for (const message of messages) {
        words.push(...wordsOf(message.heard));
        if (message.outcome === 'cut') {
            cutAt.add(words.length);
        }
    }
    let at = 0;
    for (const part of parts) {
        const found = occurrences(words, part.words, at);
        if (found.length === 0) {
            const sent = (outcome) =>
                messages.some((m) => m.outcome === outcome && occurrences(wordsOf(m.text), part.words).length > 0);
            let what = 'was not heard';
            if (sent('cut')) {
                what = 'was cut off';
            } else if (sent('dropped')) {
                what = 'was dropped unheard';
            } else if (occurrences(words, part.words).length > 0) {
                what = 'was heard out of order';
            }
            faults.push(`${part.label} ${what}: "${shownWords(part.words)}"`);
            continue;
        }
        if (firstHeard && part === parts[0] && found[0].start > 0) {
            faults.push(`something was heard before ${part.label}: "${words.slice(0, found[0].start).join(' ')}"`);
        }
        at = found[0].end;
        const times = occurrences(words, part.words).length;
        const expectedTimes =
            parts.filter((other) => shownWords(other.words) === shownWords(part.words)).length +
            (part.mayBeHeardAgain ? 1 : 0);
        if (distinctive(part) && times > expectedTimes) {
            faults.push(`${part.label} was heard ${times} times: "${shownWords(part.words)}"`);
        }
        // A part that ends where a message was cut off was cut in its last word, or sooner.
        if (cutAt.has(found[0].end)) {
            faults.push(`${part.label} was cut off: "${shownWords(part.words)}"`);
        }
    }
    const own = new Set(parts.map((part) => shownWords(part.words)));
    for (const part of earlier) {
        if (distinctive(part) && !own.has(shownWords(part.words)) && occurrences(words, part.words).length > 0) {
            faults.push(`${part.label}, of an earlier screen, was heard again: "${shownWords(part.words)}"`);
            own.add(shownWords(part.words));
        }
    }
    for (const { label, words: pattern } of unheard) {
        const brought = parts.some((part) => occurrences(part.words, pattern).length > 0);
        if (!brought && occurrences(words, pattern).length > 0) {
            faults.push(`${label} was heard as it came: "${shownWords(pattern)}"`);
        }
    }
    const heardText = messages.map((m) => m.heard).join('\n');
    for (const line of strokesHeard(heardText, strokes)) {
        faults.push(`a drawing's strokes were heard: "${line}"`);
    }
    return faults;
}
