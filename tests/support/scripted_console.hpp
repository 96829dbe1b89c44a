// A console for tests: replies come from a string, output goes to a string.
#pragma once

#include "engine/console.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace grimstep::test {

/// A screen as the game handed it over in parts, copied.
struct WrittenScreen {
    std::string bytes;
    std::string complaint;
    std::string text;
    std::vector<ScenePicture> pictures;  ///< only those with lines
    std::vector<std::string> labels;
};

class ScriptedConsole final : public Console {
public:
    explicit ScriptedConsole(std::string input) : input_(std::move(input)) {}

    bool write(std::string_view bytes) override {
        ++writes_;
        if (failWrites_) {
            return false;
        }
        output_ += bytes;
        return true;
    }

    bool writeScreen(std::string_view bytes, const ScreenParts& parts) override {
        if (recordScreens_) {
            WrittenScreen& screen = screens_.emplace_back();
            screen.bytes = bytes;
            screen.complaint = parts.complaint;
            screen.text = parts.text;
            for (const ScenePicture& picture : parts.pictures) {
                if (picture.lineCount > 0) {
                    screen.pictures.push_back(picture);
                }
            }
            screen.labels.assign(parts.labels.begin(), parts.labels.end());
        }
        return write(bytes);
    }

    int readByte() override {
        ++reads_;
        if (taken_ == input_.size()) {
            ranOut_ = true;
            return END_OF_INPUT;
        }
        return static_cast<unsigned char>(input_[taken_++]);
    }

    void waitForKey() override { ++keyWaits_; }

    std::size_t columns() override { return columns_; }

    /// From now on every write fails, as when standard output is closed.
    void failWrites() { failWrites_ = true; }
    /// Keeps a copy of every screen in its parts (see screens()).
    void recordScreens() { recordScreens_ = true; }
    /// From now on the screen is this wide, as a terminal is.
    void setColumns(std::size_t columns) { columns_ = columns; }

    [[nodiscard]] const std::string& output() const { return output_; }
    [[nodiscard]] std::size_t unread() const { return input_.size() - taken_; }
    [[nodiscard]] const std::vector<WrittenScreen>& screens() const { return screens_; }
    [[nodiscard]] int writes() const { return writes_; }
    [[nodiscard]] int reads() const { return reads_; }
    [[nodiscard]] int keyWaits() const { return keyWaits_; }
    /// Whether the game asked for more than the script holds.
    [[nodiscard]] bool ranOut() const { return ranOut_; }

private:
    std::string input_;
    std::size_t taken_ = 0;
    std::string output_;
    int writes_ = 0;
    int reads_ = 0;
    int keyWaits_ = 0;
    bool failWrites_ = false;
    std::size_t columns_ = UNLIMITED_COLUMNS;
    bool ranOut_ = false;
    bool recordScreens_ = false;
    std::vector<WrittenScreen> screens_;
};

}  // namespace grimstep::test
