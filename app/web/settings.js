// The settings control in the tools bar: a button that shows and hides the settings, each a group
// of native radio buttons, which every screen reader knows. The button keeps the focus as it
// opens them, as a disclosure does; Escape inside closes them and gives the focus back to the
// button. Nothing here moves the focus otherwise: the game's own rules of where the focus goes
// (view.js) hold whether the settings are open or not. The choices themselves are look.js's,
// which applied them before the first paint.
import { fitPictures } from './pictures.js';

/** Wires the settings in `tools` (the tools bar); `transcript` holds the pictures to fit to a new text size. */
export function wireSettings(tools, transcript, look = window.grimstepLook) {
    const button = tools.querySelector('#settings-button');
    const panel = tools.querySelector('#settings');
    if (look === undefined) {
        button.hidden = true; // look.js did not run: there is nothing to set, and the game plays on
        return;
    }
    const show = (shown) => {
        panel.hidden = !shown;
        button.setAttribute('aria-expanded', String(shown));
    };
    for (const [setting, value] of Object.entries(look.choices)) {
        panel.querySelector(`input[name="${setting}"][value="${value}"]`).checked = true;
    }
    button.addEventListener('click', () => show(panel.hidden));
    panel.addEventListener('change', ({ target }) => {
        look.choose(target.name, target.value);
        if (target.name === 'textSize') {
            // At once: the log's width changes with the text size, and its observer (pictures.js)
            // fits them again too, but a fit there that changes the log's height is a change it
            // must report in the same frame, which WebKit reports as an error instead.
            fitPictures(transcript);
        }
    });
    tools.addEventListener('keydown', (event) => {
        if (event.key === 'Escape' && !panel.hidden && !event.defaultPrevented) {
            event.preventDefault();
            show(false);
            button.focus();
        }
    });
}
