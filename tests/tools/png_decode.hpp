// PNG and Windows icon files read back to their pixels, for the tests that hold the committed icons
// to the drawing: whatever bytes an encoder chose (palette or truecolour, any compression), the
// same picture decodes to the same pixels. Non-interlaced PNGs of 8 bits per sample, the kinds an
// icon is written in; anything else is refused, saying what it is.
#pragma once

#include "tools/icon/icon_drawing.hpp"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace grimstep::icon::test {

/// A file that cannot be read as the kind it claims to be, and why.
class DecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The data that a zlib stream holds (RFC 1950 and the deflate of RFC 1951, every block kind).
std::vector<std::uint8_t> inflateZlib(std::span<const std::uint8_t> stream);

/// A square PNG's picture as 8-bit RGBA, not premultiplied: grey, truecolour, palette (with or
/// without transparency), grey with alpha, or RGBA.
Image decodePng(std::span<const std::uint8_t> png);

/// Each picture of a .ico file, in the order of its directory; each must be held as a PNG.
std::vector<Image> decodeIco(std::span<const std::uint8_t> ico);

}  // namespace grimstep::icon::test
