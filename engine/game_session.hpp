// The game loop: show the current scene, read the player's choice, move on, until a choice
// leads past END_THRESHOLD; then the farewell and one keypress.
#pragma once

#include "engine/bounded_text.hpp"
#include "engine/console.hpp"
#include "engine/reply_reader.hpp"
#include "engine/scene.hpp"
#include "engine/table_check.hpp"

#include <array>
#include <cstdint>
#include <string_view>

namespace grimstep {

/// What is being shown. The story and its screens are constant, so the screen points at them
/// rather than copying them; only a screen put together when it is loaded (the credits, with the
/// score) is the session's own.
struct CurrentScreen {
    std::string_view bytes;              ///< the invalid-choice message, then the whole screen, as printed
    const ScreenParts* parts = nullptr;  ///< the same screen taken apart, without the complaint
    std::array<std::int32_t, OPTION_COUNT> targets{};
};

class GameSession {
public:
    /// Exit status of a run whose output could not be written.
    static constexpr int OUTPUT_FAILED = 1;

    GameSession(const CheckedTable& table, Console& console) noexcept
        : table_(table), console_(console), replies_(console) {}

    /// Plays from scene 1 to the end and returns the exit status.
    int run();

    /// The points of the current play-through.
    [[nodiscard]] std::int32_t score() const noexcept { return score_; }

private:
    // The longest output written at once: a complaint, then a whole screen.
    static constexpr std::size_t MAX_OUTPUT =
        INVALID_CHOICE_MESSAGE.size() + MAX_TEXT_LENGTH + 1 + OPTION_COUNT * (3 + MAX_LABEL_LENGTH + 1);

    void loadScene();
    void loadFormattedScene();
    void countPoint(SceneEffect effect);
    void formatScreen(const Scene& scene);
    void printScreen();
    bool readChoice();
    void applyChoice();
    void sayFarewell();
    void write(std::string_view bytes, const ScreenParts* parts);

    const CheckedTable& table_;
    Console& console_;
    ReplyReader replies_;

    CurrentScreen screen_;
    std::int32_t lastChoice_ = 0;
    std::int32_t currentSceneNumber_ = 1;
    std::int32_t score_ = 0;
    /// Which scoring scenes have counted in this play-through: each counts once.
    std::array<bool, END_THRESHOLD + 1> pointCounted_{};
    /// A screen put together when it is loaded (the credits, with the score), and its parts.
    BoundedText<MAX_OUTPUT> formatted_;
    ScreenParts formattedParts_;
    /// A screen with its long lines broken to the console's width; wrapping at most doubles it.
    BoundedText<2 * MAX_OUTPUT> wrapped_;
    bool outputFailed_ = false;
    /// The last reply got the complaint, which leaves with the screen shown again.
    bool complained_ = false;
};

}  // namespace grimstep
