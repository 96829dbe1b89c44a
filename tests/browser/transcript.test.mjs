// What the log hands a screen reader, in any engine: one addition for each line of replies, whole
// when it lands (the reply, then every screen it led to, each picture's description in its place
// and its strokes hidden, a blank option named), and after that nothing in it that a screen reader
// would read again. And the player's replies in the transcript, set apart from the game's bytes.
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

test('one line of replies is one addition to the log: the reply, then its screens; nothing read is read again', async () => {
    const session = await browsers.newSession();
    await session.newScreens();
    await watchLog(session);
    for (const line of ['1', '1 1 1', '4', '3 3 2 1']) {
        await session.sendLine(line);
        const where = `after "${line}"`;
        const oneTurn = [{ change: 'added', where: 'log', what: 'section.turn', heard: true }];
        assert.deepEqual(await heardChanges(session), oneTurn, where);
        const turn = await session.tab.evaluate(() => {
            const last = document.getElementById('log').lastElementChild;
            const reply = last.firstElementChild;
            return {
                reply: reply.classList.contains('reply') ? [reply.textContent, reply.getAttribute('aria-hidden')] : null,
                screens: last.querySelectorAll('.screen').length,
            };
        });
        // Shown, not heard: the player heard their keys a moment before.
        assert.deepEqual(turn.reply, [`> ${line}`, 'true'], `${where}: the reply starts what it brought, for the eye alone`);
        assert.equal(turn.screens, line.split(' ').length, `${where}: every screen it brought`);
    }
    // Each screen's options are read with it, once: answered, they show only as a copy that no
    // screen reader sees.
    const options = await session.tab.evaluate(() =>
        Array.from(document.querySelectorAll('#log .screen:not(.newest)'), (screen) => [
            screen.querySelector('.options.unseen') !== null,
            screen.querySelector('.options.answered:not([hidden])')?.getAttribute('aria-hidden'),
        ]),
    );
    assert.ok(options.length > 5);
    const newestShowsItsOptions = await session.tab.evaluate(
        () => document.querySelector('#log .newest .options.answered:not([hidden])') !== null,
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
    const reply = await session.tab.evaluate(() => {
        const echo = document.querySelector('#log .turn:last-child .reply');
        return [echo.textContent, echo.closest('[aria-hidden=true]') === echo];
    });
    assert.deepEqual(reply, ['> 1. Not again...', true], 'shown, and not heard: the button was, a moment before');
    // The first screen's second and third options are blank, and so are the second's.
    const blank = await session.tab.evaluate(() => {
        const first = document.querySelector('#log .screen');
        const unseen = first.querySelector('.options.unseen');
        return {
            heard: unseen.textContent,
            seen: first.querySelector('.options.answered').textContent,
            buttons: Array.from(document.querySelectorAll('#choices button:not(.answered)'), (b) => b.getAttribute('aria-label')),
        };
    });
    assert.equal(blank.heard, '1. Not again...\n2. blank\n3. blank\n');
    assert.equal(blank.seen, '1. Not again...\n2. \n3. \n');
    assert.deepEqual(blank.buttons, [null, '2. blank', '3. blank']);
    await session.close();
});
