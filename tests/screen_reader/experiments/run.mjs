// Plays every case of fixture.js to Orca in Firefox ESR and prints, step by step, what the speech
// server played whole, cut off or dropped, and how many of Firefox's events Orca skipped as stale.
// Usage: node tests/screen_reader/experiments/run.mjs [CASE_QUERY...]   (e.g. "case=unhide")
// Takes a few minutes; leaves its logs in a temporary folder that it names.
import { createServer } from 'node:http';
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { argv } from 'node:process';
import { setTimeout as sleep } from 'node:timers/promises';
import { Desktop } from '../desktop.mjs';
import { SpeechLog, describeMessages } from '../speech_log.mjs';
import { waitForQuiet } from '../quiet.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const CASES = argv.length > 2 ? argv.slice(2) : [
    'case=wrapper&wrapper=div',
    'case=wrapper&wrapper=section',
    'case=wrapper&wrapper=article',
    'case=wrapper&wrapper=group',
    'case=wrapper&wrapper=role-article',
    'case=wrapper&wrapper=region',
    'case=wrapper&wrapper=paragraph',
    'case=wrapper&wrapper=section&label=1',
    'case=unhide',
    'case=rapid',
    'case=farewell&ending=group',
    'case=farewell&ending=describedby',
    'case=farewell&ending=live',
    'case=farewell&ending=plain',
    'case=farewell&ending=dialog',
    'case=farewell&ending=label',
];
const STEPS = { wrapper: 2, unhide: 5, rapid: 3, farewell: 3, today: 3 };

/** With &load=1 in a case, two processes keep both cores busy while each step is heard. */
function loadCores(on) {
    if (!on) {
        return () => {};
    }
    const burners = [0, 1].map(() => spawn(process.execPath, ['-e', 'for (;;) {}'], { stdio: 'ignore' }));
    return () => burners.forEach((burner) => burner.kill('SIGKILL'));
}

let current = CASES[0];
const files = { '/fixture.js': 'text/javascript', '/fixture.css': 'text/css' };
const server = createServer((request, response) => {
    const path = new URL(request.url, 'http://127.0.0.1').pathname;
    if (path === '/') {
        const html = readFileSync(join(here, 'fixture.html'), 'utf8').replace(
            '<meta charset="utf-8">',
            `<meta charset="utf-8">\n<meta name="case" content="${current.replace(/&/g, '&amp;')}">`,
        );
        response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8', 'Cache-Control': 'no-store' });
        response.end(html);
    } else if (files[path]) {
        response.writeHead(200, { 'Content-Type': `${files[path]}; charset=utf-8`, 'Cache-Control': 'no-store' });
        response.end(readFileSync(join(here, path.slice(1))));
    } else {
        response.writeHead(404);
        response.end();
    }
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/`;

const desktop = new Desktop(true);
process.on('exit', () => desktop.killNow());
for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
    process.once(signal, () => process.exit(1));
}
const skipped = () => (desktop.orcaLogText().match(/Skipping object event due to more recent/g) ?? []).length;
try {
    await desktop.startAll();
    const speech = new SpeechLog(desktop.speechLog);
    for (const [index, query] of CASES.entries()) {
        current = query;
        if (index === 0) {
            await desktop.openFirefox(url);
        } else {
            await desktop.press('F5');
        }
        await waitForQuiet(speech, { quiet: 2500, timeout: 30000 });
        console.log(`\n=== ${query}`);
        const steps = STEPS[new URLSearchParams(query).get('case')];
        for (let step = 1; step <= steps; step++) {
            const mark = speech.mark();
            const skippedBefore = skipped();
            const unload = loadCores(new URLSearchParams(query).get('load') === '1');
            try {
                await desktop.press('Return');
                await waitForQuiet(speech, { quiet: 3000, timeout: 90000 });
            } finally {
                unload();
            }
            const heard = speech.since(mark);
            console.log(`--- step ${step} (Orca skipped ${skipped() - skippedBefore} events as stale)`);
            console.log(describeMessages(heard) || '(silence)');
        }
    }
    console.log(`\nlogs: ${desktop.dir}`);
} finally {
    await desktop.stop();
    server.close();
}
