// The page around the game: each screen the game shows becomes a block of the transcript, a
// polite live log that keeps the last screens as a terminal keeps its scrollback; the options of
// the newest screen are the buttons under it, and the typed line under those sends what the player
// types, as a terminal in line mode does. The rules live in screen_blocks.js and replies.js; this
// is the wiring. The game's side is app/web_console.cpp; it reaches this module as Module.page.
//
// <body data-state> says where the game is, for the tests and whoever else wants to know:
// "loading" until this module runs, "playing", "reading" (its screens all shown, it waits for a
// line), "key" (it waits for the final key) and "over".
import { endsTheWait, lineKeyAction, SentLines } from './replies.js';
import { screenBlocks, textOf } from './screen_blocks.js';

/** As many screens as the transcript keeps: a long play-through and more, never without end. */
const KEPT_SCREENS = 200;

const byId = (id) => document.getElementById(id);
const log = byId('log');
const choices = byId('choices');
const buttons = Array.from(choices.querySelectorAll('button'));
const reply = byId('reply');
const line = byId('line');
const over = byId('over');
const again = byId('again');
const problem = byId('cannot-start');

const sent = new SentLines();
let wakeReader = null; // resumes the game waiting for a line
let newest = null; // the newest screen's block in the transcript
let scrolledTo = null; // the screen last scrolled into view
let shown = 0; // how many screens this game has shown, the farewell counted

function setState(state) {
    document.body.dataset.state = state;
}

/** Says in words why there is no game, in place of the game. */
function cannotStart(why) {
    problem.textContent = `The game cannot start here: ${why}. Try another browser, or reload the page.`;
    problem.classList.add('shown');
    log.hidden = choices.hidden = reply.hidden = true;
}

/** One block of a screen as an element: narration and option lines as text, a picture as an image. */
function blockElement({ kind, text, description, columns }) {
    if (kind !== 'picture') {
        const element = document.createElement('p');
        element.className = kind;
        element.textContent = text;
        return element;
    }
    // One image to a screen reader, named by what it shows; its strokes are not read out, not
    // even by one that reads the characters inside an image.
    const picture = document.createElement('pre');
    picture.className = kind;
    picture.setAttribute('role', 'img');
    picture.setAttribute('aria-label', description);
    picture.style.setProperty('--columns', String(Math.max(columns, 1)));
    const strokes = document.createElement('span');
    strokes.setAttribute('aria-hidden', 'true');
    strokes.textContent = text;
    picture.append(strokes);
    return picture;
}

/** Adds a screen, or the farewell, to the transcript, and forgets the oldest beyond what it keeps. */
function addToLog(blocks) {
    const screen = document.createElement('div');
    screen.className = 'screen';
    screen.dataset.screen = String(++shown); // which one it is, when the first are gone
    screen.append(...blocks.map(blockElement));
    // Only the newest screen's options are buttons; as text in the log they are there for a
    // screen reader, in order, and shown once answered.
    newest?.classList.remove('newest');
    screen.classList.add('newest');
    log.append(screen);
    newest = screen;
    while (log.childElementCount > KEPT_SCREENS) {
        log.firstElementChild.remove();
    }
}

/** The screen a line or a choice answers becomes text: the buttons take the new one's options. */
function offerOptions(lines) {
    for (const [index, button] of buttons.entries()) {
        button.textContent = lines[index].slice(0, -1); // without its line feed
    }
    choices.hidden = false;
}

/** Once the game waits: the transcript is complete for a screen reader, the newest screen in view. */
function settle(state) {
    log.setAttribute('aria-busy', 'false');
    setState(state);
    if (newest === null || newest === scrolledTo) {
        return;
    }
    scrolledTo = newest;
    const top = newest.getBoundingClientRect().top;
    const bottom = (choices.hidden ? newest : choices).getBoundingClientRect().bottom;
    if (top < 0 || bottom > window.innerHeight) {
        const still = window.matchMedia('(prefers-reduced-motion: reduce)').matches;
        newest.scrollIntoView({ block: 'start', behavior: still ? 'instant' : 'smooth' });
    }
}

/** Hands a line to the game. */
function send(how, text) {
    if (document.body.dataset.state === 'over' || document.body.dataset.state === 'key') {
        return;
    }
    sent[how](text);
    log.setAttribute('aria-busy', 'true'); // heard once the game has shown all it answers
    wakeReader?.();
    wakeReader = null;
}

/** The page's side of the console, as Module.page. */
const page = {
    pictures: [], // of the screen shown next

    addPicture(firstLine, lineCount, description) {
        page.pictures.push({ firstLine, lineCount, description: textOf(description) });
    },

    /** One screen: its bytes, and how long its complaint, its text and its three labels are. */
    showScreen(bytes, [complaintLength, textLength, ...labelLengths]) {
        const parts = { complaintLength, textLength, labelLengths, pictures: page.pictures };
        page.pictures = [];
        const blocks = screenBlocks(textOf(bytes), parts);
        addToLog(blocks);
        const options = blocks.at(-1);
        if (options.kind === 'options') {
            offerOptions(options.lines);
        }
    },

    write(bytes) {
        addToLog([{ kind: 'text', text: textOf(bytes) }]);
    },

    /** The next bytes of a line sent, at most `capacity`; none once the input has ended. */
    async read(capacity) {
        setState('playing');
        let bytes = sent.take(capacity);
        while (bytes === null) {
            settle('reading');
            await new Promise((resolve) => {
                wakeReader = resolve;
            });
            setState('playing');
            bytes = sent.take(capacity);
        }
        return bytes;
    },

    /** Resolves at the next key pressed, tap or click made from now on; nothing typed ahead counts. */
    waitForKey() {
        sent.clear();
        line.value = '';
        choices.hidden = true;
        const since = performance.now();
        settle('key');
        return new Promise((resolve) => {
            const end = (event) => {
                // The click or key that led here is older than the wait: it does not end it.
                if (event.timeStamp < since || (event.type === 'keydown' && !endsTheWait(event))) {
                    return;
                }
                event.preventDefault();
                document.removeEventListener('keydown', end, true);
                document.removeEventListener('click', end, true);
                resolve();
                setTimeout(() => gameOver(event.type === 'keydown'));
            };
            document.addEventListener('keydown', end, true);
            document.addEventListener('click', end, true);
        });
    },
};

function gameOver(byKey) {
    setState('over');
    reply.hidden = true;
    over.hidden = false;
    if (byKey) {
        // The button takes the keyboard once the key that ended the game is up, so that this
        // key cannot press it as well.
        document.addEventListener('keyup', () => again.focus(), { once: true });
    } else {
        again.focus();
    }
}

async function play() {
    over.hidden = true;
    reply.hidden = false;
    log.replaceChildren();
    newest = scrolledTo = null;
    shown = 0;
    setState('playing');
    // With a keyboard the line takes what is typed at once; on a touch screen nothing opens the
    // on-screen keyboard until the player taps the line.
    if (navigator.maxTouchPoints === 0 && window.matchMedia('(pointer: fine)').matches) {
        line.focus();
    } else if (document.activeElement === again) {
        buttons[0].focus(); // where the new game's first choice will be
    }
    try {
        const { default: startGame } = await import('./grimstep.js');
        await startGame({ page });
    } catch (error) {
        cannotStart(`it did not load (${error.message})`);
    }
}

/** A new build, found and kept by the last visit, replaces this one now, before a game begins. */
async function takeNewBuild() {
    const registration = await navigator.serviceWorker.getRegistration();
    if (registration?.waiting && navigator.serviceWorker.controller) {
        navigator.serviceWorker.addEventListener('controllerchange', () => window.location.reload());
        registration.waiting.postMessage('take over');
        return true;
    }
    return false;
}

reply.addEventListener('submit', (event) => {
    event.preventDefault();
    send('send', line.value);
    line.value = '';
});
line.addEventListener('keydown', (event) => {
    const action = lineKeyAction(event);
    if (action === 'end' || action === 'clear') {
        event.preventDefault();
        if (action === 'end') {
            send('end', line.value);
        }
        line.value = '';
    }
});
for (const [index, button] of buttons.entries()) {
    button.addEventListener('click', () => send('send', String(index + 1)));
}
again.addEventListener('click', play);

if (typeof WebAssembly !== 'object') {
    cannotStart('this browser runs no WebAssembly');
} else if (!('serviceWorker' in navigator)) {
    play();
} else if (!(await takeNewBuild())) {
    play();
    // Keeps the site's files, so that the next visit plays without the network.
    navigator.serviceWorker.register('service-worker.js').catch(() => {});
}
