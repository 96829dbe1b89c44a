// The question before a new game and the offer to go on, as a keyboard, a pointer and a screen
// reader meet them. Neither is modal (docs/screen_readers.md, §7): the question stands under "New
// game", where its focus order puts it, and covers and dims nothing. Each closes only once the
// focus has moved on to what comes next, however it is closed: by a button, by Escape, by the focus
// leaving the question, by the game changing under it; a focus left in a closing dialog falls to
// the page, where a screen reader loses it. Held in every engine.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { DESKTOP, FAREWELL, openBrowsers, PHONES } from './page_session.mjs';

const PHONE = PHONES['320 by 568'];

let browsers;
before(async () => {
    browsers = await openBrowsers();
});
after(() => browsers?.close());

/**
 * In the page: names the focused element (`window.focused()`): its id, else its parent's and its
 * place there ("choices 0": the first option); and notes that name at the very moment each open
 * dialog is closed, in `window.focusAtClose` by the dialog's id.
 */
function noteTheFocusAtClose() {
    window.focused = () => {
        const focused = document.activeElement;
        const place = Array.prototype.indexOf.call(focused.parentElement?.children ?? [], focused);
        return focused.id || `${focused.parentElement?.id} ${place}`;
    };
    window.focusAtClose = {};
    const close = HTMLDialogElement.prototype.close;
    HTMLDialogElement.prototype.close = function (...value) {
        if (this.open) {
            window.focusAtClose[this.id] = window.focused();
        }
        return close.apply(this, value);
    };
}

/** Where the focus goes as a game begins: the typed line, or on a touch screen the first option. */
const intoTheGame = (tab) => (tab.hasTouch ? 'choices 0' : 'line');

/** A click, or a tap on a touch screen, on `selector`. */
const choose = (selector) => (session) => session.choose(selector);

/** Presses `keys` one after another. */
const press =
    (...keys) =>
    async ({ tab }) => {
        for (const key of keys) {
            await tab.press(key);
        }
    };

/**
 * Shift+Tab until the focus is out of the dialog `id`, as a player goes back past it: twice in
 * Firefox, which stops on the dialog itself too.
 */
const shiftTabOutOf =
    (id) =>
    async ({ tab }) => {
        for (let presses = 0; presses < 3; ++presses) {
            await tab.press('Shift+Tab');
            if (!(await tab.evaluate((id) => document.getElementById(id).contains(document.activeElement), id))) {
                return;
            }
        }
        assert.fail(`Shift+Tab does not leave #${id}`);
    };

/** The line '3' sent as the page sends it, the focus left where it is: the title screen's way out. */
function sendTheWayOut() {
    document.getElementById('line').value = '3';
    document.getElementById('reply').requestSubmit();
}

/** A game two screens in, with the question before a new game open: the session, and the screens shown. */
async function askedToThrowAway(size) {
    const session = await browsers.newSession(size);
    await session.sendLine('1 1');
    const played = await session.everyScreen();
    await session.choose('#new-game');
    const asked = await session.tab.evaluate(() => [
        document.getElementById('throw-away').open,
        document.activeElement.id,
    ]);
    assert.deepEqual(asked, [true, 'start-afresh'], 'the question opens with the focus on "Start afresh"');
    return { session, played };
}

/** Each way the question goes: what does it, where the focus is as it closes, and what the game shows then. */
const QUESTION_LEFT = [
    { by: 'clicking "Start afresh"', act: choose('#start-afresh'), focus: intoTheGame, shows: 'a new game' },
    {
        by: 'tapping "Start afresh" on a phone',
        size: PHONE,
        act: choose('#start-afresh'),
        focus: intoTheGame,
        shows: 'a new game',
    },
    { by: 'clicking "Keep playing"', act: choose('#keep-playing'), focus: 'new-game', shows: 'the game' },
    { by: 'Enter on "Keep playing"', act: press('Tab', 'Enter'), focus: 'new-game', shows: 'the game' },
    { by: 'Escape', act: press('Escape'), focus: 'new-game', shows: 'the game' },
    { by: 'Shift+Tab back to "New game"', act: shiftTabOutOf('throw-away'), focus: 'new-game', shows: 'the game' },
    { by: 'a click on the typed line', act: ({ tab }) => tab.click('#line'), focus: 'line', shows: 'the game' },
    {
        by: 'the game reaching its farewell under it',
        act: ({ tab }) => tab.evaluate(sendTheWayOut),
        focus: 'end',
        shows: 'the farewell',
    },
];

for (const { by, size = DESKTOP, act, focus, shows } of QUESTION_LEFT) {
    test(`the question before a new game goes by ${by}, once the focus is on what comes next`, async () => {
        const { session, played } = await askedToThrowAway(size);
        const { tab } = session;
        await tab.evaluate(noteTheFocusAtClose);
        await act(session);
        await tab.waitFor(() => !document.getElementById('throw-away').open);
        await session.waitForGame();
        const expected = typeof focus === 'function' ? focus(tab) : focus;
        const atClose = await tab.evaluate(() => window.focusAtClose);
        assert.deepEqual(atClose, { 'throw-away': expected }, 'the focus as it closed');
        assert.equal(await tab.evaluate(() => window.focused()), expected, 'and still there');
        const screens = await session.everyScreen();
        if (shows === 'a new game') {
            assert.deepEqual(screens, played.slice(0, 1), 'a new game, at its first screen');
        } else if (shows === 'the farewell') {
            assert.deepEqual([screens.at(-1).text, await session.state()], [FAREWELL, 'key'], 'the final wait');
        } else {
            assert.deepEqual(screens, played, 'the game plays on as it was');
        }
        await session.close();
    });
}

/** In the page: where the question stands, what it covers of the page, and whether it is modal or dims. */
function whereTheQuestionStands() {
    const question = document.getElementById('throw-away');
    const box = question.getBoundingClientRect();
    const newGame = document.getElementById('game-tools');
    const margin = getComputedStyle(newGame).marginBottom; // the only gap between the two
    const covers = (other) =>
        other.bottom > box.top && other.top < box.bottom && other.right > box.left && other.left < box.right;
    const covered = Array.from(document.querySelectorAll('main > *')).filter((element) => {
        const { width, height } = element.getBoundingClientRect();
        return element !== question && width > 1 && height > 1 && covers(element.getBoundingClientRect());
    });
    return {
        underNewGame: Math.round(box.top - newGame.getBoundingClientRect().bottom) === Math.round(parseFloat(margin)),
        covered: covered.map((element) => element.id || element.className),
        modal: question.matches(':modal'),
        shadow: getComputedStyle(question).boxShadow,
    };
}

for (const [name, size] of [['a desktop', DESKTOP], ['a phone', PHONE]]) {
    test(`on ${name}, the question stands under "New game", covering and dimming nothing`, async () => {
        const { session } = await askedToThrowAway(size);
        const { tab } = session;
        const stands = await tab.evaluate(whereTheQuestionStands);
        assert.deepEqual(stands, { underNewGame: true, covered: [], modal: false, shadow: 'none' });
        await tab.press('Tab');
        const now = await tab.evaluate(() => [document.activeElement.id, document.getElementById('throw-away').open]);
        assert.deepEqual(now, ['keep-playing', true]);
        await session.close();
    });
}

/** Another day, the offer to go on open, focused on "Go on": the session, the screens played, and a new game's. */
async function offeredToGoOn(size) {
    let session = await browsers.newSession(size);
    const firstScreen = await session.everyScreen();
    await session.sendLine('1');
    const played = await session.everyScreen();
    session = await session.anotherDay();
    assert.equal((await session.offer())?.focused, 'go-on', 'offered, with the focus on "Go on where you left off"');
    return { session, played, firstScreen };
}

/** Each way the offer is answered, and whether the game goes on (else a new one begins). */
const OFFER_ANSWERED = [
    { by: 'clicking "Go on where you left off"', act: choose('#go-on'), goesOn: true },
    { by: 'tapping "Go on where you left off" on a phone', size: PHONE, act: choose('#go-on'), goesOn: true },
    { by: 'Enter', act: press('Enter'), goesOn: true },
    { by: 'Escape', act: press('Escape'), goesOn: true },
    { by: 'clicking "Start afresh"', act: choose('#come-back-afresh'), goesOn: false },
    { by: 'tapping "Start afresh" on a phone', size: PHONE, act: choose('#come-back-afresh'), goesOn: false },
];

for (const { by, size = DESKTOP, act, goesOn } of OFFER_ANSWERED) {
    test(`the offer to go on, answered by ${by}, goes once the focus is in the game`, async () => {
        const { session, played, firstScreen } = await offeredToGoOn(size);
        const { tab } = session;
        await tab.evaluate(noteTheFocusAtClose);
        await act(session);
        await tab.waitFor(() => !document.getElementById('come-back').open);
        await session.waitForGame();
        const expected = intoTheGame(tab);
        const atClose = await tab.evaluate(() => window.focusAtClose);
        assert.deepEqual(atClose, { 'come-back': expected }, 'the focus as it closed');
        assert.equal(await tab.evaluate(() => window.focused()), expected, 'and still there');
        const screens = await session.everyScreen();
        assert.deepEqual(screens, goesOn ? played : firstScreen, goesOn ? 'the game goes on' : 'a new game');
        await session.close();
    });
}

test('the offer to go on stays, unanswered, while the focus visits the tools', async () => {
    const { session } = await offeredToGoOn(DESKTOP);
    const { tab } = session;
    await shiftTabOutOf('come-back')(session);
    const now = await tab.evaluate(() => [document.activeElement.id, document.getElementById('come-back').open]);
    assert.deepEqual(now, ['go-on-from', true]);
    assert.equal(await session.state(), 'offer', 'nothing of a game begun');
    await session.choose('#go-on');
    await session.waitForGame();
    assert.equal(await tab.evaluate(() => document.getElementById('come-back').open), false, 'answered');
    await session.close();
});
