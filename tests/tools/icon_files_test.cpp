// The icon: its drawing, our PNG and icon files, and the committed files in packaging/icons being
// exactly what the drawing gives, so that nobody edits one without the other.
#include "tools/icon/icon_drawing.hpp"
#include "tools/icon/png_file.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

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

TEST(IconFiles, PngHeaderNamesTheSizeAndRgba) {
    const Bytes png = encodePng(drawIcon(24));
    ASSERT_GT(png.size(), 33U);
    EXPECT_EQ(Bytes(png.begin(), png.begin() + 8), (Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}));
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    EXPECT_EQ(bigEndianAt(png, 16), 24U);
    EXPECT_EQ(bigEndianAt(png, 20), 24U);
    EXPECT_EQ(png[24], 8) << "bits per channel";
    EXPECT_EQ(png[25], 6) << "RGBA";
    EXPECT_EQ(bigEndianAt(png, 29), crc32(Bytes(png.begin() + 12, png.begin() + 29)));
    EXPECT_EQ(std::string(png.end() - 8, png.end() - 4), "IEND");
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

TEST(IconFiles, CommittedIconsAreTheDrawing) {
    const std::filesystem::path folder = GRIMSTEP_ICONS_DIR;
    std::set<std::string> committed;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        committed.insert(entry.path().filename().string());
    }
    std::set<std::string> drawn;
    for (const IconFile& file : drawIconFiles()) {
        drawn.insert(file.name);
        std::ifstream in(folder / file.name, std::ios::binary);
        const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_TRUE(bytes == file.bytes) << "packaging/icons/" << file.name
                                         << " is not what the drawing gives: cmake --build --preset dev --target icons";
    }
    EXPECT_EQ(committed, drawn);
}

}  // namespace
}  // namespace grimstep::icon
