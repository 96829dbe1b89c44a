// The walk test, written once; each chapter's test instantiates it with its walks. Built into the
// story tests themselves, not into a library, so that the linker keeps the test it registers.
#include "tests/support/chapter_walk.hpp"

#include "tests/support/story_play.hpp"

#include <gtest/gtest.h>

#include <cstddef>

namespace grimstep::test {

void PrintTo(const Walk& walk, std::ostream* out) {
    *out << "from scene " << walk.from << ", replies \"" << walk.replies << "\"";
}

std::string walkName(const ::testing::TestParamInfo<Walk>& info) {
    std::string name = "From" + std::to_string(info.param.from) + "Typing";
    for (const char c : info.param.replies) {
        name += (c >= '0' && c <= '9') ? c : '_';
    }
    return name;
}

TEST_P(ChapterWalk, ShowsTheExpectedScenesAndPoints) {
    const Walk& walk = GetParam();
    const std::string route = routeTo(walk.from);
    const Play start = play(route);
    ASSERT_FALSE(start.shown.empty());
    ASSERT_EQ(start.shown.back(), walk.from);

    const Play walked = play(route + " " + walk.replies);
    ASSERT_GE(walked.shown.size(), start.shown.size());
    const std::vector<std::int32_t> after(
        walked.shown.begin() + static_cast<std::ptrdiff_t>(start.shown.size()), walked.shown.end());
    EXPECT_EQ(after, walk.expected);
    EXPECT_EQ(walked.score, start.score + walk.points);
    EXPECT_EQ(walked.complaints, start.complaints);
    EXPECT_TRUE(walked.ranOutOfInput) << "the game ended on the way";
}

}  // namespace grimstep::test
