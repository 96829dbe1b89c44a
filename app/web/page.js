// The page around the game: each screen the game shows joins the transcript (transcript.js), a
// polite live log that keeps the last screens as a terminal keeps its scrollback; the options of
// the newest screen are the buttons under it, and the typed line under those sends what the player
// types, as a terminal in line mode does. This boots and wires: one game at a time (game.js), what
// shows and where the focus is (view.js), the final wait (final_wait.js), the game's module
// (game_module.js), new builds (updates.js) and the site's folder (site_folder.js), the player's
// place, kept for the tab (kept_game.js), the settings (settings.js) and the transcript to take
// away (save_transcript.js).
import { waitForEnding } from './final_wait.js';
import { Game } from './game.js';
import { loadGameModule, MixedBuilds, startGameModule } from './game_module.js';
import { KeptGame } from './kept_game.js';
import { fitPicturesAtEveryWidth } from './pictures.js';
import { echoOf, lineKeyAction } from './replies.js';
import { offerTheTranscript, offerToGoOnFrom } from './save_transcript.js';
import { wireSettings } from './settings.js';
import { buildFolder, siteScope } from './site_folder.js';
import { Transcript } from './transcript.js';
import { replayTranscript } from './transcript_file.js';
import { keepTheSite, takeNewBuild } from './updates.js';
import { SITE_VERSION } from './version.js';
import { View } from './view.js';

document.body.dataset.state = 'starting'; // the script runs: the page is not stuck loading

/** As many screens as the transcript keeps: a long play-through and more, never without end. */
const KEPT_SCREENS = 200;

const byId = (id) => document.getElementById(id);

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
const here = new URL('./', import.meta.url).href;
/** The site's folder: where the page that sent this tab to a build kept apart said (comeBack), else as the build's address says. */
const scope = whereAllowed(() => window.sessionStorage.getItem(`grimstep site of ${here}`)) ?? siteScope(here, SITE_VERSION);

const transcript = new Transcript(byId('earlier'), byId('log'), KEPT_SCREENS);
const view = new View(transcript, (index, label) => game?.give('send', String(index + 1), echoOf(label)));
const keptGame = new KeptGame({
    tab: whereAllowed(() => window.sessionStorage),
    site: whereAllowed(() => window.localStorage) ?? whereAllowed(() => window.sessionStorage),
    locks: whereAllowed(() => navigator.locks),
    scope,
    onLost: () =>
        tell(
            'This browser keeps no more of this game (its storage is full or refused): play on, but a reload or ' +
                'another visit will not come back to where you are.',
        ),
    persist: () => whereAllowed(() => navigator.storage.persist())?.catch(() => {}),
});
let game = null;
fitPicturesAtEveryWidth(byId('transcript'), byId('notice')); // as wide as the transcript
wireSettings(byId('tools'), byId('transcript'));

/** How many times the game could not start, or was tried again: only the newest failure is said. */
let tries = 0;

/**
 * Says why there is no game (`error`, or words), in place of the game, once a screen reader hears
 * it (a status, filled after load); where `retry` is given, "Try again" takes the focus first and
 * starts afresh with it. A page whose files are of two builds loads again, once, and is then one build's.
 */
async function cannotStart(error, retry = null) {
    if (error instanceof MixedBuilds && !history.state?.loadedAgain) {
        history.replaceState({ ...history.state, loadedAgain: true }, '');
        window.location.reload();
        return;
    }
    game?.throwAway();
    game = null;
    view.leaveFocus();
    view.setState('failed');
    byId('transcript').hidden = true;
    const failure = ++tries;
    await pageSettled; // the focus moves to "Try again" where a screen reader follows it
    const why = typeof error === 'string' ? error : `it did not load (${error.message})`;
    const words = `The game cannot start here: ${why}. ${retry ? 'Try again' : 'Try another browser'}, or reload the page.`;
    const tryAgain = byId('try-again');
    tryAgain.parentElement.hidden = retry === null;
    if (error instanceof MixedBuilds) {
        retry = () => window.location.reload(); // its files are this document's for good
    }
    tryAgain.onclick = () => {
        ++tries;
        byId('transcript').hidden = false;
        tell('');
        retry();
        // It goes once the focus has left it for the game: hidden with the focus, the focus would fall to the page.
        const gone = () => (tryAgain.parentElement.hidden = true);
        if (document.activeElement === tryAgain) {
            tryAgain.addEventListener('focusout', gone, { once: true });
        } else {
            gone();
        }
    };
    if (retry !== null) {
        view.focus(tryAgain);
        // Why, once the focus was heard: Orca passed over the status filled as the focus moved.
        await after(LOAD_SETTLE_MS);
    }
    if (failure === tries) {
        tell(words); // unless "Try again" was pressed meanwhile
    }
}

/** Says in one line, where the game begins, what became of the game kept: a status, read out as it fills. */
function tell(words) {
    byId('notice').textContent = words;
}

/**
 * How long a tab waits for the page it had before (a reload's) to let its game go: a copied tab,
 * whose game the tab it was copied from plays, waits that long for a game of its own, in ms.
 */
const THEIR_GAME_MS = 1500;

/** Whose game comes back: the tab's own, or the site's from another day. */
const FOR_THIS_TAB = 'for this tab';
const FROM_LAST_VISIT = 'from your last visit';

/**
 * The game kept (`keptBy` whom) cannot come back: the page says so, and a new game begins (of
 * `module`, where loaded).
 */
function loseTheKeptGame(keptBy, module) {
    keptGame.drop();
    tell(`The game kept ${keptBy} was played in an older version of GRIMSTEP, so a new game begins.`);
    play({ module });
}

/**
 * The page's side of a game: what it shows, and its final wait; `current()`: whether that game
 * is still the page's; `keptBy`: whose game it replays, if any.
 */
function pageSide(current, keptBy) {
    return {
        offer: (options) => view.offer(options),
        setState: (state) => view.setState(state),
        settle: (state) => view.settle(state),
        resumed: () => view.resumed(),
        waitForEnding(signal) {
            byId('line').value = '';
            const since = performance.now();
            view.leaveFocus();
            view.settle('key');
            view.focus(view.end); // a screen reader passes keys to a focused control, not to the page
            return waitForEnding(document, document.documentElement, since, signal, byId('tools'));
        },
        over() {
            view.leaveFocus();
            view.setState('over');
            view.focus(view.again);
        },
        replayFailed() {
            if (current()) {
                loseTheKeptGame(keptBy);
            }
        },
    };
}

/** Resolves at the page's next frame; at once where the page is hidden, which draws no frames. */
const nextFrame = () => (document.hidden ? Promise.resolve() : new Promise((resolve) => requestAnimationFrame(resolve)));

/**
 * Once a screen reader knows that the page has loaded: it ignores what changes, and where the
 * focus goes, in a page still loading, and the browser tells it at a frame after the load.
 */
const pageLoaded = new Promise((resolve) => {
    if (document.readyState === 'complete') {
        resolve();
    } else {
        window.addEventListener('load', resolve, { once: true });
    }
})
    .then(nextFrame)
    .then(nextFrame);

/**
 * Long enough after the load for a screen reader to have taken the page in. Orca, still busy with
 * a page that has just loaded, passes over the page's own focus event for a focus move that came
 * close behind it, and then says nothing of that move: the offer to go on went unheard in 2 of 6
 * visits another day, the button focused 36 ms after the page.
 */
const LOAD_SETTLE_MS = 500;
/** Resolves `ms` milliseconds from now. */
const after = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const pageSettled = pageLoaded.then(() => after(LOAD_SETTLE_MS));

/**
 * A game: a new one, or `replay` ({ lines, check }) of one kept (`keptBy` whom), where the player
 * left it. `handingOver`: whether the control that started it goes, the focus moving on to the game.
 */
async function play({
    module,
    replay,
    keptBy,
    handingOver = [view.again, view.newGame, byId('try-again')].includes(document.activeElement),
} = {}) {
    game?.throwAway();
    transcript.clear();
    const thisGame = new Game({ page: pageSide(() => game === thisGame, keptBy), transcript, kept: keptGame, replay });
    game = thisGame;
    document.body.dataset.game = String(thisGame.generation);
    if (replay === undefined) {
        keptGame.drop();
        keptGame.keep(null, { identity: module?.identity, build: SITE_VERSION }); // lines given from now on are kept
    }
    view.begin(() => keptGame.length > 0);
    view.leaveFocus();
    view.setState('playing');
    // With a mouse or a touchpad the line takes what is typed at once; where the pointer is a
    // finger, nothing opens the on-screen keyboard until the player taps the line, or types.
    if (window.matchMedia('(pointer: fine)').matches && (nothingFocused() || handingOver)) {
        view.focus(view.line);
    } else if (handingOver) {
        view.focusFirstOptionWhenOffered();
    }
    try {
        module ??= await loadGameModule();
        await pageLoaded; // the first screen joins a log that a screen reader hears
        if (thisGame.thrownAway) {
            return;
        }
        keptGame.named(module.identity);
        await startGameModule(module, thisGame);
    } catch (error) {
        if (game === thisGame) {
            cannotStart(error, () => play({ replay, keptBy, handingOver: true }));
        }
    }
}

/** Whether the focus is on no control: the page's own, as it is at load. */
function nothingFocused() {
    return document.activeElement === null || document.activeElement === document.body;
}

byId('reply').addEventListener('submit', (event) => {
    event.preventDefault();
    game?.give('send', view.line.value);
    view.line.value = '';
});
view.line.addEventListener('keydown', (event) => {
    const action = lineKeyAction(event);
    if (action === 'end' || action === 'clear') {
        event.preventDefault();
        if (action === 'end') {
            game?.give('end', view.line.value);
        }
        view.line.value = '';
    }
});
view.again.addEventListener('click', () => play());
offerTheTranscript(() => game?.consoleCopy.bytes ?? null);
// A transcript that a fresh game shows exactly becomes the tab's game, kept as a reload keeps it;
// any other leaves the game played as it was. The offer to go on, once answered, starts a game of
// its own: it is answered first.
offerToGoOnFrom(async (bytes) => {
    if (offer.open) {
        return 'Answer "Welcome back!" first: then the game can go on from the transcript.';
    }
    const module = await loadGameModule();
    const found = await replayTranscript(bytes, (side) => startGameModule(module, side));
    if (found.lines === undefined) {
        return found.refused;
    }
    keptGame.drop();
    keptGame.keep(null, { identity: module.identity, build: SITE_VERSION });
    found.lines.forEach((line) => keptGame.add(line));
    play({ module, replay: found, keptBy: FOR_THIS_TAB, handingOver: true });
    return 'The game goes on from the transcript, where it was saved.';
});

// A player with a keyboard where the line did not take the focus at load: the first key typed
// takes it there, and types in it. A focused control keeps the focus.
document.addEventListener('keydown', (event) => {
    const typed = event.key.length === 1 && !event.ctrlKey && !event.altKey && !event.metaKey;
    if (typed && nothingFocused() && !view.reply.hidden) {
        view.line.focus();
    }
});

/** Escape in `dialog`, which is not modal, closes it by `close`, as it would close a modal one. */
function closeOnEscape(dialog, close) {
    dialog.addEventListener('keydown', (event) => {
        if (event.key === 'Escape' && !event.defaultPrevented) {
            event.preventDefault();
            close();
        }
    });
}

/**
 * `dialog` goes once the focus has left it for what comes next, never before: the focus would fall
 * to the page (docs/screen_readers.md, §5). `answered()`: whether it may go as the focus leaves.
 * Returns what closes it where the focus has left it already. It opens by its attribute, not by
 * `show()`, after which WebKit, closing it, sends the focus back to where it was then.
 */
function closeOnceLeft(dialog, answered) {
    const left = () => dialog.contains(document.activeElement) || !answered() || dialog.close();
    document.addEventListener('focusin', left);
    return left;
}

// "New game" throws the game away, once the player says so, and starts afresh. The question stands
// under it, where its focus order puts it, and is not modal (docs/screen_readers.md, §7): the focus
// leaving it for anything else (the game, which may change under it) keeps playing, as Escape does.
const askToThrowAway = byId('throw-away');
const questionLeft = closeOnceLeft(askToThrowAway, () => true);
view.newGame.addEventListener('click', () => {
    askToThrowAway.open = true;
    byId('start-afresh').focus();
});
byId('start-afresh').addEventListener('click', () => {
    play({ handingOver: true });
    questionLeft();
});
const keepPlaying = () => {
    view.newGame.focus();
    questionLeft();
};
byId('keep-playing').addEventListener('click', keepPlaying);
closeOnEscape(askToThrowAway, keepPlaying);

/** Whether the page may go to play `build`, which the worker keeps apart: not where it plays it already. */
const apart = (build) => Boolean(workers?.controller) && !document.baseURI.startsWith(buildFolder(scope, build));

/**
 * The game kept for the tab comes back where the player left it, played by the same game: here,
 * or in the build it was played in where the worker still keeps that apart; else a new game
 * begins, and the page says so. False when the page goes to that build.
 */
function comeBack(module) {
    const { found } = keptGame;
    const what = keptGame.whatToPlay(module.identity, SITE_VERSION, apart);
    if (what === 'come back') {
        keptGame.keep(found, { build: SITE_VERSION }); // played in this build from now on
        play({ module, replay: found, keptBy: FOR_THIS_TAB });
    } else if (what === 'go') {
        const folder = buildFolder(scope, found.build);
        whereAllowed(() => window.sessionStorage.setItem(`grimstep site of ${folder}`, scope)); // for look.js
        window.location.replace(folder);
        return false;
    } else {
        loseTheKeptGame(FOR_THIS_TAB, module);
    }
    return true;
}

// The site's newest unfinished game that no other tab plays, offered to a tab with none of its own
// (kept_rules.js): going on plays it again as a reload does; starting afresh forgets it. Closed any
// other way (Escape), nothing is lost.
// The offer is no modal dialog: a modal one takes the rest of the page out of what a screen reader
// knows as it opens, and Orca, moving its place out of what went, may land on the focused button
// before the focus does, and then says nothing of it (or nothing but the button). Nothing else is
// there to use but the tools.
const offer = byId('come-back');
/** What the player's answer to the offer does (go on, or `afresh`), until answered. */
let answerTheOffer = null;
const offerLeft = closeOnceLeft(offer, () => !answerTheOffer);

/** Offers to go on with the site's game where `module` plays it; else it is dropped, saying so once. */
async function offerToGoOn(module) {
    const { offered } = keptGame;
    if (keptGame.whatToPlay(module.identity, SITE_VERSION, apart) !== 'offer') {
        loseTheKeptGame(FROM_LAST_VISIT, module);
        return;
    }
    await pageSettled; // the focus moves into the offer where a screen reader follows it
    byId('come-back-words').textContent = offered.where;
    view.setState('offer');
    // The game begins and takes the focus (at once, or with its first options on a touch screen); then the offer goes.
    answerTheOffer = (afresh) => {
        answerTheOffer = null;
        if (afresh) {
            play({ module, handingOver: true });
        } else {
            keptGame.keep(offered, { build: SITE_VERSION });
            play({ module, replay: offered, keptBy: FROM_LAST_VISIT, handingOver: true });
        }
        offerLeft();
    };
    offer.open = true;
    byId('go-on').focus();
}
byId('go-on').addEventListener('click', () => answerTheOffer?.(false));
closeOnEscape(offer, () => answerTheOffer?.(false));
byId('come-back-afresh').addEventListener('click', () => answerTheOffer?.(true));

async function boot() {
    if (typeof WebAssembly !== 'object') {
        cannotStart('this browser runs no WebAssembly');
        return;
    }
    await keptGame.open(THEIR_GAME_MS);
    const hasGame = keptGame.found !== null;
    // A game kept goes on in the build it was played in; a new build waits until no game is.
    if (!hasGame && workers !== null && (await takeNewBuild(workers))) {
        window.location.reload();
        return;
    }
    const offered = hasGame || (await keptGame.offer()) !== null;
    // Older builds may go once no window plays them, and no game kept names them: not while this
    // one comes back to one, nor where this page cannot read the games kept.
    const keep = () => {
        const named = keptGame.builds(SITE_VERSION);
        return workers !== null && keepTheSite(workers, scope, named !== null && scope === here, named ?? []);
    };
    if (!offered) {
        keep();
        play();
        return;
    }
    goOnWithTheKept(hasGame, keep);
}

/** The game kept for the tab, or the site's to offer, goes on where its module loads; "Try again" loads it again. */
async function goOnWithTheKept(hasGame, keep) {
    let module;
    try {
        module = await loadGameModule();
    } catch (error) {
        cannotStart(error, () => goOnWithTheKept(hasGame, keep));
        return;
    }
    if (!hasGame) {
        keep();
        offerToGoOn(module);
    } else if (comeBack(module)) {
        keep();
    }
}

boot();
