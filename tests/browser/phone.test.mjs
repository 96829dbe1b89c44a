// The page on a phone, touch alone: the route to the credits with all five points by taps, with
// no sideways scrolling, no button smaller than a thumb, and no text field focused (which would
// open the on-screen keyboard) on any screen; a tap ends the final wait. In an engine that cannot
// be a touch screen (WebKitGTK), the same route by clicks at the phone's size, where the page
// rightly takes the pointer for a mouse and focuses the typed line.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { after, before, test } from 'node:test';

import { assertBeginsWith, expectedOutput, openBrowsers, PHONES } from './page_session.mjs';

/** The smallest a touch target may be, in CSS px. */
const THUMB = 44;
/** The smallest text on a phone, in CSS px. */
const SMALLEST_TEXT = 16;

let browsers;
let route; // the choices of the best route to the credits, in order
let expected;
before(async () => {
    browsers = await openBrowsers();
    const replies = await readFile(new URL('../replies/best_route_to_the_credits.txt', import.meta.url), 'latin1');
    route = replies.split(/\s+/).filter((reply) => reply !== '');
    expected = await expectedOutput('best_route_to_the_credits');
});
after(() => browsers?.close());

/** What a phone player would stumble on in the page as it is now: none, or what is wrong. */
function stumbles(tab) {
    return tab.evaluate(
        ({ thumb, smallestText, touch }) => {
            const found = [];
            const root = document.documentElement;
            if (root.scrollWidth > root.clientWidth) {
                found.push(`the page scrolls sideways: ${root.scrollWidth} px in ${root.clientWidth} px`);
            }
            for (const button of document.querySelectorAll('button')) {
                const box = button.getBoundingClientRect();
                if (box.width > 0 && (box.width < thumb || box.height < thumb)) {
                    found.push(`"${button.textContent}" is ${box.width} by ${box.height} px`);
                }
            }
            if (touch && ['INPUT', 'TEXTAREA'].includes(document.activeElement.tagName)) {
                found.push('a text field has the focus');
            }
            for (const text of document.querySelectorAll('.screen p, #choices button:not(.answered)')) {
                if (parseFloat(getComputedStyle(text).fontSize) < smallestText) {
                    found.push(`text of ${getComputedStyle(text).fontSize}: "${text.textContent.slice(0, 40)}"`);
                }
            }
            return found;
        },
        { thumb: THUMB, smallestText: SMALLEST_TEXT, touch: tab.hasTouch },
    );
}

for (const [name, phone] of Object.entries(PHONES)) {
    test(`a phone of ${name}: the credits with 5 points and the end by taps alone`, async (t) => {
        const session = await browsers.newSession(phone);
        const { tab } = session;
        t.diagnostic(tab.hasTouch ? 'by touch' : `by mouse clicks: ${tab.engine} here has no touch screen`);
        let shown = await session.shownSince();
        assert.deepEqual(await stumbles(tab), [], 'the first screen');
        for (const [index, choice] of route.entries()) {
            await session.choose('#choices button:not(.answered)', Number(choice) - 1);
            await session.waitForGame();
            shown += await session.shownSince();
            const where = `tap ${index + 1} (option ${choice})`;
            assertBeginsWith(expected, shown, where);
            assert.deepEqual(await stumbles(tab), [], where);
        }
        assert.equal(shown, expected);
        assert.match(shown, /5 out of 5/);
        t.diagnostic(`${route.length} taps`);

        // The route ends the game: a tap ends the final wait, and the game can be played again.
        assert.equal(await session.state(), 'key');
        await session.choose('#log');
        await session.waitForState('over');
        await session.choose('#again');
        await session.newGame();
        assert.equal(await session.state(), 'reading');
        assert.deepEqual(await stumbles(tab), []);
        await session.close();
    });
}
