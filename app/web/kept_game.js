// The player's place: every unfinished game of the site, kept in its local storage under the
// game's id, which outlives a reload, closing the tab and another day; the tab's session storage
// keeps only which game the tab plays. The game gives the same screens for the same lines, so
// sending them again into a fresh game of the same story brings the player back where they were.
// Each tab holds the game it plays with a Web Lock, which the browser lets go as the tab closes,
// crashes or is discarded: a game held is played nowhere else, and a copied tab gets one of its
// own. What is kept, offered and forgotten, kept_rules.js decides. Keeping a line costs the same
// whatever the game's length: its lines go in entries of LINES_PER_ENTRY, and only the newest entry
// and the game's head are written again. Where storage is full, the site's oldest games that no tab
// holds make room for the game being played.
import { buildsNamed, isHead, isLine, offerable, toForget, toMakeRoom, whatToPlay } from './kept_rules.js';

/** How many lines one entry of a game holds. */
const LINES_PER_ENTRY = 16;

/** Where the games of the site at `scope` are kept, each under this and its id: two copies on one origin keep apart. */
export const keptGameKey = (scope) => `grimstep kept game ${scope} `;

/** Where the tab keeps which game it plays. */
const tabKey = (scope) => `grimstep tab ${scope}`;

/** Where the tab kept its whole game, and the site its newest, before games were kept each apart (no id). */
const oldKey = (scope) => keptGameKey(scope).trimEnd();

const isId = (id) => /^[0-9a-f]+$/.test(id);

/** A name for one game, told apart from every other the player begins. */
const newGameId = () =>
    Array.from(crypto.getRandomValues(new Uint8Array(8)), (byte) => byte.toString(16).padStart(2, '0')).join('');

/**
 * Holds the lock `name` until the returned release is called; null where another tab holds it
 * (after `waitMs` at most). Where the browser has no locks, or refuses them, every game is this tab's.
 */
function hold(locks, name, waitMs = 0) {
    return new Promise((resolve) => {
        let release;
        const held = new Promise((ended) => {
            release = ended;
        });
        const waitedInVain = (error) => ['TimeoutError', 'AbortError'].includes(error?.name);
        const refused = (error) => resolve(waitedInVain(error) ? null : () => {});
        try {
            const how = waitMs > 0 ? { signal: AbortSignal.timeout(waitMs) } : { ifAvailable: true };
            locks
                .request(name, how, (lock) => {
                    resolve(lock && release);
                    return lock && held;
                })
                .catch(refused);
        } catch (error) {
            refused(error); // no locks at all
        }
    });
}

/** What `read` finds under `key` of `storage`, parsed; null where nothing, nonsense or refused. */
function read(storage, key) {
    try {
        return JSON.parse(storage?.getItem(key) ?? 'null');
    } catch {
        return null;
    }
}

/**
 * The game a tab plays, and the site's games beside it: `tab` the tab's session storage and `site`
 * the site's local storage (each null where refused), `locks` the browser's (navigator.locks),
 * `scope` the site's folder, `clock` the time now in ms; `onLost` is told, once, that a line could
 * not be kept; `persist` is asked to keep the site's storage from the browser's clearing when a
 * player goes on with another visit's game: the moment they show that what is kept matters to them,
 * and not in the middle of a game, where a browser that asks the player (Firefox) would break in
 * on the screen being read.
 */
export class KeptGame {
    #tab;
    #site;
    #locks;
    #scope;
    #clock;
    #onLost;
    #persist;
    #lost = false;
    #id = null;
    #head = null;
    #lines = [];
    #written = 0; // how many lines the storage has
    #room = null; // while older games make room: what ends once the game is written, or said lost
    #holding = null; // the release of the game's lock, once held
    /** The tab's own game, held, as open found it ({ id, ...head, lines }), or null. */
    found = null;
    /** The game the tab offers to go on with, held, or null. */
    offered = null;

    constructor({ tab = null, site = null, locks = null, scope, clock = Date.now, onLost = () => {}, persist = () => {} }) {
        this.#tab = tab;
        this.#site = site;
        this.#locks = locks;
        this.#scope = scope;
        this.#clock = clock;
        this.#onLost = onLost;
        this.#persist = persist;
    }

    /**
     * Takes over the games that builds before this one kept whole; finds the tab's own game where
     * no other tab holds it (a copied tab's is the other's), waiting `waitMs` at most for the tab's
     * page before this one to let it go; forgets the games kept_rules.js says to.
     */
    async open(waitMs = 0) {
        const old = oldKey(this.#scope);
        const theirs = oldGame({ ...read(this.#site, old), build: '' });
        if (theirs) {
            // the site's newest game as builds before this one kept it: one of the site's games from
            // now on, its old entry gone once it is kept so (else taken at another visit)
            const { id, lines, ...head } = theirs;
            try {
                store(this.#site, keptGameKey(this.#scope) + (isId(id) ? id : newGameId()), head, lines);
                this.#site.removeItem(old);
            } catch {
                // full: it is left as it was
            }
        }
        const id = read(this.#tab, tabKey(this.#scope));
        const head = this.#heads()?.find((game) => game.id === id);
        // or the tab's game as builds before this one kept it: one of the site's from now on, under
        // its id, which its copy on the site has too (one game, not two)
        const mine = id === null && oldGame(read(this.#tab, old));
        const held = mine ? (isId(mine.id) ? mine.id : newGameId()) : head && id;
        if (held) {
            const release = await hold(this.#locks, this.#lockName(held), waitMs);
            this.found = release && (mine ? { ...mine, id: held, at: this.#clock(), old: true } : this.#withLines(head));
            this.#holding = this.found ? Promise.resolve(release) : null;
            if (release && !this.found) {
                release();
            }
        }
        for (const forget of toForget(this.#heads() ?? [], this.found?.id)) {
            const release = await hold(this.#locks, this.#lockName(forget));
            if (release) {
                this.#forget(forget);
                release();
            }
        }
        return this;
    }

    /** The newest game kept that no tab plays, now held for this tab to offer; null where none. */
    async offer() {
        for (const head of offerable(this.#heads() ?? [])) {
            const release = await hold(this.#locks, this.#lockName(head.id));
            const game = release && this.#withLines(head);
            if (game) {
                this.#holding = Promise.resolve(release);
                this.offered = game;
                return game;
            }
            release?.();
        }
        return null;
    }

    /** What the page plays, its module the game `identity` of the build `build` (kept_rules.js, whatToPlay). */
    whatToPlay(identity, build, apart) {
        return whatToPlay({ found: this.found, offered: this.offered, identity, build, apart });
    }

    /**
     * The builds, besides `newest`, that the site's games were played in, which the worker keeps;
     * null where the storage cannot be read, and no build may go.
     */
    builds(newest) {
        const heads = this.#heads();
        return heads && buildsNamed(heads, newest);
    }

    /**
     * From now on this keeps `game`, which the tab holds (found or offered), played in `build`
     * from now on (resolving as add does); or, where none, a new game of `identity` (null until
     * its module names it).
     */
    keep(game, { identity = null, build }) {
        this.#head = { identity: game?.identity ?? identity, build, lines: 0, check: null, where: '', at: 0, over: false };
        this.#lines = [];
        this.#written = 0;
        if (game) {
            const { id, lines, old, ...head } = game;
            if (old) {
                remove(this.#tab, oldKey(this.#scope));
            }
            this.#id = id;
            this.#lines = [...lines];
            this.#written = old ? 0 : lines.length; // an old game's lines are not kept in entries yet
            this.#head = { ...head, lines: lines.length, build };
            if (game === this.offered) {
                this.#persist();
            }
            return this.#write();
        } else {
            this.#id = newGameId();
            this.#holding = hold(this.#locks, this.#lockName(this.#id));
        }
    }

    /** The game kept was played with `identity`, now that its module says so. */
    named(identity) {
        this.#head.identity ??= identity;
        this.#write();
    }

    /** The id of the game kept, or null. */
    get id() {
        return this.#id;
    }

    /** How many lines the game kept has. */
    get length() {
        return this.#lines.length;
    }

    /** Keeps one more line, as it is sent; where storage is full, resolves once older games made room, or it is lost. */
    add(line) {
        this.#lines.push(line);
        this.#head.at = this.#clock();
        return this.#write();
    }

    /**
     * What the game has shown, as `hashBytes` gives it, after `taken` lines, and the first words
     * of its newest screen (`where()`, asked only when that changed).
     */
    noteShown(shown, taken, where) {
        const check = this.#head.check;
        if (check?.lines !== taken || check.shown !== shown) {
            this.#head.check = { lines: taken, shown };
            this.#head.where = where();
            return this.#write();
        }
    }

    /** The game reached its farewell: its tab may come back to it, no other visit is offered it. */
    finish() {
        this.#head.over = true;
        this.#write();
        if (this.#lost) {
            this.#forget(this.#id); // what was kept is not at the farewell: no visit may offer it
        }
    }

    /**
     * The game is over or thrown away, or the one found or offered cannot come back: it is
     * forgotten, and the tab plays none until it keeps another.
     */
    drop() {
        const id = this.#id ?? this.found?.id ?? this.offered?.id;
        if (this.found?.old) {
            remove(this.#tab, oldKey(this.#scope));
        }
        if (id) {
            this.#forget(id);
            remove(this.#tab, tabKey(this.#scope));
        }
        this.#holding?.then((release) => release?.());
        this.#holding = null;
        this.#id = null;
        this.#lines = [];
        this.found = this.offered = null;
    }

    /** Writes what the storage has not of the game; where it is full, older games make room (#makeRoom). */
    #write() {
        if (this.#lost || this.#room || this.#lines.length === 0) {
            return this.#room;
        }
        try {
            store(this.#site, keptGameKey(this.#scope) + this.#id, this.#head, this.#lines, this.#written);
            this.#written = this.#lines.length;
        } catch {
            return (this.#room = this.#makeRoom());
        }
        try {
            this.#tab?.setItem(tabKey(this.#scope), JSON.stringify(this.#id));
        } catch {
            // the tab forgets which game it played: the game is offered, to it or another
        }
    }

    /**
     * The site's games that no tab holds go, the oldest played first (kept_rules.js), one at a time
     * until what the game has not written yet is, whole: no line lost, none out of order. Where
     * none is left to go, that is said once, and the game goes on: only a reload would lose it.
     */
    async #makeRoom() {
        for (const id of toMakeRoom(this.#heads() ?? [], this.#id)) {
            const release = await hold(this.#locks, this.#lockName(id));
            if (release) {
                this.#forget(id);
                release();
                this.#room = null;
                return this.#write();
            }
        }
        this.#room = null;
        this.#lost = true;
        this.#onLost();
        if (this.#head.over) {
            this.#forget(this.#id); // what was kept is not at the farewell: no visit may offer it
        }
    }

    #lockName(id) {
        return keptGameKey(this.#scope) + id;
    }

    /** The heads of the site's games that this build can read, each with its id; null where refused. */
    #heads() {
        const prefix = keptGameKey(this.#scope);
        const heads = [];
        try {
            for (let index = 0; index < this.#site.length; ++index) {
                const key = this.#site.key(index);
                const id = key?.startsWith(prefix) ? key.slice(prefix.length) : '';
                const head = isId(id) ? read(this.#site, key) : null;
                if (isHead(head)) {
                    heads.push({ ...head, id });
                }
            }
        } catch {
            return null;
        }
        return heads;
    }

    /** The game of `head` with its lines, or null where they cannot be read (left alone). */
    #withLines(head) {
        const lines = [];
        const key = keptGameKey(this.#scope) + head.id;
        for (let entry = 0; lines.length < head.lines; ++entry) {
            const found = read(this.#site, `${key} ${entry}`);
            if (!Array.isArray(found) || found.length === 0 || !found.every(isLine)) {
                return null;
            }
            lines.push(...found);
        }
        return { ...head, lines: lines.slice(0, head.lines) };
    }

    #forget(id) {
        const key = keptGameKey(this.#scope) + id;
        const head = read(this.#site, key);
        remove(this.#site, key);
        for (let entry = 0; entry * LINES_PER_ENTRY < (head?.lines ?? 0); ++entry) {
            remove(this.#site, `${key} ${entry}`);
        }
    }
}

/** A game as builds before this one kept it whole, as this build keeps it; null where it cannot be read. */
function oldGame(kept) {
    const game = { where: '', ...kept, at: 0, over: false };
    return kept?.lines?.every?.(isLine) && isHead({ ...game, lines: kept.lines.length }) ? game : null;
}

/**
 * Writes under `key` the entries of `lines` that the first `written` do not fill (the newest alone,
 * a line at a time), then the head; throws where storage will not.
 */
function store(site, key, head, lines, written = 0) {
    const first = written - (written % LINES_PER_ENTRY);
    for (let from = first; written < lines.length && from < lines.length; from += LINES_PER_ENTRY) {
        site.setItem(`${key} ${from / LINES_PER_ENTRY}`, JSON.stringify(lines.slice(from, from + LINES_PER_ENTRY)));
    }
    site.setItem(key, JSON.stringify({ ...head, lines: lines.length }));
}

function remove(storage, key) {
    try {
        storage?.removeItem(key);
    } catch {
        // refused: there is nothing to forget
    }
}
