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
    // The table check guarantees that every target up to END_THRESHOLD is a scene.
    const ReadyScene* scene = table_.findReady(currentSceneNumber_);
    assert(scene != nullptr);
    const auto number = static_cast<std::size_t>(currentSceneNumber_);
    if (currentSceneNumber_ == FIRST_SCENE) {  // every play-through starts here, and from nothing
        score_ = 0;
        pointCounted_ = {};
    }
    if (scene->effect == SceneEffect::AwardPoint && !pointCounted_[number]) {
        pointCounted_[number] = true;
        ++score_;
    }
    screen_.targets = scene->targets;
    if (scene->effect == SceneEffect::ShowScore) {
        loadScoreScreen(*scene);
        return;
    }
    screen_.bytes = scene->screen;
    screen_.parts = scene->parts;
}

/// The one screen that changes: the score stands in the text's placeholder.
void GameSession::loadScoreScreen(const ReadyScene& ready) {
    scoreParts_ = *ready.parts;
    scoreScreen_.assign(INVALID_CHOICE_MESSAGE);
    appendSceneText(scoreScreen_, *table_.find(currentSceneNumber_), score_);
    const std::size_t textEnd = scoreScreen_.view().size();
    appendOptionLines(scoreScreen_, scoreParts_.labels);
    screen_.bytes = scoreScreen_.view();
    scoreParts_.text = screen_.bytes.substr(INVALID_CHOICE_MESSAGE.size(), textEnd - INVALID_CHOICE_MESSAGE.size());
    screen_.parts = &scoreParts_;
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
