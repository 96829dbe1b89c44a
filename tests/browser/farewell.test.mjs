// The end of a game, in each engine: the typed line's own keys (Ctrl-U clears it, Ctrl-D on an
// empty line ends the input), the final wait, which keys typed ahead, a lone Shift, Ctrl, Alt or
// CapsLock, Tab and Shift+Tab (which reach the tools), keys on the tools and the click that chose
// to end do not end, while a key or a click does, a key let go at once included, and playing again.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { expectedOutput, FAREWELL, openBrowsers } from './page_session.mjs';

let browsers;
let startAgain; // the expected output of a play-through that begins on the first screen
before(async () => {
    browsers = await openBrowsers();
    startAgain = await expectedOutput('start_again');
});
after(() => browsers?.close());

/** The reply field's text, the focused element's id, and whether the game-over note shows. */
const pageNow = (tab) =>
    tab.evaluate(() => ({
        line: document.getElementById('line').value,
        focused: document.activeElement.id,
        overShows: document.getElementById('over').checkVisibility(),
        over: document.getElementById('over').textContent,
    }));

/**
 * Lets the page do what it would do with an event it should ignore: it takes keys as they come,
 * and what follows them (the game's end, a task later) is done within two frames.
 */
const settle = (tab) =>
    tab.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(resolve)))));

/** The game ends, "Play again" takes the focus, and Enter on it plays again: nothing of the wait stays armed. */
async function endsAndPlaysAgain(session) {
    await session.waitForState('over');
    await session.tab.waitFor(() => document.activeElement.id === 'again');
    await session.tab.press('Enter');
    await session.newGame();
    assert.equal(await session.state(), 'reading');
}

test('the typed line: Ctrl-U clears it, Ctrl-D on an empty line ends the input', async () => {
    const session = await browsers.newSession();
    await session.newScreens();
    await session.insert('3 3 3');
    await session.tab.press('Control+U');
    assert.equal((await pageNow(session.tab)).line, '');
    await session.insert('4');
    await session.press('Enter');
    const [complained] = await session.newScreens();
    assert.ok(complained.startsWith("That's not how it works!\n"));
    await session.press('Control+D');
    assert.equal(await session.state(), 'key');
    assert.deepEqual(await session.newScreens(), [FAREWELL]);
    await session.close();
});

test('the final wait: keys typed ahead, a lone Shift, Ctrl, Alt or CapsLock do not end it; a key does; play again', async () => {
    const session = await browsers.newSession();
    const { tab } = session;
    await session.newScreens();
    // The title screen is two choices on; its third option ends the game. The 7 is typed ahead.
    await session.sendLine('1 1 3 7');
    assert.equal(await session.state(), 'key');
    assert.equal((await session.newScreens()).at(-1), FAREWELL);
    for (const key of ['Shift', 'Control', 'Alt', 'CapsLock', 'CapsLock']) {
        await tab.press(key); // CapsLock twice, so that it is off again for what follows
    }
    await settle(tab);
    assert.equal(await session.state(), 'key');

    await tab.press('x');
    await session.waitForState('over');
    assert.deepEqual(await session.newScreens(), [], 'the key is not shown');
    const over = await pageNow(tab);
    assert.equal(over.line, '', 'nor typed');
    assert.match(over.over, /The game is over/);
    assert.ok(over.overShows);
    await tab.waitFor(() => document.activeElement.id === 'again');

    await tab.press('Enter');
    await session.newGame();
    assert.equal(await session.state(), 'reading');
    const [first] = await session.newScreens();
    assert.ok(startAgain.startsWith(first));
    const screens = await tab.evaluate(() => document.querySelectorAll('#transcript .screen').length);
    assert.equal(screens, 1, 'a new game, on a clear page');
    assert.ok(!(await pageNow(tab)).overShows);
    await session.close();
});

/** In the page: downloads the page starts are counted (window.downloads), not made: a prompt would take keys. */
function countDownloads() {
    window.downloads = 0;
    window.addEventListener(
        'click',
        (event) => {
            if (event.target.closest('a[download]')) {
                event.preventDefault();
                window.downloads += 1;
            }
        },
        true,
    );
}

test('at the farewell Tab and Shift+Tab reach the tools, whose keys do their own thing; a key elsewhere ends the wait', async () => {
    const session = await browsers.newSession();
    const { tab } = session;
    await session.sendLine('1 1 3');
    assert.equal(await session.state(), 'key');
    await tab.waitFor(() => document.activeElement.id === 'end' && !('handOver' in document.body.dataset));
    await tab.evaluate(countDownloads);
    /** Presses `key` once for each id in `ids`, the id of what has the focus after each press. */
    const reached = async (key, ids) => {
        const seen = [];
        while (seen.length < ids.length) {
            await tab.press(key);
            seen.push(await tab.evaluate(() => document.activeElement.id));
        }
        assert.deepEqual(seen, ids, `${key} from one control to the next`);
        assert.equal(await session.state(), 'key', `${key} ends nothing`);
    };
    /** Where the game is, whether the settings show, and how many downloads the page started. */
    const now = () =>
        tab.evaluate(() => ({
            state: document.body.dataset.state,
            settings: document.getElementById('settings-button').getAttribute('aria-expanded'),
            downloads: window.downloads,
        }));
    await reached('Shift+Tab', ['go-on-from', 'save-transcript', 'settings-button']);
    // Each key on a tool is the tool's, and ends nothing: Enter and Space press it, a letter does nothing.
    for (const [key, settings] of [['Enter', 'true'], [' ', 'false'], ['x', 'false']]) {
        await tab.press(key);
        await tab.waitFor((shown) => document.getElementById('settings').hidden === !shown, settings === 'true');
        await settle(tab);
        assert.deepEqual(await now(), { state: 'key', settings, downloads: 0 }, `${JSON.stringify(key)} on "Settings"`);
    }
    await reached('Tab', ['save-transcript']);
    for (const [key, downloads] of [['Enter', 1], [' ', 2], ['x', 2]]) {
        await tab.press(key);
        await tab.waitFor((expected) => window.downloads === expected, downloads);
        await settle(tab);
        const what = `${JSON.stringify(key)} on "Save the transcript"`;
        assert.deepEqual(await now(), { state: 'key', settings: 'false', downloads }, what);
    }
    await reached('Tab', ['go-on-from', 'end']);
    // Off the tools, a letter ends the wait as ever; "Play again" follows.
    await tab.press('x');
    await endsAndPlaysAgain(session);
    await session.close();
});

test('the final wait ends at a click, but not at the click that chose to end', async () => {
    const session = await browsers.newSession();
    const { tab } = session;
    await session.sendLine('1 1');
    const labels = await session.buttonLabels();
    assert.equal(labels[2], '3. Ew! End it!');
    await tab.click('#choices button:not(.answered)', 2);
    await session.waitForGame();
    await settle(tab);
    assert.equal(await session.state(), 'key');
    await tab.click('#log');
    await session.waitForState('over');
    await tab.waitFor(() => document.activeElement.id === 'again');
    await session.close();
});

test('a key let go before the page has ended the game still hands the focus to "Play again"', async () => {
    const session = await browsers.newSession();
    const { tab } = session;
    await session.sendLine('1 1 3');
    assert.equal(await session.state(), 'key');
    // Down and up in one go, as a quick finger on a busy phone has them: the release comes
    // before the page gets round to ending the game.
    await tab.evaluate(() => {
        for (const type of ['keydown', 'keyup']) {
            document.activeElement.dispatchEvent(new KeyboardEvent(type, { key: 'x', bubbles: true }));
        }
    });
    await session.waitForState('over');
    await tab.waitFor(() => document.activeElement.id === 'again');
    await session.close();
});

test('the final wait ends at any activation of "Save yourself" (a screen reader\'s, voice control\'s, a script\'s), and a key whose release never comes does not hold "Play again" from the focus', async (t) => {
    const cases = [
        // A plain click, as an assistive tool's default action arrives: no key, no pointer.
        ['click()', () => document.getElementById('end').click()],
        // A key pressed whose release never reaches the page (the window lost it, a tool ate it).
        ['a key never let go', () => document.activeElement.dispatchEvent(new KeyboardEvent('keydown', { key: 'x', code: 'KeyX', bubbles: true }))],
    ];
    for (const [how, activate] of cases) {
        await t.test(how, async () => {
            const session = await browsers.newSession();
            const { tab } = session;
            await session.sendLine('1 1 3');
            assert.equal(await session.state(), 'key');
            await tab.waitFor(() => document.activeElement.id === 'end');
            await tab.evaluate(activate);
            await endsAndPlaysAgain(session);
            await session.close();
        });
    }
});
