// The page measured as Lighthouse measures it on a phone (its default: a mid-range phone on a slow
// 4G network, simulated), a benchmark and no test: the site served as a static host serves it, in
// Debian's Chromium (or CHROME_PATH), RUNS times; each run's four scores, its layout shift (and
// what moved) and its paints (and what the largest was), then the median run's audits that fell
// short.
//
// Usage: node bench/lighthouse/run.mjs SITE_DIR NPM_DIR [RUNS]
//   NPM_DIR holds this folder's packages, installed as its lockfile says:
//   mkdir -p NPM_DIR && cp bench/lighthouse/package*.json NPM_DIR && npm ci --prefix NPM_DIR
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { argv, env, exit } from 'node:process';
import { pathToFileURL } from 'node:url';

import { serveSite } from '../../app/web/serve.mjs';

const [site, npmDir, runsGiven] = argv.slice(2);
if (site === undefined || npmDir === undefined) {
    console.error('usage: node bench/lighthouse/run.mjs SITE_DIR NPM_DIR [RUNS]');
    exit(2);
}
const runs = Number(runsGiven ?? 3);
const installed = (path) => import(pathToFileURL(join(resolve(npmDir), 'node_modules', path)).href);
const { default: lighthouse } = await installed('lighthouse/core/index.js');
const chromeLauncher = await installed('chrome-launcher/dist/index.js');

const CATEGORIES = ['performance', 'accessibility', 'best-practices', 'seo'];
const served = await serveSite(site, 0, { host: true });
const reports = [];
try {
    for (let run = 1; run <= runs; ++run) {
        // A new profile each run: a first visit, with no worker and nothing cached.
        const profile = await mkdtemp(join(tmpdir(), 'grimstep-lighthouse-'));
        const chrome = await chromeLauncher.launch({
            chromePath: env.CHROME_PATH ?? 'chromium',
            chromeFlags: ['--headless=new', '--no-sandbox', '--disable-gpu', '--no-first-run'],
            userDataDir: profile,
        });
        try {
            const { lhr } = await lighthouse(served.url, { port: chrome.port, logLevel: 'error', onlyCategories: CATEGORIES });
            reports.push(lhr);
            console.log(`run ${run}: ${summary(lhr)}`);
        } finally {
            await chrome.kill();
            await rm(profile, { recursive: true, force: true });
        }
    }
} finally {
    await served.stop();
}

// The median by the largest paint, the figure that varies most from run to run.
const largestPaint = (lhr) => lhr.audits['largest-contentful-paint'].numericValue;
const median = [...reports].sort((a, b) => largestPaint(a) - largestPaint(b))[Math.floor(reports.length / 2)];
console.log(`median: ${summary(median)}`);
for (const name of CATEGORIES) {
    for (const { id } of median.categories[name].auditRefs) {
        const audit = median.audits[id];
        if (audit.score !== null && audit.score < 1 && audit.scoreDisplayMode !== 'informative') {
            console.log(`  ${name}: ${audit.title}${audit.displayValue ? ` (${audit.displayValue})` : ''}`);
        }
    }
}

/** One run in a line: the scores, out of 100, and the figures behind the first screen. */
function summary(lhr) {
    const scores = CATEGORIES.map((name) => `${name} ${Math.round(lhr.categories[name].score * 100)}`).join(', ');
    const figure = (id) => lhr.audits[id].displayValue;
    const moved = lhr.audits['layout-shifts']?.details?.items?.map((item) => item.node?.selector).filter(Boolean) ?? [];
    const largest = lhr.audits['largest-contentful-paint-element']?.details?.items?.[0]?.items?.[0]?.node?.selector;
    return (
        `${scores}; layout shift ${figure('cumulative-layout-shift')}${moved.length > 0 ? ` (${moved.join(', ')})` : ''}, ` +
        `first paint ${figure('first-contentful-paint')}, largest paint ${figure('largest-contentful-paint')}` +
        `${largest ? ` (${largest})` : ''}, blocking ${figure('total-blocking-time')}, speed index ${figure('speed-index')}`
    );
}
