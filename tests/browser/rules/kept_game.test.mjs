// The game kept for a tab: keyed by the site's scope, taken back only in the version it was played
// in, and never a reason for the game to stop when the storage is full, refused or holds nonsense.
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

test('a game comes back in its own scope and version, as it was sent', () => {
    const storage = new Storage();
    const { game } = KeptGame.open(storage, A, 'v1');
    for (const line of lines) {
        game.add(line);
    }
    assert.deepEqual(KeptGame.open(storage, A, 'v1').lines, lines);
    assert.deepEqual(KeptGame.open(storage, B, 'v1').lines, [], 'another copy on the origin keeps its own');
    assert.deepEqual(storage.keys, [keptGameKey(A)]);
});

test('a game kept in another version is dropped, and said to be', () => {
    const storage = new Storage();
    KeptGame.open(storage, A, 'v1').game.add(lines[0]);
    const kept = KeptGame.open(storage, A, 'v2');
    assert.deepEqual([kept.lines, kept.lostVersion], [[], true]);
    assert.deepEqual(storage.keys, [], 'nothing is left of it');
    assert.equal(KeptGame.open(storage, A, 'v2').lostVersion, false, 'and said once');
});

test('a dropped game is not kept', () => {
    const storage = new Storage();
    const { game } = KeptGame.open(storage, A, 'v1');
    game.add(lines[0]);
    game.drop();
    assert.equal(game.length, 0);
    assert.deepEqual(KeptGame.open(storage, A, 'v1').lines, []);
});

test('storage full, refused or holding nonsense costs the place, never the game', () => {
    const full = new Storage({ room: 120 });
    const { game } = KeptGame.open(full, A, 'v1');
    game.add(lines[0]);
    assert.doesNotThrow(() => game.add({ how: 'send', text: 'x'.repeat(200), words: 'x' }));
    assert.deepEqual(KeptGame.open(full, A, 'v1').lines, [], 'what was kept went with it, not half of it');
    assert.equal(game.length, 2, 'the game still counts its lines');

    const refused = new Storage({ refused: true });
    const kept = KeptGame.open(refused, A, 'v1');
    assert.doesNotThrow(() => kept.game.add(lines[0]));
    assert.doesNotThrow(() => kept.game.drop());
    assert.deepEqual(KeptGame.open(null, A, 'v1').lines, [], 'no storage at all');

    for (const nonsense of ['{', '"1 1"', '{"version":"v1","lines":[{"how":"eval","text":"1","words":"1"}]}']) {
        const storage = new Storage();
        storage.setItem(keptGameKey(A), nonsense);
        const opened = KeptGame.open(storage, A, 'v1');
        assert.deepEqual([opened.lines, opened.lostVersion], [[], false], nonsense);
        assert.deepEqual(storage.keys, [], `${nonsense}: dropped`);
    }
});
