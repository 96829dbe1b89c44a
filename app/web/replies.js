// What the player's keys and taps mean, as rules without a page (node's test runner tests them,
// tests/browser/rules/): the typed line is sent as a terminal in line mode sends it, and the
// game reads the lines sent in order, as bytes.

const encoder = new TextEncoder();

/**
 * Keys that don't count alone, the modifiers and the locks as KeyboardEvent.key names them:
 * pressed by themselves, they do not end the final wait. Hyper and Super are the names some
 * systems give a key beside Meta.
 */
const NOT_KEYS_ALONE = new Set([
    ...['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'Hyper', 'Super', 'Fn', 'Symbol'],
    ...['CapsLock', 'NumLock', 'ScrollLock', 'FnLock', 'SymbolLock'],
]);

/**
 * What a key pressed in the typed line does: 'send' the line (Enter), 'end' it (Ctrl-D: the line
 * as it is, without a line feed, or the end of the input on an empty line), 'clear' it (Ctrl-U),
 * or null (the field edits the line itself).
 */
export function lineKeyAction({ key, ctrlKey = false, altKey = false, metaKey = false }) {
    if (key === 'Enter' && !ctrlKey && !altKey && !metaKey) {
        return 'send';
    }
    if (ctrlKey && !altKey && !metaKey) {
        const letter = key.toLowerCase();
        if (letter === 'd') {
            return 'end';
        }
        if (letter === 'u') {
            return 'clear';
        }
    }
    return null;
}

/**
 * Whether a key pressed at the final wait ends it: any key but the modifiers and the locks, pressed
 * anew. A held key's repeats do not count, those of a key held since before the wait included.
 * The page leaves Tab to move the focus (final_wait.js): a console has no focus to move.
 */
export function endsTheWait({ key, repeat = false }) {
    return !repeat && !NOT_KEYS_ALONE.has(key);
}

/** What the transcript keeps of a choice made with a button: its number and its label, as shown. */
export function echoOf(buttonText) {
    return buttonText.trimEnd();
}

/** The lines the player has sent and the game has not read yet. */
export class SentLines {
    #lines = []; // as bytes; an empty one is the end of the input
    #unread = new Uint8Array(0); // what the game has not yet taken of the line it reads

    /**
     * Sends a line ended with Enter (or chosen with a button): the game reads it with its line
     * feed. Returns the bytes sent, which are not to be changed.
     */
    send(line) {
        return this.#push(encoder.encode(`${line}\n`));
    }

    /** Sends a line without a line feed, as Ctrl-D does; an empty one ends the input. Returns the bytes sent. */
    end(line) {
        return this.#push(encoder.encode(line));
    }

    /** Whether the game has something to read. */
    get waiting() {
        return this.#unread.length > 0 || this.#lines.length > 0;
    }

    /**
     * The next bytes for the game, at most `capacity`: an empty array for the end of the input,
     * null while nothing is waiting.
     */
    take(capacity) {
        if (this.#unread.length === 0) {
            if (this.#lines.length === 0) {
                return null;
            }
            this.#unread = this.#lines.shift();
            if (this.#unread.length === 0) {
                return this.#unread;
            }
        }
        const bytes = this.#unread.subarray(0, capacity);
        this.#unread = this.#unread.subarray(bytes.length);
        return bytes;
    }

    /** Forgets everything sent and not read: what was typed ahead of the final wait. */
    clear() {
        this.#lines.length = 0;
        this.#unread = new Uint8Array(0);
    }

    #push(bytes) {
        this.#lines.push(bytes);
        return bytes;
    }
}
