// Nothing is allocated on the heap while the game plays: this program replaces the global
// operator new and counts every call from the first screen to the farewell, while a long random
// game is played through a console that allocates nothing itself.
#include "engine/console.hpp"
#include "engine/game_session.hpp"
#include "story/story.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <string_view>

namespace {

/// Whether calls are being counted, and how many there were since.
bool counting = false;
std::size_t allocations = 0;

void* allocate(std::size_t size, std::size_t alignment = alignof(std::max_align_t)) {
    if (counting) {
        ++allocations;
    }
    // aligned_alloc wants a multiple of the alignment, and never 0.
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    void* memory = alignment <= alignof(std::max_align_t)
                       ? std::malloc(size == 0 ? 1 : size)
                       : std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return memory;
}

}  // namespace

// NOLINTBEGIN(readability-inconsistent-declaration-parameter-name): the standard's own names vary
void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
    return allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return allocate(size, static_cast<std::size_t>(alignment));
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t /*size*/) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t /*size*/) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t /*alignment*/) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t /*alignment*/) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept {
    std::free(memory);
}
// NOLINTEND(readability-inconsistent-declaration-parameter-name)

namespace grimstep::test {
namespace {

constexpr int REPLIES = 50'000;

/// Replies the game must refuse, of every kind: numbers off the menu, one of forty digits, lines
/// without a number, and blank lines before a number.
constexpr std::array<std::string_view, 8> REFUSED = {
    "0\n", "4\n", "-1\n", "2147483648\n", "1844674407370955161600000000000000000002\n", "abc\n", "?!\n", "\n\n 5\n"};

/// A long random game: mostly options that go on, so that it never quits, sometimes a refused reply.
/// `shown` learns which scenes it shows.
std::string randomGame(std::array<bool, END_THRESHOLD + 1>& shown) {
    std::mt19937 random(17);
    std::string replies;
    std::int32_t at = FIRST_SCENE;
    shown[static_cast<std::size_t>(at)] = true;
    for (int reply = 0; reply < REPLIES; ++reply) {
        if (std::uniform_int_distribution<int>(1, 10)(random) == 1) {
            replies += REFUSED[std::uniform_int_distribution<std::size_t>(0, REFUSED.size() - 1)(random)];
            continue;
        }
        const Scene& scene = *story::storyTable().find(at);
        std::size_t option = 0;
        do {
            option = std::uniform_int_distribution<std::size_t>(0, OPTION_COUNT - 1)(random);
        } while (scene.options[option].target > END_THRESHOLD);
        replies += std::to_string(option + 1) + (reply % 7 == 0 ? "\r\n" : " ");
        at = scene.options[option].target;
        shown[static_cast<std::size_t>(at)] = true;
    }
    return replies;
}

/// A console that allocates nothing: replies from a string made beforehand, output only counted.
/// Counting allocations starts once the first screen is out.
class CountingConsole final : public Console {
public:
    CountingConsole(std::string_view replies, std::size_t columns) : replies_(replies), columns_(columns) {}

    bool write(std::string_view bytes) override {
        bytes_ += bytes.size();
        return true;
    }
    bool writeScreen(std::string_view bytes, const ScreenParts& /*parts*/) override {
        ++screens_;
        counting = true;
        return write(bytes);
    }
    int readByte() override {
        return taken_ < replies_.size() ? static_cast<unsigned char>(replies_[taken_++]) : END_OF_INPUT;
    }
    void waitForKey() override { counting = false; }
    std::size_t columns() override { return columns_; }

    [[nodiscard]] std::size_t screens() const { return screens_; }
    [[nodiscard]] std::size_t bytes() const { return bytes_; }

private:
    std::string_view replies_;
    std::size_t taken_ = 0;
    std::size_t columns_;
    std::size_t screens_ = 0;
    std::size_t bytes_ = 0;
};

class NothingAllocated : public ::testing::TestWithParam<std::size_t> {};

TEST_P(NothingAllocated, WhilePlayingALongGame) {
    std::array<bool, END_THRESHOLD + 1> shown{};
    const std::string replies = randomGame(shown);
    for (const Scene& scene : story::storyTable().scenes()) {
        ASSERT_TRUE(shown[static_cast<std::size_t>(scene.number)]) << "the game never shows scene " << scene.number;
    }
    CountingConsole console(replies, GetParam());
    GameSession session(story::storyTable(), console);
    allocations = 0;
    const int status = session.run();
    counting = false;
    EXPECT_EQ(status, 0);
    EXPECT_EQ(console.screens(), REPLIES + 1U) << "each reply shows one screen";
    EXPECT_EQ(allocations, 0U) << "allocations while " << console.screens() << " screens (" << console.bytes()
                               << " bytes) were played";
}

// Through a pipe, and at a narrow terminal, where long lines are broken.
INSTANTIATE_TEST_SUITE_P(
    Playing, NothingAllocated, ::testing::Values(Console::UNLIMITED_COLUMNS, std::size_t{30}), [](const auto& info) {
        return info.param == Console::UNLIMITED_COLUMNS ? std::string("unlimited_columns")
                                                        : std::to_string(info.param) + "_columns";
    });

}  // namespace
}  // namespace grimstep::test
