// The WebDriver client under node alone: every request ends within its time, answered or not, and
// a driver's port is the one its own process listens on.
import assert from 'node:assert/strict';
import { createServer } from 'node:net';
import { execPath } from 'node:process';
import { after, test } from 'node:test';

import { startGroup, stopGroup } from './processes.mjs';
import { listeningPort, WebDriver } from './webdriver.mjs';

/** Longer than any request below may take: a hung client fails its test instead of holding it. */
const TEST_MS = 10_000;

/** A local endpoint that takes each connection and then does `serve(socket)` with it. */
async function endpoint(serve) {
    const sockets = new Set();
    const server = createServer((socket) => {
        sockets.add(socket);
        socket.on('error', () => {});
        serve(socket);
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    after(() => {
        for (const socket of sockets) {
            socket.destroy();
        }
        server.close();
    });
    return server.address().port;
}

const silentDrivers = [
    { name: 'says nothing', serve: () => {} },
    {
        name: 'sends its headers, never the body',
        serve: (socket) =>
            socket.write('HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n{"val'),
    },
];

for (const { name, serve } of silentDrivers) {
    test(`a request to a driver that ${name} fails within its time`, { timeout: TEST_MS }, async () => {
        const webdriver = new WebDriver(await endpoint(serve), { requestMs: 300 });
        await assert.rejects(webdriver.call('GET', '/status'), /GET \/status: the driver did not answer within 300 ms/);
    });
}

/** A stand-in driver: node listening on a port the system gives it, answering every request. */
const STAND_IN = `require('node:http')
    .createServer((request, response) => response.end(JSON.stringify({ value: { ready: true } })))
    .listen(0, '127.0.0.1');`;

test('the port is the one the driver itself listens on', { timeout: TEST_MS }, async () => {
    const driver = startGroup(execPath, ['-e', STAND_IN]);
    try {
        const webdriver = new WebDriver(await listeningPort(driver, 'the stand-in'));
        assert.deepEqual(await webdriver.call('GET', '/status'), { ready: true });
    } finally {
        await stopGroup(driver);
    }
});

test('a driver that stops before it listens is reported with what it said', { timeout: TEST_MS }, async () => {
    const driver = startGroup(execPath, ['-e', 'console.error("Unable to listen"); process.exit(1)']);
    await new Promise((resolve) => driver.once('close', resolve)); // exited, and all it said read
    await assert.rejects(listeningPort(driver, 'the stand-in'), /the stand-in stopped before it listened:.*Unable to listen/s);
});
