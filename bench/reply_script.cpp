#include "bench/reply_script.hpp"

#include "engine/shortest_way.hpp"

#include <algorithm>
#include <array>
#include <deque>
#include <string_view>
#include <vector>

namespace grimstep::bench {
namespace {

constexpr std::size_t INVALID_EVERY = 10;
constexpr std::size_t STAY_EVERY = 7;
constexpr std::size_t REPLIES_PER_LINE = 3;
/// Bad replies of every kind the game answers; a word drops the rest of its line, so it ends one.
constexpr std::array<std::string_view, 6> BAD_REPLIES = {"0", "4", "-1", "4294967298", "what?", "+-2"};

bool endsLine(std::string_view reply) { return reply.front() != '-' && (reply.front() < '0' || reply.front() > '9'); }

}  // namespace

ReplyScript makeReplyScript(const SceneTable& table, std::size_t replies) {
    ReplyScript script;
    std::vector<bool> seen(table.scenes().size() + 1, false);
    std::deque<int> way;
    std::int32_t scene = FIRST_SCENE;
    seen[FIRST_SCENE] = true;
    std::size_t onLine = 0;
    const auto add = [&](std::string_view reply) {
        script.input += reply;
        ++script.replies;
        const bool lineEnds = ++onLine == REPLIES_PER_LINE || endsLine(reply);
        script.input += lineEnds ? '\n' : ' ';
        onLine = lineEnds ? 0 : onLine;
    };

    while (script.replies < replies) {
        const Scene& current = *table.find(scene);
        const std::size_t turn = script.replies + 1;
        if (turn % INVALID_EVERY == 0) {
            add(BAD_REPLIES[script.invalid++ % BAD_REPLIES.size()]);
            continue;
        }
        if (turn % STAY_EVERY == 0) {
            const auto* const stay = std::ranges::find_if(current.options, [scene](const SceneOption& option) {
                return option.label.empty() && option.target == scene;
            });
            if (stay != current.options.end()) {
                add(std::to_string(stay - current.options.begin() + 1));
                ++script.stays;
                continue;
            }
        }
        if (way.empty()) {
            if (std::count(seen.begin() + 1, seen.end(), false) == 0) {
                std::fill(seen.begin(), seen.end(), false);  // every scene seen: a new round
                seen[static_cast<std::size_t>(scene)] = true;
                ++script.rounds;
            }
            // The scene on screen is always seen, so the way found is never empty.
            const auto found =
                shortestWay(table, scene, [&seen](std::int32_t s) { return !seen[static_cast<std::size_t>(s)]; });
            if (!found) {
                break;  // a scene that cannot be reached; the table check rules that out
            }
            way.assign(found->begin(), found->end());
        }
        const int option = way.front();
        way.pop_front();
        add(std::to_string(option));
        scene = current.options[static_cast<std::size_t>(option) - 1].target;
        seen[static_cast<std::size_t>(scene)] = true;
        script.restarts += scene == FIRST_SCENE ? 1 : 0;
    }
    return script;
}

}  // namespace grimstep::bench
