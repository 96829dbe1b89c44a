// What a headed browser runs in: a folder of its own (HOME, XDG_RUNTIME_DIR, its profile), an X
// display of its own (Xvfb), and processes started in a group of their own, so that stopping one
// stops all it started (a browser's content processes, the driver's browser) and nothing else.
import { execFile, spawn } from 'node:child_process';
import { mkdir, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { env } from 'node:process';
import { promisify } from 'node:util';

/** How long a process may take to start on a busy machine. */
export const START_MS = 30_000;

const run = promisify(execFile);

/** A fresh folder for one browser, and the environment that points it there; `remove` deletes it. */
export async function ownFolder(engine) {
    const root = await mkdtemp(join(tmpdir(), `grimstep-${engine}-`));
    const folders = {};
    for (const name of ['home', 'runtime', 'config', 'cache', 'data', 'profile']) {
        folders[name] = join(root, name);
        await mkdir(folders[name], { mode: 0o700 });
    }
    return {
        ...folders,
        env: {
            ...env,
            HOME: folders.home,
            XDG_RUNTIME_DIR: folders.runtime,
            XDG_CONFIG_HOME: folders.config,
            XDG_CACHE_HOME: folders.cache,
            XDG_DATA_HOME: folders.data,
            // No session bus: nothing may start one that outlives the test, nor talk to the desktop's.
            DBUS_SESSION_BUS_ADDRESS: 'disabled:',
            NO_AT_BRIDGE: '1',
        },
        remove: () => rm(root, { recursive: true, force: true }),
    };
}

/** The groups started and still running: killed when node exits, however the test ended. */
const running = new Set();
process.on('exit', () => {
    for (const child of running) {
        try {
            process.kill(-child.pid, 'SIGKILL');
        } catch {
            // already gone
        }
    }
});

/** Starts `command` in a process group of its own; its output is kept for when it fails. */
export function startGroup(command, args, options = {}) {
    const child = spawn(command, args, { stdio: ['ignore', 'pipe', 'pipe'], detached: true, ...options });
    if (child.pid !== undefined) {
        running.add(child);
        child.once('exit', () => running.delete(child));
    }
    child.output = '';
    for (const stream of [child.stdout, child.stderr]) {
        stream?.on('data', (data) => {
            child.output = (child.output + data).slice(-4000);
        });
    }
    child.exited = new Promise((resolve) => child.once('exit', resolve));
    child.once('error', (error) => {
        child.output += `\n${error.message}`;
    });
    return child;
}

/** Stops a group started by startGroup: TERM, then KILL if it lingers. */
export async function stopGroup(child) {
    if (!child || child.exitCode !== null || child.signalCode !== null || child.pid === undefined) {
        return;
    }
    const signal = (name) => {
        try {
            process.kill(-child.pid, name);
        } catch {
            // already gone
        }
    };
    signal('SIGTERM');
    const gone = await endsWithin(3000, child.exited);
    signal('SIGKILL');
    if (!gone) {
        await endsWithin(3000, child.exited);
    }
}

/** Whether `promise` settles within `ms`; leaves no timer behind to hold node. */
export async function endsWithin(ms, promise) {
    try {
        await within(ms, 'it', promise);
        return true;
    } catch {
        return false;
    }
}

export const delay = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** Resolves with `promise`, or fails after `ms` saying what did not come. */
export async function within(ms, what, promise) {
    let timer;
    const late = new Promise((_, fail) => {
        timer = setTimeout(() => fail(new Error(`${what} took longer than ${ms} ms`)), ms);
    });
    try {
        return await Promise.race([promise, late]);
    } finally {
        clearTimeout(timer);
    }
}

/** An X display of its own, big enough for any tab; resolves with its name (":N") and the server. */
export async function startDisplay(folder) {
    const screen = ['-screen', '0', '1920x1200x24'];
    // No key repeats by itself: on a busy machine a key's release can come late, and a repeat would
    // press it again (a second Enter, which cut off the screen a screen reader was reading).
    const noRepeat = ['-ardelay', '65535'];
    const xvfb = startGroup('Xvfb', ['-displayfd', '3', ...screen, ...noRepeat, '-nolisten', 'tcp', '-noreset'], {
        env: folder.env,
        stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
    });
    try {
        const number = await within(
            START_MS,
            'Xvfb',
            new Promise((resolve, fail) => {
                let said = '';
                xvfb.stdio[3].on('data', (data) => {
                    said += data;
                    if (said.includes('\n')) {
                        resolve(said.trim());
                    }
                });
                xvfb.once('exit', (code) => fail(new Error(`Xvfb stopped (${code}): ${xvfb.output}`)));
                xvfb.once('error', fail);
            }),
        );
        return { name: `:${number}`, xvfb };
    } catch (error) {
        await stopGroup(xvfb);
        throw error;
    }
}

/**
 * Gives the system's focus to the window whose title holds `mark` (letters, digits and dashes) on
 * `display`, as a click on it would: a window without it gets no key events in some engines.
 */
export async function focusWindow(display, mark) {
    const options = { env: { ...env, DISPLAY: display }, timeout: START_MS };
    const { stdout } = await run('xdotool', ['search', '--sync', '--onlyvisible', '--name', mark], options);
    const window = stdout.trim().split('\n').at(-1);
    await run('xdotool', ['windowfocus', '--sync', window], options);
    return window;
}

/**
 * Gives the window of `tab` (its display and the display's keyboard, whose owner is the tab whose
 * window has the focus) the system's focus, unless it has it: the page's title names the window
 * while xdotool looks for it, and is put back after. `evaluate(fn, arg)` runs fn in the tab's page.
 */
export async function focusTabWindow(tab, evaluate) {
    if (tab.keyboard.owner === tab) {
        return;
    }
    const mark = `grimstep-focus-${process.pid}-${Date.now()}`;
    const title = await evaluate((marked) => {
        const was = document.title;
        document.title = marked;
        return was;
    }, mark);
    try {
        await focusWindow(tab.display, mark);
    } finally {
        await evaluate((was) => {
            document.title = was;
        }, title);
    }
    tab.keyboard.owner = tab;
}

/** Presses a key as the X server's keyboard does, into the window with the focus. */
export async function pressXKey(display, keysym) {
    await run('xdotool', ['key', '--delay', '50', keysym], { env: { ...env, DISPLAY: display }, timeout: START_MS });
}
