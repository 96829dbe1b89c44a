// Updates as a returning player meets them on a real static host, whose files the browser may
// keep ten minutes (Cache-Control: max-age) and ask for again by their ETags, in the engine of the
// run (Chromium, Firefox), its tabs sharing one profile: an upload caught halfway is kept not at
// all, a whole one is taken whole; two copies of the site under one origin keep their own files. A
// new build never changes the files under a game: a tab that reloads mid-game comes back to its own
// game in its own build, whether a new build waits, took over late (after the page stopped waiting
// for it), or was taken by another tab; the older build's files go once one window of the site
// remains; and only where they are gone is the game dropped, saying so once. The second build
// (build_second_site.sh) says "poking" where the first says "typing", on the first screen.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { before, test } from 'node:test';

import { assertBeginsWith, expectedOutput, openBrowser, WAIT_MS } from './page_session.mjs';
import {
    cacheName,
    deploy,
    deployHeldBack,
    fileHashes,
    FIRST_SITE,
    keptFiles,
    NEW_WORD,
    OLD_WORD,
    pageOnlyBuild,
    SECOND_SITE,
    siteVersion,
    temporaryFolder,
    updateSettled,
    wholeBuild,
} from './site_builds.mjs';

const HOST = { host: true };

let builds; // for each build: its files' hashes, its version and what it plays
before(async () => {
    const firstPlays = await expectedOutput('start_again');
    assert.ok(firstPlays.split('\n', 1)[0].includes(OLD_WORD), `the first screen says "${OLD_WORD}"`);
    const build = async (site, plays) => ({ hashes: await fileHashes(site), version: await siteVersion(site), plays });
    builds = {
        first: await build(FIRST_SITE, firstPlays),
        second: await build(SECOND_SITE, firstPlays.replace(OLD_WORD, NEW_WORD)),
    };
    assert.notEqual(builds.first.version, builds.second.version);
});

/** Which build the page plays, by its first screen, which must be that build's. */
async function playedBuild(session) {
    const [first] = await session.newScreens();
    const build = first.includes(NEW_WORD) ? 'second' : 'first';
    assertBeginsWith(builds[build].plays, first, `the ${build} build's first screen`);
    return build;
}

/** Plays on from the first screen, and fails unless the page shows what `build` plays. */
async function playsOn(session, build) {
    await session.sendLine('1 1 1 1 1 2');
    const shown = await session.shownSince();
    assert.ok(shown.length > 1000);
    assertBeginsWith(builds[build].plays.slice(builds[build].plays.indexOf('(UN)NORMAL')), shown, 'the game');
}

/** Every screen of the game on the page, from its first, each as the game's bytes. */
async function gameShown(session) {
    session.screensRead = 0;
    return session.newScreens();
}

/** A game under way in `session`, one choice made (the tab keeps it): what it shows. */
async function gameUnderWay(session) {
    await session.sendLine('1');
    const shown = await gameShown(session);
    assert.equal(shown.length, 2, 'the first screen and the next');
    return shown;
}

/**
 * Fails unless the page that `session` just loaded shows again the game that showed `before`, in
 * the build `build`, and plays on as that build plays at the line `next` (start_again's replies).
 */
async function cameBack(session, before, build, next) {
    assert.deepEqual(await gameShown(session), before, 'the game comes back where the player left it');
    assert.ok(before[0].includes(build === 'first' ? OLD_WORD : NEW_WORD), `a game of the ${build} build`);
    await session.sendLine(next);
    const shown = (await gameShown(session)).join('');
    assert.ok(shown.length > before.join('').length + 200, 'and goes on');
    assertBeginsWith(builds[build].plays, shown, 'the game that came back');
}

/** That the origin's caches are `build` alone, whole, kept for the page at `url`, and `others` besides. */
async function assertKeeps(session, url, build, others = {}) {
    const expected = { ...others, [cacheName(url, builds[build].version)]: wholeBuild(builds[build].hashes, url) };
    assert.deepEqual(await keptFiles(session.tab), expected, `the caches keep the ${build} build for ${url}`);
}

/**
 * The origin's caches whose names begin with `among`, sorted, once they are `expected` or
 * WAIT_MS has passed. Waited for in the page: a wait whose test is a promise would pass at once in
 * some engines.
 */
function cachesBecome(session, expected, among = '') {
    return session.tab.evaluate(
        async ([expected, among, waitMs]) => {
            const until = performance.now() + waitMs;
            const names = async () => (await caches.keys()).filter((name) => name.startsWith(among)).sort();
            let now = await names();
            while (JSON.stringify(now) !== JSON.stringify(expected) && performance.now() < until) {
                await new Promise((resolve) => setTimeout(resolve, 50));
                now = await names();
            }
            return now;
        },
        [[...expected].sort(), among, WAIT_MS],
    );
}

/**
 * Waits until the origin's caches for the site at `url` are the one of `build` alone: the page
 * of the newest build asks its worker to let the older go once it is the site's only window.
 */
async function tidied(session, url, build) {
    const tidy = await cachesBecome(session, [cacheName(url, builds[build].version)], cacheName(url, ''));
    assert.deepEqual(tidy, [cacheName(url, builds[build].version)], `the ${build} build's cache alone, in ${WAIT_MS} ms`);
}

/** The caches that keep both builds whole for the site at `url`. */
const bothBuilds = (url) => ({
    [cacheName(url, builds.first.version)]: wholeBuild(builds.first.hashes, url),
    [cacheName(url, builds.second.version)]: wholeBuild(builds.second.hashes, url),
});

/** In the page: where it is, and whether its site's worker serves it and another waits. */
function workers(session) {
    return session.tab.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        return {
            at: location.href,
            served: navigator.serviceWorker.controller !== null,
            waiting: registration?.waiting != null,
        };
    });
}

/**
 * Reloads the page of `session`, whose game was played in `build`: it goes to that build, kept
 * apart under `url` by the worker, and waits for the game there.
 */
async function reloadIntoBuild(session, url, build) {
    await session.reload();
    assert.equal((await workers(session)).at, `${url}build/${builds[build].version}/`, 'its build, kept apart');
}

/** Opens the page at `path` of the served site and waits until its worker keeps the site and serves the page. */
async function visit(browser, path = '') {
    const session = await browser.newSession(path);
    await session.tab.evaluate(() => navigator.serviceWorker.ready);
    assert.equal(await updateSettled(session.tab), false);
    await session.reload();
    assert.ok((await workers(session)).served, 'the worker serves');
    return session;
}

/**
 * Loads the page afresh (a game in the middle goes on in its own build at a reload) until it
 * plays `build`, at most `loads` times, each time once the new worker that the load found
 * finished installing; returns how many loads it took. A load that takes a waiting worker loads
 * the page again itself, with the new build: the game waited for is that page's.
 */
async function loadUntil(session, build, loads) {
    for (let load = 1; load <= loads; ++load) {
        await session.reloadAfresh();
        if ((await playedBuild(session)) === build) {
            return load;
        }
        await updateSettled(session.tab);
    }
    assert.fail(`the page still plays the other build after ${loads} loads`);
}

test('an upload caught halfway is kept not at all; once whole, it is taken whole within two loads', async (t) => {
    const folder = await temporaryFolder(t);
    await deploy(FIRST_SITE, folder);
    const browser = await openBrowser(t, folder, HOST);
    const session = await visit(browser);
    await assertKeeps(session, browser.url, 'first');

    // Everything but the .wasm: a new grimstep.js beside the old grimstep.wasm.
    await deploy(SECOND_SITE, folder, (name) => name !== 'grimstep.wasm');
    await session.reload();
    assert.equal(await playedBuild(session), 'first');
    assert.equal(await updateSettled(session.tab), false, 'no new worker waits with half the upload');
    await assertKeeps(session, browser.url, 'first');
    await playsOn(session, 'first');

    await deploy(SECOND_SITE, folder, (name) => name === 'grimstep.wasm');
    t.diagnostic(`the new build played at load ${await loadUntil(session, 'second', 2)} after the upload ended`);
    await tidied(session, browser.url, 'second');
    await assertKeeps(session, browser.url, 'second');

    await browser.stopSite();
    await session.reload();
    assert.equal(await playedBuild(session), 'second', 'offline, the new build plays');
    await playsOn(session, 'second');
    session.problems.length = 0; // a reload that asks the stopped server whether the worker changed fails
    await session.close();
});

test('two copies of the site under one origin each keep their own files through an update', async (t) => {
    const root = await temporaryFolder(t);
    await deploy(FIRST_SITE, join(root, 'a'));
    await deploy(FIRST_SITE, join(root, 'build', 'b')); // a folder named as a build kept apart is named, and no such build
    const browser = await openBrowser(t, root, HOST);
    const a = await visit(browser, 'a/');
    const b = await visit(browser, 'build/b/');
    const bUrl = `${browser.url}build/b/`;
    const bKeeps = { [cacheName(bUrl, builds.first.version)]: wholeBuild(builds.first.hashes, bUrl) };
    await assertKeeps(a, `${browser.url}a/`, 'first', bKeeps);

    await deploy(SECOND_SITE, join(root, 'a'));
    await loadUntil(a, 'second', 2);
    await tidied(a, `${browser.url}a/`, 'second');
    await assertKeeps(a, `${browser.url}a/`, 'second', bKeeps);

    await browser.stopSite();
    for (const [session, build, path] of [
        [a, 'second', 'a/'],
        [b, 'first', 'build/b/'],
    ]) {
        await session.reload();
        assert.equal(await playedBuild(session), build, `offline, ${path} plays its own build`);
        await playsOn(session, build);
        session.problems.length = 0; // as above: the stopped server
        await session.close();
    }
});

/** The first build served as a static host serves it, and a tab on it, served by its worker. */
async function firstBuildInATab(t) {
    const folder = await temporaryFolder(t);
    await deploy(FIRST_SITE, folder);
    const browser = await openBrowser(t, folder, HOST);
    const a = await visit(browser);
    assert.equal(await playedBuild(a), 'first');
    return { folder, browser, a };
}

/**
 * The second build uploaded whole, and another tab that takes it over: at once, where the browser
 * found and kept it as the tab opened (Firefox can), else at its next load.
 */
async function anotherTabTakesTheSecond(browser, folder) {
    await deploy(SECOND_SITE, folder);
    const b = await browser.newSession('', { afresh: true }); // a game goes on in the other tab
    if ((await playedBuild(b)) === 'first') {
        await updateSettled(b.tab);
        await loadUntil(b, 'second', 1);
    }
    return b;
}

test("a tab's next game is its own build's, whole, after another tab took a new one", async (t) => {
    const { folder, browser, a } = await firstBuildInATab(t);
    // The title screen is two choices on; its third option ends the game; a key ends the wait.
    await a.sendLine('1 1 3');
    await a.waitForState('key');
    await a.tab.press('x');
    await a.waitForState('over');
    await a.tab.waitFor(() => document.getElementById('again').checkVisibility());
    const b = await anotherTabTakesTheSecond(browser, folder);

    await a.choose('#again');
    await a.newGame();
    assert.equal(await playedBuild(a), 'first', 'the old tab plays its own build again');
    await playsOn(a, 'first');
    await a.close();
    await b.close();
});

test('a reload in the middle of a game, with a new build waiting, comes back to it in its own build', async (t) => {
    const { folder, browser, a } = await firstBuildInATab(t);
    const before = await gameUnderWay(a);
    await deploy(SECOND_SITE, folder);
    assert.equal(await updateSettled(a.tab), true, 'the new build waits');

    await a.reload();
    assert.deepEqual(
        await workers(a),
        { at: browser.url, served: true, waiting: true },
        'here, served by the same worker: the new build still waits',
    );
    await cameBack(a, before, 'first', '1 1 1 1 2');
    assert.deepEqual(await keptFiles(a.tab), bothBuilds(browser.url), 'the new build still kept, waiting');
    await a.close();
});

test('a take-over that comes after the page stopped waiting for it changes nothing under the game', async (t) => {
    const { folder, browser, a } = await firstBuildInATab(t);
    await deployHeldBack(SECOND_SITE, folder);
    assert.equal(await updateSettled(a.tab), true, 'the new build waits');

    // This load asks the new worker to take over, waits for it in vain, and plays the build at hand.
    await a.reloadAfresh();
    assert.equal(await playedBuild(a), 'first');
    assert.deepEqual(await workers(a), { at: browser.url, served: true, waiting: true }, 'no take-over yet');
    await gameUnderWay(a);

    // Now it takes over, late.
    await a.tab.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        const served = navigator.serviceWorker.controller;
        window.tookOver = () => navigator.serviceWorker.controller !== served;
        registration.waiting.postMessage('go on');
    });
    await a.tab.waitFor(() => window.tookOver() && navigator.serviceWorker.controller.state === 'activated');
    assert.deepEqual(await keptFiles(a.tab), bothBuilds(browser.url), 'both builds kept');
    await a.sendLine('1 1 1 1 2');
    const shown = (await gameShown(a)).join('');
    assertBeginsWith(builds.first.plays, shown, 'the game under the take-over');
    assert.deepEqual(await keptFiles(a.tab), bothBuilds(browser.url), 'both builds kept');

    // The player reloads in the middle of the game: it comes back, in its build kept apart.
    const sofar = await gameShown(a);
    await reloadIntoBuild(a, browser.url, 'first');
    await cameBack(a, sofar, 'first', '1 1 3 1 1');
    await a.close();
});

test('a game in a build that another tab replaced comes back; the old files go once no window plays them and no game kept names them', async (t) => {
    const { folder, browser, a } = await firstBuildInATab(t);
    const before = await gameUnderWay(a);
    const b = await anotherTabTakesTheSecond(browser, folder);
    await b.reload(); // the newest build's page asks to tidy again, but another window plays the old build
    assert.equal(await playedBuild(b), 'second');

    await reloadIntoBuild(a, browser.url, 'first');
    await cameBack(a, before, 'first', '1 1 1 1 2');
    assert.deepEqual(await keptFiles(b.tab), bothBuilds(browser.url), 'both builds kept');

    // Closed, a's game is still kept (a tab reopened comes back to it): another visit, in the build
    // of another story, cannot play it, and forgets it as it loads.
    await a.close();
    await (await visit(browser)).close();
    await b.reload(); // now the only window, and no game kept names the first build
    await tidied(b, browser.url, 'second');
    await assertKeeps(b, browser.url, 'second');
    await b.close();
});

test('a game kept in a build whose files are gone is dropped, and the page says so once', async (t) => {
    const { folder, browser, a } = await firstBuildInATab(t);
    await gameUnderWay(a);
    const b = await anotherTabTakesTheSecond(browser, folder);
    await b.tab.evaluate((name) => caches.delete(name), cacheName(browser.url, builds.first.version));

    const notice = () =>
        a.tab.evaluate(() => {
            const said = document.getElementById('notice');
            const shown = said.checkVisibility() && !said.hidden;
            return { role: said.getAttribute('role'), shown, text: said.textContent };
        });
    await reloadIntoBuild(a, browser.url, 'first'); // where its files are no more
    const said = await notice();
    assert.match(said.text, /^The game kept for this tab was played in an older version of GRIMSTEP/);
    assert.deepEqual({ ...said, text: undefined }, { role: 'status', shown: true, text: undefined }, 'a status, shown');
    assert.equal(await playedBuild(a), 'second', 'a new game, in the build at hand');
    assert.deepEqual(await a.newScreens(), [], 'and nothing of the old one');
    await a.reload();
    assert.deepEqual(await notice(), { role: 'status', shown: true, text: '' }, 'said once: the status empty again');
    await a.close();
    await b.close();
});

test('a game kept another day goes on in a build that changed the page alone; where the story changed, it is dropped, said once', async (t) => {
    const { folder, browser, a } = await firstBuildInATab(t);
    const before = await gameUnderWay(a);
    const pageOnly = await pageOnlyBuild(FIRST_SITE, await temporaryFolder(t));
    await deploy(pageOnly, folder);
    assert.equal(await updateSettled(a.tab), true, 'the new build waits');

    // The tab closed, another opens: no game of its own, it takes the new build, and offers.
    let session = await a.anotherDay();
    assert.equal(await session.tab.evaluate(async () => (await import('./version.js')).SITE_VERSION), await siteVersion(pageOnly));
    assert.notEqual(await session.offer(), null, 'the game played in another build of the page is offered');
    await session.press('Enter');
    assert.deepEqual(await gameShown(session), before, 'and comes back where the player left it');

    await deploy(SECOND_SITE, folder);
    assert.equal(await updateSettled(session.tab), true, 'a build of another story waits');
    session = await session.anotherDay();
    const notice = () => session.tab.evaluate(() => document.getElementById('notice').textContent);
    assert.equal(await session.offer(), null, 'a game of another story is not offered');
    assert.equal(await notice(), 'The game kept from your last visit was played in an older version of GRIMSTEP, so a new game begins.');
    assert.equal(await playedBuild(session), 'second', 'a new game, of the new story');
    await session.reload();
    assert.equal(await notice(), '', 'said once');
    await session.close();
});

/** Fails after a while: what was waited for did not come. */
const waitedFor = (what) => new Promise((_, failed) => setTimeout(() => failed(new Error(`${what}: not in ${WAIT_MS} ms`)), WAIT_MS).unref());

/** In the page: the builds its scripts and itself came from, as the worker names them on each ('' where none did). */
function buildsLoaded(session) {
    return session.tab.evaluate(() => {
        const own = ({ name }) => /\.(js|wasm)$/.test(new URL(name).pathname);
        const entries = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource').filter(own)];
        const named = (entry) => entry.serverTiming.find(({ name }) => name === 'build')?.description ?? '';
        return [...new Set(entries.map(named))];
    });
}

test('a tab that loads as another tab takes a new build over plays one build, refusing a start of two', async (t) => {
    const folder = await temporaryFolder(t);
    await deploy(FIRST_SITE, folder);
    // No host's cache headers: the file asked of the host reaches it, not the browser's HTTP cache.
    const browser = await openBrowser(t, folder, { faulty: true });
    const a = await visit(browser);
    const b = await visit(browser);
    assert.deepEqual(await buildsLoaded(a), [builds.first.version], 'every file named as the first build’s');
    await deploy(SECOND_SITE, folder);
    assert.equal(await updateSettled(a.tab), true, 'the new build waits');

    // Tab a loads again, and one of its files comes late: the first build's worker has it no more,
    // and the host keeps it waiting, while tab b asks the new build to take over.
    const url = `${browser.url}page.js`;
    await a.tab.evaluate(([name, file]) => caches.open(name).then((cache) => cache.delete(file)), [cacheName(browser.url, builds.first.version), url]);
    const late = browser.host.hold('page.js');
    await a.tab.evaluate(() => setTimeout(() => location.reload()));
    const { release } = await Promise.race([late, waitedFor('the late file to be asked for')]);
    // Firefox lets the old worker answer what it holds before the new one takes over (the late file
    // waits in it); Chromium's router asks the host itself, and the new worker takes over at once.
    const controllerChanged = b.tab.evaluate(
        () => new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true })),
    );
    const tookOver = () => Promise.race([controllerChanged, waitedFor('the take-over')]);
    await b.tab.evaluate(async () => (await navigator.serviceWorker.getRegistration()).waiting.postMessage('take over'));
    if (browser.engine !== 'firefox') {
        await tookOver();
    }
    release(); // the file from the host: no build's that the worker names
    await tookOver();

    await a.waitForGame();
    a.screensRead = 0;
    assert.equal(await playedBuild(a), 'second', 'the new build');
    assert.deepEqual(await buildsLoaded(a), [builds.second.version], 'and its files alone');
    await playsOn(a, 'second');
    await a.close();
    b.problems.length = 0; // its build taken over under it: a reload asks in vain for what it no longer plays
    await b.close();
});

test('the newest build lets older builds go but those that kept games name, the newest three of them', async (t) => {
    const root = await temporaryFolder(t);
    await deploy(FIRST_SITE, join(root, 'a'));
    const browser = await openBrowser(t, root, HOST);
    const session = await visit(browser, 'a/');
    const url = `${browser.url}a/`;
    const own = cacheName(url, builds.first.version);
    const elsewhere = cacheName(`${browser.url}b/`, 'older'); // another copy's: never this copy's to tidy
    // Older builds of this copy, oldest first, as a worker makes their caches.
    const older = ['1', '2', '3', '4', '5'].map((version) => cacheName(url, `older${version}`));
    await session.tab.evaluate((names) => names.reduce((made, name) => made.then(() => caches.open(name)), Promise.resolve()), [
        elsewhere,
        ...older,
    ]);
    await session.tab.evaluate(async (keep) => {
        const { SITE_VERSION } = await import('./version.js');
        (await navigator.serviceWorker.ready).active.postMessage({ tidy: SITE_VERSION, keep });
    }, ['older1', 'older2', 'older4', 'older5', 'older6']);
    const kept = [own, elsewhere, older[1], older[3], older[4]].sort();
    const names = await cachesBecome(session, kept);
    assert.deepEqual(names, kept);
    await session.close();
});
