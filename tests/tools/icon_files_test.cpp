// The icon: its drawing, our PNG and icon files, and the committed files in packaging/icons
// showing the drawing, pixel for pixel, whatever bytes the encoder chose for it; and, once, that
// the encoder draws the committed bytes again, as a rebuild anywhere must.
#include "tests/tools/png_decode.hpp"
#include "tools/icon/deflate.hpp"
#include "tools/icon/icon_drawing.hpp"
#include "tools/icon/png_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace grimstep::icon {
namespace {

Bytes bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

std::uint32_t bigEndianAt(const Bytes& bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

// The pixel at (x, y) as 0xRRGGBBAA.
std::uint32_t pixel(const Image& image, int x, int y) {
    const auto at = (static_cast<std::size_t>(y) * image.size + x) * 4;
    return bigEndianAt(image.rgba, at);
}

TEST(IconFiles, ChecksumsGiveTheirKnownValues) {
    EXPECT_EQ(crc32(bytesOf("123456789")), 0xcbf43926U);
    EXPECT_EQ(crc32(bytesOf("")), 0U);
    EXPECT_EQ(adler32(bytesOf("Wikipedia")), 0x11e60398U);
    EXPECT_EQ(adler32(bytesOf("")), 1U);
}

TEST(IconFiles, DrawingShowsTheLetterOnTheTileAboveTheWater) {
    const Image image = drawIcon(40);  // one pixel per quarter cell
    ASSERT_EQ(image.rgba.size(), 40U * 40U * 4U);
    EXPECT_EQ(pixel(image, 0, 0), 0x00000000U) << "the rounded corner is transparent";
    EXPECT_EQ(pixel(image, 39, 39), 0x00000000U);
    EXPECT_EQ(pixel(image, 20, 1), 0x000000ffU) << "the tile";
    EXPECT_EQ(pixel(image, 20, 6), 0xccccccffU) << "the G's top";
    EXPECT_EQ(pixel(image, 11, 16), 0xccccccffU) << "the G's left side";
    EXPECT_EQ(pixel(image, 18, 16), 0x000000ffU) << "inside the G";
    EXPECT_EQ(pixel(image, 20, 34), 0x7fa8d8ffU) << "the G's bottom under water";
    EXPECT_EQ(pixel(image, 5, 36), 0x1d4e89ffU) << "the water";
    const std::uint32_t edge = pixel(image, 1, 1) & 0xffU;
    EXPECT_GT(edge, 0U) << "the corner's edge is smoothed";
    EXPECT_LT(edge, 255U);
}

/// A picture of `size` x `size` in which no two pixels are alike, opaque or not: more colours than
/// a palette holds.
Image everyPixelItsOwn(int size) {
    Image image{.size = size, .rgba = {}};
    for (int index = 0; index < size * size; ++index) {
        image.rgba.insert(
            image.rgba.end(),
            {static_cast<std::uint8_t>(index),
             static_cast<std::uint8_t>(index >> 8),
             0x80,
             static_cast<std::uint8_t>(index % 2 == 0 ? 255 : 0x7f)});
    }
    return image;
}

/// The chunk types of a PNG, in order.
std::vector<std::string> chunkTypes(const Bytes& png) {
    std::vector<std::string> types;
    for (std::size_t at = 8; at + 8 <= png.size(); at += 12 + bigEndianAt(png, at)) {
        types.emplace_back(
            png.begin() + static_cast<std::ptrdiff_t>(at + 4), png.begin() + static_cast<std::ptrdiff_t>(at + 8));
    }
    return types;
}

// The drawing, of a few colours and their smoothed edges, is written with a palette; a picture of
// more colours, and every picture of the Windows icon, in RGBA. Each reads back as it was.
TEST(IconFiles, PngHeaderNamesTheSizeAndTheColours) {
    struct Case {
        const char* what;
        Image image;
        Bytes png;
        int colourType;
        std::vector<std::string> chunks;
    };
    const std::vector<Case> cases{
        {"the drawing", drawIcon(24), encodePng(drawIcon(24)), 3, {"IHDR", "PLTE", "tRNS", "IDAT", "IEND"}},
        {"more colours than a palette holds",
         everyPixelItsOwn(24),
         encodePng(everyPixelItsOwn(24)),
         6,
         {"IHDR", "IDAT", "IEND"}},
        {"the drawing for the Windows icon", drawIcon(24), encodeRgbaPng(drawIcon(24)), 6, {"IHDR", "IDAT", "IEND"}},
    };
    for (const Case& each : cases) {
        const Bytes& png = each.png;
        ASSERT_GT(png.size(), 33U) << each.what;
        EXPECT_EQ(Bytes(png.begin(), png.begin() + 8), (Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}))
            << each.what;
        EXPECT_EQ(bigEndianAt(png, 16), 24U) << each.what;
        EXPECT_EQ(bigEndianAt(png, 20), 24U) << each.what;
        EXPECT_EQ(png[24], 8) << each.what << ": bits per sample";
        EXPECT_EQ(png[25], each.colourType) << each.what << ": 3 is a palette, 6 RGBA";
        EXPECT_EQ(bigEndianAt(png, 29), crc32(Bytes(png.begin() + 12, png.begin() + 29))) << each.what;
        EXPECT_EQ(chunkTypes(png), each.chunks) << each.what;
        EXPECT_EQ(test::decodePng(png).rgba, each.image.rgba) << each.what << " does not read back as it was";
    }
}

// The palette lists the colours seen through first, so that their transparency is all the tRNS
// chunk says: a solid colour needs no entry there.
TEST(IconFiles, PaletteNamesTheTransparencyOfTheColoursSeenThroughAlone) {
    const Bytes png = encodePng(drawIcon(24));
    const std::set<std::uint32_t> colours = [] {
        const Image image = drawIcon(24);
        std::set<std::uint32_t> seen;
        for (int y = 0; y < image.size; ++y) {
            for (int x = 0; x < image.size; ++x) {
                seen.insert(pixel(image, x, y));
            }
        }
        return seen;
    }();
    const auto seenThrough =
        std::count_if(colours.begin(), colours.end(), [](std::uint32_t rgba) { return (rgba & 0xffU) != 0xffU; });
    const std::uint32_t paletteBytes = bigEndianAt(png, 33);
    const std::size_t transparency = 33 + 12 + paletteBytes;
    EXPECT_EQ(paletteBytes, 3 * colours.size());
    EXPECT_EQ(bigEndianAt(png, transparency), static_cast<std::uint32_t>(seenThrough));
}

// A code made for the data is complete (every string of bits begins a code, which some decoders
// insist on) and no code is longer than deflate allows, however lopsided the counts.
TEST(IconFiles, HuffmanCodesAreCompleteAndWithinTheirLimit) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> counts;
        int limit;
    };
    std::vector<std::uint32_t> fibonacci{1, 1};
    while (fibonacci.size() < 30) {
        fibonacci.push_back(fibonacci[fibonacci.size() - 1] + fibonacci[fibonacci.size() - 2]);
    }
    const std::vector<Case> cases{
        {"even counts", {5, 5, 5, 5}, 15},
        {"one symbol seen, at the end", {0, 0, 0, 9}, 15},
        {"none seen", {0, 0, 0}, 15},
        {"counts that would make a code 29 bits long", fibonacci, 15},
        {"the same for the code lengths' code",
         std::vector<std::uint32_t>(fibonacci.begin(), fibonacci.begin() + 19),
         7},
    };
    for (const Case& each : cases) {
        const std::vector<int> lengths = huffmanLengths(each.counts, each.limit);
        ASSERT_EQ(lengths.size(), each.counts.size()) << each.what;
        double kraft = 0;
        for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
            EXPECT_LE(lengths[symbol], each.limit) << each.what;
            EXPECT_TRUE(each.counts[symbol] == 0 || lengths[symbol] > 0)
                << each.what << ": symbol " << symbol << " has no code";
            kraft += lengths[symbol] == 0 ? 0.0 : 1.0 / static_cast<double>(1U << lengths[symbol]);
        }
        EXPECT_EQ(kraft, 1.0) << each.what << ": the code is not complete";
    }
}

TEST(IconFiles, IcoDirectoryPointsAtEachPng) {
    const std::array<IconEntry, 2> entries{{{.size = 16, .png = {1, 2, 3}}, {.size = 256, .png = {4, 5}}}};
    const Bytes ico = encodeIco(entries);
    const Bytes expected{0,  0,  1, 0, 2, 0,                                  // an icon of two images
                         16, 16, 0, 0, 1, 0, 32, 0, 3, 0, 0, 0, 38, 0, 0, 0,  // 16 x 16, 3 bytes at 38
                         0,  0,  0, 0, 1, 0, 32, 0, 2, 0, 0, 0, 41, 0, 0, 0,  // 256 x 256 (written 0), 2 bytes at 41
                         1,  2,  3, 4, 5};
    EXPECT_EQ(ico, expected);
}

Bytes fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> committedNames() {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(GRIMSTEP_ICONS_DIR)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

/// What differs between a picture read back and the drawing at its size, or nothing.
std::optional<std::string> differenceFromTheDrawing(const Image& got) {
    const Image drawn = drawIcon(got.size);
    for (int y = 0; y < got.size; ++y) {
        for (int x = 0; x < got.size; ++x) {
            if (pixel(got, x, y) != pixel(drawn, x, y)) {
                std::ostringstream out;
                out << std::hex << "at (" << std::dec << x << ", " << y << ") it has 0x" << std::hex << pixel(got, x, y)
                    << " (RGBA), the drawing 0x" << pixel(drawn, x, y);
                return out.str();
            }
        }
    }
    return std::nullopt;
}

/// The picture each file is expected to show, as a failure names it.
std::string expectedPicture(int size) {
    return "the icon drawn at " + std::to_string(size) + " x " + std::to_string(size) +
           " (drawIcon: the title screen's G on its dark tile above the water)";
}

/// Holds a picture read back from `name` to the drawing at its size.
void expectTheDrawing(const std::string& name, const Image& got) {
    if (const auto difference = differenceFromTheDrawing(got)) {
        ADD_FAILURE() << name << " should show " << expectedPicture(got.size) << "; " << *difference
                      << ". Redraw it: cmake --build --preset dev --target icons";
    }
}

TEST(IconFiles, CommittedPicturesAreTheDrawing) {
    const std::filesystem::path folder = GRIMSTEP_ICONS_DIR;
    std::set<std::string> drawn;
    for (const IconFile& file : drawIconFiles()) {
        drawn.insert(file.name);
        const std::string name = "packaging/icons/" + file.name;
        const Bytes committed = fileBytes(folder / file.name);
        try {
            if (file.name.ends_with(".png")) {
                const Image got = test::decodePng(committed);
                EXPECT_EQ(got.size, test::decodePng(file.bytes).size) << name << " is not the size its name says";
                expectTheDrawing(name, got);
            } else if (file.name.ends_with(".ico")) {
                std::vector<int> sizes;
                for (const Image& got : test::decodeIco(committed)) {
                    sizes.push_back(got.size);
                    expectTheDrawing(name + " (" + std::to_string(got.size) + " px)", got);
                }
                EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 64, 256})) << name << " holds other sizes";
            } else {
                // The SVG is the drawing itself, as text: there is no other way to write it.
                EXPECT_TRUE(committed == file.bytes) << name << " is not the drawing's SVG";
            }
        } catch (const test::DecodeError& error) {
            ADD_FAILURE() << name << " cannot be read: " << error.what();
        }
    }
    EXPECT_EQ(committedNames(), drawn);
}

// Pictures written by another encoder, in other bytes: a palette with transparency and the best
// compression (dynamic Huffman codes), and RGBA in stored blocks, with every row filter.
TEST(IconFiles, TheSamePictureInOtherBytesReadsAsTheDrawing) {
    const std::filesystem::path folder = GRIMSTEP_ICON_PICTURES_DIR;
    for (const char* name : {"grimstep-48-palette.png", "grimstep-24-stored.png"}) {
        const Image got = test::decodePng(fileBytes(folder / name));
        EXPECT_EQ(got.size, std::stoi(std::string(name).substr(9))) << name;
        expectTheDrawing(name, got);
    }
}

TEST(IconFiles, AnotherPictureIsNotTheDrawing) {
    Image moved = drawIcon(24);
    std::rotate(moved.rgba.begin(), moved.rgba.begin() + 4, moved.rgba.end());  // one pixel to the left
    EXPECT_TRUE(differenceFromTheDrawing(test::decodePng(encodePng(moved))).has_value());
    EXPECT_FALSE(differenceFromTheDrawing(test::decodePng(encodePng(drawIcon(24)))).has_value());
}

// The one comparison of bytes: the encoder's output depends on the pixels alone, so the icons drawn
// here are the committed bytes, as every build and rebuild of a release relies on.
TEST(ReproducibleIcons, DrawnAgainAsTheCommittedBytes) {
    for (const IconFile& file : drawIconFiles()) {
        EXPECT_TRUE(fileBytes(std::filesystem::path(GRIMSTEP_ICONS_DIR) / file.name) == file.bytes)
            << "packaging/icons/" << file.name
            << " is not what grimstep-icon writes for it here: cmake --build --preset dev --target icons";
    }
}

}  // namespace
}  // namespace grimstep::icon
