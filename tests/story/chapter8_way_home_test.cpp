// The way home: the last meeting at the school (and its point), both sides of the crossroads,
// the flooded hallway, and the pictures of the signpost and the three strangers.
#include "engine/scene.hpp"
#include "tests/support/chapter_walk.hpp"
#include "tests/support/story_play.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace grimstep::test {
namespace {

INSTANTIATE_TEST_SUITE_P(
    WayHome,
    ChapterWalk,
    ::testing::Values(
        // The girl at the school gate: every way past her ends with the walk home, and only the
        // boyfriend question (scene 97) scores.
        Walk{92, "1 2 2 1", {93, 95, 97, 98}, 1},              // the boyfriend straight away
        Walk{92, "1 2 1 2 1", {93, 95, 96, 97, 98}, 1},        // after small talk
        Walk{92, "1 2 1 1 2 1", {93, 95, 96, 96, 97, 98}, 1},  // after a blank in the small talk
        Walk{92, "1 2 2 2 3 1", {93, 95, 97, 97, 97, 98}, 1},  // the divorce counts once, shown thrice
        Walk{92, "2", {98}, 0},                                // XxX skips the talk
        Walk{92, "1 3", {93, 98}, 0},                          // bye at hello
        Walk{92, "1 1 1 2 3", {93, 94, 94, 94, 98}, 0},        // the outburst, blanks, then bye
        Walk{92, "1 2 3", {93, 95, 98}, 0},                    // bye at "why are you here"
        Walk{92, "1 2 1 3", {93, 95, 96, 98}, 0},              // bye after small talk
        // The walk leads to the crossroads.
        Walk{98, "2 3 1 2 3 1", {98, 98, 99, 99, 99, 100}},
        // Both sides of the crossroads end at home.
        Walk{100, "1 2", {101, 107}},
        Walk{100, "1 1 1 1", {101, 102, 103, 107}},
        Walk{100, "1 1 2 1", {101, 102, 103, 107}},
        Walk{100, "1 1 3 1 1", {101, 102, 104, 103, 107}},  // leaving the drink is not leaving
        Walk{100, "3 1 3 1 3 2 3 1 2 3 1", {100, 101, 101, 102, 104, 104, 104, 103, 103, 103, 107}},
        Walk{100, "2 2", {105, 107}},
        Walk{100, "2 1 1", {105, 106, 107}},
        Walk{100, "2 3 1 2 3 1", {105, 105, 106, 106, 106, 107}},
        // The flooded hallway leads to the end screen.
        Walk{107, "2 3 1 2 3 1", {107, 107, 108, 108, 108, 109}}),
    walkName);

// ---------------------------------------------------------------------------------------------
// The girl at the school gate

TEST(WayHomeGirl, TheOutburstIsShoutedInCapitals) {
    const std::string_view outburst = sceneNumbered(93).options[0].label;
    ASSERT_GE(outburst.size(), 4U);
    EXPECT_TRUE(outburst.ends_with("!!!")) << outburst;
    EXPECT_FALSE(outburst.ends_with("!!!!")) << outburst;
    EXPECT_TRUE(std::ranges::none_of(outburst, [](char ch) { return ch >= 'a' && ch <= 'z'; })) << outburst;
    EXPECT_EQ(sceneNumbered(93).options[0].target, 94);
}

// ---------------------------------------------------------------------------------------------
// The flood

TEST(WayHome, TheFloodComesFromTheWaterLeftRunning) {
    const std::string_view flood = sceneNumbered(108).text;
    EXPECT_EQ(linesOf(flood).size(), 1U);
    EXPECT_NE(flood.find("water"), std::string_view::npos) << flood;
    EXPECT_NE(flood.find("brushing my teeth"), std::string_view::npos) << flood;
}

// ---------------------------------------------------------------------------------------------
// Shapes of the texts and pictures

TEST(WayHome, NarrationLinesAreSingleLines) {
    for (const std::int32_t scene : {92, 101, 103, 108}) {
        EXPECT_EQ(linesOf(sceneNumbered(scene).text).size(), 1U) << "scene " << scene;
    }
}

TEST(WayHome, TheSignpostIsSevenIndentedLinesUnderTheNarration) {
    const auto lines = linesOf(sceneNumbered(100).text);
    ASSERT_EQ(lines.size(), 8U);
    EXPECT_NE(lines[0].find("crossroads"), std::string_view::npos) << lines[0];
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_TRUE(lines[i].starts_with("  ")) << "picture line " << i << " is not indented: " << lines[i];
        EXPECT_FALSE(lines[i].ends_with(" ")) << "picture line " << i;
    }
    EXPECT_TRUE(lines[1].ends_with(">")) << "the top arrow points right: " << lines[1];
    EXPECT_NE(lines[2].find("Dead horse's"), std::string_view::npos) << lines[2];
    EXPECT_NE(lines[3].find('<'), std::string_view::npos) << "the second arrow points left: " << lines[3];
    EXPECT_NE(lines[4].find("???"), std::string_view::npos) << lines[4];
    EXPECT_EQ(lines[5], lines[6]) << "the post is one piece, three lines tall";
    EXPECT_EQ(lines[6], lines[7]) << "the post is one piece, three lines tall";
}

TEST(WayHome, TheThreeStrangersAreTheSamePictureOnBothScreens) {
    const auto corner = linesOf(sceneNumbered(105).text);
    const auto chat = linesOf(sceneNumbered(106).text);
    ASSERT_EQ(corner.size(), 3U);
    ASSERT_EQ(chat.size(), 5U);
    EXPECT_EQ(corner[1], chat[3]);
    EXPECT_EQ(corner[2], chat[4]);
    EXPECT_EQ(std::ranges::count(corner[1], 'O'), 3) << "three heads: " << corner[1];
}

TEST(WayHome, TheStrangerAndYouTakeTurns) {
    const auto chat = linesOf(sceneNumbered(106).text);
    ASSERT_EQ(chat.size(), 5U);
    const auto colon = chat[0].find(": ");
    ASSERT_NE(colon, std::string_view::npos) << chat[0];
    ASSERT_GT(colon, 0U);
    const std::string_view stranger = chat[0].substr(0, colon + 2);
    EXPECT_NE(stranger, "You: ");
    EXPECT_TRUE(chat[1].starts_with("You: ")) << chat[1];
    EXPECT_TRUE(chat[2].starts_with(stranger)) << "the same stranger answers: " << chat[2];
}

}  // namespace
}  // namespace grimstep::test
