// The player's place, kept twice. For the tab: what the player has sent since the game began, in
// the tab's session storage, which outlives a reload, a crash of the tab and a phone discarding it
// in the background, but not closing the tab. For the site: its newest unfinished game, in its
// local storage, which outlives closing the tab, for a new tab or another day to offer to go on
// with; the newest line sent, in whichever tab, decides which game that is. The game gives the
// same screens for the same lines, so sending them again into a fresh game of the same story
// brings the player back where they were. As rules without a page: node's test runner tests them
// (tests/browser/rules/).

/** What the storage is called for the site at `scope`: two copies on one origin keep apart. */
export const keptGameKey = (scope) => `grimstep kept game ${scope}`;

/** A name for one game, told apart from every other the player begins. */
const newGameId = () => Array.from(crypto.getRandomValues(new Uint8Array(8)), (byte) => byte.toString(16).padStart(2, '0')).join('');

/**
 * The lines of one game, each { how, text, words }: how it was sent ('send' with Enter or a button,
 * 'end' with Ctrl-D), its text, and its words as the transcript shows them; with the game's `id`,
 * the game it was played with (`identity`, its module's name for it), what the game had shown
 * after how many of them (`check`: { lines, shown }), which the game coming back must show again,
 * and the first words of the screen it is at (`where`). The tab keeps the build of the site that
 * served it too (`build`, whose files its worker may still keep); the site does not: another day
 * goes on in whatever build plays the same game.
 */
export class KeptGame {
    #tab;
    #site;
    #id = null;
    #identity = null;
    #build = null;
    #lines = [];
    #check = null;
    #where = '';

    /**
     * The kept games of the site at `scope`, from the storage of the tab (`tab`) and of the site
     * (`site`), each null where the page may not have any: `game` keeps the lines from now on;
     * `found` is the tab's game, `foundOnSite` the site's newest ({ id, identity, lines, check,
     * where }), each null where none is kept. What cannot be read is dropped.
     */
    static open({ tab = null, site = null }, scope) {
        const key = keptGameKey(scope);
        const game = new KeptGame(new Place(tab, key), new Place(site, key));
        return { game, found: game.#tab.read(isKeptForTab), foundOnSite: game.#site.read(isKeptOnSite) };
    }

    constructor(tab, site) {
        this.#tab = tab;
        this.#site = site;
    }

    /**
     * From now on this keeps the game played with `identity` in `build`: the game `id` names (a
     * new game where none), its `lines` so far (a game that comes back), its `check` and `where`.
     */
    keep({ id = newGameId(), identity, build, lines = [], check = null, where = '' }) {
        this.#id = id;
        this.#identity = identity;
        this.#build = build;
        this.#lines = [...lines];
        this.#check = check;
        this.#where = where;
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

    /**
     * What the game has shown, as `hashBytes` gives it, after the lines kept so far; `where()`
     * says where it is, asked only when that changed.
     */
    noteShown(shown, where = () => this.#where) {
        if (this.#check?.lines !== this.#lines.length || this.#check.shown !== shown) {
            this.#check = { lines: this.#lines.length, shown };
            this.#where = where();
            if (this.#lines.length > 0) {
                this.#write();
            }
        }
    }

    /**
     * The game is over, or thrown away: the tab keeps nothing, and the site forgets it where it
     * is the site's newest; the next load starts afresh.
     */
    drop() {
        this.#lines = [];
        this.#check = null;
        this.#tab.remove();
        if (this.#site.read(isKeptOnSite)?.id === this.#id) {
            this.#site.remove();
        }
    }

    /** Storage that is full or refused ends that keeping, never the game. */
    #write() {
        const kept = { id: this.#id, identity: this.#identity, lines: this.#lines, check: this.#check };
        this.#tab.write({ ...kept, build: this.#build });
        this.#site.write({ ...kept, where: this.#where });
    }
}

/** One storage's copy of the game, under `key`; its storage null once refused or full. */
class Place {
    #storage;
    #key;

    constructor(storage, key) {
        this.#storage = storage;
        this.#key = key;
    }

    /** What is kept here, where `isKept` says it is a kept game; else null, and dropped. */
    read(isKept) {
        let stored = null;
        let found = null;
        try {
            stored = this.#storage?.getItem(this.#key) ?? null;
            found = JSON.parse(stored ?? 'null');
        } catch {
            // refused, or not a game this page wrote: nothing is kept
        }
        if (isKept(found)) {
            return found;
        }
        if (stored !== null) {
            this.remove();
        }
        return null;
    }

    write(kept) {
        if (this.#storage === null) {
            return;
        }
        try {
            this.#storage.setItem(this.#key, JSON.stringify(kept));
        } catch {
            this.remove();
            this.#storage = null;
        }
    }

    remove() {
        try {
            this.#storage?.removeItem(this.#key);
        } catch {
            // refused: there is nothing to keep it from
        }
    }
}

function isKeptGame(kept) {
    const check = kept?.check;
    return (
        typeof kept?.identity === 'string' &&
        Array.isArray(kept.lines) &&
        kept.lines.every(isLine) &&
        (check === null || (Number.isInteger(check?.lines) && Number.isInteger(check.shown)))
    );
}

/** A tab's game; one kept before games had names has none, and goes on all the same. */
function isKeptForTab(kept) {
    return isKeptGame(kept) && typeof kept.build === 'string' && ['string', 'undefined'].includes(typeof kept.id);
}

/** The site's game, which is offered to go on with: one the player played, of which the offer can tell. */
function isKeptOnSite(kept) {
    return isKeptGame(kept) && typeof kept.id === 'string' && typeof kept.where === 'string' && kept.lines.length > 0;
}

function isLine(line) {
    return (
        (line?.how === 'send' || line?.how === 'end') && typeof line.text === 'string' && typeof line.words === 'string'
    );
}
