// Every scripted play-through in tests/replies, sent into the page line by line, shows screen by
// screen what its expected output (the .out beside it) holds, byte for byte.
import assert from 'node:assert/strict';
import { readdir, readFile } from 'node:fs/promises';
import { after, before, test } from 'node:test';

import { assertBeginsWith, escaped, expectedOutput, linesOf, openBrowsers } from './page_session.mjs';

const REPLIES = new URL('../replies/', import.meta.url);

let browsers;
before(async () => {
    browsers = await openBrowsers();
});
after(() => browsers?.close());

let first = true; // the first test says how long the engine took to start
for (const name of (await readdir(REPLIES)).filter((file) => file.endsWith('.txt')).sort()) {
    test(`${name} shows its expected output`, async (t) => {
        if (first) {
            t.diagnostic(`${browsers.engine} started in ${browsers.startMs} ms`);
            first = false;
        }
        const replies = await readFile(new URL(name, REPLIES), 'latin1');
        const expected = await expectedOutput(name.slice(0, -'.txt'.length));
        const session = await browsers.newSession();
        let shown = await session.shownSince();
        assertBeginsWith(expected, shown, 'the first screen');
        for (const [index, { text, end }] of linesOf(replies).entries()) {
            if ((await session.state()) !== 'reading') {
                break; // the game has ended; like the console game, it reads no further
            }
            await session.sendStep({ text, end });
            shown += await session.shownSince();
            assertBeginsWith(expected, shown, `after line ${index + 1} (${escaped(text)}, ${end})`);
        }
        assert.equal(shown, expected);
        assert.equal(await session.state(), 'key', 'the game waits for its final key');
        await session.close();
    });
}
