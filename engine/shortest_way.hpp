// The shortest way through the scene graph, for what plays the story by script: the tests reach
// a scene to test it, and the benchmark visits every scene in turn. The game itself never
// searches; it only follows the player's choices.
#pragma once

#include "engine/scene.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace grimstep {

/// The options to choose (1 to 3), one after another, for a shortest way from scene `from` to the
/// nearest scene that `wanted` accepts; empty when `from` itself is wanted, nothing when no wanted
/// scene can be reached. Options that end the game are never taken. The search is breadth first
/// with the options in order, so of equally short ways the one with the lower options comes first.
template <typename Wanted>
std::optional<std::vector<int>> shortestWay(const SceneTable& table, std::int32_t from, Wanted wanted) {
    if (table.find(from) == nullptr) {
        return std::nullopt;
    }
    const auto index = [](std::int32_t number) { return static_cast<std::size_t>(number); };
    // For each scene reached, the scene it was first reached from and the option taken there.
    std::array<std::int32_t, END_THRESHOLD + 1> cameFrom{};
    std::array<int, END_THRESHOLD + 1> optionTaken{};
    std::array<std::int32_t, END_THRESHOLD + 1> pending{};
    std::size_t next = 0;
    std::size_t queued = 0;
    cameFrom[index(from)] = from;
    pending[queued++] = from;
    while (next < queued) {
        const std::int32_t scene = pending[next++];
        if (wanted(scene)) {
            std::vector<int> way;
            for (std::int32_t at = scene; at != from; at = cameFrom[index(at)]) {
                way.push_back(optionTaken[index(at)]);
            }
            std::reverse(way.begin(), way.end());
            return way;
        }
        const auto& options = table.find(scene)->options;
        for (std::size_t i = 0; i < options.size(); ++i) {
            const std::int32_t target = options[i].target;
            if (target <= END_THRESHOLD && table.find(target) != nullptr && cameFrom[index(target)] == 0) {
                cameFrom[index(target)] = scene;
                optionTaken[index(target)] = static_cast<int>(i) + 1;
                pending[queued++] = target;
            }
        }
    }
    return std::nullopt;
}

/// The options to choose for a shortest way from scene `from` to scene `to`.
inline std::optional<std::vector<int>> shortestWayTo(const SceneTable& table, std::int32_t from, std::int32_t to) {
    return shortestWay(table, from, [to](std::int32_t scene) { return scene == to; });
}

}  // namespace grimstep
