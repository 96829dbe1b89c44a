// The farewell on a phone, with real touch input: a tap anywhere ends the wait when the finger
// lifts, on plain text too (where some phones send no click); a swipe that scrolls the page does
// not; and the click that follows the tap presses nothing, so that "Play again", appearing under
// the finger, is not pressed by the same tap. Chromium's touch input, through its own protocol.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { openBrowsers, PHONES } from './page_session.mjs';

let browsers;
before(async () => {
    browsers = await openBrowsers('chromium'); // touch through Chromium's own protocol
});
after(() => browsers?.close());

/** A finger put down at `from`, moved in steps to `to` and lifted: a tap where the two are one. */
async function touch(cdp, from, to = from) {
    const at = ({ x, y }) => [{ x, y, id: 1 }];
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(from) });
    const steps = from.y === to.y && from.x === to.x ? 0 : 10;
    for (let step = 1; step <= steps; ++step) {
        const x = from.x + ((to.x - from.x) * step) / steps;
        const y = from.y + ((to.y - from.y) * step) / steps;
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at({ x, y }) });
    }
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

test('at the farewell a swipe scrolls and a tap on plain text ends the game, and its click presses nothing', async () => {
    const session = await browsers.newSession(PHONES['360 by 740']);
    const cdp = await session.page.context().newCDPSession(session.page);
    // Refused replies first, so that the transcript is taller than the phone; then the end.
    await session.sendLine('4 4 4 4 4 4 1 1 3');
    assert.equal(await session.state(), 'key');
    const scroll = () => session.tab.evaluate(() => Math.round(window.scrollY));
    await session.tab.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
    const bottom = await scroll();
    assert.ok(bottom > 0, 'the transcript is taller than the phone');

    await touch(cdp, { x: 180, y: 300 }, { x: 180, y: 600 });
    await session.tab.waitFor((from) => Math.round(window.scrollY) < from, bottom); // the swipe scrolls the page
    assert.equal(await session.state(), 'key', 'a swipe does not end the wait');

    // Clicks that reach the page from here on: none may, after the tap that ends the wait.
    await session.tab.evaluate(() => {
        globalThis.clicksHeard = [];
        globalThis.movedSince = false;
        window.addEventListener('click', ({ target }) => globalThis.clicksHeard.push(target.id || target.tagName));
        window.addEventListener('mousemove', () => (globalThis.movedSince = true));
    });
    const text = await session.tab.evaluate(() => {
        const farewell = document.querySelector('#transcript .screen:last-child p');
        farewell.scrollIntoView({ block: 'center' });
        const box = farewell.getBoundingClientRect();
        return { x: Math.round(box.left + 10), y: Math.round(box.top + box.height / 2) };
    });
    await touch(cdp, text);
    await session.waitForState('over');
    // Whatever click the tap makes (Chromium makes none where the page changed under the finger)
    // comes before any input sent after it: once the page has seen a move sent now, it came.
    await cdp.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: 5, y: 5 });
    await session.tab.waitFor(() => globalThis.movedSince);
    assert.equal(await session.state(), 'over', 'the tap did not start a new game');
    assert.deepEqual(await session.tab.evaluate(() => globalThis.clicksHeard), []);
    assert.equal(await session.tab.evaluate(() => document.activeElement.id), 'again');

    // Where "Play again" is, a tap plays again.
    const again = await session.tab.evaluate(() => {
        const box = document.getElementById('again').getBoundingClientRect();
        return { x: Math.round(box.left + box.width / 2), y: Math.round(box.top + box.height / 2) };
    });
    await touch(cdp, again);
    await session.waitForState('reading');
    assert.equal(await session.tab.evaluate(() => document.querySelectorAll('#transcript .screen').length), 1);
    await session.close();
});
