// The expected output beside the tests, as the page's tests and the screen reader's read it: the
// screens of a transcript, every scene's screen, and the pictures' marks that the story's build
// writes beside them (tests/screens/pictures.json).
import { readFileSync } from 'node:fs';

const TESTS = new URL('../', import.meta.url);

/** A file under tests/, a character per byte, as the game writes its bytes. */
export function readExpected(path) {
    return readFileSync(new URL(path, TESTS), 'latin1');
}

/**
 * The screens of a transcript: each ends with its "3. " line after its "1. " and "2. " lines;
 * what follows the last one (the farewell prompt, say) is `rest`.
 */
export function screensOf(text) {
    const lines = text.split('\n');
    const screens = [];
    let from = 0;
    for (let at = 2; at < lines.length; ++at) {
        if (lines[at].startsWith('3. ') && lines[at - 1].startsWith('2. ') && lines[at - 2].startsWith('1. ')) {
            screens.push(lines.slice(from, at + 1).map((line) => `${line}\n`).join(''));
            from = at + 1;
        }
    }
    return { screens, rest: lines.slice(from).join('\n') };
}

/** The screens of every scene, in number order (scene N is [N - 1]). */
export function everyScene() {
    return screensOf(readExpected('screens/every_scene.out')).screens;
}

/**
 * Every picture's marks, in scene order: { scene, firstLine, lineCount, description, text, way },
 * lines counted from 0 in the scene's text, `way` the replies that reach the scene.
 */
export function pictureMarks() {
    return JSON.parse(readExpected('screens/pictures.json'));
}
