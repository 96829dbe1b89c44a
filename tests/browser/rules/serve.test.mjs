// The test server answers every request, however malformed or hostile its target: a file of the
// site, 404 for none, 400 for a target it cannot read or that steps out of the site, 500 for a
// site it cannot read, and it serves the next request. Requests go out as raw bytes, so that no
// client tidies their targets first.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdir, mkdtemp, rm, symlink, writeFile } from 'node:fs/promises';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { execPath } from 'node:process';
import { createInterface } from 'node:readline';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

const SERVE = new URL('../../../app/web/serve.mjs', import.meta.url);

const PAGE = '<p>the page</p>\n';
const SECRET = 'a file beside the site\n';

/**
 * Sends `head` and what follows on a connection of its own; resolves to the answer's status and
 * text, or a null status where none came (the connection refused, or closed with no answer).
 */
function ask(port, head) {
    return new Promise((answered) => {
        const chunks = [];
        const socket = connect(port, '127.0.0.1', () => socket.write(head)); // Connection: close: the server closes it
        socket.on('data', (chunk) => chunks.push(chunk));
        socket.on('error', (error) => answered({ status: null, text: error.message }));
        socket.on('close', () => {
            const text = Buffer.concat(chunks).toString('latin1');
            const status = /^HTTP\/1\.1 (\d{3}) /.exec(text)?.[1];
            answered({ status: status === undefined ? null : Number(status), text });
        });
    });
}

const get = (target, method = 'GET') => `${method} ${target} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n`;

// What each target is answered: the target as sent, the status, and why.
const CASES = [
    ['/', 200, 'the site'],
    ['/index.html?from=%ZZ&at=[', 200, "a query is not the server's to read"],
    ['/./index.html', 200, 'a dot segment stays in the site'],
    ['http://elsewhere.example/index.html', 200, 'absolute-form, as a proxy sends it'],
    ['http://elsewhere.example', 200, 'absolute-form with no path: the site'],
    ['/missing.js', 404, 'no such file'],
    ['/index.html/', 404, 'a file taken for a folder'],
    ['/folder', 404, 'a folder, no file'],
    ['/%252e%252e/secret.js', 404, 'decoded once: a file named %2e%2e'],
    [`/${'a'.repeat(5000)}.js`, 404, 'a name too long for the file system'],
    ['/loop.js', 500, 'a file that cannot be read'],
    ['/%', 400, 'a lone %'],
    ['/a%ZZ', 400, 'a % with no hex digits'],
    ['/%C3', 400, 'half a UTF-8 character'],
    ['/%FF', 400, 'a byte that is no UTF-8'],
    ['//[', 400, 'a bracket, no character of a path'],
    ['/index.html#top', 400, 'a fragment, which a client never sends'],
    ['*', 400, 'the asterisk-form, for OPTIONS alone'],
    ['index.html', 400, 'a path with no leading slash'],
    ['ftp://elsewhere.example/', 400, 'absolute-form of another scheme'],
    ['/../secret.js', 400, 'a step out of the site'],
    ['/../../../../etc/passwd', 400, 'steps out to the root'],
    ['/folder/../../secret.js', 400, 'a step in and two out'],
    ['/%2e%2e/secret.js', 400, 'an encoded step out'],
    ['/.%2E/secret.js', 400, 'a half-encoded step out'],
    ['/..%2fsecret.js', 400, 'a step out with an encoded slash'],
    ['/%2e%2e%2f%2e%2e%2fsecret.js', 400, 'steps out encoded whole'],
    ['http://elsewhere.example/../secret.js', 400, 'a step out in absolute-form'],
    ['/..\\secret.js', 400, 'a step out with a backslash'],
    ['/..%5csecret.js', 400, 'a step out with an encoded backslash'],
    ['/index.html%00.js', 400, 'an encoded NUL'],
    ['/\0', 400, 'a NUL as it is'],
    ['/index .html', 400, 'a space in the target'],
    [`/${'a'.repeat(20000)}`, 431, 'a target longer than a request head may be'],
];

let folder;
let server; // the server as a player starts it: its own process, which a throw would end
let port;

before(async () => {
    folder = await mkdtemp(join(tmpdir(), 'grimstep-serve-'));
    const site = join(folder, 'site');
    await mkdir(join(site, 'folder'), { recursive: true });
    await writeFile(join(site, 'index.html'), PAGE);
    await writeFile(join(folder, 'secret.js'), SECRET);
    await symlink('loop.js', join(site, 'loop.js')); // a link to itself: reading it fails with ELOOP
    server = spawn(execPath, [fileURLToPath(SERVE), site, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
    const serving = await new Promise((started, failed) => {
        createInterface({ input: server.stdout }).once('line', started);
        server.once('exit', (code) => failed(new Error(`serve.mjs ended (${code}) before it served`)));
    });
    port = Number(/^Serving .* at http:\/\/127\.0\.0\.1:(\d+)\//.exec(serving)[1]);
});

after(async () => {
    server?.kill();
    await rm(folder, { recursive: true, force: true });
});

test('every target is answered as it should be, nothing beside the site is served, and the next request is served', async () => {
    for (const [target, status, why] of CASES) {
        const shown = JSON.stringify(target.length > 60 ? `${target.slice(0, 60)}...` : target);
        const answer = await ask(port, get(target));
        assert.equal(answer.status, status, `${shown} (${why})`);
        assert.equal(answer.text.includes(SECRET), false, `${shown} served the file beside the site`);
        assert.equal(answer.text.endsWith(PAGE), status === 200, `${shown}: the page served for ${status}`);
        const next = await ask(port, get('/index.html'));
        assert.equal(next.status, 200, `after ${shown}, the page is not served`);
    }
});

test('a request that does not read, such as a POST, is refused, naming the methods served', async () => {
    const answer = await ask(port, get('/index.html', 'POST'));
    assert.equal(answer.status, 405);
    assert.match(answer.text, /\r\nAllow: GET, HEAD\r\n/);
    assert.equal((await ask(port, get('/index.html', 'HEAD'))).status, 200);
});
