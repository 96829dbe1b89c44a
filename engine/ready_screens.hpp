// The scenes made ready for the game loop when the program is compiled. The story is constant, so
// its screens are too: showing one is a single write of bytes that are already there. Each stands
// behind a copy of the invalid-choice message, so that a complaint and the screen shown again
// leave in that one write as well. The score scene is the exception: its screen holds the score,
// so it is put together when it is shown.
#pragma once

#include "engine/console.hpp"
#include "engine/scene.hpp"
#include "engine/screen_format.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace grimstep {

/// What a pass of the game loop needs of a scene, close together: a pass touches this, the bytes
/// it writes and nothing else of the story.
struct ReadyScene {
    /// The invalid-choice message, then the screen exactly as printed; empty for the score scene.
    std::string_view screen;
    /// The same screen taken apart, without the complaint; the score scene's text is unfilled.
    const ScreenParts* parts = nullptr;
    std::array<std::int32_t, OPTION_COUNT> targets{};
    SceneEffect effect = SceneEffect::None;
};

namespace detail {

/// Counts what would be appended.
struct LengthSink {
    std::size_t length = 0;
    constexpr void append(std::string_view piece) { length += piece.size(); }
};

/// Appends into a fixed array, while the program compiles.
template <std::size_t Capacity>
struct ArraySink {
    std::array<char, Capacity> chars{};
    std::size_t length = 0;
    constexpr void append(std::string_view piece) {
        std::copy(piece.begin(), piece.end(), chars.begin() + static_cast<std::ptrdiff_t>(length));
        length += piece.size();
    }
};

/// The complaint and the screen of a scene; nothing for the score scene.
template <typename Sink>
constexpr void appendReadyScreen(Sink& out, const Scene& scene) {
    if (scene.effect != SceneEffect::ShowScore) {
        out.append(INVALID_CHOICE_MESSAGE);
        appendScreen(out, scene.text, labelsOf(scene));
    }
}

template <const auto& Scenes>
consteval std::size_t readyLength() {
    LengthSink sink;
    for (const Scene& scene : Scenes) {
        appendReadyScreen(sink, scene);
    }
    return sink.length;
}

/// All the screens in one array, and where each scene's begins (and, last, where they end).
template <const auto& Scenes>
struct ReadyBytes {
    ArraySink<readyLength<Scenes>()> bytes;
    std::array<std::size_t, std::size(Scenes) + 1> starts{};
};

template <const auto& Scenes>
consteval ReadyBytes<Scenes> makeReadyBytes() {
    ReadyBytes<Scenes> ready;
    std::size_t scene = 0;
    for (const Scene& each : Scenes) {
        ready.starts[scene++] = ready.bytes.length;
        appendReadyScreen(ready.bytes, each);
    }
    ready.starts[scene] = ready.bytes.length;
    return ready;
}

/// The bytes must have static storage before the screens can point into them.
template <const auto& Scenes>
inline constexpr ReadyBytes<Scenes> READY_BYTES = makeReadyBytes<Scenes>();

template <const auto& Scenes>
consteval std::array<ScreenParts, std::size(Scenes)> makeReadyParts() {
    std::array<ScreenParts, std::size(Scenes)> parts{};
    std::size_t scene = 0;
    for (const Scene& each : Scenes) {
        parts[scene++] = {.complaint = {}, .text = each.text, .pictures = each.pictures, .labels = labelsOf(each)};
    }
    return parts;
}

template <const auto& Scenes>
inline constexpr std::array<ScreenParts, std::size(Scenes)> READY_PARTS = makeReadyParts<Scenes>();

template <const auto& Scenes>
consteval std::array<ReadyScene, std::size(Scenes)> makeReadyScenes() {
    const ReadyBytes<Scenes>& ready = READY_BYTES<Scenes>;
    std::array<ReadyScene, std::size(Scenes)> scenes{};
    std::size_t scene = 0;
    for (const Scene& each : Scenes) {
        const std::size_t start = ready.starts[scene];
        scenes[scene] = {
            .screen = {ready.bytes.chars.data() + start, ready.starts[scene + 1] - start},
            .parts = &READY_PARTS<Scenes>[scene],
            .targets = {each.options[0].target, each.options[1].target, each.options[2].target},
            .effect = each.effect};
        ++scene;
    }
    return scenes;
}

}  // namespace detail

/// The scenes of `Scenes` made ready to play, in table order.
template <const auto& Scenes>
inline constexpr std::array<ReadyScene, std::size(Scenes)> READY_SCENES = detail::makeReadyScenes<Scenes>();

}  // namespace grimstep
