// The settings in the tools bar, as a player uses them: named, opened, changed and closed by
// keyboard with the focus given back; the look, the contrast and the text size kept across a
// reload and in place before anything of the page is drawn; the system's look and contrast where
// the player chose none; 200% text on the narrowest phone without sideways scrolling, every
// picture fitting at every size; nothing that moves; forced colours, which the settings leave
// alone; and a game that plays on where the settings' script did not run. Held in every engine,
// but what only Chromium here can emulate or block (the system's colour scheme, contrast and
// forced colours, a request; Firefox and WebKitGTK play with their own: light, standard).
// The site is played as built, with one probe put first into its page (first_paint_probe.js),
// which notes how the page looks at moments before its first paint.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { copyFile, cp, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { env } from 'node:process';
import { after, before, test } from 'node:test';

import { pictureMarks } from '../support/expected_screens.mjs';
import { DESKTOP, ENGINE, FAREWELL, openBrowsers, PHONES, shownScreens, WAIT_MS } from './page_session.mjs';

/** Why a test of what only Chromium does here (`what`) is skipped elsewhere, or false in Chromium. */
const chromiumOnly = (what) => ENGINE !== 'chromium' && `only Chromium here ${what}`;
/** The smallest a picture's text is drawn, in CSS px (pictures.js): smaller, it scrolls in its box instead. */
const SMALLEST_PICTURE_TEXT = '4px';

let site;
let browsers;
before(async () => {
    site = await probedSite();
    browsers = await openBrowsers(ENGINE, site);
});
after(async () => {
    try {
        await browsers?.close();
    } finally {
        if (site !== undefined) {
            await rm(site, { recursive: true, force: true });
        }
    }
});

/** A copy of the built site whose page runs the probe ahead of its own scripts; its worker keeps that page. */
async function probedSite() {
    const folder = await mkdtemp(join(tmpdir(), 'grimstep-settings-'));
    await cp(env.GRIMSTEP_SITE, folder, { recursive: true });
    await copyFile(new URL('first_paint_probe.js', import.meta.url), join(folder, 'first_paint_probe.js'));
    const page = await readFile(join(folder, 'index.html'), 'utf8');
    const probed = page.replace('<title>', '<script src="first_paint_probe.js"></script>\n$&');
    assert.notEqual(probed, page, 'the page has a <title> to put the probe before');
    await writeFile(join(folder, 'index.html'), probed);
    const worker = await readFile(join(folder, 'service-worker.js'), 'utf8');
    const sha256 = (text) => createHash('sha256').update(text).digest('hex');
    assert.ok(worker.includes(sha256(page)), 'the worker names the page by its hash');
    // It keeps the probe too, as it keeps every script of the page: a page that ran a script of no
    // build's would not start, as one whose files are of two builds does not.
    const probe = await readFile(join(folder, 'first_paint_probe.js'), 'utf8');
    const home = `"./":"${sha256(probed)}"`;
    const kept = worker.replaceAll(sha256(page), sha256(probed)).replace(home, `$&,"first_paint_probe.js":"${sha256(probe)}"`);
    assert.ok(kept.includes('"first_paint_probe.js"'), 'the worker keeps the probe');
    await writeFile(join(folder, 'service-worker.js'), kept);
    return folder;
}

/** A colour's red, green and blue (0 to 255) as an engine writes it: rgb(), rgba(), color(srgb) or #rrggbb. */
function channels(css) {
    const legacy = /^rgba?\(([\d.]+),? ([\d.]+),? ([\d.]+)/.exec(css);
    if (legacy) {
        return legacy.slice(1, 4).map(Number);
    }
    const srgb = /^color\(srgb ([\d.e-]+) ([\d.e-]+) ([\d.e-]+)/.exec(css);
    if (srgb) {
        return srgb.slice(1, 4).map((channel) => Math.round(Number(channel) * 255));
    }
    const hex = /^#([\da-f]{2})([\da-f]{2})([\da-f]{2})$/i.exec(css);
    if (hex) {
        return hex.slice(1, 4).map((channel) => parseInt(channel, 16));
    }
    throw new Error(`a colour this test cannot read: ${css}`);
}

/** WCAG's relative luminance of a colour. */
function luminance(css) {
    const [r, g, b] = channels(css).map((channel) => {
        const c = channel / 255;
        return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

/** WCAG's contrast ratio of two colours. */
function contrast(one, other) {
    const [light, dark] = [luminance(one), luminance(other)].sort((a, b) => b - a);
    return (light + 0.05) / (dark + 0.05);
}

/** The page's colours as drawn now: its background, and its texts and a control's on what they are drawn on. */
function colours(tab) {
    return tab.evaluate(() => {
        const style = (selector) => getComputedStyle(document.querySelector(selector));
        const button = style('#settings-button');
        return {
            page: style(':root').backgroundColor,
            text: style('body').color,
            note: style('.note').color,
            reply: document.querySelector('.reply') === null ? null : style('.reply').color,
            control: button.color,
            controlBack: button.backgroundColor,
            edge: button.borderTopColor,
        };
    });
}

/**
 * Which look and contrast `drawn` (colours()) is: light or dark by its background; more contrast
 * where the texts are at full strength. Fails where a text, or a control's edge, is too faint for
 * WCAG in either: 4.5 to 1 for text, 3 to 1 for an edge; 7 to 1 for both with more contrast.
 */
function lookOf(drawn) {
    const texts = { text: drawn.text, note: drawn.note, reply: drawn.reply ?? drawn.text };
    const ratios = Object.fromEntries(Object.entries(texts).map(([name, colour]) => [name, contrast(colour, drawn.page)]));
    ratios.control = contrast(drawn.control, drawn.controlBack);
    ratios.edge = contrast(drawn.edge, drawn.page);
    const more = ratios.text >= 15 && ratios.note >= 15;
    const least = more ? { text: 7, edge: 7 } : { text: 4.5, edge: 3 };
    for (const [name, ratio] of Object.entries(ratios)) {
        const needed = name === 'edge' ? least.edge : least.text;
        assert.ok(ratio >= needed, `${name}: a contrast of ${ratio.toFixed(2)}, under ${needed} (${JSON.stringify(drawn)})`);
    }
    return { look: luminance(drawn.page) > 0.5 ? 'light' : 'dark', contrast: more ? 'more' : 'standard' };
}

/** What the system asks for in this tab, and the page's colour scheme and theme colour for it. */
function systemOf(tab) {
    return tab.evaluate(() => ({
        look: matchMedia('(prefers-color-scheme: dark)').matches ? 'dark' : 'light',
        contrast: matchMedia('(prefers-contrast: more)').matches ? 'more' : 'standard',
        colorScheme: document.querySelector('meta[name="color-scheme"]').content,
        theme: Array.from(document.querySelectorAll('meta[name="theme-color"]')).find((meta) => matchMedia(meta.media || 'all').matches)?.content,
        dataset: { ...document.documentElement.dataset },
    }));
}

/** Opens the settings with a pointer, unless they are open. */
async function openSettings(tab) {
    if (await tab.evaluate(() => document.getElementById('settings').hidden)) {
        await tab.click('#settings-button');
        await tab.waitFor(() => !document.getElementById('settings').hidden);
    }
}

/**
 * Chooses `value` of `setting` as a player does, with a pointer or with `keys` (Space on the
 * choice, which needs no place on the screen: a reload can still be putting the page back where
 * it was), and waits until the page took it.
 */
async function choose(tab, setting, value, { keys = false } = {}) {
    const choice = `#settings input[name="${setting}"][value="${value}"]`;
    if (keys) {
        if (await tab.evaluate(() => document.getElementById('settings').hidden)) {
            await tab.focus('#settings-button');
            await tab.press('Enter');
        }
        await tab.focus(choice);
        await tab.press(' ');
    } else {
        await openSettings(tab);
        await tab.click(choice);
    }
    await tab.waitFor(([name, wanted]) => window.grimstepLook.choices[name] === wanted, [setting, value]);
}

/** What the settings show: whether open, the button's state, the choices checked, and where the focus is. */
function settingsShown(tab) {
    return tab.evaluate(() => {
        const focused = document.activeElement;
        const panel = document.getElementById('settings');
        return {
            open: !panel.hidden && panel.checkVisibility(),
            expanded: document.getElementById('settings-button').getAttribute('aria-expanded'),
            checked: Object.fromEntries(Array.from(panel.querySelectorAll('input:checked'), (input) => [input.name, input.value])),
            focus: focused.type === 'radio' ? `${focused.name} ${focused.value}` : focused.id,
            dataset: { ...document.documentElement.dataset },
        };
    });
}

const NOTHING_CHOSEN = { look: 'system', contrast: 'system', textSize: '100' };

test('with nothing chosen the look and the contrast follow the system, and the page’s colour scheme and theme colour with them', async (t) => {
    const session = await browsers.newSession();
    await session.sendLine('1'); // a reply of the player's, in its own colour
    // Chromium is every system in turn, live; another engine is the system it runs on.
    const systems =
        ENGINE === 'chromium'
            ? [['light', 'no-preference'], ['dark', 'no-preference'], ['light', 'more'], ['dark', 'more']]
            : [null];
    for (const system of systems) {
        if (system !== null) {
            await session.page.emulateMedia({ colorScheme: system[0], contrast: system[1] });
        }
        const asked = await systemOf(session.tab);
        const drawn = await colours(session.tab);
        const where = `the system asks for the ${asked.look} look and ${asked.contrast} contrast`;
        assert.deepEqual(lookOf(drawn), { look: asked.look, contrast: asked.contrast }, where);
        assert.deepEqual(channels(asked.theme), channels(drawn.page), `${where}: the theme colour is the page's`);
        assert.deepEqual([asked.colorScheme, asked.dataset], ['light dark', {}], where);
        t.diagnostic(where);
    }
    assert.deepEqual((await settingsShown(session.tab)).checked, NOTHING_CHOSEN);
    await session.close();
});

test('the settings are named, and open, change and close by keyboard, giving the focus back to their button', async () => {
    const session = await browsers.newSession();
    const { tab } = session;
    const names = await tab.evaluate(() => {
        const button = document.getElementById('settings-button');
        return {
            bar: button.closest('nav')?.getAttribute('aria-label'),
            button: button.textContent,
            controls: button.getAttribute('aria-controls'),
            groups: Array.from(document.querySelectorAll('#settings fieldset'), (group) => [
                group.querySelector('legend').textContent,
                ...Array.from(group.querySelectorAll('label'), (label) => label.textContent.trim()),
            ]),
        };
    });
    assert.deepEqual(names, {
        bar: 'Game tools',
        button: 'Settings',
        controls: 'settings',
        groups: [
            ['Look', 'As the system', 'Light', 'Dark'],
            ['Contrast', 'As the system', 'More', 'Standard'],
            ['Text size', '100%', '125%', '150%', '175%', '200%'],
        ],
    });
    await tab.focus('#settings-button');
    // Each key, whether the settings are open after it, where the focus is, and the choices then.
    const lightMore = { look: 'light', contrast: 'more', textSize: '100' };
    const steps = [
        ['Enter', true, 'settings-button', NOTHING_CHOSEN],
        ['Tab', true, 'look system', NOTHING_CHOSEN],
        ['ArrowDown', true, 'look light', { ...NOTHING_CHOSEN, look: 'light' }],
        ['Tab', true, 'contrast system', { ...NOTHING_CHOSEN, look: 'light' }],
        ['ArrowDown', true, 'contrast more', lightMore],
        ['Tab', true, 'textSize 100', lightMore],
        ['ArrowRight', true, 'textSize 125', { ...lightMore, textSize: '125' }],
        ['Escape', false, 'settings-button', { ...lightMore, textSize: '125' }],
        ['Enter', true, 'settings-button', { ...lightMore, textSize: '125' }],
        ['Enter', false, 'settings-button', { ...lightMore, textSize: '125' }],
    ];
    for (const [key, open, focus, choices] of steps) {
        await tab.press(key);
        // A choice left as it was is no attribute on <html>.
        const dataset = Object.fromEntries(Object.entries(choices).filter(([name, value]) => value !== NOTHING_CHOSEN[name]));
        const expected = { open, expanded: String(open), checked: choices, focus, dataset };
        assert.deepEqual(await settingsShown(tab), expected, `after ${key}`);
    }
    // Escape elsewhere is not the settings': the focus stays where the game has it.
    await tab.press('Enter');
    await session.insert('');
    await tab.press('Escape');
    const elsewhere = await settingsShown(tab);
    assert.deepEqual([elsewhere.open, elsewhere.focus], [true, 'line'], 'Escape in the typed line');
    await session.close();
});

test('the settings are kept across a reload and in place before the first paint, and change no byte of the game', async () => {
    const session = await browsers.newSession();
    const { tab } = session;
    if (ENGINE === 'chromium') {
        await session.page.emulateMedia({ colorScheme: 'dark' }); // so that the light look is the player's own
    }
    await session.sendLine('1');
    const screens = await tab.evaluate(shownScreens, 0);
    const system = await systemOf(tab);
    // Each the other than the system's, so that it shows only where it is applied.
    const chosen = {
        look: system.look === 'dark' ? 'light' : 'dark',
        contrast: system.contrast === 'more' ? 'standard' : 'more',
        textSize: '200',
    };
    for (const [setting, value] of Object.entries(chosen)) {
        await choose(tab, setting, value);
    }
    const applied = await colours(tab);
    assert.deepEqual(lookOf(applied), { look: chosen.look, contrast: chosen.contrast }, 'as chosen');
    assert.deepEqual(await tab.evaluate(shownScreens, 0), screens, 'the screens, once chosen');

    await session.reload();
    const dataset = { look: chosen.look, contrast: chosen.contrast, textSize: '200' };
    const firstLooks = await tab.waitFor(() => window.firstLooks.length === 2 && window.firstLooks);
    const moment = (name) => firstLooks.find((look) => look.moment === name);
    // Read whole, before any module script ran: the choices are on <html>, and the colour scheme
    // and theme colours are the look's.
    const theme = channels(applied.page).map((channel) => channel.toString(16).padStart(2, '0')).join('');
    assert.deepEqual(
        moment('parsed'),
        { ...moment('parsed'), pageState: 'loading', dataset, colorScheme: chosen.look, themes: [`#${theme}`, `#${theme}`] },
        'once the page is read, before its modules run',
    );
    // The first frame, before it is painted: the look's background and the text size, drawn.
    const frame = moment('first frame');
    assert.deepEqual([frame.dataset, frame.fontSize], [dataset, '32px'], 'at the first frame');
    assert.deepEqual(channels(frame.background), channels(applied.page), 'the first frame’s background');

    assert.deepEqual(lookOf(await colours(tab)), { look: chosen.look, contrast: chosen.contrast }, 'once loaded');
    assert.deepEqual((await settingsShown(tab)).checked, chosen, 'the choices shown');
    assert.deepEqual(await tab.evaluate(shownScreens, 0), screens, 'the screens, once loaded again');
    await session.close();
});

/** The newest screen's pictures as drawn, how far the page scrolls sideways, and its text size. */
function drawn(tab) {
    return tab.evaluate(() => ({
        sideways: document.documentElement.scrollWidth - document.documentElement.clientWidth,
        textSize: getComputedStyle(document.body).fontSize,
        pictures: Array.from(document.querySelectorAll('#transcript .newest .picture pre'), (strokes) => ({
            tooWide: strokes.scrollWidth - strokes.clientWidth,
            fontSize: getComputedStyle(strokes).fontSize,
        })),
    }));
}

/** Fails if the page scrolls sideways, or a picture is wider than its box but at its smallest text. */
function assertFits({ sideways, pictures }, where) {
    assert.ok(sideways <= 0, `${where}: the page scrolls ${sideways} px sideways`);
    for (const { tooWide, fontSize } of pictures) {
        assert.ok(tooWide <= 0 || fontSize === SMALLEST_PICTURE_TEXT, `${where}: a picture is ${tooWide} px too wide at ${fontSize}`);
    }
}

test('at 200% text on the narrowest phone nothing scrolls sideways, and every picture fits', async (t) => {
    const session = await browsers.newSession({ ...PHONES['320 by 568'], touch: false });
    const { tab } = session;
    await choose(tab, 'textSize', '200');
    assertFits(await drawn(tab), 'the settings open');
    const sizes = new Set();
    const ways = new Map(pictureMarks().map(({ scene, way }) => [scene, way])); // each scene once
    for (const [scene, way] of ways) {
        await session.reloadAfresh();
        if (way !== '') {
            await session.sendLine(way);
        }
        const shown = await drawn(tab);
        assert.equal(shown.textSize, '32px', 'the text is at 200%');
        assertFits(shown, `scene ${scene}, reached by "${way}"`);
        shown.pictures.forEach(({ fontSize }) => sizes.add(fontSize));
    }
    await session.reloadAfresh();
    await session.sendLine('1 1 3'); // the title screen is two choices on; its third option ends the game
    assert.equal((await session.newScreens()).at(-1), FAREWELL);
    assertFits(await drawn(tab), 'the farewell');
    await session.press('x');
    await session.waitForState('over');
    assertFits(await drawn(tab), 'the end');
    t.diagnostic(`pictures drawn at ${[...sizes].join(', ')}`);
    await session.close();
});

for (const [name, size] of [['the narrowest phone', PHONES['320 by 568']], ['a desktop', DESKTOP]]) {
    test(`on ${name} a picture fits again at every text size, as large as a page loaded at that size draws it`, async () => {
        const session = await browsers.newSession({ ...size, touch: false });
        const { tab } = session;
        await session.sendLine('1 1'); // the title screen, with its banner
        const textSizes = ['200', '100', '175', '125'];
        const loaded = {};
        for (const textSize of textSizes) {
            await choose(tab, 'textSize', textSize, { keys: true });
            await session.reload();
            loaded[textSize] = (await drawn(tab)).pictures;
            assert.equal(loaded[textSize].length, 1, 'the title screen shows its banner');
            assertFits({ sideways: 0, pictures: loaded[textSize] }, `loaded at ${textSize}%`);
        }
        // Changed in place, from each size to the next: drawn as the page loaded at that size draws it.
        for (const textSize of textSizes) {
            await choose(tab, 'textSize', textSize, { keys: true });
            const wanted = loaded[textSize][0].fontSize;
            await tab.waitFor(
                (fontSize) => getComputedStyle(document.querySelector('#transcript .newest .picture pre')).fontSize === fontSize,
                wanted,
            );
            assertFits(await drawn(tab), `changed to ${textSize}%`);
        }
        await session.close();
    });
}

test('nothing on the page moves: no transition, no animation, no smooth scrolling, in any state or look', async () => {
    const session = await browsers.newSession();
    const { tab } = session;
    if (ENGINE === 'chromium') {
        await session.page.emulateMedia({ reducedMotion: 'reduce' });
    }
    /** What moves on the page as it is now, and what its style sheets would make move. */
    const moving = () =>
        tab.evaluate(() => {
            const found = [];
            const lasts = (durations) => durations.split(',').some((duration) => parseFloat(duration) > 0);
            const check = (style, where) => {
                if (lasts(style.transitionDuration || '0s') || lasts(style.animationDuration || '0s')) {
                    found.push(`${where}: transition ${style.transitionDuration}, animation ${style.animationDuration}`);
                }
                if (style.scrollBehavior === 'smooth') {
                    found.push(`${where}: smooth scrolling`);
                }
            };
            const rules = (list) => Array.from(list).flatMap((rule) => [rule, ...rules(rule.cssRules ?? [])]);
            for (const sheet of document.styleSheets) {
                for (const rule of rules(sheet.cssRules)) {
                    if (rule.style) {
                        check(rule.style, rule.selectorText ?? rule.cssText.slice(0, 40));
                    }
                }
            }
            for (const element of document.querySelectorAll('*')) {
                check(getComputedStyle(element), element.id || element.localName);
            }
            for (const animation of document.getAnimations()) {
                if (animation.effect?.getComputedTiming().duration > 0) {
                    found.push(`an animation of ${animation.effect.target?.id}`);
                }
            }
            return found;
        });
    const states = {
        'the first screen': async () => {},
        'the settings open, the light look': () => choose(tab, 'look', 'light'),
        'the dark look, more contrast, 200%': async () => {
            await choose(tab, 'look', 'dark');
            await choose(tab, 'contrast', 'more');
            await choose(tab, 'textSize', '200');
        },
        'the farewell': async () => {
            await session.sendLine('1 1 3');
            await session.waitForState('key');
        },
        'the end': async () => {
            await session.press('x');
            await session.waitForState('over');
        },
    };
    for (const [where, reach] of Object.entries(states)) {
        await reach();
        assert.deepEqual(await moving(), [], where);
    }
    await session.close();
});

test('in forced colours the page is drawn in the system’s colours, whatever look and contrast are chosen', { skip: chromiumOnly('emulates forced colours') }, async () => {
    const session = await browsers.newSession();
    const { tab } = session;
    await session.page.emulateMedia({ forcedColors: 'active' });
    await session.sendLine('1');
    /** The colours drawn, and the system's own, read from an element of the tests' own. */
    const forced = () =>
        tab.evaluate(() => {
            const system = document.createElement('span');
            system.style.color = 'CanvasText';
            system.style.backgroundColor = 'Canvas';
            system.style.borderColor = 'ButtonText';
            document.body.append(system);
            const { color, backgroundColor, borderTopColor } = getComputedStyle(system);
            system.remove();
            const style = (selector) => getComputedStyle(document.querySelector(selector));
            return {
                drawn: {
                    page: style(':root').backgroundColor,
                    text: style('body').color,
                    note: style('.note').color,
                    reply: style('.reply').color,
                    edge: style('#settings-button').borderTopColor,
                },
                system: { page: backgroundColor, text: color, note: color, reply: color, edge: borderTopColor },
            };
        });
    for (const [look, contrast] of [['light', 'standard'], ['dark', 'more'], ['system', 'system']]) {
        await choose(tab, 'look', look);
        await choose(tab, 'contrast', contrast);
        const { drawn: colours, system } = await forced();
        assert.deepEqual(colours, system, `the ${look} look, ${contrast} contrast`);
    }
    await session.close();
});

test('where the settings’ script did not run, the game plays all the same, without the settings', { skip: chromiumOnly('blocks a request') }, async () => {
    const context = await browsers.newContext();
    const page = await context.newPage();
    await page.route('**/look.js', (route) => route.abort());
    await page.goto(browsers.url);
    await page.waitForFunction(() => document.body?.dataset.state === 'reading', null, { timeout: WAIT_MS });
    assert.deepEqual(
        await page.evaluate(() => ['settings-button', 'line'].map((id) => document.getElementById(id).checkVisibility())),
        [false, true],
    );
    await context.close();
});
