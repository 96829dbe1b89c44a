// Waiting for speech to be over, as long as it takes and no longer: until nothing plays and
// nothing new has been queued for `quiet` ms. A busy machine only makes the wait longer.
import { setTimeout as sleep } from 'node:timers/promises';

/** Resolves once `speech` (a SpeechLog) has been quiet for `quiet` ms; throws after `timeout` ms. */
export async function waitForQuiet(speech, { quiet = 2500, timeout = 60000, every = 150 } = {}) {
    const started = Date.now();
    let seen = -1;
    let changedAt = Date.now();
    for (;;) {
        const messages = speech.update();
        const state = messages.map((m) => m.outcome).join();
        if (state !== seen) {
            seen = state;
            changedAt = Date.now();
        }
        const playing = messages.some((m) => m.outcome === 'playing');
        if (!playing && Date.now() - changedAt >= quiet) {
            return;
        }
        if (Date.now() - started > timeout) {
            throw new Error(`speech was not over after ${timeout} ms`);
        }
        await sleep(every);
    }
}

/**
 * Waits for what an action makes Orca say: until a message is queued after `mark` (at most
 * `start` ms: silence may be what happens), then until speech has been quiet for `quiet` ms.
 */
export async function waitForSpeech(speech, mark, { start = 30000, quiet = 2500, timeout = 120000, every = 150 } = {}) {
    const started = Date.now();
    while (speech.since(mark).length === 0 && Date.now() - started < start) {
        await sleep(every);
    }
    await waitForQuiet(speech, { quiet, timeout, every });
}
