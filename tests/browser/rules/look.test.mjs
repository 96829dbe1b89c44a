// The player's look and text size as look.js keeps and applies them: on <html> and in the page's
// color-scheme and theme colours at once, kept per copy of the site (a build kept apart under
// build/<version>/ is the same site), read back at the next load, and never a reason for the page
// to stop when the storage is refused, full or holds nonsense. look.js runs here as the page runs
// it, a classic script, against a small stand-in of the page.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { test } from 'node:test';
import vm from 'node:vm';

const source = await readFile(new URL('../../../app/web/look.js', import.meta.url), 'utf8');
const page = await readFile(new URL('../../../app/web/index.html', import.meta.url), 'utf8');

/** Local storage as a browser gives it: `room` characters at most, or refused outright. */
class Storage {
    items = new Map();
    constructor({ room = Infinity } = {}) {
        this.room = room;
    }
    getItem(key) {
        return this.items.get(key) ?? null;
    }
    setItem(key, value) {
        if (key.length + value.length > this.room) {
            throw new Error('QuotaExceededError');
        }
        this.items.set(key, value);
    }
}

/** What look.js reaches of a page at `url`: <html>'s dataset and the color-scheme and theme-color metas. */
function pageAt(url) {
    const meta = (media = '') => ({ media, content: 'as written' });
    const colorScheme = meta();
    const themes = [meta('(prefers-color-scheme: light)'), meta('(prefers-color-scheme: dark)')];
    return {
        baseURI: url,
        documentElement: { dataset: {} },
        querySelector: (selector) => (selector === 'meta[name="color-scheme"]' ? colorScheme : null),
        querySelectorAll: (selector) => (selector === 'meta[name="theme-color"]' ? themes : []),
        /** What the page shows now: the attributes set, the color-scheme and the theme colours. */
        get shown() {
            return {
                dataset: { ...this.documentElement.dataset },
                colorScheme: colorScheme.content,
                themes: themes.map(({ content }) => content),
            };
        },
    };
}

/**
 * Loads the page at `url` with `storage` (or refused: 'refused') and the tab's `session` storage:
 * look.js runs; returns the page and its grimstepLook.
 */
function load(url, storage, session = new Storage()) {
    const document = pageAt(url);
    // `process` only lets a mutation run (tests/browser/mutation) say which of its faults is planted.
    const window = { document, URL, JSON, process, sessionStorage: session };
    Object.defineProperty(window, 'localStorage', {
        get() {
            if (storage === 'refused') {
                throw new Error('SecurityError');
            }
            return storage;
        },
    });
    window.window = window;
    vm.runInNewContext(source, window);
    return { document, look: window.grimstepLook };
}

const SITE = 'http://127.0.0.1:8000/games/grimstep/';
const AS_THE_SYSTEM = { dataset: {}, colorScheme: 'light dark', themes: ['#ffffff', '#000000'] };

test('with nothing kept, or nonsense kept, everything follows the system and the browser', () => {
    for (const kept of [null, 'not json', '"light"', '{"look":"purple","textSize":"300","contrast":7}', '[]']) {
        const storage = new Storage();
        if (kept !== null) {
            storage.setItem(`grimstep settings ${SITE}`, kept);
        }
        const { document, look } = load(SITE, storage);
        assert.deepEqual(document.shown, AS_THE_SYSTEM, `kept: ${kept}`);
        assert.deepEqual({ ...look.choices }, { look: 'system', contrast: 'system', textSize: '100' });
    }
});

test('a choice applies at once, with the color-scheme and theme colour of its look, and is back at the next load', () => {
    const storage = new Storage();
    const { document, look } = load(SITE, storage);
    const steps = [
        ['look', 'light', { dataset: { look: 'light' }, colorScheme: 'light', themes: ['#ffffff', '#ffffff'] }],
        ['textSize', '200', { dataset: { look: 'light', textSize: '200' }, colorScheme: 'light', themes: ['#ffffff', '#ffffff'] }],
        ['contrast', 'more', { dataset: { look: 'light', textSize: '200', contrast: 'more' }, colorScheme: 'light', themes: ['#ffffff', '#ffffff'] }],
        ['look', 'dark', { dataset: { look: 'dark', textSize: '200', contrast: 'more' }, colorScheme: 'dark', themes: ['#000000', '#000000'] }],
        ['look', 'system', { dataset: { textSize: '200', contrast: 'more' }, colorScheme: 'light dark', themes: ['#ffffff', '#000000'] }],
        ['contrast', 'standard', { dataset: { textSize: '200', contrast: 'standard' }, colorScheme: 'light dark', themes: ['#ffffff', '#000000'] }],
        ['textSize', '100', { dataset: { contrast: 'standard' }, colorScheme: 'light dark', themes: ['#ffffff', '#000000'] }],
        ['textSize', '300', { dataset: { contrast: 'standard' }, colorScheme: 'light dark', themes: ['#ffffff', '#000000'] }],
        ['font', 'serif', { dataset: { contrast: 'standard' }, colorScheme: 'light dark', themes: ['#ffffff', '#000000'] }],
    ];
    for (const [setting, value, shown] of steps) {
        look.choose(setting, value);
        assert.deepEqual(document.shown, shown, `${setting} ${value}`);
        assert.deepEqual(load(SITE, storage).document.shown, shown, `${setting} ${value}, loaded again`);
    }
});

test('each copy of the site keeps its own choices, and a build kept apart shares the site’s that sent the tab there', () => {
    const storage = new Storage();
    load(SITE, storage).look.choose('look', 'dark');
    const apart = `${SITE}build/0123456789abcdef/`;
    const sent = new Storage();
    sent.setItem(`grimstep site of ${apart}`, SITE); // page.js, as it goes there
    const places = [
        [`${SITE}index.html?from=home#top`, 'dark'],
        [apart, 'dark', sent],
        [`${apart}index.html`, 'dark', sent],
        [apart, undefined], // a copy of the site of its own that its host put in a folder so named
        ['http://127.0.0.1:8000/games/other/', undefined],
        ['http://127.0.0.1:8000/games/', undefined],
        [`${SITE}build/`, undefined],
        ['http://127.0.0.1:8000/build/0123456789abcdef/games/grimstep/', undefined],
        ['http://127.0.0.1:9000/games/grimstep/', undefined],
    ];
    for (const [url, seen, session] of places) {
        assert.equal(load(url, storage, session).document.shown.dataset.look, seen, url);
    }
});

test('storage refused or full costs the keeping alone: the choice still applies for the visit', () => {
    for (const storage of ['refused', new Storage({ room: 10 })]) {
        const { document, look } = load(SITE, storage);
        assert.deepEqual(document.shown, AS_THE_SYSTEM);
        look.choose('look', 'dark');
        look.choose('textSize', '150');
        assert.deepEqual(document.shown.dataset, { look: 'dark', textSize: '150' });
        assert.deepEqual({ ...look.choices }, { look: 'dark', contrast: 'system', textSize: '150' });
        assert.deepEqual(load(SITE, storage).document.shown, AS_THE_SYSTEM, 'nothing was kept');
    }
});

test('every choice the settings offer applies, and is back at the next load; and they offer every one', () => {
    const offered = {};
    for (const [, setting, value] of page.matchAll(/<input type="radio" name="(\w+)" value="([^"]*)">/g)) {
        (offered[setting] ??= []).push(value);
    }
    const { look } = load(SITE, new Storage());
    const settings = JSON.parse(JSON.stringify(look.SETTINGS)); // of the script's realm: as plain data
    assert.deepEqual(offered, settings, 'the page offers each setting, its default first');
    for (const [setting, values] of Object.entries(offered)) {
        for (const value of values) {
            const storage = new Storage();
            load(SITE, storage).look.choose(setting, value);
            const { document, look: again } = load(SITE, storage);
            assert.equal(again.choices[setting], value, `${setting} ${value}, loaded again`);
            const attribute = value === values[0] ? undefined : value; // a default sets none
            assert.equal(document.shown.dataset[setting], attribute, `${setting} ${value} on <html>`);
        }
    }
});
