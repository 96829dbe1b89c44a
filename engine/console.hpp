// The seam between the game and the outside world: the program talks to standard input and
// output and the terminal, the tests to a script and a string.
#pragma once

#include "engine/scene.hpp"

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace grimstep {

/// One screen in its parts, for a console that shows more than its bytes (the page draws the
/// options as buttons and gives each picture its description).
struct ScreenParts {
    std::string_view complaint;              ///< the invalid-choice message before the screen, or empty
    std::string_view text;                   ///< the scene's text as shown, without the line feed after it
    std::span<const ScenePicture> pictures;  ///< the pictures in the text; unused places have no lines
    std::array<std::string_view, OPTION_COUNT> labels;
};

class Console {
public:
    /// What readByte returns once the player's input has ended.
    static constexpr int END_OF_INPUT = -1;
    /// What columns returns where lines are left as they are: a pipe, a file.
    static constexpr std::size_t UNLIMITED_COLUMNS = 0;

    Console() = default;
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;
    virtual ~Console() = default;

    /// Delivers the bytes whole, before returning; false when they cannot be written.
    virtual bool write(std::string_view bytes) = 0;
    /// Delivers one screen: `bytes` are exactly what it prints (broken to columns() where that
    /// is limited), `parts` the same screen taken apart. A terminal writes the bytes.
    virtual bool writeScreen(std::string_view bytes, const ScreenParts& parts) {
        static_cast<void>(parts);
        return write(bytes);
    }
    /// The next byte the player typed, or END_OF_INPUT.
    virtual int readByte() = 0;
    /// Waits for one keypress that the player makes from now on; typed-ahead input does not count.
    virtual void waitForKey() = 0;
    /// How wide the player's screen is now, so that long lines break between words rather than
    /// inside them; UNLIMITED_COLUMNS where the bytes must go out exactly as they are.
    virtual std::size_t columns() = 0;
};

}  // namespace grimstep
