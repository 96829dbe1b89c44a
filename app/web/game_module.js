// The game's module: its script and .wasm, loaded and compiled once for the tab, so that every new
// game is a new instance of the same build, whatever another tab has taken over since. The .wasm's
// own bytes name the game: a game kept is played again only by the same.
import { hashBytes } from './game.js';

let loaded = null;

/** { startGame, compiled, identity }: the module's start, its compiled .wasm and the game's name. */
export function loadGameModule() {
    loaded ??= Promise.all([import('./grimstep.js'), compiledGame()]).then(([{ default: startGame }, game]) => ({
        startGame,
        ...game,
    }));
    return loaded;
}

/** Starts a game of the module, its page's side `page` (Module.page). */
export async function startGameModule({ startGame, compiled }, page) {
    const instantiateWasm = (imports, instantiated) => {
        WebAssembly.instantiate(compiled, imports).then((instance) => instantiated(instance, compiled));
        return {};
    };
    await startGame({ page, instantiateWasm });
}

/** The game's .wasm, all here, compiled, and named by a hash of its bytes. */
async function compiledGame() {
    const wasm = new URL('grimstep.wasm', import.meta.url);
    const response = await fetch(wasm, { credentials: 'same-origin' });
    if (!response.ok) {
        throw new Error(`${wasm.pathname}: ${response.status} ${response.statusText}`);
    }
    const bytes = new Uint8Array(await response.arrayBuffer());
    const identity = `${bytes.length.toString(16)}-${hashBytes(bytes).toString(16).padStart(8, '0')}`;
    return { compiled: await WebAssembly.compile(bytes), identity };
}
