// The page played as a player plays it, in the engine of this run (engines/, GRIMSTEP_ENGINE):
// lines typed into the reply field (inserted as text, so that a tab in a reply is a character,
// not a move of the focus), buttons pressed, clicked or tapped, and the transcript read back
// screen by screen. Every session also watches the page: it fails on a console error, an uncaught
// exception, a failed request, a refusal by the Content-Security-Policy, or a request that leaves
// the site on 127.0.0.1 (as far as the engine tells: see engines/).
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { env } from 'node:process';

import { serveSite } from '../../app/web/serve.mjs';
import { ENGINE, launchEngine } from './engines/index.mjs';
import { serveFaultySite } from './faulty_host.mjs';
import { WAIT_MS } from './engines/timeouts.mjs';

export { ENGINE, WAIT_MS };

/** What the page's <body data-state> says once the game waits: for a line, for its last key, or over. */
const WAITING = ['reading', 'key', 'over'];

export const FAREWELL = 'Press any key to save yourself.\n';

/** A phone held upright, and the narrowest phone the page is made for: touch where the engine has it. */
export const PHONES = {
    '360 by 740': { width: 360, height: 740, touch: true },
    '320 by 568': { width: 320, height: 568, touch: true },
};
export const DESKTOP = { width: 1280, height: 800, touch: false };

/** The expected output of a reply file in tests/replies/, byte for byte, as text. */
export async function expectedOutput(name) {
    return readFile(new URL(`../replies/${name}.out`, import.meta.url), 'latin1');
}

/**
 * How a reply file's bytes become lines sent. Each line is inserted as text and sent with Enter,
 * for its line end: "\n", or "\r\n" as Windows ends lines (the engine counts a CR as white space,
 * and Enter sends a line feed alone). A last line without a line end is sent with Ctrl-D, as a
 * terminal sends a line without Enter; then Ctrl-D on the empty line ends the input, as the end
 * of the file does.
 */
export function linesOf(replies) {
    const lines = replies.split(/\r?\n/);
    const last = lines.pop();
    const steps = lines.map((line) => ({ text: line, end: 'Enter' }));
    if (last !== '') {
        steps.push({ text: last, end: 'Control+D' });
    }
    steps.push({ text: '', end: 'Control+D' });
    return steps;
}

/**
 * The engine of this run and the site (or another built site, in `folder`) served on 127.0.0.1:
 * sessions in tabs of their own, each of a size and touch (DESKTOP, PHONES); `close` stops the
 * browser and the site, failed or not. In Chromium, `newContext` gives a bare playwright context
 * too, with playwright's `options`.
 */
export async function openBrowsers(engine = ENGINE, folder = env.GRIMSTEP_SITE) {
    const site = await serveSite(folder);
    let browser;
    try {
        browser = await launchEngine(engine, { onlyFrom: site.url });
    } catch (error) {
        await site.stop(); // or it keeps node running after the failure
        throw error;
    }
    return {
        url: site.url,
        engine,
        startMs: browser.startMs,
        newTab: (options = DESKTOP) => browser.newTab(options),
        newSession: async (options = DESKTOP) => PageSession.open(await browser.newTab(options), site.url),
        newContext: ({ width, height, touch } = DESKTOP, options = {}) =>
            browser.raw.newContext({ viewport: { width, height }, hasTouch: touch, ...options }),
        close: async () => {
            try {
                await browser.close();
            } finally {
                await site.stop();
            }
        },
    };
}

/**
 * The engine of this run (`engine`) with a fresh, empty profile that its tabs share (their service
 * worker, caches and storage, as a player's tabs share them), and the site served on 127.0.0.1,
 * for one test `t`: both stop, and the profile goes, when the test ends, failed or not, so that a
 * failure cannot leave them running and node waiting for them. `stopSite` stops the server alone,
 * as a network that goes away. `serving` is serveSite's options (`host`: a static host's cache
 * headers; `faulty`: behind a host that fails or holds files when told, `host`, as faulty_host.mjs
 * says); `newSession(path)` opens the page at `path` of the site in a tab of its own.
 */
export async function openBrowser(t, folder = env.GRIMSTEP_SITE, serving = {}, engine = ENGINE) {
    const site = serving.faulty ? await serveFaultySite(folder, serving) : await serveSite(folder, 0, serving);
    let stopped = false;
    const stopSite = async () => {
        if (!stopped) {
            stopped = true;
            await site.stop();
        }
    };
    let browser = null;
    t.after(async () => {
        try {
            await browser?.close();
        } finally {
            await stopSite();
        }
    });
    browser = await launchEngine(engine, { onlyFrom: site.url, oneProfile: true });
    return {
        url: site.url,
        engine,
        newSession: async (path = '', options = {}) => PageSession.open(await browser.newTab(DESKTOP), site.url + path, options),
        stopSite,
        host: site,
    };
}

/** Shows the invisible: line feeds, tabs and other control characters, for failure messages. */
export function escaped(text) {
    return JSON.stringify(text);
}

/** Fails unless `shown` is where `expected` begins, showing where they part. */
export function assertBeginsWith(expected, shown, where) {
    if (expected.startsWith(shown)) {
        return;
    }
    let at = 0;
    while (shown[at] === expected[at]) {
        ++at;
    }
    const from = Math.max(at - 160, 0);
    assert.fail(
        `${where}: the page shows other text than the expected output from character ${at}\n` +
            `  page:     ${escaped(shown.slice(from, at + 80))}\n` +
            `  expected: ${escaped(expected.slice(from, at + 80))}`,
    );
}

/**
 * In the page: the transcript's screens after the first `read`, each with its number and its text
 * as the game's bytes: without what the page adds.
 */
export function shownScreens(read) {
    return Array.from(document.querySelectorAll('#transcript .screen'))
        .filter((screen) => Number(screen.dataset.screen) > read)
        .map((screen) => {
            const copy = screen.cloneNode(true);
            copy.querySelectorAll('[data-page-only]').forEach((added) => added.remove());
            return { number: Number(screen.dataset.screen), text: copy.textContent };
        });
}

/**
 * In the page: whether <body data-state> is one of `states`, with no hand-over of the focus under
 * way (data-hand-over), which ends with what shows changed; then the page's clock.
 */
function settledIn(states) {
    const dataset = document.body?.dataset ?? {}; // none while a script in the head holds the parser
    return states.includes(dataset.state) && !('handOver' in dataset) && performance.now();
}

export class PageSession {
    /**
     * Opens the page in `tab` and waits until the game waits for the first time. `afresh`: where
     * the page offers to go on with a game of another tab or day, this tab's player starts
     * afresh, at every load.
     */
    static async open(tab, url, { afresh = false } = {}) {
        const session = new PageSession(tab, url, { afresh });
        await session.load(() => tab.goto(url));
        return session;
    }

    constructor(tab, url, { afresh = false } = {}) {
        this.tab = tab;
        this.url = url;
        this.afresh = afresh;
        /** How many screens of this game were read so far. */
        this.screensRead = 0;
    }

    /** The engine's own page: a playwright Page in Chromium, for the tests that run there alone. */
    get page() {
        return this.tab.raw;
    }

    /** What went wrong on the page, as it happened. */
    get problems() {
        return this.tab.problems;
    }

    /** Loads the page (`how`: goto, reload) and waits for the game; notes the first screen's time. */
    async load(how) {
        await how();
        if (this.afresh) {
            await this.offered();
            await this.tab.evaluate(() => document.getElementById('come-back').open && document.getElementById('come-back-afresh').click());
        }
        this.screensRead = 0;
        this.firstWaitAt = await this.waitForGame();
    }

    /** Reloads the page and waits for the game: the game kept for the tab, if any, comes back. */
    reload() {
        return this.load(() => this.tab.reload());
    }

    /**
     * A new game in the same tab: the game this tab plays goes first (other tabs' games stay,
     * and a game no tab plays may be offered), and the page loads again.
     */
    async reloadAfresh() {
        await this.tab.evaluate(() => {
            for (const key of Object.keys(sessionStorage).filter((key) => key.startsWith('grimstep tab '))) {
                const game = `grimstep kept game ${key.slice('grimstep tab '.length)} ${JSON.parse(sessionStorage.getItem(key))}`;
                for (const kept of Object.keys(localStorage).filter((kept) => kept.split(' ', 5).join(' ') === game)) {
                    localStorage.removeItem(kept);
                }
            }
            sessionStorage.clear();
        });
        return this.reload();
    }

    /**
     * Closes the tab and opens the page in another of the same browser, as a player who closes
     * it and comes back another day; returns that tab's session once the page offers to go on
     * with a game, or plays.
     */
    async anotherDay() {
        assert.deepEqual(this.problems, [], 'the page had problems');
        const session = new PageSession(await this.tab.anotherTab(), this.url);
        await session.tab.goto(this.url);
        await session.offered();
        return session;
    }

    /** The game this tab keeps, as the page stored it: { key, head, lines }, or null where none. */
    keptGame() {
        return this.tab.evaluate(() => {
            const tab = Object.keys(sessionStorage).find((key) => key.startsWith('grimstep tab '));
            const key = tab && `grimstep kept game ${tab.slice('grimstep tab '.length)} ${JSON.parse(sessionStorage.getItem(tab))}`;
            const head = key ? JSON.parse(localStorage.getItem(key)) : null;
            const lines = [];
            for (let entry = 0; lines.length < (head?.lines ?? 0); ++entry) {
                lines.push(...JSON.parse(localStorage.getItem(`${key} ${entry}`)));
            }
            return head && { key, head, lines };
        });
    }

    /** Waits until the page offers to go on with a game, or plays. */
    async offered() {
        await this.tab.waitFor(() => {
            const dataset = document.body?.dataset ?? {};
            return document.getElementById('come-back')?.open || (dataset.state === 'reading' && !('handOver' in dataset));
        });
    }

    /** What the page offers as it opens: { where, focused } of the offer to go on, or null where it plays. */
    offer() {
        return this.tab.evaluate(() =>
            document.getElementById('come-back').open
                ? { where: document.getElementById('come-back-words').textContent, focused: document.activeElement.id }
                : null,
        );
    }

    /**
     * Waits until the game waits, or is over, with its screens all on the page; returns the
     * page's own clock then, in milliseconds since the navigation began.
     */
    waitForGame() {
        return this.tab.waitFor(settledIn, WAITING);
    }

    /** Waits until <body data-state> says `state`. */
    async waitForState(state) {
        await this.tab.waitFor(settledIn, [state]);
    }

    /** After "Play again": the new game's screens are counted from its first. */
    async newGame() {
        await this.waitForGame();
        this.screensRead = 0;
    }

    /** The state the page shows in <body data-state>. */
    state() {
        return this.tab.evaluate(() => document.body.dataset.state);
    }

    /** Puts text into the reply field as it stands, tabs included, at the cursor. */
    async insert(text) {
        await this.tab.focus('#line');
        if (text !== '') {
            await this.tab.insertText(text);
        }
    }

    /** Presses one key or chord (Enter, Control+D) and waits for the game to wait again. */
    async press(key) {
        await this.tab.press(key);
        return this.waitForGame();
    }

    /** Sends a line as typed: its text, then Enter. */
    sendLine(text) {
        return this.sendStep({ text, end: 'Enter' });
    }

    /** Sends a step of a reply file (linesOf) as typed: its text, then the key that ends it. */
    async sendStep({ text, end }) {
        await this.insert(text);
        return this.press(end);
    }

    /** Chooses the index-th match of `selector` as a player of this tab does: a tap on touch, else a click. */
    async choose(selector, index = 0) {
        await (this.tab.hasTouch ? this.tab.tap(selector, index) : this.tab.click(selector, index));
    }

    /** The screens shown since the last call, each as its text: the game's bytes for it. */
    async newScreens() {
        const fresh = await this.tab.evaluate(shownScreens, this.screensRead);
        const lost = fresh.length > 0 && fresh[0].number !== this.screensRead + 1;
        assert.ok(!lost, 'screens left the transcript before they were read');
        this.screensRead += fresh.length;
        return fresh.map(({ text }) => text);
    }

    /** Every screen the transcript holds, read afresh: [{ number, text }] (what came back compared with what went). */
    everyScreen() {
        return this.tab.evaluate(shownScreens, 0);
    }

    /** All shown since the last call, as one text. */
    async shownSince() {
        return (await this.newScreens()).join('');
    }

    /** The labels of the option buttons, as a screen reader and a player read them. */
    buttonLabels() {
        return this.tab.evaluate(() =>
            Array.from(document.querySelectorAll('#choices button:not(.answered)'), (button) => button.textContent),
        );
    }

    /** Closes the tab, and fails if anything went wrong on it. */
    async close() {
        await this.tab.close();
        assert.deepEqual(this.problems, [], 'the page had problems');
    }
}
