// The page itself, in Chromium: its first screen and how fast it comes, its parts, the buttons,
// what it says when the game cannot start, what it may load and run, and how big it is. (The
// typed line's keys, the final wait and playing again are farewell.test.mjs's, in every engine.)
import assert from 'node:assert/strict';
import { readFile, stat } from 'node:fs/promises';
import { join } from 'node:path';
import { env } from 'node:process';
import { after, before, test } from 'node:test';

import { ChromiumTab } from './engines/chromium.mjs';
import { DESKTOP, expectedOutput, openBrowsers, PageSession, PHONES, WAIT_MS } from './page_session.mjs';

/** The whole site, uncompressed, as served, stays within this. */
const SITE_LIMIT = 100 * 1024;

let browsers;
let startAgain; // the expected output of a play-through that begins on the first screen
before(async () => {
    browsers = await openBrowsers('chromium'); // blocked requests and the policy's refusals, as Chromium tells them
    startAgain = await expectedOutput('start_again');
});
after(() => browsers?.close());

/** The option lines at the end of a screen, without their line feeds. */
const optionLines = (screen) => screen.split('\n').slice(-4, -1);

test('the first screen is the game’s, and how long it takes is a figure', async (t) => {
    const times = [];
    for (let load = 0; load < 3; ++load) {
        const session = await browsers.newSession();
        const [first] = await session.newScreens();
        assert.ok(startAgain.startsWith(first), `the first screen is not the game’s: ${JSON.stringify(first)}`);
        assert.deepEqual(await session.buttonLabels(), optionLines(first));
        times.push(Math.round(session.firstWaitAt));
        await session.close();
    }
    t.diagnostic(`first screen after ${times.join(' ms, ')} ms (fastest ${Math.min(...times)} ms)`);
});

/** Notes, from the page's first paint on, every layout shift: its score and the elements that moved. */
function watchLayoutShifts() {
    window.layoutShifts = [];
    new PerformanceObserver((list) => {
        for (const shift of list.getEntries()) {
            const moved = shift.sources.map(({ node }) => node?.id || node?.className || node?.nodeName);
            window.layoutShifts.push(`${shift.value.toFixed(4)} (${moved.join(', ')})`);
        }
    }).observe({ type: 'layout-shift', buffered: true });
}

for (const [name, size] of Object.entries({ ...PHONES, desktop: DESKTOP })) {
    test(`nothing on the page moves as the first screen arrives (${name})`, async () => {
        const tab = await browsers.newTab(size);
        await tab.raw.addInitScript(watchLayoutShifts);
        const session = await PageSession.open(tab, browsers.url);
        // The shifts of the frame that shows the first screen are reported once it is painted.
        const shifts = await tab.evaluate(
            () => new Promise((painted) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(painted)))).then(() => window.layoutShifts),
        );
        assert.deepEqual(shifts, []);
        await session.close();
    });
}

test('the page: a title, a main landmark with a heading, the icon, the manifest, a note for every player', async () => {
    const session = await browsers.newSession();
    const page = await session.page.evaluate(async () => {
        const icon = new Image();
        icon.src = document.querySelector('link[rel="icon"]').href;
        await icon.decode();
        const manifest = await (await fetch(document.querySelector('link[rel="manifest"]').href)).json();
        return {
            title: document.title,
            heading: document.querySelector('main h1')?.textContent,
            icon: icon.naturalWidth > 0,
            manifest: [manifest.name, manifest.display, manifest.icons.length > 0],
            focused: document.activeElement.id,
            log: [document.getElementById('log').getAttribute('role'), document.getElementById('log').ariaLive],
            choicesOutsideTheLog: !document.getElementById('log').contains(document.getElementById('choices')),
            over: document.getElementById('over').hidden,
            problem: getComputedStyle(document.getElementById('cannot-start')).display,
            note: document.querySelector('.note').textContent.replace(/\s+/g, ' '),
        };
    });
    assert.match(page.note, /tap an option/);
    assert.match(page.note, /type its number and press Enter/);
    assert.match(page.note, /Reloading the page goes on where you were, and coming back another day offers to; "New game" starts afresh/);
    assert.doesNotMatch(page.note, /Ctrl/);
    assert.deepEqual(
        { ...page, note: undefined },
        {
            title: 'GRIMSTEP',
            heading: 'GRIMSTEP',
            icon: true,
            manifest: ['GRIMSTEP', 'standalone', true],
            focused: 'line', // with a keyboard, typing works at once
            log: ['log', 'polite'],
            choicesOutsideTheLog: true,
            over: true,
            problem: 'none',
            note: undefined,
        },
    );
    await session.close();
});

test('a button chooses as its number does, and keeps the focus and its name; the new options follow it', async () => {
    const typed = await browsers.newSession();
    await typed.newScreens();
    await typed.sendLine('1');
    const byTyping = await typed.newScreens();
    assert.equal(await typed.page.evaluate(() => document.activeElement.id), 'line');
    await typed.close();

    const clicked = await browsers.newSession();
    await clicked.newScreens();
    await clicked.page.locator('#choices button:not(.answered)').first().click();
    await clicked.waitForGame();
    const byButton = await clicked.newScreens();
    assert.deepEqual(byButton, byTyping);
    assert.deepEqual(await clicked.buttonLabels(), optionLines(byButton.at(-1)), 'the buttons offer the new options');
    // A screen reader hears the new screen, and nothing of the button: it is neither renamed nor gone.
    const focused = () => clicked.page.evaluate(() => [document.activeElement.textContent, document.activeElement.className]);
    assert.deepEqual(await focused(), ['1. Not again...', 'answered']);
    await clicked.page.keyboard.press('Tab');
    assert.deepEqual(await focused(), ['1. ...', ''], 'the next choice is the next control');
    await clicked.page.keyboard.press('Enter');
    await clicked.waitForGame();
    assert.deepEqual(
        await clicked.page.evaluate(() => Array.from(document.querySelectorAll('#choices .answered'), (b) => b.textContent)),
        ['1. ...'],
        'the one chosen before went with its screen; the one just chosen stays while it has the focus',
    );
    await clicked.close();
});

test('what is typed while the game loads is taken once it can, in the order given; a kept game offers nothing until it is back', async (t) => {
    /** Holds the game's .wasm back until the returned function is called, and reloads the page. */
    const reloadHeldBack = async (page) => {
        let release;
        const released = new Promise((resolve) => {
            release = resolve;
        });
        await page.route('**/grimstep.wasm', async (route) => {
            await released;
            await route.continue();
        });
        await page.reload({ waitUntil: 'commit' });
        return release;
    };
    const complaint = "That's not how it works!\n";
    /** A tab whose requests the test sees: no service worker answers them from its cache. */
    const aSession = async () => {
        const context = await browsers.newContext(undefined, { serviceWorkers: 'block' });
        const tab = await ChromiumTab.open(await context.newPage(), { onlyFrom: browsers.url, closeContext: true });
        return PageSession.open(tab, browsers.url);
    };

    await t.test('a new game: the line is offered and holds what is typed', async () => {
        const session = await aSession();
        const { page } = session;
        const release = await reloadHeldBack(page);
        await page.waitForFunction(() => document.body?.dataset.state === 'playing', null, { timeout: WAIT_MS });
        for (const line of ['4', '1']) {
            await page.locator('#line').fill(line);
            await page.locator('#line').press('Enter');
        }
        assert.equal(await page.locator('#transcript .screen').count(), 0, 'still loading');
        release();
        session.screensRead = 0;
        await session.waitForGame();
        const [title, refused, next] = await session.newScreens();
        assert.ok(startAgain.startsWith(title));
        assert.equal(refused, complaint + title, '"4" first');
        assert.ok(startAgain.startsWith(title + next), 'then "1"');
        const kept = (await session.keptGame()).lines.map((line) => line.text);
        assert.deepEqual(kept, ['4', '1'], 'kept in the order given, which the game took them in');
        await session.close();
    });

    await t.test('lines sent while the game loads are kept as sent: a reload before it took them brings them back, in order', async () => {
        const session = await aSession();
        const { page } = session;
        let holding = true; // this page never gets its game; the next does
        await page.route('**/grimstep.wasm', (route) => (holding ? new Promise(() => {}) : route.continue()));
        await page.reload({ waitUntil: 'commit' });
        await page.waitForFunction(() => document.body?.dataset.state === 'playing', null, { timeout: WAIT_MS });
        for (const line of ['1 1', '1']) {
            await page.locator('#line').fill(line);
            await page.locator('#line').press('Enter');
        }
        holding = false;
        await session.reload();
        assert.equal((await session.everyScreen()).length, 4, 'the first screen, and one for each number sent');
        assert.deepEqual((await session.keptGame()).lines.map((line) => line.text), ['1 1', '1']);
        await session.close();
    });

    await t.test('a game kept for the tab: nothing is offered until the game is back', async () => {
        const session = await aSession();
        const { page } = session;
        await session.sendLine('1 1');
        const release = await reloadHeldBack(page);
        await page.waitForFunction(() => document.body?.dataset.state === 'starting', null, { timeout: WAIT_MS });
        const offered = await page.evaluate(() => ['reply', 'choices'].filter((id) => !document.getElementById(id).hidden));
        assert.deepEqual(offered, [], 'no control to act on yet');
        release();
        await session.waitForGame();
        assert.equal(await page.locator('#transcript .screen').count(), 3, 'back where it was');
        await session.close();
    });
});

test('several numbers on a line: every screen in the log in order', async () => {
    const session = await browsers.newSession();
    await session.newScreens();
    await session.sendLine('1 1 1');
    const screens = await session.newScreens();
    assert.equal(screens.length, 3);
    assert.ok(startAgain.includes(screens.join('')));
    await session.close();
});

test('when the game cannot start, the page says so in words', async (t) => {
    // Where the page's script runs, in its status (#notice); where it did not, in the line that waits for it.
    const cases = [
        ['no WebAssembly', (page) => page.addInitScript(() => delete globalThis.WebAssembly), '#notice', /runs no WebAssembly/],
        ['the page’s script blocked', (page) => page.route('**/page.js', (route) => route.abort()), '#cannot-start', /did not run its script/],
        ['the game’s module blocked', (page) => page.route('**/grimstep.js', (route) => route.abort()), '#notice', /did not load/],
    ];
    for (const [name, spoil, where, words] of cases) {
        await t.test(name, async () => {
            const context = await browsers.newContext();
            const page = await context.newPage();
            await spoil(page);
            await page.goto(browsers.url);
            const problem = page.locator(where);
            await problem.waitFor({ state: 'visible', timeout: WAIT_MS }); // an empty status takes no room
            assert.match(await problem.textContent(), words);
            assert.match(await problem.textContent(), /cannot start/);
            await context.close();
        });
    }
});

test('the Content-Security-Policy lets only the site’s own files run, and nothing inline', async () => {
    const session = await browsers.newSession();
    const refused = await session.page.evaluate(async () => {
        const violations = [];
        // Each refusal is reported as an event: the four planted below, then the verdict.
        const allReported = new Promise((resolve) =>
            document.addEventListener('securitypolicyviolation', (event) => {
                violations.push(`${event.effectiveDirective} ${event.blockedURI}`);
                if (violations.length === 4) {
                    resolve();
                }
            }),
        );
        setTimeout('document.body.dataset.evaluated = "yes";');
        const inline = document.createElement('script');
        inline.textContent = 'document.body.dataset.inline = "ran";';
        document.body.append(inline);
        const elsewhere = document.createElement('script');
        elsewhere.src = 'http://127.0.0.2:9/game.js';
        document.body.append(elsewhere);
        const style = document.createElement('style');
        style.textContent = 'body { color: red; }';
        document.head.append(style);
        await allReported;
        return {
            evaluated: document.body.dataset.evaluated === 'yes',
            inlineRan: document.body.dataset.inline === 'ran',
            styled: getComputedStyle(document.body).color === 'rgb(255, 0, 0)',
            violations: violations.sort(),
        };
    });
    assert.deepEqual(refused, {
        evaluated: false,
        inlineRan: false,
        styled: false,
        violations: [
            'script-src eval',
            'script-src-elem http://127.0.0.2:9/game.js',
            'script-src-elem inline',
            'style-src-elem inline',
        ],
    });
    // Here the refusals are the point; nothing else may have gone wrong.
    const problems = session.problems.filter((problem) => !/Content.Security.Policy/i.test(problem));
    session.problems.length = 0;
    assert.deepEqual(problems, [
        'request off the site: http://127.0.0.2:9/game.js',
        'request failed: http://127.0.0.2:9/game.js (csp)',
    ]);
    await session.close();
});

/** The files of the site in `folder`, each { name, size }, largest first: those the worker keeps, and itself. */
async function siteFiles(folder) {
    const worker = await readFile(join(folder, 'service-worker.js'), 'utf8');
    // Its list of files, as the build writes it (minified: "name":"hash"), "./" being index.html.
    const kept = Array.from(worker.matchAll(/(["'])([^"']+)\1\s*:\s*(["'])[0-9a-f]{64}\3/g), ([, , name]) => name);
    assert.ok(kept.includes('grimstep.wasm'), 'the worker names its files');
    const names = [...kept.filter((name) => name !== './'), 'service-worker.js'];
    const files = await Promise.all(names.map(async (name) => ({ name, size: (await stat(join(folder, name))).size })));
    return files.sort((a, b) => b.size - a.size || a.name.localeCompare(b.name));
}

/** Whether the files come within `limit` bytes in all, and if not, which weigh most. */
function withinBudget(files, limit) {
    const total = files.reduce((sum, { size }) => sum + size, 0);
    const largest = files
        .slice(0, 5)
        .map(({ name, size }) => `${name} ${size}`)
        .join(', ');
    return { total, within: total <= limit, why: `the site is ${total} bytes, over ${limit}; the largest files: ${largest}` };
}

test('the site, uncompressed, is at most 100 KB', async (t) => {
    const files = await siteFiles(env.GRIMSTEP_SITE);
    const { total, within, why } = withinBudget(files, SITE_LIMIT);
    t.diagnostic(`the site is ${files.length} files, ${total} bytes (${(total / 1024).toFixed(1)} KB)`);
    t.diagnostic(files.map(({ name, size }) => `${name} ${size}`).join(', '));
    assert.ok(within, why);
});
