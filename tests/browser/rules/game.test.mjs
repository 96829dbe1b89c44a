// One game object under node, with a fake game module and a fake page: whatever the player does
// and whenever (while the game loads, while a kept game replays, as it comes back, at the final
// wait), the game takes the lines in the order given, or visibly refuses them, and never sticks;
// what it keeps is what it took; a kept game that no longer shows what it showed is dropped; and
// a thrown-away game's late calls change nothing. The clock is the test's own (mock.timers).
import assert from 'node:assert/strict';
import { mock, test } from 'node:test';

import { Game } from '../../../app/web/game.js';
import { KeptGame } from '../../../app/web/kept_game.js';
import { FakePage, FakeTranscript } from './game_sides.mjs';

const encoder = new TextEncoder();
const decoder = new TextDecoder();

/** Lets every promise that can settle, settle. */
const settled = () => new Promise((resolve) => setImmediate(resolve));

/**
 * A game as the module plays it, one byte at a time: "Title", then "Got X" for each line X; the
 * end of the input says goodbye and waits for the final key. `story` changes every screen's words.
 */
async function fakeModule(page, story = '') {
    const show = (text) => page.write(encoder.encode(`${story}${text}\n`));
    show('Title');
    for (;;) {
        const line = [];
        for (;;) {
            const bytes = await page.read(1);
            if (bytes.length === 0) {
                show('Bye');
                await page.waitForKey();
                return;
            }
            if (bytes[0] === 0x0a) {
                break;
            }
            line.push(...bytes);
        }
        show(`Got ${decoder.decode(new Uint8Array(line))}`);
    }
}

/** Storage in a Map. */
class Storage extends Map {
    get length() {
        return this.size;
    }
    key(index) {
        return [...this.keys()][index] ?? null;
    }
    getItem(key) {
        return this.get(key) ?? null;
    }
    setItem(key, value) {
        this.set(key, value);
    }
    removeItem(key) {
        this.delete(key);
    }
}

const SCOPE = 'https://games.example/';
const send = (text) => ({ how: 'send', text, words: text });

/** The kept games of a tab with `storage` (its own and the site's in one), opened. */
const keptIn = (storage, site = storage) => new KeptGame({ tab: storage, site, scope: SCOPE }).open();

/**
 * A game with its fakes, started (or `start`ed later, as a module that loads): the game kept in
 * `storage`, or `replay` of a kept game, or a new one.
 */
async function aGame({ storage = new Storage(), replay, story = '' } = {}) {
    const kept = await keptIn(storage);
    const { found } = kept;
    kept.keep(found, { identity: 'game', build: 'b1' });
    const page = new FakePage();
    const transcript = new FakeTranscript();
    const game = new Game({ page, transcript, kept, replay: replay ?? (found && { lines: found.lines, check: found.check }) });
    return { game, page, transcript, kept, storage, start: () => fakeModule(game, story) };
}

/** Plays `lines` into a fresh game and returns its storage, as a tab keeps it. */
async function playedAndKept(lines) {
    const played = await aGame();
    played.start();
    for (const line of lines) {
        played.game.give('send', line);
        await settled();
    }
    return played.storage;
}

test('lines given while the game loads are taken in order once it reads, and kept in that order', async () => {
    const { game, transcript, kept, storage, start } = await aGame();
    assert.equal(game.give('send', '1'), true);
    assert.equal(game.give('send', '2'), true);
    start(); // the module has loaded
    await settled();
    assert.deepEqual(transcript.texts, ['Title\n', '> 1', 'Got 1\n', '> 2', 'Got 2\n']);
    assert.equal(kept.length, 2);
    assert.deepEqual((await keptIn(storage)).found.lines, [send('1'), send('2')]);
});

test('lines given while the game loads are kept as they are given: a reload before it took them loses none', async () => {
    const { game, storage } = await aGame();
    game.give('send', '1');
    game.give('end', '2');
    assert.deepEqual((await keptIn(storage)).found.lines, [send('1'), { how: 'end', text: '2', words: '2' }]);
});

test('a kept game comes back first; what the player gave meanwhile follows it, and is kept after it', async () => {
    const storage = await playedAndKept(['1', '2']);
    const back = await aGame({ storage });
    // Given while the module loads, and again while the kept lines replay.
    back.game.give('send', '3');
    back.start();
    back.game.give('send', '4');
    await settled();
    assert.deepEqual(back.transcript.texts, ['Title\n', '> 1', 'Got 1\n', '> 2', 'Got 2\n', '> 3', 'Got 3\n', '> 4', 'Got 4\n']);
    assert.equal(back.transcript.heardFrom, 4, 'the game spoke up at the screen the player left, before the lines given');
    assert.deepEqual(
        (await keptIn(storage)).found.lines.map((line) => line.text),
        ['1', '2', '3', '4'],
    );
    assert.equal(back.page.state, 'reading', 'and waits for the next, not stuck');
});

test('a line given just as the game comes back is taken, not left waiting for the next', async () => {
    const storage = await playedAndKept(['1']);
    const back = await aGame({ storage });
    back.start();
    await settled();
    assert.equal(back.page.state, 'reading');
    back.game.give('send', '2');
    await settled();
    assert.deepEqual(back.transcript.texts.slice(-2), ['> 2', 'Got 2\n']);
    assert.equal(back.page.state, 'reading');
});

test('the console’s copy: what the game wrote, each line taken echoed where it was taken, the end of the input as nothing', async () => {
    const { game, start } = await aGame();
    game.give('send', '1'); // while the module loads
    start();
    await settled();
    game.give('end', '2'); // Ctrl-D in the middle of the line: no line feed
    game.give('send', 'é');
    game.give('end', '');
    await settled();
    assert.equal(decoder.decode(game.consoleCopy.bytes), 'Title\n1\nGot 1\n2é\nGot 2é\nBye\n');
});

test('a kept game that comes back has its lines echoed in place, as they were the first time', async () => {
    const first = await aGame();
    first.start();
    for (const line of ['1', '2']) {
        first.game.give('send', line);
        await settled();
    }
    const back = await aGame({ storage: first.storage });
    back.start();
    back.game.give('send', '3');
    await settled();
    const copy = decoder.decode(back.game.consoleCopy.bytes);
    assert.equal(copy, `${decoder.decode(first.game.consoleCopy.bytes)}3\nGot 3\n`);
    assert.equal(copy, 'Title\n1\nGot 1\n2\nGot 2\n3\nGot 3\n');
});

test('a kept game that shows other screens when played again (another story) is dropped, and said to be', async () => {
    const storage = await playedAndKept(['1', '2']);
    const back = await aGame({ storage, story: 'Changed: ' });
    back.start();
    await settled();
    assert.equal(back.page.failed, 1);
    assert.equal(back.game.thrownAway, true);
    assert.equal(back.game.give('send', '5'), false, 'it takes nothing more');
    assert.equal(back.transcript.heardFrom, null, 'nothing of it joined the page');
});

test('the same lines played again pass the check, the end of the input included', async () => {
    const storage = await playedAndKept(['1', '2']);
    const again = await aGame({ storage });
    again.start();
    await settled();
    assert.equal(again.page.failed, 0);
});

test('at the final wait the game takes no line; the wait ends the game once, and the game is not kept', async (t) => {
    t.mock.timers.enable({ apis: ['setTimeout'] });
    const { game, page, storage, start } = await aGame();
    const offered = async () => (await keptIn(new Storage(), storage)).offer();
    start();
    game.give('send', '1');
    await settled();
    assert.notEqual(await offered(), null, 'the site keeps the game under way');
    game.give('end', '');
    await settled();
    assert.equal(page.endings.length, 1, 'the final wait began');
    assert.notEqual((await keptIn(storage)).found, null, 'its tab comes back to the farewell');
    assert.equal(await offered(), null, 'no other visit is offered a game at its farewell');
    assert.equal(game.give('send', '2'), false, 'a line at the final wait is refused');
    page.endings[0]({ how: 'click' });
    await settled();
    assert.deepEqual(page.overs, [], 'over only once the game has ended');
    t.mock.timers.tick(0);
    assert.deepEqual(page.overs, [{ how: 'click' }]);
    assert.equal((await keptIn(storage)).found, null, 'an ended game is not kept');
    assert.equal(await offered(), null, 'nor offered another day');
    assert.equal(game.give('send', '3'), false, 'nor anything after it');
});

test("a game thrown away changes nothing: its late screens, lines and final wait go nowhere", async (t) => {
    t.mock.timers.enable({ apis: ['setTimeout'] });
    const { game, page, transcript, start } = await aGame();
    start();
    await settled();
    game.throwAway();
    assert.equal(game.give('send', '1'), false);
    game.write(encoder.encode('late\n'));
    await settled();
    assert.deepEqual(transcript.texts, ['Title\n']);
    assert.equal(decoder.decode(game.consoleCopy.bytes), 'Title\n', 'nor its copy');
    assert.equal(game.signal.aborted, true, 'its listeners and timers end with it');

    // One thrown away at its final wait: the wait's end comes, and nothing follows.
    const ending = await aGame();
    ending.start();
    ending.game.give('end', '');
    await settled();
    ending.game.throwAway();
    ending.page.endings[0]({ how: 'key' });
    await settled();
    t.mock.timers.tick(0);
    assert.deepEqual(ending.page.overs, []);
});
