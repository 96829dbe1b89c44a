// Where the page may start a download, from what it can see of the frames around it: a sandboxed
// frame refuses unless it allows downloads, and a frame it cannot see into leaves it unsure.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { downloadsAllowed } from '../../../app/web/save_transcript.js';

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
