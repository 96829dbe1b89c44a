#include "tools/icon/png_file.hpp"

#include "tools/icon/deflate.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace grimstep::icon {
namespace {

// ---- PNG (ISO/IEC 15948) ----

void bigEndian(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

void chunk(Bytes& out, std::string_view type, std::span<const std::uint8_t> data) {
    bigEndian(out, static_cast<std::uint32_t>(data.size()));
    Bytes typed(type.begin(), type.end());
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    bigEndian(out, crc32(typed));
}

// The icon themes' usual sizes, and 192 for the web page's manifest.
constexpr std::array PNG_SIZES{16, 24, 32, 48, 64, 128, 192, 256, 512};
// What Windows shows, from lists and the title bar up to Explorer's largest tiles.
constexpr std::array ICO_SIZES{16, 24, 32, 48, 64, 256};

void littleEndian(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

}  // namespace

std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
    std::uint32_t crc = 0xffffffffU;
    for (const std::uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1U) != 0 ? (crc >> 1) ^ 0xedb88320U : crc >> 1;
        }
    }
    return crc ^ 0xffffffffU;
}

std::uint32_t adler32(std::span<const std::uint8_t> bytes) {
    constexpr std::uint32_t modulus = 65521;
    std::uint32_t low = 1;
    std::uint32_t high = 0;
    for (const std::uint8_t byte : bytes) {
        low = (low + byte) % modulus;
        high = (high + low) % modulus;
    }
    return (high << 16) | low;
}

namespace {

constexpr std::uint8_t PALETTE_COLOUR_TYPE = 3;
constexpr std::uint8_t RGBA_COLOUR_TYPE = 6;
constexpr std::size_t PALETTE_SIZE = 256;

// A PNG of `size` x `size` pixels, each `pixelBytes` of `pixels` (rows top to bottom), of the given
// colour type, with the chunks that go before the pixels (`before`, each type and data).
Bytes pngFile(
    int size,
    std::uint8_t colourType,
    std::span<const std::uint8_t> pixels,
    std::size_t pixelBytes,
    std::span<const std::pair<std::string_view, Bytes>> before) {
    // Each row is its filter type (0, none) and its pixels.
    const std::size_t row = 1 + static_cast<std::size_t>(size) * pixelBytes;
    Bytes scanlines;
    scanlines.reserve(row * size);
    for (int y = 0; y < size; ++y) {
        scanlines.push_back(0);
        const auto first = pixels.begin() + static_cast<std::ptrdiff_t>((row - 1) * y);
        scanlines.insert(scanlines.end(), first, first + static_cast<std::ptrdiff_t>(row - 1));
    }

    Bytes zlib{0x78, 0x01};  // deflate, 32 KiB window, no dictionary (the level it names is a hint only)
    const Bytes compressed = deflate(scanlines, pixelBytes, row);
    zlib.insert(zlib.end(), compressed.begin(), compressed.end());
    bigEndian(zlib, adler32(scanlines));

    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    bigEndian(header, static_cast<std::uint32_t>(size));
    bigEndian(header, static_cast<std::uint32_t>(size));
    header.insert(header.end(), {8, colourType, 0, 0, 0});  // 8 bits, the type, deflate, filters, no interlace
    chunk(png, "IHDR", header);
    for (const auto& [type, data] : before) {
        chunk(png, type, data);
    }
    chunk(png, "IDAT", zlib);
    chunk(png, "IEND", {});
    return png;
}

using Rgba = std::array<std::uint8_t, 4>;

Rgba pixelAt(const Image& image, std::size_t index) {
    const auto first = image.rgba.begin() + static_cast<std::ptrdiff_t>(index * 4);
    return {first[0], first[1], first[2], first[3]};
}

}  // namespace

Bytes encodeRgbaPng(const Image& image) { return pngFile(image.size, RGBA_COLOUR_TYPE, image.rgba, 4, {}); }

Bytes encodePng(const Image& image) {
    // The palette: the colours seen through, then the solid ones, each in the order they first
    // come, so that the transparency chunk stops at the last colour seen through.
    const std::size_t pixels = image.rgba.size() / 4;
    std::vector<Rgba> palette;
    for (const bool solid : {false, true}) {
        for (std::size_t index = 0; index < pixels; ++index) {
            const Rgba colour = pixelAt(image, index);
            if ((colour[3] == 255) == solid && std::find(palette.begin(), palette.end(), colour) == palette.end()) {
                if (palette.size() == PALETTE_SIZE) {
                    return encodeRgbaPng(image);
                }
                palette.push_back(colour);
            }
        }
    }
    Bytes colours;
    Bytes alphas;
    for (const Rgba& colour : palette) {
        colours.insert(colours.end(), colour.begin(), colour.begin() + 3);
        if (colour[3] != 255) {
            alphas.push_back(colour[3]);
        }
    }
    Bytes indices;
    indices.reserve(pixels);
    for (std::size_t index = 0; index < pixels; ++index) {
        const auto found = std::find(palette.begin(), palette.end(), pixelAt(image, index));
        indices.push_back(static_cast<std::uint8_t>(found - palette.begin()));
    }
    std::vector<std::pair<std::string_view, Bytes>> before{{"PLTE", colours}};
    if (!alphas.empty()) {
        before.emplace_back("tRNS", alphas);
    }
    return pngFile(image.size, PALETTE_COLOUR_TYPE, indices, 1, before);
}

std::vector<IconFile> drawIconFiles() {
    std::vector<IconFile> files;
    files.reserve(PNG_SIZES.size() + 2);
    const std::string svg = iconSvg();
    files.push_back({.name = "grimstep.svg", .bytes = Bytes(svg.begin(), svg.end())});
    for (const int size : PNG_SIZES) {
        files.push_back({.name = "grimstep-" + std::to_string(size) + ".png", .bytes = encodePng(drawIcon(size))});
    }
    std::vector<IconEntry> entries;
    entries.reserve(ICO_SIZES.size());
    for (const int size : ICO_SIZES) {
        entries.push_back({.size = size, .png = encodeRgbaPng(drawIcon(size))});
    }
    files.push_back({.name = "grimstep.ico", .bytes = encodeIco(entries)});
    return files;
}

Bytes encodeIco(std::span<const IconEntry> entries) {
    constexpr std::uint32_t headerBytes = 6;
    constexpr std::uint32_t entryBytes = 16;
    Bytes ico;
    littleEndian(ico, 0, 2);
    littleEndian(ico, 1, 2);  // an icon, not a cursor
    littleEndian(ico, static_cast<std::uint32_t>(entries.size()), 2);
    auto offset = static_cast<std::uint32_t>(headerBytes + entryBytes * entries.size());
    for (const IconEntry& entry : entries) {
        const auto side = static_cast<std::uint32_t>(entry.size == 256 ? 0 : entry.size);  // 0 says 256
        littleEndian(ico, side, 1);
        littleEndian(ico, side, 1);
        littleEndian(ico, 0, 1);   // no palette
        littleEndian(ico, 0, 1);   // reserved
        littleEndian(ico, 1, 2);   // colour planes
        littleEndian(ico, 32, 2);  // bits per pixel
        littleEndian(ico, static_cast<std::uint32_t>(entry.png.size()), 4);
        littleEndian(ico, offset, 4);
        offset += static_cast<std::uint32_t>(entry.png.size());
    }
    for (const IconEntry& entry : entries) {
        ico.insert(ico.end(), entry.png.begin(), entry.png.end());
    }
    return ico;
}

}  // namespace grimstep::icon
