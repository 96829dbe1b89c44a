// What the player's keys mean: lines sent as a terminal in line mode sends them, read by the game
// in order and in pieces, and the keys that end the final wait.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';

import { echoOf, endsTheWait, lineKeyAction, SentLines } from '../../../app/web/replies.js';

const decoded = (bytes) => new TextDecoder().decode(bytes);

test('keys in the typed line: Enter sends, Ctrl-D ends, Ctrl-U clears, the rest the field edits', () => {
    const cases = [
        [{ key: 'Enter' }, 'send'],
        [{ key: 'd', ctrlKey: true }, 'end'],
        [{ key: 'D', ctrlKey: true }, 'end'], // with Caps Lock
        [{ key: 'u', ctrlKey: true }, 'clear'],
        [{ key: 'Enter', ctrlKey: true }, null],
        [{ key: 'd' }, null],
        [{ key: 'd', ctrlKey: true, altKey: true }, null],
        [{ key: 'Tab' }, null],
        [{ key: 'Backspace' }, null],
    ];
    for (const [event, action] of cases) {
        assert.equal(lineKeyAction(event), action, JSON.stringify(event));
    }
});

test('an option chosen with its button is echoed, and kept, as the button shows it: its number and its label', () => {
    const cases = [
        ['1. Go north', '1. Go north'],
        ['3. Ew! End it!', '3. Ew! End it!'],
        ['2. ', '2.'], // a blank option: its number alone, no space left hanging
        ['1. Wait  ', '1. Wait'],
        ['1.  Indented', '1.  Indented'],
    ];
    for (const [shown, echoed] of cases) {
        assert.equal(echoOf(shown), echoed, JSON.stringify(shown));
    }
});

/**
 * The cases of the table of keys that the Windows console's test reads too: each row's key, how it
 * is pressed, whether that ends the wait, and its line. The rows of keys a Windows console never
 * reports are the page's as well.
 */
function keyCases() {
    const lines = readFileSync(new URL('../../keys/keys_alone.tsv', import.meta.url), 'utf8').split('\n');
    const rows = lines
        .map((line, index) => ({ fields: line.split('\t'), line: index + 1 }))
        .filter(({ fields }) => fields[0] !== '' && !fields[0].startsWith('#'));
    assert.deepEqual(rows.shift().fields, ['key', 'windows', 'pressed', 'ends'], "the table's columns changed");
    return rows.map(({ fields, line }) => {
        assert.equal(fields.length, 4, `line ${line} has not 4 fields`);
        const [key, , pressed, ends] = fields;
        assert.match(ends, /^(yes|no)$/, `line ${line}: ends is yes or no`);
        return { key, pressed, ends: ends === 'yes', line };
    });
}

/**
 * Whether a press arrives as a repeat: a held key's repeats do, and so does a key held since
 * before the wait; let go and pressed again, it is a fresh press.
 */
const REPEATS = { fresh: false, repeat: true, held: true, again: false };

test('the final wait ends at any key but the modifiers and the locks, and not at a held key', () => {
    const cases = keyCases();
    for (const { key, pressed, ends, line } of cases) {
        assert.ok(Object.hasOwn(REPEATS, pressed), `line ${line}: pressed is one of ${Object.keys(REPEATS)}`);
        const event = { key, repeat: REPEATS[pressed] };
        assert.equal(endsTheWait(event), ends, `keys_alone.tsv line ${line}: ${JSON.stringify(event)}`);
    }
    // The table holds both answers for every way of pressing that has them.
    const answers = [
        ['fresh', true],
        ['fresh', false],
        ['repeat', false],
        ['held', false],
        ['again', true],
        ['again', false],
    ];
    for (const [pressed, ends] of answers) {
        assert.ok(
            cases.some((each) => each.pressed === pressed && each.ends === ends),
            `no case of a key pressed ${pressed} that ${ends ? 'ends' : 'does not end'} the wait`,
        );
    }
});

test('lines are read in order, each with its line feed, in pieces of what the game can take', () => {
    const sent = new SentLines();
    assert.equal(sent.take(10), null, 'nothing to read yet');
    sent.send('1 2\t3');
    sent.send('');
    assert.ok(sent.waiting);
    assert.equal(decoded(sent.take(2)), '1 ');
    assert.equal(decoded(sent.take(100)), '2\t3\n');
    assert.equal(decoded(sent.take(100)), '\n');
    assert.equal(sent.take(100), null);
    assert.ok(!sent.waiting);
});

test('Ctrl-D sends the line without a line feed; on an empty line it ends the input', () => {
    const sent = new SentLines();
    sent.end('12');
    sent.end('');
    sent.send('3');
    assert.equal(decoded(sent.take(100)), '12');
    assert.deepEqual(sent.take(100), new Uint8Array(0), 'the end of the input');
    assert.equal(decoded(sent.take(100)), '3\n', 'what follows the end is the game’s to ignore');
});

test('what was sent and not read is forgotten at the final wait', () => {
    const sent = new SentLines();
    sent.send('1 2 3');
    sent.take(2);
    sent.clear();
    assert.equal(sent.take(100), null);
});

test('a line is sent as UTF-8, which the game takes for no number', () => {
    const sent = new SentLines();
    sent.send('é');
    assert.deepEqual(Array.from(sent.take(100)), [0xc3, 0xa9, 0x0a]);
});
