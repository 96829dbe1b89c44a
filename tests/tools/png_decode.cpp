#include "tests/tools/png_decode.hpp"

#include "tools/icon/deflate_tables.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <utility>

namespace grimstep::icon::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

/// Reads a deflate stream's bits, least significant first.
class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    unsigned bits(int count) {
        unsigned value = 0;
        for (int i = 0; i < count; ++i) {
            if (at_ >= bytes_.size()) {
                throw DecodeError("the compressed data ends too soon");
            }
            value |= ((bytes_[at_] >> bit_) & 1U) << i;
            if (++bit_ == 8) {
                bit_ = 0;
                ++at_;
            }
        }
        return value;
    }

    /// Skips to the next whole byte, as a stored block starts there.
    void toByte() {
        if (bit_ != 0) {
            bit_ = 0;
            ++at_;
        }
    }

    std::uint8_t byte() { return static_cast<std::uint8_t>(bits(8)); }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    int bit_ = 0;
};

/// A canonical Huffman code: how many codes of each length, and the symbols in code order.
struct Huffman {
    std::array<int, 16> count{};
    std::vector<int> symbol;

    explicit Huffman(std::span<const int> lengths) {
        for (const int length : lengths) {
            ++count[static_cast<std::size_t>(length)];
        }
        std::array<int, 16> offset{};  // where the symbols of each length start
        for (std::size_t length = 1; length < 15; ++length) {
            offset[length + 1] = offset[length] + count[length];
        }
        symbol.resize(lengths.size());
        for (std::size_t s = 0; s < lengths.size(); ++s) {
            if (lengths[s] != 0) {
                symbol[static_cast<std::size_t>(offset[static_cast<std::size_t>(lengths[s])]++)] = static_cast<int>(s);
            }
        }
    }

    int decode(BitReader& in) const {
        int code = 0;
        int first = 0;
        int index = 0;
        for (std::size_t length = 1; length < 16; ++length) {
            code |= static_cast<int>(in.bits(1));
            const int here = count[length];
            if (code - here < first) {
                return symbol[static_cast<std::size_t>(index) + static_cast<std::size_t>(code - first)];
            }
            index += here;
            first = (first + here) << 1;
            code <<= 1;
        }
        throw DecodeError("a Huffman code that the block's table does not have");
    }
};

using deflate_codes::DISTANCE_BASE;
using deflate_codes::DISTANCE_EXTRA;
using deflate_codes::LENGTH_BASE;
using deflate_codes::LENGTH_EXTRA;

/// One compressed block's data, up to its end-of-block code.
void inflateBlock(BitReader& in, Bytes& out, const Huffman& literals, const Huffman& distances) {
    for (;;) {
        const int symbol = literals.decode(in);
        if (symbol < 256) {
            out.push_back(static_cast<std::uint8_t>(symbol));
            continue;
        }
        if (symbol == 256) {
            return;
        }
        // The length's code and extra bits come first, then the distance's.
        const auto lengthCode = static_cast<std::size_t>(symbol - 257);
        if (lengthCode >= LENGTH_BASE.size()) {
            throw DecodeError("a length code out of range");
        }
        const auto length = static_cast<std::size_t>(LENGTH_BASE[lengthCode]) + in.bits(LENGTH_EXTRA[lengthCode]);
        const auto distanceCode = static_cast<std::size_t>(distances.decode(in));
        if (distanceCode >= DISTANCE_BASE.size()) {
            throw DecodeError("a distance code out of range");
        }
        const auto distance =
            static_cast<std::size_t>(DISTANCE_BASE[distanceCode]) + in.bits(DISTANCE_EXTRA[distanceCode]);
        if (distance > out.size()) {
            throw DecodeError("a distance back past the start of the data");
        }
        for (std::size_t i = 0; i < length; ++i) {
            out.push_back(out[out.size() - distance]);
        }
    }
}

void inflateFixed(BitReader& in, Bytes& out) {
    std::array<int, 288> literalLengths{};
    for (std::size_t s = 0; s < literalLengths.size(); ++s) {
        literalLengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    }
    std::array<int, 30> distanceLengths{};
    distanceLengths.fill(5);
    inflateBlock(in, out, Huffman(literalLengths), Huffman(distanceLengths));
}

void inflateDynamic(BitReader& in, Bytes& out) {
    const auto literalCount = std::size_t{in.bits(5)} + 257;
    const auto distanceCount = std::size_t{in.bits(5)} + 1;
    const auto codeLengthCount = std::size_t{in.bits(4)} + 4;
    constexpr std::array<std::size_t, 19> order{16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    std::array<int, 19> codeLengthLengths{};
    for (std::size_t i = 0; i < codeLengthCount; ++i) {
        codeLengthLengths[order[i]] = static_cast<int>(in.bits(3));
    }
    const Huffman codeLengths(codeLengthLengths);
    std::vector<int> lengths;
    while (lengths.size() < literalCount + distanceCount) {
        const int symbol = codeLengths.decode(in);
        if (symbol < 16) {
            lengths.push_back(symbol);
            continue;
        }
        if (symbol == 16 && lengths.empty()) {
            throw DecodeError("a repeat of no code length");
        }
        const int repeated = symbol == 16 ? lengths.back() : 0;
        const unsigned times = symbol == 16 ? 3 + in.bits(2) : symbol == 17 ? 3 + in.bits(3) : 11 + in.bits(7);
        lengths.insert(lengths.end(), times, repeated);
    }
    if (lengths.size() != literalCount + distanceCount) {
        throw DecodeError("code lengths beyond the block's count");
    }
    const std::span<const int> all(lengths);
    inflateBlock(in, out, Huffman(all.first(literalCount)), Huffman(all.subspan(literalCount)));
}

void inflateStored(BitReader& in, Bytes& out) {
    in.toByte();
    const unsigned length = in.bits(16);
    if ((in.bits(16) ^ 0xffffU) != length) {
        throw DecodeError("a stored block whose length and its complement disagree");
    }
    for (unsigned i = 0; i < length; ++i) {
        out.push_back(in.byte());
    }
}

std::uint32_t bigEndianAt(std::span<const std::uint8_t> bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

unsigned littleEndianAt(std::span<const std::uint8_t> bytes, std::size_t at, int count) {
    unsigned value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    }
    return value;
}

int paeth(int left, int up, int upLeft) {
    const int estimate = left + up - upLeft;
    const int toLeft = std::abs(estimate - left);
    const int toUp = std::abs(estimate - up);
    const int toUpLeft = std::abs(estimate - upLeft);
    return toLeft <= toUp && toLeft <= toUpLeft ? left : toUp <= toUpLeft ? up : upLeft;
}

/// Undoes each row's filter in place; the rows without their filter bytes.
Bytes unfiltered(const Bytes& data, std::size_t rows, std::size_t rowBytes, std::size_t pixelBytes) {
    if (data.size() != rows * (rowBytes + 1)) {
        throw DecodeError(
            "image data of " + std::to_string(data.size()) + " bytes, not " + std::to_string(rows * (rowBytes + 1)));
    }
    Bytes out(rows * rowBytes);
    for (std::size_t y = 0; y < rows; ++y) {
        const std::uint8_t filter = data[y * (rowBytes + 1)];
        for (std::size_t x = 0; x < rowBytes; ++x) {
            const int raw = data[y * (rowBytes + 1) + 1 + x];
            const int left = x >= pixelBytes ? out[y * rowBytes + x - pixelBytes] : 0;
            const int up = y > 0 ? out[(y - 1) * rowBytes + x] : 0;
            const int upLeft = y > 0 && x >= pixelBytes ? out[(y - 1) * rowBytes + x - pixelBytes] : 0;
            int predicted = 0;
            switch (filter) {
                case 0:
                    break;
                case 1:
                    predicted = left;
                    break;
                case 2:
                    predicted = up;
                    break;
                case 3:
                    predicted = (left + up) / 2;
                    break;
                case 4:
                    predicted = paeth(left, up, upLeft);
                    break;
                default:
                    throw DecodeError("row filter " + std::to_string(filter));
            }
            out[y * rowBytes + x] = static_cast<std::uint8_t>(raw + predicted);
        }
    }
    return out;
}

/// What a PNG's chunks hold, as far as the picture goes.
struct PngParts {
    std::size_t width = 0;
    std::size_t height = 0;
    int colourType = -1;
    Bytes palette;
    Bytes paletteAlpha;
    Bytes compressed;
};

constexpr std::array<std::uint8_t, 8> PNG_SIGNATURE{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

PngParts partsOf(std::span<const std::uint8_t> png) {
    if (png.size() < PNG_SIGNATURE.size() || !std::equal(PNG_SIGNATURE.begin(), PNG_SIGNATURE.end(), png.begin())) {
        throw DecodeError("no PNG signature");
    }
    PngParts parts;
    for (std::size_t at = PNG_SIGNATURE.size();;) {
        if (at + 12 > png.size()) {
            throw DecodeError("the file ends before IEND");
        }
        const std::size_t length = bigEndianAt(png, at);
        const std::string type(
            png.begin() + static_cast<std::ptrdiff_t>(at + 4), png.begin() + static_cast<std::ptrdiff_t>(at + 8));
        if (at + 12 + length > png.size()) {
            throw DecodeError("chunk " + type + " runs past the end of the file");
        }
        const std::span<const std::uint8_t> data = png.subspan(at + 8, length);
        if (type == "IHDR") {
            parts.width = bigEndianAt(data, 0);
            parts.height = bigEndianAt(data, 4);
            parts.colourType = data[9];
            if (data[8] != 8 || data[12] != 0) {
                throw DecodeError(
                    "bit depth " + std::to_string(data[8]) + ", interlace " + std::to_string(data[12]) +
                    ": only 8 bits, not interlaced, are read here");
            }
        } else if (type == "PLTE") {
            parts.palette.assign(data.begin(), data.end());
        } else if (type == "tRNS") {
            parts.paletteAlpha.assign(data.begin(), data.end());
        } else if (type == "IDAT") {
            parts.compressed.insert(parts.compressed.end(), data.begin(), data.end());
        } else if (type == "IEND") {
            return parts;
        }
        at += 12 + length;
    }
}

/// Samples a pixel: grey, truecolour, palette, grey and alpha, truecolour and alpha.
std::size_t channelsOf(int colourType) {
    constexpr std::array<std::size_t, 7> channels{1, 0, 3, 1, 2, 0, 4};
    if (colourType < 0 || colourType >= 7 || channels[static_cast<std::size_t>(colourType)] == 0) {
        throw DecodeError("colour type " + std::to_string(colourType));
    }
    return channels[static_cast<std::size_t>(colourType)];
}

std::array<std::uint8_t, 4> rgbaOf(const PngParts& parts, std::span<const std::uint8_t> sample) {
    constexpr std::uint8_t opaque = 255;
    switch (parts.colourType) {
        case 0:
            return {sample[0], sample[0], sample[0], opaque};
        case 2:
            return {sample[0], sample[1], sample[2], opaque};
        case 4:
            return {sample[0], sample[0], sample[0], sample[1]};
        case 6:
            return {sample[0], sample[1], sample[2], sample[3]};
        default:
            break;
    }
    const std::size_t entry = sample[0];
    if (entry * 3 + 2 >= parts.palette.size()) {
        throw DecodeError("palette entry " + std::to_string(entry) + " past the palette");
    }
    const std::uint8_t alpha = entry < parts.paletteAlpha.size() ? parts.paletteAlpha[entry] : opaque;
    return {parts.palette[entry * 3], parts.palette[entry * 3 + 1], parts.palette[entry * 3 + 2], alpha};
}

}  // namespace

std::vector<std::uint8_t> inflateZlib(std::span<const std::uint8_t> stream) {
    if (stream.size() < 6 || (stream[0] & 0x0fU) != 8 || ((stream[0] << 8) | stream[1]) % 31 != 0 ||
        (stream[1] & 0x20U) != 0) {
        throw DecodeError("not a zlib stream of deflate data");
    }
    BitReader in(stream.subspan(2));
    Bytes out;
    for (bool last = false; !last;) {
        last = in.bits(1) == 1;
        switch (in.bits(2)) {
            case 0:
                inflateStored(in, out);
                break;
            case 1:
                inflateFixed(in, out);
                break;
            case 2:
                inflateDynamic(in, out);
                break;
            default:
                throw DecodeError("a block of the reserved kind 3");
        }
    }
    return out;
}

Image decodePng(std::span<const std::uint8_t> png) {
    const PngParts parts = partsOf(png);
    const std::size_t channels = channelsOf(parts.colourType);
    if (parts.width != parts.height || parts.width == 0) {
        throw DecodeError(
            std::to_string(parts.width) + " x " + std::to_string(parts.height) + " pixels: not a square picture");
    }
    const std::size_t count = parts.width * parts.height;
    const Bytes samples = unfiltered(inflateZlib(parts.compressed), parts.height, parts.width * channels, channels);
    Image image{static_cast<int>(parts.width), Bytes(count * 4)};
    for (std::size_t i = 0; i < count; ++i) {
        const std::span<const std::uint8_t> sample(&samples[i * channels], channels);
        const std::array<std::uint8_t, 4> pixel = rgbaOf(parts, sample);
        std::copy(pixel.begin(), pixel.end(), &image.rgba[i * 4]);
    }
    return image;
}

std::vector<Image> decodeIco(std::span<const std::uint8_t> ico) {
    if (ico.size() < 6 || littleEndianAt(ico, 0, 2) != 0 || littleEndianAt(ico, 2, 2) != 1) {
        throw DecodeError("no icon directory");
    }
    const unsigned count = littleEndianAt(ico, 4, 2);
    std::vector<Image> images;
    for (unsigned i = 0; i < count; ++i) {
        const std::size_t entry = 6 + std::size_t{i} * 16;
        if (entry + 16 > ico.size()) {
            throw DecodeError("the directory runs past the end of the file");
        }
        const std::size_t size = littleEndianAt(ico, entry + 8, 4);
        const std::size_t offset = littleEndianAt(ico, entry + 12, 4);
        if (offset + size > ico.size()) {
            throw DecodeError("image " + std::to_string(i) + " runs past the end of the file");
        }
        Image image = decodePng(ico.subspan(offset, size));
        const unsigned listedSize = ico[entry] == 0 ? 256 : ico[entry];
        if (listedSize != static_cast<unsigned>(image.size)) {
            throw DecodeError(
                "image " + std::to_string(i) + " is listed as " + std::to_string(listedSize) +
                " pixels wide but holds " + std::to_string(image.size));
        }
        images.push_back(std::move(image));
    }
    return images;
}

}  // namespace grimstep::icon::test
