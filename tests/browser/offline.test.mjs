// The site offline and installed: after one visit the game loads and plays with the server
// stopped (Chromium's offline switch does not reliably reach a service worker's fetches, a stopped
// server does); a new build replaces the old files at the next load, never in the middle of a
// game; and Chromium finds nothing against installing it.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { expectedOutput, openBrowser } from './page_session.mjs';
import {
    cacheName,
    deploy,
    FIRST_SITE,
    NEW_WORD,
    OLD_WORD,
    SECOND_SITE,
    siteVersion,
    temporaryFolder,
    updateSettled,
} from './site_builds.mjs';

/** Waits until the site's service worker is active and has kept every file it names. */
function kept(page) {
    return page.evaluate(async () => {
        const registration = await navigator.serviceWorker.ready;
        const names = await caches.keys();
        return { active: registration.active !== null, caches: names.length };
    });
}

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
    const folder = await temporaryFolder(t);
    await deploy(FIRST_SITE, folder);
    const browser = await openBrowser(t, folder);
    const session = await browser.newSession();
    await kept(session.page);
    await session.load(() => session.page.reload()); // now the worker serves the page
    const [first] = await session.newScreens();
    assert.ok(first.includes(OLD_WORD));
    await session.sendLine('1 1');

    // The next build, uploaded whole: a new worker, which keeps it beside the old one.
    await deploy(SECOND_SITE, folder);
    assert.equal(await updateSettled(session.page), true, 'a new worker waits');

    // The game that goes on is the old build's; the new one waits, kept, until it ends.
    assert.equal(await session.page.locator('#transcript .screen').count(), 3, 'the game went on');
    await session.sendLine('3'); // the title screen's "Ew! End it!"
    await session.waitForState('key');
    await session.tab.press('x');
    await session.waitForState('over');
    const oldCaches = await session.page.evaluate(() => caches.keys());
    assert.equal(oldCaches.length, 2, 'both builds are kept while the old one plays');

    // With the game over, the next load is the new build's, and the old files go.
    await session.load(() => session.page.reload());
    const firstScreenSays = (word) => document.querySelector('#transcript .screen')?.textContent.includes(word);
    await session.page.waitForFunction(firstScreenSays, NEW_WORD);
    await session.waitForGame();
    assert.equal((await session.newScreens()).length, 1, 'a new game on the new build');
    const version = await siteVersion(SECOND_SITE);
    const left = await session.page.evaluate(() => caches.keys());
    assert.deepEqual(left, [cacheName(browser.url, version)], 'the old files are gone');
    await session.close();
});
