// The page in headless Chromium, played as a player plays it: lines typed into the reply field
// (inserted as text, so that a tab in a reply is a character, not a move of the focus), buttons
// pressed or tapped, and the transcript read back screen by screen. Every session also watches
// the page: it fails on a console error, an uncaught exception, a failed request, a refusal by
// the Content-Security-Policy, or a request that leaves the site on 127.0.0.1.
import assert from 'node:assert/strict';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { env } from 'node:process';

import { serveSite } from '../../app/web/serve.mjs';

// The web build's npm ci installed the driver and the checker; the driver drives Debian's Chromium.
const fromPackages = createRequire(`${env.GRIMSTEP_NPM_DIR}/`);
const { chromium } = fromPackages('playwright-core');

// As root, so without the sandbox; and without the background traffic to hosts the closed
// network refuses (many at a time, at every start).
const CHROMIUM_ARGUMENTS = [
    '--headless',
    '--no-sandbox',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
];

/** What the page's <body data-state> says once the game waits: for a line, for its last key, or over. */
const WAITING = ['reading', 'key', 'over'];
/** Long enough for a slow, busy machine; only a hang takes longer. */
export const WAIT_MS = 20_000;

export const FAREWELL = 'Press any key to save yourself.\n';

/** A phone held upright, and the narrowest phone the page is made for. */
export const PHONES = {
    '360 by 740': { viewport: { width: 360, height: 740 }, hasTouch: true, isMobile: true },
    '320 by 568': { viewport: { width: 320, height: 568 }, hasTouch: true, isMobile: true },
};
export const DESKTOP = { viewport: { width: 1280, height: 800 } };

/** The expected output of a reply file in tests/replies/, byte for byte, as text. */
export async function expectedOutput(name) {
    return readFile(new URL(`../replies/${name}.out`, import.meta.url), 'latin1');
}

/**
 * Chromium with a fresh, empty profile and the site served on 127.0.0.1, for one test `t`: both
 * stop, and the profile goes, when the test ends, failed or not, so that a failure cannot leave
 * them running and node waiting for them. `stopSite` stops the server alone, as a network that
 * goes away.
 */
export async function openBrowser(t, folder = env.GRIMSTEP_SITE) {
    const site = await serveSite(folder);
    let stopped = false;
    const stopSite = async () => {
        if (!stopped) {
            stopped = true;
            await site.stop();
        }
    };
    const profile = await mkdtemp(join(tmpdir(), 'grimstep-chromium-'));
    let context = null;
    t.after(async () => {
        try {
            await context?.close();
        } finally {
            await stopSite();
            await rm(profile, { recursive: true, force: true });
        }
    });
    context = await chromium.launchPersistentContext(profile, {
        executablePath: env.GRIMSTEP_CHROMIUM,
        args: CHROMIUM_ARGUMENTS,
        ...DESKTOP,
    });
    await context.pages()[0]?.close();
    return {
        url: site.url,
        context,
        newSession: (options) => PageSession.open(context, site.url, options),
        stopSite,
    };
}

/**
 * Chromium without a persistent profile, for pages of other sizes and touch (a browser context
 * each); `close` stops it and the site.
 */
export async function openBrowsers() {
    const site = await serveSite(env.GRIMSTEP_SITE);
    let browser;
    try {
        browser = await chromium.launch({ executablePath: env.GRIMSTEP_CHROMIUM, args: CHROMIUM_ARGUMENTS });
    } catch (error) {
        await site.stop(); // or it keeps node running after the failure
        throw error;
    }
    return {
        url: site.url,
        newContext: (options = DESKTOP) => browser.newContext(options),
        newSession: async (options = DESKTOP) => {
            const context = await browser.newContext(options);
            return PageSession.open(context, site.url, { closeContext: true });
        },
        close: async () => {
            try {
                await browser.close();
            } finally {
                await site.stop();
            }
        },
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

export class PageSession {
    /** Opens the page in a new tab of `context` and waits until the game waits for the first time. */
    static async open(context, url, { closeContext = false } = {}) {
        const page = await context.newPage();
        const session = new PageSession(page, url, closeContext);
        await page.addInitScript(() => {
            // The policy's refusals, for the page to be held to none.
            document.addEventListener('securitypolicyviolation', (event) =>
                console.error(`refused by the Content-Security-Policy: ${event.effectiveDirective} ${event.blockedURI}`),
            );
        });
        await session.load(() => page.goto(url));
        return session;
    }

    constructor(page, url, closeContext) {
        this.page = page;
        this.closeContext = closeContext;
        /** What went wrong on the page, as it happened. */
        this.problems = [];
        /** How many screens of this game were read so far. */
        this.screensRead = 0;
        page.on('console', (message) => {
            if (message.type() === 'error') {
                this.problems.push(`console error: ${message.text()}`);
            }
        });
        page.on('pageerror', (error) => this.problems.push(`uncaught: ${error.message}`));
        page.on('request', (request) => {
            if (!request.url().startsWith(url)) {
                this.problems.push(`request off the site: ${request.url()}`);
            }
        });
        page.on('requestfailed', (request) => {
            // A reload cancels what the page it leaves still fetched (its icon, say): no fault.
            if (request.failure().errorText !== 'net::ERR_ABORTED') {
                this.problems.push(`request failed: ${request.url()} (${request.failure().errorText})`);
            }
        });
        page.on('response', (response) => {
            if (response.status() !== 200) {
                this.problems.push(`${response.status()} for ${response.url()}`);
            }
        });
    }

    /** Loads the page (`how`: goto, reload) and waits for the game; notes the first screen's time. */
    async load(how) {
        await how();
        this.screensRead = 0;
        this.firstWaitAt = await this.waitForGame();
    }

    /**
     * Waits until the game waits, or is over, with its screens all on the page; returns the
     * page's own clock then, in milliseconds since the navigation began.
     */
    async waitForGame() {
        const waiting = await this.page.waitForFunction(
            (states) => states.includes(document.body.dataset.state) && performance.now(),
            WAITING,
            { polling: 'raf', timeout: WAIT_MS },
        );
        return waiting.jsonValue();
    }

    /** Waits until <body data-state> says `state`. */
    async waitForState(state) {
        await this.page.waitForFunction((wanted) => document.body.dataset.state === wanted, state, {
            polling: 'raf',
            timeout: WAIT_MS,
        });
    }

    /** After "Play again": the new game's screens are counted from its first. */
    async newGame() {
        await this.waitForGame();
        this.screensRead = 0;
    }

    /** The state the page shows in <body data-state>. */
    state() {
        return this.page.evaluate(() => document.body.dataset.state);
    }

    /** Puts text into the reply field as it stands, tabs included, at the cursor. */
    async insert(text) {
        await this.page.focus('#line');
        if (text !== '') {
            await this.page.keyboard.insertText(text);
        }
    }

    /** Presses one key or chord (Enter, Control+D) and waits for the game to wait again. */
    async press(key) {
        await this.page.keyboard.press(key);
        return this.waitForGame();
    }

    /** Sends a line as typed: its text, then Enter. */
    async sendLine(text) {
        await this.insert(text);
        return this.press('Enter');
    }

    /** The screens shown since the last call, each as its text: the game's bytes for it. */
    async newScreens() {
        const { screens, lost } = await this.page.evaluate((read) => {
            const all = Array.from(document.querySelectorAll('#log .screen'));
            const fresh = all.filter((screen) => Number(screen.dataset.screen) > read);
            return {
                screens: fresh.map((screen) => {
                    const bytes = screen.cloneNode(true);
                    bytes.querySelectorAll('[data-page-only]').forEach((element) => element.remove());
                    return bytes.textContent;
                }),
                lost: fresh.length > 0 && Number(fresh[0].dataset.screen) !== read + 1,
            };
        }, this.screensRead);
        assert.ok(!lost, 'screens left the transcript before they were read');
        this.screensRead += screens.length;
        return screens;
    }

    /** All shown since the last call, as one text. */
    async shownSince() {
        return (await this.newScreens()).join('');
    }

    /** Runs `fn(arg)` in the page and returns its result. */
    evaluate(fn, arg) {
        return this.page.evaluate(fn, arg);
    }

    /** Waits until `fn(arg)`, run in the page, is true. */
    waitFor(fn, arg) {
        return this.page.waitForFunction(fn, arg, { polling: 'raf', timeout: WAIT_MS });
    }

    /** Clicks the `index`-th element that `selector` finds. */
    click(selector, index = 0) {
        return this.page.locator(selector).nth(index).click();
    }

    /** The labels of the option buttons, as a screen reader and a player read them. */
    buttonLabels() {
        return this.page.locator('#choices button').allTextContents();
    }

    /** Closes the page, and fails if anything went wrong on it. */
    async close() {
        await this.page.close();
        if (this.closeContext) {
            await this.page.context().close();
        }
        assert.deepEqual(this.problems, [], 'the page had problems');
    }
}
