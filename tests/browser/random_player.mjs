// A player who does anything, at any moment, in Chromium: types a line or taps an option while the
// page loads or replays, reloads in the middle of a load, opens, switches and closes tabs of one
// profile, changes the settings, throws the game away, ends it, takes the site offline and back,
// goes on with a game that a closed tab left, and goes on from a transcript saved earlier (or from a
// doctored copy, which the page refuses). What the player does comes from a seeded generator, so
// that a run is played again by its seed.
//
// Beside the page the player keeps a model of each tab: the lines that its game has taken, in
// order, as the page promises (every line accepted, taken after the kept ones, and kept across a
// reload), and whether its final key was pressed; the games that closed tabs left unfinished, each
// under the id its tab kept it by, which a tab with no game of its own may go on with; and the
// transcripts saved, with the lines they were saved after. What the game shows for those lines
// comes from the native game (native_transcript.mjs), and each check holds the page's saved
// transcript to it byte for byte.
//
// The player acts only where a player can: on controls that show; a line, a tap or the end of the
// input only while the lines taken so far leave the game reading, so that no key meant for the
// game lands on the farewell's wait (the page drops lines typed ahead of it, as the console game
// reads none after its end); where the page offers to go on with another game, it starts afresh or
// goes on, and the game offered must be one that a closed tab left unfinished.
//
// Each action is one entry of ACTIONS: its name, its weight, when it can be done, and what it does.
import assert from 'node:assert/strict';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { serveSite } from '../../app/web/serve.mjs';
import { launchEngine } from './engines/index.mjs';
import { assertBeginsWith, escaped, WAIT_MS } from './page_session.mjs';

/** Numbers from `seed`, the same every time (mulberry32). */
export class Random {
    #state;

    constructor(seed) {
        this.#state = seed >>> 0;
    }

    /** A number in [0, 1). */
    next() {
        this.#state = (this.#state + 0x6d2b79f5) >>> 0;
        let mixed = this.#state;
        mixed = Math.imul(mixed ^ (mixed >>> 15), mixed | 1);
        mixed ^= mixed + Math.imul(mixed ^ (mixed >>> 7), mixed | 61);
        return ((mixed ^ (mixed >>> 14)) >>> 0) / 2 ** 32;
    }

    /** An integer in [0, count). */
    below(count) {
        return Math.floor(this.next() * count);
    }

    pick(items) {
        return items[this.below(items.length)];
    }

    /** One of `weighted` ([item, weight]), as likely as its weight. */
    weighted(weighted) {
        let left = this.next() * weighted.reduce((sum, [, weight]) => sum + weight, 0);
        for (const [item, weight] of weighted) {
            left -= weight;
            if (left < 0) {
                return item;
            }
        }
        return weighted.at(-1)[0];
    }
}

/** Lines that are no option, or more than one, as a player may type them (a tab is a character here). */
const ODD_LINES = ['', '   ', 'x', 'help', '0', '4', '-1', '+2', '2x', '99999999999', 'é', '\t3', '1\t2', ' 2 '];

/** A line a player types: mostly an option's number, at times several, or anything else. */
function typedLine(random) {
    return random.weighted([
        [() => String(1 + random.below(3)), 6],
        [() => Array.from({ length: 2 + random.below(3) }, () => 1 + random.below(3)).join(' '), 1],
        [() => random.pick(ODD_LINES), 3],
    ])();
}

/** In the page: what shows and can act now, as far as the player's choices go. */
function pageNow() {
    const byId = (id) => document.getElementById(id);
    const shows = (id) => byId(id)?.checkVisibility() ?? false;
    const dataset = document.body?.dataset ?? {};
    return {
        state: dataset.state ?? 'loading',
        settled: ['reading', 'key', 'over'].includes(dataset.state) && !('handOver' in dataset),
        reply: shows('reply'),
        choices: shows('choices'),
        newGame: shows('new-game'),
        offer: byId('come-back')?.open ?? false,
        settings: shows('settings'),
        fromTranscript: shows('go-on-from'),
    };
}

/** In the page: whether the game waits, or the page offers to go on with another. */
function settledOrOffered() {
    const dataset = document.body?.dataset ?? {};
    const settled = ['reading', 'key', 'over'].includes(dataset.state) && !('handOver' in dataset);
    return settled || (document.getElementById('come-back')?.open ?? false);
}

/** In the page: the id of the game the tab keeps, or null where it keeps none (a game with no line yet). */
function keptId() {
    const key = Object.keys(sessionStorage).find((name) => name.startsWith('grimstep tab '));
    return key === undefined ? null : JSON.parse(sessionStorage.getItem(key));
}

/** In the page: the ids of the games the site keeps. */
function keptIds() {
    const ids = Object.keys(localStorage).map((key) => /^grimstep kept game \S+ ([0-9a-f]+)$/.exec(key)?.[1]);
    return ids.filter((id) => id !== undefined);
}

/** In the page: counts the changes of the tools' status from now on, once; returns how many there were. */
function countToolsSaid() {
    if (window.toolsSaid === undefined) {
        window.toolsSaid = 0;
        const said = document.getElementById('tools-said');
        const watch = { childList: true, subtree: true, characterData: true };
        new MutationObserver(() => ++window.toolsSaid).observe(said, watch);
    }
    return window.toolsSaid;
}

/** In the page: what the tools' status says once it changed after `count` changes, past "Reading the transcript…". */
function toolsSaidSince(count) {
    const said = document.getElementById('tools-said').textContent;
    return window.toolsSaid > count && !said.startsWith('Reading') && said;
}

/** A copy of `text` (a character per byte) with a letter of its `screens`, of `random`'s choice, in the other case. */
function doctored(text, screens, random) {
    const letters = [];
    for (const [from, to] of screens) {
        for (let at = from; at < to; ++at) {
            if (/[A-Za-z]/.test(text[at])) {
                letters.push(at);
            }
        }
    }
    const at = random.pick(letters);
    const letter = text[at] === text[at].toUpperCase() ? text[at].toLowerCase() : text[at].toUpperCase();
    return { text: text.slice(0, at) + letter + text.slice(at + 1), at };
}

/** Words for a line in the log of what the player did. */
const told = (line) => `${escaped(line.text)} ${line.how === 'send' ? 'Enter' : 'Ctrl-D'}`;

/** Words for the lines that a tab's game took. */
const linesOf = (tab) => `${tab.lines.length} lines (${tab.lines.map(told).join(', ')})`;

/** One tab of the player's, and its model: the lines its game took, and whether its final key was pressed. */
class PlayerTab {
    lines = [];
    over = false;

    constructor(tab, number) {
        this.tab = tab;
        this.number = number;
    }

    get page() {
        return this.tab.raw;
    }

    now() {
        return this.tab.evaluate(pageNow);
    }

    /** A new game: nothing taken yet. */
    afresh() {
        this.lines = [];
        this.over = false;
    }
}

/**
 * One run of the random player: a Chromium profile of its own, the site served from `folder`, the
 * native game at `native` (NativeGame), the choices from `random`.
 */
export class RandomPlayer {
    tabs = [];
    current = null;
    offline = false;
    /** What the player did, in order: told where a check fails. */
    log = [];
    /** The games that closed tabs left unfinished, their lines by their ids: what a tab with none may go on with. */
    left = new Map();
    /** Each transcript saved: its text (a character per byte), its screens, the lines it holds, whether it ended. */
    saved = [];
    #opened = 0;
    #answered = 0;
    #files = null;

    constructor(folder, native, random) {
        this.folder = folder;
        this.native = native;
        this.random = random;
    }

    /** Serves the site, starts Chromium and opens the site in a first tab; `stop` ends it all, started or not. */
    async start() {
        this.site = await serveSite(this.folder);
        this.port = Number(new URL(this.site.url).port);
        this.#files = await mkdtemp(join(tmpdir(), 'grimstep-random-'));
        this.browser = await launchEngine('chromium', { onlyFrom: this.site.url, oneProfile: true });
        await this.openTab('load');
    }

    /** How often the player did what: for a run that passed. */
    summary() {
        const counts = new Map();
        for (const entry of this.log) {
            const name = entry
                .replace(/^tab \d+( \([^)]*\))?: /, '')
                .replace(/ \(\d+ bytes, as the native game's\)/g, '')
                .replace(/:.*/, '');
            counts.set(name, (counts.get(name) ?? 0) + 1);
        }
        return Array.from(counts, ([name, count]) => `${count} × ${name}`).join(', ');
    }

    /** The native game's transcript of `tab`'s lines: { text, ended, taken }. */
    expected(tab = this.current) {
        return this.native.transcript(tab.lines);
    }

    /** Whether the lines `tab` has taken leave its game reading: the player may send it more. */
    reading(tab = this.current) {
        return !tab.over && !this.native.ends(tab.lines);
    }

    /** Reloads the player's tab, `until` the load event or the first byte ('commit'): an ended game is not kept. */
    async reload(until) {
        await this.current.page.reload({ waitUntil: until });
        if (this.current.over) {
            this.current.afresh();
        }
    }

    /** Opens the site in a new tab, the player's from now on, `until` its load event or its first byte ('commit'). */
    async openTab(until) {
        const tab = new PlayerTab(await this.browser.newTab(), ++this.#opened);
        this.tabs.push(tab);
        this.current = tab;
        await tab.page.goto(this.site.url, { waitUntil: until });
    }

    /**
     * Draws an action, and does it where it can be done now; returns whether it was done. Each
     * draw takes the same numbers from the seed's, done or not (an action's own choices come from
     * a generator of its own), so that a seed asks for the same actions in every run, however fast
     * the page is; which of them it can do, and when, is the page's timing.
     */
    async act() {
        const action = this.random.weighted(ACTIONS.map((each) => [each, each.weight]));
        const own = new Random(this.random.below(2 ** 32));
        const now = await this.current.now();
        if (!action.can(this, now)) {
            return false;
        }
        const entry = this.log.push(`tab ${this.current.number} (${now.state}): ${action.name}`) - 1;
        const said = await action.run(this, now, own);
        if (said) {
            this.log[entry] += `: ${said}`;
        }
        return true;
    }

    /** Sends `line` from the typed line as typed: its text, then Enter or Ctrl-D. */
    async send(line) {
        const { tab } = this.current;
        await tab.focus('#line');
        if (line.text !== '') {
            await tab.insertText(line.text);
        }
        await tab.press(line.how === 'send' ? 'Enter' : 'Control+D');
        this.current.lines.push(line);
    }

    /**
     * Waits until the game of the tab waits; where the page offers to go on with another game
     * instead, which only a tab with no game of its own may be offered, the player goes on and
     * starts afresh by turns.
     */
    async settle() {
        for (;;) {
            await this.current.tab.waitFor(settledOrOffered);
            if (!(await this.current.now()).offer) {
                return;
            }
            this.log.push(`tab ${this.current.number}: answers the offer to go on`);
            const said = await (++this.#answered % 2 === 1 ? this.goOnOffered() : this.startAfreshOffered());
            this.log[this.log.length - 1] += said ? `: goes on with ${said}` : ': starts afresh';
        }
    }

    /**
     * Starts afresh where the page offers the site's game: a tab with a game of its own must not be
     * offered one, and the page forgets the game it offered, which must be one that a closed tab left.
     */
    async startAfreshOffered() {
        const tab = this.current;
        this.#assertMayBeOffered(tab);
        const kept = await tab.tab.evaluate(keptIds);
        await tab.tab.click('#come-back-afresh');
        await tab.tab.waitFor(() => document.body.dataset.state !== 'offer');
        const after = await tab.tab.evaluate(keptIds);
        const forgotten = kept.filter((id) => !after.includes(id) && this.left.has(id));
        assert.equal(forgotten.length, 1, `tab ${tab.number} started afresh, forgetting one game a closed tab left`);
        this.left.delete(forgotten[0]);
        tab.afresh();
    }

    /** Goes on where the page offers the site's game: the tab plays one that a closed tab left, no longer left. */
    async goOnOffered() {
        const tab = this.current;
        this.#assertMayBeOffered(tab);
        await tab.tab.click('#go-on');
        await tab.tab.waitFor(settledOrOffered);
        const id = await tab.tab.evaluate(keptId);
        const lines = this.left.get(id);
        const left = [...this.left.keys()].join(', ');
        assert.ok(lines, `tab ${tab.number} went on with game ${id}, which no closed tab left unfinished (${left})`);
        this.left.delete(id);
        tab.lines = [...lines];
        tab.over = false;
        return `game ${id}, ${linesOf(tab)}`;
    }

    #assertMayBeOffered(tab) {
        const where = `tab ${tab.number} offers to go on with the site's game`;
        assert.equal(tab.lines.length, 0, `${where}, not its own: ${linesOf(tab)}`);
        assert.ok(this.left.size > 0, `${where}, and no closed tab left one: it is another tab's`);
    }

    /**
     * "Go on from a transcript" with `saved` (one of this.saved), chosen as a file or pasted
     * (`how`), or a copy of it with a letter of a screen changed where `random` is given; returns
     * what the tools' status said. A transcript of a game that reads goes on, the tab's game from
     * now on that transcript's lines; any other is refused, as is any while the page offers to go
     * on, and the game played is kept untouched (the next check holds it).
     */
    async goOnFrom(saved, how, random) {
        const tab = this.current;
        const { text, at } = random ? doctored(saved.text, saved.screens, random) : { text: saved.text, at: null };
        const offered = (await tab.now()).offer;
        const before = await tab.tab.evaluate(countToolsSaid);
        if (await tab.tab.evaluate(() => document.getElementById('go-on-from-panel').hidden)) {
            await tab.tab.click('#go-on-from');
        }
        if (how === 'file') {
            const path = join(this.#files, `transcript-${this.saved.indexOf(saved)}-${at ?? 'as-saved'}.txt`);
            await writeFile(path, Buffer.from(text, 'latin1'));
            await tab.tab.setFile('#transcript-file', path);
        } else {
            await tab.tab.focus('#transcript-pasted');
            await tab.tab.press('Control+A');
            await tab.tab.insertText(Buffer.from(text, 'latin1').toString('utf8'));
            await tab.tab.click('#go-on-from-text');
        }
        const said = await tab.tab.waitFor(toolsSaidSince, before);
        const changed = at === null ? '' : `, changed at ${at}`;
        const what = `tab ${tab.number}, from a transcript after ${saved.lines.length} lines${changed}`;
        if (offered) {
            assert.match(said, /Answer "Welcome back!" first/, `${what}, while the page offers to go on`);
        } else if (at !== null || saved.ended) {
            const why = at === null ? 'its game ended' : 'doctored';
            assert.match(said, /The game you are playing goes on as it was/, `${what}, ${why}`);
        } else {
            assert.match(said, /goes on from the transcript/, what);
            tab.lines = [...saved.lines];
            tab.over = false;
        }
        return said;
    }

    /**
     * The check: once the game waits, the transcript saved ("Save the transcript", as a player
     * saves it: a real download) is the native game's for the tab's lines, byte for byte, and the
     * page is where the native game is (reading, or at its farewell or over).
     */
    async check() {
        await this.settle();
        const tab = this.current;
        const expected = this.expected(tab);
        const download = tab.page.waitForEvent('download', { timeout: WAIT_MS });
        await tab.tab.click('#save-transcript');
        const saved = await readFile(await (await download).path(), 'latin1');
        const where = `tab ${tab.number}'s transcript after ${linesOf(tab)}`;
        assertBeginsWith(expected.text, saved, where);
        const missing = escaped(expected.text.slice(saved.length, saved.length + 200));
        assert.equal(saved.length, expected.text.length, `${where}: it ends early, without ${missing}`);
        const state = (await tab.now()).state;
        const wanted = tab.over ? ['over'] : expected.ended ? ['key', 'over'] : ['reading'];
        const native = expected.ended ? 'at its farewell' : 'reading';
        assert.ok(wanted.includes(state), `${where}: the page is ${state}, the native game ${native}`);
        this.saved.push({ text: saved, screens: expected.screens, lines: [...tab.lines], ended: expected.ended });
        this.log[this.log.length - 1] += ` (${saved.length} bytes, as the native game's)`;
    }

    /** Checks every tab; fails where a page had problems. */
    async finish() {
        for (const tab of this.tabs) {
            this.current = tab;
            this.log.push(`tab ${tab.number}: the last check`);
            await this.check();
        }
        this.assertNoProblems();
    }

    /** Stops the browser and the site, and removes the transcripts' files, whatever happened. */
    async stop() {
        try {
            await this.browser?.close();
        } finally {
            if (!this.offline) {
                await this.site?.stop();
            }
            if (this.#files !== null) {
                await rm(this.#files, { recursive: true, force: true });
            }
        }
    }

    /** Fails where a tab had problems: an error on its console, a failed request, an uncaught exception. */
    assertNoProblems() {
        for (const tab of this.tabs) {
            assert.deepEqual(tab.tab.problems, [], `tab ${tab.number} had problems`);
        }
    }

    /** Closes the player's tab, once checked; the player goes on in `next`, or another of `random`'s choice. */
    async closeTab(random, next = null) {
        await this.check();
        const closing = this.current;
        if (closing.lines.length > 0 && this.reading(closing)) {
            this.left.set(await closing.tab.evaluate(keptId), closing.lines);
        }
        await closing.tab.close();
        assert.deepEqual(closing.tab.problems, [], `tab ${closing.number} had problems`);
        this.tabs.splice(this.tabs.indexOf(closing), 1);
        this.current = next ?? random.pick(this.tabs);
        await this.current.page.bringToFront();
    }

    /** The server stops, as the network goes: once the site's worker keeps the site, to play on without it. */
    async goOffline() {
        await this.current.tab.evaluate(() => navigator.serviceWorker.ready.then(() => caches.keys()));
        await this.site.stop();
        this.offline = true;
    }

    /** The server serves again, on the same port. */
    async goOnline() {
        this.site = await serveSite(this.folder, this.port);
        this.offline = false;
    }
}

/**
 * What the player can do: `can(player, now)` says whether it can be done now (`now`: what the
 * page shows, pageNow), `run(player, now, random)` does it, its own choices drawn from `random`,
 * and returns words for the log, if any.
 */
export const ACTIONS = [
    {
        name: 'types a line',
        weight: 30,
        can: (player, now) => now.reply && player.reading(),
        async run(player, now, random) {
            const line = { how: 'send', text: typedLine(random) };
            await player.send(line);
            return told(line);
        },
    },
    {
        // A line sent just before a reload, while the page loads or the game comes back as much as
        // when it waits: the page takes it after the reload all the same.
        name: 'types lines as soon as the page takes them, and reloads at once',
        weight: 8,
        can: (player, now) => !['key', 'over', 'offer'].includes(now.state) && player.reading(),
        async run(player, now, random) {
            const { tab } = player.current;
            const replyOrElse = () => {
                const state = document.body?.dataset.state;
                const reply = document.getElementById('reply')?.checkVisibility();
                return reply ? 'reply' : ['offer', 'key', 'over'].includes(state) && state;
            };
            const shown = await tab.waitFor(replyOrElse, undefined, { poll: 'raf' });
            if (shown !== 'reply') {
                return `none: the page went to ${shown}`;
            }
            const lines = [];
            for (let count = 1 + random.below(2); count > 0 && player.reading(); --count) {
                lines.push({ how: 'send', text: typedLine(random) });
                await player.send(lines.at(-1));
            }
            const until = random.pick(['load', 'commit']);
            await player.reload(until);
            return `${lines.map(told).join(', ')}, then reloads ${until === 'commit' ? 'to its first byte' : 'to its load event'}`;
        },
    },
    {
        name: 'taps an option',
        weight: 15,
        can: (player, now) => now.choices && player.reading(),
        async run(player, now, random) {
            const index = random.below(3);
            await player.current.tab.click('#choices button:not(.answered)', index);
            player.current.lines.push({ how: 'send', text: String(index + 1) });
            return String(index + 1);
        },
    },
    {
        name: 'ends the input',
        weight: 2,
        can: (player, now) => now.reply && player.reading(),
        async run(player, now, random) {
            // At times with a last line without its line feed; the end follows where that left the game reading.
            const text = random.pick(['', '', '2', '1 1', 'x']);
            if (text !== '') {
                await player.send({ how: 'end', text });
                if (!player.reading()) {
                    return `${escaped(text)} Ctrl-D, which ended the game`;
                }
            }
            await player.send({ how: 'end', text: '' });
            return `${escaped(text)} Ctrl-D, Ctrl-D`;
        },
    },
    {
        name: 'presses a key at the farewell',
        weight: 6,
        can: (player, now) => now.settled && now.state === 'key',
        async run(player, now, random) {
            const { tab } = player.current;
            // The tools keep their keys (a button's Enter, the settings' arrows): from there, the player clicks.
            const onTheTools = await tab.evaluate(() => document.activeElement.closest('#tools') !== null);
            const key = onTheTools ? 'click' : random.pick(['x', 'Enter', ' ', 'click']);
            await (key === 'click' ? tab.click('#end') : tab.press(key));
            await tab.waitFor(() => document.body.dataset.state === 'over');
            player.current.over = true;
            return escaped(key);
        },
    },
    {
        name: 'plays again',
        weight: 6,
        can: (player, now) => now.state === 'over',
        async run(player) {
            await player.current.tab.click('#again');
            player.current.afresh();
        },
    },
    {
        name: 'asks for a new game',
        weight: 4,
        can: (player, now) => now.newGame && player.reading(),
        async run(player, now, random) {
            const { tab } = player.current;
            await tab.click('#new-game');
            if (random.below(3) === 0) {
                await tab.click('#keep-playing');
                return 'and keeps playing';
            }
            await tab.click('#start-afresh');
            player.current.afresh();
            return 'and starts afresh';
        },
    },
    {
        name: 'reloads',
        weight: 8,
        can: () => true,
        async run(player, now, random) {
            const until = random.pick(['load', 'commit']);
            await player.reload(until);
            return until === 'commit' ? 'to its first byte' : 'to its load event';
        },
    },
    {
        name: 'starts afresh where the page offers to go on',
        weight: 6,
        can: (player, now) => now.offer,
        run: (player) => player.startAfreshOffered(),
    },
    {
        name: 'goes on where the page offers',
        weight: 6,
        can: (player, now) => now.offer,
        run: (player) => player.goOnOffered(),
    },
    {
        // A transcript saved in this tab or another, at times saved now, at times a copy with a
        // letter of a screen changed; while the page offers to go on, it asks for that answer first.
        name: 'goes on from a transcript',
        weight: 4,
        can: (player, now) => now.fromTranscript && (now.settled || now.offer),
        async run(player, now, random) {
            if (player.saved.length === 0 || (!now.offer && random.below(3) === 0)) {
                await player.check();
            }
            if (player.saved.length === 0) {
                return 'none saved yet';
            }
            const saved = random.pick(player.saved);
            const how = random.pick(['file', 'pasted']);
            const said = await player.goOnFrom(saved, how, random.below(3) === 0 ? random : null);
            await player.check(); // the game the tab plays now: the transcript's, or the one kept untouched
            return `${how}, ${saved.text.length} bytes: ${said}`;
        },
    },
    {
        name: 'changes a setting',
        weight: 4,
        can: () => true,
        async run(player, now, random) {
            const { tab } = player.current;
            if (!now.settings) {
                await tab.click('#settings-button');
            }
            const choices = await tab.evaluate(() =>
                Array.from(document.querySelectorAll('#settings input'), (input) => `${input.name} ${input.value}`),
            );
            const index = random.below(choices.length);
            await tab.click('#settings input', index);
            if (random.below(2) === 0) {
                await tab.click('#settings-button');
            }
            return choices[index];
        },
    },
    {
        name: 'waits for the game',
        weight: 8,
        can: () => true,
        run: (player) => player.settle(),
    },
    {
        name: 'saves the transcript',
        weight: 6,
        can: () => true,
        run: (player) => player.check(),
    },
    {
        name: 'opens another tab',
        weight: 3,
        can: (player) => player.tabs.length < 3,
        async run(player, now, random) {
            const until = random.pick(['load', 'commit']);
            await player.openTab(until);
            return `tab ${player.current.number}, to ${until === 'commit' ? 'its first byte' : 'its load event'}`;
        },
    },
    {
        name: 'switches to another tab',
        weight: 3,
        can: (player) => player.tabs.length > 1,
        async run(player, now, random) {
            player.current = random.pick(player.tabs.filter((tab) => tab !== player.current));
            await player.current.page.bringToFront();
            return `tab ${player.current.number}`;
        },
    },
    {
        name: 'closes the tab',
        weight: 3,
        can: (player) => player.tabs.length > 1,
        run: (player, now, random) => player.closeTab(random),
    },
    {
        // As a player closes the site and comes back to it: the game left is offered to the new tab
        // (once it is closed; the last tab is closed after the new one opened, while it still held its game).
        name: 'closes the tab and opens the site again',
        weight: 3,
        can: () => true,
        async run(player, now, random) {
            const closing = player.current;
            const until = random.pick(['load', 'commit']);
            if (player.tabs.length > 1) {
                await player.closeTab(random);
                await player.openTab(until);
            } else {
                await player.openTab(until);
                const opened = player.current;
                player.current = closing;
                await player.closeTab(random, opened);
            }
            return `tab ${player.current.number}, to ${until === 'commit' ? 'its first byte' : 'its load event'}`;
        },
    },
    {
        name: 'goes offline',
        weight: 2,
        can: (player) => !player.offline,
        run: (player) => player.goOffline(),
    },
    {
        name: 'comes back online',
        weight: 4,
        can: (player) => player.offline,
        run: (player) => player.goOnline(),
    },
];
