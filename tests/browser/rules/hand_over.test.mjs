// The focus hand-over, on a clock of the test's own: what held the focus stays shown while a
// screen reader has yet to see the focus move on (NVDA and JAWS, seeing the focused element
// vanish first, are left in the void or read the whole document), and goes after.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { HandOver } from '../../../app/web/hand_over.js';

/** A control holding others, and one of them, as the page's are. */
function control(name) {
    const inner = { name: `${name}'s button`, focus: () => (focused = inner) };
    return { name, inner, contains: (element) => element === inner };
}
let focused = null;

/** How long a screen reader is given to see the focus move: well beyond the frame or two it takes to be told. */
const SEEN_WITHIN_MS = 500;

test('what the focus left stays shown until a screen reader has seen the focus move, then goes', (t) => {
    t.mock.timers.enable({ apis: ['setTimeout'] });
    const choices = control('choices');
    const farewell = control('farewell');
    let ended = 0;
    const handOver = new HandOver([choices, farewell], () => focused, () => ++ended);
    focused = choices.inner;

    handOver.leave();
    assert.equal(handOver.leaving, choices);
    handOver.focus(farewell.inner);
    assert.equal(focused, farewell.inner, 'the focus moves at once');
    t.mock.timers.tick(SEEN_WITHIN_MS);
    assert.deepEqual([handOver.leaving, handOver.underWay, ended], [choices, true, 0], 'still shown');
    t.mock.timers.tick(1000);
    assert.deepEqual([handOver.leaving, handOver.underWay, ended], [null, false, 1], 'gone, once');
});

test('a second hand-over before the first ended keeps what the focus first left until the last ends', (t) => {
    t.mock.timers.enable({ apis: ['setTimeout'] });
    const [choices, farewell, over] = ['choices', 'farewell', 'over'].map(control);
    let ended = 0;
    const handOver = new HandOver([choices, farewell, over], () => focused, () => ++ended);
    focused = choices.inner;
    handOver.leave();
    handOver.focus(farewell.inner);
    t.mock.timers.tick(SEEN_WITHIN_MS);
    handOver.leave();
    handOver.focus(over.inner);
    assert.equal(handOver.leaving, farewell);
    t.mock.timers.tick(SEEN_WITHIN_MS);
    assert.deepEqual([handOver.underWay, ended], [true, 0]);
    t.mock.timers.tick(1000);
    assert.deepEqual([handOver.leaving, ended], [null, 1]);
});
