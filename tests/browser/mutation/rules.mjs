// The node tests that the mutation run plants its faults under, in one process: node --test starts
// one for each file, which under a run of a thousand faults costs more than the tests themselves.
// A failing test fails the process, as with node --test.
const RULES = [
    'final_wait',
    'game',
    'game_screens',
    'hand_over',
    'kept_game',
    'kept_rules',
    'look',
    'replies',
    'save_transcript',
    'screen_blocks',
    'serve',
    'settings',
    'site_folder',
    'transcript_file',
];
for (const rules of RULES) {
    await import(`../rules/${rules}.test.mjs`);
}
