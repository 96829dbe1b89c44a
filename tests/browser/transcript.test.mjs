// What the log hands a screen reader, in any engine: one addition for each line of replies, whole
// when it lands (every screen it led to, each picture's description in its place and its strokes
// hidden, a blank option named), and after that nothing in it that a screen reader would read
// again. And the player's replies in the transcript, set apart from the game's bytes, in the page
// for a screen reader's browse mode, but never in the live log but hidden.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { openBrowsers } from './page_session.mjs';

let browsers;
before(async () => {
    browsers = await openBrowsers();
});
after(() => browsers?.close());

/** Starts recording every change to the log, in the page, as plain records. */
function watchLog(session) {
    return session.tab.evaluate(() => {
        const log = document.getElementById('log');
        const describe = (node) =>
            node.nodeType === Node.ELEMENT_NODE
                ? `${node.tagName.toLowerCase()}${node.className ? `.${node.className.split(' ').join('.')}` : ''}`
                : `#text ${JSON.stringify(node.textContent)}`;
        // Whether a screen reader could see the node: not inside anything hidden from it.
        const heard = (node) => {
            const element = node.nodeType === Node.ELEMENT_NODE ? node : node.parentElement;
            return element.closest('[aria-hidden="true"]') === null;
        };
        globalThis.logChanges = [];
        new MutationObserver((records) => {
            for (const record of records) {
                const where = record.target === log ? 'log' : describe(record.target);
                for (const node of record.addedNodes) {
                    globalThis.logChanges.push({ change: 'added', where, what: describe(node), heard: heard(node) });
                }
                if (record.type === 'attributes') {
                    const value = record.target.getAttribute(record.attributeName);
                    const change = `${record.attributeName}=${value}`;
                    globalThis.logChanges.push({ change, where, heard: heard(record.target) });
                }
                if (record.type === 'characterData') {
                    globalThis.logChanges.push({ change: 'text', where, heard: heard(record.target) });
                }
            }
        }).observe(log, { childList: true, subtree: true, attributes: true, characterData: true });
    });
}

/** What changed in the log since the last call, but what no screen reader reads: removals, the newest mark. */
async function heardChanges(session) {
    const changes = await session.tab.evaluate(() => globalThis.logChanges.splice(0));
    return changes.filter((change) => change.heard && !/^class=screen( newest)?$/.test(change.change));
}

/** In the page: the transcript's parts as lists of what they hold, a reply as "> words" (hidden: "(hidden)"). */
function transcriptParts() {
    const what = (element) => {
        if (element.classList.contains('reply')) {
            const said = element.querySelector('span')?.textContent ?? '';
            const hidden = element.closest('[aria-hidden="true"]') === null ? '' : ' (hidden)';
            return `> ${element.textContent.slice(said.length)}${hidden}`;
        }
        return `screen ${element.dataset.screen}`;
    };
    const list = (part) => Array.from(part.querySelectorAll('.reply, .screen'), what);
    const earlier = document.getElementById('earlier');
    const log = document.getElementById('log');
    return {
        earlier: list(earlier),
        log: list(log),
        turnsInLog: log.childElementCount,
        replySaid: [...new Set(Array.from(document.querySelectorAll('.reply'), (reply) => reply.querySelector('span')?.textContent))],
        earlierLive: earlier.closest('[aria-live], [role="log"], [role="status"]') !== null,
    };
}

test('a line of replies: its screens one addition to the log, in place of the last; its reply before them, outside the log', async () => {
    const session = await browsers.newSession();
    await session.newScreens();
    await watchLog(session);
    const earlier = ['screen 1'];
    let shown = 1;
    for (const line of ['1', '1 1 1', '4', '3 3 2 1']) {
        await session.sendLine(line);
        const where = `after "${line}"`;
        // What was in the log goes, unheard: removals are not read out.
        const oneTurn = [{ change: 'added', where: 'log', what: 'section.turn', heard: true }];
        assert.deepEqual(await heardChanges(session), oneTurn, where);
        const screens = Array.from(line.split(' '), () => `screen ${++shown}`);
        earlier.push(`> ${line}`);
        const parts = await session.tab.evaluate(transcriptParts);
        assert.deepEqual(
            parts,
            { earlier, log: screens, turnsInLog: 1, replySaid: ['Your reply: '], earlierLive: false },
            `${where}: the reply, said to be one, and what was heard before it, out of the live log`,
        );
        earlier.push(...screens);
    }
    // Lines taken while the game was busy are one line of replies: a reply between its screens
    // stays in its place, hidden while in the log, and is in the page once the log moves on.
    await session.tab.evaluate(() => {
        const line = document.getElementById('line');
        for (const words of ['1', '1']) {
            line.value = words;
            document.getElementById('reply').requestSubmit();
        }
    });
    await session.waitForGame();
    const busy = await session.tab.evaluate(transcriptParts);
    assert.deepEqual(busy.earlier.slice(-2), [`screen ${shown}`, '> 1']);
    assert.deepEqual(busy.log, [`screen ${shown + 1}`, '> 1 (hidden)', `screen ${shown + 2}`]);
    assert.deepEqual(await heardChanges(session), [{ change: 'added', where: 'log', what: 'section.turn', heard: true }]);
    await session.sendLine('1');
    const after = await session.tab.evaluate(transcriptParts);
    assert.deepEqual(after.earlier.slice(-4), [`screen ${shown + 1}`, '> 1', `screen ${shown + 2}`, '> 1']);
    // Each screen's options are read with it, once: answered, they show only as a copy that no
    // screen reader sees.
    const options = await session.tab.evaluate(() =>
        Array.from(document.querySelectorAll('#transcript .screen:not(.newest)'), (screen) => [
            screen.querySelector('.options.unseen') !== null,
            screen.querySelector('.options.answered:not([hidden])')?.getAttribute('aria-hidden'),
        ]),
    );
    assert.ok(options.length > 5);
    const newestShowsItsOptions = await session.tab.evaluate(
        () => document.querySelector('#transcript .newest .options.answered:not([hidden])') !== null,
    );
    assert.ok(!newestShowsItsOptions, 'the buttons show the newest screen’s options, not the transcript');
    assert.ok(options.every(([unseen, copy]) => unseen && copy === 'true'), JSON.stringify(options));
    await session.close();
});

test('a tap is kept with its number and label; a blank option is named for a screen reader', async () => {
    const session = await browsers.newSession();
    await session.newScreens();
    await session.tab.click('#choices button', 0);
    await session.waitForGame();
    const reply = await session.tab.evaluate(() => document.querySelector('#earlier .reply:last-child').textContent);
    assert.equal(reply, 'Your reply: 1. Not again...', 'its number and label');
    // The first screen's second and third options are blank, and so are the second's.
    const blank = await session.tab.evaluate(() => {
        const first = document.querySelector('#transcript .screen');
        const unseen = first.querySelector('.options.unseen');
        return {
            heard: unseen.textContent,
            seen: first.querySelector('.options.answered').textContent,
            buttons: Array.from(document.querySelectorAll('#choices button:not(.answered)'), (b) => b.getAttribute('aria-label')),
        };
    });
    assert.equal(blank.heard, '1. Not again...\n2. blank\n3. blank\n');
    // Unseen, in a pixel's width, and still three lines: wrapped, browse mode reads a letter a line.
    const lines = await session.tab.evaluate(() => {
        const text = document.querySelector('#transcript .screen .options.unseen');
        const range = document.createRange();
        range.selectNodeContents(text);
        return new Set(Array.from(range.getClientRects(), (rect) => Math.round(rect.top))).size;
    });
    assert.equal(lines, 3, 'the options for the ear, each on a line of its own');
    assert.equal(blank.seen, '1. Not again...\n2. \n3. \n');
    assert.deepEqual(blank.buttons, [null, '2. blank', '3. blank']);
    await session.close();
});
