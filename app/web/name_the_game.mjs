// Names the game inside its .wasm: a custom section "grimstep-game" holding a hash of the C++ the
// game is built from (its engine, its story and the page's console), read by the page from the
// module it compiled. A game kept another day goes on wherever the same game is served, whatever
// else of the site changed, and is dropped where the story or the engine changed: the name is that
// of the code that runs, never of a file fetched beside it.
// Usage: node name_the_game.mjs WASM SOURCE_DIR FILE... (the files relative to SOURCE_DIR)
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const SECTION = 'grimstep-game';

/** A hash of the files, each named and measured so that no two sets of files run together. */
function gameIdentity(sourceDir, files) {
    const hash = createHash('sha256');
    for (const file of [...files].sort()) {
        const contents = readFileSync(join(sourceDir, file));
        hash.update(`${file}\0${contents.length}\0`).update(contents);
    }
    return hash.digest('hex').slice(0, 16);
}

/** An unsigned LEB128 number, as a .wasm writes its sizes. */
function leb128(value) {
    const bytes = [];
    do {
        let byte = value & 0x7f;
        value >>>= 7;
        if (value !== 0) {
            byte |= 0x80;
        }
        bytes.push(byte);
    } while (value !== 0);
    return bytes;
}

/** The custom section named `name` with `payload` (a string), as bytes. */
function customSection(name, payload) {
    const body = [...leb128(Buffer.byteLength(name)), ...Buffer.from(name), ...Buffer.from(payload)];
    return Buffer.from([0, ...leb128(body.length), ...body]);
}

// Run after each link, which writes the .wasm afresh.
const [wasm, sourceDir, ...files] = process.argv.slice(2);
const named = customSection(SECTION, gameIdentity(sourceDir, files));
writeFileSync(wasm, Buffer.concat([readFileSync(wasm), named]));
