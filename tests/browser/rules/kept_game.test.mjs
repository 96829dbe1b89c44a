// The game kept for a tab, and the site's newest game kept for another day: keyed by the site's
// scope, the site's named by the game it was played with and not by the build, forgotten with
// the game that ends, and never a reason for the game to stop when a storage is full, refused or
// holds nonsense.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { KeptGame, keptGameKey } from '../../../app/web/kept_game.js';

/** Session storage as a browser gives it: `room` characters at most, or refused outright. */
class Storage {
    #items = new Map();
    constructor({ room = Infinity, refused = false } = {}) {
        this.room = room;
        this.refused = refused;
    }
    getItem(key) {
        this.#check();
        return this.#items.get(key) ?? null;
    }
    setItem(key, value) {
        this.#check();
        const used = [...this.#items].reduce((sum, [k, v]) => sum + (k === key ? 0 : k.length + v.length), 0);
        if (used + key.length + value.length > this.room) {
            throw new Error('QuotaExceededError');
        }
        this.#items.set(key, value);
    }
    removeItem(key) {
        this.#check();
        this.#items.delete(key);
    }
    get keys() {
        return [...this.#items.keys()];
    }
    #check() {
        if (this.refused) {
            throw new Error('SecurityError');
        }
    }
}

const A = 'https://games.example/a/';
const B = 'https://games.example/b/';
const lines = [
    { how: 'send', text: '1 1', words: '1 1' },
    { how: 'send', text: '2', words: '2. Nope.' },
    { how: 'end', text: '', words: '' },
];
const PLAYED = { id: 'a1', identity: 'game-1', build: 'v1' };

/** A game kept in `storage` for the site at `scope`, played with PLAYED. */
function keptIn(storage, scope = A, site = null) {
    const { game } = KeptGame.open({ tab: storage, site }, scope);
    game.keep(PLAYED);
    return game;
}

test('a game comes back in its own scope, as it was sent, with the game and build it was played with', () => {
    const storage = new Storage();
    const game = keptIn(storage);
    for (const line of lines) {
        game.add(line);
    }
    game.noteShown(1234);
    assert.deepEqual(KeptGame.open({ tab: storage }, A).found, { ...PLAYED, lines, check: { lines: 3, shown: 1234 } });
    assert.equal(KeptGame.open({ tab: storage }, B).found, null, 'another copy on the origin keeps its own');
    assert.deepEqual(storage.keys, [keptGameKey(A)]);
});

test('what the game showed is noted with how many lines it had taken, and a game with no lines is not written', () => {
    const storage = new Storage();
    const game = keptIn(storage);
    game.noteShown(1);
    assert.deepEqual(storage.keys, [], 'nothing to keep yet');
    game.add(lines[0]);
    game.noteShown(2);
    game.add(lines[1]);
    assert.deepEqual(KeptGame.open({ tab: storage }, A).found.check, { lines: 1, shown: 2 }, 'the check stays with its line count');
});

test('a dropped game is not kept', () => {
    const storage = new Storage();
    const game = keptIn(storage);
    game.add(lines[0]);
    game.drop();
    assert.equal(game.length, 0);
    assert.equal(KeptGame.open({ tab: storage }, A).found, null);
});

test('storage full, refused or holding nonsense costs the place, never the game', () => {
    const full = new Storage({ room: 150 });
    const game = keptIn(full);
    game.add(lines[0]);
    assert.doesNotThrow(() => game.add({ how: 'send', text: 'x'.repeat(200), words: 'x' }));
    assert.equal(KeptGame.open({ tab: full }, A).found, null, 'what was kept went with it, not half of it');
    assert.equal(game.length, 2, 'the game still counts its lines');

    const refused = new Storage({ refused: true });
    const kept = keptIn(refused);
    assert.doesNotThrow(() => kept.add(lines[0]));
    assert.doesNotThrow(() => kept.drop());
    assert.equal(KeptGame.open({}, A).found, null, 'no storage at all');

    const nonsenses = [
        '{',
        '"1 1"',
        '{"version":"v1","lines":[]}', // an older page's, which named no game
        '{"identity":"g","build":"v1","check":null,"lines":[{"how":"eval","text":"1","words":"1"}]}',
        '{"identity":"g","build":"v1","check":{"lines":"1"},"lines":[]}',
    ];
    for (const nonsense of nonsenses) {
        const storage = new Storage();
        storage.setItem(keptGameKey(A), nonsense);
        assert.equal(KeptGame.open({ tab: storage }, A).found, null, nonsense);
        assert.deepEqual(storage.keys, [], `${nonsense}: dropped`);
    }
});

test("an old tab's game, kept before games had names, comes back all the same", () => {
    const storage = new Storage();
    storage.setItem(keptGameKey(A), JSON.stringify({ identity: 'game-1', build: 'v1', lines, check: null }));
    const { game, found } = KeptGame.open({ tab: storage }, A);
    assert.deepEqual(found.lines, lines);
    game.keep(found);
    game.add(lines[0]);
    assert.match(KeptGame.open({ tab: storage }, A).found.id, /^[0-9a-f]{16}$/, 'named from now on');
});

/** Two tabs of one browser: each its own session storage, the site's local storage shared. */
function twoTabs() {
    const site = new Storage();
    const tab = (id) => {
        const { game } = KeptGame.open({ tab: new Storage(), site }, A);
        game.keep({ id, identity: 'game-1', build: 'v1' });
        return game;
    };
    return { site, one: tab('one'), two: tab('two'), offered: () => KeptGame.open({ site }, A).foundOnSite };
}

test('the site keeps its newest game where it is and what it showed, by the game it was played with, not by the build', () => {
    const { site, one, offered } = twoTabs();
    one.add(lines[0]);
    one.noteShown(77, () => 'Your alarm clock rings');
    assert.deepEqual(offered(), {
        id: 'one',
        identity: 'game-1',
        lines: [lines[0]],
        check: { lines: 1, shown: 77 },
        where: 'Your alarm clock rings',
    });
    assert.equal(KeptGame.open({ site }, B).foundOnSite, null, 'another copy on the origin keeps its own');
});

test('the newest line sent, in whichever tab, decides which game is offered; ending a game forgets only that game', () => {
    const { one, two, offered } = twoTabs();
    one.add(lines[0]);
    two.add(lines[0]);
    assert.equal(offered().id, 'two');
    one.add(lines[1]);
    assert.equal(offered().id, 'one');
    two.drop();
    assert.equal(offered().id, 'one', "another tab's game stays offered");
    one.drop();
    assert.equal(offered(), null, 'an ended game is not offered');
});

test("a site's storage refused or full costs the game kept for another day, and nothing else", () => {
    for (const site of [new Storage({ refused: true }), new Storage({ room: 120 })]) {
        const tab = new Storage();
        const game = keptIn(tab, A, site);
        game.add(lines[0]);
        game.add({ how: 'send', text: 'x'.repeat(200), words: 'x' });
        assert.equal(KeptGame.open({ tab }, A).found.lines.length, 2, 'the tab keeps its place');
        assert.deepEqual(site.refused ? [] : site.keys, [], 'no half of a game is left on the site');
    }
    const nonsenses = [
        '{"id":"a","identity":"g","lines":[],"check":null,"where":""}', // no line sent: nothing to go on with
        '{"id":"a","identity":"g","lines":[{"how":"send","text":"1","words":"1"}],"check":null}', // where it is untold
        '{"identity":"g","lines":[{"how":"send","text":"1","words":"1"}],"check":null,"where":"x"}', // which game untold
    ];
    for (const nonsense of nonsenses) {
        const site = new Storage();
        site.setItem(keptGameKey(A), nonsense);
        assert.equal(KeptGame.open({ site }, A).foundOnSite, null, nonsense);
        assert.deepEqual(site.keys, [], `${nonsense}: dropped`);
    }
});
