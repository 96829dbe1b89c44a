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
import { fileURLToPath } from 'node:url';

import { siteGame } from '../../app/web/site_game.mjs';
import { linesOf } from './page_session.mjs';
import { playAndSave } from './rules/saved_play.mjs';

const SITE = env.GRIMSTEP_SITE;
const NATIVE = env.GRIMSTEP_NATIVE;
const LINES = fileURLToPath(new URL('../../app/web/transcript_lines.mjs', import.meta.url));
const REPLIES = new URL('../replies/', import.meta.url);
const FAREWELL = 'Press any key to save yourself.\n';

const start = await siteGame(SITE);
const folder = await mkdtemp(join(tmpdir(), 'grimstep-lines-'));
after(() => rm(folder, { recursive: true, force: true }));

/**
 * The site's game played with `steps` (linesOf), each sent as the game asks for a line, saved as
 * the page saves it: { file, output }, the transcript and the game's bytes alone, as latin1 text.
 */
async function playedAndSaved(steps) {
    let output = '';
    const sent = steps.map(({ text, end }) => ({ how: end === 'Enter' ? 'send' : 'end', text }));
    const file = await playAndSave(start, sent, (bytes) => {
        output += Buffer.from(bytes).toString('latin1');
    });
    return { file: Buffer.from(file), output };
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

test('a changed transcript, a missing one or a missing site is refused, saying why, and no line is written', async () => {
    const { file } = await playedAndSaved([{ text: '1', end: 'Enter' }]);
    const changed = join(folder, 'changed.transcript');
    await writeFile(changed, Buffer.from(file.toString('latin1').replace('Vantorek', 'Vantorak'), 'latin1'));
    const missing = join(folder, 'missing.transcript');
    for (const [site, path, said] of [
        [SITE, changed, /^That file is not a transcript of this game from its line 1 on/],
        [SITE, missing, /^transcript_lines\.mjs: cannot read .*missing\.transcript: ENOENT/],
        [folder, changed, /^transcript_lines\.mjs: cannot read the site in /],
    ]) {
        const lines = await run(process.execPath, [LINES, site, path]);
        assert.deepEqual([lines.status, lines.stdout.length], [1, 0], path);
        assert.match(lines.stderr, said);
        assert.equal(lines.stderr.split('\n').length, 2, 'one line, no trace');
    }
});
