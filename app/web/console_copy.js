// The game so far as a console shows it: every byte the game wrote, and each line the player sent
// where a terminal echoes it, as the game takes it: after the screen that asked, before what it
// wrote next. A line sent with Enter or a button is echoed with its line feed; one ended with
// Ctrl-D, without; the end of the input, as nothing. It keeps what the game already made: each
// screen's text and each line's bytes, joined only when asked for.

export class ConsoleCopy {
    #parts = []; // in the order shown: text, a character per byte, or a line's bytes
    #length = 0;

    /** Bytes the game wrote, as text of a character per byte. */
    wrote(text) {
        this.#parts.push(text);
        this.#length += text.length;
    }

    /** The bytes of a line the game took. */
    echoed(bytes) {
        this.#parts.push(bytes);
        this.#length += bytes.length;
    }

    /** Everything so far, as bytes. */
    get bytes() {
        const all = new Uint8Array(this.#length);
        let at = 0;
        for (const part of this.#parts) {
            if (typeof part === 'string') {
                for (let index = 0; index < part.length; ++index) {
                    all[at++] = part.charCodeAt(index);
                }
            } else {
                all.set(part, at);
                at += part.length;
            }
        }
        return all;
    }
}
