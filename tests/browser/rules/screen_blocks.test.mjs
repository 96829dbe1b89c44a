// How a screen becomes the page's blocks: the blocks' texts joined are always the screen's bytes,
// and each picture is one block, whole, with its description.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { columnsOf, firstWords, screenBlocks, textBlocks, textOf } from '../../../app/web/screen_blocks.js';

const COMPLAINT = "That's not how it works!\n";

/** A screen as the game writes it, and its parts as the console hands them over. */
function screen(text, labels, { complaint = '', pictures = [] } = {}) {
    const bytes = `${complaint}${text}\n${labels.map((label, index) => `${index + 1}. ${label}\n`).join('')}`;
    const parts = {
        complaintLength: complaint.length,
        textLength: text.length,
        labelLengths: labels.map((label) => label.length),
        pictures,
    };
    return { bytes, parts };
}

const joined = (blocks) => blocks.map((block) => block.text).join('');
const kinds = (blocks) => blocks.map((block) => block.kind);

test('a screen is its text, then its options; joined, the blocks are its bytes', () => {
    const { bytes, parts } = screen('You wake up.\nIt is raining.', ["Let's go!", '', '']);
    const blocks = screenBlocks(bytes, parts);
    assert.deepEqual(kinds(blocks), ['text', 'options']);
    assert.equal(blocks[0].text, 'You wake up.\nIt is raining.\n');
    assert.deepEqual(blocks[1].lines, ["1. Let's go!\n", '2. \n', '3. \n']);
    assert.deepEqual(blocks[1].blank, [false, true, true]);
    assert.equal(joined(blocks), bytes);
});

test('a complaint stands before the screen it brings again', () => {
    const { bytes, parts } = screen('RIGHT!', ['AHA!', '', ''], { complaint: COMPLAINT });
    const blocks = screenBlocks(bytes, parts);
    assert.deepEqual(kinds(blocks), ['complaint', 'text', 'options']);
    assert.equal(blocks[0].text, COMPLAINT);
    assert.equal(joined(blocks), bytes);
});

test('pictures are blocks of their own lines, kept exactly, with their descriptions', async (t) => {
    const cases = [
        {
            name: 'between narration',
            text: 'Look!\n  /\\ \t\n /  \\\nWow.',
            pictures: [{ firstLine: 1, lineCount: 2, description: 'A roof.' }],
            kinds: ['text', 'picture', 'text', 'options'],
            picture: '  /\\ \t\n /  \\\n',
        },
        {
            name: 'the whole text, ending in a line feed',
            text: '#####\n# % #\n#####\n',
            pictures: [{ firstLine: 0, lineCount: 3, description: 'A box.' }],
            kinds: ['picture', 'text', 'options'],
            picture: '#####\n# % #\n#####\n',
        },
        {
            name: 'after an empty first line, and two of them',
            text: '\nA\nB\nC',
            pictures: [
                { firstLine: 1, lineCount: 1, description: 'An A.' },
                { firstLine: 3, lineCount: 1, description: 'A C.' },
            ],
            kinds: ['text', 'picture', 'text', 'picture', 'options'],
            picture: 'A\n',
        },
        {
            name: 'unused places and a picture running past the text',
            text: 'x\ny',
            pictures: [
                { firstLine: 0, lineCount: 0, description: '' },
                { firstLine: 1, lineCount: 5, description: 'A y.' },
            ],
            kinds: ['text', 'picture', 'options'],
            picture: 'y\n',
        },
    ];
    for (const c of cases) {
        await t.test(c.name, () => {
            const { bytes, parts } = screen(c.text, ['a', 'b', 'c'], { pictures: c.pictures });
            const blocks = screenBlocks(bytes, parts);
            assert.deepEqual(kinds(blocks), c.kinds);
            const first = blocks.find((block) => block.kind === 'picture');
            assert.equal(first.text, c.picture);
            assert.equal(first.description, c.pictures.find((p) => p.lineCount > 0).description);
            assert.equal(joined(blocks), bytes);
        });
    }
});

test('bytes of another shape than a screen are shown as they are', () => {
    const { bytes, parts } = screen('Text', ['a', 'b', 'c']);
    // Cut short, run on, an option misnumbered, the text not ended by a line feed, the last option not either.
    const odds = [
        bytes.slice(0, -1),
        `${bytes}more`,
        bytes.replace('2. ', '2: '),
        bytes.replace('Text\n', 'Text '),
        `${bytes.slice(0, -1)}.`,
    ];
    for (const odd of odds) {
        assert.deepEqual(screenBlocks(odd, parts), [{ kind: 'text', text: odd }]);
    }
});

test('a picture is as wide as its widest line, with tabs to the next stop of eight', () => {
    assert.equal(columnsOf(['abc', 'a\tb', '']), 9);
    assert.equal(columnsOf(['\t\t']), 16);
    assert.equal(columnsOf(['1234567\tx']), 9);
    assert.equal(textBlocks('ab\tc', [{ firstLine: 0, lineCount: 1, description: 'd' }])[0].columns, 9);
});

test('bytes become text a character each, beyond the first thousands too', () => {
    const bytes = new Uint8Array(10_000).map((_, index) => 32 + (index % 95));
    const text = textOf(bytes);
    assert.equal(text.length, bytes.length);
    assert.equal(text.charCodeAt(9_999), bytes[9_999]);
    assert.equal(textOf(Uint8Array.of(9, 10, 0xe9)), '\t\n\u00e9');
});

test('where a game is, for the offer to go on, is the first few words of its screen', () => {
    const cases = [
        { blocks: [{ kind: 'text', text: 'RING!\nThe alarm clock.\n' }], where: 'RING! The alarm clock.' },
        {
            blocks: [{ kind: 'complaint', text: 'Hey!\n' }, { kind: 'text', text: 'one two three four five six seven eight nine\n' }],
            where: 'one two three four five six seven eight…',
        },
        {
            blocks: [
                { kind: 'text', text: '\n' },
                { kind: 'picture', text: '/\\\n', description: 'A crooked\troof.' },
                { kind: 'text', text: 'Home sweet home, I guess, sort of!\n' },
            ],
            where: 'A crooked roof. Home sweet home, I guess,…',
        },
        { blocks: [{ kind: 'options', text: '1. Go\n' }], where: '' },
        {
            blocks: [{ kind: 'text', text: 'one two three four five six seven eight\n' }],
            where: 'one two three four five six seven eight', // all of them: no "…"
        },
    ];
    for (const { blocks, where } of cases) {
        assert.equal(firstWords(blocks), where);
    }
});
