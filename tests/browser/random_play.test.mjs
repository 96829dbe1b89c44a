// Random play in Chromium against the native game: a seeded player (random_player.mjs) does
// anything at any moment, in tabs of one profile, and every transcript saved is what the native
// game prints for the lines that tab's game took, with their echoes, byte for byte. A fixed number
// of seeds runs here; more as a benchmark:
//
//     GRIMSTEP_RANDOM_SEEDS=200 sh tests/browser/run.sh build/web/site build/web/npm tests/browser/random_play.test.mjs
//
// with GRIMSTEP_NATIVE_GAME the native game (build/dev/grimstep; ctest passes the one it built).
// GRIMSTEP_RANDOM_SEEDS is a count (seeds 1 to N) or a range (FIRST-LAST); a failure names its
// seed, which GRIMSTEP_RANDOM_SEED=N plays again alone, with what the player did up to it.
import { existsSync } from 'node:fs';
import { env } from 'node:process';
import { test } from 'node:test';

import { NativeGame } from './native_transcript.mjs';
import { ENGINE } from './page_session.mjs';
import { Random, RandomPlayer } from './random_player.mjs';

/** The seeds played by default, and how many actions each plays: about ten seconds a seed. */
const SEEDS = '1-3';
const ACTIONS_PER_SEED = 40;

/** The seeds to play: GRIMSTEP_RANDOM_SEED alone, else GRIMSTEP_RANDOM_SEEDS (a count, or FIRST-LAST), else SEEDS. */
function seedsToPlay() {
    if (env.GRIMSTEP_RANDOM_SEED) {
        return [Number(env.GRIMSTEP_RANDOM_SEED)];
    }
    const asked = env.GRIMSTEP_RANDOM_SEEDS || SEEDS;
    const [first, last] = asked.includes('-') ? asked.split('-').map(Number) : [1, Number(asked)];
    if (!Number.isInteger(first) || !Number.isInteger(last) || first > last) {
        throw new Error(`GRIMSTEP_RANDOM_SEEDS is a count or FIRST-LAST, not ${asked}`);
    }
    return Array.from({ length: last - first + 1 }, (_, index) => first + index);
}

/** Why the test cannot run here, or null: it needs Chromium and the native game, which a CI run must have. */
function missing() {
    const binary = env.GRIMSTEP_NATIVE_GAME;
    const why =
        ENGINE !== 'chromium'
            ? `it plays in Chromium alone, not ${ENGINE}`
            : !binary || !existsSync(binary)
              ? `it needs the native game in GRIMSTEP_NATIVE_GAME (${binary || 'unset'}): cmake --build --preset dev`
              : null;
    if (why !== null && !['', 'false', '0', undefined].includes(env.CI)) {
        throw new Error(`under CI every check must run, and ${why}`);
    }
    return why;
}

const skip = missing();
const native = skip === null ? new NativeGame(env.GRIMSTEP_NATIVE_GAME) : null;

if (skip !== null) {
    test('random play in Chromium against the native game', { skip }, () => {});
}
for (const seed of skip === null ? seedsToPlay() : []) {
    test(`random play, seed ${seed}: every transcript saved is the native game's for the lines taken`, async (t) => {
        const player = new RandomPlayer(env.GRIMSTEP_SITE, native, new Random(seed));
        try {
            await player.start();
            let done = 0;
            while (done < ACTIONS_PER_SEED) {
                done += (await player.act()) ? 1 : 0;
            }
            await player.finish();
        } catch (error) {
            const what = `What the player did:\n  ${player.log.join('\n  ')}`;
            throw new Error(`seed ${seed} (GRIMSTEP_RANDOM_SEED=${seed} plays it again): ${error.message}\n${what}`, {
                cause: error,
            });
        } finally {
            await player.stop();
        }
        t.diagnostic(env.GRIMSTEP_RANDOM_SEED ? player.log.join('\n') : player.summary());
    });
}
