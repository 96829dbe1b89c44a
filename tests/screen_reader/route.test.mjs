// The built site played to Orca in Firefox ESR (or Chromium) with real keys, as a blind player plays it, and what
// the speech server actually played held to the expected output: after each line typed, every
// screen it brings heard once, whole and in order (its complaint, its text with each picture's
// description in the drawing's place, its options), no stroke of a drawing, nothing of an earlier
// screen again; the farewell, "The game is over" and "Play again" once each, in that order. The
// player waits for the speech to end before typing on, as one who listens to every word does (a
// key cuts the speech off). A reload in the middle of the game comes back to the screen the
// player was at, which alone is heard, not the game again; so does another day (Firefox quit and
// opened again), once the offer to go on, heard with where the game was, is taken by keyboard;
// "New game", its question heard, then starts afresh. At the farewell the tools are reached by
// Shift+Tab and heard, and end nothing; an option button pressed a second time is said to be
// unavailable when the player comes back to it. The player's reply is never heard as it comes,
// and is found in browse mode, as a paragraph, after its screen. Before the first line, the settings are
// opened by keyboard and the text size set to 200%, so that all but the first screen is heard at
// 200%; in the first run, text that is no transcript is pasted into "Go on from a transcript" and
// its refusal heard. In the first run the host fails the game's .wasm at the first load: the page's
// reason and "Try again" are heard, and "Try again", once the host serves again, starts the game.
// The route is played twice, the page reloaded between, so that a pass is not one run's
// luck. What else is heard (Orca's own words) is not held.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { serveFaultySite } from '../browser/faulty_host.mjs';
import { everyScene, pictureMarks } from '../support/expected_screens.mjs';
import { Desktop } from './desktop.mjs';
import {
    farewellPrompt,
    offerToGoOn,
    refusedComplaint,
    spokenScreen,
    wordsOf,
} from './expected_speech.mjs';
import { faultsOf, shownWords } from './faults.mjs';
import { waitForSpeech } from './quiet.mjs';
import { describeMessages, SpeechLog } from './speech_log.mjs';

/**
 * The route: what the player does, and what each step must bring, by scene number ("refused": the
 * complaint, before the scene that follows it; "farewell"; "over": "The game is over" and
 * "Play again"). Steps typed are a line and Enter; the others a key, or keys, alone.
 */
const ROUTE = [
    // A host that fails the game's .wasm at the first visit, then serves again ("failing" until judged).
    { does: 'the page loads', failing: 'grimstep.wasm', hears: ['Try again', 'The game cannot start here', 'Try again, or reload the page'], runs: [1] },
    { key: 'Return', shows: [1], runs: [1] }, // "Try again", which has the focus
    { does: 'the page loads', shows: [1], runs: [2] },
    // The settings, by keyboard: the text size set to 200% in the first run (in Orca's focus mode,
    // where the arrows choose), so that the rest of the route is heard at 200%; found kept in the second.
    { key: Array(6).fill('shift+Tab'), hears: ['Settings'] }, // back past the options, "Go on from a transcript" and "Save the transcript"
    { key: 'Return', hears: ['expanded'] },
    { key: ['Tab', 'Tab', 'Tab'], hears: ['Text size', '100'], runs: [1] }, // the look, the contrast, the text size's chosen
    { key: ['Insert+a', 'Right', 'Right', 'Right', 'Right'], hears: ['200'], runs: [1] }, // Orca+A: focus mode
    { key: ['Tab', 'Tab', 'Tab'], hears: ['Text size', '200'], runs: [2] },
    { key: 'Escape', hears: ['collapsed'] }, // closes them, the focus back on "Settings"
    // Going on from a transcript, by keyboard, in the first run: text that is no transcript pasted
    // and refused, said in the tools' status, and the game kept; Escape closes the panel.
    { key: ['Tab', 'Tab'], hears: ['Go on from a transcript', 'collapsed'], runs: [1] }, // past "Save the transcript"
    { key: 'Return', hears: ['expanded'], runs: [1] },
    { key: ['Tab', 'Tab'], hears: ['Or paste its text'], runs: [1] }, // past the file's button
    { type: 'hello', shows: [], runs: [1] },
    { key: 'Tab', hears: ['Go on from the text'], runs: [1] },
    { key: 'Return', hears: ['That file is not a transcript of this game', 'goes on as it was'], runs: [1] },
    { key: 'Escape', hears: ['Go on from a transcript', 'collapsed'], runs: [1] },
    { key: Array(4).fill('Tab'), shows: [], runs: [1] }, // to the typed line
    { key: Array(6).fill('Tab'), shows: [], runs: [2] }, // to the typed line
    { type: '4', shows: ['refused', 1] }, // a number the title does not offer
    // The reply, never heard as it came, is found in browse mode (Orca+A), as the paragraph before the typed line.
    { key: ['Insert+a', 'shift+p'], hears: ['Your reply: 4'] },
    { key: 'Insert+a', shows: [] }, // focus mode again, on the typed line
    { type: '1 1', shows: [2, 3] }, // several numbers on a line; the title drawn in block letters
    { type: '3', shows: ['farewell'] }, // the title's "Ew! End it!"
    // At the farewell the tools are reached by Shift+Tab, and "Save yourself" again by Tab: none of it ends the game.
    { key: 'shift+Tab', hears: ['Go on from a transcript'] },
    { key: 'shift+Tab', hears: ['Save the transcript'] },
    { key: ['Tab', 'Tab'], hears: ['Save yourself'] },
    { key: 'Return', shows: ['over'] }, // any key ends the game
    { key: 'Return', shows: [1] }, // Play again, which has the focus
    { type: '1 1 1 3', shows: [2, 3, 6, 7] }, // a long screen, then the window's picture
    { type: '1 2 2', shows: [6, 8, 9] }, // back to the room, the desk's note, the breakfast drawn
    { key: 'F5', shows: [9] }, // a reload: back at the breakfast, and only it is heard
    { does: 'another day', shows: ['offer 9'] }, // Firefox quit and opened again: the offer to go on
    { key: 'Return', shows: [9] }, // "Go on where you left off": back at the breakfast, and only it is heard
    { key: ['shift+Tab', 'shift+Tab', 'shift+Tab'], shows: [] }, // from the typed line back to the first option
    { key: 'Return', shows: [11], firstHeard: true }, // chosen on its button: the new screen, nothing of the button before it
    // Pressed again, it sends nothing; Orca says nothing of a state that changes on the focus (nor
    // in its "where am I" of a button), but coming back to it, says it is unavailable.
    { key: 'Return', shows: [] },
    { key: ['Tab', 'shift+Tab'], hears: ["Let's get rolling now", 'grayed'] }, // from the new first option and back
    { key: ['Tab', 'Tab', 'Tab', 'Tab', 'Tab', 'Return'], hears: ['Throw this game away and start afresh', 'Start afresh'] }, // past the chosen button, the new options and the line to "New game": its question
    { key: 'Return', shows: [1] }, // "Start afresh"
];
const RUNS = 2;

const site = process.env.GRIMSTEP_SITE;
/** The browser Orca reads: 'firefox' (Firefox ESR) or 'chromium'. */
const browser = process.env.GRIMSTEP_SCREEN_READER_BROWSER ?? 'firefox';
const browserName = { firefox: 'Firefox', chromium: 'Chromium' }[browser];
const scenes = everyScene();
const pictures = pictureMarks();
const complaint = refusedComplaint(scenes);
const farewell = farewellPrompt();
/** What the page says a reply is, in browse mode: never heard as the reply's screens come. */
const REPLY = { label: 'the player\'s reply', words: wordsOf('Your reply') };

/** What a step must bring, as parts heard in order, and the strokes that must not be heard. */
function expectedOf(step) {
    const parts = [];
    const strokes = [];
    let pending = '';
    for (const shown of step.shows ?? []) {
        if (shown === 'refused') {
            pending = complaint;
        } else if (shown === 'farewell') {
            parts.push({ label: 'the farewell', words: wordsOf(farewell) });
        } else if (String(shown).startsWith('offer ')) {
            parts.push(...offerToGoOn(Number(shown.split(' ')[1]), pictures, scenes));
        } else if (shown === 'over') {
            parts.push({ label: '"The game is over"', words: wordsOf('The game is over') });
            parts.push({ label: '"Play again"', words: wordsOf('Play again') });
        } else {
            const heard = spokenScreen(pending + scenes[shown - 1], shown, pictures, scenes);
            parts.push(...heard.parts);
            strokes.push(...heard.strokes);
            pending = '';
        }
    }
    for (const words of step.hears ?? []) {
        parts.push({ label: `"${words}"`, words: wordsOf(words), control: true });
    }
    return { parts, strokes, firstHeard: step.firstHeard ?? false, unheard: [REPLY] };
}

let desktop;
let server;
before(async () => {
    server = await serveFaultySite(site);
    desktop = new Desktop(browser, process.env.GRIMSTEP_KEEP_SCREEN_READER_LOGS === '1');
    // Whatever ends this run, the desktop's processes end with node (they run in groups of their own).
    for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
        process.once(signal, () => process.exit(1));
    }
    await desktop.startAll();
});
after(async () => {
    await desktop?.stop();
    await server?.stop();
});

test(`Orca in ${browserName} speaks every screen of the route once, whole, in order, and the end once`, async (t) => {
    const speech = new SpeechLog(desktop.speechLog);
    const report = [];
    const faults = [];
    for (let run = 1; run <= RUNS; ++run) {
        const started = Date.now();
        const earlier = [];
        for (const step of ROUTE.filter(({ runs }) => runs === undefined || runs.includes(run))) {
            const mark = speech.mark();
            const serveAgain = step.failing === undefined ? null : server.failing(step.failing);
            let what = step.does;
            if (step.does === 'another day') {
                await desktop.quitBrowser();
                await desktop.openBrowser(server.url);
            } else if (step.does !== undefined) {
                if (run === 1) {
                    await desktop.openBrowser(server.url);
                } else {
                    await desktop.press('F5'); // a fresh game in the same window
                }
            } else if (step.type !== undefined) {
                what = `"${step.type}" typed`;
                await desktop.typeLine(step.type);
            } else {
                const keys = [step.key].flat();
                what = `${keys.join(', ')} pressed`;
                await desktop.press(...keys);
            }
            const expected = expectedOf(step);
            const messages = await waitForSpeech(speech, mark, {
                heard: (sofar) => faultsOf(sofar, expected, []).length === 0,
            });
            serveAgain?.();
            const stepFaults = faultsOf(messages, expected, earlier);
            earlier.push(...expected.parts.filter(({ control }) => !control)); // a control's name is heard as often as it is passed
            const where = `run ${run}, ${what}`;
            report.push(`--- ${where}: ${stepFaults.length === 0 ? 'as expected' : 'FAULTY'}`);
            if (stepFaults.length > 0) {
                faults.push(...stepFaults.map((fault) => `${where}: ${fault}`));
                report.push(
                    'expected, in order:',
                    ...expected.parts.map((part) => `    ${part.label}: ${shownWords(part.words)}`),
                    'played (from the speech server\'s log):',
                );
            }
            report.push(describeMessages(messages) || '    (silence)');
        }
        t.diagnostic(`run ${run} took ${((Date.now() - started) / 1000).toFixed(0)} s`);
    }
    if (faults.length > 0) {
        assert.fail(`what was played, step by step:\n${report.join('\n')}\n\nfaults:\n${faults.join('\n')}`);
    }
});
