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
 * Waits for what an action makes Orca say, from `mark` on: until `heard(messages)` says all that
 * was awaited has been heard and speech has then been quiet for `quiet` ms, or, when it never
 * is, until speech has been quiet for `patience` ms (a slow machine may pause that long between
 * Orca's messages; a fault shows itself after that wait).
 */
export async function waitForSpeech(
    speech,
    mark,
    { heard = () => true, quiet = 2500, patience = 10000, timeout = 180000, every = 150 } = {},
) {
    const started = Date.now();
    let seen = '';
    let changedAt = Date.now();
    for (;;) {
        const messages = speech.since(mark);
        const state = messages.map((m) => m.outcome).join();
        if (state !== seen) {
            seen = state;
            changedAt = Date.now();
        }
        const silent = !messages.some((m) => m.outcome === 'playing');
        const quietFor = Date.now() - changedAt;
        if (silent && quietFor >= (heard(messages) ? quiet : patience)) {
            return messages;
        }
        if (Date.now() - started > timeout) {
            throw new Error(`speech was not over after ${timeout} ms`);
        }
        await sleep(every);
    }
}
