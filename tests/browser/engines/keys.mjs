// Keys as the tests name them ('Enter', 'Control+D', 'x') for the engines driven over WebDriver,
// whose key actions take a character, or a code from the protocol's table for a named key.

/** The protocol's codes of the named keys that the page's tests press. */
const NAMED = {
    Backspace: '\uE003',
    Tab: '\uE004',
    Enter: '\uE007',
    Shift: '\uE008',
    Control: '\uE009',
    Alt: '\uE00A',
    Escape: '\uE00C',
    ' ': '\uE00D',
    ArrowLeft: '\uE012',
    ArrowUp: '\uE013',
    ArrowRight: '\uE014',
    ArrowDown: '\uE015',
    Delete: '\uE017',
    Meta: '\uE03D',
};

/** Keys that the protocol cannot send, with the X keysym that a real key press sends instead. */
export const X_ONLY = { CapsLock: 'Caps_Lock' };

/**
 * The key actions' values of a key or chord: modifiers first, then the key. A letter held with
 * Control or Alt is sent in lower case, as a keyboard sends it.
 */
export function chordValues(chord) {
    const names = chord === '+' ? ['+'] : chord.split('+');
    const key = names.pop();
    const modifiers = names.map((name) => {
        if (!['Shift', 'Control', 'Alt', 'Meta'].includes(name)) {
            throw new Error(`"${chord}": ${name} is no modifier`);
        }
        return NAMED[name];
    });
    let value = NAMED[key] ?? key;
    if ([...value].length !== 1) {
        throw new Error(`"${chord}": the key ${key} cannot be sent over WebDriver`);
    }
    if (modifiers.some((modifier) => modifier !== NAMED.Shift)) {
        value = value.toLowerCase();
    }
    return [...modifiers, value];
}

/** The actions that press a chord's keys in order and let them go in reverse. */
export function keyActions(values) {
    return [
        ...values.map((value) => ({ type: 'keyDown', value })),
        ...values.toReversed().map((value) => ({ type: 'keyUp', value })),
    ];
}
