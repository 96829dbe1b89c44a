// The pictures drawn with characters: which scenes hold them, that each one marks exactly its
// drawing (no drawn line left out, no narration taken in), and that its description says what it
// shows and the words written in it, the same words wherever the same drawing comes back.
#include "engine/scene.hpp"
#include "story/grinning_face.hpp"
#include "story/story.hpp"
#include "tests/support/story_play.hpp"
#include "tools/story_map/drawn_line.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace grimstep::test {
namespace {

/// A line of a scene's text: the scene's number and the line's, counted from 0.
using LinePlace = std::pair<std::int32_t, std::size_t>;

/// Drawn lines made of letters, which the test for drawn lines takes for words: the rule with the
/// subtitle under the title, the flag's rows of stars and O's, and the puffy top of the cook's hat.
const std::set<LinePlace> DRAWN_WITH_LETTERS = {
    {3, 5}, {70, 1}, {70, 3}, {70, 5}, {70, 7}, {70, 9}, {70, 11}, {70, 13}, {78, 2}};

/// Lines that look drawn but are written, and read out as they are: the sound of the cook's kiss,
/// one word between asterisks, indented.
const std::set<LinePlace> WRITTEN_THOUGH_INDENTED = {{89, 1}};

/// Words written with the drawing, in numbers for letters, which a screen reader would read out as
/// numbers: the greeting under the face at the window and the three lines of the trading card. They
/// are part of the picture, and its description says them in words.
const std::set<LinePlace> WRITTEN_IN_THE_PICTURE = {{16, 7}, {38, 7}, {38, 8}, {38, 9}};

/// The pictures a scene marks: the places with lines.
std::vector<ScenePicture> picturesOf(const Scene& scene) {
    std::vector<ScenePicture> pictures;
    for (const ScenePicture& picture : scene.pictures) {
        if (picture.lineCount > 0) {
            pictures.push_back(picture);
        }
    }
    return pictures;
}

/// The lines a picture takes, joined again: the drawing itself.
std::string drawingOf(const Scene& scene, const ScenePicture& picture) {
    const std::vector<std::string_view> lines = linesOf(scene.text);
    std::string drawing;
    for (std::size_t i = picture.firstLine; i < std::size_t{picture.firstLine} + picture.lineCount; ++i) {
        drawing.append(lines.at(i)).append("\n");
    }
    return drawing;
}

bool isBlank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

/// Whether a line is part of a picture: it looks drawn, save for the judged exceptions above.
bool isDrawn(LinePlace place, std::string_view line) {
    if (map::looksDrawn(line)) {
        return !WRITTEN_THOUGH_INDENTED.contains(place);
    }
    return DRAWN_WITH_LETTERS.contains(place) || WRITTEN_IN_THE_PICTURE.contains(place);
}

TEST(Pictures, AreMarkedInExactlyTheseScenes) {
    const std::map<std::int32_t, std::size_t> expected = {
        {3, 1},    // the title banner
        {7, 1},    // out of the window
        {9, 1},    // breakfast
        {10, 1},   // the sketch on the wall
        {13, 1},   // the mirror
        {15, 1},   // the horned face
        {16, 1},   // the grinning face at the window
        {19, 1},   // the masterpiece, one dot
        {38, 1},   // the grinning face on the trading card
        {43, 1},   // the old computer, off
        {45, 1},   // the old computer, loading
        {48, 1},   // the falling blocks
        {65, 1},   // the bus
        {70, 1},   // the flag
        {78, 1},   // the grinning face under the cook's hat
        {82, 1},   // the new cook
        {100, 1},  // the signpost
        {105, 1},  // the strangers
        {106, 1},  // the strangers again
        {109, 2},  // THE END, and LOL under it
    };
    // Not pictures: the crying face of scene 56 and the smileys, which end sentences of narration
    // and are read out with them.
    std::map<std::int32_t, std::size_t> marked;
    for (const Scene& scene : story::storyTable().scenes()) {
        if (const std::size_t count = picturesOf(scene).size(); count > 0) {
            marked.emplace(scene.number, count);
        }
    }
    EXPECT_EQ(marked, expected);
}

TEST(Pictures, TakeEveryDrawnLineAndNoOther) {
    for (const Scene& scene : story::storyTable().scenes()) {
        const std::vector<std::string_view> lines = linesOf(scene.text);
        std::vector<bool> inPicture(lines.size(), false);
        for (const ScenePicture& picture : picturesOf(scene)) {
            for (std::size_t i = picture.firstLine; i < std::size_t{picture.firstLine} + picture.lineCount; ++i) {
                inPicture.at(i) = true;
            }
        }
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (!isBlank(lines[i])) {  // empty lines go with the layout around a picture or inside it
                EXPECT_EQ(inPicture[i], isDrawn({scene.number, i}, lines[i]))
                    << "scene " << scene.number << ", line " << i << (inPicture[i] ? " is marked" : " is not marked")
                    << ": " << lines[i];
            }
        }
    }
}

TEST(Pictures, BeginAndEndWithADrawnLine) {
    // The empty lines around a drawing are the screen's layout, not part of the picture.
    for (const Scene& scene : story::storyTable().scenes()) {
        const std::vector<std::string_view> lines = linesOf(scene.text);
        for (const ScenePicture& picture : picturesOf(scene)) {
            EXPECT_FALSE(isBlank(lines.at(picture.firstLine))) << "scene " << scene.number;
            EXPECT_FALSE(isBlank(lines.at(picture.firstLine + picture.lineCount - 1U))) << "scene " << scene.number;
        }
    }
}

TEST(Pictures, TheExceptionsAreStillExceptions) {
    // Each line judged by hand must still be one the test for drawn lines gets wrong.
    for (const std::set<LinePlace>& lines : {DRAWN_WITH_LETTERS, WRITTEN_IN_THE_PICTURE}) {
        for (const auto& [number, line] : lines) {
            EXPECT_FALSE(map::looksDrawn(linesOf(sceneNumbered(number).text).at(line))) << number << ":" << line;
        }
    }
    for (const auto& [number, line] : WRITTEN_THOUGH_INDENTED) {
        EXPECT_TRUE(map::looksDrawn(linesOf(sceneNumbered(number).text).at(line))) << number << ":" << line;
    }
}

TEST(Pictures, TheSameDrawingHasTheSameDescriptionAndNoOtherDoes) {
    struct Told {
        std::int32_t scene;
        std::string drawing;
        std::string_view description;
    };
    std::vector<Told> told;
    for (const Scene& scene : story::storyTable().scenes()) {
        for (const ScenePicture& picture : picturesOf(scene)) {
            told.push_back({scene.number, drawingOf(scene, picture), picture.description});
        }
    }
    for (std::size_t a = 0; a < told.size(); ++a) {
        for (std::size_t b = a + 1; b < told.size(); ++b) {
            EXPECT_EQ(told[a].drawing == told[b].drawing, told[a].description == told[b].description)
                << "scenes " << told[a].scene << " and " << told[b].scene;
        }
    }
}

TEST(Pictures, TheGrinningFaceIsToldInTheSameWordsEachTime) {
    // What is around the face differs (a window, a card, a hat); the face itself does not.
    const std::map<std::int32_t, std::string_view> around = {
        {16, "SPIKY hair"}, {38, "SPIKY hair"}, {78, "cook's hat"}};
    for (const auto& [number, headgear] : around) {
        const std::string_view description = picturesOf(sceneNumbered(number)).at(0).description;
        EXPECT_NE(description.find(story::GRINNING_FACE_LOOKS.view()), std::string_view::npos)
            << number << ": " << description;
        EXPECT_NE(description.find(headgear), std::string_view::npos) << number << ": " << description;
    }
}

/// What a description must say, in this order: the words written in a picture, each after what it
/// points at or stands on, so that a listener knows what a caption belongs to, and what the joke
/// around the picture needs.
struct WrittenWords {
    std::int32_t scene;
    std::size_t picture;  ///< its place in the scene, from 0
    std::vector<std::string_view> words;
};

void PrintTo(const WrittenWords& c, std::ostream* out) { *out << "scene " << c.scene << ", picture " << c.picture; }

class PictureWords : public ::testing::TestWithParam<WrittenWords> {};

TEST_P(PictureWords, AreInItsDescriptionInOrder) {
    const WrittenWords& c = GetParam();
    const std::string_view description = picturesOf(sceneNumbered(c.scene)).at(c.picture).description;
    std::size_t from = 0;
    for (const std::string_view words : c.words) {
        const std::size_t at = description.find(words, from);
        ASSERT_NE(at, std::string_view::npos) << words << " not in (after what comes before it): " << description;
        from = at + words.size();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures,
    PictureWords,
    ::testing::Values(
        WrittenWords{3, 0, {"GRIMSTEP", "Sloshmarch"}},
        WrittenWords{7, 0, {"raindrops", "It's pissing down out there!", "dog", "What a LOVELY rainy day!!!"}},
        WrittenWords{10, 0, {"upper body", "percent sign"}},  // under it: "Puberty is taking over"
        WrittenWords{16, 0, {"face", "HELLO AGAIN"}},
        WrittenWords{38, 0, {"trading card", "face", "Name: PRINCIPAL", "10000 HP", "YOU LOSE"}},
        WrittenWords{45, 0, {"LOADING... PLEASE WAIT", "3 of its 26", "TIME REMAINING", "9 YEARS"}},
        WrittenWords{100, 0, {"right", "Dead horse's", "left", "question marks"}},
        WrittenWords{109, 0, {"THE END"}},
        WrittenWords{109, 1, {"LOL"}}));

TEST(Pictures, DescriptionsAreWholeSentences) {
    // A screen reader reads the description in place of the drawing, between the lines around it.
    // (A sentence may end in a quotation that ends it: ... says "What a day!!!")
    for (const Scene& scene : story::storyTable().scenes()) {
        for (const ScenePicture& picture : picturesOf(scene)) {
            const std::string_view text = picture.description;
            ASSERT_FALSE(text.empty()) << "scene " << scene.number;
            EXPECT_TRUE(text.front() >= 'A' && text.front() <= 'Z') << "scene " << scene.number << ": " << text;
            const std::string_view sentence = text.ends_with('"') ? text.substr(0, text.size() - 1) : text;
            ASSERT_FALSE(sentence.empty()) << "scene " << scene.number;
            EXPECT_NE(std::string_view(".!?)").find(sentence.back()), std::string_view::npos)
                << "scene " << scene.number << ": " << text;
        }
    }
}

}  // namespace
}  // namespace grimstep::test
