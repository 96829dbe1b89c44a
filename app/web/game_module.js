// The game's module: its script and .wasm, loaded and compiled once for the tab, so that every new
// game is a new instance of the same build, whatever another tab has taken over since. The .wasm
// names the game it plays (a hash of the C++ it was built from, in its section "grimstep-game"):
// a game kept is played again only by the same game. A load that failed is not kept: the next
// asks afresh.

let loaded = null;
let tries = 0;

/** A page whose files are of two builds: a new one took over as it loaded. Only a load afresh mends it. */
export class MixedBuilds extends Error {}

/** { startGame, compiled, identity }: the module's start, its compiled .wasm and the game's name. */
export function loadGameModule() {
    loaded ??= loadOnce().catch((error) => {
        loaded = null;
        throw error;
    });
    return loaded;
}

async function loadOnce() {
    // A module that failed to load may stay failed at its address for the page's life: a new try asks anew.
    const script = ++tries === 1 ? './grimstep.js' : `./grimstep.js?try=${tries}`;
    const [{ default: startGame }, game] = await Promise.all([import(script), compiledGame()]);
    const builds = buildsLoaded(game.build);
    if (builds.size > 1) {
        throw new MixedBuilds(`its files are of ${builds.size} builds, as a new one took over while it loaded`);
    }
    return { startGame, ...game };
}

/** Starts a game of the module, its page's side `page` (Module.page); rejects where it cannot start. */
export function startGameModule({ startGame, compiled }, page) {
    return new Promise((started, failed) => {
        const instantiateWasm = (imports, instantiated) => {
            WebAssembly.instantiate(compiled, imports).then((instance) => instantiated(instance, compiled), failed);
            return {};
        };
        startGame({ page, instantiateWasm }).then(started, failed);
    });
}

/** The build that the worker names on a file it kept (as a server timing), '' where none did. */
const buildNamed = (timings = []) => timings.find(({ name }) => name === 'build')?.description ?? '';

/**
 * The builds of the page and the scripts it ran (the .wasm's is `wasmBuild`): one, where a single
 * worker, or none, answered them all. (Not its style sheet, which Firefox may take from its
 * memory as it stood, named or not.)
 */
function buildsLoaded(wasmBuild) {
    const own = ({ name }) => new URL(name).origin === location.origin && /\.(js|wasm)$/.test(new URL(name).pathname);
    const entries = [
        ...performance.getEntriesByType('navigation'),
        ...performance.getEntriesByType('resource').filter(own),
    ];
    return new Set([wasmBuild, ...entries.map((entry) => buildNamed(entry.serverTiming))]);
}

/** The game's .wasm, all here, compiled; the name of the game it plays, and the build it is of. */
async function compiledGame() {
    const wasm = new URL('grimstep.wasm', import.meta.url);
    const response = await fetch(wasm, { credentials: 'same-origin' });
    if (!response.ok) {
        throw new Error(`${wasm.pathname}: ${response.status} ${response.statusText}`);
    }
    const build = /(?:^|,)\s*build;desc="?([^",;]*)/.exec(response.headers.get('Server-Timing') ?? '')?.[1] ?? '';
    const compiled = await WebAssembly.compile(await response.arrayBuffer());
    const [name] = WebAssembly.Module.customSections(compiled, 'grimstep-game');
    if (name === undefined) {
        throw new Error(`${wasm.pathname} does not name its game`);
    }
    return { compiled, identity: new TextDecoder().decode(name), build };
}
