// WebKitGTK, the engine of GNOME Web and of Safari's kin: its MiniBrowser driven by
// WebKitWebDriver over classic WebDriver, headed in an X display of its own. Each tab is a driver
// and a MiniBrowser of its own (an automation session keeps no data), its window sized so that the
// page's viewport is the size asked for: a GTK style sheet of the tests' own shrinks the toolbar,
// which otherwise keeps the window 447 px wide or more.
//
// WebKitGTK takes no touch input over WebDriver (a pointer of type touch arrives as a mouse), so its
// tabs have no touch. Classic WebDriver gives no console: a script put into the page after each
// load keeps its uncaught errors, failed loads of scripts, styles and pictures, refusals by the
// Content-Security-Policy and console.error calls, and every call into the page takes them. It
// misses what happens before it is put there (but a resource whose timing entry tells a bad status),
// requests that leave the site, and a fetch that fails quietly.
import { readdir, mkdir, writeFile } from 'node:fs/promises';
import { join } from 'node:path';

import { chordValues, keyActions, X_ONLY } from './keys.mjs';
import { seenInAnotherTab } from './another_tab.mjs';
import { settledPoint, watchProblems } from './in_page.mjs';
import {
    delay,
    endsWithin,
    focusTabWindow,
    ownFolder,
    pressXKey,
    startDisplay,
    startGroup,
    START_MS,
    stopGroup,
} from './processes.mjs';
import { listeningPort, WebDriver } from './webdriver.mjs';
import { WAIT_MS, waitedInVain } from './timeouts.mjs';

/** MiniBrowser's toolbar as small as GTK lets it be, so that a window can be as narrow as a phone. */
const SMALL_TOOLBAR = '* { min-width: 0; min-height: 0; margin: 0; padding: 0; font-size: 4px; }\n';

/** Where Debian keeps MiniBrowser (in the WebKitGTK library's folder of its API version). */
async function miniBrowser() {
    const libraries = '/usr/lib/x86_64-linux-gnu';
    const found = (await readdir(libraries)).filter((name) => /^webkit2gtk-4\.\d+$/.test(name)).sort();
    if (found.length === 0) {
        throw new Error(`no MiniBrowser in ${libraries}/webkit2gtk-4.*: apt-get install webkit2gtk-driver`);
    }
    return join(libraries, found.at(-1), 'MiniBrowser');
}

export async function launch({ oneProfile = false } = {}) {
    if (oneProfile) {
        throw new Error('WebKitGTK has no profile that tabs share: an automation session keeps no data');
    }
    const folder = await ownFolder('webkit');
    let display = null;
    const tabs = new Set();
    const keyboard = { owner: null }; // the tab whose window has the display's focus
    const close = async () => {
        try {
            for (const tab of tabs) {
                await tab.close().catch(() => {});
            }
        } finally {
            await stopGroup(display?.xvfb);
            await folder.remove();
        }
    };
    let binary;
    try {
        await mkdir(join(folder.config, 'gtk-3.0'));
        await writeFile(join(folder.config, 'gtk-3.0', 'gtk.css'), SMALL_TOOLBAR);
        binary = await miniBrowser();
        display = await startDisplay(folder);
    } catch (error) {
        await close();
        throw error;
    }
    return {
        engine: 'webkit',
        display: display.name,
        async newTab({ width = 1280, height = 800 } = {}) {
            const tab = await WebKitTab.open({ folder, display: display.name, keyboard, binary, width, height });
            tabs.add(tab);
            tab.closed.then(() => tabs.delete(tab));
            return tab;
        },
        close,
    };
}

/** Errors of a call into a page that is going away: the call is tried again on the next page. */
const LEFT_PAGE = /unloaded|navigat|no such frame|no such window|context/i;

class WebKitTab {
    static async open({ folder, display, keyboard, binary, width, height }) {
        // Port 0: the system gives the driver a free port, and it is read back from the driver's
        // own socket, so that no other process can take it in between.
        const driver = startGroup('WebKitWebDriver', ['--port=0'], { env: { ...folder.env, DISPLAY: display } });
        let tab;
        try {
            tab = new WebKitTab(new WebDriver(await listeningPort(driver)), driver, display, keyboard);
        } catch (error) {
            await stopGroup(driver);
            throw error;
        }
        try {
            await tab.webdriver.ready(driver);
            await tab.webdriver.newSession({
                'webkitgtk:browserOptions': { binary, args: ['--automation'] },
                timeouts: { script: 3 * WAIT_MS, pageLoad: 3 * WAIT_MS, implicit: 0 },
            });
            await tab.resize(width, height);
        } catch (error) {
            await tab.close().catch(() => {});
            throw error;
        }
        return tab;
    }

    constructor(webdriver, driver, display, keyboard) {
        this.engine = 'webkit';
        this.hasTouch = false;
        this.raw = webdriver;
        this.webdriver = webdriver;
        this.driver = driver;
        this.display = display;
        this.problems = [];
        this.keyboard = keyboard;
        let closed;
        this.closed = new Promise((resolve) => {
            closed = resolve;
        });
        this.markClosed = closed;
    }

    /** Sizes the window so that the page's viewport is `width` by `height`. */
    async resize(width, height) {
        let outer = { width, height };
        for (let tries = 0; tries < 4; ++tries) {
            const before = await this.evaluate(() => ({ width: innerWidth, height: innerHeight }));
            await this.webdriver.command('POST', '/window/rect', outer);
            // The page sees the new size only once the display has resized the window, which a busy
            // machine delays: wait until it sees another size than before (or the one asked for),
            // then two frames more, in case the width and the height came apart.
            const inner = await this.waitFor(
                async ({ before, asked }) => {
                    const size = () => ({ width: innerWidth, height: innerHeight });
                    const same = (a, b) => a.width === b.width && a.height === b.height;
                    if (same(size(), before) && !same(size(), asked)) {
                        return false;
                    }
                    await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
                    return size();
                },
                { before, asked: { width, height } },
            );
            if (inner.width === width && inner.height === height) {
                return;
            }
            outer = { width: outer.width + width - inner.width, height: outer.height + height - inner.height };
        }
        throw new Error(`MiniBrowser's viewport cannot be ${width} by ${height}`);
    }

    /** Puts the problem watcher into the page just loaded, and takes what it saw at once. */
    async watch() {
        await this.evaluate(() => true);
    }

    async goto(url) {
        await this.webdriver.command('POST', '/url', { url });
        await this.watch();
    }

    async reload() {
        await this.webdriver.command('POST', '/refresh', {});
        await this.watch();
    }

    /**
     * Runs `fn(arg)` in the page with the watcher in place (put there again after a load), and
     * takes the problems it kept. The function's source goes into the script itself: the page's
     * policy lets no script of the page compile text.
     */
    async evaluate(fn, arg) {
        const script = `
            const done = arguments[arguments.length - 1];
            (${watchProblems})();
            const taken = () => window.__grimstepProblems.splice(0);
            Promise.resolve()
                .then(() => (${fn})(arguments[0]))
                .then(
                    (value) => done({ value: value === undefined ? null : value, problems: taken() }),
                    (error) => done({ error: String(error && error.stack || error), problems: taken() }),
                );`;
        const { value, error, problems } = await this.webdriver.executeAsync(script, [arg === undefined ? null : arg]);
        this.problems.push(...problems);
        if (error !== undefined) {
            throw new Error(`in the page: ${error}`);
        }
        return value;
    }

    async waitFor(fn, arg, { timeout = WAIT_MS, poll = 50 } = {}) {
        const until = Date.now() + timeout;
        const waitInPage = async ({ arg, left, poll }) => {
            const fn = FN;
            for (const end = performance.now() + left; ; ) {
                const value = await fn(arg);
                if (value) {
                    return { value };
                }
                if (performance.now() > end) {
                    return { late: true };
                }
                await new Promise((resolve) => setTimeout(resolve, poll));
            }
        };
        const inPage = String(waitInPage).replace('FN', () => `(${fn})`);
        for (;;) {
            const left = until - Date.now();
            try {
                const result = await this.evaluate(inPage, { arg, left: Math.max(left, 0), poll });
                if (!result.late) {
                    return result.value;
                }
            } catch (error) {
                if (!LEFT_PAGE.test(error.message) || left <= 0) {
                    throw error;
                }
                await delay(poll); // the page went away while it was watched: watch the next one
                continue;
            }
            throw waitedInVain(fn, arg, timeout);
        }
    }

    async focus(selector) {
        const found = await this.evaluate((wanted) => {
            const element = document.querySelector(wanted);
            element?.focus();
            return element !== null;
        }, selector);
        if (!found) {
            throw new Error(`no element "${selector}" to focus`);
        }
    }

    insertText(text) {
        return this.evaluate((inserted) => document.execCommand('insertText', false, inserted), text);
    }

    /** Gives MiniBrowser's window the system's focus, unless it has it, for keys that go through X. */
    focusWindow() {
        return focusTabWindow(this, (fn, arg) => this.evaluate(fn, arg));
    }

    async press(key) {
        if (X_ONLY[key]) {
            await this.focusWindow();
            await pressXKey(this.display, X_ONLY[key]);
            return;
        }
        await this.webdriver.perform([{ type: 'key', id: 'keyboard', actions: keyActions(chordValues(key)) }]);
    }

    /** Chooses the file at `path` in the file input `selector`: classic WebDriver types its path into it. */
    async setFile(selector, path) {
        const found = await this.webdriver.command('POST', '/element', { using: 'css selector', value: selector });
        const [element] = Object.values(found);
        await this.webdriver.command('POST', `/element/${element}/value`, { text: path });
    }

    async click(selector, index = 0) {
        const point = await this.evaluate(settledPoint, { selector, index });
        if (point.error) {
            throw new Error(point.error);
        }
        await this.pointerDownUp(point.x, point.y);
    }

    async tap() {
        throw new Error('WebKitGTK takes no touch over WebDriver: this tab has no touch screen');
    }

    async pointerDownUp(x, y, { touch = false } = {}) {
        if (touch) {
            throw new Error('WebKitGTK takes no touch over WebDriver');
        }
        await this.webdriver.perform([
            {
                type: 'pointer',
                id: 'mouse',
                parameters: { pointerType: 'mouse' },
                actions: [
                    { type: 'pointerMove', x, y, origin: 'viewport', duration: 0 },
                    { type: 'pointerDown', button: 0 },
                    { type: 'pointerUp', button: 0 },
                ],
            },
        ]);
    }

    /**
     * Opens `url` in another window of this tab's automation session, until `fn(arg)` is true
     * there; closes it again and returns what `fn` returned: what a tab opened meanwhile shows.
     * `session`: the tab's session storage ([key, value] pairs), put there and the page loaded
     * again, as "Duplicate tab" copies it.
     */
    async inAnotherTab(url, fn, arg, { session = null } = {}) {
        const here = await this.webdriver.command('GET', '/window');
        const { handle } = await this.webdriver.command('POST', '/window/new', { type: 'window' });
        await this.webdriver.command('POST', '/window', { handle });
        try {
            return await seenInAnotherTab(this, url, fn, arg, session);
        } finally {
            await this.webdriver.command('DELETE', '/window');
            await this.webdriver.command('POST', '/window', { handle: here });
            if (this.keyboard.owner === this) {
                this.keyboard.owner = null; // another window had the focus
            }
        }
    }

    /**
     * Closes this tab's window and opens another of the same automation session (which keeps the
     * storage of its windows), as a player who closes the site's tab and comes back to it; returns
     * the tab, now that window. The session ends with its last window: the new one opens first.
     */
    async anotherTab() {
        const size = await this.evaluate(() => ({ width: innerWidth, height: innerHeight }));
        const { handle } = await this.webdriver.command('POST', '/window/new', { type: 'window' });
        await this.webdriver.command('DELETE', '/window');
        await this.webdriver.command('POST', '/window', { handle });
        if (this.keyboard.owner === this) {
            this.keyboard.owner = null; // another window now
        }
        await this.resize(size.width, size.height);
        return this;
    }

    /** Takes the last problems the page kept, ends the session, and stops the driver and its browser. */
    async close() {
        if (this.keyboard.owner === this) {
            this.keyboard.owner = null;
        }
        try {
            if (this.webdriver.session !== null) {
                await this.evaluate(() => true).catch(() => {});
                await endsWithin(START_MS, this.webdriver.deleteSession());
            }
        } finally {
            await stopGroup(this.driver);
            this.markClosed();
        }
    }
}
