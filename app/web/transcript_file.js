// "Go on from a transcript": a file that "Save the transcript" saved, here or on another device,
// read back into the lines the player sent, and taken only where the game, sent them again, shows
// the file's bytes exactly. The file alone cannot say where a line ends and the game's bytes
// begin (several numbers on one line, a line ended with Ctrl-D), so the game says it: a fresh game
// is given the file's bytes one at a time, each time it asks for more, and each of its screens
// must stand in the file where it wrote it, byte for byte, after the line it read. What the game
// took between its screens are the lines, each echoed where the page echoes it (console_copy.js):
// every byte of the file is the game's or a line's, in the order a console shows them. As rules
// without a page, node's test runner holds them with a game of its own
// (tests/browser/rules/transcript_file.test.mjs).
import { hashBytes } from './game.js';

/** The largest file taken: a game of thousands of screens, and no more. */
export const LARGEST_TRANSCRIPT = 4 * 1024 * 1024;

const LINE_FEED = 10;
const KEPT_AS_IT_WAS = 'The game you are playing goes on as it was.';
export const TOO_BIG = `That file is too big to be a transcript of this game. ${KEPT_AS_IT_WAS}`;

/** A line's text, as typed: a file's bytes that are no UTF-8 text are no transcript. */
const decoder = new TextDecoder('utf-8', { fatal: true });

/**
 * The game that `start(page)` starts (a module of the game, `page` its Module.page), played
 * against the transcript `bytes`: { lines, check }, the lines to send again ({ how, text, words },
 * as a kept game keeps them) and what the game shows after them; or { refused }, in words.
 */
export async function replayTranscript(bytes, start) {
    const refused = (words) => ({ refused: `${words} ${KEPT_AS_IT_WAS}` });
    if (bytes.length === 0) {
        return refused('That file is empty: it holds no game.');
    }
    if (bytes.length > LARGEST_TRANSCRIPT) {
        return { refused: TOO_BIG };
    }
    const file = withoutCarriageReturns(bytes);
    if (!isText(file)) {
        return refused('That file is not a transcript: a transcript is plain text, as "Save the transcript" saves it.');
    }
    let played = await new Replay(file, -1).play(start);
    if (played.differsAt !== undefined && played.inputEnded >= 0) {
        // The game read past a line the player ended with Ctrl-D on an empty line: play it so.
        const again = await new Replay(file, played.inputEnded).play(start);
        played = again.over ? again : played;
    }
    if (played.over) {
        return refused('That transcript ends with its game over: there is nothing to go on with.');
    }
    if (played.differsAt !== undefined) {
        const line = file.subarray(0, played.differsAt).filter((byte) => byte === LINE_FEED).length + 1;
        return refused(`That file is not a transcript of this game from its line ${line} on: it was changed, or saved from another version.`);
    }
    return { lines: played.lines, check: { lines: played.lines.length, shown: played.shown } };
}

/**
 * Line ends as saved: the game writes none of CR LF, and no line typed holds a CR, so a file whose
 * line ends became CR LF (a Windows editor) is read as the page saved it.
 */
function withoutCarriageReturns(bytes) {
    return bytes.filter((byte, at) => byte !== 13 || bytes[at + 1] !== LINE_FEED);
}

function isText(bytes) {
    try {
        return !decoder.decode(bytes).includes('\0');
    } catch {
        return false;
    }
}

/**
 * One game played against the file. `endAt`: where the player ended the input (Ctrl-D on an
 * empty line, echoed as nothing), or -1. A line is given a byte at a time until it ends: at its
 * line feed, or where the game's next screen stands in the file, the rest of it still to give.
 */
class Replay {
    #file;
    #endAt;
    #at = 0; // where the game's next bytes stand in the file
    #line = null; // the line the game reads: { start, given, end }, its end null until known
    #asked = []; // where the game asked for more since it last wrote: where the input may have ended
    #done;
    lines = [];
    shown = hashBytes([]);

    constructor(file, endAt) {
        this.#file = file;
        this.#endAt = endAt;
    }

    /**
     * Resolves once the game waits at the end of the file ({ lines, shown }), or waits for its
     * final key ({ over: true }), or parts from the file: { differsAt, inputEnded }, where they part
     * and where the input may have ended instead.
     */
    play(start) {
        const done = new Promise((resolve) => {
            this.#done = resolve;
        });
        const page = {
            addPicture() {},
            showScreen: (bytes) => this.#wrote(bytes),
            write: (bytes) => this.#wrote(bytes),
            read: async (capacity) => this.#read(capacity) ?? this.#forever(),
            waitForKey: () => {
                this.#end(this.#at === this.#file.length ? { over: true } : this.#differs(this.#at));
                return this.#forever();
            },
        };
        return Promise.race([done, Promise.resolve(start(page)).then(() => done)]);
    }

    #wrote(bytes) {
        if (this.#done === null) {
            return;
        }
        const line = this.#line;
        if (line !== null && line.end === null) {
            const end = this.#whereItStands(bytes, line.given);
            if (end < 0) {
                this.#end(this.#differs(line.start, bytes));
                return;
            }
            this.#close(end);
        }
        if (!this.#standsAt(bytes, this.#at)) {
            const differ = bytes.findIndex((byte, index) => byte !== this.#file[this.#at + index]);
            this.#end(this.#differs(Math.min(this.#at + differ, this.#file.length - 1), bytes));
            return;
        }
        this.#at += bytes.length;
        this.shown = hashBytes(bytes, this.shown);
        this.#asked = [];
    }

    /** The next bytes for the game; an empty array for the end of the input; null where none come. */
    #read(capacity) {
        if (this.#done === null) {
            return null;
        }
        const line = this.#line;
        if (line !== null && line.given < (line.end ?? Infinity)) {
            if (line.end !== null) {
                const bytes = this.#file.subarray(line.given, Math.min(line.end, line.given + capacity));
                line.given += bytes.length;
                return bytes;
            }
            this.#asked.push(line.given);
            if (line.given < this.#file.length && line.given !== this.#endAt) {
                return this.#giveAByte();
            }
            this.#close(line.given); // a line ended with Ctrl-D
        }
        this.#asked.push(this.#at);
        if (this.#at === this.#endAt) {
            return new Uint8Array(0);
        }
        if (this.#at === this.#file.length) {
            this.#end({ lines: this.lines, shown: this.shown });
            return null;
        }
        this.#line = { start: this.#at, given: this.#at, end: null };
        return this.#giveAByte();
    }

    #giveAByte() {
        const line = this.#line;
        const at = line.given++;
        if (this.#file[at] === LINE_FEED) {
            this.#close(line.given);
        }
        return this.#file.subarray(at, at + 1);
    }

    /** The line read ends at `end`: it is one of the lines, echoed before what the game writes next. */
    #close(end) {
        const line = this.#line;
        line.end = end;
        this.#at = end;
        const bytes = this.#file.subarray(line.start, end);
        const sent = bytes.at(-1) === LINE_FEED;
        const text = decoder.decode(sent ? bytes.subarray(0, -1) : bytes);
        this.lines.push({ how: sent ? 'send' : 'end', text, words: text });
    }

    /** Where the line read ends, the game's `bytes` standing right after it: from `from` to its line feed; -1 where nowhere. */
    #whereItStands(bytes, from) {
        const lineFeed = this.#file.indexOf(LINE_FEED, from);
        const last = lineFeed < 0 ? this.#file.length : lineFeed + 1;
        for (let end = from; end <= last; ++end) {
            if (this.#standsAt(bytes, end)) {
                return end;
            }
        }
        return -1;
    }

    #standsAt(bytes, at) {
        return at + bytes.length <= this.#file.length && bytes.every((byte, index) => byte === this.#file[at + index]);
    }

    /** Where the game and the file part; where the input may have ended instead, as the game wrote `bytes` there. */
    #differs(at, bytes = null) {
        const inputEnded = this.#asked.find((where) => bytes !== null && this.#standsAt(bytes, where)) ?? this.#asked[0] ?? -1;
        return { differsAt: at, inputEnded };
    }

    #end(outcome) {
        this.#done?.(outcome);
        this.#done = null;
    }

    /** What the game waits on once this play has ended: nothing, ever. */
    #forever() {
        return new Promise(() => {});
    }
}
