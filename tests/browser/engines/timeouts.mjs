// How long a tab waits by default, and what a wait that timed out says.

/** Long enough for a slow, busy machine; only a hang takes longer. */
export const WAIT_MS = 20_000;

/** The error of a wait for `fn(arg)` that did not come true within `timeout` ms. */
export function waitedInVain(fn, arg, timeout, cause) {
    const what = String(fn).replace(/\s+/g, ' ').slice(0, 300);
    const given = arg === undefined ? '' : ` with ${JSON.stringify(arg)}`;
    const error = new Error(`waited ${timeout} ms in vain for ${what}${given}`);
    error.cause = cause;
    return error;
}
