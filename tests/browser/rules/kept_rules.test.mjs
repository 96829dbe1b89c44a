// The kept games' rules against a model of a player's browser: tabs that open, reload, close, are
// copied, discarded and restored; lines sent, farewells, "New game", a game replaced by another's
// lines (going on from a transcript); builds deployed, of the same story or another, and tidied by
// the worker to what the kept games name; storage that fills, is refused, or is wiped after a week
// without a visit; the game an older build kept for the site; and another day, on a clock the test
// holds. Random runs of those, from a fixed seed (GRIMSTEP_MODEL_SEED replays another,
// GRIMSTEP_MODEL_RUNS runs more), each step checked: no game played in two tabs, no game offered
// that another tab plays or that reached its farewell, the newest game offered and the newest
// screen named, every line kept comes back in order, a tab records the build it plays in, a build
// stays while a kept game names it, what cannot be read is left alone, a line costs the same to
// keep whatever the game's length, a full storage forgets the oldest games no tab holds to keep the
// game played, an older build's game is taken over, and storage that fails with nothing left to
// forget is said once. fast-check comes from the browser tests' packages (GRIMSTEP_NPM_DIR).
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { env } from 'node:process';
import { test } from 'node:test';

import { KeptGame, keptGameKey } from '../../../app/web/kept_game.js';
import {
    isHead,
    isLine,
    KEPT_GAMES,
    offerable,
    OLDER_BUILDS,
    toForget,
    whatToPlay,
} from '../../../app/web/kept_rules.js';
import { FakeLocks, FakeStorage } from './fake_browser.mjs';

let fc = null;
try {
    fc = createRequire(`${env.GRIMSTEP_NPM_DIR}/`)('fast-check');
} catch {
    // skipped below, saying why
}

const SCOPE = 'https://games.example/grimstep/';
const DAY = 24 * 60 * 60 * 1000;
/** The most characters that keeping one short line may write, however long the game. */
const LINE_COST = 1600;
/** Records of another build's making, or nonsense: no build that cannot read them removes them. */
const UNREADABLE = {
    [`${keptGameKey(SCOPE)}abc`]: '{"format":2,"moves":"1 1 2"}',
    [`${keptGameKey(SCOPE)}abc 0`]: 'not json',
    [`${keptGameKey(SCOPE)}not-an-id`]: '{}',
};

/** The browser: its local storage, its locks, its tabs, the builds served and kept, and the clock. */
class World {
    local = new FakeStorage();
    locks = new FakeLocks();
    now = Date.UTC(2026, 0, 1);
    builds = [{ version: 'v0', identity: 'story-0' }];
    keptBuilds = new Set(['v0']); // the worker's
    squeezed = false; // whether the last tidy named as many older builds as it keeps
    tabs = [];
    wiped = false;
    old = null; // the game that a build before games were kept each apart kept for the site, until taken over

    constructor() {
        for (const [key, value] of Object.entries(UNREADABLE)) {
            this.local.setItem(key, value);
        }
    }

    get newest() {
        return this.builds.at(-1);
    }

    /** A page's kept games, of a tab or none. */
    keptFor(tab = null) {
        return new KeptGame({
            tab: tab?.session ?? null,
            site: this.local,
            locks: this.locks.forTab(tab ?? {}),
            scope: SCOPE,
            clock: () => this.now,
            onLost: () => ++tab.lost,
        });
    }

    alive() {
        return this.tabs.filter((tab) => tab.alive);
    }
}

/** A tab: its session storage, its page's kept games, the build folder it was sent to (or null), what it lost. */
class Tab {
    alive = true;
    kept = null;
    apart = null;
    build = null; // the build its page plays
    lost = 0;
    constructor(session = new FakeStorage()) {
        this.session = session;
    }
}

/** The model: each game's lines as sent, whether it reached its farewell, its newest screen and time, and whether storage failed it. */
const newModel = () => ({ games: new Map() });

function gameOf(model, id) {
    if (!model.games.has(id)) {
        model.games.set(id, { lines: [], over: false, where: '', at: 0, broken: false });
    }
    return model.games.get(id);
}

/** The ids that alive tabs other than `tab` play or offer. */
const heldByOthers = (world, tab) =>
    new Set(world.alive().filter((other) => other !== tab && other.kept !== null).map((other) => other.kept.id ?? other.kept.offered?.id));

/** Fails unless `lines` are the game's as sent: all of them, or where storage failed it, the first of them. */
function assertLines(model, id, lines, what) {
    const game = gameOf(model, id);
    if (game.broken) {
        assert.deepEqual(lines, game.lines.slice(0, lines.length), `${what}: what was kept of a game storage failed`);
    } else {
        assert.deepEqual(lines, game.lines, `${what}: every line sent, in order`);
    }
}

/** The heads of the games the site keeps that this build reads, by id. */
function storedHeads(world) {
    const heads = new Map();
    const prefix = keptGameKey(SCOPE);
    for (const [key, value] of world.local.items) {
        const id = key.slice(prefix.length);
        const head = key.startsWith(prefix) && /^[0-9a-f]+$/.test(id) ? JSON.parse(value) : null;
        if (isHead(head)) {
            heads.set(id, head);
        }
    }
    return heads;
}

/**
 * Keeps what `tab` keeps with `keep` (add, noteShown or keep), which resolves, where storage is
 * full, once older games made room or the loss was said: what went went oldest first, was held by
 * no tab, and is gone from the model; a loss is said only where every other game kept is held.
 */
async function keptThrough(world, model, tab, keep) {
    const before = storedHeads(world);
    const lostBefore = tab.lost;
    await keep();
    const after = storedHeads(world);
    const held = heldByOthers(world, tab).add(tab.kept.id);
    const gone = [...before].filter(([id]) => !after.has(id) && id !== tab.kept.id);
    for (const [id, head] of gone) {
        assert.ok(!held.has(id), 'a game a tab holds, another’s or its own, never goes to make room');
        for (const [other, stays] of after) {
            assert.ok(held.has(other) || stays.at >= head.at, 'the oldest games no tab holds go first');
        }
        model.games.delete(id);
    }
    if (tab.lost > lostBefore && !world.local.refused) {
        const free = [...after.keys()].filter((id) => !held.has(id));
        assert.deepEqual(free, [], 'a loss is said only where no other game can go');
    }
}

/** What the model says a tab with no game of its own offers: the newest begun game that no other tab plays, not at its farewell. */
function expectedOffer(world, model, tab) {
    const held = heldByOthers(world, tab);
    const offerable = [...model.games]
        .filter(([id, game]) => !held.has(id) && !game.over && game.lines.length > 0)
        .sort(([, a], [, b]) => b.at - a.at);
    return offerable[0]?.[0] ?? null;
}

/** The tab's page loads, as page.js boots: its own game, else an offer (gone on with where `goOn`), else a new game. */
async function load(world, model, tab, goOn) {
    world.locks.close(tab); // the page before lets go
    tab.alive = true;
    tab.lost = 0; // a new page, which says it again
    const build =
        tab.apart !== null && world.keptBuilds.has(tab.apart) ? world.builds.find((b) => b.version === tab.apart) : world.newest;
    tab.build = build;
    const storedGame = (id) => !world.local.refused && world.local.getItem(keptGameKey(SCOPE) + id) !== null;
    const before = [...model.games.keys()].filter(storedGame);
    tab.kept = await world.keptFor(tab).open(1);
    const { found } = tab.kept;
    takenOver(world, model);
    const brokenAny = [...model.games.values()].some((game) => game.broken) || world.local.refused;
    if (found) {
        assert.ok(!heldByOthers(world, tab).has(found.id), 'a game another tab plays is not this one’s');
        assertLines(model, found.id, found.lines, 'a game that comes back');
    }
    // What went as the tab opened: a game at its farewell, or beyond the games kept, never one another tab plays.
    for (const id of before) {
        if (!storedGame(id)) {
            const game = gameOf(model, id);
            assert.ok(!heldByOthers(world, tab).has(id), 'a game another tab plays is not forgotten');
            if (!game.over && !game.broken) {
                const newer = [...model.games.values()].filter((other) => other.at > game.at && other.lines.length > 0);
                assert.ok(newer.length >= KEPT_GAMES - 1, 'an unfinished game goes only beyond the games kept');
            }
            model.games.delete(id);
        }
    }
    const offered = found ? null : await tab.kept.offer();
    if (!found && !brokenAny) {
        assert.equal(offered?.id ?? null, expectedOffer(world, model, tab), 'the newest game that no tab plays is offered');
    }
    if (offered) {
        const game = gameOf(model, offered.id);
        assert.ok(!game.over, 'a game at its farewell is not offered');
        assert.ok(!heldByOthers(world, tab).has(offered.id), 'a game another tab plays is not offered');
        assertLines(model, offered.id, offered.lines, 'a game offered');
        if (!game.broken) {
            assert.equal(offered.where, game.where, 'the offer names the newest screen');
        }
    }
    const apart = (version) => tab.apart === null && world.keptBuilds.has(version);
    const what = tab.kept.whatToPlay(build.identity, build.version, apart);
    if (what === 'go') {
        tab.apart = found.build;
        return load(world, model, tab, goOn);
    }
    if (what === 'come back' || (what === 'offer' && goOn)) {
        await keptThrough(world, model, tab, () => tab.kept.keep(found ?? offered, { build: build.version }));
        gameOf(model, tab.kept.id).lines = [...(found ?? offered).lines]; // the game plays on from what came back
        const head = JSON.parse(world.local.getItem(keptGameKey(SCOPE) + tab.kept.id) ?? 'null');
        if (head !== null && !world.local.refused && world.local.room === Infinity) {
            assert.equal(head.build, build.version, 'a game played in a newer build records it');
        }
        return;
    }
    if (what === 'lose' && found) {
        assert.ok(!world.keptBuilds.has(found.build) && world.squeezed, `a game is lost only where its build had to go: ${found.build}`);
    }
    newGame(world, model, tab, build);
}

function newGame(world, model, tab, build = tab.build) {
    const was = tab.kept.id ?? tab.kept.found?.id ?? tab.kept.offered?.id;
    tab.kept.drop();
    if (!world.local.refused) {
        model.games.delete(was); // else it could not be forgotten: it is kept as it was
    }
    tab.kept.keep(null, { identity: build.identity, build: build.version });
}

/**
 * The game an older build kept for the site is one of the site's once a page opens: its old entry
 * goes once it is kept as the site's games are, and only where storage is full or refused is it
 * left for another visit.
 */
function takenOver(world, model) {
    const key = keptGameKey(SCOPE).trimEnd();
    if (world.old === null || world.local.items.get(key) === JSON.stringify(world.old)) {
        assert.ok(world.old === null || world.local.refused || world.local.room !== Infinity, 'an older build’s game is taken over');
        return;
    }
    const { id, lines, where } = world.old;
    assert.ok(storedHeads(world).has(id), 'the old entry goes only once the game is kept the new way');
    model.games.set(id, { lines: [...lines], over: false, where, at: 0, broken: false });
    world.old = null;
}

/** Sends `texts`, each a line, and notes the screen each brings. */
async function send(world, model, tab, texts) {
    const game = gameOf(model, tab.kept.id);
    for (const text of texts) {
        const line = { how: 'send', text, words: text };
        world.now += 1000;
        const lostBefore = tab.lost;
        const written = world.local.written;
        game.lines.push(line);
        game.at = world.now;
        await keptThrough(world, model, tab, () => tab.kept.add(line));
        const where = `screen ${game.lines.length} of ${tab.kept.id}`;
        await keptThrough(world, model, tab, () => tab.kept.noteShown(game.lines.length * 7, game.lines.length, () => where));
        if (tab.lost !== lostBefore || tab.lost > 0) {
            game.broken = true;
        } else {
            game.where = where;
        }
        assert.ok(world.local.written - written <= LINE_COST, `a line cost ${world.local.written - written} characters to keep`);
        assert.equal(tab.kept.length, game.lines.length, 'the game being played loses nothing');
    }
}

/** Checks after every step. */
function invariants(world) {
    const ids = world.alive().map((tab) => tab.kept?.id).filter((id) => id != null);
    assert.equal(new Set(ids).size, ids.length, 'no game is played in two tabs');
    for (const tab of world.alive()) {
        assert.ok(tab.lost <= 1, 'storage that fails is said once');
    }
    if (!world.wiped) {
        for (const [key, value] of Object.entries(UNREADABLE)) {
            assert.equal(world.local.items.get(key), value, 'what this build cannot read is left alone');
        }
    }
    const builds = world.keptFor().builds(world.newest.version) ?? [];
    assert.ok(builds.length <= OLDER_BUILDS && !builds.includes(world.newest.version));
}

const pick = (world, index, alive = true) => {
    const tabs = world.tabs.filter((tab) => tab.alive === alive);
    return tabs.length === 0 ? null : tabs[index % tabs.length];
};

/** One step of the player's, the browser's or the host's, as a fast-check command. */
function step(name, check, run) {
    return (...args) => ({
        check: (model) => check(model, ...args),
        run: async (model, world) => {
            await run(model, world, ...args);
            invariants(world);
        },
        toString: () => `${name}(${args.map((arg) => JSON.stringify(arg)).join(', ')})`,
    });
}

const always = () => true;
const withTab = (world, index, alive = true) => pick(world, index, alive);

function commands() {
    const index = fc.nat(20);
    const line = fc.constantFrom('1', '2', '3', '1 1', '2 2 1', 'x', '');
    const [open, duplicate, reload, close, discard, restore, sendLines, ...others] = steps(index, line);
    // Lines and loads more often than the rest, so that games grow and come back.
    return [open, open, duplicate, reload, reload, close, close, discard, restore, sendLines, sendLines, sendLines, ...others];
}

function steps(index, line) {
    return [
        fc.boolean().map(step('open a tab', always, async (model, world, goOn) => {
            const tab = new Tab();
            world.tabs.push(tab);
            await load(world, model, tab, goOn);
        })),
        fc.tuple(index, fc.boolean()).map(([i, goOn]) =>
            step('duplicate', always, async (model, world) => {
                const from = withTab(world, i);
                if (from) {
                    const tab = new Tab(from.session.copy());
                    tab.apart = from.apart;
                    world.tabs.push(tab);
                    await load(world, model, tab, goOn);
                }
            })(i, goOn),
        ),
        fc.tuple(index, fc.boolean()).map(([i, goOn]) =>
            step('reload', always, async (model, world) => {
                const tab = withTab(world, i);
                if (tab) {
                    await load(world, model, tab, goOn);
                }
            })(i, goOn),
        ),
        index.map(step('close', always, async (model, world, i) => {
            const tab = withTab(world, i);
            if (tab) {
                world.locks.close(tab);
                world.tabs.splice(world.tabs.indexOf(tab), 1);
            }
        })),
        index.map(step('discard', always, async (model, world, i) => {
            const tab = withTab(world, i);
            if (tab) {
                world.locks.close(tab);
                tab.alive = false;
                tab.kept = null;
            }
        })),
        fc.tuple(index, fc.boolean()).map(([i, goOn]) =>
            step('restore', always, async (model, world) => {
                const tab = withTab(world, i, false);
                if (tab) {
                    await load(world, model, tab, goOn);
                }
            })(i, goOn),
        ),
        fc.tuple(index, fc.array(line, { minLength: 1, maxLength: 40 })).map(([i, texts]) =>
            step('send', always, async (model, world) => {
                const tab = withTab(world, i);
                if (tab && !gameOf(model, tab.kept.id).over) {
                    await send(world, model, tab, texts);
                }
            })(i, texts),
        ),
        index.map(step('farewell', always, async (model, world, i) => {
            const tab = withTab(world, i);
            if (tab) {
                tab.kept.finish();
                if (world.local.refused) {
                    gameOf(model, tab.kept.id).broken = true; // kept as it was, not at its farewell
                } else {
                    gameOf(model, tab.kept.id).over = true;
                }
            }
        })),
        index.map(step('the final key, then "Play again"', always, async (model, world, i) => {
            const tab = withTab(world, i);
            if (tab && gameOf(model, tab.kept.id).over) {
                newGame(world, model, tab);
            }
        })),
        index.map(step('"New game"', always, async (model, world, i) => {
            const tab = withTab(world, i);
            if (tab) {
                newGame(world, model, tab);
            }
        })),
        fc.tuple(index, fc.array(line, { maxLength: 30 })).map(([i, texts]) =>
            step('go on from a transcript', always, async (model, world) => {
                const tab = withTab(world, i);
                if (tab) {
                    newGame(world, model, tab);
                    await send(world, model, tab, texts);
                }
            })(i, texts),
        ),
        fc.boolean().map(step('deploy', always, async (model, world, sameStory) => {
            const version = `v${world.builds.length}`;
            const identity = sameStory ? world.newest.identity : `story-${world.builds.length}`;
            world.builds.push({ version, identity });
            world.keptBuilds.add(version);
        })),
        fc.constant(null).map(step('tidy', always, async (model, world) => {
            const named = world.keptFor().builds(world.newest.version);
            if (named === null) {
                return; // a page that cannot read the games kept lets no build go
            }
            const live = world.alive().map((tab) => tab.build.version); // the worker keeps the builds that windows play
            world.keptBuilds = new Set([world.newest.version, ...named, ...live]);
            world.squeezed = named.length === OLDER_BUILDS;
        })),
        fc.constantFrom('full', 'full', 'refused', 'roomy', 'roomy').map(step('storage', always, async (model, world, how) => {
            world.local.refused = how === 'refused';
            world.local.room = how === 'full' ? world.local.items.size === 0 ? 0 : usedBy(world.local) : Infinity;
        })),
        fc.tuple(fc.boolean(), fc.array(line, { minLength: 1, maxLength: 40 }), fc.array(fc.nat(15), { minLength: 16, maxLength: 16 })).map(
            (args) => step('an older build’s game on a fresh site', always, async (model, world, sameStory, texts, digits) => {
                if (model.games.size === 0 && storedHeads(world).size === 0) {
                    const lines = texts.map((text) => ({ how: 'send', text, words: text }));
                    const identity = sameStory ? world.newest.identity : 'story-before';
                    const id = digits.map((digit) => digit.toString(16)).join('');
                    world.old = { id, identity, lines, check: { lines: lines.length, shown: 1 }, where: 'where it was' };
                    world.local.items.set(keptGameKey(SCOPE).trimEnd(), JSON.stringify(world.old)); // kept before
                }
            })(...args),
        ),
        fc.array(line, { minLength: 1, maxLength: 10 }).map(
            step('a game played in a tab since closed, then storage full', always, async (model, world, texts) => {
                const tab = new Tab();
                world.tabs.push(tab);
                await load(world, model, tab, false);
                await send(world, model, tab, texts);
                world.locks.close(tab);
                world.tabs.splice(world.tabs.indexOf(tab), 1);
                world.local.refused = false;
                world.local.room = usedBy(world.local);
            }),
        ),
        fc.integer({ min: 1, max: 10 }).map(step('another day', always, async (model, world, days) => {
            world.now += days * DAY;
            if (days >= 7 && world.alive().length === 0) {
                world.local.items.clear(); // Safari: a week without a visit
                world.wiped = true;
                model.games.clear();
                world.old = null;
            }
        })),
    ];
}

function usedBy(storage) {
    let used = 0;
    for (const [key, value] of storage.items) {
        used += key.length + value.length;
    }
    return used;
}

test('the kept games keep their rules through random tabs, builds, days and storage', { skip: fc === null && 'fast-check is missing (cmake --workflow --preset web installs it)' }, async () => {
    const seed = Number(env.GRIMSTEP_MODEL_SEED ?? 20261214);
    const numRuns = Number(env.GRIMSTEP_MODEL_RUNS ?? 300);
    const path = env.GRIMSTEP_MODEL_PATH; // replays one run: the path a failure gives
    try {
        await fc.assert(
            fc.asyncProperty(fc.commands(commands(), { maxCommands: 80, size: 'max' }), (steps) =>
                fc.asyncModelRun(() => ({ model: newModel(), real: new World() }), steps),
            ),
            { seed, numRuns, path },
        );
    } catch (error) {
        const failed = /path: "([^"]*)"/.exec(error.message)?.[1];
        error.message += `\n${error.cause?.message ?? ''}\nReplay with GRIMSTEP_MODEL_SEED=${seed} GRIMSTEP_MODEL_PATH=${failed}`;
        throw error;
    }
});

// The rules one at a time, on the records and games a page meets: what another build kept (or
// nonsense) is not this build's, and is left alone; what this build keeps is read.
const HEAD = {
    identity: 'story-1',
    build: 'v1',
    lines: 2,
    check: { lines: 2, shown: 7 },
    where: 'the hall',
    at: 5,
    over: false,
};
const { check: _check, ...headWithoutCheck } = HEAD;

test("a record is this build's line or head only as this build writes it", () => {
    const lines = [
        [{ how: 'send', text: '1', words: '1' }, true],
        [{ how: 'end', text: '', words: '' }, true],
        [{ how: 'paste', text: '1', words: '1' }, false],
        [{ how: 'send', text: '1' }, false],
        [{ how: 'end', text: 1, words: '1' }, false],
        [null, false],
    ];
    for (const [line, read] of lines) {
        assert.equal(isLine(line), read, JSON.stringify(line));
    }
    const heads = [
        [HEAD, true],
        [{ ...HEAD, identity: null }, true], // kept before its module named it
        [{ ...HEAD, lines: 0, check: null }, true], // named before any line was sent
        [{ ...HEAD, identity: 7 }, false],
        [{ ...HEAD, build: undefined }, false],
        [{ ...HEAD, lines: -1 }, false],
        [{ ...HEAD, lines: 1.5 }, false],
        [headWithoutCheck, false],
        [{ ...HEAD, check: { lines: 2 } }, false],
        [{ ...HEAD, where: null }, false],
        [{ ...HEAD, at: 'now' }, false],
        [{ ...HEAD, over: 'no' }, false],
        [{ format: 2, moves: '1 1 2' }, false],
        [null, false],
    ];
    for (const [head, read] of heads) {
        assert.equal(isHead(head), read, JSON.stringify(head));
    }
});

test('the games offered are those begun and not at their farewell, the newest played first', () => {
    const games = [
        { id: 'a', lines: 3, over: false, at: 1 },
        { id: 'b', lines: 0, over: false, at: 5 },
        { id: 'c', lines: 4, over: true, at: 6 },
        { id: 'd', lines: 1, over: false, at: 4 },
        { id: 'e', lines: 0, over: true, at: 7 },
    ];
    assert.deepEqual(offerable(games).map(({ id }) => id), ['d', 'a']);
});

test('a page comes back to its game, goes to its build, offers the site’s, or loses it, by who plays it', () => {
    const yes = () => true;
    const no = () => false;
    const game = (identity, build) => ({ identity, build });
    const cases = [
        // found: the tab's own game
        [{ found: game('story-1', 'v1'), identity: 'story-1', build: 'v2', apart: no }, 'come back'],
        [{ found: game(null, 'v2'), identity: 'story-1', build: 'v2', apart: no }, 'come back'],
        [{ found: game(null, 'v1'), identity: 'story-1', build: 'v2', apart: yes }, 'go'],
        [{ found: game(null, 'v1'), identity: 'story-1', build: 'v2', apart: no }, 'lose'],
        [{ found: game('story-0', 'v1'), identity: 'story-1', build: 'v2', apart: yes }, 'go'],
        [{ found: game('story-0', 'v1'), identity: 'story-1', build: 'v2', apart: no }, 'lose'],
        // offered: the site's game, for a tab with none
        [{ offered: game('story-1', 'v1'), identity: 'story-1', build: 'v2', apart: yes }, 'offer'],
        [{ offered: game(null, 'v2'), identity: 'story-1', build: 'v2', apart: yes }, 'offer'],
        [{ offered: game(null, 'v1'), identity: 'story-1', build: 'v2', apart: yes }, 'lose'],
        [{ offered: game('story-0', 'v1'), identity: 'story-1', build: 'v2', apart: yes }, 'lose'],
        [{ identity: 'story-1', build: 'v2', apart: yes }, 'new'],
    ];
    for (const [what, does] of cases) {
        assert.equal(whatToPlay(what), does, JSON.stringify(what));
    }
});

test('a tab opening forgets the games at their farewell and the oldest beyond those kept, never its own', () => {
    const games = Array.from({ length: KEPT_GAMES + 2 }, (_, index) => ({
        id: `g${index}`,
        at: index,
        over: index === 8,
    }));
    const forget = (mine) => toForget(games, mine).sort();
    // the newest KEPT_GAMES - 1 but the one at its farewell stay: with the tab's own, KEPT_GAMES
    assert.deepEqual(forget(undefined), ['g0', 'g1', 'g2', 'g8']);
    assert.deepEqual(forget('g0'), ['g1', 'g2', 'g8']);
    assert.deepEqual(forget('g8'), ['g0', 'g1']);
});
