// The game's two sides in the page, as the game's node tests stand them in: the transcript, which
// takes its screens and echoes, and the page, which offers the options, shows the states and waits
// for the final key as the test says.

/** The transcript's side: each screen's blocks, each echo, and whether it was quiet as it came. */
export class FakeTranscript {
    shown = []; // { blocks, quiet } or { echo }
    quiet = false;
    heardFrom = null; // how much was shown when the game came back and spoke up
    echo(words) {
        this.shown.push({ echo: words });
    }
    addScreen(blocks) {
        this.shown.push({ blocks, quiet: this.quiet });
    }
    settle() {
        return null;
    }
    quietly() {
        this.quiet = true;
    }
    speakUp() {
        this.quiet = false;
        this.heardFrom = this.shown.length - 1;
        return null;
    }
    /** The screens' texts, the echoes as "> words". */
    get texts() {
        return this.shown.map(({ blocks, echo }) =>
            blocks === undefined ? `> ${echo}` : blocks.map((block) => block.text).join(''),
        );
    }
}

/** The page's side: the options offered, its states, how the game ended, and a final wait that the test ends. */
export class FakePage {
    offers = [];
    states = [];
    endings = [];
    overs = [];
    resumes = 0;
    failed = 0;
    offer(options) {
        this.offers.push(options.lines);
    }
    setState(state) {
        this.states.push(state);
    }
    settle(state) {
        this.states.push(state);
    }
    resumed() {
        ++this.resumes;
    }
    waitForEnding() {
        return new Promise((resolve) => this.endings.push(resolve));
    }
    over(ending) {
        this.overs.push(ending);
    }
    replayFailed() {
        ++this.failed;
    }
    get state() {
        return this.states.at(-1);
    }
}
