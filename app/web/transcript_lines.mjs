// The lines that a transcript saved in the browser echoes, as bytes on standard output, for the
// console game to read, which then shows the screen the transcript was saved at:
//
//     node app/web/transcript_lines.mjs build/web/site grimstep-transcript.txt | build/release/grimstep
//
// The site's own game (its module and .wasm, which node runs as well as a browser) reads the file
// as the page does (transcript_file.js), and refuses it as the page would. Not part of the site.
import { readFile } from 'node:fs/promises';

import { SentLines } from './replies.js';
import { siteGame } from './site_game.mjs';
import { replayTranscript } from './transcript_file.js';

const [site, file] = process.argv.slice(2);
if (file === undefined) {
    process.stderr.write('usage: node transcript_lines.mjs SITE_FOLDER TRANSCRIPT_FILE\n');
    process.exit(2);
}
/** What `read` gives, or a line saying why not, and an exit with status 1: a player's slip, not a fault to trace. */
async function orSay(read, what) {
    try {
        return await read();
    } catch (error) {
        process.stderr.write(`transcript_lines.mjs: cannot read ${what}: ${error.message}\n`);
        process.exit(1);
    }
}
const start = await orSay(() => siteGame(site), `the site in ${site}`);
const bytes = await orSay(() => readFile(file), file);
const found = await replayTranscript(new Uint8Array(bytes), start);
if (found.lines === undefined) {
    process.stderr.write(`${found.refused}\n`);
    process.exit(1);
}
const sent = new SentLines();
process.stdout.write(Buffer.concat(found.lines.map(({ how, text }) => sent[how](text))));
process.exitCode = 0;
// The games it played wait for more for ever: nothing else is to come.
process.stdout.end(() => process.exit());
