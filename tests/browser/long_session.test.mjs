// A long session: thousands of replies, typed as lines of many numbers, leave the page quick to
// answer, with as many elements as the screens it keeps and no more.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { openBrowsers, WAIT_MS } from './page_session.mjs';

const LINES = 5;
const REPLIES_PER_LINE = 1000;
/** The transcript keeps this many screens, as a terminal keeps its scrollback. */
const KEPT_SCREENS = 200;

let browsers;
before(async () => {
    browsers = await openBrowsers('chromium'); // it drives playwright's page itself
});
after(() => browsers?.close());

const elementCount = (session) => session.page.evaluate(() => document.getElementsByTagName('*').length);

test(`${LINES * REPLIES_PER_LINE} replies on lines of ${REPLIES_PER_LINE}: the page stays quick and small`, async (t) => {
    const session = await browsers.newSession();
    const atStart = await elementCount(session);
    const times = [];
    for (let line = 0; line < LINES; ++line) {
        // Wrong answers and blank options, which keep the game on the first screens.
        const replies = Array.from({ length: REPLIES_PER_LINE }, (_, index) => (index % 2 === 0 ? '4' : '2'));
        await session.insert(replies.join(' '));
        const started = Date.now();
        await session.press('Enter');
        times.push(Date.now() - started);
        assert.equal(await session.state(), 'reading');
    }
    const screens = await session.page.locator('#transcript .screen').count();
    const elements = await elementCount(session);
    const newest = Number(await session.page.locator('#transcript .screen').last().getAttribute('data-screen'));
    t.diagnostic(`lines of ${REPLIES_PER_LINE} replies answered in ${times.join(' ms, ')} ms`);
    t.diagnostic(`${newest} screens shown, ${screens} kept, ${elements} elements (${atStart} at the start)`);
    assert.ok(newest >= LINES * REPLIES_PER_LINE, `only ${newest} screens were shown`);
    assert.equal(screens, KEPT_SCREENS);
    assert.ok(elements < atStart + KEPT_SCREENS * 8, `${elements} elements`);
    // The first of the last line's screens is gone, and the reply that led to it with it.
    const first = await session.page.evaluate(() => document.querySelector('#transcript .screen, #transcript .reply').className);
    assert.equal(first, 'screen', 'what is kept begins with a screen');

    // Still quick to answer one reply, and to a tap.
    const started = Date.now();
    await session.sendLine('1');
    await session.page.locator('#choices button:not(.answered)').first().click();
    await session.waitForGame();
    const lastTwo = Date.now() - started;
    t.diagnostic(`then a line and a click answered in ${lastTwo} ms`);
    assert.ok(lastTwo < WAIT_MS / 4, `a line and a click took ${lastTwo} ms`);
    await session.close();
});
