// The loop on a small story of its own, so that these tests do not move with the real one.
#include "engine/game_session.hpp"
#include "engine/table_check.hpp"
#include "tests/support/scripted_console.hpp"
#include "tests/support/story_play.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace grimstep {
namespace {

// 1 start -> 2 point -> 3 credits.
constexpr Scene FIXTURE[] = {
    {.number = 1, .text = "Start %s 100% %d\n", .options = {{{"Go", 2}, {"", 1}, {"Quit", END_QUIT}}}},
    {.number = 2,
     .text = "Point!",
     .options = {{{"Credits", 3}, {"", 2}, {"Restart", 1}}},
     .effect = SceneEffect::AwardPoint},
    {.number = 3,
     .text = "Score: %d of 1.",
     .options = {{{"Again", 3}, {"", 2}, {"End", END_FINAL}}},
     .effect = SceneEffect::ShowScore},
};
// Scene 2 is the only scene with AwardPoint, so it is the only point scene; the rules list has to
// name exactly the scenes that score.
constexpr std::int32_t POINT_SCENES[] = {2};
// The rules point at the fixture's own options: quit is scene 1's third option, "Quit" to
// END_QUIT; final is scene 3's third, "End" to END_FINAL; scene 3 is the ShowScore scene.
constexpr TableRules RULES = {
    .sceneCount = 3, .pointScenes = POINT_SCENES, .scoreScene = 3, .quitOption = {1, 3}, .finalOption = {3, 3}};
// Uses the default way of building screens, the one howMade calls "screens made ready".
constexpr CheckedTable TABLE = checkedTable<FIXTURE, RULES>();
/// The same story, its screens put together as they are shown: the game prints the same bytes.
constexpr CheckedTable FORMATTED_TABLE = checkedTable<FIXTURE, RULES, Screens::FormattedWhenShown>();
// Every loop test runs against both tables, so the ready and the formatted screens must give
// byte-for-byte the same output.
constexpr const CheckedTable* BOTH_TABLES[] = {&TABLE, &FORMATTED_TABLE};
// Labels each pass through SCOPED_TRACE, so a failure says which of the two tables produced it.
const char* howMade(const CheckedTable* table) {
    return table == &TABLE ? "screens made ready" : "screens formatted when shown";
}

// Scenes are numbered from 1, so scene n sits at FIXTURE[n - 1]. The score only matters for the
// credits: screen(3, 1) is the credits with one point.
std::string screen(std::int32_t number, std::int32_t score = 0) { return test::screenOf(FIXTURE[number - 1], score); }
// Held as std::string so the expected outputs can be built with +.
const std::string COMPLAINT(INVALID_CHOICE_MESSAGE);
const std::string FAREWELL(FAREWELL_PROMPT);

// One scripted run: its name, the bytes fed to the console, and the whole output it must print.
struct LoopCase {
    const char* name;
    std::string input;
    std::string expected;
};

// GoogleTest prints parameters with this; printing only the name keeps long expected outputs out
// of failure messages.
void PrintTo(const LoopCase& loop, std::ostream* out) { *out << loop.name; }

class Loop : public ::testing::TestWithParam<LoopCase> {};

// Besides the exact output, each run must return 0 and wait for one key, the keypress after the
// farewell. It must also read all of its input.
TEST_P(Loop, PrintsExactlyThis) {
    for (const CheckedTable* table : BOTH_TABLES) {
        SCOPED_TRACE(howMade(table));
        test::ScriptedConsole console{GetParam().input};
        GameSession session{*table, console};
        EXPECT_EQ(session.run(), 0);
        EXPECT_EQ(console.output(), GetParam().expected);
        EXPECT_EQ(console.keyWaits(), 1);
        EXPECT_EQ(console.unread(), 0U);
    }
}

// Each case takes a reply either as a line or as a space-separated token. A bad token, out of
// range or not a number, earns one complaint and the same screen again, and the rest of that line
// is dropped. So "abc 1" never reaches its 1, and "4294967297" is refused rather than wrapped to
// 1.
INSTANTIATE_TEST_SUITE_P(
    GameSession,
    Loop,
    ::testing::Values(
        // End of input is a quit: the farewell and the keypress.
        LoopCase{"end_of_input", "", screen(1) + FAREWELL},
        LoopCase{"quit", "3\n", screen(1) + FAREWELL},
        LoopCase{"zero", "0\n", screen(1) + COMPLAINT + screen(1) + FAREWELL},
        LoopCase{"four", "4\n", screen(1) + COMPLAINT + screen(1) + FAREWELL},
        LoopCase{"minus_one", "-1\n", screen(1) + COMPLAINT + screen(1) + FAREWELL},
        LoopCase{"hundred", "100\n", screen(1) + COMPLAINT + screen(1) + FAREWELL},
        LoopCase{"past_32_bits", "4294967297\n", screen(1) + COMPLAINT + screen(1) + FAREWELL},
        LoopCase{"valid_after_invalid", "7\n1\n", screen(1) + COMPLAINT + screen(1) + screen(2, 1) + FAREWELL},
        LoopCase{"plus_sign", "+1\n", screen(1) + screen(2) + FAREWELL},
        LoopCase{"leading_zero", "01\n", screen(1) + screen(2) + FAREWELL},
        LoopCase{"empty_lines_print_nothing", "\n\n\n1\n", screen(1) + screen(2) + FAREWELL},
        LoopCase{"two_numbers_on_a_line", "1 1\n", screen(1) + screen(2) + screen(3, 1) + FAREWELL},
        LoopCase{"letters_earn_one_complaint", "abc 1\n", screen(1) + COMPLAINT + screen(1) + FAREWELL},
        LoopCase{"letters_then_a_choice", "go!\n1\n", screen(1) + COMPLAINT + screen(1) + screen(2) + FAREWELL},
        LoopCase{"end_value_on_a_later_scene", "1 1 3\n", screen(1) + screen(2) + screen(3, 1) + FAREWELL},
        // Scene 3's blank option leads elsewhere: to scene 2.
        LoopCase{
            "blank_option_follows_its_target", "1 1 2\n", screen(1) + screen(2) + screen(3, 1) + screen(2) + FAREWELL},
        // The blank option of scene 1 shows scene 1 again.
        LoopCase{"blank_option_to_itself", "2\n", screen(1) + screen(1) + FAREWELL}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the ShowScore scene has its "%d" filled in; scene 1's percent signs print as they stand.
// The text is followed by one added line break and then the three numbered labels, even a blank
// one.
TEST(GameSession, PrintsTextsAsTheyStand) {
    test::ScriptedConsole console{""};
    GameSession session{TABLE, console};
    session.run();
    EXPECT_TRUE(console.output().starts_with("Start %s 100% %d\n\n1. Go\n2. \n3. Quit\n"));
}

// Every case ends at the credits with one point, however often the point scene is passed through.
struct ScoreCase {
    const char* name;
    const char* input;
    std::int32_t credits;  // the score the credits show at the end
};

void PrintTo(const ScoreCase& score, std::ostream* out) { *out << score.name; }

class Score : public ::testing::TestWithParam<ScoreCase> {};

// Trace of "1 3 1 1": 1 goes to scene 2 (point), 3 restarts at scene 1, 1 goes to scene 2 again,
// and 1 goes to the credits. The credits show 1, not 2.
TEST_P(Score, CountsEachScoringSceneOncePerPlayThrough) {
    const auto play = test::playTable(TABLE, GetParam().input);
    ASSERT_FALSE(play.shown.empty());
    EXPECT_EQ(play.shown.back(), 3);
    EXPECT_TRUE(play.output.ends_with(screen(3, GetParam().credits) + FAREWELL)) << play.output;
    EXPECT_EQ(play.score, GetParam().credits);
}

INSTANTIATE_TEST_SUITE_P(
    GameSession,
    Score,
    ::testing::Values(
        ScoreCase{"straight", "1 1", 1},
        ScoreCase{"blank_option_reshows_the_point", "1 2 2 2 1", 1},
        ScoreCase{"invalid_replies_reshow_the_point", "1 0 9 x\n-4 1", 1},
        ScoreCase{"back_from_the_credits", "1 1 2 1", 1},
        ScoreCase{"a_new_play_through_counts_from_nothing", "1 3 1 1", 1},
        ScoreCase{"the_start_screen_resets", "1 3 2 2 1 1", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// With no point scene at all, the credits fill "%d" with 0. The quit option here is the credits'
// own "Bye", scene 2 option 1.
TEST(GameSession, CreditsShowZeroWithoutAPoint) {
    static constexpr Scene scenes[] = {
        {.number = 1, .text = "Go", .options = {{{"Credits", 2}, {"", 1}, {"", 1}}}},
        {.number = 2,
         .text = "You got %d!",
         .options = {{{"Bye", END_QUIT}, {"", 2}, {"", 2}}},
         .effect = SceneEffect::ShowScore},
    };
    static constexpr TableRules rules = {
        .sceneCount = 2, .pointScenes = {}, .scoreScene = 2, .quitOption = {2, 1}, .finalOption = {}};
    static constexpr CheckedTable table = checkedTable<scenes, rules>();
    const auto play = test::playTable(table, "1");
    EXPECT_TRUE(play.output.ends_with("You got 0!\n1. Bye\n2. \n3. \n" + FAREWELL));
}

// Each complaint goes out with the screen shown after it in one write. The farewell is a write of
// its own.
TEST(GameSession, WritesEachScreenInOnePiece) {
    for (const CheckedTable* table : BOTH_TABLES) {
        SCOPED_TRACE(howMade(table));
        test::ScriptedConsole console{"5 1 x\n2 1 3\n"};
        GameSession session{*table, console};
        session.run();
        // Screens: 1, complaint + 1, 2, complaint + 2, 2, the credits; then the farewell.
        EXPECT_EQ(console.writes(), 7);
    }
}

TEST(GameSession, HandsEachScreenOverInItsParts) {
    static constexpr Scene scenes[] = {
        {.number = 1,
         .text = "Look:\n /\\\n/__\\\nA tent!",
         .options = {{{"Go", 2}, {"", 1}, {"Quit", END_QUIT}}},
         .pictures = {{{.firstLine = 1, .lineCount = 2, .description = "A tent."}}}},
        {.number = 2, .text = "Bye", .options = {{{"Back", 1}, {"", 2}, {"", 2}}}},
    };
    static constexpr TableRules rules = {
        .sceneCount = 2, .pointScenes = {}, .scoreScene = 0, .quitOption = {1, 3}, .finalOption = {}};
    static constexpr CheckedTable ready = checkedTable<scenes, rules>();
    static constexpr CheckedTable formatted = checkedTable<scenes, rules, Screens::FormattedWhenShown>();
    for (const CheckedTable* table : {&ready, &formatted}) {
        SCOPED_TRACE(table == &ready ? "screens made ready" : "screens formatted when shown");
        test::ScriptedConsole console{"7 1"};
        console.recordScreens();
        GameSession session{*table, console};
        EXPECT_EQ(session.run(), 0);

        const auto& screens = console.screens();
        // Input "7 1" gives three screens: scene 1, the complaint with scene 1, then scene 2. End
        // of input then brings the farewell.
        ASSERT_EQ(screens.size(), 3U);
        EXPECT_EQ(screens[0].complaint, "");
        EXPECT_EQ(screens[1].complaint, COMPLAINT) << "the complaint belongs to the screen shown again";
        EXPECT_EQ(screens[2].complaint, "");
        EXPECT_EQ(screens[1].bytes, COMPLAINT + screens[0].bytes);
        EXPECT_EQ(screens[0].text, scenes[0].text);
        ASSERT_EQ(screens[0].pictures.size(), 1U);
        EXPECT_EQ(screens[0].pictures[0].firstLine, 1);
        EXPECT_EQ(screens[0].pictures[0].lineCount, 2);
        EXPECT_EQ(screens[0].pictures[0].description, "A tent.");
        EXPECT_EQ(screens[0].labels, (std::vector<std::string>{"Go", "", "Quit"}));
        EXPECT_TRUE(screens[2].pictures.empty());
        EXPECT_EQ(console.output(), screens[0].bytes + screens[1].bytes + screens[2].bytes + FAREWELL)
            << "the farewell is no screen";
    }
}

/// A screen that narrows after the first write, as a terminal window that the player resizes.
class NarrowingConsole final : public Console {
public:
    // Every write is kept whole, so the test can compare what each screen looked like at its own
    // width.
    bool write(std::string_view bytes) override {
        writes.emplace_back(bytes);
        return true;
    }
    // Gives back "1\n" one byte at a time, then END_OF_INPUT. One choice reaches scene 2, and then
    // the farewell follows.
    int readByte() override { return taken_ < input_.size() ? input_[taken_++] : END_OF_INPUT; }
    void waitForKey() override {}
    // Unlimited until something has been written, six columns after that. This only passes if the
    // width is asked again for each screen.
    std::size_t columns() override { return writes.empty() ? UNLIMITED_COLUMNS : 6; }

    std::vector<std::string> writes;

private:
    std::string_view input_ = "1\n";
    std::size_t taken_ = 0;
};

// At six columns, a label breaks at a space, and a word longer than the width is cut. "1. Credits"
// becomes "1.", "Credit", "s". The farewell is wrapped too.
TEST(GameSession, WrapsEachScreenToTheWidthOfThatMoment) {
    NarrowingConsole console;
    GameSession session{TABLE, console};
    EXPECT_EQ(session.run(), 0);
    ASSERT_EQ(console.writes.size(), 3U);
    EXPECT_EQ(console.writes[0], screen(1)) << "unlimited: the bytes as they are";
    EXPECT_EQ(console.writes[1], "Point!\n1.\nCredit\ns\n2. \n3.\nRestar\nt\n") << "six columns wide";
    EXPECT_EQ(console.writes[2], FAREWELL.substr(0, 5) + "\nany\nkey to\nsave\nyourse\nlf.\n");
}

// Scene 2's blank option would loop forever on "2 2 2 2". A failed first write must instead end
// the run with OUTPUT_FAILED before any reply is read.
TEST(GameSession, EndsWhenOutputCannotBeWritten) {
    test::ScriptedConsole console{"2 2 2 2\n"};
    console.failWrites();
    GameSession session{TABLE, console};
    EXPECT_EQ(session.run(), GameSession::OUTPUT_FAILED);
    EXPECT_EQ(console.writes(), 1);  // no second try, no busy loop
    EXPECT_EQ(console.reads(), 0);   // nobody can see the screen, so no reply is awaited
    EXPECT_EQ(console.keyWaits(), 0);
}

}  // namespace
}  // namespace grimstep
