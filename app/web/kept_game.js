// The player's place, kept for this tab alone: what the player has sent since the game began, in
// the tab's session storage, which outlives a reload, a crash of the tab and a phone discarding it
// in the background, but not closing the tab, as a console game's run ends with its window. The
// game gives the same screens for the same lines, so sending them again into a fresh game brings
// the player back where they were. As rules without a page: node's test runner tests them
// (tests/browser/rules/).

/** What the storage is called for the site at `scope`: two copies on one origin keep apart. */
export const keptGameKey = (scope) => `grimstep kept game ${scope}`;

/**
 * The lines of one game, each { how, text, words }: how it was sent ('send' with Enter or a button,
 * 'end' with Ctrl-D), its text, and its words as the transcript shows them.
 */
export class KeptGame {
    #storage; // null once the storage is refused, or full: the game goes on, unkept
    #key;
    #version;
    #lines = [];

    /**
     * The kept game of the site at `scope` in this version, from `storage` (null where the page may
     * not have any). `lines` are what it holds to send again, empty for none; `lostVersion` says
     * that the game kept was played in another version, which it was dropped for.
     */
    static open(storage, scope, version) {
        const game = new KeptGame(storage, keptGameKey(scope), version);
        let stored = null;
        let kept = null;
        try {
            stored = storage?.getItem(game.#key) ?? null;
            kept = JSON.parse(stored ?? 'null');
        } catch {
            // refused, or not a game this page wrote: nothing is kept
        }
        const valid = Array.isArray(kept?.lines) && kept.lines.every(isLine);
        if (valid && kept.version === version) {
            game.#lines = kept.lines;
        } else if (stored !== null) {
            game.drop();
        }
        return { game, lines: [...game.#lines], lostVersion: valid && kept.version !== version };
    }

    constructor(storage, key, version) {
        this.#storage = storage;
        this.#key = key;
        this.#version = version;
    }

    /** How many lines the game kept has. */
    get length() {
        return this.#lines.length;
    }

    /** Keeps one more line; storage that is full or refused ends the keeping, never the game. */
    add(line) {
        this.#lines.push(line);
        if (this.#storage === null) {
            return;
        }
        try {
            this.#storage.setItem(this.#key, JSON.stringify({ version: this.#version, lines: this.#lines }));
        } catch {
            this.#forget();
            this.#storage = null;
        }
    }

    /** The game is over, or thrown away: nothing is kept, and the next load starts afresh. */
    drop() {
        this.#lines = [];
        this.#forget();
    }

    #forget() {
        try {
            this.#storage?.removeItem(this.#key);
        } catch {
            // refused: there is nothing to keep it from
        }
    }
}

function isLine(line) {
    return (
        (line?.how === 'send' || line?.how === 'end') && typeof line.text === 'string' && typeof line.words === 'string'
    );
}
