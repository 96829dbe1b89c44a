// What a listener must hear of the game's screens, made from the expected output beside the tests
// (tests/screens/every_scene.out and pictures.json, tests/replies/*.out): each screen as the parts
// that are spoken, in order (its complaint, its text with each picture's description in the
// drawing's place, its options), and the strokes of its pictures, which must never be heard.
//
// Speech and text are compared as words: lower case, every run of characters other than letters
// and digits a single space (so "Let's go!" is "let s go", and punctuation, line feeds and spacing
// count for nothing). A blank option ("2. ") may be spoken with a few words of the page's own
// after its number (the page says that it is blank somehow), so it matches its number and up to
// three more words.
import { everyScene, readExpected, screensOf } from '../support/expected_screens.mjs';

/** The words of a text, as compared. */
export function wordsOf(text) {
    return text
        .toLowerCase()
        .split(/[^\p{L}\p{N}]+/u)
        .filter((word) => word !== '');
}

/**
 * What is heard of a screen: [{ label, words, blank }] in order, and its strokes (the drawings'
 * lines) that must not be heard. `screen` is one screen as printed; `scene` is its number.
 */
export function spokenScreen(screen, scene, pictures, scenes = everyScene()) {
    const own = scenes[scene - 1];
    if (!screen.endsWith(own)) {
        throw new Error(`the screen is not scene ${scene}'s: ${JSON.stringify(screen)}`);
    }
    const complaint = screen.slice(0, screen.length - own.length);
    const lines = own.split('\n').slice(0, -1);
    const { spoken, strokes } = sceneText(scene, pictures, scenes);
    const parts = [];
    if (complaint !== '') {
        parts.push({ label: `complaint "${complaint.trim()}"`, words: wordsOf(complaint) });
    }
    parts.push({ label: `scene ${scene}'s text`, words: wordsOf(spoken.join('\n')) });
    parts.push({
        label: `scene ${scene}'s options`,
        words: lines.slice(-3).flatMap((line) => {
            const words = wordsOf(line);
            return words.length === 1 ? [...words, { blank: 3 }] : words;
        }),
    });
    return { parts: parts.filter((part) => part.words.length > 0), strokes };
}

/** A scene's text as spoken (each picture's description in its drawing's place), by line, and its strokes. */
function sceneText(scene, pictures, scenes) {
    const text = scenes[scene - 1].split('\n').slice(0, -4);
    const strokes = [];
    const spoken = [];
    for (let at = 0; at < text.length; ) {
        const picture = pictures.find((p) => p.scene === scene && p.firstLine === at);
        if (picture === undefined) {
            spoken.push(text[at++]);
            continue;
        }
        spoken.push(picture.description);
        strokes.push(...text.slice(at, at + picture.lineCount));
        at += picture.lineCount;
    }
    return { spoken, strokes };
}

/**
 * The offer to go on with a game left at `scene`: its button "Go on where you left off", with
 * where that was (the first eight words of the scene) as its description, after a few words of the
 * screen reader's own (its role). It may be heard twice: where the focus reached it before Firefox
 * told Orca that the page had loaded, Orca reads the focused line again then, and nothing in the
 * page can know which came first.
 */
export function offerToGoOn(scene, pictures, scenes = everyScene()) {
    const words = sceneText(scene, pictures, scenes).spoken.join(' ').split(/\s+/).filter((word) => word !== '');
    const where = wordsOf(`Last time you got as far as: ${words.slice(0, 8).join(' ')}`);
    return [
        {
            label: '"Go on where you left off", and where',
            words: [...wordsOf('Go on where you left off'), { blank: 3 }, ...where],
            mayBeHeardAgain: true,
        },
    ];
}

/** The complaint a refused reply brings, as tests/replies/invalid_and_non_numeric.out shows it. */
export function refusedComplaint(scenes = everyScene()) {
    const { screens } = screensOf(readExpected('replies/invalid_and_non_numeric.out'));
    for (const screen of screens) {
        const scene = scenes.find((own) => screen.endsWith(own) && screen !== own);
        if (scene !== undefined) {
            return screen.slice(0, screen.length - scene.length);
        }
    }
    throw new Error('no refused reply in invalid_and_non_numeric.out');
}

/** The farewell prompt, as the end of tests/replies/windows_line_ends.out shows it. */
export function farewellPrompt() {
    return screensOf(readExpected('replies/windows_line_ends.out')).rest;
}

/**
 * Where `pattern` (words, and { blank: n } for up to n words of any kind) occurs in `words` from
 * `from` on: every start, each with its end.
 */
export function occurrences(words, pattern, from = 0) {
    const found = [];
    const matchAt = (at, index) => {
        if (index === pattern.length) {
            return at;
        }
        const item = pattern[index];
        if (typeof item === 'string') {
            return words[at] === item ? matchAt(at + 1, index + 1) : -1;
        }
        // A blank option's own words: as few as let the rest match.
        for (let skip = 0; skip <= item.blank && at + skip <= words.length; ++skip) {
            const end = matchAt(at + skip, index + 1);
            if (end >= 0) {
                return end;
            }
        }
        return -1;
    };
    for (let start = from; start < words.length; ++start) {
        const end = matchAt(start, 0);
        if (end >= 0) {
            found.push({ start, end });
        }
    }
    return found;
}

/** The strokes of a picture heard: any stroke line's characters (spacing aside) in the speech. */
export function strokesHeard(speech, strokes) {
    const squeezed = (text) => text.replace(/\s+/g, ' ').trim();
    const heard = squeezed(speech);
    return strokes.map(squeezed).filter((line) => line.replace(/ /g, '').length >= 4 && heard.includes(line));
}
