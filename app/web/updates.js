// New builds of the site, which its service worker (service-worker.js) keeps for playing offline.
// A new build takes over only as a page loads and before a game begins; a game kept for the tab
// goes on in the build it was played in, whose files the worker keeps while a window of the site
// may still play them or a game kept names them, and serves under build/<version>/ (site_folder.js).
import { SITE_VERSION } from './version.js';

/** How long a load waits for a new build's worker to take over before it plays the build at hand, in ms. */
const TAKE_OVER_MS = 1500;

/**
 * A new build, found and kept by the last visit, replaces this one now, before a game begins:
 * true when it took over, and the page is to load again. Whatever goes wrong, or takes too long,
 * the build at hand plays; a take-over that comes later leaves it be (the worker keeps its files
 * while this window is open).
 */
export async function takeNewBuild(workers) {
    const tookOver = async () => {
        const registration = await workers.getRegistration();
        if (!registration?.waiting || !workers.controller) {
            return false;
        }
        const changed = new Promise((resolve) => workers.addEventListener('controllerchange', resolve, { once: true }));
        registration.waiting.postMessage('take over');
        await changed;
        return true;
    };
    const tooLong = new Promise((resolve) => setTimeout(resolve, TAKE_OVER_MS, false));
    return Promise.race([tookOver().catch(() => false), tooLong]);
}

/**
 * Keeps the site at `scope` for the next visit, which then plays without the network; and where
 * `tidy`, this page at the site's folder, lets the worker drop older builds once this is the
 * site's only window, if the build this page plays is the newest, the worker's own: all but those
 * that a game kept names (`keep`, their versions), the newest few of them.
 */
export function keepTheSite(workers, scope, tidy, keep = []) {
    try {
        workers
            .register(new URL('service-worker.js', scope), { scope })
            .then(() => workers.ready)
            .then((registration) => tidy && registration.active?.postMessage({ tidy: SITE_VERSION, keep }))
            .catch(() => {});
    } catch {
        // this page may keep nothing: it plays from the network
    }
}
