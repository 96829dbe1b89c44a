// The scripted play-throughs in tests/replies, which every platform's runner replays, and the
// output expected of them and of every scene, kept in files beside them (written by the build
// target "expectations").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace grimstep::test {

/// The names of the files of replies, sorted, without their folder.
std::vector<std::string> replyFileNames();

/// The bytes of one file of replies, exactly as a player types them.
std::string repliesIn(const std::string& name);

/// What the game must print for a file of replies (NAME.out beside NAME.txt), byte for byte.
std::string expectedOutputOf(const std::string& name);
/// The exit status it must end with (NAME.status).
int expectedStatusOf(const std::string& name);

/// The names of the files of expected output or status in tests/replies, sorted.
std::vector<std::string> expectationFileNames();

/// Every scene's screen in number order, as tests/screens/every_scene.out holds them.
std::string everySceneExpected();
/// The score the credits show there.
std::int32_t everySceneCreditsScore();

}  // namespace grimstep::test
