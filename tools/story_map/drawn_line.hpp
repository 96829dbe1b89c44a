// Whether a line of a scene's text looks drawn rather than written. The story map shows such a
// line as "(picture)"; the story's tests hold every such line to a picture that the story marks.
#pragma once

#include <algorithm>
#include <cctype>
#include <string_view>

namespace grimstep::map {

/// A line of a picture: aligned with three spaces in a row, which prose never is, or drawn
/// without a single letter or digit.
inline bool looksDrawn(std::string_view line) {
    const bool aligned = line.find("   ") != std::string_view::npos;
    const bool strokesOnly =
        line.find_first_not_of(" \t") != std::string_view::npos &&
        std::none_of(line.begin(), line.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
    return aligned || strokesOnly;
}

}  // namespace grimstep::map
