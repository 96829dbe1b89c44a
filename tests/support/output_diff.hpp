// Where output departs from what was expected, told so a reader sees every byte: the first screen
// that differs, line by line, with line feeds, tabs and other unprintable bytes made visible.
#pragma once

#include <string>
#include <string_view>

namespace grimstep::test {

/// Line feeds, tabs and other unprintable bytes made visible.
std::string escaped(std::string_view text);

/// Nothing when `actual` is `expected` byte for byte; else which screen differs first (a screen
/// runs to the end of its "3. " line: any complaint before it belongs to it), and that screen's
/// lines, escaped, from the first that differs to the last: "-" expected, "+" actual.
std::string firstScreenDifference(std::string_view expected, std::string_view actual);

}  // namespace grimstep::test
