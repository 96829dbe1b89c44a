// What a browser gives the kept games, under node: storage with room for so many characters, that
// can be refused or wiped, and counts what is written; and Web Locks shared by the tabs of one
// browser, each tab a client whose locks go as it closes.

/** A storage (local or session) as a browser gives it: `room` characters at most, or refused outright. */
export class FakeStorage {
    items = new Map();
    /** How many characters setItem wrote, in all. */
    written = 0;

    constructor({ room = Infinity, refused = false } = {}) {
        this.room = room;
        this.refused = refused;
    }

    get length() {
        this.#check();
        return this.items.size;
    }

    key(index) {
        this.#check();
        return [...this.items.keys()][index] ?? null;
    }

    getItem(key) {
        this.#check();
        return this.items.get(key) ?? null;
    }

    setItem(key, value) {
        this.#check();
        value = String(value);
        let used = key.length + value.length;
        for (const [k, v] of this.items) {
            used += k === key ? 0 : k.length + v.length;
        }
        if (used > this.room) {
            throw new Error('QuotaExceededError');
        }
        this.items.set(key, value);
        this.written += key.length + value.length;
    }

    removeItem(key) {
        this.#check();
        this.items.delete(key);
    }

    /** A copy, as "Duplicate tab" copies the tab's session storage. */
    copy() {
        const copy = new FakeStorage({ room: this.room, refused: this.refused });
        copy.items = new Map(this.items);
        return copy;
    }

    #check() {
        if (this.refused) {
            throw new Error('SecurityError');
        }
    }
}

/**
 * navigator.locks for one browser: `forTab()` gives each tab its own; `close(tab)` lets go of
 * what that tab held. As the browser's: a request for a lock held elsewhere gets null at once with
 * `ifAvailable`, and otherwise waits its turn, until the lock is let go or its `signal` aborts it
 * (rejected with the signal's reason, or, as engines before abort reasons did, with an AbortError
 * where `abortError` is set).
 */
export class FakeLocks {
    #holders = new Map(); // lock name -> tab
    #waiting = new Map(); // lock name -> the grants of the requests waiting for it, in turn
    #abortError;

    constructor({ abortError = false } = {}) {
        this.#abortError = abortError;
    }

    forTab(tab) {
        return {
            request: (name, options, callback) =>
                new Promise((resolve, reject) => {
                    const grant = async () => {
                        this.#holders.set(name, tab);
                        try {
                            resolve(await callback({ name }));
                        } catch (error) {
                            reject(error);
                        } finally {
                            if (this.#holders.get(name) === tab) {
                                this.#letGo(name);
                            }
                        }
                    };
                    if (!this.#holders.has(name)) {
                        grant();
                    } else if (options.ifAvailable) {
                        Promise.resolve(null).then(callback).then(resolve, reject);
                    } else {
                        // node lets a timeout's signal go unheard where nothing else keeps it running: this does
                        const waiting = setInterval(() => {}, 60000);
                        const granted = () => {
                            clearInterval(waiting);
                            return grant();
                        };
                        this.#waiting.set(name, [...(this.#waiting.get(name) ?? []), granted]);
                        options.signal?.addEventListener('abort', () => {
                            clearInterval(waiting);
                            this.#waiting.set(name, this.#waiting.get(name).filter((next) => next !== granted));
                            reject(this.#abortError ? new DOMException('aborted', 'AbortError') : options.signal.reason);
                        });
                    }
                }),
        };
    }

    /** The names `tab` holds. */
    heldBy(tab) {
        return [...this.#holders].filter(([, holder]) => holder === tab).map(([name]) => name);
    }

    /** The tab is closed, crashed or discarded: its locks go, each to the next tab waiting for it. */
    close(tab) {
        for (const name of this.heldBy(tab)) {
            this.#letGo(name);
        }
    }

    #letGo(name) {
        this.#holders.delete(name);
        const [next, ...rest] = this.#waiting.get(name) ?? [];
        this.#waiting.set(name, rest);
        next?.();
    }
}
