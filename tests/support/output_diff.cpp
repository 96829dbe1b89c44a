/*
 * Explains a mismatch between expected and printed output. Both are cut into screens after each
 * line that starts with "3. ", and the first pair of unequal screens is found. That pair's lines
 * are diffed by trimming the lines they share at the start and at the end. Every line shown passes
 * through escaped, so line feeds and unprintable bytes stay visible. firstScreenDifference is the
 * entry point, and the helpers in the anonymous namespace only serve it.
 */
#include "tests/support/output_diff.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace grimstep::test {
namespace {

/// What ends a screen: the line of its third option.
constexpr std::string_view LAST_OPTION = "3. ";

/// The output cut after each line that starts with the third option's number; what follows the
/// last screen (the farewell) is a part of its own.
std::vector<std::string_view> screensOf(std::string_view output) {
    std::vector<std::string_view> screens;
    std::size_t start = 0;
    for (std::size_t line = 0; line < output.size();) {
        // end is one past the line feed, or the output's size when the last line has none: for
        // "ab" find gives npos, min picks 1, and end is 2.
        const std::size_t end = std::min(output.find('\n', line), output.size() - 1) + 1;
        if (output.substr(line).starts_with(LAST_OPTION)) {
            screens.push_back(output.substr(start, end - start));
            start = end;
        }
        line = end;
    }
    // Bytes after the last "3. " line, such as the farewell, form a last screen of their own; with
    // no such line at all, the whole output is one screen.
    if (start < output.size()) {
        screens.push_back(output.substr(start));
    }
    return screens;
}

/// The lines of a screen, each with its line feed.
std::vector<std::string_view> linesWithEnds(std::string_view screen) {
    std::vector<std::string_view> lines;
    while (!screen.empty()) {
        const std::size_t end = std::min(screen.find('\n'), screen.size() - 1) + 1;
        lines.push_back(screen.substr(0, end));
        screen.remove_prefix(end);
    }
    return lines;
}

/// The lines that differ, between the lines both share at the start and at the end.
std::string lineDiff(std::string_view expected, std::string_view actual) {
    const auto before = linesWithEnds(expected);
    const auto after = linesWithEnds(actual);
    std::size_t same = 0;
    while (same < before.size() && same < after.size() && before[same] == after[same]) {
        ++same;
    }
    std::size_t sameAtEnd = 0;
    // The tail count stops where the head ended, so no line counts as shared at both ends. size()
    // - same cannot underflow, since same never exceeds either size.
    while (sameAtEnd < before.size() - same && sameAtEnd < after.size() - same &&
           before[before.size() - 1 - sameAtEnd] == after[after.size() - 1 - sameAtEnd]) {
        ++sameAtEnd;
    }
    std::string diff;
    // One shared line is kept as context on each side. It is taken from expected, which is equal
    // to actual there.
    if (same > 0) {
        diff += "  " + escaped(before[same - 1]) + "\n";
    }
    for (std::size_t i = same; i < before.size() - sameAtEnd; ++i) {
        diff += "- " + escaped(before[i]) + "\n";
    }
    for (std::size_t i = same; i < after.size() - sameAtEnd; ++i) {
        diff += "+ " + escaped(after[i]) + "\n";
    }
    if (sameAtEnd > 0) {
        diff += "  " + escaped(before[before.size() - sameAtEnd]) + "\n";
    }
    return diff;
}

}  // namespace

std::string escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                // Printable ASCII stays as it is. Every other byte becomes \xNN from its unsigned
                // value, so byte 0xE9 shows as \xe9.
                if (c >= ' ' && c <= '~') {
                    out += c;
                } else {
                    std::array<char, 8> hex{};
                    std::snprintf(hex.data(), hex.size(), "\\x%02x", static_cast<unsigned char>(c));
                    out += hex.data();
                }
        }
    }
    return out;
}

std::string firstScreenDifference(std::string_view expected, std::string_view actual) {
    if (expected == actual) {
        return {};
    }
    const auto expectedScreens = screensOf(expected);
    const auto actualScreens = screensOf(actual);
    std::size_t at = 0;
    while (at < expectedScreens.size() && at < actualScreens.size() && expectedScreens[at] == actualScreens[at]) {
        ++at;
    }
    // When one output has fewer screens, its missing screen is empty, so the diff shows only the
    // other side's lines.
    const std::string_view before = at < expectedScreens.size() ? expectedScreens[at] : std::string_view{};
    const std::string_view after = at < actualScreens.size() ? actualScreens[at] : std::string_view{};
    // Screens are counted from 1: when the first two screens match and the third does not, at is 2
    // and the message says screen 3.
    return "screen " + std::to_string(at + 1) + " of " + std::to_string(expectedScreens.size()) +
           " expected differs (- expected, + actual; " + std::to_string(expected.size()) + " bytes expected, " +
           std::to_string(actual.size()) + " printed):\n" + lineDiff(before, after);
}

}  // namespace grimstep::test
