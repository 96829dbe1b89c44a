// The settings control under node, against the page's own radio buttons (read from index.html)
// in a stand-in of the tools bar: the choices kept are checked as the page loads, the button opens
// and closes them and says so, each choice goes to look.js, a new text size fits the pictures
// again, and Escape inside closes them and gives the focus back to the button.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { test } from 'node:test';

import { wireSettings } from '../../../app/web/settings.js';

const page = await readFile(new URL('../../../app/web/index.html', import.meta.url), 'utf8');
/** The page's radio buttons: [setting, value] each, in the page's order. */
const RADIO = /<input type="radio" name="(\w+)" value="([^"]*)">/g;
const RADIOS = Array.from(page.matchAll(RADIO), ([, name, value]) => [name, value]);

let focused = null;

/** An element of the stand-in: its listeners, attributes and focus. */
class Element {
    #listeners = [];
    hidden = false;
    attributes = {};
    constructor(fields = {}) {
        Object.assign(this, fields);
    }
    addEventListener(type, listener) {
        this.#listeners.push({ type, listener });
    }
    setAttribute(name, value) {
        this.attributes[name] = value;
    }
    focus() {
        focused = this;
    }
    /** An event of `type` with `fields`; returns it, to see whether its default was prevented. */
    dispatch(type, fields = {}) {
        const event = {
            type,
            defaultPrevented: false,
            preventDefault() {
                this.defaultPrevented = true;
            },
            ...fields,
        };
        for (const entry of this.#listeners.filter((entry) => entry.type === type)) {
            entry.listener(event);
        }
        return event;
    }
}

/** The tools bar with the page's settings, closed, and `look` (look.js's, or none) wired to them. */
function wired(look) {
    const button = new Element({ attributes: { 'aria-expanded': 'false' } });
    const radios = RADIOS.map(([name, value]) => new Element({ name, value, checked: false }));
    const panel = new Element({
        hidden: true,
        querySelector: (selector) =>
            radios.find(({ name, value }) => selector === `input[name="${name}"][value="${value}"]`) ?? null,
    });
    const parts = { '#settings-button': button, '#settings': panel };
    const tools = new Element({ querySelector: (selector) => parts[selector] });
    const transcript = { fitted: 0, querySelectorAll: () => (++transcript.fitted, []) };
    focused = null;
    wireSettings(tools, transcript, look);
    const checked = () => radios.filter((radio) => radio.checked).map(({ name, value }) => [name, value]);
    return { button, panel, radios, tools, transcript, checked };
}

/** look.js's side: the choices, and what was chosen. */
function aLook(choices = { look: 'system', contrast: 'system', textSize: '100' }) {
    return {
        chosen: [],
        get choices() {
            return { ...choices };
        },
        choose(setting, value) {
            this.chosen.push([setting, value]);
        },
    };
}

test('the choices kept are checked as the page loads, whichever they are', () => {
    for (const [setting, value] of RADIOS) {
        const choices = { look: 'system', contrast: 'system', textSize: '100', [setting]: value };
        assert.deepEqual(wired(aLook(choices)).checked(), Object.entries(choices), `${setting} ${value}`);
    }
});

test('the button opens and closes the settings and says which; the focus stays on it', () => {
    const { button, panel } = wired(aLook());
    button.focus();
    for (const open of [true, false, true]) {
        button.dispatch('click');
        assert.deepEqual([panel.hidden, button.attributes['aria-expanded'], focused], [!open, String(open), button]);
    }
});

test('each choice goes to the look at once; a new text size fits the pictures again', () => {
    const look = aLook();
    const { panel, radios, transcript } = wired(look);
    for (const radio of radios) {
        const fitted = transcript.fitted;
        panel.dispatch('change', { target: radio });
        assert.deepEqual(look.chosen.at(-1), [radio.name, radio.value]);
        const fits = radio.name === 'textSize' ? 1 : 0;
        assert.equal(transcript.fitted - fitted, fits, `${radio.name} ${radio.value}: pictures fitted`);
    }
    assert.equal(look.chosen.length, RADIOS.length);
});

test('Escape inside the open settings closes them and gives the focus back to the button; else it does nothing', () => {
    const cases = [
        // [what, open, key, already prevented, closes]
        ['Escape, open', true, 'Escape', false, true],
        ['Escape, closed', false, 'Escape', false, false],
        ['Escape that something else took', true, 'Escape', true, false],
        ['another key', true, 'a', false, false],
    ];
    for (const [what, open, key, prevented, closes] of cases) {
        const { button, panel, radios, tools } = wired(aLook());
        if (open) {
            button.dispatch('click');
        }
        radios[0].focus();
        const event = tools.dispatch('keydown', { key, defaultPrevented: prevented });
        assert.equal(panel.hidden, closes || !open, `${what}: shown?`);
        assert.equal(button.attributes['aria-expanded'], String(open && !closes), `${what}: said`);
        assert.equal(focused, closes ? button : radios[0], `${what}: the focus`);
        assert.equal(event.defaultPrevented, prevented || closes, `${what}: taken`);
    }
});

test('where look.js did not run there is nothing to set: no settings button, and nothing wired', (t) => {
    globalThis.window = {}; // the page's window, with nothing of look.js
    t.after(() => delete globalThis.window);
    const { button, panel } = wired(undefined);
    assert.equal(button.hidden, true);
    button.dispatch('click');
    assert.equal(panel.hidden, true);
});
