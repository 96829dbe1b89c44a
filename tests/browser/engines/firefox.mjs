// Debian's Firefox ESR, driven over WebDriver BiDi by puppeteer-core, headed in an X display of its
// own (headless, it reports no pointer at all). Each tab is a user context (a container: its own
// cookies, storage and service workers) in a fresh profile. Firefox can be a touch screen only as
// a whole (its pointer and touch points are prefs), so touch tabs live in a second Firefox, started
// when the first is asked for. A window gets the keyboard's focus from xdotool before a key: without
// it, keys reach the page's listeners but not a focused button.
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { env } from 'node:process';

import { keyActions, chordValues, X_ONLY } from './keys.mjs';
import { seenInAnotherTab } from './another_tab.mjs';
import { reportRefusals, settledPoint } from './in_page.mjs';
import { watchPage } from './page_watch.mjs';
import { focusTabWindow, ownFolder, pressXKey, startDisplay, START_MS, stopGroup, within } from './processes.mjs';
import { WAIT_MS, waitedInVain } from './timeouts.mjs';

const fromPackages = createRequire(`${env.GRIMSTEP_NPM_DIR}/`);

/** A closed network: nothing in the background (updates, telemetry, captive portal, safe browsing, news). */
const QUIET = {
    'app.update.auto': false,
    'app.update.disabledForTesting': true,
    'app.normandy.enabled': false,
    'browser.aboutwelcome.enabled': false,
    'browser.backup.scheduled.enabled': false,
    'browser.newtabpage.enabled': false,
    'browser.newtabpage.activity-stream.feeds.telemetry': false,
    'browser.ping-centre.telemetry': false,
    'browser.region.network.url': '',
    'browser.safebrowsing.blockedURIs.enabled': false,
    'browser.safebrowsing.downloads.enabled': false,
    'browser.safebrowsing.malware.enabled': false,
    'browser.safebrowsing.phishing.enabled': false,
    'browser.safebrowsing.update.enabled': false,
    'browser.search.update': false,
    'browser.shell.checkDefaultBrowser': false,
    'browser.startup.page': 0,
    'browser.topsites.contile.enabled': false,
    'datareporting.healthreport.uploadEnabled': false,
    'datareporting.policy.dataSubmissionEnabled': false,
    'extensions.blocklist.enabled': false,
    'extensions.getAddons.cache.enabled': false,
    'extensions.update.enabled': false,
    'media.gmp-manager.updateEnabled': false,
    'messaging-system.rsexperimentloader.enabled': false,
    'network.captive-portal-service.enabled': false,
    'network.connectivity-service.enabled': false,
    'network.dns.disablePrefetch': true,
    'network.predictor.enabled': false,
    'network.prefetch-next': false,
    'services.settings.server': 'http://127.0.0.1:9/',
    'toolkit.telemetry.enabled': false,
    'toolkit.telemetry.server': '',
    'toolkit.telemetry.unified': false,
};

/** The site's service worker, on http://127.0.0.1 as the tests serve it. */
const SERVICE_WORKERS = { 'dom.serviceWorkers.enabled': true, 'dom.serviceWorkers.testing.enabled': true };

/** A touch screen: a coarse pointer, no hover, and a touch point. */
const TOUCH_SCREEN = {
    'dom.maxtouchpoints.testing.value': 1,
    'ui.primaryPointerCapabilities': 1,
    'ui.allPointerCapabilities': 1,
};

/** Requests that a reload or a closed tab cancels: no fault of the page. */
const CANCELLED = ['NS_BINDING_ABORTED', 'NS_ERROR_ABORT'];

/**
 * A Firefox in a fresh profile; tried once more, in another, if it does not answer in time (a busy
 * machine can stall one start).
 */
async function startFirefox(folder, display, touch) {
    try {
        return await launchFirefox(folder, display, touch, 1);
    } catch {
        return launchFirefox(folder, display, touch, 2);
    }
}

async function launchFirefox(folder, display, touch, attempt) {
    const puppeteer = fromPackages('puppeteer-core');
    return puppeteer.launch({
        browser: 'firefox',
        executablePath: env.GRIMSTEP_FIREFOX || '/usr/bin/firefox-esr',
        headless: false,
        userDataDir: join(folder.profile, `${touch ? 'touch' : 'mouse'}-${attempt}`),
        args: ['--width=1600', '--height=1100'],
        env: { ...folder.env, DISPLAY: display.name, MOZ_CRASHREPORTER_DISABLE: '1' },
        extraPrefsFirefox: { ...QUIET, ...SERVICE_WORKERS, ...(touch ? TOUCH_SCREEN : {}) },
        timeout: START_MS,
        protocolTimeout: 2 * WAIT_MS + START_MS,
        handleSIGINT: false,
        handleSIGTERM: false,
        handleSIGHUP: false,
    });
}

/** Closes a Firefox, or kills it (its whole process group) if it will not close. */
async function stopFirefox(browser) {
    const child = browser.process();
    try {
        await within(10_000, 'closing Firefox', browser.close());
    } catch {
        // it hangs or is gone: its processes go below
    }
    if (child) {
        child.exited ??= new Promise((resolve) => child.once('exit', resolve));
        await stopGroup(child);
    }
}

export async function launch({ onlyFrom, oneProfile = false } = {}) {
    const folder = await ownFolder('firefox');
    const firefoxes = new Map(); // touch or not -> the Firefox started for it (a promise)
    let display = null;
    const keyboard = { owner: null }; // the tab whose window has the display's focus
    const close = async () => {
        try {
            for (const starting of firefoxes.values()) {
                const browser = await starting.catch(() => null);
                if (browser) {
                    await stopFirefox(browser);
                }
            }
        } finally {
            await stopGroup(display?.xvfb);
            await folder.remove();
        }
    };
    const firefox = (touch) => {
        if (!firefoxes.has(touch)) {
            const starting = startFirefox(folder, display, touch);
            starting.catch(() => {}); // failed: whoever waits for it is told
            firefoxes.set(touch, starting);
        }
        return firefoxes.get(touch);
    };
    try {
        display = await startDisplay(folder);
        await firefox(false);
    } catch (error) {
        await close();
        throw error;
    }
    // With `oneProfile`, every tab is in one user context, which keeps their service workers,
    // caches and storage together, as a player's tabs are; else each tab has a context of its own.
    let shared = null;
    return {
        engine: 'firefox',
        display: display.name,
        async newTab({ width = 1280, height = 800, touch = false } = {}) {
            if (oneProfile && touch) {
                throw new Error('tabs of one profile have no touch screen');
            }
            const browser = await firefox(touch);
            if (oneProfile) {
                shared ??= await browser.createBrowserContext();
            }
            const context = shared ?? (await browser.createBrowserContext());
            const ownContext = shared === null;
            try {
                const options = { display: display.name, keyboard, onlyFrom, hasTouch: touch, ownContext };
                return await FirefoxTab.open(context, { width, height }, options);
            } catch (error) {
                if (ownContext) {
                    await context.close();
                }
                throw error;
            }
        },
        close,
    };
}

/** A tab over a puppeteer Page in Firefox. */
class FirefoxTab {
    /** A new tab of `context`, its viewport `size`. */
    static async open(context, { width, height }, options) {
        const page = await context.newPage();
        await page.setViewport({ width, height, hasTouch: options.hasTouch });
        await page.evaluateOnNewDocument(reportRefusals);
        return new FirefoxTab(page, context, options);
    }

    /** `ownContext`: the tab's user context is its own, and closes with it. */
    constructor(page, context, { display, keyboard, onlyFrom, hasTouch, ownContext }) {
        this.engine = 'firefox';
        this.raw = page;
        this.options = { display, keyboard, onlyFrom, hasTouch, ownContext, userContext: context };
        this.context = ownContext ? context : null;
        this.display = display;
        this.hasTouch = hasTouch;
        this.problems = [];
        this.keyboard = keyboard;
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
            return await (await this.raw.waitForFunction(fn, { timeout, polling: poll }, arg)).jsonValue();
        } catch (error) {
            throw error.name === 'TimeoutError' ? waitedInVain(fn, arg, timeout, error) : error;
        }
    }

    focus(selector) {
        return this.raw.focus(selector);
    }

    insertText(text) {
        // As Firefox's own driver inserts a character: an edit of the focused field, no key.
        return this.raw.evaluate((inserted) => document.execCommand('insertText', false, inserted), text);
    }

    /**
     * Gives this tab's window the system's focus, unless it has it: its title names it while
     * xdotool looks. (A bare X server gives the keys to the window under the pointer, which need
     * not be this tab's when a touch Firefox has a window too.)
     */
    async focusWindow() {
        if (this.keyboard.owner === this) {
            return;
        }
        await this.raw.bringToFront();
        await focusTabWindow(this, (fn, arg) => this.raw.evaluate(fn, arg));
    }

    async press(key) {
        await this.focusWindow();
        if (X_ONLY[key]) {
            await pressXKey(this.display, X_ONLY[key]);
            return;
        }
        await this.raw.mainFrame().browsingContext.performActions([
            { type: 'key', id: 'grimstep-keyboard', actions: keyActions(chordValues(key)) },
        ]);
    }

    async pointAt(selector, index) {
        const point = await this.raw.evaluate(settledPoint, { selector, index });
        if (point.error) {
            throw new Error(point.error);
        }
        return point;
    }

    /** Chooses the file at `path` in the file input `selector`, as its dialog would (BiDi's input.setFiles). */
    async setFile(selector, path) {
        const input = await this.raw.$(selector);
        try {
            await input.uploadFile(path);
        } finally {
            await input.dispose();
        }
    }

    async click(selector, index = 0) {
        const { x, y } = await this.pointAt(selector, index);
        await this.raw.mouse.click(x, y);
    }

    async tap(selector, index = 0) {
        if (!this.hasTouch) {
            throw new Error('this tab has no touch screen');
        }
        const { x, y } = await this.pointAt(selector, index);
        await this.raw.touchscreen.tap(x, y);
    }

    async pointerDownUp(x, y, { touch = false } = {}) {
        await (touch ? this.raw.touchscreen.tap(x, y) : this.raw.mouse.click(x, y));
    }

    /**
     * Opens `url` in another tab of this tab's profile, beside this one, until `fn(arg)` is true
     * there; closes it again and returns what `fn` returned: what a tab opened meanwhile shows.
     * `session`: the tab's session storage ([key, value] pairs), put there and the page loaded
     * again, as "Duplicate tab" copies it.
     */
    async inAnotherTab(url, fn, arg, { session = null } = {}) {
        const { userContext, ...options } = this.options;
        const beside = await FirefoxTab.open(userContext, this.raw.viewport(), { ...options, ownContext: false });
        try {
            return await seenInAnotherTab(beside, url, fn, arg, session);
        } finally {
            await beside.close();
            this.problems.push(...beside.problems);
            if (this.keyboard.owner === this) {
                this.keyboard.owner = null; // another window had the focus
            }
        }
    }

    /**
     * Closes this tab and opens another of the same user context (its storage and workers), as a
     * player who closes the site's tab and comes back to it; returns the tab now open.
     */
    async anotherTab() {
        const { userContext, ...options } = this.options;
        const tab = await FirefoxTab.open(userContext, this.raw.viewport(), options);
        this.context = null; // the new tab closes it
        await this.close();
        return tab;
    }

    async close() {
        if (this.keyboard.owner === this) {
            this.keyboard.owner = null;
        }
        try {
            await this.raw.close();
        } finally {
            await this.context?.close();
        }
    }
}
