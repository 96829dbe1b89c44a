// Serves the built site on this machine alone (127.0.0.1), as any static web server would: the
// files of one folder, nothing else, each with its type, read again at every request (so that a
// test can deploy a new build into the folder while it serves). For trying the page (see the
// README) and for the browser tests, which import serveSite. With --host it answers as a real
// static host does: the browser may keep each file a while (Cache-Control: max-age), and asks
// again with the file's ETag, answered 304 while the file is the same.
//
// Usage: node app/web/serve.mjs [--host[=MAX_AGE]] SITE_DIR [PORT]
//        (PORT 8000 when left out, 0 for any free one; MAX_AGE 600 s when left out)
import { createHash } from 'node:crypto';
import { createServer, STATUS_CODES } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, resolve, sep } from 'node:path';
import { argv, exit } from 'node:process';
import { fileURLToPath } from 'node:url';

const TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.svg': 'image/svg+xml',
    '.png': 'image/png',
    '.webmanifest': 'application/manifest+json',
    '.wasm': 'application/wasm', // which lets the browser compile the game while it loads
};

/**
 * Every answer allows every origin: a page in a sandboxed frame has none, and loads its module
 * scripts and .wasm only so.
 */
const EVERY_ORIGIN = { 'Access-Control-Allow-Origin': '*' };

/** The headers a static host adds for a file: how long to keep it, and what it is, to ask for it again. */
async function hostHeaders(file, body, maxAge) {
    const { mtime } = await stat(file);
    return {
        'Cache-Control': `max-age=${maxAge}`,
        ETag: `"${createHash('sha256').update(body).digest('base64url')}"`,
        'Last-Modified': mtime.toUTCString(),
    };
}

/** How long a static host lets the browser keep a file, in seconds, unless told otherwise: ten minutes. */
export const HOST_MAX_AGE = 600;

/** A request the server will not read: answered with its status, and the server serves on. */
class Refusal extends Error {
    constructor(status) {
        super(STATUS_CODES[status]);
        this.status = status;
    }
}

/** A path as RFC 3986 writes one: segments of unreserved and sub-delimiter characters, ':', '@' and %XX. */
const WELL_FORMED_PATH = /^(?:\/(?:[\w\-.~!$&'()*+,;=:@]|%[\da-fA-F]{2})*)+$/;

/**
 * The site's path that a request names, decoded: its target in origin-form ("/path?query"), or in
 * absolute-form ("http://host/path"), which a server takes too. A target that is no such path, or
 * whose path steps out of the folder (".." even encoded, a backslash, a NUL), is refused with 400.
 */
function sitePath(target) {
    const absolute = /^https?:\/\/[^/?#]*/i.exec(target)?.[0];
    const path = (absolute ? target.slice(absolute.length) : target).split('?')[0] || (absolute ? '/' : '');
    if (!WELL_FORMED_PATH.test(path)) {
        throw new Refusal(400);
    }
    let decoded;
    try {
        decoded = decodeURIComponent(path);
    } catch {
        throw new Refusal(400); // bytes that are no UTF-8
    }
    if (/[\0\\]/.test(decoded) || decoded.split('/').includes('..')) {
        throw new Refusal(400);
    }
    return decoded;
}

/** Errors of reading a file that say the site has no such file. */
const NO_SUCH_FILE = new Set(['ENOENT', 'ENOTDIR', 'EISDIR', 'ENAMETOOLONG']);

/** Answers one request with a file of the site at `root`, or throws what to answer instead. */
async function answer(request, response, root, maxAge) {
    if (!['GET', 'HEAD'].includes(request.method)) {
        response.setHeader('Allow', 'GET, HEAD');
        throw new Refusal(405);
    }
    const path = sitePath(request.url);
    const file = join(root, path.endsWith('/') ? `${path}index.html` : path);
    const type = TYPES[extname(file)];
    if (!file.startsWith(root + sep) || type === undefined) {
        throw new Refusal(404);
    }
    let body;
    try {
        body = await readFile(file);
    } catch (error) {
        throw NO_SUCH_FILE.has(error.code) ? new Refusal(404) : error;
    }
    const cached = maxAge === undefined ? {} : await hostHeaders(file, body, maxAge);
    if (cached.ETag !== undefined && request.headers['if-none-match'] === cached.ETag) {
        response.writeHead(304, { ...cached, ...EVERY_ORIGIN });
        response.end();
        return;
    }
    response.writeHead(200, {
        'Content-Type': type,
        'Content-Length': body.length,
        ...EVERY_ORIGIN,
        ...cached,
    });
    response.end(request.method === 'GET' ? body : undefined);
}

/** Answers `status` with its reason as the text: a refusal, or 500 for whatever went wrong besides. */
function answerWithStatus(response, status) {
    if (response.headersSent) {
        response.destroy(); // too late to say so: the client sees the answer cut short
        return;
    }
    response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', ...EVERY_ORIGIN });
    response.end(`${STATUS_CODES[status]}\n`);
}

/**
 * Serves `folder` on 127.0.0.1; resolves to the site's address and a function that stops it.
 * `host: { maxAge }` adds a static host's cache headers (host: true, ten minutes). Whatever a
 * request holds, it is answered, and the server serves the next one.
 */
export async function serveSite(folder, port = 0, { host = null } = {}) {
    const maxAge = host === true ? HOST_MAX_AGE : host?.maxAge;
    const root = resolve(folder);
    const server = createServer(async (request, response) => {
        try {
            await answer(request, response, root, maxAge);
        } catch (error) {
            if (!(error instanceof Refusal)) {
                console.error(`serve.mjs: ${request.method} ${request.url}:`, error);
            }
            answerWithStatus(response, error instanceof Refusal ? error.status : 500);
        }
    });
    await new Promise((started, failed) => {
        server.once('error', failed);
        server.listen(port, '127.0.0.1', started);
    });
    return {
        url: `http://127.0.0.1:${server.address().port}/`,
        stop: () =>
            new Promise((stopped) => {
                server.close(stopped);
                server.closeAllConnections(); // a browser keeps its connections open
            }),
    };
}

if (argv[1] === fileURLToPath(import.meta.url)) {
    const hostFlag = /^--host(?:=(\d+))?$/.exec(argv[2] ?? '');
    const [folder, port] = argv.slice(hostFlag ? 3 : 2);
    if (folder === undefined || (argv[2].startsWith('-') && !hostFlag)) {
        console.error('usage: node serve.mjs [--host[=MAX_AGE]] SITE_DIR [PORT]');
        exit(2);
    }
    const host = hostFlag ? { maxAge: Number(hostFlag[1] ?? HOST_MAX_AGE) } : null;
    const { url } = await serveSite(folder, port === undefined ? 8000 : Number(port), { host });
    const as = host ? ` as a static host (max-age=${host.maxAge})` : '';
    console.log(`Serving ${folder} at ${url}${as} (Ctrl-C stops)`);
}
