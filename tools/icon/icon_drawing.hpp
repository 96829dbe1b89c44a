// The game's icon: the G of the title screen, a cell for each letter G it is drawn with, on a dark
// tile, with the hallway's flood risen halfway up its last row. One table of shapes draws it at
// every size, and as SVG, so the pictures cannot drift apart.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace grimstep::icon {

/// A square picture in 8-bit RGBA, rows top to bottom, not premultiplied.
struct Image {
    int size = 0;
    std::vector<std::uint8_t> rgba;
};

/// The icon at size x size pixels, each pixel the average of 16 x 16 samples: integer arithmetic
/// only, so every compiler and machine draws the same bytes.
Image drawIcon(int size);

/// The same drawing as a scalable SVG document.
std::string iconSvg();

}  // namespace grimstep::icon
