// The focus moving from one control to another: what held it stays a moment after the focus
// moved on. A screen reader that sees the focused element vanish follows the focus silently, or
// is left in the void (NVDA and JAWS in a browser): it must see the focus move first, and only
// then may what the focus left go. As rules without a page, node's test runner holds them
// (tests/browser/rules/hand_over.test.mjs, which fails with this pause at 0).

/** How long what held the focus stays after the focus moved on, in ms. */
export const HAND_OVER_MS = 600;

export class HandOver {
    #controls;
    #focused;
    #ended;
    #leaving = null;
    #timer = null;

    /**
     * `controls`: what holds the page's controls; `focused()`: the element with the focus;
     * `ended()`: called once what the focus left may go (the page shows what its state says).
     */
    constructor(controls, focused, ended) {
        this.#controls = controls;
        this.#focused = focused;
        this.#ended = ended;
    }

    /** The control the focus is leaving, kept shown until the hand-over ends, or null. */
    get leaving() {
        return this.#leaving;
    }

    /** Whether a hand-over is under way: what shows is about to change. */
    get underWay() {
        return this.#timer !== null;
    }

    /** The focus is about to leave what holds it: that stays shown until `focus` has moved it on. */
    leave() {
        const focused = this.#focused();
        this.#leaving = this.#controls.find((element) => element.contains(focused)) ?? this.#leaving;
    }

    /** The focus moves to `control`; what it left goes once a screen reader has seen it move. */
    focus(control) {
        control.focus();
        clearTimeout(this.#timer);
        this.#timer = setTimeout(() => this.end(), HAND_OVER_MS);
    }

    /** Ends the hand-over now: what the focus left goes. */
    end() {
        clearTimeout(this.#timer);
        this.#timer = null;
        this.#leaving = null;
        this.#ended();
    }
}
