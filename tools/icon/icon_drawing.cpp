#include "tools/icon/icon_drawing.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

namespace grimstep::icon {
namespace {

// The drawing, in quarters of a title-screen cell: the tile is ten cells, 40 quarters, wide.
constexpr int TILE = 40;
constexpr int CORNER_RADIUS = 6;
// The flood's surface: halfway up the G's last row, as the hallway's water stands at the end.
constexpr int WATER_LEVEL = 32;

struct Box {
    int left, top, right, bottom;
};

// The G of the title screen's banner, one box per run of cells.
constexpr std::array<Box, 5> LETTER_G{{
    {14, 4, 30, 12},   // the top, GGGG
    {10, 12, 14, 20},  // the left side, G
    {10, 20, 14, 28},  // G
    {22, 20, 30, 28},  // the inward stroke, GG
    {14, 28, 30, 36},  // the bottom, GGGG
}};

struct Colour {
    std::uint8_t red, green, blue;
};
constexpr Colour TILE_COLOUR{0x00, 0x00, 0x00};    // the terminal's black
constexpr Colour LETTER_COLOUR{0xcc, 0xcc, 0xcc};  // and its grey
constexpr Colour WATER_COLOUR{0x1d, 0x4e, 0x89};
constexpr Colour DROWNED_LETTER_COLOUR{0x7f, 0xa8, 0xd8};  // the grey seen through the water

// Samples per pixel along each axis.
constexpr int SAMPLES = 16;

// The painted colour at a point, given in units of 1/scale quarter; nothing outside the tile.
const Colour* colourAt(std::int64_t x, std::int64_t y, std::int64_t scale) {
    const std::int64_t tile = TILE * scale;
    if (x < 0 || y < 0 || x >= tile || y >= tile) {
        return nullptr;
    }
    // The rounded corners: a point in a corner's square must lie within its circle.
    const std::int64_t radius = CORNER_RADIUS * scale;
    const std::int64_t cornerX = x < radius ? radius : (x >= tile - radius ? tile - radius : x);
    const std::int64_t cornerY = y < radius ? radius : (y >= tile - radius ? tile - radius : y);
    const std::int64_t dx = x - cornerX;
    const std::int64_t dy = y - cornerY;
    if (dx * dx + dy * dy > radius * radius) {
        return nullptr;
    }
    bool inLetter = false;
    for (const Box& box : LETTER_G) {
        inLetter = inLetter ||
                   (x >= box.left * scale && x < box.right * scale && y >= box.top * scale && y < box.bottom * scale);
    }
    if (y >= WATER_LEVEL * scale) {
        return inLetter ? &DROWNED_LETTER_COLOUR : &WATER_COLOUR;
    }
    return inLetter ? &LETTER_COLOUR : &TILE_COLOUR;
}

constexpr std::string_view HEX_DIGITS = "0123456789abcdef";

std::string hex(Colour colour) {
    std::string text = "#";
    for (const std::uint8_t part : {colour.red, colour.green, colour.blue}) {
        text += HEX_DIGITS[part / 16];
        text += HEX_DIGITS[part % 16];
    }
    return text;
}

// An SVG path of the letter's boxes, each cut to the rows from `top` to `bottom`.
std::string letterPath(int top, int bottom) {
    std::ostringstream path;
    for (const Box& box : LETTER_G) {
        const int from = box.top > top ? box.top : top;
        const int to = box.bottom < bottom ? box.bottom : bottom;
        if (from < to) {
            path << 'M' << box.left << ' ' << from << 'H' << box.right << 'V' << to << 'H' << box.left << 'Z';
        }
    }
    return path.str();
}

// Whether a boundary of the drawing (an edge of the tile, of its corners, of a box or of the
// water) lies between the first and the last sample, so that samples can differ in colour.
bool crossesBoundary(std::int64_t first, std::int64_t last, std::int64_t scale, bool vertical) {
    const auto between = [&](int boundary) { return first < boundary * scale && boundary * scale <= last; };
    bool crosses = between(0) || between(TILE) || between(CORNER_RADIUS) || between(TILE - CORNER_RADIUS);
    for (const Box& box : LETTER_G) {
        crosses =
            crosses || (vertical ? between(box.left) || between(box.right) : between(box.top) || between(box.bottom));
    }
    return crosses || (!vertical && between(WATER_LEVEL));
}

// Whether a span of samples lies, at least in part, in a corner's rows or columns.
bool nearCorner(std::int64_t first, std::int64_t last, std::int64_t scale) {
    return first < CORNER_RADIUS * scale || last >= (TILE - CORNER_RADIUS) * scale;
}

// Samples per pixel in all.
constexpr std::int64_t ALL_SAMPLES = std::int64_t{SAMPLES} * SAMPLES;

// A sample's point, along one axis: ((pixel * SAMPLES + sample) * 2 + 1) / (2 * SAMPLES * size) of
// the tile, in units of 1/scale quarter (scale = 2 * SAMPLES * size), that numerator times TILE.
std::int64_t sampleAt(int pixel, int sample) { return ((std::int64_t{pixel} * SAMPLES + sample) * 2 + 1) * TILE; }

// One pixel, averaged over its samples: colour by the covered samples alone, coverage as alpha,
// both rounded to nearest.
std::array<std::uint8_t, 4> drawPixel(int column, int row, int size) {
    const std::int64_t scale = std::int64_t{2} * SAMPLES * size;
    const std::int64_t left = sampleAt(column, 0);
    const std::int64_t right = sampleAt(column, SAMPLES - 1);
    const std::int64_t top = sampleAt(row, 0);
    const std::int64_t bottom = sampleAt(row, SAMPLES - 1);
    // Where no boundary passes between its samples, a pixel is one colour: one sample stands for
    // all of them, and gives the very same average.
    const bool uniform = !crossesBoundary(left, right, scale, true) && !crossesBoundary(top, bottom, scale, false) &&
                         !(nearCorner(left, right, scale) && nearCorner(top, bottom, scale));
    if (uniform) {
        const Colour* colour = colourAt(left, top, scale);
        if (colour == nullptr) {
            return {0, 0, 0, 0};
        }
        return {colour->red, colour->green, colour->blue, 255};
    }
    std::int64_t covered = 0;
    std::array<std::int64_t, 3> sums{};
    for (int sampleY = 0; sampleY < SAMPLES; ++sampleY) {
        for (int sampleX = 0; sampleX < SAMPLES; ++sampleX) {
            const Colour* colour = colourAt(sampleAt(column, sampleX), sampleAt(row, sampleY), scale);
            if (colour != nullptr) {
                ++covered;
                sums[0] += colour->red;
                sums[1] += colour->green;
                sums[2] += colour->blue;
            }
        }
    }
    std::array<std::uint8_t, 4> rgba{};
    for (std::size_t part = 0; part < sums.size(); ++part) {
        rgba[part] = covered == 0 ? 0 : static_cast<std::uint8_t>((sums[part] * 2 + covered) / (covered * 2));
    }
    rgba[3] = static_cast<std::uint8_t>((covered * 255 * 2 + ALL_SAMPLES) / (ALL_SAMPLES * 2));
    return rgba;
}

}  // namespace

Image drawIcon(int size) {
    Image image{.size = size, .rgba = {}};
    image.rgba.reserve(static_cast<std::size_t>(size) * size * 4);
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            const std::array<std::uint8_t, 4> rgba = drawPixel(column, row, size);
            image.rgba.insert(image.rgba.end(), rgba.begin(), rgba.end());
        }
    }
    return image;
}

std::string iconSvg() {
    const int arcStart = TILE - CORNER_RADIUS;
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " << TILE << ' ' << TILE << "\">\n"
        << "  <!-- The G of the title screen, a cell for each letter G it is drawn with, cells as tall as a\n"
        << "       terminal's characters are (twice their width), and the flood of the hallway at home. -->\n"
        << "  <rect width=\"" << TILE << "\" height=\"" << TILE << "\" rx=\"" << CORNER_RADIUS << "\" fill=\""
        << hex(TILE_COLOUR) << "\"/>\n"
        << "  <path fill=\"" << hex(LETTER_COLOUR) << "\" d=\"" << letterPath(0, WATER_LEVEL) << "\"/>\n"
        << "  <path fill=\"" << hex(WATER_COLOUR) << "\" d=\"M0 " << WATER_LEVEL << 'H' << TILE << 'V' << arcStart
        << 'A' << CORNER_RADIUS << ' ' << CORNER_RADIUS << " 0 0 1 " << arcStart << ' ' << TILE << 'H' << CORNER_RADIUS
        << 'A' << CORNER_RADIUS << ' ' << CORNER_RADIUS << " 0 0 1 0 " << arcStart << "Z\"/>\n"
        << "  <path fill=\"" << hex(DROWNED_LETTER_COLOUR) << "\" d=\"" << letterPath(WATER_LEVEL, TILE) << "\"/>\n"
        << "</svg>\n";
    return svg.str();
}

}  // namespace grimstep::icon
