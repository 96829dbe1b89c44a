// What the page shows in each state of the game is what can act then, and nothing else: one table
// of states and, for each control, whether it is shown, focusable, reached by Tab and Shift+Tab,
// and there for a screen reader. Held in every engine.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { ENGINE, FAREWELL, openBrowsers } from './page_session.mjs';

/** The page's controls, by what they are. */
const CONTROLS = {
    options: '#choices button:not(.answered)',
    'typed line': '#line',
    'new game': '#new-game',
    'farewell control': '#end',
    'play again': '#again',
    settings: '#settings-button',
    'settings choices': '#settings input',
    'save the transcript': '#save-transcript',
    'go on from a transcript': '#go-on-from',
};

/** What every state offers besides the game's own controls. */
const TOOLS = ['settings', 'save the transcript', 'go on from a transcript'];

/** How many presses of Tab, or of Shift+Tab, a walk through the page's controls takes at most. */
const MOST_STOPS = 30;

/**
 * In each state, reached in this order, the controls that can act, and the one that has the focus.
 * The tools (the settings, saving the transcript, going on from one) are there in every state (at
 * the farewell, keys on them are theirs and end nothing: farewell.test.mjs presses them).
 */
const STATES = [
    { state: 'reading', at: 'the first screen', acting: ['options', 'typed line', ...TOOLS], focused: 'typed line' },
    { state: 'reading', at: 'a reply on', acting: ['options', 'typed line', 'new game', ...TOOLS], focused: 'typed line' },
    {
        state: 'reading',
        at: 'the settings opened',
        acting: ['options', 'typed line', 'new game', ...TOOLS, 'settings choices'],
        focused: 'settings',
    },
    { state: 'reading', at: 'the settings closed', acting: ['options', 'typed line', 'new game', ...TOOLS], focused: 'settings' },
    { state: 'key', at: 'the farewell', acting: ['farewell control', ...TOOLS], focused: 'farewell control' },
    { state: 'over', at: 'the end', acting: ['play again', ...TOOLS], focused: 'play again' },
];

let browsers;
before(async () => {
    browsers = await openBrowsers();
});
after(() => browsers?.close());

/** For every control: whether it is shown, focusable and heard; and which control has the focus. */
function controls(session) {
    return session.tab.evaluate((selectors) => {
        // Hidden from a screen reader: not rendered, invisible, or inside aria-hidden or inert.
        const heard = (element) =>
            element.checkVisibility({ visibilityProperty: true }) &&
            element.closest('[aria-hidden="true"], [inert]') === null;
        const found = {};
        let focused = null;
        for (const [name, selector] of Object.entries(selectors)) {
            const elements = Array.from(document.querySelectorAll(selector));
            const every = (check) => (elements.every(check) ? true : elements.some(check) ? 'some' : false);
            found[name] = {
                shown: every((element) => {
                    const box = element.getBoundingClientRect();
                    const visible = element.checkVisibility({ opacityProperty: true, visibilityProperty: true });
                    return visible && box.width > 0 && box.height > 0;
                }),
                focusable: every((element) => element.tabIndex >= 0 && !element.disabled && heard(element)),
                heard: every(heard),
            };
            if (elements.includes(document.activeElement)) {
                focused = name;
            }
        }
        return { found, focused };
    }, CONTROLS);
}

/** What the table says of `state`. */
function expectedIn({ acting, focused }) {
    const found = {};
    for (const name of Object.keys(CONTROLS)) {
        const acts = acting.includes(name);
        found[name] = { shown: acts, focusable: acts, heard: acts };
    }
    return { found, focused, reached: [...acting].sort() };
}

/**
 * The names of the controls that real presses of the keyboard reach, sorted: Shift+Tab from the
 * focus back to the first control of the page (the settings' button), then Tab on to the last, in
 * the page's order, of those that should act (`acting`); the focus then goes back where it was. A
 * key that the page takes for itself (as the final wait would) moves the focus elsewhere, or not.
 */
async function reachedByKeyboard(session, acting) {
    const { tab } = session;
    await tab.evaluate(
        ({ selectors, acting }) => {
            const actingElements = acting.flatMap((name) => Array.from(document.querySelectorAll(selectors[name])));
            const inOrder = (a, b) => (a.compareDocumentPosition(b) & Node.DOCUMENT_POSITION_FOLLOWING ? -1 : 1);
            globalThis.walk = { from: document.activeElement, last: actingElements.sort(inOrder).at(-1) };
        },
        { selectors: CONTROLS, acting },
    );
    const nameOfFocus = () =>
        tab.evaluate((selectors) => {
            const focused = document.activeElement;
            const name = Object.keys(selectors).find((each) => focused.matches(selectors[each]));
            return name ?? `${focused.tagName} #${focused.id}`;
        }, CONTROLS);
    const reached = new Set([await nameOfFocus()]);
    const walk = async (key, end) => {
        for (let stops = 0; !(await tab.evaluate(end)); ++stops) {
            assert.ok(stops < MOST_STOPS, `${key} never reached its end: ${[...reached].join(', ')}`);
            await tab.press(key);
            reached.add(await nameOfFocus());
        }
    };
    await walk('Shift+Tab', () => document.activeElement.id === 'settings-button');
    await walk('Tab', () => document.activeElement === globalThis.walk.last);
    await tab.evaluate(() => globalThis.walk.from.focus());
    return [...reached].sort();
}

test('in each state only what can act is shown, focusable, reached by Tab and Shift+Tab and heard, and it has the focus', async () => {
    const session = await browsers.newSession();
    const reach = {
        'the first screen': async () => session.newScreens(),
        'a reply on': async () => session.sendLine('1'),
        // By keyboard: the settings' button keeps the focus as they open, and has it back as they close.
        'the settings opened': async () => {
            await session.tab.focus('#settings-button');
            await session.tab.press('Enter');
        },
        'the settings closed': async () => session.tab.press('Escape'),
        // The title screen is two choices on; its third option ends the game.
        'the farewell': async () => {
            await session.sendLine('1 3');
            assert.equal((await session.newScreens()).at(-1), FAREWELL);
        },
        'the end': async () => {
            await session.press('x');
            await session.waitForState('over');
            await session.tab.waitFor(() => document.activeElement.id === 'again');
        },
    };
    for (const row of STATES) {
        await reach[row.at]();
        assert.equal(await session.state(), row.state);
        const found = { ...(await controls(session)), reached: await reachedByKeyboard(session, row.acting) };
        assert.deepEqual(found, expectedIn(row), `at ${row.at}, in the state "${row.state}"`);
        assert.equal(await session.state(), row.state, `at ${row.at}, Tab and Shift+Tab change nothing`);
    }
    await session.close();
});

test('a new screen comes into view at once with the line being typed, so that nothing moves under a finger', async () => {
    const session = await browsers.newSession({ width: 360, height: 640, touch: false });
    await session.newScreens();
    for (const line of ['1', '1', '1', '1 1', '4']) {
        await session.sendLine(line);
        // Where the page is, and where it is at each of the next frames: a scroll or a layout
        // that comes late shows in one of them.
        const [now, ...later] = await session.tab.evaluate(async () => {
            const newest = () => document.querySelector('#transcript .newest');
            // The typed line's field too: else the engine scrolls it into view a frame later.
            const where = () => [window.scrollY, newest().getBoundingClientRect().top, document.activeElement.getBoundingClientRect().bottom];
            const seen = [where()];
            for (let frame = 0; frame < 10; ++frame) {
                await new Promise((resolve) => requestAnimationFrame(resolve));
                seen.push(where());
            }
            return seen;
        });
        assert.deepEqual(later, Array(later.length).fill(now), `after "${line}" the page still scrolls`);
        assert.ok(now[1] >= 0 && now[1] < 640, `after "${line}" the newest screen is out of view, at ${now[1]} px`);
        assert.ok(now[2] <= 640, `after "${line}" the line being typed is out of view, its bottom at ${now[2]} px`);
    }
    await session.close();
});

test('what held the focus stays shown while the focus moves on, and goes once the hand-over ends', async () => {
    const session = await browsers.newSession();
    const { tab } = session;
    // Each change of state and each end of a hand-over, as the page makes it: which controls show
    // then, and where the focus is.
    await tab.evaluate(() => {
        globalThis.seen = [];
        const controls = ['choices', 'reply', 'farewell', 'over'];
        new MutationObserver((records) => {
            for (const { attributeName, oldValue } of records) {
                const handOverEnded = attributeName === 'data-hand-over' && oldValue !== null && !('handOver' in document.body.dataset);
                if (attributeName === 'data-state' || handOverEnded) {
                    globalThis.seen.push({
                        at: handOverEnded ? 'hand-over ended' : document.body.dataset.state,
                        shown: controls.filter((id) => !document.getElementById(id).hidden),
                        focus: document.activeElement.id || document.activeElement.closest('[id]')?.id,
                    });
                }
            }
        }).observe(document.body, { attributes: true, attributeOldValue: true, attributeFilter: ['data-state', 'data-hand-over'] });
    });
    await session.insert('1 1 3'); // the focus is in the typed line
    await tab.press('Enter');
    await session.waitForState('key');
    await tab.press('x');
    await session.waitForState('over');
    const seen = await tab.evaluate(() => globalThis.seen);
    const at = (state) => seen.find((change) => change.at === state);
    // The farewell: the focus went to "Save yourself", and the typed line it left still shows.
    assert.deepEqual(at('key'), { at: 'key', shown: ['reply', 'farewell'], focus: 'end' }, JSON.stringify(seen));
    // Over: the focus went to "Play again", and the farewell's control still shows until the end.
    assert.deepEqual(at('over'), { at: 'over', shown: ['farewell', 'over'], focus: 'again' }, JSON.stringify(seen));
    const ends = seen.filter((change) => change.at === 'hand-over ended');
    assert.deepEqual(ends.at(-1), { at: 'hand-over ended', shown: ['over'], focus: 'again' }, JSON.stringify(seen));
    await session.close();
});

/** Lets the page do what it would do with a key it should ignore: within two frames and a task. */
const settle = (tab) =>
    tab.evaluate(
        () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(resolve)))),
    );

/**
 * The option button that has the focus, as the page marks it (the DOM) and, in Chromium, as its own
 * accessibility tree holds it: role, name, whether focused and whether unavailable there.
 */
async function focusedOption(session) {
    const marked = await session.tab.evaluate(() => {
        const button = document.activeElement;
        return {
            answered: button.matches('#choices button.answered'),
            name: button.textContent,
            // Unavailable, and still focusable, as the HTML's disabled would not leave it.
            unavailable: button.getAttribute('aria-disabled') === 'true' && !button.disabled && button.tabIndex >= 0,
        };
    });
    if (ENGINE !== 'chromium') {
        return marked; // no other engine's tree is open to the tests
    }
    const cdp = await session.page.context().newCDPSession(session.page);
    try {
        const { root } = await cdp.send('DOM.getDocument', { depth: 0 });
        const { nodeId } = await cdp.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#choices .answered' });
        const { node } = await cdp.send('DOM.describeNode', { nodeId });
        const { backendNodeId } = node;
        const [ax] = (await cdp.send('Accessibility.getPartialAXTree', { backendNodeId, fetchRelatives: false })).nodes;
        const property = (name) => ax.properties?.find((each) => each.name === name)?.value.value ?? false;
        assert.deepEqual(
            { role: ax.role.value, name: ax.name.value, focused: property('focused'), disabled: property('disabled') },
            { role: 'button', name: marked.name, focused: true, disabled: marked.unavailable },
            "in Chromium's tree",
        );
    } finally {
        await cdp.detach();
    }
    return marked;
}

test('an option button answered, pressed again, sends nothing and says so: unavailable, its name and the focus kept', async () => {
    const session = await browsers.newSession();
    const { tab } = session;
    await session.newScreens();
    await tab.focus('#choices button');
    await session.press('Enter');
    assert.equal((await session.newScreens()).length, 1, 'the option chosen');
    const name = '1. Not again...';
    // The new screen comes with nothing said of the button: it changes nothing of it.
    const asItCame = await focusedOption(session);
    assert.deepEqual(asItCame, { answered: true, name, unavailable: false }, 'as the new screen comes');
    const options = await session.buttonLabels();
    for (const press of ['again', 'once more']) {
        await tab.press('Enter');
        await tab.waitFor(() => document.activeElement.getAttribute('aria-disabled') === 'true');
        await session.waitForGame();
        await settle(tab);
        assert.deepEqual(await focusedOption(session), { answered: true, name, unavailable: true }, `pressed ${press}`);
        assert.deepEqual(await session.newScreens(), [], `pressed ${press}: no line was sent`);
        assert.deepEqual(await session.buttonLabels(), options, `pressed ${press}: the options are as they were`);
    }
    await session.close();
});
