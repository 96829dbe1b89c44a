// The final wait under node, with a page of plain objects that counts its listeners: what ends
// it (a key, a tap, a click made since it began, not on the page's tools), what it does to the
// ending key's repeats and the tap's own click, and that nothing stays listening once it ended.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { waitForEnding } from '../../../app/web/final_wait.js';

/** Lets every promise that can settle, settle. */
const settled = () => new Promise((resolve) => setImmediate(resolve));

/**
 * Where events arrive (the document, or the page's root), with listeners as the page adds them:
 * those that capture hear an event before its target does, the others after, unless one stops it;
 * a passive one cannot prevent its default.
 */
class Target {
    #listeners = new Set();
    addEventListener(type, listener, { capture = false, passive = false, signal } = {}) {
        if (signal?.aborted) {
            return;
        }
        const entry = { type, listener, capture, passive };
        this.#listeners.add(entry);
        signal?.addEventListener('abort', () => this.#listeners.delete(entry), { once: true });
    }
    /** How many listeners are left. */
    get listening() {
        return this.#listeners.size;
    }
    /**
     * An event of `type` with `fields` (a key's, a click's...) made at `timeStamp`, for an element
     * in the page; returned, to see what befell it: whether it `reached` that element.
     */
    dispatch(type, { timeStamp = 100, target = this, ...fields } = {}) {
        let passive = false;
        const event = {
            type,
            timeStamp,
            target,
            cancelable: true,
            defaultPrevented: false,
            stopped: false,
            reached: false,
            preventDefault() {
                this.defaultPrevented ||= !passive;
            },
            stopPropagation() {
                this.stopped = true;
            },
            ...fields,
        };
        const hear = (capture) => {
            for (const entry of [...this.#listeners]) {
                if (entry.type === type && entry.capture === capture && this.#listeners.has(entry) && !event.stopped) {
                    passive = entry.passive;
                    entry.listener(event);
                }
            }
        };
        hear(true);
        event.reached = !event.stopped;
        hear(false);
        return event;
    }
}

/** The page's tools: a button, a radio and a text field in them; and "Save yourself", outside them. */
const element = (tag) => ({ matches: (selectors) => selectors.split(/,\s*/).includes(tag) });
const [toolsButton, toolsRadio, toolsField, saveYourself] = ['button', 'input', 'textarea', 'button'].map(element);
const tools = { contains: (element) => [toolsButton, toolsRadio, toolsField].includes(element) };

/** Shift+Tab's keydown, as WebKitGTK names it: its key "Unidentified", its code Tab. */
const shiftTab = { key: 'Unidentified', code: 'Tab', shiftKey: true };

/** A wait begun at time 50 on a fresh page; `ended` is how it ended, or null while it waits. */
function aWait({ signal = new AbortController().signal } = {}) {
    const document = new Target();
    const root = new Target();
    const wait = { document, root, ended: null };
    waitForEnding(document, root, 50, signal, tools).then((ending) => (wait.ended = ending));
    return wait;
}

test('a key, a tap or a click made since the wait began ends it, saying which; nothing else does', async () => {
    const cases = [
        ['a letter', 'document', 'keydown', { key: 'a', code: 'KeyA' }, { how: 'key' }],
        ['Enter', 'document', 'keydown', { key: 'Enter', code: 'Enter' }, { how: 'key' }],
        ['a finger lifted', 'root', 'pointerup', {}, { how: 'tap' }],
        ['a click', 'document', 'click', { detail: 1 }, { how: 'click' }],
        ['a key pressed before the wait', 'document', 'keydown', { key: 'a', timeStamp: 49 }, null],
        ['a tap begun before the wait', 'root', 'pointerup', { timeStamp: 10 }, null],
        ['a click before the wait', 'document', 'click', { timeStamp: 49 }, null],
        ['Shift alone', 'document', 'keydown', { key: 'Shift' }, null],
        ['a key held since before', 'document', 'keydown', { key: 'a', repeat: true }, null],
        ['a click on the tools', 'document', 'click', { target: toolsButton }, null],
        ['a tap on the tools', 'root', 'pointerup', { target: toolsButton }, null],
        // Keys on the tools are theirs: a button's Enter and Space, a radio's arrows, a field's letters.
        ['Enter on a tools button', 'document', 'keydown', { key: 'Enter', target: toolsButton }, null],
        ['Space on a tools button', 'document', 'keydown', { key: ' ', target: toolsButton }, null],
        ['a letter on a tools button', 'document', 'keydown', { key: 'x', target: toolsButton }, null],
        ['an arrow on a tools radio', 'document', 'keydown', { key: 'ArrowDown', target: toolsRadio }, null],
        ['Escape on a tools radio', 'document', 'keydown', { key: 'Escape', target: toolsRadio }, null],
        ['a key typed in the tools’ text', 'document', 'keydown', { key: 'a', target: toolsField }, null],
        // Tab and Shift+Tab move the focus, wherever it is.
        ['Tab on "Save yourself"', 'document', 'keydown', { key: 'Tab', code: 'Tab', target: saveYourself }, null],
        ['Shift+Tab', 'document', 'keydown', { ...shiftTab, key: 'Tab', target: saveYourself }, null],
        ['Shift+Tab as WebKitGTK names it', 'document', 'keydown', { ...shiftTab, target: saveYourself }, null],
        ['Tab on a tools button', 'document', 'keydown', { key: 'Tab', target: toolsButton }, null],
        ['Enter on "Save yourself"', 'document', 'keydown', { key: 'Enter', target: saveYourself }, { how: 'key' }],
        ['a letter on "Save yourself"', 'document', 'keydown', { key: 'x', target: saveYourself }, { how: 'key' }],
    ];
    for (const [what, where, type, fields, ending] of cases) {
        const wait = aWait();
        const event = wait[where].dispatch(type, fields);
        await settled();
        assert.deepEqual(wait.ended, ending, what);
        if (ending !== null && type !== 'pointerup') {
            assert.equal(event.defaultPrevented, true, `${what}: it presses nothing, nor types`);
        }
        if (ending === null) {
            if (fields.timeStamp === undefined) {
                assert.equal(event.defaultPrevented, false, `${what}: left to do what it does`);
            }
            wait.document.dispatch('keydown', { key: 'x' });
            await settled();
            assert.deepEqual(wait.ended, { how: 'key' }, `${what}: the wait still ends at the next key`);
        }
    }
});

test('the wait ends once, and once it ended nothing stays listening', async () => {
    const wait = aWait();
    wait.document.dispatch('click', { detail: 0 }); // a script's click(): nothing of it to swallow
    wait.root.dispatch('pointerup');
    await settled();
    assert.deepEqual(wait.ended, { how: 'click' });
    assert.deepEqual([wait.document.listening, wait.root.listening], [0, 0]);
});

test('a game thrown away during its wait: the wait never ends, and stops listening', async () => {
    const thrownAway = new AbortController();
    const wait = aWait({ signal: thrownAway.signal });
    thrownAway.abort();
    wait.document.dispatch('keydown', { key: 'a' });
    wait.root.dispatch('pointerup');
    await settled();
    assert.equal(wait.ended, null);
    assert.deepEqual([wait.document.listening, wait.root.listening], [0, 0]);
});

test('the tap that ended the wait makes no click, nor mouse press; the next finger or key is something new', async () => {
    // What ends the swallowing: the tap's click, another finger, a key.
    for (const next of ['click', 'pointerdown', 'keydown']) {
        const wait = aWait();
        wait.root.dispatch('pointerup');
        await settled();
        assert.deepEqual(wait.ended, { how: 'tap' });
        assert.equal(wait.document.dispatch('touchend').defaultPrevented, true, 'no mouse press follows the finger');
        const after = wait.document.dispatch(next, { detail: 1, key: 'a' });
        assert.equal(after.defaultPrevented, next === 'click', `${next}: swallowed only if it is the tap's click`);
        assert.equal(after.reached, next !== 'click', `${next}: whatever is under the finger presses it?`);
        const later = wait.document.dispatch('click', { detail: 1 });
        assert.deepEqual([later.defaultPrevented, wait.document.listening], [false, 0], `after ${next}: nothing armed`);
    }
    // A click of no pointer (a key's, a script's) is no tap's: it passes, and ends the swallowing.
    const wait = aWait();
    wait.root.dispatch('pointerup');
    await settled();
    const keyClick = wait.document.dispatch('click', { detail: 0 });
    assert.deepEqual([keyClick.defaultPrevented, keyClick.reached, wait.document.listening], [false, true, 0]);
});

test('the key that ended the wait: its repeats and its release press nothing; another key or a pointer is new', async () => {
    const ending = { key: 'Enter', code: 'Enter' };
    const cases = [
        // What comes after the ending key, and whether each is held back.
        [
            'its repeats, then its release',
            [
                ['keydown', { ...ending, repeat: true }, true],
                ['keydown', { ...ending, repeat: true }, true],
                ['keyup', ending, true],
            ],
        ],
        ['another key', [['keydown', { key: 'a', code: 'KeyA' }, false], ['keyup', ending, false]]],
        ['another key’s release', [['keyup', { key: 'a', code: 'KeyA' }, false], ['keyup', ending, true]]],
        ['the same key pressed anew, its release unseen', [['keydown', ending, false], ['keyup', ending, false]]],
        ['a pointer', [['pointerdown', {}, false], ['keydown', { ...ending, repeat: true }, false]]],
    ];
    for (const [what, events] of cases) {
        const wait = aWait();
        wait.document.dispatch('keydown', ending);
        await settled();
        assert.deepEqual(wait.ended, { how: 'key' });
        for (const [type, fields, held] of events) {
            const event = wait.document.dispatch(type, fields);
            assert.equal(event.defaultPrevented, held, `${what}: ${type} ${fields.code}`);
        }
        assert.equal(wait.document.listening, 0, `${what}: nothing armed after`);
    }
});
