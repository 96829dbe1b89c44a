// "Save the transcript": the game so far as a console shows it (console_copy.js), as a plain-text
// file for the player to keep, made here, so that it works offline too. Where the page may not
// start a download (a sandboxed frame that does not allow them) it says so, and offers the text
// to copy instead; where it cannot tell (a frame of another page it cannot see into), it does both.
// "Go on from a transcript" takes such a file back, chosen or pasted, here or on another device.
import { LARGEST_TRANSCRIPT, TOO_BIG } from './transcript_file.js';

export const TRANSCRIPT_FILE = 'grimstep-transcript.txt';
export const TRANSCRIPT_TYPE = 'text/plain;charset=utf-8';

/** How long the file's address lives once the download began: the browser has long taken the file by then. */
const REVOKE_MS = 60_000;

/**
 * Whether the page in `view` (a window) may start a download: 'yes'; 'no' inside a sandboxed
 * frame that does not allow downloads; 'unsure' inside a frame whose element it cannot see (of
 * another origin, or sandboxed without an origin of its own).
 */
export function downloadsAllowed(view) {
    for (let inner = view; inner !== inner.parent; inner = inner.parent) {
        let frame = null;
        try {
            frame = inner.frameElement;
        } catch {
            // a frame of another origin's frame: nothing to see
        }
        if (frame === null) {
            return 'unsure';
        }
        const flags = frame.getAttribute('sandbox');
        if (flags !== null && !flags.toLowerCase().split(/\s+/).includes('allow-downloads')) {
            return 'no';
        }
    }
    return view.origin === 'null' ? 'unsure' : 'yes';
}

/** The file of `bytes`: a link to it, clicked, in `where`, gone at once; its address a minute later. */
function download(bytes, where) {
    const address = URL.createObjectURL(new Blob([bytes], { type: TRANSCRIPT_TYPE }));
    const link = document.createElement('a');
    link.href = address;
    link.download = TRANSCRIPT_FILE;
    link.hidden = true;
    where.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(address), REVOKE_MS);
}

/**
 * Wires the tools bar's controls for the transcript: `played()` gives the game so far as bytes (or
 * null, before a game). The bar's status is read out as it fills.
 */
export function offerTheTranscript(played) {
    const ids = ['tools', 'save-transcript', 'tools-said', 'transcript-copy', 'transcript-text', 'copy-transcript', 'close-transcript'];
    const [tools, save, said, copying, text, copy, close] = ids.map((id) => document.getElementById(id));
    const decoder = new TextDecoder();
    const say = (words) => {
        said.textContent = words;
    };
    save.addEventListener('click', () => {
        const bytes = played() ?? new Uint8Array(0);
        const allowed = downloadsAllowed(window);
        if (allowed !== 'no') {
            download(bytes, tools);
        }
        if (allowed === 'yes') {
            copying.hidden = true;
            say(`The transcript goes to your downloads as ${TRANSCRIPT_FILE}.`);
            return;
        }
        say(
            allowed === 'no'
                ? 'This page may not save files where it is shown: copy the transcript from the box instead.'
                : 'If no file was saved, this frame may not allow it: copy the transcript from the box instead.',
        );
        text.value = decoder.decode(bytes);
        copying.hidden = false;
        copy.hidden = navigator.clipboard?.writeText === undefined;
        text.focus();
        text.select();
    });
    copy.addEventListener('click', async () => {
        try {
            await navigator.clipboard.writeText(text.value);
            say('The transcript is copied.');
        } catch {
            say('Copying was refused here: the text is selected, to copy with your keys.');
            text.focus();
            text.select();
        }
    });
    close.addEventListener('click', () => {
        copying.hidden = true;
        say('');
        save.focus();
    });
}

/**
 * Wires "Go on from a transcript": a button that shows and hides its panel (Escape inside closes
 * it), where a file chosen, or text pasted and sent, goes to `goOn(bytes)`, which resolves to what
 * the bar's status says: that the game goes on from it (and the focus with it), or why not, the
 * game played kept as it was and the focus left where it is.
 */
export function offerToGoOnFrom(goOn) {
    const ids = ['tools', 'tools-said', 'go-on-from', 'go-on-from-panel', 'transcript-file', 'transcript-pasted', 'go-on-from-text'];
    const [tools, said, button, panel, file, pasted, fromText] = ids.map((id) => document.getElementById(id));
    const show = (shown) => {
        panel.hidden = !shown;
        button.setAttribute('aria-expanded', String(shown));
    };
    const take = async (words) => {
        said.textContent = 'Reading the transcript…';
        try {
            said.textContent = await words();
        } catch (error) {
            said.textContent = `That transcript could not be read here (${error.message}).`;
        }
    };
    button.addEventListener('click', () => show(panel.hidden));
    file.addEventListener('change', () => {
        const [chosen] = file.files;
        if (chosen !== undefined) {
            take(async () => (chosen.size > LARGEST_TRANSCRIPT ? TOO_BIG : goOn(new Uint8Array(await chosen.arrayBuffer()))));
        }
    });
    fromText.addEventListener('click', () => take(() => goOn(new TextEncoder().encode(pasted.value))));
    tools.addEventListener('keydown', (event) => {
        if (event.key === 'Escape' && !panel.hidden && !event.defaultPrevented) {
            event.preventDefault();
            show(false);
            button.focus();
        }
    });
}
