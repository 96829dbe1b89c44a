// The final wait: "Press any key to save yourself." ends at the next key pressed, tap made or
// click made from now on, from any source (a keyboard, a finger, a screen reader's or voice
// control's default action, a script's click()). Nothing typed or tapped before the wait counts,
// and nothing stays listening, or armed, once it ended.
import { endsTheWait } from './replies.js';

/**
 * Resolves with how the wait ended: 'key', 'tap' or 'click'. `document`: where keys and clicks
 * arrive; `root`: where a finger lifts; `since`: the page's clock at the wait's start; `signal`:
 * aborts the wait, for a game thrown away; `tools`: the page's own tools, as a terminal's menu is
 * no key for the game: a click, tap or key on them ends nothing. What the ending key or tap does
 * next is taken care of as it ends the wait, before anything else can reach the page.
 */
export function waitForEnding(document, root, since, signal, tools = null) {
    return new Promise((resolve) => {
        const listening = new AbortController();
        signal.addEventListener('abort', () => listening.abort(), { once: true });
        const options = { capture: true, signal: listening.signal };
        const ended = (event, how) => {
            // What led here is older than the wait: it does not end it.
            if (event.timeStamp < since) {
                return;
            }
            listening.abort();
            if (how === 'tap') {
                swallowTheTapsClick(document);
            } else if (how === 'key') {
                ignoreTheEndingKey(document, event.code);
            }
            resolve({ how });
        };
        document.addEventListener(
            'keydown',
            (event) => {
                // Tab and Shift+Tab move the focus, here as anywhere: to the tools too. WebKitGTK
                // names Shift+Tab's key "Unidentified", but not its code.
                if (endsTheWait(event) && event.code !== 'Tab' && event.key !== 'Tab' && !onTheTools(tools, event)) {
                    event.preventDefault(); // nor types, nor presses a button
                    ended(event, 'key');
                }
            },
            options,
        );
        // A tap ends it when the finger lifts, anywhere on the page (some phones send no click
        // for a tap on plain text), but not when the finger scrolls instead.
        root.addEventListener('pointerup', (event) => onTheTools(tools, event) || ended(event, 'tap'), options);
        document.addEventListener(
            'click',
            (event) => {
                if (!onTheTools(tools, event)) {
                    event.preventDefault();
                    ended(event, 'click');
                }
            },
            options,
        );
    });
}

/** Whether `event` is the tools' own: a pointer's, a click or a key on any of them (a button, a radio, a field). */
function onTheTools(tools, event) {
    return tools !== null && tools.contains(event.target);
}

/**
 * After a tap ended the wait: the click that the same tap makes presses nothing, whatever appears
 * under the finger. Only a pointer's click is one (a key's and a script's have no `detail`), and
 * the next finger down or key pressed is something new: the swallowing ends there. A finger's tap
 * makes no mouse press either, which would take the focus from "Play again" to the page, as late
 * as a busy phone sends it.
 */
function swallowTheTapsClick(document) {
    const armed = new AbortController();
    const options = { capture: true, signal: armed.signal };
    document.addEventListener('touchend', (event) => event.cancelable && event.preventDefault(), { ...options, passive: false });
    document.addEventListener(
        'click',
        (event) => {
            if (event.detail > 0) {
                event.preventDefault();
                event.stopPropagation();
            }
            armed.abort();
        },
        options,
    );
    document.addEventListener('pointerdown', () => armed.abort(), options);
    document.addEventListener('keydown', () => armed.abort(), options);
}

/**
 * After a key ended the wait, the focus moves on to "Play again" at once, whether the key's
 * release ever reaches the page or not: that key's repeats and its release must not press it.
 * Ends at the key's release, at another key, or at a pointer.
 */
function ignoreTheEndingKey(document, code) {
    const ignoring = new AbortController();
    const options = { capture: true, signal: ignoring.signal };
    document.addEventListener(
        'keydown',
        (event) => {
            if (event.repeat && event.code === code) {
                event.preventDefault();
            } else {
                ignoring.abort();
            }
        },
        options,
    );
    document.addEventListener(
        'keyup',
        (event) => {
            if (event.code === code) {
                event.preventDefault();
                ignoring.abort();
            }
        },
        options,
    );
    document.addEventListener('pointerdown', () => ignoring.abort(), options);
}
