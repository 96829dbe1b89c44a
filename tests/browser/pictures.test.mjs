// Every picture the story marks (tests/screens/pictures.json), reached by the replies its mark
// gives, on the narrowest phone and on a desktop: drawn whole, no wider than its box as this
// engine draws it (some round a character's width to whole pixels), its strokes hidden from
// screen readers and its description beside them; and the page never scrolls sideways.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { pictureMarks } from '../support/expected_screens.mjs';
import { DESKTOP, openBrowsers, PHONES } from './page_session.mjs';

let browsers;
let scenes; // scene number -> its pictures' marks
before(async () => {
    browsers = await openBrowsers();
    scenes = byScene(pictureMarks());
});
after(() => browsers?.close());

/** The marks of each scene, in scene order. */
function byScene(marks) {
    const grouped = new Map();
    for (const mark of marks) {
        grouped.set(mark.scene, [...(grouped.get(mark.scene) ?? []), mark]);
    }
    return grouped;
}

/** The newest screen's pictures as the page draws them, and how far the page scrolls sideways. */
function drawn(tab) {
    return tab.evaluate(() => ({
        sideways: document.documentElement.scrollWidth - document.documentElement.clientWidth,
        pictures: Array.from(document.querySelectorAll('#transcript .newest .picture'), (picture) => {
            const strokes = picture.querySelector('pre');
            const description = picture.querySelector('[data-page-only]');
            return {
                text: strokes.textContent,
                // Only what a screen reader can see: not inside anything hidden from it.
                description:
                    description?.closest('[aria-hidden="true"]') === null && description.checkVisibility()
                        ? description.textContent
                        : null,
                hidden: strokes.getAttribute('aria-hidden') === 'true',
                tooWide: strokes.scrollWidth - strokes.clientWidth,
                fontSize: getComputedStyle(strokes).fontSize,
            };
        }),
    }));
}

for (const [size, options] of [['the narrowest phone', PHONES['320 by 568']], ['a desktop', DESKTOP]]) {
    test(`every picture fits on ${size}, whole and described`, async (t) => {
        const session = await browsers.newSession({ ...options, touch: false });
        const sizes = [];
        for (const [scene, marks] of scenes) {
            await session.reloadAfresh();
            if (marks[0].way !== '') {
                await session.sendLine(marks[0].way);
            }
            const { sideways, pictures } = await drawn(session.tab);
            const where = `scene ${scene} (reached by "${marks[0].way}")`;
            assert.deepEqual(
                pictures.map(({ text, description, hidden }) => ({ text, description, hidden })),
                marks.map(({ text, description }) => ({ text, description, hidden: true })),
                `${where}: its pictures`,
            );
            for (const picture of pictures) {
                const tooWide = `${where}: a picture is ${picture.tooWide} px wider than its box at ${picture.fontSize}`;
                assert.ok(picture.tooWide <= 0, tooWide);
                sizes.push(picture.fontSize);
            }
            assert.ok(sideways <= 0, `${where}: the page scrolls ${sideways} px sideways`);
        }
        t.diagnostic(`${scenes.size} scenes; pictures drawn at ${[...new Set(sizes)].join(', ')}`);
        await session.close();
    });
}
