// A desktop of its own in which Orca reads a browser aloud, as a blind player's would: an X
// display, a session bus, a sound server that plays into nothing, the accessibility bus, the speech
// server and Orca, each run in a temporary HOME and XDG_RUNTIME_DIR that nothing else shares.
// Speech really plays (into a null sink, in real time), so that a message takes as long as it does
// for a player and a later one cuts it off as it would for a player.
//
// The start order matters, each step needing the one before:
//   1. Xvfb -displayfd         the display; it names the free display number it took
//   2. dbus-daemon --session   the session bus, at a socket in our XDG_RUNTIME_DIR
//   3. pulseaudio              with a null sink only, at $XDG_RUNTIME_DIR/pulse/native
//   4. at-spi-bus-launcher     --launch-immediately: the accessibility bus, found over the session
//                              bus; the registry is started on it by bus activation
//   5. speech-dispatcher       --run-single, with a configuration of ours: espeak-ng into pulse,
//                              and a log that records when each message begins, ends or is cut off
//   6. orca                    with a settings folder of ours (-u) and its debug log
//   7. the browser             Firefox ESR or Chromium, with a fresh profile, on the page (openBrowser)
// stop() ends every process started here, in the reverse order, even after a failure; each runs in
// a process group of its own, so that what it starts ends with it, and they all end when node
// does, however the test ended (as the browsers' tests start theirs: engines/processes.mjs).
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

import { startDisplay, startGroup, stopGroup } from '../browser/engines/processes.mjs';

/** Waits until `ready()` is true, checking every `every` ms; throws with `what` after `timeout` ms. */
export async function waitFor(what, ready, { timeout = 30000, every = 100 } = {}) {
    const until = Date.now() + timeout;
    for (;;) {
        const value = await ready();
        if (value) {
            return value;
        }
        if (Date.now() > until) {
            throw new Error(`timed out after ${timeout} ms waiting for ${what}`);
        }
        await sleep(every);
    }
}

/**
 * Orca's settings: its defaults (verbose, live regions on, browse mode that a focused entry turns
 * into focus mode), less what a player can turn off and that would only talk over the page: key
 * echo, the page read aloud and summed up on load, sounds and braille.
 */
const ORCA_SETTINGS = {
    enableSpeech: true,
    speechServerFactory: 'orca.speechdispatcherfactory',
    speechServerInfo: null,
    // Faster than the default (50), as many who listen every day have it: the same words, sooner.
    voices: { default: { rate: 75 } },
    enableKeyEcho: false,
    enableEchoByCharacter: false,
    enableEchoByWord: false,
    enableEchoBySentence: false,
    enableModifierKeys: false,
    enableTutorialMessages: false,
    presentToolTips: false,
    sayAllOnLoad: false,
    pageSummaryOnLoad: false,
    enableSound: false,
    enableBraille: false,
    enableFlashMessages: false,
    firstStart: false,
    startingProfile: ['Default', 'default'],
    activeProfile: ['Default', 'default'],
    inferLiveRegions: true,
    speechVerbosityLevel: 1,
};

const SPEECHD_CONF = `# Ours alone: espeak-ng, played by the server into PulseAudio (a null sink), and a log that says
# when each message begins, ends and is cut off.
LogLevel 5
LogDir "default"
DefaultVolume 100
DefaultModule espeak-ng
DefaultLanguage "en"
DefaultRate 60
AudioOutputMethod "pulse"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
SymbolsPreproc "char"
SymbolsPreprocFile "gender-neutral.dic"
SymbolsPreprocFile "font-variants.dic"
SymbolsPreprocFile "symbols.dic"
SymbolsPreprocFile "emojis.dic"
SymbolsPreprocFile "orca.dic"
SymbolsPreprocFile "orca-chars.dic"
Include "clients/*.conf"
`;

/** Firefox without what a first start shows: no welcome, no updates, no telemetry, no session restore. */
const FIREFOX_PREFS = {
    'browser.shell.checkDefaultBrowser': false,
    'browser.startup.homepage_override.mstone': 'ignore',
    'browser.aboutwelcome.enabled': false,
    'browser.startup.page': 0,
    'browser.sessionstore.resume_from_crash': false,
    'browser.tabs.warnOnClose': false,
    'browser.warnOnQuit': false,
    'browser.warnOnQuitShortcut': false,
    'datareporting.policy.dataSubmissionEnabled': false,
    'datareporting.healthreport.uploadEnabled': false,
    'toolkit.telemetry.reportingpolicy.firstRun': false,
    'app.update.disabledForTesting': true,
    'browser.download.panel.shown': true,
    'extensions.autoDisableScopes': 15,
    'browser.newtabpage.enabled': false,
    'browser.translations.automaticallyPopup': false,
    'accessibility.force_disabled': -1,
    'general.smoothScroll': false,
    'ui.prefersReducedMotion': 1,
};

/**
 * The browsers the route is played in, each in `profile` (made the first time) on `url`: Firefox
 * ESR, and Chromium, whose accessibility tree reaches the accessibility bus only when asked for
 * (--force-renderer-accessibility, as a screen reader on Linux has it asked).
 */
const BROWSERS = {
    firefox(profile, url) {
        mkdirSync(profile, { recursive: true });
        const prefs = Object.entries(FIREFOX_PREFS).map(
            ([name, value]) => `user_pref(${JSON.stringify(name)}, ${JSON.stringify(value)});`,
        );
        writeFileSync(join(profile, 'user.js'), `${prefs.join('\n')}\n`);
        return {
            name: 'Firefox',
            command: 'firefox-esr',
            args: ['--no-remote', '--new-instance', '--profile', profile, '--kiosk', url],
            env: { MOZ_ENABLE_WAYLAND: '0' },
            windowClass: 'firefox',
            quitKey: 'ctrl+q',
        };
    },
    chromium(profile, url) {
        return {
            name: 'Chromium',
            command: 'chromium',
            args: [
                `--user-data-dir=${profile}`,
                '--force-renderer-accessibility',
                '--no-first-run',
                '--no-default-browser-check',
                '--disable-component-update',
                '--hide-crash-restore-bubble',
                '--password-store=basic',
                '--no-sandbox', // as root, in CI
                '--test-type', // and no bar at the top that says so
                '--ozone-platform=x11',
                '--kiosk',
                url,
            ],
            env: {},
            windowClass: 'chromium',
            quitKey: null, // in kiosk mode it has no key to quit: a signal, which it takes as a quit
        };
    },
};

/** Where Debian's at-spi2-core keeps the accessibility bus's launcher (run.sh checks for it). */
const BUS_LAUNCHER = '/usr/libexec/at-spi-bus-launcher';

/** Reads a child's stream until `pattern` matches; resolves to the match. */
function readUntil(stream, pattern, what, timeout = 30000) {
    return new Promise((resolve, reject) => {
        let text = '';
        const timer = setTimeout(() => reject(new Error(`timed out waiting for ${what}: ${text}`)), timeout);
        const onData = (chunk) => {
            text += chunk;
            const match = text.match(pattern);
            if (match) {
                clearTimeout(timer);
                stream.off('data', onData);
                resolve(match);
            }
        };
        stream.setEncoding('utf8');
        stream.on('data', onData);
    });
}

/** Resolves once `child` has exited, however; throws after `timeout` ms. */
function exitOf(child, what, timeout) {
    if (child.exitCode !== null || child.signalCode !== null) {
        return Promise.resolve();
    }
    return new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error(`timed out waiting for ${what}`)), timeout);
        child.once('exit', () => {
            clearTimeout(timer);
            resolve();
        });
    });
}

export class Desktop {
    constructor(browserName, keep = false) {
        this.browserName = browserName; // 'firefox' or 'chromium'
        this.dir = mkdtempSync(join(tmpdir(), 'grimstep-orca-'));
        this.keep = keep; // leaves the folder, logs and all, for a look after a failure
        this.children = [];
        this.home = join(this.dir, 'home');
        this.runtime = join(this.dir, 'run');
        mkdirSync(this.home);
        mkdirSync(this.runtime, { mode: 0o700 });
        this.speechLogDir = join(this.dir, 'speechd-log');
        this.speechLog = join(this.speechLogDir, 'speech-dispatcher.log');
        this.orcaLog = join(this.dir, 'orca-debug.log');
        this.env = {
            PATH: process.env.PATH,
            HOME: this.home,
            XDG_RUNTIME_DIR: this.runtime,
            XDG_CONFIG_HOME: join(this.home, '.config'),
            XDG_CACHE_HOME: join(this.home, '.cache'),
            XDG_DATA_HOME: join(this.home, '.local/share'),
            LANG: 'C.UTF-8',
            // Firefox and GTK build their accessibility trees only where these say that one is wanted.
            GNOME_ACCESSIBILITY: '1',
            GTK_MODULES: 'gail:atk-bridge',
            NO_AT_BRIDGE: '0',
            MOZ_CRASHREPORTER_DISABLE: '1',
            // The settings of dconf/gsettings stay in memory: nothing of the machine's is read or written.
            GSETTINGS_BACKEND: 'memory',
        };
    }

    /** Starts `command` in a process group of its own, in this desktop's environment; its errors go to NAME.stderr. */
    start(name, command, args, { stdout = 'ignore', env = {} } = {}) {
        const log = join(this.dir, `${name}.stderr`);
        const options = { env: { ...this.env, ...env }, cwd: this.home, stdio: ['ignore', stdout, 'pipe'] };
        const child = startGroup(command, args, options);
        child.stderr.on('data', (chunk) => {
            try {
                writeFileSync(log, chunk, { flag: 'a' });
            } catch {
                // the folder is gone at the end
            }
        });
        this.children.push(child);
        return child;
    }

    async startAll() {
        // 1. The display: Xvfb names the display it took.
        const display = await startDisplay({ env: this.env });
        this.children.push(display.xvfb);
        this.env.DISPLAY = display.name;

        // 2. The session bus, at our own socket.
        const busSocket = join(this.runtime, 'bus');
        const busArguments = ['--session', '--nofork', '--nopidfile', '--print-address=1'];
        busArguments.push(`--address=unix:path=${busSocket}`);
        const dbus = this.start('dbus', 'dbus-daemon', busArguments, { stdout: 'pipe' });
        await readUntil(dbus.stdout, /unix:path=/, 'the session bus');
        this.env.DBUS_SESSION_BUS_ADDRESS = `unix:path=${busSocket}`;

        // 3. Sound: one null sink, the default since it is the only one; never exits when idle.
        this.start('pulseaudio', 'pulseaudio', [
            '-n',
            '--daemonize=no',
            '--exit-idle-time=-1',
            '--disallow-exit',
            '--use-pid-file=no',
            '--log-target=stderr',
            '-L',
            'module-native-protocol-unix',
            '-L',
            'module-null-sink sink_name=nowhere',
        ]);
        const pulseSocket = join(this.runtime, 'pulse', 'native');
        await waitFor('the sound server', () => existsSync(pulseSocket));
        this.env.PULSE_SERVER = `unix:${pulseSocket}`;

        // 4. The accessibility bus, announced on the session bus as org.a11y.Bus.
        this.start('at-spi-bus-launcher', BUS_LAUNCHER, ['--launch-immediately']);
        await waitFor('the accessibility bus', () => this.busHasName('org.a11y.Bus'));

        // 5. The speech server, ours alone (its socket is in our XDG_RUNTIME_DIR).
        const speechConf = join(this.dir, 'speechd-conf');
        execFileSync('cp', ['-r', '/etc/speech-dispatcher', speechConf]);
        writeFileSync(join(speechConf, 'speechd.conf'), SPEECHD_CONF);
        mkdirSync(this.speechLogDir);
        this.start('speech-dispatcher', 'speech-dispatcher', [
            '--run-single',
            '--timeout',
            '0',
            '--config-dir',
            speechConf,
            '--log-dir',
            this.speechLogDir,
            '--log-level',
            '5',
        ]);
        const speechSocket = join(this.runtime, 'speech-dispatcher', 'speechd.sock');
        await waitFor('the speech server', () => existsSync(speechSocket));

        // 6. Orca, with our settings and its debug log.
        const orcaPrefs = join(this.dir, 'orca-settings');
        mkdirSync(orcaPrefs);
        writeFileSync(
            join(orcaPrefs, 'user-settings.conf'),
            JSON.stringify(
                {
                    general: ORCA_SETTINGS,
                    profiles: { default: { profile: ['Default', 'default'] } },
                    pronunciations: {},
                    keybindings: {},
                },
                null,
                2,
            ),
        );
        // Orca lets a user run one of it, which it looks for with pgrep: here a pgrep that finds
        // none, so that another desktop's Orca beside this one (the route in the other browser) is let be.
        const bin = join(this.dir, 'bin');
        mkdirSync(bin);
        writeFileSync(join(bin, 'pgrep'), '#!/bin/sh\nexit 1\n', { mode: 0o755 });
        this.start('orca', 'orca', [`--debug-file=${this.orcaLog}`, '-u', orcaPrefs], {
            env: { PATH: `${bin}:${this.env.PATH}` },
        });
        // Orca is ready once it has said so through the speech server ("Screen reader on.").
        await waitFor('Orca to start speaking', () => this.speechLogText().includes('Screen reader on'), {
            timeout: 60000,
        });
    }

    /** Whether the session bus has `name` (org.a11y.Bus, ...). */
    busHasName(name) {
        try {
            const out = execFileSync(
                'dbus-send',
                [
                    '--session',
                    '--print-reply',
                    '--dest=org.freedesktop.DBus',
                    '/org/freedesktop/DBus',
                    'org.freedesktop.DBus.ListNames',
                ],
                { env: this.env, encoding: 'utf8', timeout: 5000 },
            );
            return out.includes(`"${name}"`);
        } catch {
            return false;
        }
    }

    speechLogText() {
        try {
            return readFileSync(this.speechLog, 'latin1');
        } catch {
            return '';
        }
    }

    orcaLogText() {
        try {
            return readFileSync(this.orcaLog, 'utf8');
        } catch {
            return '';
        }
    }

    /**
     * Firefox ESR on `url`, in this desktop's profile (fresh the first time); resolves once its
     * window is shown. It opens on a page of its own that goes to `url` once the window has the
     * focus, as a window manager gives it to a window as it maps: here, with none, the focus comes
     * only when the window is found, and a page that loaded (from its worker) before that had moved
     * its focus in a window that had none, and Orca, told of the window's focus then, read the page
     * from its top, not where the focus was.
     */
    async openBrowser(url) {
        const start = join(this.dir, 'once-focused.html');
        writeFileSync(
            start,
            '<!DOCTYPE html><title>Starting</title><script>\n' +
                `const go = () => location.replace(${JSON.stringify(url)});\n` +
                "if (document.hasFocus()) go(); else window.addEventListener('focus', go, { once: true });\n" +
                '</script>\n',
        );
        const { name, command, args, env, windowClass, quitKey } = BROWSERS[this.browserName](
            join(this.dir, 'profile'),
            `file://${start}`,
        );
        this.browser = this.start(name, command, args, { env });
        this.quitKey = quitKey;
        this.browserWindow = await waitFor(
            `the ${name} window`,
            () => {
                try {
                    return this.xdotool(['search', '--onlyvisible', '--class', windowClass]).trim().split('\n').at(-1);
                } catch {
                    return null;
                }
            },
            { timeout: 90000, every: 250 },
        );
        // Keys reach the page only while its window has the system's focus; with no window manager
        // on this display, the focus is given to the window directly.
        this.xdotool(['windowfocus', '--sync', this.browserWindow]);
    }

    /**
     * Quits the browser as a player does (Firefox by Ctrl+Q; Chromium, which has no such key in
     * kiosk mode, by SIGTERM, which it takes as the same), which writes what sites keep into the
     * profile; the next openBrowser is another day's visit: no tab of before comes back (none is restored).
     */
    async quitBrowser() {
        const browser = this.browser;
        const quit = exitOf(browser, 'the browser to quit', 30000);
        if (this.quitKey === null) {
            browser.kill('SIGTERM');
        } else {
            await this.press(this.quitKey);
        }
        await quit;
        this.children.splice(this.children.indexOf(browser), 1);
    }

    xdotool(args) {
        return execFileSync('xdotool', args, { env: this.env, encoding: 'utf8', timeout: 15000 });
    }

    /** Presses each key (xdotool's names: "4", "space", "Return") as a hand does: held about 100 ms. */
    async press(...keys) {
        for (const key of keys) {
            this.xdotool(['keydown', key]);
            await sleep(100);
            this.xdotool(['keyup', key]);
            await sleep(60);
        }
    }

    /** Types `text` then Enter, each key held about 100 ms. */
    async typeLine(text) {
        const names = { ' ': 'space' };
        await this.press(...Array.from(text, (c) => names[c] ?? c), 'Return');
    }

    /** Ends every process started here, the newest first: politely, then for sure. */
    async stop() {
        for (const child of this.children.toReversed()) {
            await stopGroup(child);
        }
        this.children = [];
        if (!this.keep) {
            rmSync(this.dir, { recursive: true, force: true });
        }
    }
}
