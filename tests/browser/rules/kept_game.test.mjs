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
const PLAYED = { identity: 'game-1', build: 'v1' };

/** A game kept in `storage` for the site at `scope`, played with PLAYED. */
function keptIn(storage, scope = A) {
    const { game } = KeptGame.open(storage, scope);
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
    assert.deepEqual(KeptGame.open(storage, A).found, { ...PLAYED, lines, check: { lines: 3, shown: 1234 } });
    assert.equal(KeptGame.open(storage, B).found, null, 'another copy on the origin keeps its own');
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
    assert.deepEqual(KeptGame.open(storage, A).found.check, { lines: 1, shown: 2 }, 'the check stays with its line count');
});

test('a dropped game is not kept', () => {
    const storage = new Storage();
    const game = keptIn(storage);
    game.add(lines[0]);
    game.drop();
    assert.equal(game.length, 0);
    assert.equal(KeptGame.open(storage, A).found, null);
});

test('storage full, refused or holding nonsense costs the place, never the game', () => {
    const full = new Storage({ room: 150 });
    const game = keptIn(full);
    game.add(lines[0]);
    assert.doesNotThrow(() => game.add({ how: 'send', text: 'x'.repeat(200), words: 'x' }));
    assert.equal(KeptGame.open(full, A).found, null, 'what was kept went with it, not half of it');
    assert.equal(game.length, 2, 'the game still counts its lines');

    const refused = new Storage({ refused: true });
    const kept = keptIn(refused);
    assert.doesNotThrow(() => kept.add(lines[0]));
    assert.doesNotThrow(() => kept.drop());
    assert.equal(KeptGame.open(null, A).found, null, 'no storage at all');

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
        assert.equal(KeptGame.open(storage, A).found, null, nonsense);
        assert.deepEqual(storage.keys, [], `${nonsense}: dropped`);
    }
});
