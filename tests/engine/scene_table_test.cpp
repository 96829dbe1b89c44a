/*
 * Checks that SceneTable::find, given a scene number, returns a pointer to that very scene in the
 * table, or null. Every story scene is found at index number − 1, numbers outside 1 to the scene
 * count find nothing, and a table whose numbers are out of place never yields a scene under the
 * wrong number.
 */
#include "engine/scene.hpp"
#include "engine/table_check.hpp"
#include "story/story.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace grimstep {
namespace {

// Comparing addresses, not contents, shows that find returns the element itself rather than a copy
// or an equal scene elsewhere.
TEST(SceneTable, FindsEveryScenesByItsNumber) {
    const SceneTable& table = story::storyTable();
    const auto scenes = table.scenes();
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        const Scene* found = table.find(static_cast<std::int32_t>(i) + 1);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found, &scenes[i]);
        EXPECT_EQ(found->number, static_cast<std::int32_t>(i) + 1);
    }
}

TEST(SceneTable, FindsNothingOutsideTheStory) {
    const SceneTable& table = story::storyTable();
    const auto pastLast = static_cast<std::int32_t>(table.scenes().size()) + 1;
    for (const std::int32_t number :
         {0,
          -1,
          pastLast,
          END_QUIT,
          END_FINAL,
          std::numeric_limits<std::int32_t>::max(),
          std::numeric_limits<std::int32_t>::min()}) {
        EXPECT_EQ(table.find(number), nullptr) << number;
        EXPECT_EQ(story::storyTable().findReady(number), nullptr) << number;
    }
}

// Scene 3 sits where scene 2 belongs, so find(2) must not return it, and find(3) must not find it
// away from its own place.
TEST(SceneTable, FindsNothingWhereTheNumberIsNotInItsPlace) {
    // A table the check would refuse: the lookup still never hands out the wrong scene.
    static constexpr Scene scenes[] = {
        {.number = 1, .text = "one", .options = {{{"Next", 3}, {"", 1}, {"", 1}}}},
        {.number = 3, .text = "three", .options = {{{"Back", 1}, {"", 3}, {"", 3}}}},
    };
    constexpr SceneTable table{scenes};
    EXPECT_EQ(table.find(1), &scenes[0]);
    EXPECT_EQ(table.find(2), nullptr);
    EXPECT_EQ(table.find(3), nullptr);
}

}  // namespace
}  // namespace grimstep
