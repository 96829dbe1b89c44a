// The rules under the screen reader's test, without a screen reader: what the speech server's log
// says was played, what a screen must sound like, and what counts as a fault.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync, writeFileSync, appendFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';

import { everyScene, pictureMarks } from '../../support/expected_screens.mjs';
import {
    farewellPrompt,
    occurrences,
    refusedComplaint,
    spokenScreen,
    strokesHeard,
    wordsOf,
} from '../expected_speech.mjs';
import { faultsOf } from '../faults.mjs';
import { messagesOf, SpeechLog } from '../speech_log.mjs';

// A real log's messages (entries about messages only): Orca in browse mode took the digits typed
// after Play again as commands, each cutting the last off and dropping what was queued behind it.
const LOG = readFileSync(new URL('speech-dispatcher.log', import.meta.url), 'utf8');

const scene1 =
    'Vantorek aka Fumblewick aka Ruddle aka Snorkhaus inc. prezentz... (choose your option by typing in a number)';

test('the log tells played, cut off, dropped and playing apart, and how far a cut one got', () => {
    const messages = messagesOf(LOG);
    assert.deepEqual(
        messages.slice(0, 5).map(({ outcome, heard }) => [outcome, heard]),
        [
            ['played', 'Browse mode'],
            ['played', `The story ${scene1}`],
            ['played', 'The story 1. Not again... 2. 3.'],
            ['cut', 'Wrapping'],
            ['dropped', ''],
        ],
    );
    assert.equal(messages[4].text, 'blank');
    assert.equal(messages.at(-1).outcome, 'playing');
    assert.ok(messages.every((m, index) => index === 0 || m.id > messages[index - 1].id));
});

test('a log read as it grows, in pieces cut anywhere, gives what the whole log gives', () => {
    const folder = mkdtempSync(join(tmpdir(), 'speech-log-'));
    try {
        const path = join(folder, 'speech-dispatcher.log');
        writeFileSync(path, '');
        const growing = new SpeechLog(path);
        const bytes = Buffer.from(LOG);
        for (let at = 0; at < bytes.length; at += 997) {
            appendFileSync(path, bytes.subarray(at, at + 997));
            growing.update();
        }
        appendFileSync(path, '[Sun Dec 13 12:07:00 2026 : 1] speechd:     the next entry\n');
        assert.deepEqual(growing.update(), messagesOf(LOG));
    } finally {
        rmSync(folder, { recursive: true });
    }
});

test('a screen is heard as its complaint, its text with the description for the drawing, its options', () => {
    const scenes = everyScene();
    const { parts, strokes } = spokenScreen(refusedComplaint(scenes) + scenes[2], 3, pictureMarks(), scenes);
    assert.deepEqual(
        parts.map((part) => part.label),
        [`complaint "That's not how it works!"`, "scene 3's text", "scene 3's options"],
    );
    assert.ok(wordsOf(parts[1].words.join(' ')).includes('sloshmarch'));
    assert.ok(!parts[1].words.includes('gggg'), 'no stroke in what is heard');
    assert.equal(strokes.length, 5);
    assert.deepEqual(parts[2].words, wordsOf("1. Let's go! 2. Who made THIS? 3. Ew! End it!"));
    assert.equal(farewellPrompt(), 'Press any key to save yourself.\n');
});

test('a blank option matches its number and a few words the page may say of it', () => {
    const options = spokenScreen(everyScene()[0], 1, []).parts.at(-1).words;
    for (const [heard, found] of [
        ['1. Not again... 2. 3.', true],
        ['1. Not again... 2. blank 3. blank', true],
        ['1. Not again... 2. nothing to choose here at all 3.', false],
        ['1. Not again... 3.', false],
    ]) {
        assert.equal(occurrences(wordsOf(heard), options).length > 0, found, heard);
    }
});

test('strokes are found in speech whatever its spacing; a description is not a stroke', () => {
    const strokes = ['   GGGG  RRRR   IIIII', '  o  '];
    assert.deepEqual(strokesHeard('The title, GRIMSTEP, in GIANT block letters', strokes), []);
    assert.deepEqual(strokesHeard('and then GGGG RRRR\n IIIII was said', strokes), ['GGGG RRRR IIIII']);
    assert.deepEqual(strokesHeard('o', strokes), [], 'too short to tell from words');
});

test('faults: missing, cut off, out of order, heard twice, an earlier screen again, strokes, the reply', () => {
    const text = 'You wake up in your room';
    const options = '1. Realise you have to go to school';
    const old = '1. Let us go 2. Who made this';
    const part = (label, words) => ({ label, words: wordsOf(words) });
    const expected = { parts: [part('text', text), part('options', options)], strokes: ['ooo|ooo'] };
    const earlier = [part('old options', old)];
    const played = (heard) => ({ text: heard, heard, outcome: 'played' });
    const cut = (sent) => ({ text: sent, heard: sent.slice(0, 10), outcome: 'cut' });
    for (const [messages, faults] of [
        [[played(text), played(options)], []],
        [[played('Focus mode'), played(`${text} ${options}`), played('4 typed')], []],
        [[played(options)], ['text was not heard']],
        [[played(options), played(text)], ['options was heard out of order']],
        [[cut(text), played(options)], ['text was cut off']],
        [[played(`${text} ${text} ${options}`)], ['text was heard 2 times']],
        [[played(`${text} ${options} ${old}`)], ['old options, of an earlier screen, was heard again']],
        [[played(`${text} ooo|ooo ${options}`)], ["a drawing's strokes were heard"]],
    ]) {
        const found = faultsOf(messages, expected, earlier).map((fault) => fault.replace(/:.*/s, ''));
        assert.deepEqual(found, faults, messages.map((m) => m.text).join(' / '));
    }
    // After a choice on a button: the new screen first, nothing of the button before it.
    for (const [messages, faults] of [
        [[played(text), played(options), played('button')], []],
        [[played('1. Let us go button'), played(`${text} ${options}`)], ['something was heard before text']],
    ]) {
        const found = faultsOf(messages, { ...expected, firstHeard: true }, []).map((fault) => fault.replace(/:.*/s, ''));
        assert.deepEqual(found, faults, messages.map((m) => m.text).join(' / '));
    }
    // The reply, never heard as it comes, but where the step brings it (browse mode).
    const reply = part('the reply', 'Your reply');
    for (const [step, messages, faults] of [
        [expected, [played(`${text} ${options}`), played('4 typed')], []],
        [expected, [played(`Your reply: 4 ${text} ${options}`)], ['the reply was heard as it came']],
        [expected, [played(`${text} ${options}`), played('Your reply: 4')], ['the reply was heard as it came']],
        [{ parts: [part('found', 'Your reply: 4')], strokes: [] }, [played('Browse mode'), played('Your reply: 4')], []],
    ]) {
        const found = faultsOf(messages, { ...step, unheard: [reply] }, []).map((fault) => fault.replace(/:.*/s, ''));
        assert.deepEqual(found, faults, messages.map((m) => m.text).join(' / '));
    }
    // A part that may be heard again (the offer, read again as the page is said to have loaded): twice, not thrice.
    const offer = { parts: [{ ...part('offer', text), mayBeHeardAgain: true }], strokes: [] };
    for (const [messages, faults] of [
        [[played(text)], []],
        [[played(text), played('Finished loading'), played(text)], []],
        [[played(text), played(text), played(text)], ['offer was heard 3 times']],
    ]) {
        const found = faultsOf(messages, offer, []).map((fault) => fault.replace(/:.*/s, ''));
        assert.deepEqual(found, faults, messages.map((m) => m.text).join(' / '));
    }
});
