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
 * what that tab held. A wait for a lock held elsewhere ends as if it timed out: a tab that held
 * it and closed has let go of it already.
 */
export class FakeLocks {
    #holders = new Map(); // lock name -> tab

    forTab(tab) {
        return {
            request: async (name, options, callback) => {
                if (this.#holders.has(name)) {
                    if (options.ifAvailable) {
                        return callback(null);
                    }
                    throw new DOMException('timed out', 'TimeoutError'); // AbortSignal.timeout's reason
                }
                this.#holders.set(name, tab);
                try {
                    return await callback({ name });
                } finally {
                    if (this.#holders.get(name) === tab) {
                        this.#holders.delete(name);
                    }
                }
            },
        };
    }

    /** The names `tab` holds. */
    heldBy(tab) {
        return [...this.#holders].filter(([, holder]) => holder === tab).map(([name]) => name);
    }

    /** The tab is closed, crashed or discarded: its locks go. */
    close(tab) {
        for (const name of this.heldBy(tab)) {
            this.#holders.delete(name);
        }
    }
}
