// The built site's own game run by node, as well as a browser runs it: its module and its .wasm,
// compiled once, started with a page's side of the caller's making. Not part of the site.
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

/** The start of the game of the site in `folder`: called with a page's side, it plays a new game. */
export async function siteGame(folder) {
    const { default: startGame } = await import(pathToFileURL(join(folder, 'grimstep.js')).href);
    const compiled = await WebAssembly.compile(await readFile(join(folder, 'grimstep.wasm')));
    return (page) =>
        startGame({
            page,
            instantiateWasm(imports, instantiated) {
                WebAssembly.instantiate(compiled, imports).then((instance) => instantiated(instance, compiled));
                return {};
            },
        });
}
