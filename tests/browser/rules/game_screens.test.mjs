// One game object under node, fed whole screens as the game's module shows them: each screen's
// blocks join the transcript with its pictures described, its options are offered, and the newest
// screen names where the game is; a game that comes back replays quietly and speaks up where the
// player left it, at the farewell too; and a game thrown away takes, keeps and shows nothing more.
// The kept game here is a fake that records what the game asks of it.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { Game } from '../../../app/web/game.js';
import { FakePage, FakeTranscript } from './game_sides.mjs';

const encoder = new TextEncoder();
const decoder = new TextDecoder();

/** Lets every promise that can settle, settle. */
const settled = () => new Promise((resolve) => setImmediate(resolve));

/** What the game asks of its kept record: the lines given, where it was each time it waited, and its farewell. */
class FakeKept {
    lines = [];
    checks = [];
    dropped = 0;
    finished = 0;
    add(line) {
        this.lines.push(line);
    }
    noteShown(shown, taken, where) {
        this.checks.push({ lines: taken, shown, where: where() });
    }
    finish() {
        ++this.finished;
    }
    drop() {
        ++this.dropped;
    }
}

/** A screen as the module shows it: its bytes and its parts' lengths. */
function screen({ complaint = '', text, labels }) {
    const options = labels.map((label, index) => `${index + 1}. ${label}\n`).join('');
    return {
        bytes: encoder.encode(`${complaint}${text}\n${options}`),
        lengths: [complaint.length, text.length, ...labels.map((label) => label.length)],
    };
}

const LABELS = ['Go in', 'Leave', ''];
const OPTIONS = '1. Go in\n2. Leave\n3. \n';
/** The first screen: a line, then a picture of two lines. */
const TITLE = screen({ text: 'A cave.\n /\\\n/  \\', labels: LABELS });

/**
 * The game's module, reading a byte at a time: the title with its picture, then for each line X a
 * screen "You chose X. What now?" (complaining at an empty line); the end of the input says goodbye and
 * waits for the final key. `story` comes before every screen's text: another story.
 */
async function fakeModule(page, story = '') {
    const show = ({ bytes, lengths }) => page.showScreen(bytes, lengths);
    page.addPicture(1, 2, encoder.encode('A mountain'));
    show(story === '' ? TITLE : screen({ text: `${story}A cave.`, labels: LABELS }));
    for (;;) {
        const line = [];
        for (;;) {
            const bytes = await page.read(1);
            if (bytes.length === 0) {
                page.write(encoder.encode(`${story}Bye\n`));
                await page.waitForKey();
                return;
            }
            if (bytes[0] === 0x0a) {
                break;
            }
            line.push(...bytes);
        }
        const chose = decoder.decode(new Uint8Array(line));
        const complaint = chose === '' ? 'Say something. ' : '';
        show(screen({ complaint, text: `${story}You chose ${chose}.\nWhat now?`, labels: LABELS }));
    }
}

const send = (text) => ({ how: 'send', text, words: text });

/** A game with its fakes; `replay` of a kept game; `start()` runs its module. */
function aGame({ replay, story = '' } = {}) {
    const page = new FakePage();
    const transcript = new FakeTranscript();
    const kept = new FakeKept();
    const game = new Game({ page, transcript, kept, replay });
    return { game, page, transcript, kept, start: () => fakeModule(game, story) };
}

/** Plays `lines` in a fresh game: what it kept, as a tab comes back with it. */
async function played(lines) {
    const first = aGame();
    first.start();
    for (const line of lines) {
        first.game.give(line.how, line.text);
        await settled();
    }
    return { lines: first.kept.lines, check: first.kept.checks.at(-1), first };
}

test('each screen joins the transcript as its blocks, its pictures described, and its options are offered', async () => {
    const { game, page, transcript, kept, start } = aGame();
    start();
    await settled();
    const [title] = transcript.shown;
    assert.deepEqual(
        title.blocks.map(({ kind, text, description }) => [kind, text, description]),
        [
            ['text', 'A cave.\n', undefined],
            ['picture', ' /\\\n/  \\\n', 'A mountain'],
            ['options', OPTIONS, undefined],
        ],
    );
    assert.deepEqual(page.offers, [['1. Go in\n', '2. Leave\n', '3. \n']]);
    assert.equal(kept.checks.at(-1).where, 'A cave. A mountain', 'the offer to go on names the screen and its picture');

    assert.deepEqual(page.states, ['reading']);
    game.give('send', '2');
    game.give('send', '');
    await settled();
    assert.deepEqual(page.states, ['reading', 'playing', 'playing', 'reading'], 'playing while it takes lines');
    assert.deepEqual(transcript.texts.slice(1), [
        '> 2',
        `You chose 2.\nWhat now?\n${OPTIONS}`,
        `Say something. You chose .\nWhat now?\n${OPTIONS}`,
    ]);
    assert.deepEqual(
        transcript.shown.at(-1).blocks.map(({ kind }) => kind),
        ['complaint', 'text', 'options'],
        'a picture goes with the one screen it was noted for',
    );
    assert.equal(page.offers.length, 3, "each screen's options offered");
    assert.equal(kept.checks.at(-1).where, 'You chose . What now?', 'the newest screen names where the game is');
    assert.equal(
        decoder.decode(game.consoleCopy.bytes),
        `${decoder.decode(TITLE.bytes)}2\nYou chose 2.\nWhat now?\n${OPTIONS}` +
            `\nSay something. You chose .\nWhat now?\n${OPTIONS}`,
    );
});

test('a screen of another shape than a screen with options shows as it is, and offers nothing', async () => {
    const { game, page, transcript } = aGame();
    const { bytes, lengths } = screen({ text: 'Lost.', labels: ['Yes', 'No', 'Maybe'] });
    game.showScreen(bytes, [lengths[0], lengths[1] + 1, ...lengths.slice(2)]); // its lengths do not match
    assert.deepEqual(transcript.shown[0].blocks, [{ kind: 'text', text: decoder.decode(bytes) }]);
    assert.deepEqual(page.offers, []);
});

test('a kept game replays quietly, then speaks up at the screen the player left, and keeps nothing twice', async () => {
    const kept = await played([send('1'), send('2')]);
    const back = aGame({ replay: kept });
    back.start();
    await settled();
    assert.deepEqual(back.transcript.texts, kept.first.transcript.texts);
    assert.deepEqual(
        back.transcript.shown.filter(({ blocks }) => blocks).map(({ quiet }) => quiet),
        [true, true, true],
        'every screen of the replay came while the transcript was quiet',
    );
    assert.equal(back.transcript.heardFrom, 4, 'it spoke up at the screen the player left');
    assert.equal(back.page.resumes, 1);
    assert.deepEqual([back.page.failed, back.kept.lines], [0, []], 'the kept lines are not kept again');

    const fresh = aGame();
    fresh.start();
    await settled();
    const { transcript, page } = fresh;
    assert.deepEqual([transcript.shown[0].quiet, transcript.heardFrom, page.resumes], [false, null, 0], 'a new game');
});

test('a kept game whose screens are no longer the same is dropped, and said to be, before it shows', async () => {
    const kept = await played([send('1'), send('2')]);
    const back = aGame({ replay: kept, story: 'Changed: ' });
    back.start();
    await settled();
    assert.equal(back.page.failed, 1);
    assert.equal(back.game.thrownAway, true);
    assert.deepEqual([back.transcript.heardFrom, back.page.resumes], [null, 0]);
});

test('a tab reloaded at the farewell comes back to it, heard, and waits for the final key', async () => {
    const kept = await played([send('1'), { how: 'end', text: '' }]);
    const { first } = kept;
    assert.equal(first.page.endings.length, 1, 'the first game reached its final wait');
    assert.deepEqual([first.page.resumes, first.transcript.heardFrom], [0, null], 'a new game never comes back');
    const back = aGame({ replay: kept });
    back.start();
    await settled();
    assert.equal(back.transcript.texts.at(-1), 'Bye\n');
    assert.equal(back.transcript.heardFrom, back.transcript.shown.length - 1, 'the farewell is heard');
    assert.deepEqual([back.page.resumes, back.page.endings.length, back.page.failed], [1, 1, 0]);
    assert.equal(back.game.give('send', '2'), false, 'and takes no line');
});

test('a game thrown away as its module reads takes, keeps and shows nothing more', async () => {
    // Thrown away with a line just given, and with lines given while its module loaded.
    for (const when of ['reading', 'loading']) {
        const { game, page, transcript, kept, start } = aGame();
        if (when === 'reading') {
            start();
            await settled();
        }
        const before = { shown: transcript.shown.length, checks: kept.checks.length, states: page.states.length };
        game.give('send', '1'); // kept as it is given, as every line the page takes
        game.throwAway();
        assert.equal(game.give('send', '2'), false, `${when}: a line given once it is thrown away is refused`);
        if (when === 'loading') {
            start();
        }
        await settled();
        assert.deepEqual(kept.lines, [send('1')], `${when}: nothing kept once it is thrown away`);
        assert.equal(kept.checks.length, before.checks, `${when}: nor where it is`);
        assert.equal(page.states.length, before.states, `${when}: the page's state is the next game's`);
        assert.equal(transcript.shown.length, before.shown, `${when}: nothing shown`);
        game.addPicture(0, 1, encoder.encode('late'));
        game.showScreen(TITLE.bytes, TITLE.lengths);
        const offered = when === 'reading' ? 1 : 0; // the title's, before it was thrown away
        assert.deepEqual([transcript.shown.length, page.offers.length], [before.shown, offered], `${when}: a late screen`);
    }
});

test('a kept game with no check of its screens yet comes back all the same', async () => {
    const back = aGame({ replay: { lines: [send('1')], check: null } });
    back.start();
    await settled();
    assert.deepEqual([back.page.failed, back.page.resumes, back.transcript.heardFrom], [0, 1, 2]);
    assert.equal(back.transcript.texts.at(-1), `You chose 1.\nWhat now?\n${OPTIONS}`);
});

test('a game thrown away never waits for the final key, and its wait that ends after drops no kept game', async () => {
    const late = aGame(); // its module reaches the wait with the bytes it had on the way
    late.game.throwAway();
    late.game.waitForKey();
    await settled();
    assert.deepEqual(late.page.endings, [], 'the page shows no farewell for it');

    const waiting = aGame(); // the key that ends its wait comes just as it is thrown away
    waiting.start();
    waiting.game.give('end', '');
    await settled();
    waiting.game.throwAway();
    waiting.page.endings[0]({ how: 'key' });
    await settled();
    assert.equal(waiting.kept.dropped, 0, 'the kept game is the next game’s now');
});
