#include "tools/icon/png_file.hpp"

#include "tools/icon/deflate_tables.hpp"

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

// ---- Deflate with the fixed Huffman codes (RFC 1951, 3.2.6) ----

// Writes bits least significant first, as deflate packs them.
class BitWriter {
public:
    void bits(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            if (used_ == 0) {
                out_.push_back(0);
            }
            out_.back() = static_cast<std::uint8_t>(out_.back() | (((value >> i) & 1U) << used_));
            used_ = (used_ + 1) % 8;
        }
    }
    // A Huffman code goes out most significant bit first.
    void code(std::uint32_t value, int length) {
        for (int i = length - 1; i >= 0; --i) {
            bits((value >> i) & 1U, 1);
        }
    }
    Bytes take() { return std::move(out_); }

private:
    Bytes out_;
    int used_ = 0;
};

void literalOrLength(BitWriter& out, int symbol) {
    if (symbol < 144) {
        out.code(0x30 + symbol, 8);
    } else if (symbol < 256) {
        out.code(0x190 + symbol - 144, 9);
    } else if (symbol < 280) {
        out.code(symbol - 256, 7);
    } else {
        out.code(0xc0 + symbol - 280, 8);
    }
}

using deflate_codes::DISTANCE_BASE;
using deflate_codes::DISTANCE_EXTRA;
using deflate_codes::LENGTH_BASE;
using deflate_codes::LENGTH_EXTRA;

void match(BitWriter& out, int length, int distance) {
    std::size_t code = LENGTH_BASE.size() - 1;
    while (LENGTH_BASE[code] > length) {
        --code;
    }
    literalOrLength(out, 257 + static_cast<int>(code));
    out.bits(length - LENGTH_BASE[code], LENGTH_EXTRA[code]);
    code = DISTANCE_BASE.size() - 1;
    while (DISTANCE_BASE[code] > distance) {
        --code;
    }
    out.code(static_cast<std::uint32_t>(code), 5);
    out.bits(distance - DISTANCE_BASE[code], DISTANCE_EXTRA[code]);
}

// One final block of fixed codes. The matches looked for are the repeats a flat picture is made
// of: the pixel before (4 bytes back), the row above (`row` bytes back) and the byte before.
constexpr std::size_t MIN_MATCH = 3;
constexpr std::size_t MAX_MATCH = 258;
constexpr std::size_t WINDOW = 32768;

Bytes deflate(std::span<const std::uint8_t> data, std::size_t row) {
    BitWriter out;
    out.bits(1, 1);  // the final block
    out.bits(1, 2);  // of fixed Huffman codes
    std::size_t at = 0;
    while (at < data.size()) {
        std::size_t bestLength = 0;
        std::size_t bestDistance = 0;
        for (const std::size_t distance : {std::size_t{4}, row, std::size_t{1}}) {
            if (distance == 0 || distance > at || distance > WINDOW) {
                continue;
            }
            std::size_t length = 0;
            while (length < MAX_MATCH && at + length < data.size() &&
                   data[at + length] == data[at + length - distance]) {
                ++length;
            }
            if (length > bestLength) {
                bestLength = length;
                bestDistance = distance;
            }
        }
        if (bestLength >= MIN_MATCH) {
            match(out, static_cast<int>(bestLength), static_cast<int>(bestDistance));
            at += bestLength;
        } else {
            literalOrLength(out, data[at]);
            ++at;
        }
    }
    literalOrLength(out, 256);  // the end of the block
    return out.take();
}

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

Bytes encodePng(const Image& image) {
    // Each row is its filter type (0, none) and its pixels.
    const std::size_t row = 1 + static_cast<std::size_t>(image.size) * 4;
    Bytes scanlines;
    scanlines.reserve(row * image.size);
    for (int y = 0; y < image.size; ++y) {
        scanlines.push_back(0);
        const auto first = image.rgba.begin() + static_cast<std::ptrdiff_t>((row - 1) * y);
        scanlines.insert(scanlines.end(), first, first + static_cast<std::ptrdiff_t>(row - 1));
    }

    Bytes zlib{0x78, 0x01};  // deflate, 32 KiB window, no dictionary, "fastest" (fixed codes)
    const Bytes compressed = deflate(scanlines, row);
    zlib.insert(zlib.end(), compressed.begin(), compressed.end());
    bigEndian(zlib, adler32(scanlines));

    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    bigEndian(header, static_cast<std::uint32_t>(image.size));
    bigEndian(header, static_cast<std::uint32_t>(image.size));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits per channel, RGBA, deflate, filters, no interlace
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", zlib);
    chunk(png, "IEND", {});
    return png;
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
        entries.push_back({.size = size, .png = encodePng(drawIcon(size))});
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
