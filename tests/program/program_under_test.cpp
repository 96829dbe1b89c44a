/*
 * Runs the built game for tests, either through pipes by way of child_process or under a
 * pseudo-terminal opened with forkpty. TerminalSession owns the terminal's master side and the
 * child's pid. send writes keys and records them, readAvailable appends whatever has arrived to
 * one output buffer, and readThrough and expect search that buffer from a consumed mark that each
 * match moves forward. waitExit reaps the child while it keeps reading, and the destructor kills
 * the child's process group only when no exit status was reaped. Failures go through ADD_FAILURE,
 * with a transcript of the output and the keys sent.
 */
#include "tests/program/program_under_test.hpp"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace grimstep::test {
namespace {

using Clock = std::chrono::steady_clock;

// Clamps to zero once the deadline has passed, so callers never pass poll a negative timeout,
// which would wait without end.
int millisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

/// The program with these arguments, in an empty environment: the game must need none.
child_process::Command commandWith(const std::vector<std::string>& arguments) { return {PROGRAM, arguments}; }

}  // namespace

pid_t startThroughPipes(const std::vector<std::string>& arguments, int& toChild, int& fromChild, PipeMode mode) {
    const child_process::Started started = child_process::startThroughPipes(commandWith(arguments), mode);
    toChild = started.toChild;
    fromChild = started.fromChild;
    return started.pid;
}

// A timeout adds a failure but still returns the result, so the caller can check the partial
// output.
Finished runThroughPipes(
    const std::vector<std::string>& arguments, std::string_view input, std::chrono::milliseconds limit) {
    Finished finished = child_process::runWithInput(commandWith(arguments), input, {.limit = limit});
    if (finished.timedOut) {
        ADD_FAILURE() << "the program did not finish in time; output so far:\n" << escaped(finished.output);
    }
    return finished;
}

TerminalSession::TerminalSession(const TerminalSetup& setup) {
    winsize size{};
    size.ws_row = setup.rows;
    size.ws_col = setup.columns;
    child_ = forkpty(&master_, nullptr, nullptr, &size);
    // In the child: the core limit is set before the command starts, so the game inherits it. An
    // empty script runs the game directly; otherwise /bin/sh runs the script with the program's
    // path as $0.
    if (child_ == 0) {
        // SIGQUIT ends the game with a core dump: none into the build folder.
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        if (setup.shellScript.empty()) {
            child_process::becomeCommand(commandWith({}));
        }
        child_process::becomeCommand({"/bin/sh", {"-c", setup.shellScript, PROGRAM}});
    }
    if (child_ < 0) {
        ADD_FAILURE() << "forkpty failed";
    }
}

TerminalSession::~TerminalSession() {
    // Skipped once a status is reaped, since the reaped pid may already belong to another process.
    if (child_ > 0 && !status_) {
        // forkpty makes the child a session leader, so its pid is also its group id.
        kill(-child_, SIGKILL);  // the whole group: a shell's game as well
        waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0) {
        close(master_);
    }
}

void TerminalSession::send(std::string_view keys) {
    sent_.emplace_back(keys);
    while (!keys.empty()) {
        const ssize_t written = write(master_, keys.data(), keys.size());
        // A failed or empty write drops the rest of the keys, though the whole string stays in
        // sent_.
        if (written <= 0) {
            return;
        }
        keys.remove_prefix(static_cast<std::size_t>(written));
    }
}

void TerminalSession::readAvailable(std::chrono::milliseconds limit) {
    pollfd fd{master_, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(limit.count())) <= 0) {
        return;
    }
    std::array<char, 65536> buffer;
    // One read per call, of at most 65536 bytes; later bytes wait for the next call.
    const ssize_t count = read(master_, buffer.data(), buffer.size());
    if (count > 0) {  // EIO once the program has gone: the end of its output
        output_.append(buffer.data(), static_cast<std::size_t>(count));
    }
}

bool TerminalSession::expect(std::string_view text, std::chrono::milliseconds limit) {
    return readThrough(text, limit).has_value();
}

std::optional<std::string> TerminalSession::readThrough(std::string_view text, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    for (;;) {
        // Example: with output "ab1. x" and consumed_ 0, the text "1." is found at 2, consumed_
        // becomes 4, and "ab1." is returned; the next search starts at " x".
        const auto found = output_.find(text, consumed_);
        if (found != std::string::npos) {
            const std::size_t start = consumed_;
            consumed_ = found + text.size();
            return output_.substr(start, consumed_ - start);
        }
        if (Clock::now() >= deadline) {
            ADD_FAILURE() << "waited for: " << escaped(text) << "\n" << transcript();
            return std::nullopt;
        }
        // Waits at most 50 ms per round. The +1 turns a spent deadline into a 1 ms poll rather
        // than 0, and the loop then fails at the deadline check.
        readAvailable(std::chrono::milliseconds(std::min(50, millisecondsLeft(deadline) + 1)));
    }
}

void TerminalSession::resize(unsigned short columns, unsigned short rows) const {
    winsize size{};
    size.ws_row = rows;
    size.ws_col = columns;
    if (ioctl(master_, TIOCSWINSZ, &size) != 0) {
        ADD_FAILURE() << "the terminal could not be resized";
    }
}

termios TerminalSession::modes() const {
    termios modes{};
    tcgetattr(master_, &modes);
    return modes;
}

bool TerminalSession::awaitLineMode(bool on, std::chrono::milliseconds limit) const {
    const auto deadline = Clock::now() + limit;
    // Checks ICANON every 5 ms until it matches the wanted mode or the limit runs out.
    while (((modes().c_lflag & ICANON) != 0) != on) {
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

std::optional<int> TerminalSession::waitExit(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (!status_) {
        int status = 0;
        // With WNOHANG, waitpid returns 0 while the child still runs.
        if (waitpid(child_, &status, WNOHANG) == child_) {
            status_ = status;
            break;
        }
        if (Clock::now() >= deadline) {
            break;
        }
        readAvailable(10ms);  // keep draining, so the program never blocks on a full terminal
    }
    return status_;
}

void TerminalSession::signal(int number) const { kill(child_, number); }

// Gives the terminal a last 100 ms read, and returns what follows the last match without moving
// consumed_.
std::string TerminalSession::unconsumed() {
    readAvailable(100ms);
    return output_.substr(consumed_);
}

std::string TerminalSession::transcript() const {
    std::string text = "output: " + escaped(output_) + "\nsent:";
    for (const auto& keys : sent_) {
        text += " [" + escaped(keys) + "]";
    }
    return text;
}

}  // namespace grimstep::test
