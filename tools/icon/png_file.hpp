// PNG and Windows icon files of our own making: a small encoder whose output depends on the
// pixels alone (no time stamp, no text chunk, no library whose compression may change between
// versions), so the committed icons can be drawn again, byte for byte, anywhere.
#pragma once

#include "tools/icon/icon_drawing.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace grimstep::icon {

using Bytes = std::vector<std::uint8_t>;

/// The image as a PNG file, not interlaced, compressed with fixed-code deflate: its colours in a
/// palette (with their transparency) where it has at most 256 of them, as a drawing of a few
/// colours and their smoothed edges has, else 8-bit RGBA.
Bytes encodePng(const Image& image);

/// The image as a PNG file of 8-bit RGBA, as the Windows icon's directory says each of its is.
Bytes encodeRgbaPng(const Image& image);

/// A Windows icon file (.ico) holding the given PNG files, each a square image of the given size.
struct IconEntry {
    int size = 0;
    Bytes png;
};
Bytes encodeIco(std::span<const IconEntry> entries);

/// The checksums that PNG and zlib use, for the tests' known values.
std::uint32_t crc32(std::span<const std::uint8_t> bytes);
std::uint32_t adler32(std::span<const std::uint8_t> bytes);

/// One file of the icon as packaging/icons holds it.
struct IconFile {
    std::string name;
    Bytes bytes;
};

/// Every file of the icon: grimstep.svg, grimstep-SIZE.png for the desktops' icon themes and the
/// web page's manifest, and grimstep.ico for grimstep.exe.
std::vector<IconFile> drawIconFiles();

}  // namespace grimstep::icon
