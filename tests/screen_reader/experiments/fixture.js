// A polite live log and a typed line, as the game's page has them, to hear how Orca with Firefox
// speaks what is added to the log in one structure or another. The case is named in the address
// (?case=section, and &label=1 for a log labelled "The story"); each Enter, or a click on the
// focused button, runs the case's next step. run.mjs plays every case and reports what was heard.
// The runner serves the case in a <meta name="case">, so that a reload (F5) plays the next one.
const params = new URLSearchParams(document.querySelector('meta[name="case"]')?.content ?? window.location.search);
const log = document.getElementById('log');
const reply = document.getElementById('reply');
const line = document.getElementById('line');
const extra = document.getElementById('extra');
if (params.get('label') === '1') {
    log.setAttribute('aria-label', 'The story');
}

const STROKES = '  /\\_/\\\n ( o.o )\n  > ^ <\n';

function element(tag, text = '', attributes = {}) {
    const made = document.createElement(tag);
    made.textContent = text;
    for (const [name, value] of Object.entries(attributes)) {
        made.setAttribute(name, value);
    }
    return made;
}

/** The blocks of screen `n`: complaint, narration, a picture with its description beside it, options. */
function blocks(n) {
    const picture = element('div');
    picture.append(
        element('pre', STROKES, { 'aria-hidden': 'true', class: 'picture' }),
        element('span', `Screen ${n} picture: a cat with huge eyes.`, { class: 'unseen' }),
    );
    return [
        element('p', `Screen ${n} complaint: that is not an option!`),
        element('p', `Screen ${n} text one: you wake up on a rainy Friday.`),
        element('p', `Screen ${n} text two: the bus is late again.`),
        picture,
        element('p', `Screen ${n} text three: it is still raining.`),
        ...[1, 2, 3].map((k) => element('p', `${k}. Screen ${n} option ${k}.`, { class: 'unseen option' })),
    ];
}

/** Screen `n` in one wrapper of the given kind. */
function screen(n, kind) {
    const wrappers = {
        div: () => element('div'),
        section: () => element('section'),
        article: () => element('article'),
        group: () => element('div', '', { role: 'group' }),
        'role-article': () => element('div', '', { role: 'article' }),
        region: () => element('div', '', { role: 'region' }),
        paragraph: () => element('p'),
    };
    const wrapper = wrappers[kind]();
    if (kind !== 'paragraph') {
        wrapper.append(...blocks(n));
        return wrapper;
    }
    // One paragraph: lines parted by <br>, the picture's strokes in a span.
    for (const block of blocks(n)) {
        const inline = block.tagName === 'DIV' ? block : element('span', block.textContent, { class: block.className });
        if (block.tagName === 'DIV') {
            block.firstElementChild.outerHTML = `<span aria-hidden="true" class="picture">${STROKES}</span>`;
        }
        wrapper.append(inline, element('br'));
    }
    return wrapper;
}

const wrapperOf = params.get('wrapper') ?? 'section';
let screens = 0;
const addScreen = (kind = wrapperOf) => log.append(screen(++screens, kind));
const newestOptions = () => Array.from(log.lastElementChild.querySelectorAll('.option'));

/** A button shown in #extra, focused at once. */
function focusButton(label, attributes = {}) {
    const button = element('button', label, { type: 'button', ...attributes });
    return button;
}

// &order=focus-first: the new control is shown and focused before the focused one is hidden, in
// the same task; &order=defer: the focused one is hidden 600 ms after the new one took the focus.
// Otherwise the focused one goes first, as a page that swaps them in one step does.
const order = params.get('order') ?? 'hide-first';
const focusFirst = order !== 'hide-first';

/** Shows `nodes` in #extra in place of what is there, and focuses the button among them. */
function swapControls(nodes) {
    const old = Array.from(extra.children);
    extra.append(...nodes);
    const hideOld = () => {
        old.forEach((node) => node.remove());
        reply.hidden = true;
    };
    if (!focusFirst) {
        hideOld();
    }
    extra.querySelector('button:last-of-type').focus();
    if (order === 'focus-first') {
        hideOld();
    } else if (order === 'defer') {
        setTimeout(hideOld, 600);
    }
}

function farewell() {
    log.append(element('p', 'Farewell: bye bye, and thanks for playing!'));
    swapControls([focusButton('Leave the story')]);
}

/** How "The game is over" and "Play again" are shown, by case. */
const overText = (attributes = {}) => element('p', 'The game is over.', { id: 'over-text', ...attributes });

const ENDINGS = {
    group() {
        const group = element('div', '', { role: 'group', 'aria-labelledby': 'over-text' });
        group.append(element('p', 'The game is over.', { id: 'over-text' }), focusButton('Play again'));
        return [group];
    },
    describedby: () => [overText(), focusButton('Play again', { 'aria-describedby': 'over-text' })],
    live() {
        log.append(element('p', 'The game is over.'));
        return [focusButton('Play again')];
    },
    plain: () => [element('p', 'The game is over.'), focusButton('Play again')],
    dialog() {
        const dialog = element('div', '', { role: 'dialog', 'aria-labelledby': 'over-text' });
        dialog.append(element('p', 'The game is over.', { id: 'over-text' }), focusButton('Play again'));
        return [dialog];
    },
    labelledby: () => [overText(), focusButton('Play again', { id: 'again', 'aria-labelledby': 'over-text again' })],
    hiddenlabel: () => [
        overText({ 'aria-hidden': 'true' }),
        focusButton('Play again', { id: 'again', 'aria-labelledby': 'over-text again' }),
    ],
    label: () => [
        element('p', 'The game is over.', { 'aria-hidden': 'true' }),
        focusButton('Play again', { 'aria-label': 'The game is over. Play again' }),
    ],
};

function gameOver(how) {
    swapControls(ENDINGS[how]());
}

/** A screen as today's page adds it: a plain <div> (left out of Firefox's tree), a picture as a named
 *  image, the options in one paragraph hidden while newest, shown once the next screen comes. */
function todaysScreen() {
    const n = ++screens;
    const wrapper = element('div', '', { class: 'newest' });
    const description = `Screen ${n} picture: a cat with huge eyes.`;
    const picture = element('pre', '', { class: 'picture', role: 'img', 'aria-label': description });
    picture.append(element('span', STROKES, { 'aria-hidden': 'true' }));
    wrapper.append(
        element('p', `Screen ${n} text one: you wake up on a rainy Friday.\n`),
        picture,
        element('p', `Screen ${n} text three: it is still raining.\n`),
        element('p', [1, 2, 3].map((k) => `${k}. Screen ${n} option ${k}.\n`).join(''), { class: 'options' }),
    );
    log.querySelector('.newest')?.classList.remove('newest');
    log.append(wrapper);
}

const CASES = {
    // Today's page, screen after screen.
    today: [todaysScreen, todaysScreen, todaysScreen],
    // One screen, then another, in the wrapper named by &wrapper=.
    wrapper: [() => addScreen(), () => addScreen()],
    // Answered options shown; then, instead, a visible copy hidden from assistive technology.
    unhide: [
        () => addScreen(),
        () => newestOptions().forEach((option) => option.classList.remove('unseen')),
        () => addScreen(),
        () => {
            const lines = newestOptions().map((option) => option.textContent);
            log.lastElementChild.append(element('div', lines.join('\n'), { 'aria-hidden': 'true' }));
        },
        () => {
            const answered = newestOptions();
            addScreen();
            answered.forEach((option) => option.classList.remove('unseen'));
        },
    ],
    // Three screens added 30 ms apart; then three in one wrapper; then three wrappers in one append.
    rapid: [
        () => {
            addScreen();
            setTimeout(addScreen, 30);
            setTimeout(addScreen, 60);
        },
        () => {
            const whole = element('section');
            whole.append(screen(++screens, 'section'), screen(++screens, 'section'), screen(++screens, 'section'));
            log.append(whole);
        },
        () => log.append(screen(++screens, 'section'), screen(++screens, 'section'), screen(++screens, 'section')),
    ],
    // A screen, the farewell with a focused button, then the end as &ending= says.
    farewell: [() => addScreen(), farewell, () => gameOver(params.get('ending') ?? 'group')],
};

const steps = CASES[params.get('case') ?? 'wrapper'];
let step = 0;
let lastStepAt = -1000;
function next(event) {
    // A key and the click it makes count once.
    if (event.timeStamp - lastStepAt < 300 || step >= steps.length) {
        return;
    }
    lastStepAt = event.timeStamp;
    event.preventDefault();
    steps[step++]();
    document.body.dataset.step = String(step);
}
reply.addEventListener('submit', next);
extra.addEventListener('click', next);
document.addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && event.target !== line) {
        next(event);
    }
});
line.focus();
