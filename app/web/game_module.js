// The game's module: its script and .wasm, loaded and compiled once for the tab, so that every new
// game is a new instance of the same build, whatever another tab has taken over since. The .wasm
// names the game it plays (a hash of the C++ it was built from, in its section "grimstep-game"):
// a game kept is played again only by the same game.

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

/** The game's .wasm, all here, compiled, and the name of the game it plays. */
async function compiledGame() {
    const wasm = new URL('grimstep.wasm', import.meta.url);
    const response = await fetch(wasm, { credentials: 'same-origin' });
    if (!response.ok) {
        throw new Error(`${wasm.pathname}: ${response.status} ${response.statusText}`);
    }
    const compiled = await WebAssembly.compile(await response.arrayBuffer());
    const [name] = WebAssembly.Module.customSections(compiled, 'grimstep-game');
    if (name === undefined) {
        throw new Error(`${wasm.pathname} does not name its game`);
    }
    return { compiled, identity: new TextDecoder().decode(name) };
}
