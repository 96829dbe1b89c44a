// Builds of the site, for the tests of updates: the web preset's; the second build
// (build_second_site.sh), whose first screen says "poking" where the first build's says "typing";
// and the first with its page alone changed (pageOnlyBuild).
// Deploying copies one build's files over a served folder, as an upload does; the page's service
// worker and caches are read back from inside the page (a tab of engines/, or a playwright page).
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { createHash } from 'node:crypto';
import { access, appendFile, copyFile, mkdir, mkdtemp, readdir, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { env } from 'node:process';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

import { WAIT_MS } from './page_session.mjs';

const runFile = promisify(execFile);

export const FIRST_SITE = env.GRIMSTEP_SITE;
export const SECOND_SITE = env.GRIMSTEP_SECOND_SITE ?? resolve(FIRST_SITE, '../../web-next/build/web/site');
export const OLD_WORD = 'typing';
export const NEW_WORD = 'poking';

/** A temporary folder that goes when the test `t` ends. */
export async function temporaryFolder(t) {
    const folder = await mkdtemp(join(tmpdir(), 'grimstep-site-'));
    t.after(() => rm(folder, { recursive: true, force: true }));
    return folder;
}

/** Copies the files of the build in `site` into `folder`, all or (`only`) some, as an upload does. */
export async function deploy(site, folder, only = (name) => name !== undefined) {
    try {
        await access(join(site, 'index.html'));
    } catch {
        assert.fail(`no site in ${site}: tests/browser/build_second_site.sh builds the second one`);
    }
    await mkdir(folder, { recursive: true });
    for (const name of (await readdir(site)).filter(only)) {
        await copyFile(join(site, name), join(folder, name));
    }
}

/**
 * Writes into `folder` a build of the site in `site` in which the page alone changed (its style),
 * the game not: its worker and version written afresh by the build's own script.
 */
export async function pageOnlyBuild(site, folder) {
    await deploy(site, folder);
    await appendFile(join(folder, 'style.css'), '\n/* the page alone changed */\n');
    const kept = (await readdir(folder)).filter((name) => !['service-worker.js', 'version.js'].includes(name));
    const web = fileURLToPath(new URL('../../app/web/', import.meta.url));
    const written = await mkdtemp(join(tmpdir(), 'grimstep-written-'));
    try {
        const script = (name) => join(web, name);
        const args = [`-DSITE=${folder}`, `-DFILES=${kept.join(';')}`, `-DTEMPLATE=${script('service-worker.js.in')}`];
        args.push(`-DWRITTEN=${written}`, '-DESBUILD=esbuild', `-DSHIP=${script('ship_file.cmake')}`);
        await runFile('cmake', [...args, '-P', script('write_service_worker.cmake')], { timeout: WAIT_MS });
    } finally {
        await rm(written, { recursive: true, force: true });
    }
    return folder;
}

/**
 * A worker held back: asked to take over, it waits (kept awake by the message's event) until a
 * page also tells it 'go on', so that its take-over comes as late as the test says. Put before the
 * build's worker, whatever its text (it is shipped minified), it runs first: its own listener
 * takes the 'take over' message, and the worker's call to skipWaiting() does nothing.
 */
const HELD_BACK = `{
    let goOn;
    const goneOn = new Promise((resolve) => {
        goOn = resolve;
    });
    const skipWaiting = self.skipWaiting.bind(self);
    self.skipWaiting = () => goneOn;
    self.addEventListener('message', (event) => {
        if (event.data === 'go on') {
            goOn();
        } else if (event.data === 'take over') {
            event.waitUntil(goneOn.then(skipWaiting));
        }
    });
}
`;

/**
 * Deploys the build in `site` into `folder` as deploy does, its worker held back (HELD_BACK). The
 * files it keeps are the build's own, as their hashes in it say: only the worker's script differs,
 * which it does not keep.
 */
export async function deployHeldBack(site, folder) {
    await deploy(site, folder);
    const file = join(folder, 'service-worker.js');
    const worker = await readFile(file, 'utf8');
    assert.match(worker, /\.skipWaiting\(\)/, 'service-worker.js takes over with skipWaiting()');
    await writeFile(file, HELD_BACK + worker);
}

/** Each file of the build in `site` with the SHA-256 of its contents, by name. */
export async function fileHashes(site) {
    const hashes = {};
    for (const name of await readdir(site)) {
        hashes[name] = createHash('sha256')
            .update(await readFile(join(site, name)))
            .digest('hex');
    }
    return hashes;
}

/** The version the build in `site` writes into version.js. */
export async function siteVersion(site) {
    return /SITE_VERSION\s*=\s*["']([0-9a-f]+)["']/.exec(await readFile(join(site, 'version.js'), 'utf8'))[1];
}

/**
 * In the page of `page` (a tab): every cache of the origin, by name, each as its files' addresses
 * with the SHA-256 of what it keeps.
 */
export function keptFiles(page) {
    return page.evaluate(async () => {
        const kept = {};
        for (const name of await caches.keys()) {
            const cache = await caches.open(name);
            kept[name] = {};
            for (const request of await cache.keys()) {
                const digest = await crypto.subtle.digest('SHA-256', await (await cache.match(request)).arrayBuffer());
                const hex = Array.from(new Uint8Array(digest), (byte) => byte.toString(16).padStart(2, '0')).join('');
                kept[name][request.url] = hex;
            }
        }
        return kept;
    });
}

/** What a cache of the build with `hashes` served at `url` (a folder) keeps of it whole, as keptFiles reads it. */
export function wholeBuild(hashes, url) {
    const kept = { [url]: hashes['index.html'] };
    for (const [name, hash] of Object.entries(hashes)) {
        if (name !== 'service-worker.js') {
            kept[url + name] = hash;
        }
    }
    return kept;
}

/** The name of the cache in which the page at `url` (a folder) keeps the build of `version`. */
export const cacheName = (url, version) => `grimstep ${url} ${version}`;

/**
 * In the page of `page` (a tab): asks the browser to look for a new worker and waits until no worker is installing,
 * for a while at most; then whether a new worker waits, kept whole, to take over.
 */
export function updateSettled(page) {
    return page.evaluate(async (waitMs) => {
        const registration = await navigator.serviceWorker.ready;
        await registration.update().catch(() => {});
        // A worker installing changes its state once: installed, or redundant where its install failed.
        const installing = registration.installing;
        if (installing?.state === 'installing') {
            await new Promise((resolve, reject) => {
                const tooLong = setTimeout(() => reject(new Error('a new worker is still installing')), waitMs);
                installing.addEventListener('statechange', () => resolve(clearTimeout(tooLong)), { once: true });
            });
        }
        return registration.waiting !== null;
    }, WAIT_MS);
}
