// The player's place outlives a reload of the tab: anywhere in a game, the page comes back to the
// same screens, the same state and the same score, and the game goes on as if nothing happened,
// to the expected output byte for byte. A game that ended, or that "New game" threw away, is not
// kept. Held in every engine.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { after, before, test } from 'node:test';

import { assertBeginsWith, expectedOutput, FAREWELL, linesOf, openBrowsers } from './page_session.mjs';

/** Where a game is reloaded: the reply file played, and how many of its lines were sent before. */
const RELOADS = [
    { at: 'four points into the best route', replies: 'best_route_to_the_credits', sent: 5 },
    { at: 'after a line of several numbers', replies: 'several_numbers_on_a_line', sent: 1 },
    { at: 'after replies the game refused', replies: 'invalid_and_non_numeric', sent: 9 },
    { at: 'after the end menu started again', replies: 'start_again', sent: 10 },
    { at: 'at the farewell', replies: 'best_route_to_the_credits', sent: 10 },
];

let browsers;
before(async () => {
    browsers = await openBrowsers();
});
after(() => browsers?.close());

/**
 * What a screen reader is told of the log: its role, whether it is live, how many additions it
 * holds, and the screens and replies of the last; and whether the earlier screens are outside it,
 * in no live region.
 */
function logAsHeard(session) {
    return session.tab.evaluate(() => {
        const log = document.getElementById('log');
        const earlier = document.getElementById('earlier');
        const last = log.lastElementChild;
        return {
            log: [log.getAttribute('role'), log.getAttribute('aria-live')],
            turns: log.querySelectorAll('section.turn').length,
            last: Array.from(last.children, (child) => child.dataset.screen ?? child.className),
            earlierHeard: earlier.closest('[aria-live], [role=log], [role=status]') !== null,
        };
    });
}

for (const { at, replies, sent } of RELOADS) {
    test(`a reload ${at} comes back to the same screen and plays on`, async () => {
        const lines = linesOf(await readFile(new URL(`../replies/${replies}.txt`, import.meta.url), 'latin1'));
        const expected = await expectedOutput(replies);
        const session = await browsers.newSession();
        let shown = await session.shownSince();
        for (const step of lines.slice(0, sent)) {
            await session.sendStep(step);
        }
        shown += await session.shownSince();
        const before = { screens: await session.everyScreen(), state: await session.state() };
        const newest = String(before.screens.at(-1).number);

        await session.reload();
        assert.deepEqual(
            { screens: await session.everyScreen(), state: await session.state() },
            before,
            'the same screens, as the same bytes, in the same state',
        );
        // Came back out of hearing, but for the screen the player is at, added to the log alone.
        assert.deepEqual(
            await logAsHeard(session),
            { log: ['log', 'polite'], turns: 1, last: [newest], earlierHeard: false },
            'the log as a screen reader has it',
        );

        session.screensRead = Number(newest);
        for (const { text, end } of lines.slice(sent)) {
            if ((await session.state()) !== 'reading') {
                break;
            }
            await session.sendStep({ text, end });
            shown += await session.shownSince();
            assertBeginsWith(expected, shown, `after the reload, line "${text}"`);
        }
        assert.equal(shown, expected, 'the game went on with the same score');
        assert.equal(await session.state(), 'key');
        await session.close();
    });
}

test('a game that ended, or was thrown away with "New game", is not kept', async () => {
    const session = await browsers.newSession();
    const firstScreen = await session.everyScreen();
    assert.equal(firstScreen.length, 1);

    // Ended: the farewell's key, then a reload starts afresh.
    await session.sendLine('1 1 3');
    assert.equal((await session.newScreens()).at(-1), FAREWELL);
    await session.press('x');
    await session.waitForState('over');
    await session.reload();
    assert.deepEqual(await session.everyScreen(), firstScreen, 'a new game after one that ended');

    // "New game" asks first; kept playing, the game goes on.
    await session.sendLine('1');
    const played = await session.everyScreen();
    const dialog = () =>
        session.tab.evaluate(() => ({
            open: document.getElementById('throw-away').open,
            focusIn: document.activeElement.closest('dialog')?.id ?? null,
        }));
    await session.choose('#new-game');
    assert.deepEqual(await dialog(), { open: true, focusIn: 'throw-away' });
    await session.choose('#keep-playing');
    assert.deepEqual(await dialog(), { open: false, focusIn: null });
    assert.deepEqual(await session.everyScreen(), played, 'kept playing, nothing changed');

    await session.choose('#new-game');
    await session.choose('#start-afresh');
    await session.newGame();
    assert.deepEqual(await session.everyScreen(), firstScreen, 'a new game at once');
    assert.equal(await session.tab.evaluate(() => document.getElementById('game-tools').hidden), true);
    await session.reload();
    assert.deepEqual(await session.everyScreen(), firstScreen, 'and nothing kept of the old one');
    await session.close();
});

test('a game kept of another game (another story or engine) is dropped, and the page says so once, as a status that fills', async () => {
    const session = await browsers.newSession();
    const firstScreen = await session.everyScreen();
    await session.sendLine('1');
    // The notice is in the page from the start, empty, for a screen reader reads a status as it fills.
    const notice = () =>
        session.tab.evaluate(() => {
            const said = document.getElementById('notice');
            return { role: said.getAttribute('role'), hidden: said.hidden, text: said.textContent };
        });
    assert.deepEqual(await notice(), { role: 'status', hidden: false, text: '' });
    // Kept in this very build (so that nothing else of it is kept apart), by another game.
    const { key, head } = await session.keptGame();
    await session.tab.evaluate(([key, head]) => localStorage.setItem(key, JSON.stringify(head)), [
        key,
        { ...head, identity: 'another game' },
    ]);
    await session.reload();
    assert.deepEqual(await notice(), {
        role: 'status',
        hidden: false,
        text: 'The game kept for this tab was played in an older version of GRIMSTEP, so a new game begins.',
    });
    assert.deepEqual(await session.everyScreen(), firstScreen, 'a new game');
    await session.reload();
    assert.deepEqual(await notice(), { role: 'status', hidden: false, text: '' }, 'said once');
    await session.close();
});
