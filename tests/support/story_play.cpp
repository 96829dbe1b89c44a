/*
 * Helpers for GoogleTest tests of the real story. playTable runs a session on a ScriptedConsole
 * and reads its output back through readOutput. routeTo, sceneNumbered and screenOf build replies
 * and expected screens from the story table. Failures are reported with ADD_FAILURE, so a test
 * goes on unless a helper has to throw.
 */
#include "tests/support/story_play.hpp"

#include "engine/game_session.hpp"
#include "engine/screen_format.hpp"
#include "engine/shortest_way.hpp"
#include "story/story.hpp"
#include "tests/support/scripted_console.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace grimstep::test {

Play playTable(const CheckedTable& table, std::string_view replies) {
    ScriptedConsole console{std::string(replies)};
    GameSession session{table, console};
    Play result;
    result.status = session.run();
    result.output = console.output();
    result.score = session.score();
    result.ranOutOfInput = console.ranOut();
    // Output that cannot be read still returns its raw bytes, status and score, with shown,
    // complaints and farewell left at their defaults.
    if (const auto reading = readOutput(table, result.output)) {
        result.shown = reading->shown;
        result.complaints = reading->complaints;
        result.farewell = reading->farewell;
    } else {
        ADD_FAILURE() << "the output is not made of whole screens:\n" << result.output;
    }
    return result;
}

Play play(std::string_view replies) { return playTable(story::storyTable(), replies); }

std::string routeTo(std::int32_t scene) {
    const auto way = shortestWayTo(story::storyTable(), FIRST_SCENE, scene);
    if (!way) {
        ADD_FAILURE() << "no route to scene " << scene;
        return {};
    }
    std::string route;
    // Options are joined with single spaces, so a way {1, 1, 3} becomes "1 1 3". An empty way
    // gives an empty route, just as the failure case does.
    for (const int option : *way) {
        route += (route.empty() ? "" : " ") + std::to_string(option);
    }
    return route;
}

const Scene& sceneNumbered(std::int32_t number) {
    const Scene* scene = story::storyTable().find(number);
    if (scene == nullptr) {
        ADD_FAILURE() << "the story has no scene " << number;
        // Throwing stops the caller, since there is no scene to return a reference to.
        throw std::out_of_range("no such scene");
    }
    return *scene;
}

std::string screenOf(const Scene& scene, std::int32_t score) {
    std::string screen;
    appendSceneScreen(screen, scene, score);
    return screen;
}

std::string screenOf(std::int32_t scene, std::int32_t score) { return screenOf(sceneNumbered(scene), score); }

std::vector<std::int32_t> lastShown(const Play& play, std::size_t count) {
    // count is capped at the number shown, so asking for 5 of 3 returns all 3.
    const auto keep = static_cast<std::ptrdiff_t>(std::min(count, play.shown.size()));
    return {play.shown.end() - keep, play.shown.end()};
}

std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    for (;;) {
        // Text with no trailing line feed still yields its last piece: "a" gives {"a"}, and ""
        // gives {""}.
        const auto end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) {
            return lines;
        }
        text.remove_prefix(end + 1);
    }
}

std::vector<std::string_view> wordsOf(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t start = text.find_first_not_of(" \t\n");
    while (start != std::string_view::npos) {
        // A word that runs to the end of the text finds npos, which min turns into the text's
        // size.
        const std::size_t end = std::min(text.find_first_of(" \t\n", start), text.size());
        words.push_back(text.substr(start, end - start));
        start = text.find_first_not_of(" \t\n", end);
    }
    return words;
}

}  // namespace grimstep::test
