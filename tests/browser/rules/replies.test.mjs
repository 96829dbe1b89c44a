// What the player's keys mean: lines sent as a terminal in line mode sends them, read by the game
// in order and in pieces, and the keys that end the final wait.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { endsTheWait, lineKeyAction, SentLines } from '../../../app/web/replies.js';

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

test('the final wait ends at any key but a lone Shift, Ctrl or Alt', () => {
    for (const key of ['x', 'Enter', ' ', 'Escape', 'F1', 'ArrowUp', 'Tab', '1']) {
        assert.ok(endsTheWait({ key }), key);
    }
    for (const key of ['Shift', 'Control', 'Alt', 'AltGraph', 'Meta']) {
        assert.ok(!endsTheWait({ key }), key);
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
