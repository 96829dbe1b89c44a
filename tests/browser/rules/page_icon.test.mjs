// The page's icon is written into the page itself (a page that goes to another build as it loads
// then cancels no request for it): it must draw what the game's icon (packaging/icons) draws.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { test } from 'node:test';

const read = (path) => readFile(new URL(`../../../${path}`, import.meta.url), 'utf8');

test("the page's icon is the game's icon", async () => {
    const page = await read('app/web/index.html');
    const [, written] = /<link rel="icon" href="data:image\/svg\+xml,([^"]*)" type="image\/svg\+xml">/.exec(page) ?? [];
    assert.ok(written !== undefined, 'the icon is in the page, as SVG');
    const drawing = (svg) => svg.replace(/<!--[\s\S]*?-->/g, '').replace(/>\s+</g, '><').replace(/"/g, "'").trim();
    assert.equal(drawing(decodeURIComponent(written)), drawing(await read('packaging/icons/grimstep.svg')));
});
