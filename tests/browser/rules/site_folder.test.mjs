// The site's folder, told from a build's own address: only that build's folder of builds kept
// apart is taken off, so a copy of the site in a folder that happens to be named "build", or
// another version's folder, keeps its own worker and its own kept games; and a build kept apart is
// played from its folder under the site's.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { buildFolder, siteScope } from '../../../app/web/site_folder.js';

const VERSION = '0123456789abcdef';
const OTHER = 'fedcba9876543210';

/** An address on the test's origin. */
const at = (path) => `https://example.org/${path}`;

/** Where a build's file is, and the site's folder it belongs to. */
const SITES = [
    ['the site at the root', at('page.js'), at('')],
    ['the site in a folder', at('games/grimstep/page.js'), at('games/grimstep/')],
    ['the site in a folder named build', at('build/page.js'), at('build/')],
    ['a copy at games/build/grimstep/', at('games/build/grimstep/page.js'), at('games/build/grimstep/')],
    ['a copy in a folder named as the version', at(`games/${VERSION}/page.js`), at(`games/${VERSION}/`)],
    ['a copy in a folder whose name ends in build', at(`rebuild/${VERSION}/page.js`), at(`rebuild/${VERSION}/`)],
    ['this build kept apart, at the root', at(`build/${VERSION}/page.js`), at('')],
    ['this build kept apart, in a folder', at(`games/build/${VERSION}/page.js`), at('games/')],
    ['this build kept apart in that copy', at(`games/build/grimstep/build/${VERSION}/`), at('games/build/grimstep/')],
    ["another version's folder, not this build's", at(`games/build/${OTHER}/page.js`), at(`games/build/${OTHER}/`)],
    ['the folder itself, not a file in it', at(`games/build/${VERSION}/`), at('games/')],
    ['a query and a hash', at(`games/build/${VERSION}/page.js?v=1#top`), at('games/')],
    ['a query that names a build', at(`games/page.js?at=/build/${VERSION}/`), at('games/')],
    ['a local file', `file:///home/player/grimstep/build/${VERSION}/page.js`, 'file:///home/player/grimstep/'],
];

for (const [where, here, scope] of SITES) {
    test(`the site's folder: ${where}`, () => {
        assert.equal(siteScope(here, VERSION), scope);
    });
}

test("a build kept apart is played from its folder under the site's, and that folder's site is the site", () => {
    for (const scope of new Set(SITES.map(([, , each]) => each))) {
        const folder = buildFolder(scope, VERSION);
        assert.equal(folder, `${scope}build/${VERSION}/`);
        assert.equal(siteScope(`${folder}page.js`, VERSION), scope, `from ${folder}`);
        const another = buildFolder(scope, OTHER);
        assert.equal(siteScope(`${another}page.js`, VERSION), another, `${another} is no folder of this build`);
    }
});
