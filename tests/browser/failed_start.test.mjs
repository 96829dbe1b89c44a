// A start that fails is said, and can be tried again, in every engine: the host fails the .wasm
// (503) on the first visit; the page says so in its status, moves the focus to "Try again" (never
// to the page: the line it held is hidden), shows no game; "Try again" loads afresh and plays.
import assert from 'node:assert/strict';
import { env } from 'node:process';
import { after, before, test } from 'node:test';

import { launchEngine } from './engines/index.mjs';
import { serveFaultySite } from './faulty_host.mjs';
import { DESKTOP, ENGINE, expectedOutput, PageSession } from './page_session.mjs';

let host;
let browser;
let startAgain;
before(async () => {
    startAgain = await expectedOutput('start_again');
    host = await serveFaultySite(env.GRIMSTEP_SITE);
    browser = await launchEngine(ENGINE, { onlyFrom: host.url });
});
after(async () => {
    await browser?.close();
    await host?.stop();
});

/** In the page: its state, what its status says, where the focus is, and what shows of a game. */
function failure() {
    const shown = (id) => document.getElementById(id).checkVisibility();
    return {
        state: document.body.dataset.state,
        said: document.getElementById('notice').textContent,
        role: document.getElementById('notice').getAttribute('role'),
        focused: document.activeElement?.id || document.activeElement?.tagName,
        shown: ['try-again', 'line', 'choices', 'transcript'].filter(shown),
    };
}

test('a .wasm the host fails is said, the focus on "Try again", which loads afresh and plays', async () => {
    const stopFailing = host.failing('grimstep.wasm');
    const tab = await browser.newTab(DESKTOP);
    await tab.goto(host.url);
    // Once the hand-over ended (the line that held the focus stays until the focus moved on), and
    // why was said, after the focus moved.
    await tab.waitFor(
        () =>
            document.activeElement?.id === 'try-again' &&
            !('handOver' in document.body.dataset) &&
            document.getElementById('notice').textContent !== '',
    );
    const said = await tab.evaluate(failure);
    assert.match(said.said, /^The game cannot start here: it did not load \(.*grimstep\.wasm: 503.*\)\. Try again, or reload the page\.$/);
    assert.deepEqual({ ...said, said: undefined }, { state: 'failed', said: undefined, role: 'status', focused: 'try-again', shown: ['try-again'] });

    stopFailing();
    const session = new PageSession(tab, host.url);
    await session.choose('#try-again');
    await session.waitForGame();
    await session.sendLine('1 1 1 1 1 2');
    const shown = await session.shownSince();
    assert.ok(startAgain.startsWith(shown) && shown.length > 1000, 'the game plays from its first screen');
    const after = await tab.evaluate(failure);
    assert.deepEqual([after.said, after.shown.includes('try-again')], ['', false], 'nothing said, nothing to try again');
    // The failures the host made (where the engine tells them), and only those.
    assert.ok(host.failed > 0, 'the host failed the .wasm');
    const made = (problem) => /grimstep\.wasm|\b503\b/.test(problem);
    tab.problems.splice(0, tab.problems.length, ...tab.problems.filter((problem) => !made(problem)));
    await session.close();
});
