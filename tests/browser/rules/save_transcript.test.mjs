// Where the page may start a download, from what it can see of the frames around it: a sandboxed
// frame refuses unless it allows downloads, and a frame it cannot see into leaves it unsure. And
// the tools' controls on a stand-in page: the file, or the text to copy, what is said of each, and
// where the focus goes.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { downloadsAllowed, offerTheTranscript } from '../../../app/web/save_transcript.js';

/** A window: the top one, or a frame of `parent` whose element has `sandbox` (null: none), or is hidden. */
function aWindow({ parent = null, sandbox = null, hidden = false, refuses = false, origin = 'https://games.example' } = {}) {
    const view = { origin };
    view.parent = parent ?? view;
    const element = { getAttribute: (name) => (name === 'sandbox' ? sandbox : null) };
    Object.defineProperty(view, 'frameElement', {
        get() {
            if (refuses) {
                throw new Error('SecurityError');
            }
            return parent === null || hidden ? null : element;
        },
    });
    return view;
}

test('downloads: allowed at the top and in frames that allow them; refused in a sandbox without; unsure where unseen', () => {
    const top = aWindow();
    const cases = [
        ['the top window', top, 'yes'],
        ['a frame of no sandbox', aWindow({ parent: top }), 'yes'],
        ['a sandboxed frame', aWindow({ parent: top, sandbox: 'allow-scripts allow-same-origin' }), 'no'],
        ['an empty sandbox', aWindow({ parent: top, sandbox: '' }), 'no'],
        ['a sandbox that allows downloads', aWindow({ parent: top, sandbox: 'allow-scripts\tALLOW-DOWNLOADS' }), 'yes'],
        ['a frame in a sandboxed frame', aWindow({ parent: aWindow({ parent: top, sandbox: 'allow-scripts' }) }), 'no'],
        ['a frame of another origin', aWindow({ parent: top, hidden: true }), 'unsure'],
        ['a frame in a frame of another origin', aWindow({ parent: aWindow({ parent: top, refuses: true }) }), 'unsure'],
        ['a top window of no origin', aWindow({ origin: 'null' }), 'unsure'],
    ];
    for (const [where, view, allowed] of cases) {
        assert.equal(downloadsAllowed(view), allowed, where);
    }
});

/** Lets every promise that can settle, settle. */
const settled = () => new Promise((resolve) => setImmediate(resolve));

let focused = null;

/** An element of the stand-in page: what the controls set on it, its listeners, the focus. */
class Element {
    hidden = false;
    textContent = '';
    value = '';
    selected = false;
    removed = false;
    children = [];
    #listeners = [];
    constructor(fields = {}) {
        Object.assign(this, fields);
    }
    addEventListener(type, listener) {
        this.#listeners.push({ type, listener });
    }
    click() {
        this.clicked = (this.clicked ?? 0) + 1;
        for (const { listener } of this.#listeners.filter(({ type }) => type === 'click')) {
            listener();
        }
    }
    focus() {
        focused = this;
    }
    select() {
        this.selected = true;
    }
    append(child) {
        this.children.push(child);
    }
    remove() {
        this.removed = true;
    }
}

/**
 * The page's tools, wired, in a window where downloads are `allowed` ('yes', 'no', 'unsure'), with
 * `clipboard` (or none); `played` is what the game so far is. Returns the controls, the files
 * offered and the addresses given back.
 */
function tools(t, { allowed = 'yes', clipboard, played = () => new TextEncoder().encode('Title\n1\n') } = {}) {
    focused = null;
    const top = aWindow();
    const sandboxed = aWindow({ parent: top, sandbox: 'allow-scripts' });
    const windows = { yes: top, no: sandboxed, unsure: aWindow({ parent: top, hidden: true }) };
    const ids = ['tools', 'save-transcript', 'tools-said', 'transcript-copy', 'transcript-text'];
    ids.push('copy-transcript', 'close-transcript');
    const page = Object.fromEntries(ids.map((id) => [id, new Element({ hidden: id === 'transcript-copy' })]));
    const made = { files: [], links: [], revoked: [] };
    const globals = {
        window: windows[allowed],
        navigator: { clipboard },
        document: {
            getElementById: (id) => page[id],
            createElement: (tag) => {
                const link = new Element({ tag });
                made.links.push(link);
                return link;
            },
        },
    };
    for (const [name, value] of Object.entries(globals)) {
        Object.defineProperty(globalThis, name, { value, configurable: true });
        t.after(() => delete globalThis[name]);
    }
    t.mock.method(URL, 'createObjectURL', (blob) => `blob:${made.files.push(blob)}`);
    t.mock.method(URL, 'revokeObjectURL', (address) => made.revoked.push(address));
    t.mock.timers.enable({ apis: ['setTimeout'] });
    offerTheTranscript(played);
    const said = () => page['tools-said'].textContent;
    const [save, box, text] = ['save-transcript', 'transcript-copy', 'transcript-text'].map((id) => page[id]);
    return { page, made, said, save, box, text };
}

test('where downloads are allowed, the transcript is a file, said so; its address goes a minute later', async (t) => {
    const { page, made, said, save, box } = tools(t);
    save.click();
    assert.equal(made.files.length, 1);
    assert.equal(made.files[0].type, 'text/plain;charset=utf-8');
    assert.equal(await made.files[0].text(), 'Title\n1\n');
    const [link] = made.links;
    assert.deepEqual(
        [link.tag, link.href, link.download, link.hidden, link.clicked, link.removed],
        ['a', 'blob:1', 'grimstep-transcript.txt', true, 1, true],
    );
    assert.deepEqual(page.tools.children, [link], 'clicked where the page is');
    assert.equal(said(), 'The transcript goes to your downloads as grimstep-transcript.txt.');
    assert.equal(box.hidden, true, 'no text to copy');
    t.mock.timers.tick(59_999);
    assert.deepEqual(made.revoked, []);
    t.mock.timers.tick(1);
    assert.deepEqual(made.revoked, ['blob:1']);
});

test('before any game the file is empty', async (t) => {
    const { made, save } = tools(t, { played: () => null });
    save.click();
    assert.equal(await made.files[0].text(), '');
});

test('where downloads are refused or unsure, the text is offered selected to copy, said why; a file only where unsure', async (t) => {
    const cases = [
        ['no', 0, /^This page may not save files where it is shown: copy the transcript from the box instead\.$/],
        ['unsure', 1, /^If no file was saved, this frame may not allow it: copy the transcript from the box instead\./],
    ];
    for (const [allowed, files, words] of cases) {
        await t.test(allowed, (t) => {
            const clipboard = { writeText: async () => {} };
            const { made, said, save, box, text, page } = tools(t, { allowed, clipboard });
            save.click();
            assert.equal(made.files.length, files);
            assert.match(said(), words);
            assert.deepEqual([box.hidden, text.value, focused, text.selected], [false, 'Title\n1\n', text, true]);
            assert.equal(page['copy-transcript'].hidden, false, 'a Copy button where there is a clipboard');
        });
    }
});

test('the Copy button copies, or says it was refused and selects the text to copy by keys; none without a clipboard', async (t) => {
    const copied = [];
    const refusing = { writeText: () => Promise.reject(new Error('NotAllowedError')) };
    const cases = [
        ['copied', { writeText: async (text) => copied.push(text) }, 'The transcript is copied.'],
        ['refused', refusing, 'Copying was refused here: the text is selected, to copy with your keys.'],
    ];
    for (const [what, clipboard, words] of cases) {
        await t.test(what, async (t) => {
            const { page, said, save, text } = tools(t, { allowed: 'no', clipboard });
            save.click();
            page['save-transcript'].focus();
            text.selected = false;
            page['copy-transcript'].click();
            await settled();
            assert.equal(said(), words);
            assert.deepEqual([focused, text.selected], what === 'copied' ? [save, false] : [text, true]);
        });
    }
    assert.deepEqual(copied, ['Title\n1\n']);
    await t.test('no clipboard', (t) => {
        const { page, save } = tools(t, { allowed: 'no' });
        save.click();
        assert.equal(page['copy-transcript'].hidden, true);
    });
});

test('Close puts the text away, says nothing more, and gives the focus back to the save button', (t) => {
    const { page, said, save, box } = tools(t, { allowed: 'no' });
    save.click();
    page['close-transcript'].click();
    assert.deepEqual([box.hidden, said(), focused], [true, '', save]);
});
