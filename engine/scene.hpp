// The scene model: the records the story is written in, and the bounds they must keep.
//
// How to add a scene, step by step:
// 1. The chapter block: one block in its chapter's file (story/chapterN_*.hpp), in number order,
//    fields in declaration order: its number, its text, its three options (label, target) and,
//    if it scores or shows the score, its effect. Numbers run 1, 2, 3, ... through the whole
//    table without gaps, so a scene put before the last one moves every later scene up by one,
//    and with them every target, rule and test that names them. (A new chapter is a file of its
//    own and one line in story/chapters.hpp.)
// 2. Its pictures: a picture drawn with characters in the text is marked in `pictures` with the
//    lines it takes and a text alternative, what it shows to a player who cannot see it.
// 3. The table's rules in story/story.cpp: the scene count, the point scenes, the score scene
//    and the two ends (the options that lead to END_QUIT and END_FINAL). The compiler checks the
//    whole table against them (engine/table_check.hpp) and names the scene at fault.
// 4. The chapter's test (tests/story/chapterN_*_test.cpp): walks to and from the new scene, and
//    what is its own, such as a picture's shape or a quiz's answers.
// 5. The map: tools/story_map reads the chapters by itself; redraw docs/story-map.svg with
//    `cmake --build --preset dev --target story-map`.
// 6. The expected output: `cmake --build --preset dev --target expectations` rewrites
//    tests/replies/*.out, tests/screens/every_scene.out and the pictures' marks beside it,
//    tests/screens/pictures.json, from the game; read the diff before committing it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace grimstep {

/// Where every play-through starts: at program start, and again after "Start again!".
inline constexpr std::int32_t FIRST_SCENE = 1;
/// The highest scene number the game goes on at; a target above it ends the game. Set well
/// above the story's 115 scenes, so that chapters can grow without moving the ends.
inline constexpr std::int32_t END_THRESHOLD = 200;
/// End value of the title screen's "Ew! End it!". Any value past END_THRESHOLD would end the
/// game; the two ends keep the values they have always had, so maps and transcripts stay alike.
inline constexpr std::int32_t END_QUIT = 205;
/// End value of the end screen's "End it!".
inline constexpr std::int32_t END_FINAL = 5000;
/// The longest text the current screen can hold: its field has room for 10,000 bytes with the
/// terminating zero that the screen's fields have always kept. The longest text of the story,
/// the 28-line picture of scene 13, needs a small part of it.
inline constexpr std::size_t MAX_TEXT_LENGTH = 9'999;
/// The longest option label the current screen can hold: 100 bytes with the zero, more than
/// the story's longest label (74 characters) and any line of an 80-column screen.
inline constexpr std::size_t MAX_LABEL_LENGTH = 99;
/// Every scene offers exactly this many options.
inline constexpr std::size_t OPTION_COUNT = 3;
/// The most pictures drawn with characters that one scene's text holds.
inline constexpr std::size_t MAX_PICTURES = 2;
/// The longest description of a picture: two short sentences, which a screen reader reads out
/// in one go (the player cannot stop inside it), with room for the words written in the picture.
inline constexpr std::size_t MAX_DESCRIPTION_LENGTH = 200;

/// What loading a scene does besides filling the screen.
enum class SceneEffect : std::uint8_t {
    None,
    AwardPoint,  ///< the scene is worth one point
    ShowScore,   ///< the scene's one "%d" shows the score
};

/// One numbered option. An empty label makes a blank option, which can still be chosen.
struct SceneOption {
    std::string_view label;
    std::int32_t target = 0;  ///< a scene number, or an end value above END_THRESHOLD
};

/// A picture drawn with characters inside a scene's text: the lines it takes, and what it shows
/// for a player who cannot see it (a screen reader reads this instead of the strokes). Words
/// written in the picture that a screen reader would misread, such as numbers standing in for
/// letters, belong to its lines, and its description says them in plain words.
struct ScenePicture {
    std::uint8_t firstLine = 0;    ///< its first line in the text, counted from 0
    std::uint8_t lineCount = 0;    ///< 0 for no picture
    std::string_view description;  ///< for the ear: words, numbers apart from them, prose's punctuation
};

/// One screen of the story: a text and three options.
struct Scene {
    std::int32_t number = 0;
    std::string_view text;
    std::array<SceneOption, OPTION_COUNT> options{};
    SceneEffect effect = SceneEffect::None;
    /// The pictures in the text, in order; unused places have no lines.
    std::array<ScenePicture, MAX_PICTURES> pictures{};
};

/// The whole story, read-only. Scenes are numbered from 1 without gaps, which the table check
/// guarantees, so a scene's place in the table follows from its number.
class SceneTable {
public:
    constexpr explicit SceneTable(std::span<const Scene> scenes) noexcept : scenes_(scenes) {}

    /// The scene with this number, or nullptr when the table has none; constant time.
    [[nodiscard]] constexpr const Scene* find(std::int32_t number) const noexcept {
        if (number < 1 || static_cast<std::size_t>(number) > scenes_.size()) {
            return nullptr;
        }
        const Scene& scene = scenes_[static_cast<std::size_t>(number) - 1];
        return scene.number == number ? &scene : nullptr;
    }

    /// All scenes in ascending number order.
    [[nodiscard]] constexpr std::span<const Scene> scenes() const noexcept { return scenes_; }

private:
    std::span<const Scene> scenes_;
};

}  // namespace grimstep
