// The transcript: every screen the game shows, in a polite live log that keeps the last screens as
// a terminal keeps its scrollback. What one line of replies brings (the player's reply, then every
// screen it leads to) joins the log in one piece, once the game waits: a screen reader handed
// several additions in a row may read only the newest, so one line's worth is one addition, read
// whole and in order. Nothing in the log changes after it joined, but for visible copies that
// screen readers never see, so nothing is read twice.
//
// Elements marked data-page-only are the page's own words, not the game's bytes: the reply as
// sent, a picture's description, the word that says an option is blank. Without them a screen's
// text is what the console game prints for it, character for character.

/** A screen reader says this for an option without words, which can be chosen all the same. */
export const BLANK_OPTION = 'blank';

/** A block of the page's own words; `unseen`: for a screen reader alone. */
function pageOnly(tag, text, unseen = false) {
    const element = document.createElement(tag);
    element.dataset.pageOnly = '';
    if (unseen) {
        element.className = 'unseen';
    }
    element.textContent = text;
    return element;
}

/** A picture drawn with characters: its strokes for the eye, its description for the ear. */
function pictureElement({ text, description, columns }) {
    const picture = document.createElement('div');
    picture.className = 'picture';
    const strokes = document.createElement('pre');
    strokes.setAttribute('aria-hidden', 'true');
    strokes.style.setProperty('--columns', String(Math.max(columns, 1)));
    strokes.textContent = text;
    picture.append(strokes, pageOnly('span', description, true));
    return picture;
}

/**
 * The option lines as a screen reader hears them, a blank one saying so, while the buttons show
 * them; and as seen once answered, a copy that no screen reader sees, hidden until then.
 */
function optionsElements({ text, lines, blank }) {
    const heard = document.createElement('p');
    heard.className = 'options unseen';
    for (const [index, line] of lines.entries()) {
        if (blank[index]) {
            heard.append(line.slice(0, -1), pageOnly('span', BLANK_OPTION), '\n');
        } else {
            heard.append(line);
        }
    }
    const seen = pageOnly('p', text);
    seen.className = 'options answered';
    seen.setAttribute('aria-hidden', 'true');
    seen.hidden = true;
    return [heard, seen];
}

/** One block of a screen as elements. */
function blockElements(block) {
    if (block.kind === 'picture') {
        return [pictureElement(block)];
    }
    if (block.kind === 'options') {
        return optionsElements(block);
    }
    const element = document.createElement('p');
    element.className = block.kind;
    element.textContent = block.text;
    return [element];
}

export class Transcript {
    #log;
    #live = null; // while quiet: the log in the page, which the quiet copy is to replace
    #kept;
    #turn = null; // what the current line of replies brought, not yet in the log
    #newest = null; // the newest screen, whose options the buttons show
    #shown = 0; // screens this game has shown, the farewell counted
    #screensInLog = 0;

    /** `log`: the live region; `kept`: how many screens it keeps. */
    constructor(log, kept) {
        this.#log = log;
        this.#kept = kept;
    }

    /** A new game's transcript. */
    clear() {
        this.#log.replaceChildren();
        this.#turn = this.#newest = null;
        this.#shown = this.#screensInLog = 0;
    }

    /** The player's reply, as the console keeps the typed line: the start of what it brings. */
    echo(words) {
        const reply = pageOnly('p', '');
        reply.className = 'reply';
        const prompt = document.createElement('span');
        prompt.setAttribute('aria-hidden', 'true');
        prompt.textContent = '> ';
        reply.append(pageOnly('span', 'You: ', true), prompt, words);
        this.#gathering().append(reply);
    }

    /** Adds a screen, as blocks, or the farewell, as one block of text. */
    addScreen(blocks) {
        const screen = document.createElement('div');
        screen.className = 'screen';
        screen.dataset.screen = String(++this.#shown); // which one it is, when the first are gone
        screen.append(...blocks.flatMap(blockElements));
        this.#answered();
        screen.classList.add('newest');
        this.#newest = screen;
        this.#gathering().append(screen);
        ++this.#screensInLog;
    }

    /**
     * Puts what was gathered into the log, in one piece, and forgets the oldest screens beyond
     * what it keeps. Returns the new part of the log, or null when nothing was added.
     */
    settle() {
        const turn = this.#turn;
        if (turn === null) {
            return null;
        }
        this.#turn = null;
        this.#log.append(turn);
        while (this.#screensInLog > this.#kept) {
            const oldest = this.#log.querySelector('.screen');
            const oldTurn = oldest.parentElement;
            // The replies before it go with it: those of its turn, and earlier turns of replies alone.
            while (oldTurn.previousElementSibling !== null) {
                oldTurn.previousElementSibling.remove();
            }
            while (oldest.previousElementSibling !== null) {
                oldest.previousElementSibling.remove();
            }
            oldest.remove();
            --this.#screensInLog;
            if (oldTurn.childElementCount === 0) {
                oldTurn.remove();
            }
        }
        return turn.isConnected ? turn : null;
    }

    /** The log the screens join: the one in the page, but while the transcript is quiet. */
    get log() {
        return this.#log;
    }

    /**
     * From now on, until `speakUp`, the screens join a copy of the log that is not in the page,
     * out of a screen reader's hearing: for a game that comes back, heard once already.
     */
    quietly() {
        this.#live = this.#log;
        this.#log = this.#log.cloneNode(false);
    }

    /**
     * The quiet copy takes the log's place, filled with all that was gathered but the newest
     * screen, which it returns (or null), for `addHeld` to add a moment later: a live region that
     * arrives filled is not read out, and the screen the player is at is to be heard alone.
     */
    speakUp() {
        const newest = this.#newest;
        if (newest !== null) {
            newest.remove();
            --this.#screensInLog;
        }
        this.settle();
        this.#live.replaceWith(this.#log);
        this.#live = null;
        return newest;
    }

    /** The screen held joins the log again, alone, as one addition. */
    addHeld(screen) {
        const turn = document.createElement('section');
        turn.className = 'turn';
        turn.append(screen);
        this.#log.append(turn);
        ++this.#screensInLog;
    }

    /** The screen whose options the buttons show, or null. */
    get newest() {
        return this.#newest;
    }

    #gathering() {
        if (this.#turn === null) {
            this.#turn = document.createElement('section');
            this.#turn.className = 'turn';
        }
        return this.#turn;
    }

    /** The newest screen is answered: its options show as text, beside the unseen lines already read. */
    #answered() {
        const screen = this.#newest;
        if (screen === null) {
            return;
        }
        screen.classList.remove('newest');
        const seen = screen.querySelector('.options.answered');
        if (seen !== null) {
            seen.hidden = false;
        }
    }
}
