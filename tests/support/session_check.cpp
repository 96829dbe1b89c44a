/*
 * Runs one GameSession against a console that checks the session as it runs. Every write is read
 * at once through the ScreenReader, and the score is sampled before each write. Runaway writing or
 * reading throws RunawaySession to stop the session. checkSession then checks the end state and
 * returns the report with the first fault recorded. watch is called only after the session is
 * built, because the session takes the console first.
 */
#include "tests/support/session_check.hpp"

#include "engine/console.hpp"
#include "engine/game_session.hpp"

#include <algorithm>
#include <stdexcept>

namespace grimstep::test {
namespace {

/// Thrown out of the session to stop one that breaks a promise and might otherwise never end.
struct RunawaySession : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Feeds the input and reads every write back at once: a pipe's reader sees each write whole.
class CheckingConsole final : public Console {
public:
    // A point scene is one with the AwardPoint effect. Their count is the highest score a session
    // may reach.
    CheckingConsole(const ScreenReader& reader, std::string_view input) : reader_(reader), input_(input) {
        for (const Scene& scene : reader.table().scenes()) {
            pointScenes_ += scene.effect == SceneEffect::AwardPoint ? 1 : 0;
        }
    }

    void watch(const GameSession& session) { session_ = &session; }

    bool write(std::string_view bytes) override {
        // Each pass writes once, before it reads; the farewell is one write more.
        if (++writes_ > input_.size() + 2) {
            throw RunawaySession("more passes than input bytes plus one");
        }
        if (session_ != nullptr) {
            const std::int32_t score = session_->score();
            report.highestScore = std::max(report.highestScore, score);
            if (score < 0 || score > pointScenes_) {
                fail("the score is " + std::to_string(score) + ", outside 0 to " + std::to_string(pointScenes_));
            }
        }
        const std::size_t screensBefore = report.reading.shown.size();
        if (!reader_.readInto(bytes, report.reading)) {
            fail("a write is not made of whole screens, complaints and a closing farewell");
        }
        // Each screen read counts as one pass, whichever write carried it.
        report.passes += report.reading.shown.size() - screensBefore;
        return true;
    }

    int readByte() override {
        if (taken_ == input_.size()) {
            // One read past the end returns END_OF_INPUT. A second read means the session went on
            // regardless, so it is stopped.
            if (++readsAfterEnd_ > 1) {
                throw RunawaySession("reads on after the input ended");
            }
            return END_OF_INPUT;
        }
        return static_cast<unsigned char>(input_[taken_++]);
    }

    void waitForKey() override { ++keyWaits; }

    std::size_t columns() override { return UNLIMITED_COLUMNS; }

    [[nodiscard]] std::int32_t pointScenes() const { return pointScenes_; }

    // Only the first fault is kept, so the report names the earliest broken promise.
    void fail(const std::string& fault) {
        if (report.fault.empty()) {
            report.fault = fault;
        }
    }

    SessionReport report;
    int keyWaits = 0;

private:
    const ScreenReader& reader_;
    std::string_view input_;
    const GameSession* session_ = nullptr;
    std::int32_t pointScenes_ = 0;
    std::size_t taken_ = 0;
    std::size_t writes_ = 0;
    int readsAfterEnd_ = 0;
};

}  // namespace

SessionReport checkSession(const ScreenReader& reader, std::string_view input) {
    CheckingConsole console{reader, input};
    GameSession session{reader.table(), console};
    console.watch(session);
    int status = -1;
    try {
        status = session.run();
    } catch (const RunawaySession& runaway) {
        console.fail(runaway.what());
        return console.report;
    }
    if (status != 0) {
        console.fail("the session ended with status " + std::to_string(status) + " though every write worked");
    }
    if (!console.report.reading.farewell || console.keyWaits != 1) {
        console.fail("the session did not end with the farewell and one wait for a key");
    }
    // Passes count screens, not writes, so this bound differs from the write limit: N input bytes
    // allow at most N + 1 screens.
    if (console.report.passes > input.size() + 1) {
        console.fail("more passes than input bytes plus one");
    }
    // The numbers printed on score screens are checked here, alongside the session's own score
    // sampled in write.
    for (const std::int32_t shown : console.report.reading.scoresShown) {
        if (shown > console.pointScenes()) {
            console.fail("the credits show a score of " + std::to_string(shown));
        }
    }
    return console.report;
}

}  // namespace grimstep::test
