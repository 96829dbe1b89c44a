/*
 * Checks shortestWayTo and shortestWay on a six-scene table. A way is the list of 1-based option
 * numbers to choose from the start, with the fewest steps first and, among ways of equal length,
 * the one with lower options. No way at all is nullopt, and an empty list means the start already
 * qualifies.
 */
#include "engine/shortest_way.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace grimstep {
namespace {

using Way = std::optional<std::vector<int>>;

// Two ways from 1 to 4 of two steps each (through 2 by option 2, through 3 by option 3), a
// longer one through 5, an end value on the way, and scene 6 that nothing leads to.
constexpr Scene SCENES[] = {
    {.number = 1, .text = "start", .options = {{{"End it", END_QUIT}, {"Two", 2}, {"Three", 3}}}},
    {.number = 2, .text = "two", .options = {{{"Five", 5}, {"Four", 4}, {"", 2}}}},
    {.number = 3, .text = "three", .options = {{{"Four", 4}, {"", 3}, {"", 3}}}},
    {.number = 4, .text = "four", .options = {{{"Back", 1}, {"", 4}, {"", 4}}}},
    {.number = 5, .text = "five", .options = {{{"Four", 4}, {"", 5}, {"", 5}}}},
    {.number = 6, .text = "six", .options = {{{"Back", 1}, {"", 6}, {"", 6}}}},
};
constexpr SceneTable TABLE{SCENES};

// From 1 to 4 there are two ways: {2, 2} through 2 and {3, 1} through 3, and {2, 2} wins on its
// first option. From 3 to 2 the way goes 3→4 by option 1, 4→1 by option 1, then 1→2 by option 2.
TEST(ShortestWay, TakesTheFewestStepsAndOfEquallyFewTheLowerOptions) {
    EXPECT_EQ(shortestWayTo(TABLE, 1, 4), (Way{{2, 2}}));
    EXPECT_EQ(shortestWayTo(TABLE, 1, 5), (Way{{2, 1}}));
    EXPECT_EQ(shortestWayTo(TABLE, 3, 2), (Way{{1, 1, 2}}));
}

TEST(ShortestWay, IsEmptyWhereItStarts) { EXPECT_EQ(shortestWayTo(TABLE, 4, 4), (Way{std::vector<int>{}})); }

TEST(ShortestWay, FindsNothingWhereNoWayLeadsOrNoSceneIs) {
    EXPECT_EQ(shortestWayTo(TABLE, 1, 6), std::nullopt);
    EXPECT_EQ(shortestWayTo(TABLE, 1, END_QUIT), std::nullopt) << "an end value is no scene to reach";
    EXPECT_EQ(shortestWayTo(TABLE, 7, 1), std::nullopt);
    EXPECT_EQ(shortestWayTo(TABLE, 0, 1), std::nullopt);
}

// From 1, option 3 reaches 3 in one step; from 2, option 1 reaches 5.
TEST(ShortestWay, GoesToTheNearestSceneWanted) {
    const auto eitherThreeOrFive = [](std::int32_t scene) { return scene == 3 || scene == 5; };
    EXPECT_EQ(shortestWay(TABLE, 1, eitherThreeOrFive), (Way{{3}}));
    EXPECT_EQ(shortestWay(TABLE, 2, eitherThreeOrFive), (Way{{1}}));
}

}  // namespace
}  // namespace grimstep
