// The walk test that every chapter's test instantiates with its own walks: from a scene reached
// by the shortest route from the start, the replies typed, the screens they show and the points
// they win. A chapter lists its walks so:
//   INSTANTIATE_TEST_SUITE_P(History, ChapterWalk, ::testing::Values(Walk{31, "3 1", {33, 34}, 1}, ...));
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace grimstep::test {

/// Replies typed once the screen of scene `from` is up, the screens they show after it, and the
/// points they win on the way. No reply may be refused, and the game must still go on after them.
struct Walk {
    std::int32_t from = 1;
    std::string replies;
    std::vector<std::int32_t> expected;
    std::int32_t points = 0;
};

/// Names a walk in test output by where it starts and what is typed.
void PrintTo(const Walk& walk, std::ostream* out);

/// The walk test; its one test is ShowsTheExpectedScenesAndPoints.
class ChapterWalk : public ::testing::TestWithParam<Walk> {};

/// Names each instance of the walk test by its walk, e.g. From25Typing3_3_2: test names that say
/// which walk failed, and two walks alike fail as a duplicate name.
std::string walkName(const ::testing::TestParamInfo<Walk>& info);

}  // namespace grimstep::test
