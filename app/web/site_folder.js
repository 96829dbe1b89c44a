// Where the site is, told from its build's own address: a build kept apart is served from
// build/<its version>/ under the site's folder, and a folder of any other name, a folder named
// "build" or another version's folder included, is the site's own. Rules of addresses alone, the
// version given, so that node's test runner holds them (tests/browser/rules/site_folder.test.mjs).

/** The folder of builds kept apart, under the site's scope. */
const BUILDS = 'build/';

/**
 * The site's folder, which its worker's scope is too, from where the file `here` of the build
 * `version` is: one folder of builds kept apart and that version's folder less, if it is there.
 */
export function siteScope(here, version) {
    const folder = new URL('./', here).href;
    const apart = `/${BUILDS}${version}/`;
    return folder.endsWith(apart) ? folder.slice(0, 1 - apart.length) : folder;
}

/** Where the build `version` of the site at `scope` is played, kept apart by its worker. */
export function buildFolder(scope, version) {
    return new URL(`${BUILDS}${version}/`, scope).href;
}
