// A program run as a child, as the benchmark and the tests of the built game run it: standard
// input from a text, a file or an open pipe, standard output to a pipe read to the end, in an
// environment of our choosing, and how long it all took. Every child has a deadline: one that
// outlives it is killed with all it started (its process group) and reaped, and the run says so, so
// that no test and no benchmark can hang on it. The processor time the child used comes back too,
// which, unlike the time on the clock, other work on the machine hardly changes. POSIX only.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace grimstep::child_process {

/// What to run: the program, its arguments after its own name, and its whole environment. The
/// environment is empty unless given, since the game must need none.
struct Command {
    std::string program;
    /// Initialised, so that g++ lets a designated initializer leave them out without a warning.
    std::vector<std::string> arguments{};
    std::vector<std::string> environment{};
};

/// How the child's ends of its pipes are handed down.
enum class PipeMode { Blocking, NonBlocking };

/// A child started with its standard input and output on pipes; this side holds the other ends.
struct Started {
    pid_t pid = -1;
    int toChild = -1;  ///< -1 where the input is a file
    int fromChild = -1;
};

/// How long a child may run unless told otherwise: far longer than any run of the game takes, so
/// only a hang reaches it.
inline constexpr std::chrono::milliseconds DEFAULT_LIMIT = std::chrono::minutes(5);

/// Starts the command with standard input and output on new pipes. The child begins with the
/// signals' default actions and none blocked, whatever this process does with them, as the leader
/// of a process group of its own. Throws std::system_error when it cannot.
Started startThroughPipes(const Command& command, PipeMode mode = PipeMode::Blocking);

/// How a wait for a child ended.
struct Ended {
    int waitStatus = -1;
    bool timedOut = false;  ///< killed, with its process group, when the limit was reached
    /// The processor time the child used, in its own code and in the kernel on its behalf (with
    /// that of the children it waited for, were there any).
    std::chrono::nanoseconds processorTime{};
};

/// Waits for the child until `limit` passes, then kills it and its process group; it is reaped
/// either way.
Ended waitFor(pid_t pid, std::chrono::milliseconds limit = DEFAULT_LIMIT);

/// What to do with the output while it is read.
struct Reading {
    bool keepOutput = true;  ///< keep every byte (a long benchmark run keeps only the count)
    bool hashOutput = false;
    /// Longer than this, reading or waiting for its exit, and the child is killed with its group.
    std::chrono::milliseconds limit = DEFAULT_LIMIT;
};

/// How a run to the end went.
struct Finished {
    std::string output;             ///< when kept
    std::uint64_t outputBytes = 0;  ///< every byte, kept or not
    std::uint64_t outputHash = 0;   ///< FNV-1a of the output, when asked for
    int waitStatus = -1;
    bool timedOut = false;                     ///< killed, with its process group, when the limit was reached
    std::chrono::nanoseconds elapsed{};        ///< from just before the start to the child's exit
    std::chrono::nanoseconds processorTime{};  ///< as Ended has it

    [[nodiscard]] bool exitedWith(int code) const;
    /// The exit code, or -1 when the child did not exit by itself.
    [[nodiscard]] int exitCode() const;
};

/// Runs the command with `input` written to its standard input, which is closed after it; reads
/// and writes at once, so that neither side blocks the other on a full pipe.
Finished runWithInput(const Command& command, std::string_view input, const Reading& reading = {});

/// Runs the command with standard input from the file at `inputPath`.
Finished runWithInputFile(const Command& command, const std::string& inputPath, const Reading& reading = {});

/// The first bytes out of a child whose input stays open and empty, and how long they took from
/// just before the start.
struct FirstOutput {
    std::string bytes;
    std::chrono::nanoseconds elapsed{};
};

/// Starts the command with an input that stays open, reads until `count` bytes are out, the
/// output ends or `limit` passes, then ends the input and waits for the child, `limit` again at most.
FirstOutput readFirstBytes(const Command& command, std::size_t count, std::chrono::milliseconds limit);

/// Replaces this process with the command (for a child made some other way, as forkpty makes
/// one); exits with 127 if it cannot.
[[noreturn]] void becomeCommand(const Command& command);

}  // namespace grimstep::child_process
