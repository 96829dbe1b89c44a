// Deflate (RFC 1951) for the icon's PNG files: what it writes depends on the data alone (no
// library whose choices may change between versions), so the committed icons can be drawn again,
// byte for byte, anywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace grimstep::icon {

/// `data` as one final deflate block, of the fixed Huffman codes or of codes made for it,
/// whichever is shorter. The repeats looked for are those a flat picture is made of, `pixel` bytes
/// back (the pixel before), `row` bytes back (the row above), and the byte before.
std::vector<std::uint8_t> deflate(std::span<const std::uint8_t> data, std::size_t pixel, std::size_t row);

/// The lengths of a Huffman code for symbols seen `counts` times, none longer than `limit`: 0 for a
/// symbol never seen; a complete code (at least two symbols have one).
std::vector<int> huffmanLengths(std::span<const std::uint32_t> counts, int limit);

}  // namespace grimstep::icon
