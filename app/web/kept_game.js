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
 * 'end' with Ctrl-D), its text, and its words as the transcript shows them; with the game they
 * were played with (its module's name for itself), the build of the site that served it (whose
 * files its worker may still keep), and what the game had shown after how many of them (`check`:
 * { lines, shown }), which the game coming back must show again.
 */
export class KeptGame {
    #storage; // null once the storage is refused, or full: the game goes on, unkept
    #key;
    #identity = null;
    #build = null;
    #lines = [];
    #check = null;

    /**
     * The kept game of the site at `scope`, from `storage` (null where the page may not have
     * any): `game` keeps the lines from now on, `found` is what was kept ({ identity, build,
     * lines, check }), or null. What cannot be read is dropped.
     */
    static open(storage, scope) {
        const game = new KeptGame(storage, keptGameKey(scope));
        let stored = null;
        let found = null;
        try {
            stored = storage?.getItem(game.#key) ?? null;
            found = JSON.parse(stored ?? 'null');
        } catch {
            // refused, or not a game this page wrote: nothing is kept
        }
        if (!isKept(found)) {
            found = null;
            if (stored !== null) {
                game.drop();
            }
        }
        return { game, found };
    }

    constructor(storage, key) {
        this.#storage = storage;
        this.#key = key;
    }

    /**
     * From now on this keeps the game played with `identity` in `build`: its `lines` so far (a
     * game that comes back) and its `check`, or none.
     */
    keep({ identity, build, lines = [], check = null }) {
        this.#identity = identity;
        this.#build = build;
        this.#lines = [...lines];
        this.#check = check;
    }

    /** How many lines the game kept has. */
    get length() {
        return this.#lines.length;
    }

    /** Keeps one more line. */
    add(line) {
        this.#lines.push(line);
        this.#write();
    }

    /** What the game has shown, as `hashBytes` gives it, after the lines kept so far. */
    noteShown(shown) {
        if (this.#check?.lines !== this.#lines.length || this.#check.shown !== shown) {
            this.#check = { lines: this.#lines.length, shown };
            if (this.#lines.length > 0) {
                this.#write();
            }
        }
    }

    /** The game is over, or thrown away: nothing is kept, and the next load starts afresh. */
    drop() {
        this.#lines = [];
        this.#check = null;
        this.#forget();
    }

    /** Storage that is full or refused ends the keeping, never the game. */
    #write() {
        if (this.#storage === null) {
            return;
        }
        const kept = { identity: this.#identity, build: this.#build, lines: this.#lines, check: this.#check };
        try {
            this.#storage.setItem(this.#key, JSON.stringify(kept));
        } catch {
            this.#forget();
            this.#storage = null;
        }
    }

    #forget() {
        try {
            this.#storage?.removeItem(this.#key);
        } catch {
            // refused: there is nothing to keep it from
        }
    }
}

function isKept(kept) {
    const check = kept?.check;
    return (
        typeof kept?.identity === 'string' &&
        typeof kept.build === 'string' &&
        Array.isArray(kept.lines) &&
        kept.lines.every(isLine) &&
        (check === null || (Number.isInteger(check?.lines) && Number.isInteger(check.shown)))
    );
}

function isLine(line) {
    return (
        (line?.how === 'send' || line?.how === 'end') && typeof line.text === 'string' && typeof line.words === 'string'
    );
}
