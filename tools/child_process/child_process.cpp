#include "tools/child_process/child_process.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace grimstep::child_process {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint64_t FNV_OFFSET = 14695981039346656037ULL;
constexpr std::uint64_t FNV_PRIME = 1099511628211ULL;
constexpr std::size_t READ_SIZE = std::size_t{1} << 16;

[[noreturn]] void fail(int error, const std::string& what) {
    throw std::system_error(error, std::generic_category(), what);
}

/// A descriptor that closes itself.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }
    [[nodiscard]] int get() const { return fd_; }
    /// Hands the descriptor over; it is no longer closed here.
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd = -1) {
        if (fd_ >= 0) {
            close(fd_);
        }
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

/// A new pipe whose ends close on exec: the child keeps only what its file actions put in place.
void openPipe(Descriptor& readEnd, Descriptor& writeEnd) {
    std::array<int, 2> ends{-1, -1};
    if (pipe2(ends.data(), O_CLOEXEC) != 0) {
        fail(errno, "pipe");
    }
    readEnd.reset(ends[0]);
    writeEnd.reset(ends[1]);
}

void makeNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

/// The strings as the zero-ended array of pointers that exec takes.
std::vector<char*> pointersTo(const std::vector<std::string>& strings, const std::string* first = nullptr) {
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 2);
    if (first != nullptr) {
        pointers.push_back(const_cast<char*>(first->c_str()));
    }
    for (const std::string& text : strings) {
        pointers.push_back(const_cast<char*>(text.c_str()));
    }
    pointers.push_back(nullptr);
    return pointers;
}

/// Spawns the command with the standard input and output the file actions put in place.
pid_t spawn(const Command& command, posix_spawn_file_actions_t& actions) {
    // The child starts clean of what this process does with signals: SIGPIPE at its default
    // (an ignored signal would survive exec) and nothing blocked.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t noneBlocked;
    sigemptyset(&noneBlocked);
    posix_spawnattr_setsigmask(&attributes, &noneBlocked);
    // A process group of its own, so that a child that outlives its deadline is ended together
    // with whatever it started (a shell's commands, wine's processes).
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

    const std::vector<char*> arguments = pointersTo(command.arguments, &command.program);
    const std::vector<char*> environment = pointersTo(command.environment);
    pid_t pid = -1;
    const int error =
        posix_spawn(&pid, command.program.c_str(), &actions, &attributes, arguments.data(), environment.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        fail(error, "cannot start " + command.program);
    }
    return pid;
}

/// Holds SIGPIPE back from this thread while input is written, so that a child that ends before
/// reading it all shows as a failed write rather than the end of this process; a SIGPIPE raised
/// meanwhile is discarded.
class PipeSignalHeld {
public:
    PipeSignalHeld() {
        sigemptyset(&pipeSignal_);
        sigaddset(&pipeSignal_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal_, &before_);
    }
    PipeSignalHeld(const PipeSignalHeld&) = delete;
    PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;
    ~PipeSignalHeld() {
        if (sigismember(&before_, SIGPIPE) == 1) {
            return;  // held back already before: not ours to discard
        }
        const timespec noWait{};
        while (sigtimedwait(&pipeSignal_, nullptr, &noWait) == SIGPIPE) {
        }
        pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }

private:
    sigset_t pipeSignal_{};
    sigset_t before_{};
};

int millisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

/// Kills the child and its process group: what it started goes with it, even where it left the
/// child's pipes open.
void killWithGroup(pid_t pid) {
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);  // in case it moved to another group
}

std::chrono::nanoseconds processorTimeOf(const rusage& usage) {
    const auto time = [](const timeval& value) {
        return std::chrono::seconds(value.tv_sec) + std::chrono::microseconds(value.tv_usec);
    };
    return time(usage.ru_utime) + time(usage.ru_stime);
}

/// How the child ended once it exits, or nothing when the deadline passes first. A descriptor of
/// the process tells the moment it ends, where the kernel gives one; else short naps. wait4 hands
/// back what this one child used, whatever else this process waits for meanwhile.
std::optional<Ended> reapBy(pid_t pid, Clock::time_point deadline) {
    const Descriptor process(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
    for (;;) {
        int status = 0;
        rusage usage{};
        const pid_t reaped = wait4(pid, &status, WNOHANG, &usage);
        if (reaped == pid) {
            return Ended{status, false, processorTimeOf(usage)};
        }
        if (reaped < 0 && errno != EINTR) {
            fail(errno, "wait4");
        }
        if (Clock::now() >= deadline) {
            return std::nullopt;
        }
        if (process.get() >= 0) {
            pollfd ended{process.get(), POLLIN, 0};
            poll(&ended, 1, millisecondsLeft(deadline));
        } else {
            const timespec nap{0, 1'000'000};
            nanosleep(&nap, nullptr);
        }
    }
}

/// Waits for the child until the deadline, then kills it with its group and reaps it.
Ended endBy(pid_t pid, Clock::time_point deadline) {
    if (std::optional<Ended> ended = reapBy(pid, deadline)) {
        return *ended;
    }
    killWithGroup(pid);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0) {  // SIGKILL cannot be caught: this wait is short
        if (errno != EINTR) {
            fail(errno, "wait4");
        }
    }
    return {status, true, processorTimeOf(usage)};
}

/// Takes in what one read brought.
void take(Finished& finished, const Reading& reading, const char* bytes, std::size_t count) {
    finished.outputBytes += count;
    if (reading.keepOutput) {
        finished.output.append(bytes, count);
    }
    if (reading.hashOutput) {
        for (std::size_t i = 0; i < count; ++i) {
            finished.outputHash = (finished.outputHash ^ static_cast<unsigned char>(bytes[i])) * FNV_PRIME;
        }
    }
}

/// Writes what the pipe takes of the input; closes it when all is written or the child is gone.
void writeSome(Descriptor& toChild, std::string_view& input) {
    const ssize_t written = write(toChild.get(), input.data(), input.size());
    if (written > 0) {
        input.remove_prefix(static_cast<std::size_t>(written));
    }
    if ((written < 0 && errno != EINTR) || input.empty()) {
        toChild.reset();
    }
}

/// What the loop that runs a child does next.
enum class Next { Read, Wait, Stop };

/// Waits until the output can be read or the input written, writing what it can; stops when the
/// deadline passes first.
Next awaitPipes(Descriptor& toChild, int fromChild, std::string_view& input, Clock::time_point deadline) {
    std::array<pollfd, 2> fds{{{fromChild, POLLIN, 0}, {toChild.get(), POLLOUT, 0}}};
    const int ready = poll(fds.data(), toChild.get() >= 0 ? 2 : 1, millisecondsLeft(deadline));
    if (ready < 0 && errno == EINTR) {
        return Next::Wait;
    }
    if (ready <= 0) {
        return Next::Stop;
    }
    if (toChild.get() >= 0 && fds[1].revents != 0) {
        writeSome(toChild, input);
    }
    return fds[0].revents != 0 ? Next::Read : Next::Wait;
}

/// Writes the input and reads the output until the output ends or the limit passes, then waits
/// for the child, until the same limit at most.
Finished runToEnd(Started started, std::string_view input, const Reading& reading, Clock::time_point begin) {
    Descriptor toChild(started.toChild);
    const Descriptor fromChild(started.fromChild);
    const PipeSignalHeld pipeSignalHeld;
    Finished finished;
    finished.outputHash = reading.hashOutput ? FNV_OFFSET : 0;
    const Clock::time_point deadline = begin + reading.limit;
    if (input.empty()) {
        toChild.reset();
    }
    std::vector<char> buffer(READ_SIZE);
    for (;;) {
        const Next next = awaitPipes(toChild, fromChild.get(), input, deadline);
        if (next == Next::Stop) {
            // Out of time with the output still open, by the child or by something it started.
            killWithGroup(started.pid);
            finished.timedOut = true;
            break;
        }
        if (next == Next::Wait) {
            continue;
        }
        const ssize_t count = read(fromChild.get(), buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            break;
        }
        take(finished, reading, buffer.data(), static_cast<std::size_t>(count));
    }
    toChild.reset();
    const Ended ended = endBy(started.pid, deadline);
    finished.waitStatus = ended.waitStatus;
    finished.timedOut = finished.timedOut || ended.timedOut;
    finished.elapsed = Clock::now() - begin;
    finished.processorTime = ended.processorTime;
    return finished;
}

}  // namespace

Started startThroughPipes(const Command& command, PipeMode mode) {
    Descriptor childInput;
    Descriptor toChild;
    Descriptor fromChild;
    Descriptor childOutput;
    openPipe(childInput, toChild);
    openPipe(fromChild, childOutput);
    if (mode == PipeMode::NonBlocking) {
        // Each end of a pipe is an open file of its own: this side's ends stay blocking.
        makeNonBlocking(childInput.get());
        makeNonBlocking(childOutput.get());
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, childInput.get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, childOutput.get(), STDOUT_FILENO);
    const pid_t pid = spawn(command, actions);
    return {pid, toChild.release(), fromChild.release()};
}

Ended waitFor(pid_t pid, std::chrono::milliseconds limit) { return endBy(pid, Clock::now() + limit); }

bool Finished::exitedWith(int code) const { return exitCode() == code; }

int Finished::exitCode() const { return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1; }

Finished runWithInput(const Command& command, std::string_view input, const Reading& reading) {
    const Clock::time_point begin = Clock::now();
    return runToEnd(startThroughPipes(command), input, reading, begin);
}

Finished runWithInputFile(const Command& command, const std::string& inputPath, const Reading& reading) {
    Descriptor fromChild;
    Descriptor childOutput;
    openPipe(fromChild, childOutput);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, inputPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, childOutput.get(), STDOUT_FILENO);
    const Clock::time_point begin = Clock::now();
    const pid_t pid = spawn(command, actions);
    childOutput.reset();
    return runToEnd({pid, -1, fromChild.release()}, {}, reading, begin);
}

FirstOutput readFirstBytes(const Command& command, std::size_t count, std::chrono::milliseconds limit) {
    const Clock::time_point begin = Clock::now();
    const Started started = startThroughPipes(command);
    Descriptor toChild(started.toChild);
    const Clock::time_point deadline = begin + limit;
    FirstOutput first;
    std::vector<char> buffer(READ_SIZE);
    while (first.bytes.size() < count) {
        pollfd fd{started.fromChild, POLLIN, 0};
        const int ready = poll(&fd, 1, millisecondsLeft(deadline));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        const ssize_t got =
            ready > 0 ? read(started.fromChild, buffer.data(), std::min(buffer.size(), count - first.bytes.size())) : 0;
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        first.bytes.append(buffer.data(), static_cast<std::size_t>(got));
    }
    first.elapsed = Clock::now() - begin;
    // The end of input: the game says farewell and exits. What it writes after is read and let go.
    toChild.reset();
    runToEnd({started.pid, -1, started.fromChild}, {}, {.keepOutput = false, .limit = limit}, Clock::now());
    return first;
}

void becomeCommand(const Command& command) {
    const std::vector<char*> arguments = pointersTo(command.arguments, &command.program);
    const std::vector<char*> environment = pointersTo(command.environment);
    execve(command.program.c_str(), arguments.data(), environment.data());
    _exit(127);
}

}  // namespace grimstep::child_process
