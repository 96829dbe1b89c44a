// A picture drawn with characters keeps its lines and shrinks to fit the log's width, measured as
// the engine draws it: some round every character to whole pixels, so a guess from the font's
// size alone can be a column too wide.

/** A picture's text is never drawn smaller than this, in CSS px: it scrolls sideways instead. */
const SMALLEST_PICTURE_TEXT = 4;

/** Draws each picture (its `pre` of strokes) in `within` as large as it fits. */
export function fitPictures(within) {
    for (const strokes of within.querySelectorAll('.picture pre')) {
        strokes.style.fontSize = '';
        let size = parseFloat(getComputedStyle(strokes).fontSize);
        while (strokes.scrollWidth > strokes.clientWidth && size > SMALLEST_PICTURE_TEXT) {
            size = Math.max(SMALLEST_PICTURE_TEXT, Math.floor(size * 0.97 * 100) / 100);
            strokes.style.fontSize = `${size}px`;
        }
    }
}

/**
 * Fits the pictures in `element` again whenever its width changes, as `ruler` measures it: as wide,
 * and no taller for the pictures. A fit changes the height of what holds them: watched there, that
 * is one more change to report in the same frame, which WebKit reports as an error instead (a
 * transcript gone back to at once from a file, its scrollbar come with it, did so).
 */
export function fitPicturesAtEveryWidth(element, ruler) {
    let fittedWidth = 0;
    new ResizeObserver(([{ contentRect }]) => {
        if (contentRect.width !== fittedWidth) {
            fittedWidth = contentRect.width;
            fitPictures(element);
        }
    }).observe(ruler);
}
