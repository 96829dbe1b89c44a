// What the tests rely on in each engine (engines/): a tab is the size asked for, a touch screen
// exactly where it says so, inserts a tab as a character, and tells what goes wrong on the page.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { DESKTOP, openBrowsers, PageSession, PHONES, WAIT_MS } from './page_session.mjs';

let browsers;
before(async () => {
    browsers = await openBrowsers();
});
after(() => browsers?.close());

const SIZES = [['a desktop', DESKTOP], ...Object.entries(PHONES).map(([phone, size]) => [`a phone of ${phone}`, size])];

for (const [name, size] of SIZES) {
    test(`${name}: the viewport asked for, and touch as the tab says`, async () => {
        const tab = await browsers.newTab(size);
        await tab.goto(browsers.url);
        const page = await tab.waitFor(() => document.body?.dataset.state === 'reading' && {
            width: innerWidth,
            height: innerHeight,
            touchPoints: navigator.maxTouchPoints > 0,
            coarse: matchMedia('(pointer: coarse)').matches,
        });
        const touch = size.touch && tab.hasTouch;
        assert.deepEqual(page, { width: size.width, height: size.height, touchPoints: touch, coarse: touch });
        if (!tab.hasTouch) {
            await assert.rejects(tab.tap('#choices button'), /touch/);
        }
        await tab.close();
        assert.deepEqual(tab.problems, []);
    });
}

test('a tab inserted into the reply field stays a character', async () => {
    const session = await PageSession.open(await browsers.newTab(), browsers.url);
    await session.insert('1\t2');
    assert.equal(await session.tab.evaluate(() => document.getElementById('line').value), '1\t2');
    await session.close();
});

test('what goes wrong on the page is one of the tab’s problems', async () => {
    const tab = await browsers.newTab();
    await tab.goto(browsers.url);
    await tab.waitFor(() => document.body?.dataset.state === 'reading');
    await tab.evaluate(() => {
        setTimeout(() => {
            throw new Error('planted fault');
        });
        console.error('planted complaint');
        const inline = document.createElement('script');
        inline.textContent = 'document.body.dataset.inline = "ran";';
        document.body.append(inline);
        for (const source of ['missing.png', 'http://127.0.0.2:9/elsewhere.png']) {
            const picture = document.createElement('img');
            picture.src = source;
            document.body.append(picture);
        }
    });
    const cases = [
        ['an uncaught exception', /^uncaught: .*planted fault/],
        ['a console error', /^console error: planted complaint$/],
        ['a refusal by the Content-Security-Policy', /Content.Security.Policy.*(inline|script-src)/],
        ['a request that failed', /missing\.png/],
        // As a request (Chromium), or as the policy's refusal that kept it from being made.
        ['a request off the site', /http:\/\/127\.0\.0\.2:9\/elsewhere\.png/],
    ];
    // Each comes as the engine reports it: waited for, a frame at a time (which in WebKitGTK also
    // collects what the page's watcher kept), all of them, or until the tests' limit.
    const reported = () => cases.every(([, seen]) => tab.problems.some((problem) => seen.test(problem)));
    for (const deadline = Date.now() + WAIT_MS; !reported() && Date.now() < deadline; ) {
        await tab.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
    }
    for (const [what, seen] of cases) {
        const seenOnce = tab.problems.some((problem) => seen.test(problem));
        assert.ok(seenOnce, `${what} is missing from ${JSON.stringify(tab.problems)}`);
    }
    await tab.close();
});
