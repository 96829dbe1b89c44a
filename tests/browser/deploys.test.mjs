// Updates as a returning player meets them on a real static host, whose files the browser may
// keep ten minutes (Cache-Control: max-age) and ask for again by their ETags: an upload caught
// halfway is kept not at all, a whole one is taken whole; two copies of the site under one origin
// keep their own files; and a tab that began on the old build plays it again whole after another
// tab took the new one, while a game kept in the build it replaced is dropped, saying so. The
// second build (build_second_site.sh) says "poking" where the first says "typing", on the first
// screen.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { before, test } from 'node:test';

import { assertBeginsWith, expectedOutput, openBrowser } from './page_session.mjs';
import {
    cacheName,
    deploy,
    fileHashes,
    FIRST_SITE,
    keptFiles,
    NEW_WORD,
    OLD_WORD,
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

/** That the origin's caches are `build` alone, whole, kept for the page at `url`, and `others` besides. */
async function assertKeeps(session, url, build, others = {}) {
    const expected = { ...others, [cacheName(url, builds[build].version)]: wholeBuild(builds[build].hashes, url) };
    assert.deepEqual(await keptFiles(session.page), expected, `the caches keep the ${build} build for ${url}`);
}

/** Opens the page at `path` of the served site and waits until its worker keeps the site and serves the page. */
async function visit(browser, path = '') {
    const session = await browser.newSession(path);
    await session.page.evaluate(() => navigator.serviceWorker.ready);
    assert.equal(await updateSettled(session.page), false);
    await session.reload();
    assert.ok(await session.page.evaluate(() => navigator.serviceWorker.controller !== null), 'the worker serves');
    return session;
}

/**
 * Loads the page afresh (a game in the middle goes on in its own build at a reload) until it
 * plays `build`, at most `loads` times, each time once the new worker that the load found
 * finished installing; returns how many loads it took.
 */
async function loadUntil(session, build, loads) {
    for (let load = 1; load <= loads; ++load) {
        await session.reloadAfresh();
        // A load that takes a waiting worker reloads the page itself, with the new build.
        await session.page.waitForLoadState();
        await session.waitForGame();
        session.screensRead = 0;
        if ((await playedBuild(session)) === build) {
            return load;
        }
        await updateSettled(session.page);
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
    assert.equal(await updateSettled(session.page), false, 'no new worker waits with half the upload');
    await assertKeeps(session, browser.url, 'first');
    await playsOn(session, 'first');

    await deploy(SECOND_SITE, folder, (name) => name === 'grimstep.wasm');
    t.diagnostic(`the new build played at load ${await loadUntil(session, 'second', 2)} after the upload ended`);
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
    await deploy(FIRST_SITE, join(root, 'b'));
    const browser = await openBrowser(t, root, HOST);
    const a = await visit(browser, 'a/');
    const b = await visit(browser, 'b/');
    const bUrl = `${browser.url}b/`;
    const bKeeps = { [cacheName(bUrl, builds.first.version)]: wholeBuild(builds.first.hashes, bUrl) };
    await assertKeeps(a, `${browser.url}a/`, 'first', bKeeps);

    await deploy(SECOND_SITE, join(root, 'a'));
    await loadUntil(a, 'second', 2);
    await assertKeeps(a, `${browser.url}a/`, 'second', bKeeps);

    await browser.stopSite();
    for (const [session, build] of [
        [a, 'second'],
        [b, 'first'],
    ]) {
        await session.reload();
        assert.equal(await playedBuild(session), build, `offline, ${session.page.url()} plays its own build`);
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

/** The second build uploaded whole, and another tab that takes it over; its worker removes the first's files. */
async function anotherTabTakesTheSecond(browser, folder) {
    await deploy(SECOND_SITE, folder);
    const b = await browser.newSession();
    assert.equal(await playedBuild(b), 'first');
    await updateSettled(b.page);
    await loadUntil(b, 'second', 1);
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

test('a game kept in a build that another tab replaced is dropped, and the page says so once', async (t) => {
    const { folder, browser, a } = await firstBuildInATab(t);
    await a.sendLine('1'); // a game under way, kept for the tab
    const b = await anotherTabTakesTheSecond(browser, folder);

    const notice = () =>
        a.tab.evaluate(() => {
            const said = document.getElementById('notice');
            return said.hidden ? null : said.textContent;
        });
    await a.reload();
    assert.match((await notice()) ?? '', /^The game kept for this tab was played in an older version of GRIMSTEP/);
    assert.equal(await playedBuild(a), 'second', 'a new game, in the build at hand');
    assert.deepEqual(await a.newScreens(), [], 'and nothing of the old one');
    await a.reload();
    assert.equal(await notice(), null, 'said once');
    await a.close();
    await b.close();
});
