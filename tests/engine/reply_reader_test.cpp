/*
 * Checks that ReplyReader turns console bytes into replies: a Number for each signed decimal in
 * 32-bit range, Invalid for anything else, and EndOfInput once the bytes run out. Each case feeds
 * its input to a scripted console, expects its replies in order, then EndOfInput twice, and checks
 * that no byte was left unread. The cases show that a word that is not a number throws away the
 * rest of its line, while a number out of range does not: "abc 1" loses the 1, but "2147483648
 * -2147483649 1" keeps it.
 */
#include "engine/reply_reader.hpp"
#include "tests/support/scripted_console.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace grimstep {
namespace {

using Kind = Reply::Kind;
// Number replies carry the parsed value in their second field.
constexpr Reply number(std::int32_t n) { return {Kind::Number, n}; }
constexpr Reply INVALID{Kind::Invalid, 0};
constexpr Reply END{Kind::EndOfInput, 0};

struct ReadCase {
    const char* name;
    std::string input;
    std::vector<Reply> replies;  // then the end of input, read twice to show it stays ended
};

// Lets gtest print a failing case by its name instead of by its bytes.
void PrintTo(const ReadCase& read, std::ostream* out) { *out << read.name; }

class ReadingReplies : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadingReplies, TakesNumbersAsPercentDDoes) {
    test::ScriptedConsole console{GetParam().input};
    ReplyReader reader{console};
    for (const Reply& expected : GetParam().replies) {
        EXPECT_EQ(reader.next(), expected);
    }
    EXPECT_EQ(reader.next(), END);
    EXPECT_EQ(reader.next(), END);
    // Zero unread bytes shows that the reader took the whole input, trailing blanks and line ends
    // included, before it reported the end.
    EXPECT_EQ(console.unread(), 0U);
}

// Each case's name becomes its test name. In number_then_letters the digits end at x, so 2 is a
// reply, then "x" is Invalid and takes the 9 with it.
INSTANTIATE_TEST_SUITE_P(
    ReplyReader,
    ReadingReplies,
    ::testing::Values(
        ReadCase{"nothing", "", {}},
        ReadCase{"only_white_space", " \n\t\n\r\n", {}},
        ReadCase{"one_line", "3\n", {number(3)}},
        ReadCase{"no_line_break_at_the_end", "3", {number(3)}},
        ReadCase{"empty_lines_first", "\n\n  \n2\n", {number(2)}},
        ReadCase{"plus_sign_and_leading_zeros", "+2 02 -0 +0007\n", {number(2), number(2), number(0), number(7)}},
        ReadCase{"negative", "-1\n", {number(-1)}},
        ReadCase{"two_numbers_on_a_line", "1 2\n3\n", {number(1), number(2), number(3)}},
        ReadCase{"the_32_bit_limits", "2147483647 -2147483648\n", {number(2147483647), number(-2147483648)}},
        ReadCase{"one_past_the_limits", "2147483648 -2147483649 1\n", {INVALID, INVALID, number(1)}},
        ReadCase{"endless_digits", "99999999999999999999999999999999 2\n", {INVALID, number(2)}},
        // Forty digits, 2 (and -1) more than a multiple of 2^64: a count that wrapped would take them
        // for a choice.
        ReadCase{
            "forty_digits",
            "1844674407370955161600000000000000000002 -1844674407370955161600000000000000000001 3\n",
            {INVALID, INVALID, number(3)}},
        ReadCase{"letters_lose_the_rest_of_the_line", "abc 1\n2\n", {INVALID, number(2)}},
        ReadCase{"punctuation", "?!\n.5\n", {INVALID, INVALID}},
        ReadCase{"sign_alone", "- 3\n+\n4\n", {INVALID, INVALID, number(4)}},
        ReadCase{"number_then_letters", "2x 9\n3\n", {number(2), INVALID, number(3)}},
        ReadCase{"letters_at_the_end", "abc", {INVALID}},
        ReadCase{"windows_line_ends", "1\r\n2\r\n", {number(1), number(2)}},
        ReadCase{"a_zero_byte", std::string("\0 1\n2", 5), {INVALID, number(2)}}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks that next() stops right after the byte that ends a number, so a later read starts on the
// next word.
TEST(ReplyReader, ReadsNoFurtherThanTheCharacterAfterTheNumber) {
    test::ScriptedConsole console{"12 345"};
    ReplyReader reader{console};
    EXPECT_EQ(reader.next(), number(12));
    EXPECT_EQ(console.unread(), 3U);  // the space was looked at; "345" waits for the next read
}

}  // namespace
}  // namespace grimstep
