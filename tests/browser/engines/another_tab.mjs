import { copySession } from './in_page.mjs';

/**
 * What a tab opened beside another shows: `tab`, new, goes to `url` (where `session` is given,
 * its session storage's [key, value] pairs are put there and the page loaded again, as "Duplicate
 * tab" copies them) until `fn(arg)` is true there, and that is returned. Each engine's
 * `inAnotherTab` opens and closes the tab its own way.
 */
export async function seenInAnotherTab(tab, url, fn, arg, session) {
    await tab.goto(url);
    if (session !== null) {
        await tab.evaluate(copySession, session);
        await tab.reload();
    }
    return tab.waitFor(fn, arg);
}
