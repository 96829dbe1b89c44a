// The player's way of reading, in place before the page is first drawn: the look (light or dark),
// the contrast and the text size kept for the site in this browser's local storage, set on <html>
// as data-look, data-contrast and data-text-size, with the page's color-scheme and theme colour to
// match. A classic script in <head>, run as the parser reaches it: a module runs only once the page
// is read whole, which can be after the first paint. What the player did not choose follows the
// system, by the style sheet's media queries. The settings control (settings.js) changes them
// through `grimstepLook`; as rules without a page, node's test runner holds them
// (tests/browser/rules/look.test.mjs).
(() => {
    /** Each setting and its choices, the default first: the system's look and contrast, the browser's text size. */
    const SETTINGS = {
        look: ['system', 'light', 'dark'],
        contrast: ['system', 'more', 'standard'],
        textSize: ['100', '125', '150', '175', '200'],
    };
    /** The page's background in each look, which the browser's own bars take as the theme colour. */
    const BACKGROUNDS = { light: '#ffffff', dark: '#000000' };

    // The site's folder, the same for a build kept apart, whose folder the page that went there
    // named in the tab's storage (page.js): two copies of the site on one origin keep their own choices.
    const here = new URL('./', document.baseURI).href;
    const scope = whereAllowed(() => window.sessionStorage.getItem(`grimstep site of ${here}`)) ?? here;
    const key = `grimstep settings ${scope}`;

    /** What `what` gives, or null where it is refused (a sandboxed frame throws at the mention of its storage). */
    function whereAllowed(what) {
        try {
            return what() ?? null;
        } catch {
            return null;
        }
    }

    /** The browser's local storage, or null where it is refused. */
    const storage = () => whereAllowed(() => window.localStorage);

    /** The choices kept, each the default where nothing, or nothing this page wrote, is kept. */
    function kept() {
        let found = null;
        try {
            found = JSON.parse(storage()?.getItem(key) ?? 'null');
        } catch {
            // refused, or not what this page wrote: the defaults
        }
        const choices = {};
        for (const [setting, values] of Object.entries(SETTINGS)) {
            choices[setting] = values.includes(found?.[setting]) ? found[setting] : values[0];
        }
        return choices;
    }

    /** Sets the choices on <html>: a default is no attribute at all, and the system decides. */
    function apply(choices) {
        const root = document.documentElement;
        for (const [setting, value] of Object.entries(choices)) {
            if (value === SETTINGS[setting][0]) {
                delete root.dataset[setting];
            } else {
                root.dataset[setting] = value;
            }
        }
        const look = choices.look === 'system' ? null : choices.look;
        // The browser's own parts (scroll bars, the controls' insides) and its bars follow the look.
        document.querySelector('meta[name="color-scheme"]').content = look ?? 'light dark';
        for (const theme of document.querySelectorAll('meta[name="theme-color"]')) {
            theme.content = BACKGROUNDS[look ?? (theme.media.includes('light') ? 'light' : 'dark')];
        }
    }

    const choices = kept();
    apply(choices);

    window.grimstepLook = {
        SETTINGS,
        /** What the player chose, setting by setting. */
        get choices() {
            return { ...choices };
        },
        /** Applies `value` of `setting` at once, and keeps it where the storage lets it: refused or full, it lasts the visit. */
        choose(setting, value) {
            if (!SETTINGS[setting]?.includes(value)) {
                return;
            }
            choices[setting] = value;
            apply(choices);
            try {
                storage()?.setItem(key, JSON.stringify(choices));
            } catch {
                // not kept: nothing else is lost
            }
        },
    };
})();
