// Debian's Chromium, headless, driven by playwright-core (installed by the web build's npm ci).
// Each tab is a browser context of its own: a fresh profile, its own size, and touch as a phone's.
import { createRequire } from 'node:module';
import { env } from 'node:process';

import { seenInAnotherTab } from './another_tab.mjs';
import { reportRefusals } from './in_page.mjs';
import { watchPage } from './page_watch.mjs';
import { ownFolder, START_MS } from './processes.mjs';
import { WAIT_MS, waitedInVain } from './timeouts.mjs';

const fromPackages = createRequire(`${env.GRIMSTEP_NPM_DIR}/`);

/** Requests that a reload cancels (what the page it leaves still fetched, its icon say): no fault. */
const CANCELLED = ['net::ERR_ABORTED'];

// As root, so without the sandbox; and without the background traffic to hosts the closed
// network refuses (many at a time, at every start).
export const CHROMIUM_ARGUMENTS = [
    '--headless',
    '--no-sandbox',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
];

/** The driver, and where Debian's Chromium is (run.sh says; else the usual place). */
export function playwright() {
    return {
        chromium: fromPackages('playwright-core').chromium,
        executablePath: env.GRIMSTEP_CHROMIUM || '/usr/bin/chromium',
    };
}

export async function launch({ onlyFrom, oneProfile = false } = {}) {
    const folder = await ownFolder('chromium');
    const { chromium, executablePath } = playwright();
    if (oneProfile) {
        return launchOneProfile(folder, { chromium, executablePath, onlyFrom });
    }
    let browser;
    try {
        const args = CHROMIUM_ARGUMENTS;
        browser = await chromium.launch({ executablePath, args, env: folder.env, timeout: START_MS });
    } catch (error) {
        await folder.remove();
        throw error;
    }
    return {
        engine: 'chromium',
        raw: browser,
        async newTab({ width = 1280, height = 800, touch = false } = {}) {
            const context = await browser.newContext({ viewport: { width, height }, hasTouch: touch, isMobile: touch });
            return ChromiumTab.open(await context.newPage(), { onlyFrom, hasTouch: touch, closeContext: true });
        },
        close: () => closeAndRemove(browser, folder),
    };
}

/**
 * Chromium whose tabs share one persistent profile in `folder` (its service workers, caches and
 * storage), as a player's tabs do: each tab is a page of the one context, of its own size, and none
 * has touch (a context has it or not).
 */
async function launchOneProfile(folder, { chromium, executablePath, onlyFrom }) {
    let context;
    try {
        context = await chromium.launchPersistentContext(folder.profile, {
            executablePath,
            args: CHROMIUM_ARGUMENTS,
            env: folder.env,
            timeout: START_MS,
        });
        await context.pages()[0]?.close();
    } catch (error) {
        await context?.close();
        await folder.remove();
        throw error;
    }
    return {
        engine: 'chromium',
        raw: context,
        async newTab({ width = 1280, height = 800, touch = false } = {}) {
            if (touch) {
                throw new Error('tabs of one profile have no touch screen');
            }
            const page = await context.newPage();
            await page.setViewportSize({ width, height });
            return ChromiumTab.open(page, { onlyFrom });
        },
        close: () => closeAndRemove(context, folder),
    };
}

/** Closes a browser or a profile's context, then removes its folder, whatever the closing did. */
async function closeAndRemove(closable, folder) {
    try {
        await closable.close();
    } finally {
        await folder.remove();
    }
}

/** A tab over a playwright Page. */
export class ChromiumTab {
    /**
     * Watches `page` (any page: one of a persistent context's too); `hasTouch` says whether its
     * context has touch; `closeContext` closes its context with it.
     */
    static async open(page, { onlyFrom, hasTouch = false, closeContext = false } = {}) {
        await page.addInitScript(reportRefusals);
        return new ChromiumTab(page, { onlyFrom, hasTouch, closeContext });
    }

    constructor(page, { onlyFrom, hasTouch, closeContext }) {
        this.engine = 'chromium';
        this.raw = page;
        this.hasTouch = hasTouch;
        this.problems = [];
        this.closeContext = closeContext;
        this.onlyFrom = onlyFrom;
        watchPage(page, this.problems, { onlyFrom, cancelled: CANCELLED });
    }

    async goto(url) {
        await this.raw.goto(url);
    }

    async reload() {
        await this.raw.reload();
    }

    evaluate(fn, arg) {
        return this.raw.evaluate(fn, arg);
    }

    async waitFor(fn, arg, { timeout = WAIT_MS, poll = 50 } = {}) {
        try {
            return await (await this.raw.waitForFunction(fn, arg, { polling: poll, timeout })).jsonValue();
        } catch (error) {
            throw error.name === 'TimeoutError' ? waitedInVain(fn, arg, timeout, error) : error;
        }
    }

    focus(selector) {
        return this.raw.focus(selector);
    }

    insertText(text) {
        return this.raw.keyboard.insertText(text);
    }

    press(key) {
        return this.raw.keyboard.press(key);
    }

    /** Chooses the file at `path` in the file input `selector`, as its dialog would. */
    setFile(selector, path) {
        return this.raw.setInputFiles(selector, path);
    }

    click(selector, index = 0) {
        return this.raw.locator(selector).nth(index).click({ timeout: WAIT_MS });
    }

    async tap(selector, index = 0) {
        if (!this.hasTouch) {
            throw new Error('this tab has no touch screen');
        }
        await this.raw.locator(selector).nth(index).tap({ timeout: WAIT_MS });
    }

    async pointerDownUp(x, y, { touch = false } = {}) {
        if (touch) {
            await this.raw.touchscreen.tap(x, y);
        } else {
            await this.raw.mouse.click(x, y);
        }
    }

    /**
     * Opens `url` in another tab of this tab's profile, beside this one, until `fn(arg)` is true
     * there; closes it again and returns what `fn` returned: what a tab opened meanwhile shows.
     * `session`: the tab's session storage ([key, value] pairs), put there and the page loaded
     * again, as "Duplicate tab" copies it.
     */
    async inAnotherTab(url, fn, arg, { session = null } = {}) {
        const beside = await ChromiumTab.open(await this.raw.context().newPage(), { onlyFrom: this.onlyFrom });
        try {
            return await seenInAnotherTab(beside, url, fn, arg, session);
        } finally {
            await beside.raw.close();
            this.problems.push(...beside.problems);
        }
    }

    /**
     * Closes this tab and opens another of the same profile (its storage and workers), as a
     * player who closes the site's tab and comes back to it; returns the tab now open.
     */
    async anotherTab() {
        const page = await this.raw.context().newPage();
        await this.raw.close();
        const tab = await ChromiumTab.open(page, { onlyFrom: this.onlyFrom, hasTouch: this.hasTouch, closeContext: this.closeContext });
        this.closeContext = false; // the new tab has it now
        return tab;
    }

    async close() {
        await this.raw.close();
        if (this.closeContext) {
            await this.raw.context().close();
        }
    }
}
