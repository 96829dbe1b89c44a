// Functions that the engines run inside the page (each is sent as its source: no closures).

/**
 * Where a real pointer lands on the index-th match of `selector`: the centre of its part in the
 * viewport, once it has stopped moving (a page may still be scrolling to it); scrolled into view
 * first if none of it shows. Says why not where there is no such point, or another element is on
 * top of it there.
 */
export async function settledPoint({ selector, index }) {
    const element = document.querySelectorAll(selector)[index];
    if (!element) {
        return { error: `no element ${index} of "${selector}" (${document.querySelectorAll(selector).length} match)` };
    }
    const frame = () =>
        new Promise((resolve) => {
            requestAnimationFrame(resolve);
            setTimeout(resolve, 100); // where a window draws no frames
        });
    const shown = () => {
        const box = element.getBoundingClientRect();
        const left = Math.max(box.left, 0);
        const right = Math.min(box.right, document.documentElement.clientWidth);
        const top = Math.max(box.top, 0);
        const bottom = Math.min(box.bottom, document.documentElement.clientHeight);
        return right - left >= 1 && bottom - top >= 1 ? { x: (left + right) / 2, y: (top + bottom) / 2 } : null;
    };
    if (shown() === null) {
        element.scrollIntoView({ block: 'center', inline: 'nearest', behavior: 'instant' });
    }
    let last = '';
    for (let still = 0, frames = 0; still < 3; ++frames) {
        if (frames === 300) {
            return { error: `"${selector}" (${index}) keeps moving` };
        }
        await frame();
        const box = element.getBoundingClientRect();
        const now = `${box.left} ${box.top} ${box.width} ${box.height} ${scrollX} ${scrollY}`;
        still = now === last ? still + 1 : 0;
        last = now;
    }
    const point = shown();
    if (point === null) {
        return { error: `"${selector}" (${index}) does not show` };
    }
    const [x, y] = [Math.floor(point.x), Math.floor(point.y)];
    const onTop = document.elementFromPoint(x, y);
    if (onTop !== null && onTop !== element && !element.contains(onTop)) {
        const what = onTop.id ? `${onTop.localName}#${onTop.id}` : onTop.localName;
        return { error: `"${selector}" (${index}) is under ${what}` };
    }
    return { x, y };
}

/**
 * Keeps what goes wrong on the page in window.__grimstepProblems, for an engine that gives the
 * tests no console. Whatever came before it was installed is missed, but for resources whose
 * timing entry tells their status.
 */
export function watchProblems() {
    if (window.__grimstepProblems) {
        return false;
    }
    const problems = [];
    window.__grimstepProblems = problems;
    window.addEventListener(
        'error',
        (event) => {
            if (event.target instanceof Element) {
                problems.push(`request failed: ${event.target.src || event.target.href} (load error)`);
            } else {
                problems.push(`uncaught: ${event.message}`);
            }
        },
        true,
    );
    window.addEventListener('unhandledrejection', (event) =>
        problems.push(`uncaught: ${event.reason?.message ?? event.reason}`),
    );
    document.addEventListener('securitypolicyviolation', (event) => {
        const refused = `${event.effectiveDirective} ${event.blockedURI}`;
        problems.push(`console error: refused by the Content-Security-Policy: ${refused}`);
    });
    const consoleError = console.error;
    console.error = (...parts) => {
        problems.push(`console error: ${parts.map(String).join(' ')}`);
        consoleError.apply(console, parts);
    };
    for (const entry of performance.getEntriesByType('resource')) {
        if (entry.responseStatus !== undefined && entry.responseStatus !== 0 && entry.responseStatus !== 200) {
            problems.push(`${entry.responseStatus} for ${entry.name}`);
        }
    }
    return true;
}

/** The CSP's refusals as console errors, where the engine reports console errors but not those. */
export function reportRefusals() {
    document.addEventListener('securitypolicyviolation', (event) =>
        console.error(`refused by the Content-Security-Policy: ${event.effectiveDirective} ${event.blockedURI}`),
    );
}

/** In the page: puts `items` ([key, value] pairs) into the tab's session storage, as a copied tab has them. */
export function copySession(items) {
    for (const [key, value] of items) {
        sessionStorage.setItem(key, value);
    }
}
