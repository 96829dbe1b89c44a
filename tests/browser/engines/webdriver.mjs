// A small client of classic W3C WebDriver over HTTP, as much as the page's tests need: a session,
// navigation, scripts, the window's size and input actions. Node's own fetch, no package.
import { readdir, readFile, readlink } from 'node:fs/promises';

import { START_MS, delay } from './processes.mjs';
import { WAIT_MS } from './timeouts.mjs';

/** How long a request may take: longer than the session's longest wait (a script's, a load's). */
export const REQUEST_MS = 4 * WAIT_MS;

/**
 * The port on 127.0.0.1 that `driver` (its process, started with --port=0 so that the system gives
 * it a free one) listens on, read from its own sockets in /proc: no other process's port can be
 * taken for it. Waits until it listens, or stops, or START_MS pass.
 */
export async function listeningPort(driver, what = 'WebKitWebDriver') {
    for (let since = Date.now(); ; await delay(50)) {
        if (driver.exitCode !== null || driver.signalCode !== null || driver.pid === undefined) {
            throw new Error(`${what} stopped before it listened: ${driver.output}`);
        }
        const port = await portOf(driver.pid).catch(() => null);
        if (port !== null) {
            return port;
        }
        if (Date.now() - since > START_MS) {
            throw new Error(`${what} did not listen within ${START_MS} ms: ${driver.output}`);
        }
    }
}

/** The port of a listening TCP socket of process `pid` on 127.0.0.1, or null. */
async function portOf(pid) {
    const sockets = new Set();
    for (const fd of await readdir(`/proc/${pid}/fd`)) {
        const target = await readlink(`/proc/${pid}/fd/${fd}`).catch(() => '');
        const inode = /^socket:\[(\d+)\]$/.exec(target)?.[1];
        if (inode !== undefined) {
            sockets.add(inode);
        }
    }
    // Lines of "sl local_address rem_address st ... inode": 0100007F is 127.0.0.1, 0A is LISTEN.
    for (const line of (await readFile(`/proc/${pid}/net/tcp`, 'utf8')).split('\n').slice(1)) {
        const fields = line.trim().split(/\s+/);
        const [address, port] = (fields[1] ?? '').split(':');
        if (address === '0100007F' && fields[3] === '0A' && sockets.has(fields[9])) {
            return parseInt(port, 16);
        }
    }
    return null;
}

/** A WebDriver error, with the driver's name of it (e.g. 'javascript error'). */
export class WebDriverError extends Error {
    constructor(what, { error, message }) {
        super(`${what}: ${error}: ${message}`);
        this.code = error;
    }
}

export class WebDriver {
    constructor(port, { requestMs = REQUEST_MS } = {}) {
        this.base = `http://127.0.0.1:${port}`;
        this.requestMs = requestMs;
        this.session = null;
    }

    /** One request, answered whole within requestMs, or an error that says it was not. */
    async call(method, path, body) {
        const signal = AbortSignal.timeout(this.requestMs);
        let value;
        let response;
        try {
            response = await fetch(`${this.base}${path}`, {
                method,
                headers: { 'Content-Type': 'application/json; charset=utf-8' },
                body: body === undefined ? undefined : JSON.stringify(body),
                signal,
            });
            ({ value } = await response.json());
        } catch (error) {
            if (signal.aborted) {
                throw new Error(`${method} ${path}: the driver did not answer within ${this.requestMs} ms`);
            }
            throw error;
        }
        if (!response.ok) {
            throw new WebDriverError(`${method} ${path}`, value);
        }
        return value;
    }

    /** Waits until the driver answers, or `driver` (its process) stops, or START_MS pass. */
    async ready(driver) {
        for (let since = Date.now(); ; await delay(100)) {
            try {
                return await this.call('GET', '/status');
            } catch (error) {
                if (driver.exitCode !== null || Date.now() - since > START_MS) {
                    throw new Error(`WebKitWebDriver did not start (${error.message}): ${driver.output}`);
                }
            }
        }
    }

    async newSession(capabilities) {
        const { sessionId } = await this.call('POST', '/session', { capabilities: { alwaysMatch: capabilities } });
        this.session = sessionId;
    }

    /** A command of the session: `path` after /session/{id}. */
    command(method, path, body) {
        return this.call(method, `/session/${this.session}${path}`, body);
    }

    async deleteSession() {
        if (this.session !== null) {
            const session = this.session;
            this.session = null;
            await this.call('DELETE', `/session/${session}`);
        }
    }

    /** Runs `script` (a function body; its last argument is the callback) and resolves with what it calls back. */
    executeAsync(script, args = []) {
        return this.command('POST', '/execute/async', { script, args });
    }

    /** Performs input actions, then lets go of every key and button they left down. */
    async perform(actions) {
        try {
            await this.command('POST', '/actions', { actions });
        } finally {
            await this.command('DELETE', '/actions');
        }
    }
}
