// A host that fails or holds files when a test says so: the site served by app/web/serve.mjs,
// behind a proxy on another port of 127.0.0.1 that passes every request on, but answers the
// requests for a file that the test names with 503 (a host that stumbles), or keeps them waiting
// until the test lets them go (a slow network, caught at the moment the test means).
import { createServer, request as forward } from 'node:http';

import { serveSite } from '../../app/web/serve.mjs';

/**
 * Serves `folder` as serveSite does (`serving`, its options), behind the proxy: { url, failing,
 * failed, hold, stop }. `failing(name)`: requests for /name get 503 until the returned function
 * is called; `failed`, how many requests got it so far.
 * `hold(name)`: the next request for /name waits; resolves to { release } once it came.
 */
export async function serveFaultySite(folder, serving = {}) {
    const site = await serveSite(folder, 0, serving);
    const failing = new Set();
    const holds = new Map();
    const proxy = createServer((request, response) => {
        const name = new URL(request.url, site.url).pathname.slice(1);
        if (failing.has(name)) {
            ++host.failed;
            response.writeHead(503, { 'Content-Type': 'text/plain; charset=utf-8' });
            response.end('Service Unavailable\n');
            return;
        }
        const pass = () => {
            const onward = forward(new URL(request.url, site.url), { method: request.method, headers: request.headers });
            onward.on('response', (answer) => {
                response.writeHead(answer.statusCode, answer.headers);
                answer.pipe(response);
            });
            onward.on('error', () => response.destroy());
            request.pipe(onward);
        };
        const held = holds.get(name);
        if (held === undefined) {
            pass();
        } else {
            holds.delete(name);
            held(pass);
        }
    });
    await new Promise((started) => proxy.listen(0, '127.0.0.1', started));
    const host = {
        url: `http://127.0.0.1:${proxy.address().port}/`,
        failed: 0,
        failing(name) {
            failing.add(name);
            return () => failing.delete(name);
        },
        hold(name) {
            return new Promise((came) => holds.set(name, (pass) => came({ release: pass })));
        },
        async stop() {
            await new Promise((stopped) => {
                proxy.close(stopped);
                proxy.closeAllConnections();
            });
            await site.stop();
        },
    };
    return host;
}
