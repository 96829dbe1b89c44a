// A game played as the page plays it and saved as the page saves it: each line sent as the game
// asks for one, and the game's every byte and each line sent echoed into the console's copy. For
// the tests of going on from a saved transcript, and of the lines it gives the console game.
import { ConsoleCopy } from '../../../app/web/console_copy.js';
import { SentLines } from '../../../app/web/replies.js';

const forever = () => new Promise(() => {});

/**
 * Plays the game that `start` starts, given the page's side, with `steps` ({ how: 'send' or 'end',
 * text }, as SentLines sends them), until it waits for a line with none left or for its final
 * key; `wrote` is told each of its writes. Resolves with the saved transcript's bytes.
 */
export async function playAndSave(start, steps, wrote = () => {}) {
    const copy = new ConsoleCopy();
    const sent = new SentLines();
    let next = 0;
    let done;
    const waited = new Promise((resolve) => {
        done = resolve;
    });
    const write = (bytes) => {
        copy.echoed(bytes);
        wrote(bytes);
    };
    start({
        addPicture() {},
        showScreen: write,
        write,
        async read(capacity) {
            if (!sent.waiting) {
                if (next === steps.length) {
                    done();
                    return forever();
                }
                const { how, text } = steps[next++];
                copy.echoed(sent[how](text));
            }
            return sent.take(capacity);
        },
        waitForKey() {
            done();
            return forever();
        },
    });
    await waited;
    return copy.bytes;
}
