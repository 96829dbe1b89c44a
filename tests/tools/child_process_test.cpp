// The child runner that the benchmark and the tests of the built program share, held to what
// both rely on, with the shell as the child.
#include "tools/child_process/child_process.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace grimstep::child_process {
namespace {

using namespace std::chrono_literals;

Command shell(const std::string& script, std::vector<std::string> environment = {}) {
    return {"/bin/sh", {"-c", script}, std::move(environment)};
}

TEST(ChildProcess, HandsTheInputThroughAndTheExitCodeBack) {
    const Finished finished = runWithInput(shell("tr a-z A-Z; exit 3"), "shout\n", {.limit = 10s});
    EXPECT_EQ(finished.output, "SHOUT\n");
    EXPECT_EQ(finished.outputBytes, 6U);
    EXPECT_TRUE(finished.exitedWith(3));
    EXPECT_FALSE(finished.timedOut);
}

TEST(ChildProcess, GivesTheChildOnlyTheEnvironmentAskedFor) {
    setenv("GRIMSTEP_OF_THE_PARENT", "yes", 1);
    const Finished finished =
        runWithInput(shell(R"(echo "$GIVEN ${GRIMSTEP_OF_THE_PARENT-none}")", {"GIVEN=yes"}), "", {.limit = 10s});
    unsetenv("GRIMSTEP_OF_THE_PARENT");
    EXPECT_EQ(finished.output, "yes none\n");
}

TEST(ChildProcess, KillsAChildThatOutlivesTheLimit) {
    const auto begin = std::chrono::steady_clock::now();
    const Finished finished = runWithInput(shell("echo started; exec sleep 30"), "", {.limit = 300ms});
    EXPECT_TRUE(finished.timedOut);
    EXPECT_EQ(finished.output, "started\n");
    EXPECT_TRUE(WIFSIGNALED(finished.waitStatus) && WTERMSIG(finished.waitStatus) == SIGKILL);
    EXPECT_EQ(finished.exitCode(), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 10s);
}

TEST(ChildProcess, SurvivesAChildThatLeavesItsInputUnread) {
    // More than a pipe holds, to a child that reads none of it: the write fails, nothing dies.
    const std::string input(1 << 20, 'x');
    const Finished finished = runWithInput(shell("echo gone"), input, {.limit = 10s});
    EXPECT_EQ(finished.output, "gone\n");
    EXPECT_TRUE(finished.exitedWith(0));
}

TEST(ChildProcess, StartsTheChildWithSigpipeAtItsDefaultWhateverThisProcessDoes) {
    // An ignored signal would survive exec, and the game would meet a closed pipe otherwise.
    const auto before = signal(SIGPIPE, SIG_IGN);
    const Finished finished = runWithInput(shell("kill -PIPE $$; echo survived"), "", {.limit = 10s});
    signal(SIGPIPE, before);
    EXPECT_EQ(finished.output, "");
    EXPECT_TRUE(WIFSIGNALED(finished.waitStatus) && WTERMSIG(finished.waitStatus) == SIGPIPE) << finished.waitStatus;
}

TEST(ChildProcess, ReadsAnInputFileAndHashesWhatItDoesNotKeep) {
    char path[] = "/tmp/grimstep-child-process-XXXXXX";
    const int file = mkstemp(path);
    ASSERT_GE(file, 0);
    ASSERT_EQ(write(file, "abc", 3), 3);
    close(file);
    const Finished finished = runWithInputFile(shell("cat"), path, {.keepOutput = false, .hashOutput = true});
    unlink(path);
    EXPECT_EQ(finished.output, "");
    EXPECT_EQ(finished.outputBytes, 3U);
    EXPECT_EQ(finished.outputHash, 0xe71fa2190541574bULL);  // FNV-1a of "abc"
    EXPECT_GT(finished.elapsed.count(), 0);
}

TEST(ChildProcess, ReadsTheFirstBytesWhileTheInputStaysOpen) {
    // The child answers only when its input ends, so the first bytes must come while it is open.
    const FirstOutput first = readFirstBytes(shell("echo ready; cat; echo after"), 6, 10s);
    EXPECT_EQ(first.bytes, "ready\n");
    EXPECT_LT(first.elapsed, 10s);
}

}  // namespace
}  // namespace grimstep::child_process
