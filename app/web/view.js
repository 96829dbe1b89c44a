// What the page shows around the transcript, and where the focus is: the option buttons and the
// typed line while the game reads lines, the farewell's control while it waits for its key, "Play
// again" once it is over; nothing else. What the focus is leaving stays until the hand-over ends
// (hand_over.js).
//
// <body data-state> says where the game is, for the tests and whoever else wants to know:
// "loading" until the page's script runs, "playing", "reading" (its screens all shown, it waits
// for a line), "key" (it waits for the final key) and "over"; data-hand-over while what shows is
// about to change.
import { fitPictures } from './pictures.js';
import { HandOver } from './hand_over.js';
import { BLANK_OPTION } from './transcript.js';

const byId = (id) => document.getElementById(id);

export class View {
    choices = byId('choices');
    reply = byId('reply');
    line = byId('line');
    farewell = byId('farewell');
    end = byId('end');
    over = byId('over');
    again = byId('again');
    newGame = byId('new-game');
    /** The newest screen's options; a button chosen keeps the focus, and its name, until the focus leaves it. */
    buttons = Array.from(this.choices.querySelectorAll('button'));

    #transcript;
    #handOver;
    #chosen; // called with the index of an option button pressed
    #offered = false; // whether the buttons hold this game's options yet
    #scrolledTo = null; // the screen last scrolled into view
    #focusWhenOffered = null; // takes the focus once the new game offers its first options
    #newGameOffered = () => false;

    constructor(transcript, chosen) {
        this.#transcript = transcript;
        this.#chosen = chosen;
        const controls = [this.choices, this.reply, this.newGame.parentElement, this.farewell, this.over];
        this.#handOver = new HandOver(
            controls,
            () => document.activeElement,
            () => {
                delete document.body.dataset.handOver;
                this.setState(document.body.dataset.state);
            },
        );
        for (const button of this.buttons) {
            this.#listen(button);
        }
    }

    /** A new game begins: no options yet, nothing scrolled to; `offerNewGame()` says whether "New game" shows. */
    begin(offerNewGame) {
        this.#offered = false;
        this.#scrolledTo = null;
        this.#newGameOffered = offerNewGame;
    }

    /** Where the game is, and with it what the player can act on, and nothing else. */
    setState(state) {
        document.body.dataset.state = state;
        const reading = state === 'playing' || state === 'reading';
        const leaving = this.#handOver.leaving;
        const show = (element, shown) => {
            element.hidden = !shown && element !== leaving;
        };
        show(this.choices, reading && this.#offered);
        show(this.reply, reading);
        show(this.newGame.parentElement, reading && this.#newGameOffered());
        show(this.farewell, state === 'key');
        show(this.over, state === 'over');
    }

    /** The focus is about to leave what holds it: that stays shown until it moved on. */
    leaveFocus() {
        this.#handOver.leave();
        if (this.#handOver.leaving !== null) {
            document.body.dataset.handOver = ''; // for the tests: what shows is about to change
        }
    }

    /** The focus moves to `control`; what it left goes once a screen reader has seen it move. */
    focus(control) {
        this.#handOver.focus(control);
    }

    /** Once the new game offers its first options, the first takes the focus. */
    focusFirstOptionWhenOffered() {
        this.#focusWhenOffered = true;
    }

    /**
     * The newest screen's options become the buttons. The one that holds the focus keeps it and
     * its name (a screen reader would say a new name, before the new screen): fresh buttons follow
     * it, and it goes at the next screen that finds the focus elsewhere, not as the focus leaves
     * it (the buttons would move under a finger on its way to one of them).
     */
    offer({ lines, blank }) {
        for (const answered of this.choices.querySelectorAll('.answered')) {
            if (answered !== document.activeElement) {
                answered.remove();
            }
        }
        const chosen = this.buttons.find((button) => button === document.activeElement) ?? null;
        if (chosen !== null) {
            const fresh = this.buttons.map(() => document.createElement('button'));
            for (const button of fresh) {
                button.type = 'button';
                this.#listen(button);
            }
            chosen.after(...fresh);
            for (const button of this.buttons) {
                if (button !== chosen) {
                    button.remove();
                }
            }
            chosen.classList.add('answered');
            this.buttons = fresh;
        }
        for (const [index, button] of this.buttons.entries()) {
            button.textContent = lines[index].slice(0, -1); // without its line feed
            // A blank option is said to be there, so that a listener knows it can be chosen.
            if (blank[index]) {
                button.setAttribute('aria-label', `${index + 1}. ${BLANK_OPTION}`);
            } else {
                button.removeAttribute('aria-label');
            }
        }
        this.#offered = true;
    }

    /**
     * Once the game waits: what the last line brought joins the log, and the newest screen comes
     * into view at once, not smoothly, so that no option moves under a finger about to tap it.
     */
    settle(state) {
        const added = this.#transcript.settle();
        this.setState(state);
        if (this.#focusWhenOffered && this.#offered) {
            this.#focusWhenOffered = false;
            this.focus(this.buttons[0]);
        }
        if (added !== null) {
            fitPictures(added);
        }
        this.#scrollToNewest();
    }

    /**
     * A game came back: its earlier screens and the one the player is at are in the page, their
     * pictures to fit; the game's next wait brings the newest into view.
     */
    resumed() {
        for (const part of this.#transcript.parts) {
            fitPictures(part);
        }
    }

    #scrollToNewest() {
        const newest = this.#transcript.newest;
        if (newest === null || newest === this.#scrolledTo || !newest.isConnected) {
            return;
        }
        this.#scrolledTo = newest;
        const top = newest.getBoundingClientRect().top;
        const bottom = Math.max(...this.#toSee(newest).map((element) => element.getBoundingClientRect().bottom));
        if (top < 0 || bottom > window.innerHeight) {
            // To a whole pixel: an engine that scrolls to a fraction may round it a frame later.
            const margin = parseFloat(getComputedStyle(newest).scrollMarginTop) || 0;
            window.scrollTo({ top: Math.round(window.scrollY + top - margin), behavior: 'instant' });
        }
    }

    /**
     * What comes into view with the newest screen: its options, and the control that holds the
     * focus, where a typed line goes (an engine scrolls a focused field into view a frame after
     * the typing, which could move the page once the screen is there).
     */
    #toSee(newest) {
        const wanted = [this.choices, this.reply].filter(
            (control) => control === this.choices || control.contains(document.activeElement),
        );
        return [newest, ...wanted.filter((control) => !control.hidden)];
    }

    /**
     * An option button sends its number, while it is one of the newest screen's. Answered, pressed
     * again, it sends nothing and says so: unavailable, its name and the focus kept (marked then,
     * not as the screen comes, where a screen reader would say it over the screen).
     */
    #listen(button) {
        button.addEventListener('click', () => {
            const index = this.buttons.indexOf(button);
            if (index >= 0) {
                this.#chosen(index, button.textContent);
            } else {
                button.setAttribute('aria-disabled', 'true');
            }
        });
    }
}
