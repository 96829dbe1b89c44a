// How one screen of the game becomes blocks of the page: the complaint, the narration, each picture
// drawn with characters, and the three option lines. Plain rules, no page: node's test runner tests
// them (tests/browser/rules/). Joined, the blocks' texts are the screen's bytes exactly, so the page
// shows what the console game prints, character for character.

/** Where a terminal puts tab stops; a picture's width counts its tabs as a terminal shows them. */
export const TAB_STOP = 8;

/** Bytes as text, a character per byte: the game writes 8-bit text (ASCII, as it happens). */
export function textOf(bytes) {
    let text = '';
    for (let at = 0; at < bytes.length; at += 4096) {
        text += String.fromCharCode(...bytes.subarray(at, at + 4096));
    }
    return text;
}

/** How many columns the widest of these lines takes on a terminal, tabs included. */
export function columnsOf(lines) {
    let widest = 0;
    for (const line of lines) {
        let column = 0;
        for (const c of line) {
            column = c === '\t' ? (Math.floor(column / TAB_STOP) + 1) * TAB_STOP : column + 1;
        }
        widest = Math.max(widest, column);
    }
    return widest;
}

/** Every line of `text` with its line feed: the text of a screen always ends in one. */
function withLineFeeds(lines) {
    return lines.map((line) => `${line}\n`).join('');
}

/**
 * The narration and the pictures of a screen's text, in order. `text` is the scene's text as
 * shown; the line feed that the screen puts after it ends its last block. A picture's lines are
 * counted from 0; one that reaches past the text ends with it.
 */
export function textBlocks(text, pictures = []) {
    const lines = text.split('\n');
    const pictureAt = new Map(pictures.filter((p) => p.lineCount > 0).map((p) => [p.firstLine, p]));
    const blocks = [];
    let narration = [];
    const endNarration = () => {
        if (narration.length > 0) {
            blocks.push({ kind: 'text', text: withLineFeeds(narration) });
            narration = [];
        }
    };
    for (let at = 0; at < lines.length; ) {
        const picture = pictureAt.get(at);
        if (picture === undefined) {
            narration.push(lines[at++]);
            continue;
        }
        endNarration();
        const drawing = lines.slice(at, at + picture.lineCount);
        blocks.push({
            kind: 'picture',
            text: withLineFeeds(drawing),
            description: picture.description,
            columns: columnsOf(drawing),
        });
        at += drawing.length;
    }
    endNarration();
    return blocks;
}

/**
 * The blocks of one screen: `screen` is its bytes as text; `parts` says how long its complaint,
 * its text and its labels are, and where its pictures are. Bytes of another shape than the
 * screen's format are shown as they are, in one block of text.
 */
export function screenBlocks(screen, { complaintLength, textLength, labelLengths, pictures }) {
    const textEnd = complaintLength + textLength;
    const optionLines = [];
    let at = textEnd + 1;
    for (const length of labelLengths) {
        optionLines.push(screen.slice(at, at + length + 4));
        at += length + 4; // "1. ", the label, the line feed
    }
    const shaped =
        screen[textEnd] === '\n' &&
        at === screen.length &&
        optionLines.every((line, index) => line.startsWith(`${index + 1}. `) && line.endsWith('\n'));
    if (!shaped) {
        return [{ kind: 'text', text: screen }];
    }
    const blocks = [];
    if (complaintLength > 0) {
        blocks.push({ kind: 'complaint', text: screen.slice(0, complaintLength) });
    }
    blocks.push(...textBlocks(screen.slice(complaintLength, textEnd), pictures));
    // A blank option has a label of no characters; it can be chosen all the same.
    const blank = labelLengths.map((length) => length === 0);
    blocks.push({ kind: 'options', text: optionLines.join(''), lines: optionLines, blank });
    return blocks;
}

/** How many words of a screen tell where a game is, for the offer to go on with it. */
const WHERE_WORDS = 8;

/**
 * Where a screen (its blocks) is, in a few words: the first of its narration and its pictures'
 * descriptions, as a screen reader reads them; none where it has neither.
 */
export function firstWords(blocks) {
    const words = blocks
        .filter((block) => block.kind === 'text' || block.kind === 'picture')
        .flatMap((block) => (block.description ?? block.text).split(/\s+/))
        .filter((word) => word !== '');
    const shown = words.slice(0, WHERE_WORDS).join(' ');
    return words.length > WHERE_WORDS ? `${shown}…` : shown;
}
