// The table check on small broken tables, one per invariant, so each check is known to bite.
#include "engine/table_check.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace grimstep {
namespace {

// Long texts live here so the fixtures below can point into them.
const std::string LONGEST_TEXT(MAX_TEXT_LENGTH, 'x');
// Each TOO_LONG_ string is one character past its limit and each LONGEST_ string sits exactly on
// it; the broken cases use the first and the accepting tests the second, so each limit is pinned
// from both sides.
const std::string TOO_LONG_TEXT(MAX_TEXT_LENGTH + 1, 'x');
const std::string LONGEST_LABEL(MAX_LABEL_LENGTH, 'x');
const std::string TOO_LONG_LABEL(MAX_LABEL_LENGTH + 1, 'x');
const std::string LONGEST_DESCRIPTION(MAX_DESCRIPTION_LENGTH, 'x');
const std::string TOO_LONG_DESCRIPTION(MAX_DESCRIPTION_LENGTH + 1, 'x');

/// A text with a picture in it: line 0 empty, lines 1 and 2 drawn, line 3 a caption.
constexpr std::string_view TENT = "\n /\\\n/__\\\nA tent!";

// Builds a Scene from the fields a case varies, with no effect by default; fields not named here,
// such as pictures, keep Scene's defaults.
Scene scene(
    std::int32_t number,
    std::string_view text,
    std::array<SceneOption, 3> options,
    SceneEffect effect = SceneEffect::None) {
    return {.number = number, .text = text, .options = options, .effect = effect};
}

/// A sound two-scene story: 1 -> 2 -> back to 1 or the end.
std::vector<Scene> soundStory() {
    // On scene 1 the only labelled option leads to 2. On scene 2, option 2 quits and option 3
    // ends, the places TWO_SCENES gives as {scene, option} pairs {2, 2} and {2, 3}. Blank options
    // point back at their own scene.
    return {
        scene(1, "one", {{{"Next", 2}, {"", 1}, {"", 1}}}),
        scene(2, "two", {{{"Back", 1}, {"Quit", END_QUIT}, {"End", END_FINAL}}})};
}

/// Scene 2 of the sound story, with this text and these pictures.
Scene pictured(std::string_view text, std::array<ScenePicture, MAX_PICTURES> pictures) {
    Scene two = soundStory()[1];
    two.text = text;
    two.pictures = pictures;
    return two;
}

/// What the two-scene story declares: no points, no score scene, both ways out on scene 2.
constexpr TableRules TWO_SCENES = {
    .sceneCount = 2, .pointScenes = {}, .scoreScene = 0, .quitOption = {2, 2}, .finalOption = {2, 3}};

/// The same story with a point on scene 1 and the score shown on scene 2.
constexpr std::int32_t POINT_ON_ONE[] = {1};
// Under these rules the unchanged sound story fails with WrongEffect on scene 1, which lacks its
// declared point. The cases that use these rules first put AwardPoint on scene 1 and ShowScore on
// scene 2.
constexpr TableRules SCORING = {
    .sceneCount = 2, .pointScenes = POINT_ON_ONE, .scoreScene = 2, .quitOption = {2, 2}, .finalOption = {2, 3}};

/// The two-scene story's rules for a third scene added to it.
constexpr TableRules THREE_SCENES = {
    .sceneCount = 3, .pointScenes = {}, .scoreScene = 0, .quitOption = {2, 2}, .finalOption = {2, 3}};

// One table that must be refused, with the rules it is checked against.
struct BrokenCase {
    const char* name;
    std::vector<Scene> scenes;
    // For SceneCount the number is the count of scenes found: 0 for the empty table, 1 with a
    // scene missing, 3 with one too many. For NumberOutOfSequence it is the number found where the
    // next was due, so {one, one} names 1 and {two, one} names 2.
    TableDiagnosis expected;
    TableRules rules = TWO_SCENES;
};

// Lets gtest print a failing case by its name rather than by the bytes of its scenes.
void PrintTo(const BrokenCase& broken, std::ostream* out) { *out << broken.name; }

// Each case starts from the sound story and breaks one invariant. Some changes break more than one
// rule, and those cases also pin which fault is named: target_zero also takes the quit and final
// options off scene 2, yet UnknownTarget is expected.
std::vector<BrokenCase> brokenCases() {
    using enum TableFault;
    const auto story = soundStory();
    // Copies the whole story and swaps in one scene at index, so with(1, ...) replaces scene 2 and
    // with(0, ...) replaces scene 1.
    auto with = [&](std::size_t index, Scene replacement) {
        auto scenes = story;
        scenes[index] = replacement;
        return scenes;
    };
    const auto& one = story[0];
    // A description must hold more than spaces and fit MAX_DESCRIPTION_LENGTH. A line feed, a tab
    // or a UTF-8 é in it is DescriptionChars. It must also read aloud as written, so a %, a slash,
    // or a digit next to a letter (T3NT, 8s) is DescriptionAloud.
    const auto& two = story[1];
    // A label with a line feed or tab is LabelLineBreak. A carriage return or NUL in a text, DEL
    // in a label, and a UTF-8 é in a text are ForbiddenCharacter. A score scene's text holds
    // exactly one %d and no other %. A target is a scene of the story, or an end value on the
    // option the rules name for it. In trap, scene 3 is reached, but its options all lead back to
    // 3, so NoWayOut names it.
    return {
        {"empty", {}, {SceneCount, 0}},
        {"a_scene_missing", {one}, {SceneCount, 1}},
        {"a_scene_too_many", {one, two, scene(3, "three", two.options)}, {SceneCount, 3}},
        {"does_not_start_at_1", {two, scene(3, "three", two.options)}, {NumberOutOfSequence, 2}},
        {"repeated_number", {one, one}, {NumberOutOfSequence, 1}},
        {"reordered", {two, one}, {NumberOutOfSequence, 2}},
        {"gap", {one, scene(3, "three", two.options)}, {NumberOutOfSequence, 3}},
        {"empty_text", with(1, scene(2, "", two.options)), {TextLength, 2}},
        {"text_too_long", with(1, scene(2, TOO_LONG_TEXT, two.options)), {TextLength, 2}},
        {"label_too_long", with(1, scene(2, "two", {{{TOO_LONG_LABEL, 1}, {"", 2}, {"", 2}}})), {LabelLength, 2}},
        {"label_with_line_feed", with(1, scene(2, "two", {{{"a\nb", 1}, {"", 2}, {"", 2}}})), {LabelLineBreak, 2}},
        {"label_with_tab", with(1, scene(2, "two", {{{"", 2}, {"a\tb", 1}, {"", 2}}})), {LabelLineBreak, 2}},
        {"carriage_return_in_text", with(1, scene(2, "two\r\n", two.options)), {ForbiddenCharacter, 2}},
        {"delete_in_label", with(1, scene(2, "two", {{{"a\x7f", 1}, {"", 2}, {"", 2}}})), {ForbiddenCharacter, 2}},
        {"eight_bit_in_text", with(1, scene(2, "caf\xc3\xa9", two.options)), {ForbiddenCharacter, 2}},
        {"nul_in_text", with(1, scene(2, std::string_view("a\0b", 3), two.options)), {ForbiddenCharacter, 2}},
        {"all_options_blank", with(0, scene(1, "one", {{{"", 2}, {"", 1}, {"", 1}}})), {AllOptionsBlank, 1}},
        {"target_zero", with(1, scene(2, "two", {{{"Back", 0}, {"", 2}, {"", 2}}})), {UnknownTarget, 2}},
        {"target_negative", with(1, scene(2, "two", {{{"Back", -1}, {"", 2}, {"", 2}}})), {UnknownTarget, 2}},
        {"target_past_the_last_scene", with(0, scene(1, "one", {{{"Next", 3}, {"", 2}, {"", 1}}})), {UnknownTarget, 1}},
        {"end_value_unknown",
         with(1, scene(2, "two", {{{"Back", 201}, {"Quit", END_QUIT}, {"End", END_FINAL}}})),
         {UnknownTarget, 2}},
        {"quit_on_another_option",
         with(0, scene(1, "one", {{{"Next", 2}, {"Quit", END_QUIT}, {"", 1}}})),
         {MisplacedEndValue, 1}},
        {"final_on_another_option",
         with(0, scene(1, "one", {{{"Next", 2}, {"", 1}, {"End", END_FINAL}}})),
         {MisplacedEndValue, 1}},
        {"quit_option_leads_to_a_scene",
         with(1, scene(2, "two", {{{"Back", 1}, {"Quit", 1}, {"End", END_FINAL}}})),
         {MisplacedEndValue, 2}},
        {"end_values_swapped",
         with(1, scene(2, "two", {{{"Back", 1}, {"Quit", END_FINAL}, {"End", END_QUIT}}})),
         {MisplacedEndValue, 2}},
        {"undeclared_point", with(1, scene(2, "two", two.options, SceneEffect::AwardPoint)), {WrongEffect, 2}},
        {"undeclared_score", with(1, scene(2, "two %d", two.options, SceneEffect::ShowScore)), {WrongEffect, 2}},
        {"declared_point_missing", soundStory(), {WrongEffect, 1}, SCORING},
        {"score_without_placeholder",
         {scene(1, "one", one.options, SceneEffect::AwardPoint),
          scene(2, "score", two.options, SceneEffect::ShowScore)},
         {PercentSign, 2},
         SCORING},
        {"score_placeholder_twice",
         {scene(1, "one", one.options, SceneEffect::AwardPoint),
          scene(2, "%d and %d", two.options, SceneEffect::ShowScore)},
         {PercentSign, 2},
         SCORING},
        {"score_with_stray_percent",
         {scene(1, "one", one.options, SceneEffect::AwardPoint),
          scene(2, "%d of 100%", two.options, SceneEffect::ShowScore)},
         {PercentSign, 2},
         SCORING},
        {"percent_in_label", with(1, scene(2, "two", {{{"50%", 1}, {"", 2}, {"", 2}}})), {PercentSign, 2}},
        {"unreachable",
         {one, two, scene(3, "three", {{{"Back", 1}, {"", 3}, {"", 3}}})},
         {UnreachableScene, 3},
         THREE_SCENES},
        {"picture_without_description",
         with(1, pictured(TENT, {{{.firstLine = 1, .lineCount = 2, .description = ""}}})),
         {PictureUndescribed, 2}},
        {"picture_with_a_blank_description",
         with(1, pictured(TENT, {{{.firstLine = 1, .lineCount = 2, .description = "   "}}})),
         {PictureUndescribed, 2}},
        {"description_too_long",
         with(1, pictured(TENT, {{{.firstLine = 1, .lineCount = 2, .description = TOO_LONG_DESCRIPTION}}})),
         {DescriptionLength, 2}},
        {"description_with_line_feed",
         with(1, pictured(TENT, {{{.firstLine = 1, .lineCount = 2, .description = "A tent.\nA big one."}}})),
         {DescriptionChars, 2}},
        {"description_with_tab",
         with(1, pictured(TENT, {{{.firstLine = 1, .lineCount = 2, .description = "A\ttent."}}})),
         {DescriptionChars, 2}},
        {"description_with_eight_bit",
         with(1, pictured(TENT, {{{.firstLine = 1, .lineCount = 2, .description = "A caf\xc3\xa9."}}})),
         {DescriptionChars, 2}},
        {"description_with_a_spelled_out_mark",
         with(1, pictured(TENT, {{{.firstLine = 1, .lineCount = 2, .description = "A 100% waterproof tent."}}})),
         {DescriptionAloud, 2}},
        {"description_with_a_slash",
         with(1, pictured(TENT, {{{.firstLine = 1, .lineCount = 2, .description = "A tent/house."}}})),
         {DescriptionAloud, 2}},
        {"description_with_a_digit_after_a_letter",
         with(1, pictured(TENT, {{{.firstLine = 1, .lineCount = 2, .description = "A T3NT."}}})),
         {DescriptionAloud, 2}},
        {"description_with_a_letter_after_a_digit",
         with(1, pictured(TENT, {{{.firstLine = 1, .lineCount = 2, .description = "A tent drawn in 8s."}}})),
         {DescriptionAloud, 2}},
        {"picture_past_the_last_line",
         with(1, pictured(TENT, {{{.firstLine = 3, .lineCount = 2, .description = "A tent."}}})),
         {PictureOutsideText, 2}},
        {"picture_starting_after_the_text",
         with(1, pictured(TENT, {{{.firstLine = 4, .lineCount = 1, .description = "A tent."}}})),
         {PictureOutsideText, 2}},
        {"picture_in_a_one_line_text",
         with(1, pictured("two", {{{.firstLine = 0, .lineCount = 2, .description = "A tent."}}})),
         {PictureOutsideText, 2}},
        {"pictures_overlapping",
         with(
             1,
             pictured(
                 TENT,
                 {{{.firstLine = 1, .lineCount = 2, .description = "A tent."},
                   {.firstLine = 2, .lineCount = 2, .description = "A tent again."}}})),
         {PictureOrder, 2}},
        {"pictures_out_of_order",
         with(
             1,
             pictured(
                 TENT,
                 {{{.firstLine = 3, .lineCount = 1, .description = "A caption."},
                   {.firstLine = 1, .lineCount = 2, .description = "A tent."}}})),
         {PictureOrder, 2}},
        {"picture_after_an_unused_place",
         with(1, pictured(TENT, {{{}, {.firstLine = 1, .lineCount = 2, .description = "A tent."}}})),
         {PictureOrder, 2}},
        {"description_without_lines",
         with(
             1,
             pictured(
                 TENT,
                 {{{.firstLine = 1, .lineCount = 2, .description = "A tent."},
                   {.firstLine = 0, .lineCount = 0, .description = "A ghost."}}})),
         {PictureWithoutLines, 2}},
        {"first_line_without_lines",
         with(1, pictured(TENT, {{{.firstLine = 1, .lineCount = 0, .description = ""}}})),
         {PictureWithoutLines, 2}},
        {"trap",
         {scene(1, "one", {{{"Next", 2}, {"Trap", 3}, {"", 1}}}),
          two,
          scene(3, "three", {{{"Stay", 3}, {"", 3}, {"", 3}}})},
         {NoWayOut, 3},
         THREE_SCENES},
    };
}

class BrokenTable : public ::testing::TestWithParam<BrokenCase> {};

// One comparison of the whole TableDiagnosis checks the fault and the scene number together.
TEST_P(BrokenTable, IsCaughtAndNamesTheScene) {
    EXPECT_EQ(checkTable(GetParam().scenes, GetParam().rules), GetParam().expected);
}

// Names come from the cases, so each must be unique and usable as a test name.
INSTANTIATE_TEST_SUITE_P(TableCheck, BrokenTable, ::testing::ValuesIn(brokenCases()), [](const auto& info) {
    return std::string(info.param.name);
});

TEST(TableCheck, AcceptsWhatTheStoryMayHold) {
    auto story = soundStory();
    EXPECT_TRUE(checkTable(story, TWO_SCENES).ok());
    // Limits reached but not passed, "%" as plain text, a tab and trailing spaces in a text,
    // a label with spaces around it, a blank option leading elsewhere.
    story[1] = scene(2, LONGEST_TEXT, {{{LONGEST_LABEL, 1}, {" spaced ", END_QUIT}, {"", END_FINAL}}});
    EXPECT_TRUE(checkTable(story, TWO_SCENES).ok());
    // Scene 1 now carries the AwardPoint that SCORING declares for it, so WrongEffect does not
    // fire.
    story[0] = scene(1, "100% sure\t \n", {{{"Next", 2}, {"", 2}, {"", 1}}}, SceneEffect::AwardPoint);
    // Keeps the quit and final options set in the step before; the text has exactly one %d, the
    // form a score scene needs.
    story[1] = scene(2, "Your score is: %d out of 5.", story[1].options, SceneEffect::ShowScore);
    EXPECT_TRUE(checkTable(story, SCORING).ok());
}

TEST(TableCheck, AcceptsPicturesThatFitTheirText) {
    auto story = soundStory();
    // Two pictures side by side that take the whole text, the longest description, and the
    // characters a description may hold: prose's punctuation, and numbers apart from words.
    story[1] = pictured(
        TENT,
        {{{.firstLine = 0, .lineCount = 3, .description = LONGEST_DESCRIPTION},
          {.firstLine = 3, .lineCount = 1, .description = "A sign: \"2 TENTS, 1 POLE!\" (Huh? It's -3; ok.)"}}});
    EXPECT_TRUE(checkTable(story, TWO_SCENES).ok());
    // A closing line feed leaves an empty last line, which a picture may take.
    story[1] = pictured("two\n", {{{.firstLine = 1, .lineCount = 1, .description = "Nothing much."}}});
    EXPECT_TRUE(checkTable(story, TWO_SCENES).ok());
}

// checkTable can run at compile time: the static_assert stops the build if this table is not
// diagnosed as expected, and SUCCEED only records that the test ran.
TEST(TableCheck, RunsWhenCompiled) {
    // Scene 2 is sound on its own, but no option of scene 1 leads to it, so UnreachableScene names
    // 2.
    static constexpr Scene broken[] = {
        {.number = 1, .text = "one", .options = {{{"Again", 1}, {"", 1}, {"Quit", END_QUIT}}}},
        {.number = 2, .text = "two", .options = {{{"Back", 1}, {"", 2}, {"", 2}}}},
    };
    // Quit sits on scene 1, option 3. No option here holds END_FINAL, and finalOption is left at
    // its default.
    static constexpr TableRules rules = {
        .sceneCount = 2, .pointScenes = {}, .scoreScene = 0, .quitOption = {1, 3}, .finalOption = {}};
    static_assert(checkTable(broken, rules) == TableDiagnosis{TableFault::UnreachableScene, 2});
    SUCCEED();
}

}  // namespace
}  // namespace grimstep
