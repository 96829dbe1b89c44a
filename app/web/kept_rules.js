// Which kept game a page plays, offers, forgets and keeps which builds for, as rules without
// storage, locks or clock (kept_game.js applies them): every tab, build, day and storage comes to
// these. A game is kept under its id as a head ({ identity, build, lines, check, where, at, over })
// and its lines; node's test runner holds the rules against a model of tabs, builds and days
// (tests/browser/rules/kept_rules.test.mjs).

/** How many older builds the kept games keep, besides the newest: a game of an older one may be lost. */
export const OLDER_BUILDS = 3;

/** How many games the site keeps: the games of closed tabs beyond it go, the oldest played first. */
export const KEPT_GAMES = 8;

/** One line sent: how ('send' with Enter or a button, 'end' with Ctrl-D), its text and its words. */
export function isLine(line) {
    return (
        (line?.how === 'send' || line?.how === 'end') && typeof line.text === 'string' && typeof line.words === 'string'
    );
}

/**
 * A game's head as this build writes it: the game it was played with (null until its module
 * named it), the build it was last played in, how many lines it has, what it showed after how
 * many (`check`), the first words of its newest screen (`where`), when its newest line was sent
 * (`at`) and whether it reached its farewell (`over`). What else is found is left alone.
 */
export function isHead(head) {
    const check = head?.check;
    return (
        (head?.identity === null || typeof head?.identity === 'string') &&
        typeof head.build === 'string' &&
        Number.isInteger(head.lines) &&
        head.lines >= 0 &&
        (check === null || (Number.isInteger(check?.lines) && Number.isInteger(check.shown))) &&
        typeof head.where === 'string' &&
        Number.isFinite(head.at) &&
        typeof head.over === 'boolean'
    );
}

const newestFirst = (games) => [...games].sort((a, b) => b.at - a.at);

/**
 * The games a tab with none of its own may offer to go on with, the newest played first: begun
 * and not at their farewell. One that another tab plays is not offered: the tab finds that out
 * as it tries to hold it.
 */
export function offerable(games) {
    return newestFirst(games.filter((game) => !game.over && game.lines > 0));
}

/** Whether `game` is played by the build `build` of the game `identity`. */
export function playsHere(game, identity, build) {
    return game.identity === null ? game.build === build : game.identity === identity;
}

/**
 * What a page does as it loads, its module (`identity`) of the build `build`: with its own game
 * (`found`), 'come back' where that game plays here, 'go' to the game's build where `apart(build)`
 * says the page may, else 'lose' it; with a game to offer (`offered`), 'offer' it where it plays
 * here, else 'lose' it; else a 'new' game.
 */
export function whatToPlay({ found, offered, identity, build, apart }) {
    if (found) {
        if (playsHere(found, identity, build)) {
            return 'come back';
        }
        return found.build !== build && apart(found.build) ? 'go' : 'lose';
    }
    if (offered) {
        return playsHere(offered, identity, build) ? 'offer' : 'lose';
    }
    return 'new';
}

const othersNewestFirst = (games, mine) => newestFirst(games.filter((game) => game.id !== mine));

/**
 * The games to forget as a tab opens, but its own (`mine`): those at their farewell, whose tab
 * has gone, and the oldest played beyond KEPT_GAMES. One that another tab holds stays.
 */
export function toForget(games, mine) {
    return othersNewestFirst(games, mine)
        .filter((game, index) => game.over || index >= KEPT_GAMES - 1)
        .map((game) => game.id);
}

/**
 * The games that may go, one at a time, where storage is full and the game being played (`mine`)
 * cannot keep its newest line: the oldest played first, never that game. One that another tab
 * holds stays.
 */
export const toMakeRoom = (games, mine) =>
    othersNewestFirst(games, mine)
        .reverse()
        .map((game) => game.id);

/**
 * The builds, besides `newest`, that the games kept were last played in, the newest played first,
 * OLDER_BUILDS at most: the worker keeps their files, for a tab that comes back to such a game.
 * A game that an older build kept for the site names none ('').
 */
export function buildsNamed(games, newest) {
    const builds = [];
    for (const { build } of newestFirst(games)) {
        if (build && build !== newest && !builds.includes(build)) {
            builds.push(build);
        }
    }
    return builds.slice(0, OLDER_BUILDS);
}
