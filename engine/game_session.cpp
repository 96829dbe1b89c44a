#include "engine/game_session.hpp"

#include "engine/line_wrap.hpp"
#include "engine/screen_format.hpp"

#include <cassert>
#include <cstddef>

namespace grimstep {

int GameSession::run() {
    currentSceneNumber_ = FIRST_SCENE;
    score_ = 0;
    while (currentSceneNumber_ <= END_THRESHOLD) {
        loadScene();
        printScreen();
        if (!readChoice()) {
            break;  // the player's input has ended: as if they quit
        }
        applyChoice();
    }
    if (outputFailed_) {
        return OUTPUT_FAILED;
    }
    sayFarewell();
    return outputFailed_ ? OUTPUT_FAILED : 0;
}

void GameSession::loadScene() {
    if (currentSceneNumber_ == FIRST_SCENE) {  // every play-through starts here, and from nothing
        score_ = 0;
        pointCounted_ = {};
    }
    const ReadyScene* ready = table_.findReady(currentSceneNumber_);
    if (ready == nullptr) [[unlikely]] {
        loadFormattedScene();  // a table that made no screen ready
        return;
    }
    countPoint(ready->effect);
    screen_.targets = ready->targets;
    if (ready->effect == SceneEffect::ShowScore) {
        formatScreen(*table_.find(currentSceneNumber_));  // the credits hold the score
        return;
    }
    screen_.bytes = ready->screen;
    screen_.parts = ready->parts;
}

/// Loads the current scene by putting its screen together, as it is shown.
void GameSession::loadFormattedScene() {
    // The table check guarantees that every target up to END_THRESHOLD is a scene.
    const Scene* scene = table_.find(currentSceneNumber_);
    assert(scene != nullptr);
    countPoint(scene->effect);
    formatScreen(*scene);
}

/// A scoring scene counts once in a play-through.
void GameSession::countPoint(SceneEffect effect) {
    const auto number = static_cast<std::size_t>(currentSceneNumber_);
    if (effect == SceneEffect::AwardPoint && !pointCounted_[number]) {
        pointCounted_[number] = true;
        ++score_;
    }
}

/// Puts a scene's screen together as it is shown, the score in its placeholder, behind the
/// complaint as a ready screen stands.
void GameSession::formatScreen(const Scene& scene) {
    formatted_.assign(INVALID_CHOICE_MESSAGE);
    appendSceneText(formatted_, scene, score_);
    const std::size_t textEnd = formatted_.view().size();
    const std::array<std::string_view, OPTION_COUNT> labels = labelsOf(scene);
    appendOptionLines(formatted_, labels);
    screen_.bytes = formatted_.view();
    formattedParts_ = {
        .complaint = {},
        .text = screen_.bytes.substr(INVALID_CHOICE_MESSAGE.size(), textEnd - INVALID_CHOICE_MESSAGE.size()),
        .pictures = scene.pictures,
        .labels = labels};
    screen_.parts = &formattedParts_;
    for (std::size_t i = 0; i < OPTION_COUNT; ++i) {
        screen_.targets[i] = scene.options[i].target;
    }
}

/// Writes the screen in one piece, behind the complaint when the last reply got one, so that the
/// whole screen is out before the game waits.
void GameSession::printScreen() {
    if (!complained_) {
        write(screen_.bytes.substr(INVALID_CHOICE_MESSAGE.size()), screen_.parts);
        return;
    }
    ScreenParts parts = *screen_.parts;
    parts.complaint = INVALID_CHOICE_MESSAGE;
    write(screen_.bytes, &parts);
    complained_ = false;
}

bool GameSession::readChoice() {
    if (outputFailed_) {
        return false;
    }
    const Reply reply = replies_.next();
    if (reply.kind == Reply::Kind::EndOfInput) {
        return false;
    }
    // A reply that is no number counts as no option at all, never as the previous one.
    lastChoice_ = reply.kind == Reply::Kind::Number ? reply.number : 0;
    return true;
}

void GameSession::applyChoice() {
    if (lastChoice_ >= 1 && lastChoice_ <= static_cast<std::int32_t>(OPTION_COUNT)) {
        currentSceneNumber_ = screen_.targets[static_cast<std::size_t>(lastChoice_) - 1];
    } else {
        complained_ = true;  // the complaint leaves together with the same screen again
    }
}

void GameSession::sayFarewell() {
    write(FAREWELL_PROMPT, nullptr);
    if (!outputFailed_) {
        console_.waitForKey();
    }
}

/// Writes a screen, given its parts, or the farewell; long lines broken where the console is narrow.
void GameSession::write(std::string_view bytes, const ScreenParts* parts) {
    if (const std::size_t columns = console_.columns(); columns != Console::UNLIMITED_COLUMNS) {
        wrapped_.clear();
        appendWrapped(wrapped_, bytes, columns);
        bytes = wrapped_.view();
    }
    if (!(parts != nullptr ? console_.writeScreen(bytes, *parts) : console_.write(bytes))) {
        outputFailed_ = true;
    }
}

}  // namespace grimstep
