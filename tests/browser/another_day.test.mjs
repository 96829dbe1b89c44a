// Another day: the site keeps its newest unfinished game beyond the tab, and a tab with no game of
// its own offers, before anything else and with the focus on it, to go on where the player left
// off (told in the first words of that screen) or to start afresh. Going on plays the game again
// to the same screens, byte for byte, and on to the expected end; starting afresh, or finishing,
// forgets it. A game quit at its farewell is not offered, nor a game that another open tab plays.
// Held in every engine; in WebKit the other tab is another window of one automation session, which
// keeps its windows' storage as a browser keeps its tabs'.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { after, before, test } from 'node:test';

import { assertBeginsWith, expectedOutput, FAREWELL, linesOf, openBrowsers } from './page_session.mjs';

const REPLIES = 'best_route_to_the_credits';

let browsers;
let lines;
let expected;
before(async () => {
    browsers = await openBrowsers();
    lines = linesOf(await readFile(new URL(`../replies/${REPLIES}.txt`, import.meta.url), 'latin1'));
    expected = await expectedOutput(REPLIES);
});
after(() => browsers?.close());

/** Sends the reply file's lines from `from` up to `to` as typed. */
async function send(session, from, to) {
    for (const step of lines.slice(from, to)) {
        await session.sendStep(step);
    }
}

/** The words of a screen as the offer tells them: its white space one space each. */
const words = (text) => text.split(/\s+/).filter((word) => word !== '').join(' ');

test('a game goes on another day where the player left it, to the same screens, and on to the end', async () => {
    const SENT = 5;
    let session = await browsers.newSession();
    await send(session, 0, SENT);
    const before = await session.everyScreen();

    session = await session.anotherDay();
    const offer = await session.offer();
    assert.ok(offer !== null, 'a new tab offers to go on');
    assert.equal(offer.focused, 'go-on', 'the focus is on "Go on where you left off"');
    const newest = words(before.at(-1).text);
    assert.ok(offer.where.length > 10, `the offer tells where: "${offer.where}"`);
    assert.ok(newest.includes(offer.where.replace(/…$/, '')), `"${offer.where}" is of the newest screen: ${newest}`);
    assert.equal(await session.state(), 'offer', 'nothing of the game shows behind the offer');

    await session.press('Enter');
    assert.deepEqual(await session.everyScreen(), before, 'the same screens, as the same bytes');
    session.screensRead = before.length;
    let shown = before.map(({ text }) => text).join('');
    for (const { text, end } of lines.slice(SENT)) {
        await session.sendStep({ text, end });
        shown += await session.shownSince();
        assertBeginsWith(expected, shown, `another day, line "${text}"`);
    }
    assert.equal(shown, expected, 'the game went on with the same score');
    await session.close();
});

test('Escape goes on; starting afresh forgets the game kept; a game finished is not offered, nor one never begun', async () => {
    let session = await browsers.newSession();
    const firstScreen = await session.everyScreen();
    await send(session, 0, 2);
    const played = await session.everyScreen();

    session = await session.anotherDay();
    assert.notEqual(await session.offer(), null);
    await session.press('Escape');
    assert.deepEqual(await session.everyScreen(), played, 'the offer closed with Escape goes on, and loses nothing');

    session = await session.anotherDay();
    assert.notEqual(await session.offer(), null);
    await session.tab.click('#come-back-afresh');
    await session.waitForGame();
    assert.deepEqual(await session.everyScreen(), firstScreen, 'a new game');

    session = await session.anotherDay();
    assert.equal(await session.offer(), null, 'the game thrown away is not offered, nor the new one with no line sent');
    assert.deepEqual(await session.everyScreen(), firstScreen);

    await send(session, 0, lines.length);
    assert.equal((await session.newScreens()).at(-1), FAREWELL);
    await session.press('x');
    await session.waitForState('over');
    session = await session.anotherDay();
    assert.equal(await session.offer(), null, 'a game finished is not offered');
    assert.deepEqual(await session.everyScreen(), firstScreen);
    await session.close();
});

/** In a tab opened beside: 'offer' where the page offers to go on, else how many screens its game shows once it waits. */
function besideShows() {
    const dataset = document.body?.dataset ?? {};
    if (document.getElementById('come-back')?.open) {
        return 'offer';
    }
    return dataset.state === 'reading' && !('handOver' in dataset) && document.querySelectorAll('#transcript .screen').length;
}

test('a game that another open tab plays is not offered, nor played by a copy of that tab; it plays on there; once that tab closes, it is offered', async () => {
    const session = await browsers.newSession();
    await send(session, 0, 2);
    const played = await session.everyScreen();
    assert.equal(await session.tab.inAnotherTab(session.url, besideShows), 1, 'the tab beside begins a game of its own');
    const copied = await session.tab.evaluate(() => Object.entries(sessionStorage));
    const inCopy = await session.tab.inAnotherTab(session.url, besideShows, undefined, { session: copied });
    assert.equal(inCopy, 1, 'so does a copy of the tab ("Duplicate tab")');
    await send(session, 2, 3);
    const now = await session.everyScreen();
    assert.ok(now.length > played.length, 'the game plays on in its own tab');
    assert.deepEqual(now.slice(0, played.length), played, 'the same game');
    const later = await session.anotherDay();
    assert.notEqual(await later.offer(), null, 'closed, its game is offered');
    await later.close();
});

test('a game quit at its farewell and its tab closed is not offered', async () => {
    let session = await browsers.newSession();
    const firstScreen = await session.everyScreen();
    await session.sendLine('1 1 3'); // the title's way out
    await session.waitForState('key');
    session = await session.anotherDay();
    assert.equal(await session.offer(), null, 'not offered');
    assert.deepEqual(await session.everyScreen(), firstScreen, 'a new game');
    await session.close();
});
