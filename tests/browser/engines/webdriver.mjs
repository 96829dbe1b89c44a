// A small client of classic W3C WebDriver over HTTP, as much as the page's tests need: a session,
// navigation, scripts, the window's size and input actions. Node's own fetch, no package.
import { createServer } from 'node:net';

import { START_MS, delay } from './processes.mjs';

/** A port free on 127.0.0.1 now, for a driver to listen on. */
export function freePort() {
    return new Promise((resolve, fail) => {
        const server = createServer();
        server.once('error', fail);
        server.listen(0, '127.0.0.1', () => {
            const { port } = server.address();
            server.close(() => resolve(port));
        });
    });
}

/** A WebDriver error, with the driver's name of it (e.g. 'javascript error'). */
export class WebDriverError extends Error {
    constructor(what, { error, message }) {
        super(`${what}: ${error}: ${message}`);
        this.code = error;
    }
}

export class WebDriver {
    constructor(port) {
        this.base = `http://127.0.0.1:${port}`;
        this.session = null;
    }

    async call(method, path, body) {
        const response = await fetch(`${this.base}${path}`, {
            method,
            headers: { 'Content-Type': 'application/json; charset=utf-8' },
            body: body === undefined ? undefined : JSON.stringify(body),
        });
        const { value } = await response.json();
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
