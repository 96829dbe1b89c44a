// The game starts wherever the page's script runs, in Chromium: with service workers blocked,
// with site data refused (no storage, no worker), in a sandboxed frame of another origin's page
// (as game portals embed games), and with the tab's storage full. And the player's place outlives
// a tab that the browser froze and then reloaded, as a phone discards a tab in the background. On
// a touch screen the typed line takes the focus only once the player types.
import assert from 'node:assert/strict';
import { mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { env } from 'node:process';
import { after, before, test } from 'node:test';

import { serveSite } from '../../app/web/serve.mjs';
import { CHROMIUM_ARGUMENTS, ChromiumTab, playwright } from './engines/chromium.mjs';
import { expectedOutput, openBrowsers, PageSession, shownScreens, WAIT_MS } from './page_session.mjs';

let browsers;
let startAgain; // the expected output of a play-through that begins on the first screen
before(async () => {
    browsers = await openBrowsers('chromium');
    startAgain = await expectedOutput('start_again');
});
after(() => browsers?.close());

/** Plays the first two lines of the start-again route and holds the screens to its output. */
async function playsTheStart(session) {
    let shown = await session.shownSince();
    await session.sendLine('1 1 1 1 1 2');
    shown += await session.shownSince();
    assert.ok(startAgain.startsWith(shown) && shown.length > 1000, 'the page plays the game');
}

/** The screens in the transcript. */
const screenCount = (session) => session.tab.evaluate(() => document.querySelectorAll('#transcript .screen').length);

test('with service workers blocked the game starts, plays and keeps its place', async () => {
    const context = await browsers.newContext(undefined, { serviceWorkers: 'block' });
    const tab = await ChromiumTab.open(await context.newPage(), { onlyFrom: browsers.url, closeContext: true });
    const session = await PageSession.open(tab, browsers.url);
    await playsTheStart(session);
    const screens = await screenCount(session);
    await session.reload();
    assert.equal(await screenCount(session), screens, 'back where it was');
    await session.close();
});

test('with site data refused the game starts and plays, and a reload starts afresh', async (t) => {
    const profile = await mkdtemp(join(tmpdir(), 'grimstep-chromium-'));
    let context = null;
    // In this order: Chromium writes into its profile until it has closed (a test's after hooks run
    // in the order they were added, and the profile removed first once failed, the browser left open).
    t.after(async () => {
        await context?.close();
        await rm(profile, { recursive: true, force: true });
    });
    // Chromium's setting "Don't allow sites to save data": no storage, no service worker.
    await mkdir(join(profile, 'Default'));
    const refused = { profile: { default_content_setting_values: { cookies: 2 } } };
    await writeFile(join(profile, 'Default', 'Preferences'), JSON.stringify(refused));
    const { chromium, executablePath } = playwright();
    context = await chromium.launchPersistentContext(profile, { executablePath, args: CHROMIUM_ARGUMENTS });
    const tab = await ChromiumTab.open(await context.newPage(), { onlyFrom: browsers.url });
    const session = await PageSession.open(tab, browsers.url);
    assert.equal(await tab.evaluate(() => navigator.serviceWorker.getRegistration().then(Boolean, () => 'refused')), 'refused');
    await playsTheStart(session);
    await session.reload();
    assert.equal(await screenCount(session), 1, 'nothing could be kept');
    await session.close();
});

test('in a sandboxed frame of another origin the game starts and plays', async (t) => {
    const folder = await mkdtemp(join(tmpdir(), 'grimstep-portal-'));
    t.after(() => rm(folder, { recursive: true, force: true }));
    await writeFile(
        join(folder, 'index.html'),
        `<!doctype html><title>A portal</title><link rel="icon" href="data:,"><iframe sandbox="allow-scripts" src="${browsers.url}" title="GRIMSTEP" width="800" height="600"></iframe>`,
    );
    const portal = await serveSite(folder); // another port: another origin
    t.after(() => portal.stop());
    const context = await browsers.newContext();
    const page = await context.newPage();
    const tab = await ChromiumTab.open(page, { closeContext: true });
    await page.goto(portal.url);
    const frame = page.frames().find((each) => each.url() === browsers.url);
    await frame.waitForFunction(() => document.body.dataset.state === 'reading', null, { timeout: WAIT_MS });
    assert.equal(await frame.evaluate(() => window.origin), 'null', 'the frame has an origin of its own');
    await frame.locator('#choices button:not(.answered)').first().click();
    await frame.waitForFunction(() => document.querySelectorAll('#transcript .screen').length === 2, null, { timeout: WAIT_MS });
    const screens = (await frame.evaluate(shownScreens, 0)).map(({ text }) => text);
    assert.ok(startAgain.startsWith(screens.join('')), 'the first two screens of the game');
    await tab.close();
    assert.deepEqual(tab.problems, [], 'the page had problems');
});

test('with the .wasm served as bytes of no known type, as some hosts serve it, the game starts', async () => {
    const context = await browsers.newContext();
    await context.route('**/grimstep.wasm', async (route) => {
        const response = await route.fetch();
        await route.fulfill({ response, headers: { ...response.headers(), 'content-type': 'application/octet-stream' } });
    });
    const tab = await ChromiumTab.open(await context.newPage(), { onlyFrom: browsers.url, closeContext: true });
    const session = await PageSession.open(tab, browsers.url);
    await playsTheStart(session);
    // A second request for the .wasm (the preload's, where the page's own fetch did not use it) may
    // still be in the handler: let it answer before the context goes, or it answers a closed one.
    await context.unrouteAll({ behavior: 'wait' });
    await session.close();
});

test('a tab frozen and then loaded again, as a discarded tab comes back, is where it was', async () => {
    const session = await browsers.newSession();
    await playsTheStart(session);
    const before = await session.tab.evaluate(() => document.getElementById('transcript').textContent);
    const cdp = await session.page.context().newCDPSession(session.page);
    await cdp.send('Page.setWebLifecycleState', { state: 'frozen' });
    await session.reload();
    assert.equal(await session.tab.evaluate(() => document.getElementById('transcript').textContent), before);
    await session.close();
});

test('with the storage full the game goes on and only its place is lost; the site keeps it where only the tab cannot', async () => {
    const cases = [
        { full: ['sessionStorage'], offered: true },
        { full: ['sessionStorage', 'localStorage'], offered: false },
    ];
    for (const { full, offered } of cases) {
        const session = await browsers.newSession();
        await session.tab.evaluate((names) => {
            for (const name of names) {
                let index = 0;
                for (let size = 64 * 1024; size >= 1; size = Math.floor(size / 2)) {
                    try {
                        for (;;) {
                            window[name].setItem(`${++index}`, 'x'.repeat(size));
                        }
                    } catch {
                        // full for this size: smaller ones may still fit
                    }
                }
            }
        }, full);
        await playsTheStart(session);
        await session.tab.reload();
        await session.offered();
        assert.equal((await session.offer()) !== null, offered, `${full.join(' and ')} full: the offer to go on`);
        if (!offered) {
            assert.equal(await screenCount(session), 1, 'a new game: the place could not be kept');
        }
        await session.close();
    }
});

test('on a touch screen the typed line takes the focus at the first key typed, and the key', async () => {
    const session = await browsers.newSession({ width: 360, height: 740, touch: true });
    const focus = () =>
        session.tab.evaluate(() => [
            document.activeElement.id || document.activeElement.tagName,
            document.getElementById('line').value,
        ]);
    assert.deepEqual(await focus(), ['BODY', ''], 'no on-screen keyboard at load');
    await session.tab.press('Shift'); // no character: nothing moves
    assert.deepEqual(await focus(), ['BODY', '']);
    await session.tab.press('2');
    assert.deepEqual(await focus(), ['line', '2'], 'the key is typed in the line');
    await session.press('Enter');
    assert.equal((await session.newScreens()).length, 2, 'and sent as typed');
    await session.close();
});

test('a game that cannot be made (no memory for it, as on a phone) is said, and "Try again" makes it', async () => {
    const context = await browsers.newContext();
    await context.addInitScript(() => {
        const instantiate = WebAssembly.instantiate;
        let refused = false;
        WebAssembly.instantiate = function (...args) {
            if (refused) {
                return instantiate.apply(this, args);
            }
            refused = true;
            return Promise.reject(new RangeError('WebAssembly.instantiate(): Out of memory'));
        };
        // Where the focus is as the notice is filled, and how long it has been there: on "Try again"
        // long enough for a screen reader to have said it, which passes over a status filled with it.
        globalThis.focusAtNotice = [];
        let focusedAt = 0;
        document.addEventListener('focusin', () => (focusedAt = performance.now()));
        document.addEventListener('DOMContentLoaded', () => {
            const notice = document.getElementById('notice');
            const filled = () =>
                notice.textContent &&
                focusAtNotice.push({ id: document.activeElement?.id, heardFirst: performance.now() - focusedAt >= 300 });
            new MutationObserver(filled).observe(notice, { childList: true, characterData: true, subtree: true });
        });
    });
    const tab = await ChromiumTab.open(await context.newPage(), { onlyFrom: browsers.url, closeContext: true });
    await tab.goto(browsers.url);
    await tab.waitFor(() => document.getElementById('notice').textContent !== '' && !('handOver' in document.body.dataset));
    const said = await tab.evaluate(() => [document.body.dataset.state, document.getElementById('notice').textContent, focusAtNotice]);
    assert.deepEqual(said, [
        'failed',
        'The game cannot start here: it did not load (WebAssembly.instantiate(): Out of memory). Try again, or reload the page.',
        [{ id: 'try-again', heardFirst: true }],
    ]);
    const session = new PageSession(tab, browsers.url);
    await session.choose('#try-again');
    await session.waitForGame();
    await playsTheStart(session);
    await session.close();
});
