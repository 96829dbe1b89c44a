// "Save the transcript" gives the game so far as a console shows it: each reply file of
// tests/replies, played in the page and saved, is that file's expected output with each line sent
// echoed where the game read it; a chosen option echoes the number it sends; the end of the input
// echoes nothing. It saves at every wait (the final one goes on), after a reload with the kept
// lines echoed in place, offline, and in a sandboxed frame that refuses downloads it offers the
// text to copy.
//
// The echoes' places are the points where the test sent each line: it sends one only when the game
// waits for one, with every screen shown so far checked against the expected output, so a line's
// echo goes right after what the game had written by then, as a terminal puts it; the text is the
// expected output's. So the expected file needs no game rules of its own, and no second copy of
// the expected output to keep in step with the story.
//
// Chromium's real download is read from its download folder; Firefox and WebKit (whose headed
// windows would open their own download prompts) have the file as the page hands it to the
// browser: the blob behind the link it clicks, the download itself stopped. Every reply file plays
// in Chromium; one in Firefox and WebKit.
//
// "Go on from a transcript" takes such a file back, by keyboard, after a new game: the game goes on
// at the screen it was saved at, saves the same file again, plays on and keeps through a reload; a
// changed file is refused, saying so, the game being played left as it was; pasted text goes on too.
import assert from 'node:assert/strict';
import { mkdtemp, readdir, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { ChromiumTab } from './engines/chromium.mjs';
import {
    assertBeginsWith,
    ENGINE,
    escaped,
    expectedOutput,
    linesOf,
    openBrowser,
    openBrowsers,
    PHONES,
    shownScreens,
    WAIT_MS,
} from './page_session.mjs';

const REPLIES = new URL('../replies/', import.meta.url);
const FILE = { name: 'grimstep-transcript.txt', type: 'text/plain;charset=utf-8' };

let browsers;
before(async () => {
    browsers = await openBrowsers();
});
after(() => browsers?.close());

/**
 * In the page: keeps each file the page hands to a download (its name and blob) in
 * window.savedFiles; `stop`: the download itself does not happen.
 */
function keepSavedFiles(stop) {
    if (window.savedFiles) {
        return;
    }
    window.savedFiles = [];
    const blobs = new Map();
    const create = URL.createObjectURL;
    URL.createObjectURL = (blob) => {
        const address = create.call(URL, blob);
        blobs.set(address, blob);
        return address;
    };
    window.addEventListener(
        'click',
        (event) => {
            const link = event.target.closest?.('a[download]');
            if (link) {
                window.savedFiles.push({ name: link.download, blob: blobs.get(link.href) ?? null });
                if (stop) {
                    event.preventDefault();
                }
            }
        },
        true,
    );
}

/** In the page: the index-th file kept, its bytes as text of a character per byte. */
async function savedFile(index) {
    const { name, blob } = window.savedFiles[index];
    const bytes = new Uint8Array(await blob.arrayBuffer());
    let text = '';
    for (let at = 0; at < bytes.length; at += 4096) {
        text += String.fromCharCode(...bytes.subarray(at, at + 4096));
    }
    return { name, type: blob.type, text };
}

/** Presses "Save the transcript" as a player does, and returns the file saved: { name, type, text }. */
async function save(session) {
    const { tab } = session;
    await tab.evaluate(keepSavedFiles, ENGINE !== 'chromium');
    const index = await tab.evaluate(() => window.savedFiles.length);
    let downloaded = null;
    if (ENGINE === 'chromium') {
        const download = session.page.waitForEvent('download', { timeout: WAIT_MS });
        await session.choose('#save-transcript');
        downloaded = await download;
    } else {
        await session.choose('#save-transcript');
    }
    await tab.waitFor((count) => window.savedFiles.length > count, index);
    const file = await tab.evaluate(savedFile, index);
    if (downloaded !== null) {
        assert.equal(downloaded.suggestedFilename(), file.name, 'the name the browser saves it under');
        const onDisk = await readFile(await downloaded.path(), 'latin1');
        assert.equal(onDisk, file.text, 'what the browser saved is what the page made');
    }
    assert.equal(file.name, FILE.name);
    assert.equal(file.type, FILE.type);
    return file.text;
}

/** The expected output up to `upTo` characters, with each echo ({ at, bytes }) put at its place. */
function echoedOutput(expected, echoes, upTo) {
    let text = '';
    let from = 0;
    for (const { at, bytes } of echoes) {
        text += expected.slice(from, at) + bytes;
        from = at;
    }
    return text + expected.slice(from, upTo);
}

/** Fails unless `saved` is `wanted`, showing where they part. */
function assertSaved(saved, wanted, where) {
    assertBeginsWith(wanted, saved, where);
    assert.equal(saved.length, wanted.length, `${where}: the file ends early (${escaped(wanted.slice(saved.length, saved.length + 80))} missing)`);
}

/**
 * A game played line by line against a reply file's expected output: each line sent, or option
 * chosen, while the game waits, noted with the place of its echo, what is shown so far checked.
 */
class Played {
    echoes = [];
    shown = '';

    constructor(session, expected) {
        this.session = session;
        this.expected = expected;
    }

    static async begin(session, name) {
        const played = new Played(session, await expectedOutput(name));
        await played.#showsMore('the first screen');
        return played;
    }

    /** Sends a line as a reply file's step says: its text, then Enter or Ctrl-D. */
    async send({ text, end }) {
        // The page sends a line feed for Enter, and the line as it is for Ctrl-D.
        this.echoes.push({ at: this.shown.length, bytes: end === 'Enter' ? `${text}\n` : text });
        await this.session.sendStep({ text, end });
        await this.#showsMore(`after ${escaped(text)}, ${end}`);
    }

    /** Chooses the option of `number` with its button. */
    async choose(number) {
        this.echoes.push({ at: this.shown.length, bytes: `${number}\n` });
        await this.session.choose('#choices button:not(.answered)', number - 1);
        await this.session.waitForGame();
        await this.#showsMore(`after option ${number}`);
    }

    /** What a saved transcript holds now. */
    get transcript() {
        return echoedOutput(this.expected, this.echoes, this.shown.length);
    }

    async #showsMore(where) {
        this.shown += await this.session.shownSince();
        assertBeginsWith(this.expected, this.shown, where);
    }
}

/** The steps of a reply file, as linesOf sends them. */
async function stepsOf(name) {
    return linesOf(await readFile(new URL(`${name}.txt`, REPLIES), 'latin1'));
}

/** Plays `steps` while the game reads lines: like the console game, it reads none after the end. */
async function playSteps(played, steps) {
    for (const step of steps) {
        if ((await played.session.state()) !== 'reading') {
            break;
        }
        await played.send(step);
    }
}

const everyFile = (await readdir(REPLIES)).filter((file) => file.endsWith('.txt')).map((file) => file.slice(0, -4));
// One file elsewhere: a line ended with Ctrl-D, echoed without a line feed, and the end of the input, echoed as nothing.
for (const name of ENGINE === 'chromium' ? everyFile.sort() : ['end_of_input']) {
    test(`${name}: the transcript saved is its expected output with its lines echoed in place, at the farewell and once over`, async () => {
        const session = await browsers.newSession();
        const played = await Played.begin(session, name);
        await playSteps(played, await stepsOf(name));
        assert.equal(played.shown, played.expected, 'the whole expected output shows');
        assert.equal(await session.state(), 'key');
        assertSaved(await save(session), played.transcript, 'at the farewell');
        assert.equal(await session.state(), 'key', 'saving does not end the final wait');
        await session.tab.evaluate(() => document.getElementById('end').focus()); // back from the tools, whose keys are theirs
        await session.press('x');
        await session.waitForState('over');
        assertSaved(await save(session), played.transcript, 'once over');
        await session.close();
    });
}

test('a chosen option is echoed as the number it sends, mid-game', async () => {
    const session = await browsers.newSession(ENGINE === 'chromium' ? PHONES['360 by 740'] : undefined);
    const played = await Played.begin(session, 'best_route_to_the_credits');
    for (const number of [1, 1, 1, 1, 1, 2]) {
        await played.choose(number);
    }
    assert.equal(await session.state(), 'reading');
    assertSaved(await save(session), played.transcript, 'after six options chosen');
    await session.close();
});

test('after a reload the lines kept are echoed in place, and the game saves on to its end', async () => {
    const steps = await stepsOf('best_route_to_the_credits');
    const session = await browsers.newSession();
    const played = await Played.begin(session, 'best_route_to_the_credits');
    await playSteps(played, steps.slice(0, 5));
    await session.reload();
    assert.equal(await session.shownSince(), played.shown, 'the game came back to the same screens');
    assertSaved(await save(session), played.transcript, 'right after the reload');
    await playSteps(played, steps.slice(5));
    assert.equal(played.shown, played.expected);
    assertSaved(await save(session), played.transcript, 'at the farewell');
    await session.close();
});

/**
 * A Chromium tab that visited the site once, reloaded with the server stopped, and played two
 * steps of the best route offline: { session, played }.
 */
async function playedOffline(t) {
    const browser = await openBrowser(t);
    const session = await browser.newSession();
    await session.page.evaluate(() => navigator.serviceWorker.ready.then(() => caches.keys()));
    await browser.stopSite();
    await session.reload();
    session.problems.length = 0; // a reload that asks the stopped server whether the worker changed fails
    const played = await Played.begin(session, 'best_route_to_the_credits');
    await playSteps(played, (await stepsOf('best_route_to_the_credits')).slice(0, 2));
    return { session, played };
}

if (ENGINE === 'chromium') {
    test('after one visit, with the server stopped, the transcript saves all the same', async (t) => {
        const { session, played } = await playedOffline(t);
        assertSaved(await save(session), played.transcript, 'offline');
        await session.close();
    });

    test('in a sandboxed frame that refuses downloads, the page says so and offers the text, selected, to copy', async (t) => {
        const context = await browsers.newContext();
        await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: browsers.url.slice(0, -1) });
        const framing = `${browsers.url}framing.html`;
        await context.route(framing, (route) =>
            route.fulfill({
                contentType: 'text/html; charset=utf-8',
                body: `<!doctype html><title>Framed</title><link rel="icon" href="data:,"><iframe sandbox="allow-scripts allow-same-origin" src="${browsers.url}" title="GRIMSTEP" width="800" height="600"></iframe>`,
            }),
        );
        const page = await context.newPage();
        const tab = await ChromiumTab.open(page, { onlyFrom: browsers.url, closeContext: true });
        t.after(() => tab.close());
        let downloads = 0;
        page.on('download', () => ++downloads);
        await page.goto(framing);
        const frame = page.frames().find((each) => each.url() === browsers.url);
        const inFrame = (fn, arg) => frame.evaluate(fn, arg);
        await frame.waitForFunction(() => document.body?.dataset.state === 'reading', null, { timeout: WAIT_MS });
        await inFrame(keepSavedFiles, false);
        await frame.locator('#choices button:not(.answered)').first().click();
        await frame.waitForFunction(() => document.querySelectorAll('#transcript .screen').length === 2, null, { timeout: WAIT_MS });
        const expected = await expectedOutput('best_route_to_the_credits');
        const firstScreens = (await inFrame(shownScreens, 0)).map(({ text }) => text);
        assertBeginsWith(expected, firstScreens.join(''), 'the first two screens');
        const wanted = `${firstScreens[0]}1\n${firstScreens[1]}`;

        await frame.locator('#save-transcript').click();
        await frame.waitForFunction(() => !document.getElementById('transcript-copy').hidden, null, { timeout: WAIT_MS });
        const offered = await inFrame(() => {
            const text = document.getElementById('transcript-text');
            return {
                said: document.getElementById('tools-said').textContent,
                status: document.getElementById('tools-said').getAttribute('role'),
                text: text.value,
                focused: document.activeElement === text,
                selected: [text.selectionStart, text.selectionEnd],
                visible: text.checkVisibility(),
                files: window.savedFiles.length,
            };
        });
        assert.match(offered.said, /may not save files/);
        assert.equal(offered.status, 'status', 'said in a status, read out as it fills');
        assert.equal(offered.text, wanted, 'the transcript so far, to copy');
        assert.deepEqual([offered.visible, offered.focused, offered.selected], [true, true, [0, wanted.length]]);
        assert.equal(offered.files, 0, 'no download was tried');

        await frame.locator('#copy-transcript').click();
        await frame.waitForFunction(() => /copied/.test(document.getElementById('tools-said').textContent), null, { timeout: WAIT_MS });
        assert.equal(await inFrame(() => navigator.clipboard.readText()), wanted, 'the clipboard holds it');
        assert.equal(downloads, 0, 'nothing was downloaded');
        assert.deepEqual(tab.problems, [], 'the page had problems');
    });
}

/**
 * Saves mid-game as a player with a keyboard does: the focus goes from the typed line to the
 * button first (WebKit scrolls the focused line back into view, away from a button only clicked).
 */
async function saveMidGame(session) {
    await session.tab.focus('#save-transcript');
    return save(session);
}

/** The file of `text` (a character per byte) on disk, as a file input takes it. */
async function onDisk(t, text) {
    const folder = await mkdtemp(join(tmpdir(), 'grimstep-transcript-'));
    t.after(() => rm(folder, { recursive: true, force: true }));
    const path = join(folder, FILE.name);
    await writeFile(path, Buffer.from(text, 'latin1'));
    return path;
}

/** What the tools' status says once it says something new, after "Reading the transcript…". */
async function toolsSay(session, before) {
    return session.tab.waitFor(
        (said) => {
            const now = document.getElementById('tools-said').textContent;
            return now !== said && !now.startsWith('Reading') && now;
        },
        before,
    );
}

/**
 * "Go on from a transcript" by keyboard, or by touch in a tab with a touch screen: its button
 * opens the panel, and the file at `path` is chosen (or, where `pasted`, the text is pasted and its
 * button pressed). Returns what the status says, and which element has the focus then.
 */
async function goOnFrom(session, { path, pasted }) {
    const { tab } = session;
    const before = await tab.evaluate(() => document.getElementById('tools-said').textContent);
    const press = async (selector) => {
        if (tab.hasTouch) {
            await tab.tap(selector);
        } else {
            await tab.focus(selector);
            await tab.press('Enter');
        }
    };
    if (await tab.evaluate(() => document.getElementById('go-on-from-panel').hidden)) {
        await press('#go-on-from');
        await tab.waitFor(() => !document.getElementById('go-on-from-panel').hidden);
    }
    if (pasted === undefined) {
        await tab.focus('#transcript-file'); // as Tab takes a player there, to open the file dialog
        await tab.setFile('#transcript-file', path);
    } else {
        await tab.focus('#transcript-pasted');
        await tab.insertText(pasted);
        await press('#go-on-from-text');
    }
    const said = await toolsSay(session, before);
    return { said, focused: await tab.evaluate(() => document.activeElement?.id ?? null) };
}

/** What the page holds of the game played: its screens, its number, its state, what the tab keeps. */
function gamePlayed(session) {
    return session.tab.evaluate(() => ({
        screens: Array.from(document.querySelectorAll('#transcript .screen'), (screen) => screen.textContent),
        game: document.body.dataset.game,
        state: document.body.dataset.state,
        kept: Object.entries(sessionStorage),
    }));
}

test('a transcript saved mid-game goes on after a new game, saves the same file, plays on and keeps through a reload', async (t) => {
    const steps = await stepsOf('best_route_to_the_credits');
    const session = await browsers.newSession();
    const played = await Played.begin(session, 'best_route_to_the_credits');
    await playSteps(played, steps.slice(0, 4));
    const file = await saveMidGame(session);
    assertSaved(file, played.transcript, 'mid-game');

    await session.choose('#new-game');
    await session.choose('#start-afresh');
    await session.newGame();
    const { said, focused } = await goOnFrom(session, { path: await onDisk(t, file) });
    assert.match(said, /goes on from the transcript/);
    await session.newGame();
    assert.equal(await session.shownSince(), played.shown, 'the game went on at the screen it was saved at');
    assert.equal(focused, 'line', 'the focus went to the game');
    assertSaved(await saveMidGame(session), file, 'saved again at once');

    await playSteps(played, steps.slice(4, 6));
    await session.reload();
    assert.equal(await session.shownSince(), played.shown, 'a reload keeps the game that went on');
    await playSteps(played, steps.slice(6));
    assert.equal(played.shown, played.expected, 'it plays on to its end');
    assertSaved(await saveMidGame(session), played.transcript, 'at the farewell');
    await session.close();
});

test('a changed transcript is refused, saying so, and the game being played goes on as it was', async (t) => {
    const session = await browsers.newSession();
    const played = await Played.begin(session, 'best_route_to_the_credits');
    await playSteps(played, (await stepsOf('best_route_to_the_credits')).slice(0, 3));
    const file = await saveMidGame(session);
    const playing = await gamePlayed(session);
    const doctored = file.replace('FRIDAY', 'MONDAY');
    assert.notEqual(doctored, file);
    const { said, focused } = await goOnFrom(session, { path: await onDisk(t, doctored) });
    assert.match(said, /not a transcript of this game from its line \d+ on/);
    assert.match(said, /The game you are playing goes on as it was/);
    assert.equal(focused, 'transcript-file', 'the focus stays where the file was chosen');
    assert.deepEqual(await gamePlayed(session), playing, 'the game played is as it was');
    assert.equal(await session.tab.evaluate(() => document.getElementById('tools-said').getAttribute('role')), 'status');
    await playSteps(played, (await stepsOf('best_route_to_the_credits')).slice(3, 5));
    assertSaved(await saveMidGame(session), played.transcript, 'the game played on');
    await session.close();
});

test('pasted, the transcript goes on as the file does (on a phone in Chromium, by touch)', async () => {
    const session = await browsers.newSession(ENGINE === 'chromium' ? PHONES['360 by 740'] : undefined);
    const played = await Played.begin(session, 'several_numbers_on_a_line');
    await playSteps(played, (await stepsOf('several_numbers_on_a_line')).slice(0, 2));
    const file = await saveMidGame(session);
    await session.choose('#new-game');
    await session.choose('#start-afresh');
    await session.newGame();
    const { said } = await goOnFrom(session, { pasted: Buffer.from(file, 'latin1').toString('utf8') });
    assert.match(said, /goes on from the transcript/);
    await session.newGame();
    assert.equal(await session.shownSince(), played.shown);
    const focused = await session.tab.evaluate(() => document.activeElement?.closest('#choices, #reply')?.id ?? null);
    assert.equal(focused, session.tab.hasTouch ? 'choices' : 'reply', 'the focus went to the game: an option on a touch screen');
    assertSaved(await saveMidGame(session), file, 'saved again');
    await session.close();
});

test('while the page offers to go on with the last visit’s game, a transcript waits for that answer', async (t) => {
    const session = await browsers.newSession();
    const played = await Played.begin(session, 'best_route_to_the_credits');
    await playSteps(played, (await stepsOf('best_route_to_the_credits')).slice(0, 2));
    const path = await onDisk(t, await saveMidGame(session));
    const later = await session.anotherDay();
    const offered = await later.offer();
    assert.notEqual(offered, null, 'the page offers to go on');
    const { said } = await goOnFrom(later, { path });
    assert.match(said, /Answer "Welcome back!" first/);
    assert.notEqual(await later.offer(), null, 'the offer stays open');
    await later.choose('#go-on');
    await later.waitForState('reading');
    assert.equal(await later.shownSince(), played.shown, 'the offer went on with its game');
    await later.close();
    await session.close();
});

if (ENGINE === 'chromium') {
    test('after one visit, with the server stopped, a transcript goes on all the same', async (t) => {
        const { session, played } = await playedOffline(t);
        const file = await saveMidGame(session);
        await session.choose('#new-game');
        await session.choose('#start-afresh');
        await session.newGame();
        const { said } = await goOnFrom(session, { path: await onDisk(t, file) });
        assert.match(said, /goes on from the transcript/);
        await session.newGame();
        assert.equal(await session.shownSince(), played.shown, 'offline, the game went on');
        await session.close();
    });
}
