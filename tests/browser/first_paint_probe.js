// Put into the page's <head> by the tests (settings.test.mjs), ahead of the page's own scripts: what
// the page looks like at two moments that come before anything of it is drawn, kept in
// window.firstLooks. "parsed": the page is read whole and no module script has run yet (they run
// after this moment); "first frame": the first animation frame, whose callbacks run before the
// frame is painted, once the style sheet applies.
(() => {
    const looks = [];
    window.firstLooks = looks;
    const note = (moment) => {
        const root = document.documentElement;
        const style = getComputedStyle(root);
        looks.push({
            moment,
            readyState: document.readyState,
            // "loading" until the page's module script runs, which marks it "starting" first thing
            pageState: document.body?.dataset.state ?? null,
            dataset: { ...root.dataset },
            colorScheme: document.querySelector('meta[name="color-scheme"]').content,
            themes: Array.from(document.querySelectorAll('meta[name="theme-color"]'), (meta) => meta.content),
            background: style.backgroundColor,
            fontSize: style.fontSize,
        });
    };
    document.addEventListener('readystatechange', () => {
        if (document.readyState === 'interactive') {
            note('parsed');
        }
    });
    requestAnimationFrame(() => note('first frame'));
})();
