// Plays keys to Orca in Firefox ESR (or in Chromium, with GRIMSTEP_SCREEN_READER_BROWSER=chromium)
// on the built site, as route.test.mjs does, and prints what the speech server played after each
// step; leaves Orca's debug log (named at the end) for a look at why. A step is keys separated by
// commas (xdotool's names), or "another-day": the browser quit and opened again on the same profile.
// Usage: node tests/screen_reader/experiments/try_keys.mjs SITE_DIR STEP...
//   e.g. ... build/web/site 'shift+Tab,shift+Tab' Return 'Insert+a,Right' another-day Return
import { argv } from 'node:process';

import { serveSite } from '../../../app/web/serve.mjs';
import { Desktop } from '../desktop.mjs';
import { waitForQuiet } from '../quiet.mjs';
import { describeMessages, SpeechLog } from '../speech_log.mjs';

const [site, ...steps] = argv.slice(2);
const server = await serveSite(site);
const desktop = new Desktop(process.env.GRIMSTEP_SCREEN_READER_BROWSER ?? 'firefox', true);
try {
    await desktop.startAll();
    const speech = new SpeechLog(desktop.speechLog);
    const heard = async (what, mark) => {
        await waitForQuiet(speech);
        console.log(`--- ${what}\n${describeMessages(speech.since(mark))}`);
    };
    let mark = speech.mark();
    await desktop.openBrowser(server.url);
    await heard('the page loads', mark);
    for (const step of steps) {
        mark = speech.mark();
        if (step === 'another-day') {
            await desktop.quitBrowser();
            await desktop.openBrowser(server.url);
        } else {
            await desktop.press(...step.split(','));
        }
        await heard(step, mark);
    }
    console.log(`Orca's log: ${desktop.orcaLog}`);
} finally {
    await desktop.stop();
    await server.stop();
}
