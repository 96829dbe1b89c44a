// The transcript: every screen the game shows, as a terminal keeps its scrollback, in two parts: a
// polite live log that holds only the screens of the newest line of replies, and before it, out of
// the log, everything heard before, the player's replies among it. What one line of replies brings
// (the player's reply, then every screen it leads to) lands in one piece once the game waits: its
// screens take the log's place as one addition, which a screen reader reads whole and in order;
// the reply, and what the log held, go to the earlier part, which no screen reader reads out. So a
// reply is in the page for a screen reader's browse mode, but never read out as it comes (the
// player heard the button or their own keys a moment before), and nothing is read twice. A game
// that comes back shows its earlier screens there too, heard once already.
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
    const heard = textElement('options unseen', '');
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

/**
 * A block of a screen's text. Not a paragraph to a screen reader but a run of text: Chromium tells
 * of each new paragraph in the log as a change of its own, the last first, and a screen reader
 * reads them so, in pieces; a screen of runs of text comes as one change.
 */
function textElement(className, text) {
    const element = document.createElement('p');
    element.setAttribute('role', 'none');
    element.className = className;
    element.textContent = text;
    return element;
}

/** One block of a screen as elements. */
function blockElements(block) {
    if (block.kind === 'picture') {
        return [pictureElement(block)];
    }
    if (block.kind === 'options') {
        return optionsElements(block);
    }
    return [textElement(block.kind, block.text)];
}

export class Transcript {
    #earlier;
    #log;
    #joining; // what settled screens join: the log, or while quiet a block out of the page
    #kept;
    #turn = null; // what the current line of replies brought, not yet settled
    #newest = null; // the newest screen, whose options the buttons show
    #shown = 0; // screens this game has shown, the farewell counted
    #screensKept = 0;

    /**
     * `earlier`: where a game that comes back shows what was heard before, out of a screen
     * reader's hearing; `log`: the live region, one for the page's life; `kept`: how many screens
     * the two keep.
     */
    constructor(earlier, log, kept) {
        this.#earlier = earlier;
        this.#log = log;
        this.#joining = log;
        this.#kept = kept;
    }

    /** A new game's transcript. */
    clear() {
        this.#earlier.replaceChildren();
        this.#log.replaceChildren();
        this.#joining = this.#log;
        this.#turn = this.#newest = null;
        this.#shown = this.#screensKept = 0;
    }

    /**
     * The player's reply, as the console keeps the typed line: the start of what it brings. It
     * shows after the style's sign, and a screen reader reads it after "Your reply:".
     */
    echo(words) {
        const reply = pageOnly('p', words);
        reply.className = 'reply';
        reply.prepend(pageOnly('span', 'Your reply: '));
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
        ++this.#screensKept;
    }

    /**
     * Puts what was gathered where settled screens go, in one piece, and forgets the oldest
     * screens beyond what it keeps. Returns the new part of the page, or null when nothing was added.
     */
    settle() {
        const turn = this.#turn;
        if (turn === null) {
            return null;
        }
        this.#turn = null;
        if (this.#joining === this.#log) {
            this.#replaceInLog(turn);
        } else {
            this.#joining.append(turn);
        }
        while (this.#screensKept > this.#kept) {
            this.#forgetOldest();
        }
        return turn.isConnected ? turn : null;
    }

    /** Both parts of the transcript, the earlier screens and the log, in the order shown. */
    get parts() {
        return [this.#earlier, this.#log];
    }

    /**
     * From now on, until `speakUp`, settled screens join a block that is not in the page: a game
     * that comes back, heard once already.
     */
    quietly() {
        this.#joining = this.#earlier.cloneNode(false);
    }

    /**
     * The quiet block takes the earlier screens' place whole, outside the live log, with all but
     * the newest screen; that one joins the log alone, one addition, which alone is read out.
     */
    speakUp() {
        const newest = this.#newest;
        if (newest !== null) {
            newest.remove();
            --this.#screensKept;
        }
        this.settle();
        const quiet = this.#joining;
        this.#joining = this.#log;
        this.#earlier.replaceChildren(...quiet.childNodes);
        if (newest !== null) {
            this.#gathering().append(newest);
            ++this.#screensKept;
        }
        this.settle();
    }

    /** The screen whose options the buttons show, or null. */
    get newest() {
        return this.#newest;
    }

    /**
     * The log's screens, heard, go before it with the replies that lead to the new ones, which
     * take their place. Replies between the new screens (lines taken while the game was busy)
     * stay in their place, hidden from screen readers until they leave the log too. The new
     * screens join last: of several changes in a row, a screen reader may keep only the newest.
     */
    #replaceInLog(turn) {
        const leading = document.createRange();
        leading.selectNodeContents(turn);
        const firstScreen = turn.querySelector(':scope > .screen');
        if (firstScreen !== null) {
            leading.setEndBefore(firstScreen);
        }
        for (const reply of this.#log.querySelectorAll('.reply')) {
            reply.removeAttribute('aria-hidden');
        }
        this.#earlier.append(...this.#log.childNodes, leading.extractContents());
        for (const reply of turn.querySelectorAll('.reply')) {
            reply.setAttribute('aria-hidden', 'true');
        }
        if (turn.hasChildNodes()) {
            this.#log.append(turn);
        }
    }

    #gathering() {
        if (this.#turn === null) {
            this.#turn = document.createElement('section');
            this.#turn.className = 'turn';
        }
        return this.#turn;
    }

    /** The oldest screen goes, with everything before it: the replies that led to it, and earlier replies alone. */
    #forgetOldest() {
        const oldest = this.#earlier.querySelector('.screen') ?? this.#joining.querySelector('.screen');
        const oldTurn = oldest.parentElement;
        const quiet = this.#joining !== this.#log && this.#joining.contains(oldest);
        const gone = document.createRange();
        gone.setStart(quiet ? this.#joining : this.#earlier, 0);
        gone.setEndAfter(oldest);
        gone.deleteContents();
        --this.#screensKept;
        if (oldTurn.childElementCount === 0) {
            oldTurn.remove();
        }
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
