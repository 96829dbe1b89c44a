// What a console shows of a game played with given lines, told by the native game itself: the
// built grimstep, its standard input a pipe (no terminal), what it prints on standard output. The
// page's saved transcript promises exactly that, with each line the game took echoed where it
// took it, as a terminal echoes it: after what the game had printed by then.
//
// Where that is comes from the native game too, never from the page: a game fed some lines and
// then the end of its input prints everything up to the point where it asks for more, then the
// farewell (it takes the end of the input as the player quitting, and waits for no key without a
// terminal). So the echo of the next line goes where that output, without its farewell, ends. This
// holds where the lines before ended with a line feed: after a line ended with Ctrl-D, the game may
// be in the middle of a number, which the end of the input completes, printing more. A line so
// ended is therefore only echoed as the game's last (the end of the input comes next).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';

import { escaped, FAREWELL } from './page_session.mjs';

/**
 * A line that the game cannot take as a number, after a line feed that ends whatever line it is
 * in: read, it prints a complaint, so it shows whether the game reads on.
 */
const NO_REPLY = Buffer.from('\nx\n');

/**
 * A line as the page gives it to the game: `how` it was sent ('send': Enter or an option button;
 * 'end': Ctrl-D) and its text; { how: 'end', text: '' } ends the input. Its bytes are also its echo.
 */
export function bytesOf({ how, text }) {
    return Buffer.from(how === 'send' ? `${text}\n` : text);
}

export class NativeGame {
    #binary;
    #printed = new Map(); // what the game printed for each input given, as text of a character per byte

    constructor(binary) {
        this.#binary = binary;
    }

    /** All the game prints for `input` (bytes) and then the end of the input, as text of a character per byte. */
    printed(input) {
        const key = input.toString('latin1');
        if (!this.#printed.has(key)) {
            const run = spawnSync(this.#binary, [], { input, maxBuffer: 64 * 1024 * 1024, timeout: 20_000 });
            assert.equal(run.error, undefined, `${this.#binary} did not run`);
            assert.equal(run.status, 0, `${this.#binary} exits with 0 for ${escaped(key)}: ${run.stderr}`);
            const output = run.stdout.toString('latin1');
            assert.ok(output.endsWith(FAREWELL), `the native game ends with its farewell for ${escaped(key)}`);
            this.#printed.set(key, output);
        }
        return this.#printed.get(key);
    }

    /**
     * The game played with `lines` as a console shows it: { text, ended, taken, screens }. `text`
     * is what a transcript saved now holds: the game's output with the echo of every line it took,
     * up to where it waits for the next; or to its farewell where it `ended` (the story's end, or
     * the end of the input). `taken`: how many of the lines it took; none after it ended.
     * `screens`: where in `text` the game's own bytes stand, between the echoes ([from, to)).
     */
    transcript(lines) {
        const played = this.#play(lines);
        if (played.unplaced !== null) {
            throw new Error(played.unplaced);
        }
        return played;
    }

    /** Whether the game played with `lines` is over: at its farewell, reading no more. */
    ends(lines) {
        return this.#play(lines).ended;
    }

    /** The transcript of `lines`, with `unplaced`: why an echo has no place that the game can tell, or null. */
    #play(lines) {
        let input = Buffer.alloc(0);
        let printed = this.printed(input);
        let text = '';
        let shown = 0; // of `printed`, what `text` holds
        let taken = 0;
        let ended = this.#readsNoMore(input, printed);
        let unplaced = null;
        const screens = [];
        const show = (bytes) => {
            screens.push([text.length, text.length + bytes.length]);
            text += bytes;
        };
        for (const line of lines) {
            if (ended) {
                break;
            }
            if (lines[taken - 1]?.how === 'end' && !isTheEnd(line)) {
                unplaced ??= `no place to tell for ${escaped(line.text)}: after a line ended with Ctrl-D only the end may come`;
            }
            const asked = printed.slice(0, -FAREWELL.length); // where the game asks for this line
            show(asked.slice(shown));
            text += bytesOf(line).toString('latin1');
            shown = asked.length;
            input = Buffer.concat([input, bytesOf(line)]);
            printed = this.printed(input);
            ++taken;
            ended = isTheEnd(line) || this.#readsNoMore(input, printed);
        }
        if (!ended && lines[taken - 1]?.how === 'end') {
            unplaced ??= 'the last line was ended with Ctrl-D: the game waits in the middle of a reply, at no place to tell';
        }
        show(printed.slice(shown, ended ? printed.length : -FAREWELL.length));
        return { text, ended, taken, unplaced, screens: screens.filter(([from, to]) => to > from) };
    }

    /** Whether the game fed `input`, which printed `printed`, is over: the story ended, and it reads no more. */
    #readsNoMore(input, printed) {
        return this.printed(Buffer.concat([input, NO_REPLY])) === printed;
    }
}

/** Whether `line` ends the input: Ctrl-D on an empty line. */
export function isTheEnd({ how, text }) {
    return how === 'end' && text === '';
}
