// The page around the game: each screen the game shows joins the transcript (transcript.js), a
// polite live log that keeps the last screens as a terminal keeps its scrollback; the options of
// the newest screen are the buttons under it, and the typed line under those sends what the player
// types, as a terminal in line mode does. The rules live in screen_blocks.js, replies.js and
// transcript.js; this is the wiring. The game's side is app/web_console.cpp; it reaches this
// module as Module.page. The player's place outlives a reload of the tab (kept_game.js).
//
// <body data-state> says where the game is, for the tests and whoever else wants to know:
// "loading" until this module runs, "playing", "reading" (its screens all shown, it waits for a
// line), "key" (it waits for the final key) and "over".
import { KeptGame } from './kept_game.js';
import { echoOf, endsTheWait, lineKeyAction, SentLines } from './replies.js';
import { screenBlocks, textOf } from './screen_blocks.js';
import { BLANK_OPTION, Transcript } from './transcript.js';
import { SITE_VERSION } from './version.js';

/** As many screens as the transcript keeps: a long play-through and more, never without end. */
const KEPT_SCREENS = 200;
/** A picture's text is never drawn smaller than this, in CSS px: it scrolls sideways instead. */
const SMALLEST_PICTURE_TEXT = 4;
/**
 * How long what held the focus stays after the focus moved on, in ms: a screen reader that sees
 * the focused element vanish follows the focus silently, so it must see the focus move first.
 */
const HAND_OVER_MS = 600;
/**
 * How long a load waits for a new build's worker to take over before it plays the build at hand,
 * in ms; one that takes over later never reloads a game under way.
 */
const TAKE_OVER_MS = 1500;
/**
 * How long a log that arrived filled is in the page before the screen the player is at joins it,
 * in ms: a screen reader learns of a new live region a moment after it arrives (Orca, with a page
 * just loaded, missed an addition made sooner), and only an addition to one it knows is read.
 */
const NEW_LOG_KNOWN_MS = 500;
/**
 * The same for a log that comes back from behind a modal dialog, which hid everything else from a
 * screen reader while it was open: a new game's first screen waits this long, in ms.
 */
const BACK_FROM_DIALOG_MS = NEW_LOG_KNOWN_MS;

const byId = (id) => document.getElementById(id);
const choices = byId('choices');
const buttons = Array.from(choices.querySelectorAll('button'));
const reply = byId('reply');
const line = byId('line');
const farewell = byId('farewell');
const end = byId('end');
const over = byId('over');
const again = byId('again');
const problem = byId('cannot-start');
const notice = byId('notice');
const newGame = byId('new-game');

/** What holds the page's controls, each shown in its states. */
const CONTROLS = [choices, reply, newGame.parentElement, farewell, over];

/**
 * What the page may use, each refused somewhere: a sandboxed frame throws at the mere mention of
 * its service workers or its storage, and a browser may block either.
 */
function whereAllowed(what) {
    try {
        return what() ?? null;
    } catch {
        return null;
    }
}
const workers = whereAllowed(() => navigator.serviceWorker);
/** The site's folder, which its worker's scope is too: kept games are the site's own. */
const scope = new URL('./', document.baseURI).href;

const transcript = new Transcript(byId('log'), KEPT_SCREENS); // the log in the page is transcript.log
const sent = new SentLines();
let wakeReader = null; // resumes the game waiting for a line
let offered = false; // whether the buttons hold this game's options yet
let scrolledTo = null; // the screen last scrolled into view
let leaving = null; // what held the focus a moment ago, kept until the hand-over ends
let handOverEnds = 0; // the timer that ends it
let focusWhenOffered = null; // takes the focus once the new game offers its first options
let keptGame = null; // this game's lines, kept for the tab
let replaying = []; // the kept lines not sent again yet, as the tab comes back
let resuming = false; // coming back where the player was: the log is quiet until then

/**
 * Where the game is, and with it what the player can act on, and nothing else: the buttons and
 * the typed line while the game reads lines, the farewell's control while it waits for its key,
 * "Play again" once it is over. What the focus is leaving stays until the hand-over ends.
 */
function setState(state) {
    document.body.dataset.state = state;
    const reading = state === 'playing' || state === 'reading';
    const show = (element, shown) => {
        element.hidden = !shown && element !== leaving;
    };
    show(choices, reading && offered);
    show(reply, reading);
    show(newGame.parentElement, reading && keptGame !== null && keptGame.length > 0);
    show(farewell, state === 'key');
    show(over, state === 'over');
}

/** The focus is about to leave what holds it: that stays a moment, see HAND_OVER_MS. */
function leaveFocus() {
    leaving = CONTROLS.find((element) => element.contains(document.activeElement)) ?? null;
    if (leaving !== null) {
        document.body.dataset.handOver = ''; // for the tests: what shows is about to change
    }
}

/** The focus moves to `control`; what it left goes once a screen reader has seen it move. */
function focusAfterLeaving(control) {
    control.focus();
    clearTimeout(handOverEnds);
    handOverEnds = setTimeout(() => {
        leaving = null;
        delete document.body.dataset.handOver;
        setState(document.body.dataset.state);
    }, HAND_OVER_MS);
}

/** Says in words why there is no game, in place of the game. */
function cannotStart(why) {
    problem.textContent = `The game cannot start here: ${why}. Try another browser, or reload the page.`;
    problem.classList.add('shown');
    transcript.log.hidden = choices.hidden = reply.hidden = true;
}

/**
 * Draws each picture as large as it fits, measured as the engine draws it: some round every
 * character to whole pixels, so a guess from the font's size alone can be a column too wide.
 */
function fitPictures(pictures) {
    for (const strokes of pictures) {
        strokes.style.fontSize = '';
        let size = parseFloat(getComputedStyle(strokes).fontSize);
        while (strokes.scrollWidth > strokes.clientWidth && size > SMALLEST_PICTURE_TEXT) {
            size = Math.max(SMALLEST_PICTURE_TEXT, Math.floor(size * 0.97 * 100) / 100);
            strokes.style.fontSize = `${size}px`;
        }
    }
}

/** The newest screen's options become the buttons. */
function offerOptions({ lines, blank }) {
    for (const [index, button] of buttons.entries()) {
        button.textContent = lines[index].slice(0, -1); // without its line feed
        // A blank option is said to be there, so that a listener knows it can be chosen.
        if (blank[index]) {
            button.setAttribute('aria-label', `${index + 1}. ${BLANK_OPTION}`);
        } else {
            button.removeAttribute('aria-label');
        }
    }
    offered = true;
}

/**
 * Once the game waits: what the last line brought joins the log, and the newest screen comes
 * into view at once, not smoothly, so that no option moves under a finger about to tap it.
 */
function settle(state) {
    const added = transcript.settle();
    setState(state);
    if (focusWhenOffered !== null && offered) {
        focusAfterLeaving(focusWhenOffered);
        focusWhenOffered = null;
    }
    if (added !== null) {
        fitPictures(added.querySelectorAll('.picture pre'));
    }
    const newest = transcript.newest;
    if (newest === null || newest === scrolledTo || !newest.isConnected) {
        return;
    }
    scrolledTo = newest;
    const top = newest.getBoundingClientRect().top;
    const bottom = (choices.hidden ? newest : choices).getBoundingClientRect().bottom;
    if (top < 0 || bottom > window.innerHeight) {
        newest.scrollIntoView({ block: 'start', behavior: 'instant' });
    }
}

/** Hands a line to the game; `words` is the reply as the transcript keeps it. */
function send(how, text, words = text) {
    if (document.body.dataset.state === 'over' || document.body.dataset.state === 'key') {
        return;
    }
    sendNow({ how, text, words });
    keptGame?.add({ how, text, words });
    wakeReader?.();
    wakeReader = null;
}

/** A line goes to the game, and its words to the transcript. */
function sendNow({ how, text, words }) {
    sent[how](text);
    if (words !== '') {
        transcript.echo(words);
    }
}

/**
 * The tab comes back where it was: at each wait, the next kept line goes to the game as it went
 * the first time, and what it brings joins a log that is not in the page yet, for a screen reader
 * has heard it all before. Once the game waits where the player left it, that log takes the live
 * one's place whole (a live region that arrives filled is not read out), and then the screen the
 * player is at joins it, as an addition of its own, which alone is heard.
 */
function replayNext() {
    transcript.settle();
    sendNow(replaying.shift());
}

async function endResume() {
    resuming = false;
    replaying = [];
    const newest = transcript.speakUp();
    widths.disconnect();
    widths.observe(transcript.log);
    fitPictures(transcript.log.querySelectorAll('.picture pre'));
    await new Promise((resolve) => setTimeout(resolve, NEW_LOG_KNOWN_MS));
    if (newest !== null) {
        transcript.addHeld(newest);
        fitPictures(newest.querySelectorAll('.picture pre'));
    }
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
        transcript.addScreen(blocks);
        const options = blocks.at(-1);
        if (options.kind === 'options') {
            offerOptions(options);
        }
    },

    write(bytes) {
        transcript.addScreen([{ kind: 'text', text: textOf(bytes) }]);
    },

    /** The next bytes of a line sent, at most `capacity`; none once the input has ended. */
    async read(capacity) {
        setState('playing');
        let bytes = sent.take(capacity);
        while (bytes === null && replaying.length > 0) {
            replayNext();
            bytes = sent.take(capacity);
        }
        while (bytes === null) {
            if (resuming) {
                await endResume();
            }
            settle('reading');
            await new Promise((resolve) => {
                wakeReader = resolve;
            });
            setState('playing');
            bytes = sent.take(capacity);
        }
        return bytes;
    },

    /**
     * Resolves at the next key pressed, or tap or click made, from now on; nothing typed ahead
     * counts. A tap ends it when the finger lifts, anywhere on the page (some phones send no
     * click for a tap on plain text), but not when the finger scrolls instead.
     */
    async waitForKey() {
        if (resuming) {
            await endResume(); // lines kept beyond the farewell were never read
        }
        sent.clear();
        line.value = '';
        const since = performance.now();
        leaveFocus();
        settle('key');
        focusAfterLeaving(end); // a screen reader passes keys to a focused control, not to the page
        const root = document.documentElement;
        return new Promise((resolve) => {
            const ended = (event) => {
                // The click or key that led here is older than the wait: it does not end it.
                if (event.timeStamp < since || (event.type === 'keydown' && !endsTheWait(event))) {
                    return;
                }
                document.removeEventListener('keydown', ended, true);
                root.removeEventListener('pointerup', ended, true);
                if (event.type === 'keydown') {
                    event.preventDefault(); // nor types, nor presses a button
                } else {
                    swallowNextClick();
                }
                resolve();
                // Listened for now: a quick key is up before the game is over.
                const released =
                    event.type === 'keydown'
                        ? new Promise((up) => document.addEventListener('keyup', up, { once: true, capture: true }))
                        : null;
                setTimeout(() => gameOver(released));
            };
            document.addEventListener('keydown', ended, true);
            root.addEventListener('pointerup', ended, true);
        });
    },
};

/**
 * The click that follows a tap that ended the wait must not press what appears under the finger;
 * the next finger down is a new tap, and its click counts.
 */
function swallowNextClick() {
    const swallow = (event) => {
        event.preventDefault();
        event.stopPropagation();
        stop();
    };
    const stop = () => {
        document.removeEventListener('click', swallow, true);
        document.removeEventListener('pointerdown', stop, true);
    };
    document.addEventListener('click', swallow, true);
    document.addEventListener('pointerdown', stop, true);
}

/** `released`: for a game ended by a key, when that key is up. */
function gameOver(released) {
    keptGame?.drop(); // an ended game is not kept: the next load starts afresh
    leaveFocus();
    setState('over');
    if (released !== null) {
        // The button takes the keyboard once the key that ended the game is up, so that this
        // key cannot press it as well.
        released.then(() => focusAfterLeaving(again));
    } else {
        focusAfterLeaving(again);
    }
}

/**
 * The game's module, loaded and compiled once for the tab: every new game is a new instance of
 * the same build, whatever another tab has taken over since.
 */
let loadedGame = null;
function loadGame() {
    loadedGame ??= Promise.all([import('./grimstep.js'), compiledGame()]).then(([{ default: startGame }, compiled]) => ({
        startGame,
        compiled,
    }));
    return loadedGame;
}

/** The game's .wasm, compiled as it loads where the host names its type, else once it is all here. */
async function compiledGame() {
    const wasm = new URL('grimstep.wasm', import.meta.url);
    const response = await fetch(wasm, { credentials: 'same-origin' });
    if (!response.ok) {
        throw new Error(`${wasm.pathname}: ${response.status} ${response.statusText}`);
    }
    try {
        return await WebAssembly.compileStreaming(response.clone());
    } catch {
        return WebAssembly.compile(await response.arrayBuffer());
    }
}

/**
 * A game: a new one, or, given the lines kept of one, that game again where the player left it;
 * `pauseMs` before its first screen.
 */
async function play(kept = [], pauseMs = 0) {
    // The control that started it goes: the focus moves on, to where the game is played.
    const handingOver = document.activeElement === again || document.activeElement === newGame;
    transcript.clear();
    sent.clear();
    wakeReader = null; // a game thrown away waits for good, and is gone with it
    scrolledTo = null;
    offered = false;
    replaying = [...kept];
    resuming = kept.length > 0;
    if (resuming) {
        transcript.quietly(); // the kept game holds these lines already
    } else {
        keptGame?.drop();
    }
    leaveFocus();
    setState('playing');
    // With a mouse or a touchpad the line takes what is typed at once; where the pointer is a
    // finger, nothing opens the on-screen keyboard until the player taps the line, or types.
    if (window.matchMedia('(pointer: fine)').matches && (nothingFocused() || handingOver)) {
        focusAfterLeaving(line);
    } else if (handingOver) {
        focusWhenOffered = buttons[0]; // where the new game's first choice will be
    }
    if (pauseMs > 0) {
        await new Promise((resolve) => setTimeout(resolve, pauseMs));
    }
    try {
        const { startGame, compiled } = await loadGame();
        const instantiateWasm = (imports, instantiated) => {
            WebAssembly.instantiate(compiled, imports).then((instance) => instantiated(instance, compiled));
            return {};
        };
        await startGame({ page, instantiateWasm });
    } catch (error) {
        cannotStart(`it did not load (${error.message})`);
    }
}

/** Whether the focus is on no control: the page's own, as it is at load. */
function nothingFocused() {
    return document.activeElement === null || document.activeElement === document.body;
}

/**
 * A new build, found and kept by the last visit, replaces this one now, before a game begins:
 * true when it took over, and the page is to load again. Whatever goes wrong, or takes too long,
 * the build at hand plays.
 */
async function takeNewBuild() {
    const tookOver = async () => {
        const registration = await workers.getRegistration();
        if (!registration?.waiting || !workers.controller) {
            return false;
        }
        const changed = new Promise((resolve) => workers.addEventListener('controllerchange', resolve, { once: true }));
        registration.waiting.postMessage('take over');
        await changed;
        return true;
    };
    const tooLong = new Promise((resolve) => setTimeout(resolve, TAKE_OVER_MS, false));
    return Promise.race([tookOver().catch(() => false), tooLong]);
}

// The pictures fit again when the log's width changes; it grows taller with every screen.
let fittedWidth = 0;
const widths = new ResizeObserver(([{ contentRect }]) => {
    if (contentRect.width !== fittedWidth) {
        fittedWidth = contentRect.width;
        fitPictures(transcript.log.querySelectorAll('.picture pre'));
    }
});
widths.observe(transcript.log);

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
    button.addEventListener('click', () => send('send', String(index + 1), echoOf(button.textContent)));
}
again.addEventListener('click', () => play());

// A player with a keyboard where the line did not take the focus at load: the first key typed
// takes it there, and types in it. A focused control keeps the focus.
document.addEventListener('keydown', (event) => {
    const typed = event.key.length === 1 && !event.ctrlKey && !event.altKey && !event.metaKey;
    if (typed && nothingFocused() && !reply.hidden) {
        line.focus();
    }
});

// "New game" throws the game away, once the player says so, and starts afresh.
const askToThrowAway = byId('throw-away');
newGame.addEventListener('click', () => askToThrowAway.showModal());
byId('start-afresh').addEventListener('click', () => {
    askToThrowAway.close();
    play([], BACK_FROM_DIALOG_MS);
});
byId('keep-playing').addEventListener('click', () => askToThrowAway.close());

/** Says in one line, where the game begins, what became of the game kept. */
function tell(words) {
    notice.textContent = words;
    notice.hidden = false;
}

if (typeof WebAssembly !== 'object') {
    cannotStart('this browser runs no WebAssembly');
} else {
    const kept = KeptGame.open(whereAllowed(() => window.sessionStorage), scope, SITE_VERSION);
    keptGame = kept.game;
    // A game kept goes on in the build it was played in; a new build waits until no game is.
    if (kept.lines.length > 0 || kept.lostVersion || workers === null || !(await takeNewBuild())) {
        if (kept.lostVersion) {
            tell('The game kept for this tab was played in an older version of GRIMSTEP, so a new game begins.');
        }
        play(kept.lines);
        // Keeps the site's files, so that the next visit plays without the network.
        try {
            workers?.register('service-worker.js').catch(() => {});
        } catch {
            // this page may keep nothing: it plays from the network
        }
    } else {
        window.location.reload();
    }
}
