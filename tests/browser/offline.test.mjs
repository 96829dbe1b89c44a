// The site offline and installed: after one visit the game loads and plays with the server
// stopped (Chromium's offline switch does not reliably reach a service worker's fetches, a stopped
// server does); a new build replaces the old files at the next load, never in the middle of a
// game; and Chromium finds nothing against installing it.
import assert from 'node:assert/strict';
import { cp, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { env } from 'node:process';
import { test } from 'node:test';

import { expectedOutput, openBrowser } from './page_session.mjs';

/** Waits until the site's service worker is active and has kept every file it names. */
function kept(page) {
    return page.evaluate(async () => {
        const registration = await navigator.serviceWorker.ready;
        const names = await caches.keys();
        return { active: registration.active !== null, caches: names.length };
    });
}

/** The text the note under the game says. */
const note = (session) => session.page.locator('.note').textContent();

test('after one visit the game loads and plays with the server stopped', async (t) => {
    const browser = await openBrowser(t);
    const session = await browser.newSession();
    assert.deepEqual(await kept(session.page), { active: true, caches: 1 });
    await browser.stopSite();

    await session.load(() => session.page.reload());
    const expected = await expectedOutput('start_again');
    let shown = await session.shownSince();
    await session.sendLine('1 1 1 1 1 2');
    shown += await session.shownSince();
    assert.ok(expected.startsWith(shown) && shown.length > 1000, 'the page plays as it did online');
    session.problems.length = 0; // a reload that asks the stopped server whether the worker changed fails
    await session.close();
});

test('Chromium finds nothing against installing the site', async (t) => {
    const browser = await openBrowser(t);
    const session = await browser.newSession();
    await kept(session.page);
    const cdp = await session.page.context().newCDPSession(session.page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    await session.close();
});

test('a new build replaces the old files at the next load, not while a game goes on', async (t) => {
    const folder = await mkdtemp(join(tmpdir(), 'grimstep-site-'));
    t.after(() => rm(folder, { recursive: true, force: true }));
    await cp(env.GRIMSTEP_SITE, folder, { recursive: true });
    const browser = await openBrowser(t, folder);
    const session = await browser.newSession();
    await kept(session.page);
    await session.load(() => session.page.reload()); // now the worker serves the page
    const oldNote = await note(session);
    await session.sendLine('1 1');

    // The next build: another note, and so another worker with a version of its own.
    const page = join(folder, 'index.html');
    await writeFile(page, (await readFile(page, 'utf8')).replace('Reloading the page', 'Reloading this page'));
    const worker = join(folder, 'service-worker.js');
    await writeFile(worker, (await readFile(worker, 'utf8')).replace(/grimstep-[0-9a-f]+/, 'grimstep-next'));

    // The game that goes on is the old build's; the new one waits, kept, for the next load.
    await session.page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        await registration.update();
        for (let tries = 0; !registration.waiting; ++tries) {
            if (tries === 200) {
                throw new Error('no new worker waits');
            }
            await new Promise((resolve) => setTimeout(resolve, 50));
        }
    });
    assert.equal(await note(session), oldNote);
    assert.equal(await session.page.locator('#log .screen').count(), 3, 'the game went on');
    await session.sendLine('1');
    assert.equal(await session.state(), 'reading');

    await session.load(() => session.page.reload());
    await session.page.waitForFunction(() => document.querySelector('.note').textContent.includes('this page'));
    await session.waitForGame();
    assert.equal((await session.newScreens()).length, 1, 'a new game on the new build');
    assert.deepEqual(await session.page.evaluate(() => caches.keys()), ['grimstep-next'], 'the old files are gone');
    await session.close();
});
