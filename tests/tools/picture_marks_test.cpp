// The pictures' marks as JSON: escaped so that any JSON reader gets the bytes back, each picture's
// lines exactly as its scene holds them, and the committed tests/screens/pictures.json the story's.
#include "engine/scene.hpp"
#include "story/story.hpp"
#include "tools/picture_marks/picture_marks.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

namespace grimstep::marks {
namespace {

struct Escape {
    std::string_view what;
    std::string_view text;
    std::string_view json;
};

void PrintTo(const Escape& c, std::ostream* out) { *out << c.what; }

class JsonString : public ::testing::TestWithParam<Escape> {};

TEST_P(JsonString, EscapesWhatJsonRequires) { EXPECT_EQ(jsonString(GetParam().text), GetParam().json); }

INSTANTIATE_TEST_SUITE_P(
    PictureMarks,
    JsonString,
    ::testing::Values(
        Escape{"nothing", "", R"("")"},
        Escape{"marks as they are", "A dog. (Woof!) ~/_|", R"("A dog. (Woof!) ~/_|")"},
        Escape{"quotes", "say \"hi\"", R"("say \"hi\"")"},
        Escape{"backslashes", R"(/\/\)", R"("/\\/\\")"},
        Escape{"tab and line feed", "\t.\n", R"("\t.\n")"},
        Escape{"control characters", std::string_view("\0\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001f\x7f\""}));

TEST(PictureMarks, ListEveryPictureWithItsLinesInSceneOrder) {
    // Scene 1: a picture ending the text without a line feed; scene 2: none, and the way to 3;
    // scene 3: two, the first one the text's first line, and the last line left out; scene 4,
    // which nothing reaches: one.
    static constexpr Scene scenes[] = {
        {.number = 1,
         .text = "A tent:\n /\\\n/__\\",
         .options = {{{"", 1}, {"", 2}, {"", 1}}},
         .pictures = {{{.firstLine = 1, .lineCount = 2, .description = "A \"tent\"."}}}},
        {.number = 2, .text = "Nothing.", .options = {{{"", 2}, {"", 2}, {"", 3}}}},
        {.number = 3,
         .text = "\t.\nsaid\n o\nbye",
         .pictures =
             {{{.firstLine = 0, .lineCount = 1, .description = "A dot."},
               {.firstLine = 2, .lineCount = 1, .description = "An O."}}}},
        {.number = 4, .text = "x", .pictures = {{{.firstLine = 0, .lineCount = 1, .description = "An X."}}}},
    };
    EXPECT_EQ(
        pictureMarksJson(SceneTable(scenes)),
        "[\n"
        R"({"scene": 1, "firstLine": 1, "lineCount": 2, "description": "A \"tent\".", "text": " /\\\n/__\\\n", "way": ""},)"
        "\n"
        R"({"scene": 3, "firstLine": 0, "lineCount": 1, "description": "A dot.", "text": "\t.\n", "way": "2 3"},)"
        "\n"
        R"({"scene": 3, "firstLine": 2, "lineCount": 1, "description": "An O.", "text": " o\n", "way": "2 3"},)"
        "\n"
        R"({"scene": 4, "firstLine": 0, "lineCount": 1, "description": "An X.", "text": "x\n", "way": null})"
        "\n]\n");
}

TEST(PictureMarks, OfNoPictureAreAnEmptyArray) {
    static constexpr Scene scenes[] = {{.number = 1, .text = "Nothing."}};
    EXPECT_EQ(pictureMarksJson(SceneTable(scenes)), "[\n]\n");
}

TEST(PictureMarks, CommittedBesideTheExpectedOutputAreTheStorys) {
    std::ifstream in(GRIMSTEP_PICTURE_MARKS, std::ios::binary);
    ASSERT_TRUE(in) << "no " << GRIMSTEP_PICTURE_MARKS;
    const std::string committed{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string story = pictureMarksJson(grimstep::story::storyTable());
    if (committed != story) {
        // One picture a line: name the first that differs.
        std::istringstream committedLines(committed);
        std::istringstream storyLines(story);
        std::string was;
        std::string is;
        do {  // a file that has run out reads as empty lines
            std::getline(committedLines, was);
            std::getline(storyLines, is);
        } while (was == is && (committedLines || storyLines));
        ADD_FAILURE() << GRIMSTEP_PICTURE_MARKS << " is not the story's (cmake --build --preset dev --target "
                      << "expectations rewrites it); the first line that differs:\n  committed: " << was
                      << "\n  story:     " << is;
    }
}

}  // namespace
}  // namespace grimstep::marks
