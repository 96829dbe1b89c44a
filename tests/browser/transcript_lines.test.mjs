// The same lines reach the same screen in the console game: each reply file of tests/replies,
// played part of the way by the site's game (its .wasm, run by node) and saved as the page saves
// it, gives back through app/web/transcript_lines.mjs the bytes the player sent, and the console
// game (GRIMSTEP_NATIVE) fed them prints the screens of the transcript, then its farewell at the
// end of the input. Needs the site (GRIMSTEP_SITE); the console game, where given.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtemp, readdir, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { env } from 'node:process';
import { after, test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { ConsoleCopy } from '../../app/web/console_copy.js';
import { SentLines } from '../../app/web/replies.js';
import { linesOf } from './page_session.mjs';

const SITE = env.GRIMSTEP_SITE;
const NATIVE = env.GRIMSTEP_NATIVE;
const LINES = fileURLToPath(new URL('../../app/web/transcript_lines.mjs', import.meta.url));
const REPLIES = new URL('../replies/', import.meta.url);
const FAREWELL = 'Press any key to save yourself.\n';

const { default: startGame } = await import(pathToFileURL(join(SITE, 'grimstep.js')).href);
const compiled = await WebAssembly.compile(await readFile(join(SITE, 'grimstep.wasm')));
const folder = await mkdtemp(join(tmpdir(), 'grimstep-lines-'));
after(() => rm(folder, { recursive: true, force: true }));

/**
 * The site's game played with `steps` (linesOf), each sent as the game asks for a line, saved as
 * the page saves it: { file, output }, the transcript and the game's bytes alone, as latin1 text.
 */
async function playedAndSaved(steps) {
    const copy = new ConsoleCopy();
    const sent = new SentLines();
    let output = '';
    let next = 0;
    let done;
    const waited = new Promise((resolve) => {
        done = resolve;
    });
    const wrote = (bytes) => {
        copy.echoed(bytes);
        output += Buffer.from(bytes).toString('latin1');
    };
    const page = {
        addPicture() {},
        showScreen: wrote,
        write: wrote,
        async read(capacity) {
            if (!sent.waiting) {
                if (next === steps.length) {
                    done();
                    return new Promise(() => {});
                }
                const { text, end } = steps[next++];
                copy.echoed(end === 'Enter' ? sent.send(text) : sent.end(text));
            }
            return sent.take(capacity);
        },
        waitForKey() {
            done();
            return new Promise(() => {});
        },
    };
    startGame({
        page,
        instantiateWasm(imports, instantiated) {
            WebAssembly.instantiate(compiled, imports).then((instance) => instantiated(instance, compiled));
            return {};
        },
    });
    await waited;
    return { file: Buffer.from(copy.bytes), output };
}

/** Runs `command` with `input` on its standard input: { status, stdout, stderr }. */
function run(command, args, input = Buffer.alloc(0)) {
    return new Promise((resolve, reject) => {
        const child = spawn(command, args, { stdio: ['pipe', 'pipe', 'pipe'] });
        const out = [];
        const err = [];
        child.stdout.on('data', (chunk) => out.push(chunk));
        child.stderr.on('data', (chunk) => err.push(chunk));
        child.on('error', reject);
        child.on('close', (status) => resolve({ status, stdout: Buffer.concat(out), stderr: Buffer.concat(err).toString() }));
        child.stdin.end(input);
    });
}

const names = (await readdir(REPLIES)).filter((name) => name.endsWith('.txt')).sort();

test('each reply file, saved part of the way, gives back the bytes sent, and the console game shows its screens', async (t) => {
    if (NATIVE === undefined) {
        assert.notEqual(env.CI, 'true', 'GRIMSTEP_NATIVE names no console game');
        t.diagnostic('no console game (GRIMSTEP_NATIVE): the lines are checked, not played');
    }
    for (const name of names) {
        const steps = linesOf(await readFile(new URL(name, REPLIES), 'latin1'));
        // Every step but the end of the input: a game saved while it waits for more.
        const taken = steps.filter(({ text, end }) => text !== '' || end === 'Enter').slice(0, -1);
        const { file, output } = await playedAndSaved(taken);
        const path = join(folder, `${name}.transcript`);
        await writeFile(path, file);
        const lines = await run(process.execPath, [LINES, SITE, path]);
        assert.equal(lines.status, 0, `${name}: ${lines.stderr}`);
        const sent = taken.map(({ text, end }) => (end === 'Enter' ? `${text}\n` : text)).join('');
        assert.equal(lines.stdout.toString('latin1'), Buffer.from(sent).toString('latin1'), `${name}: the bytes sent`);
        if (NATIVE !== undefined) {
            const played = await run(NATIVE, [], lines.stdout);
            assert.equal(played.stdout.toString('latin1'), output + FAREWELL, `${name}: what the console game shows`);
        }
    }
});

test('a changed transcript is refused, saying why, and no line is written', async () => {
    const { file } = await playedAndSaved([{ text: '1', end: 'Enter' }]);
    const path = join(folder, 'changed.transcript');
    await writeFile(path, Buffer.from(file.toString('latin1').replace('Vantorek', 'Vantorak'), 'latin1'));
    const lines = await run(process.execPath, [LINES, SITE, path]);
    assert.equal(lines.status, 1);
    assert.equal(lines.stdout.length, 0);
    assert.match(lines.stderr, /not a transcript of this game from its line 1 on/);
});
