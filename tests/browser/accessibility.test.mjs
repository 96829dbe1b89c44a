// The page for a screen reader: axe-core's WCAG 2.2 AA and best-practice rules on the first
// screen, a picture, the question before a new game, the offer to go on and the farewell, at a
// phone's width and a desktop's; and Chromium's own
// accessibility tree of every scene (every scene reached by trying every option from the first),
// where each picture the story marks (tests/screens/pictures.json) is drawn whole, its
// description is text in its place and no line of its drawing is. Those scenes are found on the
// narrowest phone, where no scene may scroll sideways and no picture is wider than its box.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { env } from 'node:process';
import { after, before, test } from 'node:test';

import { everyScene, pictureMarks } from '../support/expected_screens.mjs';
import { DESKTOP, openBrowsers, PHONES } from './page_session.mjs';

const AXE_TAGS = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa', 'best-practice'];
const SCENE_COUNT = 115;

let browsers;
let axeSource;
let screens; // the screen of every scene, in number order
let marks; // the story's pictures: where each is in its scene's text, its strokes and description
before(async () => {
    browsers = await openBrowsers('chromium'); // Chromium's own accessibility tree
    axeSource = await readFile(`${env.GRIMSTEP_NPM_DIR}/node_modules/axe-core/axe.min.js`, 'utf8');
    screens = everyScene();
    assert.equal(screens.length, SCENE_COUNT);
    marks = pictureMarks();
});
after(() => browsers?.close());

/** The scene a screen shows, by its number; the credits whatever the score they show. */
function sceneOf(screen) {
    const scoreless = (text) => text.replace(/\d+ out of/, 'N out of');
    const index = screens.findIndex((expected) => scoreless(expected) === scoreless(screen));
    assert.ok(index >= 0, `the page shows a screen of no scene: ${JSON.stringify(screen)}`);
    return index + 1;
}

/** axe-core's violations on the page as it is now, one line each. */
async function violations(page) {
    await page.evaluate(axeSource); // by the driver, which the page's policy does not hold back
    const results = await page.evaluate((tags) => globalThis.axe.run(document, { runOnly: { type: 'tag', values: tags } }), AXE_TAGS);
    return results.violations.map((v) => `${v.id}: ${v.help} (${v.nodes.map((node) => node.target.join(' ')).join(', ')})`);
}

for (const [name, options] of [['a phone of 360 by 740', PHONES['360 by 740']], ['a desktop', DESKTOP]]) {
    test(`axe-core finds nothing on ${name}: the first screen, a picture, going on from a transcript, the question before a new game, the offer to go on, the farewell`, async () => {
        let session = await browsers.newSession(options);
        assert.deepEqual(await violations(session.page), [], 'the first screen');
        await session.sendLine('1 1'); // the title screen, with its banner
        assert.equal(await session.page.locator('.newest .picture').count(), 1, 'the title screen shows a picture');
        assert.deepEqual(await violations(session.page), [], 'a picture');
        await session.choose('#go-on-from');
        assert.deepEqual(await violations(session.page), [], 'the controls to go on from a transcript');
        await session.choose('#go-on-from');
        await session.choose('#new-game');
        assert.deepEqual(await violations(session.page), [], 'the question before a new game');
        await session.choose('#keep-playing');
        session = await session.anotherDay();
        assert.notEqual(await session.offer(), null);
        assert.deepEqual(await violations(session.page), [], 'the offer to go on');
        await session.choose('#go-on');
        await session.waitForState('reading');
        await session.sendLine('3');
        assert.equal(await session.state(), 'key');
        assert.deepEqual(await violations(session.page), [], 'the farewell');
        await session.close();
    });
}

test('in forced colours the buttons, the typed line, the replies and the focus stay visible and distinct', async () => {
    const session = await browsers.newSession();
    await session.page.emulateMedia({ forcedColors: 'active' });
    await session.sendLine('1');
    await session.page.focus('#choices button');
    const looks = await session.page.evaluate(() => {
        const style = (selector) => getComputedStyle(document.querySelector(selector));
        const edge = (selector, side = 'Top') => {
            const s = style(selector);
            return { width: parseFloat(s[`border${side}Width`]), style: s[`border${side}Style`], color: s[`border${side}Color`], background: s.backgroundColor };
        };
        const focused = style('#choices button:focus');
        return {
            button: edge('#choices button'),
            line: edge('#line'),
            reply: edge('.reply', 'Left'),
            focus: { style: focused.outlineStyle, width: parseFloat(focused.outlineWidth), color: focused.outlineColor, border: focused.borderTopColor },
        };
    });
    for (const name of ['button', 'line', 'reply']) {
        const { width, style, color, background } = looks[name];
        assert.ok(width >= 1 && style !== 'none' && color !== background, `${name}: ${JSON.stringify(looks[name])}`);
    }
    assert.ok(looks.focus.style !== 'none' && looks.focus.width >= 2 && looks.focus.color !== looks.focus.border, JSON.stringify(looks.focus));
    await session.close();
});

/** The names of the nodes of this role under the element that `selector` finds, in Chromium's tree. */
async function named(cdp, selector, role) {
    const { root } = await cdp.send('DOM.getDocument', { depth: 0 });
    const { nodeId } = await cdp.send('DOM.querySelector', { nodeId: root.nodeId, selector });
    const { node } = await cdp.send('DOM.describeNode', { nodeId });
    const { nodes } = await cdp.send('Accessibility.queryAXTree', { backendNodeId: node.backendNodeId, role });
    return nodes.filter((found) => !found.ignored).map((found) => found.name?.value ?? '');
}

/** The newest screen as Chromium's accessibility tree holds it: its images, and its texts but the options. */
async function newestScreenTree(cdp, page) {
    const options = await page.evaluate(() => document.querySelector('#transcript .newest .options.unseen').textContent);
    const texts = (await named(cdp, '#transcript .newest', 'StaticText')).filter((text) => !options.includes(text));
    return { images: await named(cdp, '#transcript .newest', 'image'), texts };
}

test('every picture the story marks is drawn whole and fits, its description is text in its place, its strokes are not', async (t) => {
    // On the narrowest phone, where every scene must also fit without sideways scrolling.
    const session = await browsers.newSession(PHONES['320 by 568']);
    const cdp = await session.page.context().newCDPSession(session.page);
    await cdp.send('Accessibility.enable');
    const routes = new Map(); // scene number -> the choices that reach it from the first scene
    const waiting = [[]];
    while (waiting.length > 0) {
        const route = waiting.shift();
        if (route.length > 0) {
            await session.reloadAfresh();
            await session.sendLine(route.join(' '));
            if ((await session.state()) !== 'reading') {
                continue; // the route ended the game
            }
        }
        const shown = await session.newScreens();
        const scene = sceneOf(shown.at(-1));
        if (routes.has(scene)) {
            continue;
        }
        routes.set(scene, route);
        waiting.push([...route, 1], [...route, 2], [...route, 3]);
        const where = `scene ${scene} (reached by ${route.join(' ') || 'nothing'})`;
        const { scrolled, width, pictures } = await session.page.evaluate(() => ({
            scrolled: document.documentElement.scrollWidth,
            width: innerWidth,
            pictures: Array.from(document.querySelectorAll('#transcript .newest .picture'), (picture) => {
                const strokes = picture.querySelector('pre');
                return {
                    text: strokes.textContent,
                    description: picture.querySelector('[data-page-only]')?.textContent,
                    hidden: strokes.getAttribute('aria-hidden'),
                    overflow: strokes.scrollWidth - strokes.clientWidth,
                };
            }),
        }));
        assert.ok(scrolled <= width, `${where} scrolls sideways: ${scrolled} px in ${width} px`);
        const marked = marks.filter((mark) => mark.scene === scene);
        assert.deepEqual(
            pictures.map(({ text, description }) => ({ text, description })),
            marked.map(({ text, description }) => ({ text, description })),
            `${where}: the pictures the story marks`,
        );
        const { images, texts } = await newestScreenTree(cdp, session.page);
        assert.deepEqual(images, [], `${where}: no picture is an image without text`);
        // Chromium tells of each new paragraph as a change apart, and Orca read a screen so, in pieces.
        assert.deepEqual(await named(cdp, '#log', 'paragraph'), [], `${where}: the log holds runs of text, no paragraphs`);
        for (const picture of pictures) {
            assert.equal(picture.hidden, 'true', `${where}: its strokes are hidden from screen readers`);
            assert.ok(picture.overflow <= 0, `${where}: a picture is ${picture.overflow} px wider than its box`);
            assert.ok(texts.includes(picture.description), `${where}: its description is not text: ${JSON.stringify(texts)}`);
            // A drawn line may be words that its description says too, such as a sign's.
            const undescribed = texts.filter((text) => !pictures.some(({ description }) => description === text));
            for (const line of picture.text.split('\n').filter((l) => l.trim().length >= 3)) {
                assert.ok(!undescribed.some((text) => text.includes(line.trim())), `${where}: a line of its drawing is text: ${JSON.stringify(line)}`);
            }
        }
    }
    assert.equal(routes.size, SCENE_COUNT, 'every scene was reached');
    const pictured = [...new Set(marks.map((mark) => mark.scene))];
    t.diagnostic(`pictures in scenes ${pictured.join(', ')}`);
    await session.close();
});
