// What goes wrong on a page, as a driver that hears the page's events tells it: playwright's Page
// and puppeteer's Page name them alike (the classic WebDriver of WebKitGTK hears none of them; it
// watches from inside the page instead).

/**
 * Keeps in `problems` every console error, uncaught exception, failed request and answer other
 * than 200 of `page`, and every request that leaves `onlyFrom` where that is given. `cancelled`
 * names the failures that a reload or a closed tab makes of what the page still fetched, which
 * are no fault of the page.
 */
export function watchPage(page, problems, { onlyFrom, cancelled }) {
    page.on('console', (message) => {
        if (message.type() === 'error') {
            problems.push(`console error: ${message.text()}`);
        }
    });
    page.on('pageerror', (error) => problems.push(`uncaught: ${error.message}`));
    page.on('request', (request) => {
        // A data: address (the page's icon) is the file itself, asked of no host.
        const url = request.url();
        if (onlyFrom !== undefined && !url.startsWith(onlyFrom) && !url.startsWith('data:')) {
            problems.push(`request off the site: ${request.url()}`);
        }
    });
    page.on('requestfailed', (request) => {
        const why = request.failure()?.errorText ?? 'unknown';
        if (!cancelled.includes(why)) {
            problems.push(`request failed: ${request.url()} (${why})`);
        }
    });
    page.on('response', (response) => {
        if (response.status() !== 200) {
            problems.push(`${response.status()} for ${response.url()}`);
        }
    });
}
