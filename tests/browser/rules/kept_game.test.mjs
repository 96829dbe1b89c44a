// The kept games in storage: each game under the site's scope and its id, its lines in entries so
// that a line costs the same to keep however long the game; the tab names which game it plays, and
// holds it with a lock, so that a copied tab or another tab never plays it too; what this build
// cannot read is left alone, and what older builds kept whole is taken over; a full storage makes
// room by forgetting the oldest games no tab holds, and where none is left, storage full or
// refused is said once and never stops the game. The rules across tabs, builds and days are held
// in kept_rules.test.mjs.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { KeptGame, keptGameKey } from '../../../app/web/kept_game.js';
import { buildsNamed, OLDER_BUILDS } from '../../../app/web/kept_rules.js';
import { FakeLocks, FakeStorage } from './fake_browser.mjs';

const A = 'https://games.example/a/';
const B = 'https://games.example/b/';
const line = (text, how = 'send') => ({ how, text, words: text });

/** A browser: the site's storage and locks shared, a tab's `session` its own. */
function aBrowser({ abortError = false } = {}) {
    const site = new FakeStorage();
    const locks = new FakeLocks({ abortError });
    let clock = 0;
    const open = (session = new FakeStorage(), scope = A, said = [], waitMs = 1) => {
        const tab = {};
        return new KeptGame({
            tab: session,
            site,
            locks: locks.forTab(tab),
            scope,
            clock: () => ++clock,
            onLost: () => said.push('lost'),
            persist: () => said.push('persist'),
        })
            .open(waitMs)
            .then((kept) => Object.assign(kept, { session, close: () => locks.close(tab), held: () => locks.heldBy(tab) }));
    };
    return { site, locks, open };
}

/** A new game in `kept`, its `texts` sent, each showing a screen. */
function played(kept, texts, build = 'v1') {
    kept.keep(null, { identity: 'story-1', build });
    texts.forEach((text, index) => {
        kept.add(line(text));
        kept.noteShown(index + 100, index + 1, () => `screen ${index + 1}`);
    });
    return kept;
}

/** How many characters `storage` holds. */
const used = (storage) => [...storage.items].reduce((sum, [key, value]) => sum + key.length + value.length, 0);

/** The ids of the games `storage` keeps for the site at A. */
const keptIds = (storage) =>
    [...storage.items.keys()].map((key) => key.slice(keptGameKey(A).length)).filter((id) => /^[0-9a-f]+$/.test(id));

test('a tab comes back to its game, its lines in order with its check and newest screen; another copy of the site keeps its own', async () => {
    const browser = aBrowser();
    const first = played(await browser.open(), ['1', '2', '3']);
    first.close(); // a reload: the page before lets go
    const again = await browser.open(first.session);
    assert.deepEqual(again.found, {
        id: first.id,
        identity: 'story-1',
        build: 'v1',
        lines: [line('1'), line('2'), line('3')],
        check: { lines: 3, shown: 102 },
        where: 'screen 3',
        at: 3,
        over: false,
    });
    again.close();
    const other = played(await browser.open(first.session, B), ['2']);
    assert.notEqual(other.id, first.id, 'another copy on the origin keeps its own');
    other.close();
    assert.equal((await browser.open(first.session, A)).found?.id, first.id, 'the tab, back at the first copy, finds its game there');
});

test('a game that another tab plays is neither found by a copy of that tab nor offered; once that tab closes, it is offered', async () => {
    const browser = aBrowser();
    const playing = played(await browser.open(), ['1']);
    const copy = await browser.open(playing.session.copy());
    assert.equal(copy.found, null, 'the copied tab gets a game of its own');
    assert.equal(await copy.offer(), null);
    copy.close();
    playing.close();
    const later = await browser.open();
    assert.equal((await later.offer())?.id, playing.id);
});

test('a reloaded page waits for the page before it to let go of its game; a copied tab gives up on it at once, however the engine says so', { timeout: 10000 }, async () => {
    for (const abortError of [false, true]) {
        const browser = aBrowser({ abortError }); // engines before abort reasons reject with an AbortError
        const first = played(await browser.open(), ['1', '2']);
        const reloading = browser.open(first.session, A, [], 60000); // asks while the page before still holds it
        first.close();
        const reloaded = await reloading;
        assert.equal(reloaded.found?.id, first.id, `waited for it (${abortError})`);
        const copy = await browser.open(reloaded.session.copy());
        assert.equal(copy.found, null, 'the copy gets a game of its own');
        assert.equal(await copy.offer(), null, 'and is offered none while its tab plays it');
    }
});

test('a game at its farewell comes back to its tab only, and goes once that tab has', async () => {
    const browser = aBrowser();
    const quit = played(await browser.open(), ['1 1 3']);
    quit.finish();
    const other = await browser.open();
    assert.equal(await other.offer(), null, 'not offered while its tab is at the farewell');
    quit.close();
    const back = await browser.open(quit.session);
    assert.equal(back.found?.over, true, 'its tab comes back to the farewell');
    back.close();
    assert.equal(await (await browser.open()).offer(), null, 'no other visit is offered it');
    assert.deepEqual([...browser.site.items.keys()], [], 'and the next visit forgets it');
});

test('a game whose farewell storage had no room for is forgotten, never offered', async () => {
    for (const another of [false, true]) {
        const browser = aBrowser();
        const said = [];
        const playing = another && played(await browser.open(), ['3']); // its game cannot make room: its tab holds it
        const quit = played(await browser.open(new FakeStorage(), A, said), ['1', '2']);
        browser.site.room = used(browser.site) - 2; // no room even for the farewell's record, shorter by one
        quit.finish();
        quit.close();
        const left = another ? [playing.id] : [];
        await new Promise(setImmediate); // its room looked for among the games the other tab holds
        assert.deepEqual([said, keptIds(browser.site)], [['lost'], left], `another tab playing: ${another}`);
        playing && playing.close();
        assert.equal((await (await browser.open()).offer())?.id, left[0]);
    }
});

test('a screen shown after its line was kept is the one the game comes back to, and the one the offer names', async () => {
    const browser = aBrowser();
    const kept = played(await browser.open(), ['1', '2']);
    kept.noteShown(999, 2, () => 'the late screen');
    kept.close();
    const back = await browser.open(kept.session);
    assert.deepEqual([back.found.check, back.found.where], [{ lines: 2, shown: 999 }, 'the late screen']);
});

test('a game begun before its module named it is kept with the name the module gives', async () => {
    const browser = aBrowser();
    const kept = await browser.open();
    kept.keep(null, { build: 'v1' });
    kept.add(line('1'));
    kept.named('story-1');
    kept.close();
    const { identity, where } = (await browser.open(kept.session)).found;
    assert.deepEqual([identity, where], ['story-1', ''], 'named, and where it is not yet said');
});

test('the newest line sent decides which game is offered, and the offer names its newest screen', async () => {
    const browser = aBrowser();
    const one = played(await browser.open(), ['1']);
    const two = played(await browser.open(), ['1', '2']);
    one.add(line('2'));
    one.noteShown(7, 2, () => 'the hall');
    one.close();
    two.close();
    const offered = await (await browser.open()).offer();
    assert.deepEqual([offered.id, offered.where], [one.id, 'the hall']);
});

test('a game played on in a newer build records that build; the builds named are the newest played, so many at most', async () => {
    const browser = aBrowser();
    const kept = played(await browser.open(), ['1']);
    kept.close();
    const back = await browser.open(kept.session);
    back.keep(back.found, { build: 'v2' });
    assert.deepEqual(back.builds('v3'), ['v2']);
    const games = ['v1', 'v2', 'v3', 'v4', 'v5', 'v4'].map((build, at) => ({ build, at }));
    assert.deepEqual(buildsNamed(games, 'v5'), ['v4', 'v3', 'v2']);
    assert.equal(OLDER_BUILDS, 3);
});

test('a line costs the same to keep whatever the game’s length', async () => {
    const browser = aBrowser();
    const kept = played(await browser.open(), []);
    const costs = [];
    for (let count = 0; count < 400; ++count) {
        const before = browser.site.written;
        kept.add(line('2 1'));
        costs.push(browser.site.written - before);
    }
    const [early, late] = [Math.max(...costs.slice(0, 100)), Math.max(...costs.slice(300))];
    assert.ok(late <= early + 8, `${late} characters a line late in the game, ${early} early`); // a few more digits
    kept.close();
    assert.equal((await browser.open(kept.session)).found.lines.length, 400);
});

test('lines that a cut-short write left beyond the count of the game are not its lines', async () => {
    const browser = aBrowser();
    const kept = played(await browser.open(), ['1', '2']);
    const key = keptGameKey(A) + kept.id;
    browser.site.setItem(`${key} 0`, JSON.stringify([line('1'), line('2'), line('3')])); // its head never written
    kept.close();
    assert.deepEqual((await browser.open(kept.session)).found.lines, [line('1'), line('2')]);
});

test('what this build cannot read is left alone, and never offered', async () => {
    const browser = aBrowser();
    const nonsense = {
        [`${keptGameKey(A)}abc`]: '{"format":2}',
        [`${keptGameKey(A)}abd`]: '{',
        [`${keptGameKey(A)}abe`]: '{"identity":"s","build":"v1","lines":1,"check":null,"where":"","at":1,"over":false}', // its lines missing
        [`${keptGameKey(A)}abf`]: '{"identity":"s","build":"v1","lines":2,"check":null,"where":"","at":2,"over":false}',
        [`${keptGameKey(A)}abf 0`]: '[{"how":"send","text":"1","words":"1"},3]', // a bad line among good ones
        [`${keptGameKey(A)}ab0`]: '{"identity":"s","build":"v1","lines":1,"check":null,"where":"","at":3,"over":false}',
        [`${keptGameKey(A)}ab0 0`]: '[]', // an entry without its lines
        [`${keptGameKey(A)}ab0 1`]: '[{"how":"send","text":"1","words":"1"}]',
        'grimstep kept game https://games.example/a/': '{"id":"old","lines":[]}', // an older build's
    };
    for (const [key, value] of Object.entries(nonsense)) {
        browser.site.setItem(key, value);
    }
    const kept = await browser.open();
    assert.equal(await kept.offer(), null);
    played(kept, ['1']).drop();
    assert.deepEqual(Object.fromEntries(browser.site.items), nonsense);
    const session = new FakeStorage();
    session.setItem(`grimstep tab ${A}`, '"abe"');
    const tab = await browser.open(session);
    assert.deepEqual([tab.found, tab.held()], [null, []], 'a tab whose game is unreadable holds none');
});

test('storage full or refused is said once; the game goes on whole, and what was kept before stays as it was', async () => {
    for (const refused of [false, true]) {
        const browser = aBrowser();
        const said = [];
        const kept = played(await browser.open(new FakeStorage(), A, said), ['1', '2']);
        browser.site.refused = refused;
        browser.site.room = refused ? Infinity : 0;
        for (const text of ['3', '4', '5']) {
            assert.doesNotThrow(() => kept.add(line(text)));
        }
        assert.deepEqual(said, ['lost'], 'the loss said once');
        assert.equal(kept.length, 5, 'the game being played loses nothing');
        assert.equal(kept.builds('v2') === null, refused, 'storage that cannot be read lets no build go');
        browser.site.refused = false;
        kept.close();
        assert.deepEqual((await browser.open(kept.session)).found.lines.map(({ text }) => text), ['1', '2']);
    }
});

test('the browser is asked to keep the site for good as a player goes on with another visit’s game, and not in the middle of one', async () => {
    const browser = aBrowser();
    const said = [];
    const first = played(await browser.open(new FakeStorage(), A, said), ['1', '2']);
    first.close();
    const reloaded = await browser.open(first.session, A, said);
    reloaded.keep(reloaded.found, { build: 'v1' });
    reloaded.add(line('3'));
    reloaded.close();
    assert.deepEqual(said, [], 'neither a new game nor a reload asks');
    const visit = await browser.open(new FakeStorage(), A, said);
    visit.keep(await visit.offer(), { build: 'v1' });
    assert.deepEqual(said, ['persist']);
});

test('a dropped game is forgotten, its every entry', async () => {
    for (const length of [1, 15, 16, 17, 40]) {
        const browser = aBrowser();
        const kept = played(await browser.open(), Array.from({ length }, () => '1'));
        kept.drop();
        assert.deepEqual([...browser.site.items.keys()], [], `${length} lines`);
        assert.equal((await browser.open(kept.session)).found, null);
    }
});

test("a tab's game kept whole before games were kept for the site comes back, and is kept for the site from then on", async () => {
    const browser = aBrowser();
    const session = new FakeStorage();
    const old = { id: 'a1', identity: 'story-1', build: 'v0', lines: [line('1'), line('2')], check: { lines: 2, shown: 5 } };
    session.setItem('grimstep kept game https://games.example/a/', JSON.stringify(old));
    const kept = await browser.open(session);
    assert.deepEqual([kept.found.lines, kept.found.check, kept.found.build, kept.found.where], [old.lines, old.check, 'v0', '']);
    assert.equal(kept.whatToPlay('story-0', 'v1', () => true), 'go', 'to its build, which reads it as it was');
    assert.equal(session.items.size, 1, 'left as it was for that build');
    kept.keep(kept.found, { build: 'v1' });
    kept.add(line('3'));
    kept.close();
    const again = await browser.open(session);
    assert.deepEqual(again.found.lines.map(({ text }) => text), ['1', '2', '3']);
    assert.equal(session.getItem('grimstep kept game https://games.example/a/'), null, 'the old way of keeping it gone');
});

test("a tab's game kept whole before games were kept for the site, dropped as it comes back, is gone", async () => {
    const browser = aBrowser();
    const session = new FakeStorage();
    const old = { id: 'a1', identity: 'story-1', build: 'v0', lines: [line('1')], check: { lines: 1, shown: 5 } };
    session.setItem('grimstep kept game https://games.example/a/', JSON.stringify(old));
    const kept = await browser.open(session);
    kept.drop(); // it cannot come back: a new game begins
    kept.close();
    assert.equal((await browser.open(session)).found, null);
});

test('a full storage forgets the oldest games that no tab holds, one at a time, to keep every line of the game played, in order; only where none can go is the loss said', async () => {
    const browser = aBrowser();
    const long = (text) => text.repeat(60);
    const held = played(await browser.open(), [long('h')]); // the oldest, its tab open
    const [older, newer] = [await browser.open(), await browser.open()];
    played(older, [long('o')]).close();
    played(newer, [long('n')]).close();
    const said = [];
    const playing = played(await browser.open(new FakeStorage(), A, said), ['1']);
    browser.site.room = used(browser.site);
    const sent = ['1'];
    const goneAfter = [];
    while (said.length === 0 && sent.length < 100) {
        const burst = [`${sent.length}`, `${sent.length + 1}`];
        sent.push(...burst);
        const adding = burst.map((text) => playing.add(line(text))); // sent faster than locks are taken
        await Promise.all(adding);
        goneAfter.push([older.id, newer.id].filter((id) => !keptIds(browser.site).includes(id)));
        if (said.length === 0) {
            const head = JSON.parse(browser.site.getItem(keptGameKey(A) + playing.id));
            assert.equal(head.lines, sent.length, 'every line sent is kept while older games can go');
        }
    }
    assert.deepEqual(said, ['lost'], 'said once, where no game is left to go');
    const steps = [...new Set(goneAfter.map((gone) => gone.join(' ')))];
    assert.deepEqual(steps, [older.id, `${older.id} ${newer.id}`], 'the oldest first, one at a time');
    assert.ok(keptIds(browser.site).includes(held.id), 'a game another tab holds stays');
    playing.close();
    browser.site.room = Infinity;
    const kept = (await browser.open(playing.session)).found.lines.map(({ text }) => text);
    assert.deepEqual(kept, sent.slice(0, kept.length), 'what was kept is the game’s first lines, in order');
    assert.ok(kept.length > 1);
});

test('where the browser has no locks, a full storage forgets every other game, never the one played', async () => {
    const site = new FakeStorage();
    const said = [];
    const onLost = () => said.push('lost');
    const open = (session) => new KeptGame({ tab: session, site, locks: null, scope: A, clock: () => site.written, onLost }).open();
    const other = played(await open(new FakeStorage()), ['2'.repeat(200)]);
    const session = new FakeStorage();
    const playing = played(await open(session), ['1']);
    site.room = used(site);
    for (let count = 0; said.length === 0; ++count) {
        await playing.add(line('1'.repeat(30)));
    }
    assert.deepEqual(keptIds(site), [playing.id], `the other game went (${other.id}), the one played stays`);
    const back = await open(session);
    assert.equal(back.found.lines.length, playing.length - 1, 'every line kept but the one that found no room');
});

test("an older build's game kept for the site is offered like any other, and its old entry goes only once it is kept the new way", async () => {
    const oldKey = 'grimstep kept game https://games.example/a/';
    const lines = [line('1'), line('2 1')];
    const old = { id: 'a1b2', identity: 'story-1', lines, check: { lines: 2, shown: 9 }, where: 'the hall' };
    const browser = aBrowser();
    browser.site.setItem(oldKey, JSON.stringify(old));
    browser.site.room = used(browser.site); // full: it waits for a visit with room
    const full = await browser.open();
    assert.equal(await full.offer(), null);
    assert.equal(browser.site.getItem(oldKey), JSON.stringify(old), 'left as it was');
    full.close();
    browser.site.room = Infinity;
    const visit = await browser.open();
    const offered = await visit.offer();
    assert.deepEqual([offered.id, offered.lines, offered.check, offered.where], [old.id, old.lines, old.check, old.where]);
    assert.equal(visit.whatToPlay('story-1', 'v2', () => true), 'offer', 'in any build that plays the same game');
    assert.equal(browser.site.getItem(oldKey), null, 'the old entry gone');
    assert.deepEqual(visit.builds('v2'), [], 'it names no build to keep');
    visit.keep(offered, { build: 'v2' });
    visit.add(line('3'));
    visit.close();
    const later = await (await browser.open()).offer();
    assert.deepEqual([later.id, later.lines.length, later.build], [old.id, 3, 'v2']);
});

test("a tab's long game that an older build kept for the tab, and the site too, comes back to the tab whole, as one game offered to no other tab", async () => {
    const oldKey = 'grimstep kept game https://games.example/a/';
    const lines = Array.from({ length: 20 }, (_, index) => line(String(index % 3)));
    const old = { id: '5eed', identity: 'story-1', lines, check: { lines: 20, shown: 4 } };
    for (const onSite of [true, false]) {
        const browser = aBrowser();
        const session = new FakeStorage();
        session.setItem(oldKey, JSON.stringify({ ...old, build: 'v0' }));
        if (onSite) {
            browser.site.setItem(oldKey, JSON.stringify({ ...old, where: 'the hall' }));
        }
        const tab = await browser.open(session);
        assert.equal(tab.found.id, old.id);
        assert.equal(await (await browser.open()).offer(), null, 'the tab holds it');
        assert.equal((await browser.open(session.copy())).found, null, 'a copy of the tab gets a game of its own');
        tab.keep(tab.found, { build: 'v1' });
        tab.close();
        const back = await browser.open(session);
        assert.deepEqual(back.found?.lines, lines, 'every line, with none sent since');
        back.close();
        assert.deepEqual(keptIds(browser.site), [old.id], 'one game');
    }
});

test("an older build's record that this build cannot read is left alone", async () => {
    const oldKey = 'grimstep kept game https://games.example/a/';
    const good = { id: 'a1', identity: 'story-1', lines: [line('1')], check: null, where: 'the hall' };
    for (const record of [
        JSON.stringify({ ...good, lines: [line('1'), null] }),
        JSON.stringify({ ...good, lines: '1 2' }),
        JSON.stringify({ ...good, identity: undefined }),
        JSON.stringify({ ...good, where: 3 }),
        JSON.stringify({ ...good, check: { lines: 1 } }),
        '{"id":"a1","lines":',
    ]) {
        const browser = aBrowser();
        browser.site.setItem(oldKey, record);
        const kept = await browser.open();
        assert.equal(await kept.offer(), null, record);
        assert.deepEqual([...browser.site.items], [[oldKey, record]]);
    }
});
