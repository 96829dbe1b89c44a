// The child runner that the benchmark and the tests of the built program share, held to what
// both rely on, with the shell as the child.
#include "tools/child_process/child_process.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <sys/wait.h>
#include <thread>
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

/// Kills the process group whose leader wrote its number into a file, should the runner not end it
/// within a generous time: a runner that hangs fails the test rather than holding it.
class Watchdog {
public:
    Watchdog() : pidFile_(temporaryPath()), thread_([this] { watch(); }) {}
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    ~Watchdog() {
        {
            const std::scoped_lock lock(mutex_);
            done_ = true;
        }
        woken_.notify_one();
        thread_.join();
        unlink(pidFile_.c_str());
    }
    [[nodiscard]] const std::string& pidFile() const { return pidFile_; }
    [[nodiscard]] bool bit() const { return bit_; }

private:
    static std::string temporaryPath() {
        std::string path = "/tmp/grimstep-child-pid-XXXXXX";
        close(mkstemp(path.data()));
        return path;
    }
    void watch() {
        std::unique_lock lock(mutex_);
        if (woken_.wait_for(lock, 20s, [this] { return done_; })) {
            return;
        }
        pid_t pid = 0;
        if (std::ifstream(pidFile_) >> pid && pid > 0) {
            bit_ = true;
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
        }
    }

    std::string pidFile_;
    std::mutex mutex_;
    std::condition_variable woken_;
    bool done_ = false;
    std::atomic<bool> bit_ = false;
    std::thread thread_;
};

/// Whether the process is gone or dead and unreaped, waiting for it until `limit`: a kill is
/// delivered a moment after it is sent.
bool endsWithin(pid_t pid, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        std::string line;
        std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/stat"), line);
        const std::size_t state = line.rfind(')');
        if (line.empty() || (state != std::string::npos && line.compare(state, 3, ") Z") == 0)) {
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::yield();
    }
}

TEST(ChildProcess, EndsAChildThatNeverExitsWithWhatItStarted) {
    // The shell closes its output and waits for ever: reading ends, the final wait must not. What
    // it started must be ended with it.
    const Watchdog watchdog;
    const std::string script =
        "echo $$ > '" + watchdog.pidFile() + "'; sleep 1000 > /dev/null & echo $!; exec >&-; wait";
    const Finished finished = runWithInput(shell(script), "", {.limit = 300ms});
    ASSERT_FALSE(watchdog.bit()) << "the runner did not end its child; the test did";
    EXPECT_TRUE(finished.timedOut);
    EXPECT_TRUE(WIFSIGNALED(finished.waitStatus) && WTERMSIG(finished.waitStatus) == SIGKILL) << finished.waitStatus;
    const pid_t started = std::stoi(finished.output);
    EXPECT_TRUE(endsWithin(started, 10s)) << "what the child started is still running: " << started;
}

TEST(ChildProcess, EndsWhatTheChildStartedWhenItHoldsTheOutputOpen) {
    const Finished finished = runWithInput(shell("sleep 1000 & echo $!"), "", {.limit = 300ms});
    EXPECT_TRUE(finished.timedOut);
    const pid_t started = std::stoi(finished.output);
    EXPECT_TRUE(endsWithin(started, 10s)) << "what the child started is still running: " << started;
}

TEST(ChildProcess, WaitsForAChildUntilTheLimitThenKillsIt) {
    const Started started = startThroughPipes(shell("exec sleep 1000"));
    close(started.toChild);
    close(started.fromChild);
    const Ended ended = waitFor(started.pid, 300ms);
    EXPECT_TRUE(ended.timedOut);
    EXPECT_TRUE(WIFSIGNALED(ended.waitStatus) && WTERMSIG(ended.waitStatus) == SIGKILL) << ended.waitStatus;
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

TEST(ChildProcess, TellsTheChildsProcessorTimeApartFromTheTimeOnTheClock) {
    const Finished sleeping = runWithInput(shell("exec sleep 0.3"), "", {.limit = 10s});
    ASSERT_TRUE(sleeping.exitedWith(0));
    EXPECT_GE(sleeping.elapsed, 300ms);
    EXPECT_LT(sleeping.processorTime, sleeping.elapsed / 3) << "a sleeping child uses hardly any";

    const Finished counting =
        runWithInput(shell("i=0; while [ $i -lt 100000 ]; do i=$((i + 1)); done"), "", {.limit = 60s});
    ASSERT_TRUE(counting.exitedWith(0));
    EXPECT_GT(counting.processorTime, 0ms) << "a counting child uses some";
    EXPECT_LE(counting.processorTime, counting.elapsed) << "one thread cannot use more than the clock shows";
}

TEST(ChildProcess, ReadsTheFirstBytesWhileTheInputStaysOpen) {
    // The child answers only when its input ends, so the first bytes must come while it is open.
    const FirstOutput first = readFirstBytes(shell("echo ready; cat; echo after"), 6, 10s);
    EXPECT_EQ(first.bytes, "ready\n");
    EXPECT_LT(first.elapsed, 10s);
}

}  // namespace
}  // namespace grimstep::child_process
