// One game: the bridge that the game's module calls (as Module.page) and everything that game
// owns: the lines the player gave and the game has not taken yet, the lines kept of it to send
// again as the tab comes back, and its listeners and timers, which all end when it is thrown away.
// A game thrown away may still call back (its module waits for good, or had a screen on the way):
// those calls change nothing. As rules without a page, node's test runner holds it with a fake
// module and a fake page (tests/browser/rules/game.test.mjs).
//
// Whatever the player does, whenever: a line typed or an option chosen while the game loads,
// while it replays the kept lines or while it pauses is held, and the game takes it after the
// kept lines, in the order given. Each is kept as it is given, so that a reload before the game
// took it sends it again after the kept lines; what the game takes is echoed in the copy of the
// game as a console shows it.
import { ConsoleCopy } from './console_copy.js';
import { SentLines } from './replies.js';
import { firstWords, screenBlocks, textOf } from './screen_blocks.js';

/** A short hash of bytes (FNV-1a, 32 bits), continued from `hash`: which screens a game showed. */
export function hashBytes(bytes, hash = 0x811c9dc5) {
    for (const byte of bytes) {
        hash = Math.imul(hash ^ byte, 0x01000193) >>> 0;
    }
    return hash;
}

export class Game {
    static #games = 0;
    /** Which game of the tab this is: the page numbers its games, for the tests. */
    generation = ++Game.#games;

    #page;
    #transcript;
    #kept;
    #abort = new AbortController();
    #sent = new SentLines();
    #copy = new ConsoleCopy();
    #given = []; // lines the player gave that the game has not taken yet, in the order given
    #replaying; // the kept lines not sent again yet
    #check; // what the kept game showed after how many lines: { lines, shown }, or null
    #replayed = 0;
    #taken = 0; // how many lines the game took, kept ones included
    #resuming;
    #wake = null; // resumes the game waiting for a line
    #waitingForKey = false;
    #over = false;
    #shown = hashBytes([]);
    #newest = []; // the newest screen's blocks, whose first words tell where the game is
    #pictures = []; // of the screen shown next

    /**
     * `page`: the page's side (what shows, the final wait); `transcript`: where screens go;
     * `kept`: where the lines given are kept (KeptGame); `replay`: { lines, check } of a game
     * that comes back, or none.
     */
    constructor({ page, transcript, kept, replay }) {
        this.#page = page;
        this.#transcript = transcript;
        this.#kept = kept;
        this.#replaying = [...(replay?.lines ?? [])];
        this.#check = replay?.check ?? null;
        this.#resuming = this.#replaying.length > 0;
        if (this.#resuming) {
            transcript.quietly(); // heard once already
        }
    }

    /** Aborts when the game is thrown away: its listeners and timers go with it. */
    get signal() {
        return this.#abort.signal;
    }

    /** The game so far as a console shows it, its lines echoed where it took them. */
    get consoleCopy() {
        return this.#copy;
    }

    get thrownAway() {
        return this.#abort.signal.aborted;
    }

    /** The game is thrown away: it takes nothing more, shows nothing more, and its waits end never. */
    throwAway() {
        this.#abort.abort();
        this.#wake = null;
    }

    /**
     * A line from the player, at any moment: `how` it was sent ('send', 'end'), its text and
     * its words as the transcript keeps them. Returns whether the game will take it: not at the
     * final wait, once over, or thrown away.
     */
    give(how, text, words = text) {
        if (this.thrownAway || this.#waitingForKey || this.#over) {
            return false;
        }
        const line = { how, text, words };
        this.#given.push(line);
        this.#kept.add(line);
        this.#wake?.();
        this.#wake = null;
        return true;
    }

    /** Notes one picture of the screen shown next. */
    addPicture(firstLine, lineCount, description) {
        this.#pictures.push({ firstLine, lineCount, description: textOf(description) });
    }

    /** One screen: its bytes, and how long its complaint, its text and its three labels are. */
    showScreen(bytes, [complaintLength, textLength, ...labelLengths]) {
        const pictures = this.#pictures;
        this.#pictures = [];
        if (this.thrownAway) {
            return;
        }
        this.#shown = hashBytes(bytes, this.#shown);
        const text = textOf(bytes);
        this.#copy.wrote(text);
        const blocks = screenBlocks(text, { complaintLength, textLength, labelLengths, pictures });
        this.#transcript.addScreen(blocks);
        this.#newest = blocks;
        const options = blocks.at(-1);
        if (options.kind === 'options') {
            this.#page.offer(options);
        }
    }

    /** Bytes that are no screen: the farewell. */
    write(bytes) {
        if (this.thrownAway) {
            return;
        }
        this.#shown = hashBytes(bytes, this.#shown);
        const text = textOf(bytes);
        this.#copy.wrote(text);
        this.#transcript.addScreen([{ kind: 'text', text }]);
    }

    /** The next bytes of a line, at most `capacity`; none once the input has ended. */
    async read(capacity) {
        for (;;) {
            if (this.thrownAway) {
                return this.#forever();
            }
            const bytes = this.#sent.take(capacity);
            if (bytes !== null) {
                return bytes;
            }
            if (!this.#checkReplay()) {
                return this.#forever();
            }
            if (this.#replaying.length > 0) {
                this.#transcript.settle();
                this.#take(this.#replaying.shift());
                ++this.#replayed;
                continue;
            }
            if (this.#resuming) {
                this.#endResume();
                continue;
            }
            this.#kept.noteShown(this.#shown, this.#taken, () => firstWords(this.#newest));
            if (this.#given.length > 0) {
                this.#take(this.#given.shift());
                this.#page.setState('playing');
                continue;
            }
            this.#page.settle('reading');
            await new Promise((resolve) => {
                this.#wake = resolve;
            });
        }
    }

    /** Resolves at the next key pressed, or tap or click made, from now on: the final wait. */
    async waitForKey() {
        if (this.#resuming && this.#checkReplay()) {
            this.#endResume(); // lines kept beyond the farewell were never read
        }
        if (this.thrownAway) {
            return this.#forever();
        }
        this.#kept.finish(); // over for keeping: a reload comes back to the farewell, no other visit
        this.#waitingForKey = true;
        this.#given = []; // nothing typed ahead counts
        this.#sent.clear();
        const ending = await this.#page.waitForEnding(this.signal);
        if (this.thrownAway) {
            return this.#forever();
        }
        this.#waitingForKey = false;
        this.#over = true;
        this.#kept.drop(); // an ended game is not kept: the next load starts afresh
        // The game ends once this returns: the page is over a moment later.
        setTimeout(() => this.thrownAway || this.#page.over(ending));
        return undefined;
    }

    /** A line goes to the game, its bytes to the console's copy, and its words to the transcript. */
    #take(line) {
        this.#copy.echoed(this.#sent[line.how](line.text));
        ++this.#taken;
        if (line.words !== '') {
            this.#transcript.echo(line.words);
        }
    }

    /**
     * The game coming back has shown what it showed the first time, as far as the kept game
     * says: else it is no longer the same game (another story or engine), and it is dropped.
     */
    #checkReplay() {
        if (!this.#resuming || this.#check === null || this.#check.lines !== this.#replayed) {
            return true;
        }
        const same = this.#check.shown === this.#shown;
        this.#check = null;
        if (!same) {
            this.throwAway();
            this.#page.replayFailed();
        }
        return same;
    }

    /** The game is where the player left it: the page shows it, and only the newest screen is heard. */
    #endResume() {
        this.#resuming = false;
        this.#replaying = [];
        this.#transcript.speakUp();
        this.#page.resumed();
    }

    /** What a thrown-away game's module waits on: nothing, ever. */
    #forever() {
        return new Promise(() => {});
    }
}
