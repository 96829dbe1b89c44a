// The benchmark: plays a long scripted run through the built game and through the reference
// loop, with standard output to a pipe, and prints their figures side by side.
// Usage: grimstep_bench GAME REFERENCE_LOOP COUNTING_LIBRARY [REPLIES]
#include "bench/reply_script.hpp"
#include "engine/scene.hpp"
#include "engine/screen_format.hpp"
#include "story/story.hpp"
#include "tools/child_process/child_process.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sched.h>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace grimstep::bench {
namespace {

constexpr std::size_t DEFAULT_REPLIES = 1'000'000;
/// Full runs of each program, the game's and the reference's in turns, so that both meet the same
/// load from the rest of the machine; the median pair counts.
constexpr int TIMED_PAIRS = 21;
constexpr int START_ROUNDS = 200;  ///< start-ups of each program; the median counts
constexpr double SPEED_TARGET = 0.95;
constexpr double START_TARGET = 1.20;
/// Far more than a start-up takes: only a program that hangs reaches it.
constexpr std::chrono::seconds START_LIMIT{10};

/// What the counting library saw in one run.
struct Counts {
    unsigned long allocationsAtStart = 0;
    unsigned long allocationsAfter = 0;
    unsigned long writes = 0;
    unsigned long bytes = 0;
    long peakKibibytes = 0;
};

using child_process::Command;
using child_process::Finished;

/// A measure taken over several runs: the median and the two extremes.
struct Spread {
    double median = 0;
    double lowest = 0;
    double highest = 0;
};

Spread spreadOf(std::vector<double> values) {
    std::ranges::sort(values);
    return {values[values.size() / 2], values.front(), values.back()};
}

/// Everything measured for one program.
struct Figures {
    Finished counted;
    Counts counts;
    Spread repliesPerProcessorSecond;  ///< what the child itself used, user and system
    Spread repliesPerClockSecond;      ///< which also holds whatever else the machine did meanwhile
    double writesPerScreen = 0;
    long peakKibibytes = 0;
    double startMilliseconds = 0;
};

/// A file of our own in the temporary folder, removed again at the end.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& contents) {
        std::string pattern = "/tmp/grimstep-bench-XXXXXX";
        const int file = mkstemp(pattern.data());
        if (file < 0) {
            throw std::runtime_error("cannot make a temporary file");
        }
        close(file);
        path_ = pattern;
        std::ofstream(path_, std::ios::binary) << contents;
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() { unlink(path_.c_str()); }
    [[nodiscard]] const std::string& path() const { return path_; }

private:
    std::string path_;
};

/// Keeps this process, and so every child it starts, on the processor it runs on now, which it
/// returns (-1 where it cannot). Most of a run's processor time is the kernel's, passing screens
/// through the pipe, and how much depends on where the reader is: on another processor, it is
/// woken for each screen when that one is idle and not when it is busy, so the same program used
/// nearly twice as much on an idle machine as on a busy one. On one processor, the program and
/// the benchmark reading it take turns the same way however busy the rest of the machine is.
int pinToOneProcessor() {
    const int processor = sched_getcpu();
    if (processor < 0) {
        return -1;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(processor, &one);
    return sched_setaffinity(0, sizeof one, &one) == 0 ? processor : -1;
}

/// The run, unless the child hung and was killed at the runner's deadline.
Finished inTime(Finished finished, const std::string& program) {
    if (finished.timedOut) {
        throw std::runtime_error(program + " did not finish in time and was killed");
    }
    return finished;
}

std::string firstScreen(const SceneTable& table) {
    std::string screen;
    appendSceneScreen(screen, *table.find(FIRST_SCENE), 0);
    return screen;
}

Figures measureCounts(
    const std::string& program, const std::string& library, const std::string& script, const ReplyScript& replies) {
    const TemporaryFile countsFile("");
    Figures figures;
    const Command counted{program, {}, {"LD_PRELOAD=" + library, "GRIMSTEP_BENCH_COUNTS=" + countsFile.path()}};
    figures.counted =
        inTime(child_process::runWithInputFile(counted, script, {.keepOutput = false, .hashOutput = true}), program);
    std::ifstream in(countsFile.path());
    if (!(in >> figures.counts.allocationsAtStart >> figures.counts.allocationsAfter >> figures.counts.writes >>
          figures.counts.bytes >> figures.counts.peakKibibytes)) {
        throw std::runtime_error("the counting library reported nothing for " + program);
    }
    figures.writesPerScreen = static_cast<double>(figures.counts.writes) / static_cast<double>(replies.screens());
    figures.peakKibibytes = figures.counts.peakKibibytes;
    return figures;
}

std::string withSeparators(double value) {
    const std::string digits = std::to_string(std::llround(value));
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped += ',';
        }
        grouped += digits[i];
    }
    return grouped;
}

void printRow(
    const char* what,
    const std::string& game,
    const std::string& reference,
    const std::string& ratio,
    const std::string& target,
    const char* verdict) {
    std::printf(
        "%-34s %14s %14s %8s   %-9s %s\n",
        what,
        game.c_str(),
        reference.c_str(),
        ratio.c_str(),
        target.c_str(),
        verdict);
}

std::string fixed(double value, int decimals) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
    return text.data();
}

const char* verdict(bool met) { return met ? "met" : "MISSED"; }

/// How each speed figure of the game compares with the reference's, run by run.
struct SpeedRatios {
    Spread byProcessor;
    Spread byClock;
};

/// Replies per second of both, by processor time and by the clock, from full runs taken in turns:
/// a pair's two runs meet much the same machine, so the ratio within each pair is what counts.
SpeedRatios measureSpeed(
    const std::string& game,
    const std::string& reference,
    const std::string& script,
    const ReplyScript& replies,
    Figures& ofGame,
    Figures& ofReference) {
    const auto perSecond = [&replies](std::chrono::nanoseconds time) {
        return static_cast<double>(replies.replies) / std::chrono::duration<double>(time).count();
    };
    // A run that ends early would look fast: each must print all that the counted run did.
    const std::uint64_t outputBytes = ofGame.counted.outputBytes;
    const auto timed = [&script, outputBytes](const std::string& program) {
        Finished run = inTime(child_process::runWithInputFile({program}, script, {.keepOutput = false}), program);
        if (!run.exitedWith(0) || run.outputBytes != outputBytes) {
            throw std::runtime_error(program + " printed something else in a timed run");
        }
        return run;
    };
    std::vector<double> gameByProcessor;
    std::vector<double> gameByClock;
    std::vector<double> referenceByProcessor;
    std::vector<double> referenceByClock;
    std::vector<double> ratiosByProcessor;
    std::vector<double> ratiosByClock;
    for (int pair = 0; pair < TIMED_PAIRS; ++pair) {
        const Finished ofGameRun = timed(game);
        const Finished ofReferenceRun = timed(reference);
        gameByProcessor.push_back(perSecond(ofGameRun.processorTime));
        gameByClock.push_back(perSecond(ofGameRun.elapsed));
        referenceByProcessor.push_back(perSecond(ofReferenceRun.processorTime));
        referenceByClock.push_back(perSecond(ofReferenceRun.elapsed));
        ratiosByProcessor.push_back(gameByProcessor.back() / referenceByProcessor.back());
        ratiosByClock.push_back(gameByClock.back() / referenceByClock.back());
    }
    ofGame.repliesPerProcessorSecond = spreadOf(gameByProcessor);
    ofGame.repliesPerClockSecond = spreadOf(gameByClock);
    ofReference.repliesPerProcessorSecond = spreadOf(referenceByProcessor);
    ofReference.repliesPerClockSecond = spreadOf(referenceByClock);
    return {spreadOf(ratiosByProcessor), spreadOf(ratiosByClock)};
}

/// The median time to the first screen of both, their starts taken in turns.
void measureStartUp(
    const std::string& game,
    const std::string& reference,
    std::size_t firstScreenBytes,
    Figures& ofGame,
    Figures& ofReference) {
    std::vector<double> ofGameStarts;
    std::vector<double> ofReferenceStarts;
    const auto milliseconds = [firstScreenBytes](const std::string& program) {
        const child_process::FirstOutput first =
            child_process::readFirstBytes({program}, firstScreenBytes, START_LIMIT);
        if (first.bytes.size() < firstScreenBytes) {
            throw std::runtime_error(program + " ended before its first screen was out");
        }
        return std::chrono::duration<double, std::milli>(first.elapsed).count();
    };
    for (int round = 0; round < START_ROUNDS; ++round) {
        ofGameStarts.push_back(milliseconds(game));
        ofReferenceStarts.push_back(milliseconds(reference));
    }
    ofGame.startMilliseconds = spreadOf(ofGameStarts).median;
    ofReference.startMilliseconds = spreadOf(ofReferenceStarts).median;
}

/// Three rows for a speed: the medians, then the fastest and the slowest runs. The ratio column
/// holds the pairs' ratios: their median, highest and lowest.
void printSpeed(const char* what, const Spread& ofGame, const Spread& ofReference, const Spread& ratios, bool judged) {
    printRow(
        what,
        withSeparators(ofGame.median),
        withSeparators(ofReference.median),
        fixed(ratios.median, 2),
        judged ? ">= " + fixed(SPEED_TARGET, 2) : "",
        judged ? verdict(ratios.median >= SPEED_TARGET) : "");
    printRow(
        "  fastest run; best pair",
        withSeparators(ofGame.highest),
        withSeparators(ofReference.highest),
        fixed(ratios.highest, 2),
        "",
        "");
    printRow(
        "  slowest run; worst pair",
        withSeparators(ofGame.lowest),
        withSeparators(ofReference.lowest),
        fixed(ratios.lowest, 2),
        "",
        "");
}

void printTable(
    const Figures& ofGame, const Figures& ofReference, const SpeedRatios& speedRatios, const ReplyScript& replies) {
    const double writeRatio = ofGame.writesPerScreen / ofReference.writesPerScreen;
    const double memoryRatio =
        static_cast<double>(ofGame.peakKibibytes) / static_cast<double>(ofReference.peakKibibytes);
    const double startRatio = ofGame.startMilliseconds / ofReference.startMilliseconds;

    printRow("", "grimstep", "reference", "ratio", "target", "");
    printSpeed(
        "replies per processor second",
        ofGame.repliesPerProcessorSecond,
        ofReference.repliesPerProcessorSecond,
        speedRatios.byProcessor,
        true);
    printSpeed(
        "replies per second on the clock",
        ofGame.repliesPerClockSecond,
        ofReference.repliesPerClockSecond,
        speedRatios.byClock,
        false);
    printRow(
        "write calls per screen",
        fixed(ofGame.writesPerScreen, 3),
        fixed(ofReference.writesPerScreen, 3),
        fixed(writeRatio, 2),
        "1",
        verdict(ofGame.counts.writes == replies.screens()));
    printRow(
        "heap allocations after start-up",
        std::to_string(ofGame.counts.allocationsAfter),
        std::to_string(ofReference.counts.allocationsAfter),
        "-",
        "0",
        verdict(ofGame.counts.allocationsAfter == 0));
    printRow(
        "  (heap allocations at start-up)",
        std::to_string(ofGame.counts.allocationsAtStart),
        std::to_string(ofReference.counts.allocationsAtStart),
        "-",
        "",
        "");
    printRow(
        "peak memory (KiB)",
        withSeparators(static_cast<double>(ofGame.peakKibibytes)),
        withSeparators(static_cast<double>(ofReference.peakKibibytes)),
        fixed(memoryRatio, 2),
        "",
        "");
    printRow(
        "start-up to first screen (ms)",
        fixed(ofGame.startMilliseconds, 3),
        fixed(ofReference.startMilliseconds, 3),
        fixed(startRatio, 2),
        "<= 1.20",
        verdict(startRatio <= START_TARGET));
    std::printf(
        "\nReplies per second: the median of %d runs each, the game's and the reference's in turns; a ratio is\n"
        "the median of the %d pairs' ratios. Processor time is what each program used itself, so it holds\n"
        "on a busy machine; the clock also counts the waits for the processor, and is not judged.\n"
        "Start-up: the median of %d starts each, on the clock.\n",
        TIMED_PAIRS,
        TIMED_PAIRS,
        START_ROUNDS);
}

int run(const std::string& game, const std::string& reference, const std::string& library, std::size_t count) {
    const SceneTable& table = story::storyTable();
    const ReplyScript replies = makeReplyScript(table, count);
    const TemporaryFile script(replies.input);

#ifdef GRIMSTEP_BENCH_NOT_RELEASE
    std::printf("Note: not a Release build; the release preset's figures are the ones that count.\n\n");
#endif
    std::printf(
        "%zu replies (%zu bad, %zu blank options that stay), %zu screens; every scene shown in %zu "
        "rounds, %zu restarts\n",
        replies.replies,
        replies.invalid,
        replies.stays,
        replies.screens(),
        replies.rounds,
        replies.restarts);

    if (const int processor = pinToOneProcessor(); processor >= 0) {
        std::printf("Every run on processor %d, beside the benchmark that reads its output.\n", processor);
    } else {
        std::printf("Note: the runs could not be kept on one processor; their figures depend on the load.\n");
    }

    Figures ofGame = measureCounts(game, library, script.path(), replies);
    Figures ofReference = measureCounts(reference, library, script.path(), replies);
    const bool same = ofGame.counted.outputHash == ofReference.counted.outputHash &&
                      ofGame.counted.outputBytes == ofReference.counted.outputBytes;
    std::printf(
        "%.1f MB written by each; the game's output and the reference loop's are %s\n\n",
        static_cast<double>(ofGame.counted.outputBytes) / 1e6,
        same ? "identical" : "DIFFERENT");
    if (!same || !ofGame.counted.exitedWith(0) || !ofReference.counted.exitedWith(0)) {
        std::fprintf(
            stderr,
            "The runs do not match (exit statuses %d and %d): no figures.\n",
            ofGame.counted.exitCode(),
            ofReference.counted.exitCode());
        return 1;
    }
    const SpeedRatios speedRatios = measureSpeed(game, reference, script.path(), replies, ofGame, ofReference);
    measureStartUp(game, reference, firstScreen(table).size(), ofGame, ofReference);
    printTable(ofGame, ofReference, speedRatios, replies);
    return 0;
}

}  // namespace
}  // namespace grimstep::bench

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fputs("usage: grimstep_bench GAME REFERENCE_LOOP COUNTING_LIBRARY [REPLIES]\n", stderr);
        return 2;
    }
    try {
        const std::size_t replies = argc == 5 ? std::strtoull(argv[4], nullptr, 10) : grimstep::bench::DEFAULT_REPLIES;
        return grimstep::bench::run(argv[1], argv[2], argv[3], replies);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "grimstep_bench: %s\n", error.what());
        return 1;
    }
}
