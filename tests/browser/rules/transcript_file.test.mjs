// Going on from a saved transcript, under node: a game of the test's own that reads its input as
// the real one does (a number at a time, a line that is no number thrown away whole, the end of the
// input for good), a file saved as the page saves it (saved_play.mjs), and the
// lines read back from it. A good file gives lines that send the same bytes and show the same
// screens, whatever the player typed and whenever it was saved; any other file is refused, saying
// from which line, and a finished game is not one to go on with.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { hashBytes } from '../../../app/web/game.js';
import { SentLines } from '../../../app/web/replies.js';
import { LARGEST_TRANSCRIPT, replayTranscript, TOO_BIG } from '../../../app/web/transcript_file.js';
import { playAndSave } from './saved_play.mjs';

const encoder = new TextEncoder();
const decoder = new TextDecoder();

/**
 * A game's start, as a module of the game is started with its page (Module.page): rooms in a row,
 * option 1 to the next, 2 to the same again, 3 to the farewell; a reply that is no option
 * complains and shows the room again. `words` names the story: another story's rooms differ. One
 * room's text has lines that look like options.
 */
function aGame(words = 'Room') {
    return async (page) => {
        const input = new Input(page);
        for (let room = 1; ; ) {
            const complaint = room < 0 ? "That's not how it works!\n" : '';
            room = Math.abs(room);
            const text = room === 3 ? `${words} 3, a list:\n1. a\n2. b\n3. c` : `${words} ${room}, ${'rain '.repeat(room % 4)}.`;
            page.showScreen(encoder.encode(`${complaint}${text}\n1. On\n2. Again\n3. Leave\n`), []);
            const reply = await input.reply();
            if (reply === null || reply === 3) {
                break;
            }
            room = reply === 1 ? room + 1 : reply === 2 ? room : -room;
        }
        page.write(encoder.encode('Press any key to save yourself.\n'));
        await page.waitForKey();
    };
}

/** The game's input as the real game reads it: bytes asked for only when all are taken, and an end for good. */
class Input {
    #page;
    #bytes = new Uint8Array(0);
    #taken = 0;
    #ended = false;
    #pending = null;

    constructor(page) {
        this.#page = page;
    }

    async #peek() {
        if (this.#pending === null) {
            if (this.#taken === this.#bytes.length && !this.#ended) {
                this.#bytes = await this.#page.read(4096);
                this.#taken = 0;
                this.#ended = this.#bytes.length === 0;
            }
            this.#pending = this.#taken < this.#bytes.length ? String.fromCharCode(this.#bytes[this.#taken++]) : null;
        }
        return this.#pending;
    }

    /** A number (as the real game reads "%d"), 0 for a line that holds none, or null at the end. */
    async reply() {
        while (/^\s$/.test((await this.#peek()) ?? '')) {
            this.#pending = null;
        }
        if ((await this.#peek()) === null) {
            return null;
        }
        let digits = '';
        for (let c = await this.#peek(); c !== null && /[0-9]/.test(c); c = await this.#peek()) {
            digits += c;
            this.#pending = null;
        }
        if (digits === '') {
            for (let c = await this.#peek(); c !== null; c = await this.#peek()) {
                this.#pending = null;
                if (c === '\n') {
                    break;
                }
            }
            return 0;
        }
        return Number(digits);
    }
}

/**
 * The file the page saves of `game` played with `steps` (each ['send' or 'end', text]), sent as
 * the game asks for lines: { file, shown }, what it shows hashed as the page hashes it.
 */
async function saved(steps, game = aGame()) {
    let shown = hashBytes([]);
    const file = await playAndSave(game, steps.map(([how, text]) => ({ how, text })), (bytes) => {
        shown = hashBytes(bytes, shown);
    });
    return { file, shown };
}

/** The bytes that `lines` send, as the page sends them again. */
function bytesSent(lines) {
    const sent = new SentLines();
    return decoder.decode(new Uint8Array(lines.flatMap(({ how, text }) => [...sent[how](text)])));
}

const stepsSent = (steps) => bytesSent(steps.map(([how, text]) => ({ how, text })));

const send = (text) => ['send', text];
const end = (text) => ['end', text];

const GOOD_GAMES = [
    ['nothing sent yet', []],
    ['one option, then another', [send('1'), send('2'), send('1')]],
    ['several numbers on one line', [send('1 1 2'), send('1')]],
    ['a line ended with Ctrl-D, the screens it brings after it', [end('1 1 '), send('2')]],
    ['a line ended with Ctrl-D, the next line going on with it', [end('1'), send('1')]],
    ['a line that is no number, an empty line, a number too big', [send('abc'), send(''), send('99999999999'), send('1')]],
    ['past the room whose text looks like options', [send('1'), send('1'), send('2'), send('1')]],
    ['saved as the game reads on in the middle of a line', [send('1'), end('1')]],
    ['a line of other letters', [send('Früh ♥ 1'), send('1')]],
];

test('a good file gives lines that send the same bytes, and the game shows after them what it showed', async () => {
    for (const [what, steps] of GOOD_GAMES) {
        const { file, shown } = await saved(steps);
        const found = await replayTranscript(file, aGame());
        assert.equal(found.refused, undefined, `${what}: ${found.refused}`);
        assert.equal(bytesSent(found.lines), stepsSent(steps), what);
        assert.deepEqual(found.check, { lines: found.lines.length, shown }, what);
        for (const line of found.lines) {
            assert.equal(line.words, line.text, `${what}: the transcript shows a line as typed`);
        }
        // The lines read back, saved again, are the same file.
        const again = await saved(found.lines.map(({ how, text }) => [how, text]));
        assert.deepEqual(again.file, file, `${what}: the lines make the same file`);
    }
});

test('lines sent one by one come back one by one, as the page kept them', async () => {
    const steps = [send('1'), send('2'), send('1 1'), end('2 ')];
    const found = await replayTranscript((await saved(steps)).file, aGame());
    assert.deepEqual(
        found.lines.map(({ how, text }) => [how, text]),
        steps,
    );
});

test('a file whose line ends became CR LF is read as saved', async () => {
    const steps = [send('1'), send('1 2')];
    const { file, shown } = await saved(steps);
    const crlf = encoder.encode(decoder.decode(file).replaceAll('\n', '\r\n'));
    const found = await replayTranscript(crlf, aGame());
    assert.equal(bytesSent(found.lines), stepsSent(steps));
    assert.equal(found.check.shown, shown);
});

/** A saved file, changed: each case's `change(text)` of it, and the line it is refused from. */
const DOCTORED = [
    ['a byte of a screen changed', (text) => text.replace('Room 2, rain rain', 'Room 2, rain rair'), 6],
    ['a line sent changed', (text) => text.replace('\n1\n', '\n2\n'), 6],
    ['a line sent missing (the screen after it read as typed)', (text) => text.replace('3. Leave\n2\n', '3. Leave\n'), 11],
    ['a line that was never sent', (text) => text.replace('3. Leave\n2\n', '3. Leave\n2\n1\n'), 11],
    ['text added to a screen', (text) => text.replace('Room 1, rain .\n', 'Room 1, rain .\nand more\n'), 2],
    ['text added at the end, as a line', (text) => `${text}more\n`, 23],
    ['the end cut off', (text) => text.slice(0, -5), 22],
    ['another file put before it', (text) => `Notes\n${text}`, 1],
    ['a carriage return put in a screen', (text) => text.replace('Room 2, rain rain', 'Room 2,\r rain rain'), 6],
];

test('a changed file is refused, saying from which line', async () => {
    const { file } = await saved([send('1'), send('2'), send('1')]);
    const text = decoder.decode(file);
    for (const [what, change, line] of DOCTORED) {
        const changed = change(text);
        assert.notEqual(changed, text, `${what}: the case changes nothing`);
        const found = await replayTranscript(encoder.encode(changed), aGame());
        assert.equal(found.lines, undefined, what);
        assert.match(found.refused, new RegExp(`from its line ${line} on`), what);
        assert.match(found.refused, /The game you are playing goes on as it was/, what);
    }
});

test('a module that is ready before its game ends, as a module of the game is, gives the same lines', async () => {
    const steps = [send('1'), send('2'), send('1')];
    const { file } = await saved(steps);
    const readyAtOnce = (page) => {
        aGame()(page);
        return Promise.resolve();
    };
    const found = await replayTranscript(file, readyAtOnce);
    assert.equal(bytesSent(found.lines), stepsSent(steps));
});

test('a changed screen after a line of several numbers is refused from that line, though the screen stands later', async () => {
    // '1 2' shows room 2 twice: the game writes the first after reading '1 ', in the middle of the line
    const { file } = await saved([send('1 2'), send('1')]);
    const text = decoder.decode(file);
    const changed = text.replace('Room 2, rain rain', 'Room 2, rain rair');
    assert.notEqual(changed.indexOf('Room 2, rain rain'), -1, 'the second room 2 stands as it was');
    const found = await replayTranscript(encoder.encode(changed), aGame());
    assert.match(found.refused, /from its line 5 on/);
});

test('another story’s file is refused at its first line', async () => {
    const { file } = await saved([send('1'), send('1')], aGame('Cave'));
    const found = await replayTranscript(file, aGame());
    assert.match(found.refused, /not a transcript of this game from its line 1 on/);
});

test('a finished game is refused: quit, or its input ended, right after a line or in the middle of one', async () => {
    const finished = [
        ['quit', [send('1'), send('3')]],
        ['the input ended after a line', [send('1'), end('')]],
        ['the input ended in the middle of a number', [send('1'), end('1 1'), end('')]],
        ['the input ended after a line that is no number', [end('abc'), end('')]],
    ];
    for (const [what, steps] of finished) {
        const { file } = await saved(steps);
        const found = await replayTranscript(file, aGame());
        assert.match(found.refused ?? '', /ends with its game over/, what);
    }
    // Text after the farewell is no game over, but a changed file.
    const { file } = await saved([send('1'), send('3')]);
    const found = await replayTranscript(encoder.encode(`${decoder.decode(file)}more\n`), aGame());
    assert.match(found.refused, /from its line 12 on/);
});

test('what is no transcript is refused before any game starts: empty, not text, too big', async () => {
    const noGame = () => assert.fail('a game started');
    const cases = [
        ['empty', new Uint8Array(0), /empty/],
        ['not UTF-8', new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), /not a transcript: a transcript is plain text/],
        ['a NUL byte', encoder.encode('Room 1\0'), /plain text/],
        ['too big', new Uint8Array(LARGEST_TRANSCRIPT + 1).fill(0x31), /too big/],
    ];
    for (const [what, bytes, refusal] of cases) {
        const found = await replayTranscript(bytes, noGame);
        assert.match(found.refused, refusal, what);
    }
    assert.match(TOO_BIG, /goes on as it was/);
});

test('a file of the largest size taken is read, not refused for its size', async () => {
    const largest = new Uint8Array(LARGEST_TRANSCRIPT).fill(0x31);
    const found = await replayTranscript(largest, aGame());
    assert.match(found.refused, /not a transcript of this game from its line 1 on/);
});
