// The browsers that players use, behind one small API, so that one test file plays the page in
// each: Chromium (playwright-core), Firefox ESR (puppeteer-core over WebDriver BiDi) and WebKitGTK
// (WebKitWebDriver, classic WebDriver). Which one a run uses comes from GRIMSTEP_ENGINE.
//
//     const browser = await launchEngine(ENGINE);
//     const tab = await browser.newTab({ width: 360, height: 740, touch: true });
//     await tab.goto(url); ... ; await tab.close();
//     await browser.close(); // stops all it started, failed or not
//
// A tab: engine, hasTouch, goto, reload, evaluate(fn, arg), waitFor(fn, arg, { timeout, poll }),
// focus, insertText, press(key or chord), click(selector, index), tap(selector, index), problems
// (what went wrong on the page), raw (the engine's own page object) and close.
import { env } from 'node:process';

export const ENGINES = ['chromium', 'firefox', 'webkit'];

/** The engine of this run: GRIMSTEP_ENGINE, Chromium when unset. */
export const ENGINE = env.GRIMSTEP_ENGINE || 'chromium';

/**
 * Starts `engine` with all it needs, in a folder of its own. `options.onlyFrom`: an address that
 * every request must start with (a request elsewhere is one of a tab's problems).
 * `options.oneProfile`: all tabs share one profile (service workers, caches, storage), as a
 * player's tabs do, without touch (Chromium and Firefox); else each tab has a fresh one.
 */
export async function launchEngine(engine = ENGINE, options = {}) {
    if (!ENGINES.includes(engine)) {
        throw new Error(`no engine "${engine}": GRIMSTEP_ENGINE is one of ${ENGINES.join(', ')}`);
    }
    const { launch } = await import(`./${engine}.mjs`);
    const started = performance.now();
    const browser = await launch(options);
    /** How long the engine took to start, in ms: a figure the tests print. */
    browser.startMs = Math.round(performance.now() - started);
    return browser;
}
