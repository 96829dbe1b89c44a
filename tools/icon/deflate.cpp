#include "tools/icon/deflate.hpp"

#include "tools/icon/deflate_tables.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace grimstep::icon {
namespace {

using Bytes = std::vector<std::uint8_t>;
using deflate_codes::DISTANCE_BASE;
using deflate_codes::DISTANCE_EXTRA;
using deflate_codes::LENGTH_BASE;
using deflate_codes::LENGTH_EXTRA;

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

// ---- The repeats: a literal byte, or a match of `length` bytes `distance` back ----

struct Token {
    int literal = 0;
    int length = 0;  // 0 for a literal
    int distance = 0;
};

constexpr std::size_t MIN_MATCH = 3;
constexpr std::size_t MAX_MATCH = 258;
constexpr std::size_t WINDOW = 32768;
constexpr int END_OF_BLOCK = 256;
constexpr int LITERALS_AND_LENGTHS = 286;
constexpr int DISTANCES = 30;
constexpr int CODE_LENGTH_SYMBOLS = 19;
// The order in which a block sends the lengths of the code lengths' code (RFC 1951 3.2.7).
constexpr std::array<int, CODE_LENGTH_SYMBOLS> LENGTH_CODE_ORDER{
    16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

std::vector<Token> repeats(std::span<const std::uint8_t> data, std::size_t pixel, std::size_t row) {
    std::vector<Token> tokens;
    std::size_t at = 0;
    while (at < data.size()) {
        std::size_t bestLength = 0;
        std::size_t bestDistance = 0;
        for (const std::size_t distance : {pixel, row, std::size_t{1}}) {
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
            tokens.push_back(
                {.literal = 0, .length = static_cast<int>(bestLength), .distance = static_cast<int>(bestDistance)});
            at += bestLength;
        } else {
            tokens.push_back({.literal = data[at], .length = 0, .distance = 0});
            ++at;
        }
    }
    return tokens;
}

template <std::size_t N>
int codeOf(const std::array<int, N>& bases, int value) {
    int code = static_cast<int>(N) - 1;
    while (bases[static_cast<std::size_t>(code)] > value) {
        --code;
    }
    return code;
}

// ---- Huffman codes ----

/// A code: each symbol's length and its bits (canonical, RFC 1951 3.2.2).
struct Code {
    std::vector<int> lengths;
    std::vector<std::uint32_t> codes;

    explicit Code(std::vector<int> symbolLengths) : lengths(std::move(symbolLengths)), codes(lengths.size()) {
        const int longest = *std::max_element(lengths.begin(), lengths.end());
        std::vector<std::uint32_t> perLength(static_cast<std::size_t>(longest) + 1);
        for (const int length : lengths) {
            perLength[static_cast<std::size_t>(length)] += length == 0 ? 0 : 1;
        }
        std::vector<std::uint32_t> next(perLength.size());
        std::uint32_t code = 0;
        for (std::size_t length = 1; length < perLength.size(); ++length) {
            code = (code + perLength[length - 1]) << 1;
            next[length] = code;
        }
        for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
            if (lengths[symbol] != 0) {
                codes[symbol] = next[static_cast<std::size_t>(lengths[symbol])]++;
            }
        }
    }

    void write(BitWriter& out, int symbol) const {
        const auto at = static_cast<std::size_t>(symbol);
        out.code(codes[at], lengths[at]);
    }
};

/// The fixed codes' lengths (RFC 1951 3.2.6).
std::vector<int> fixedLengths() {
    std::vector<int> lengths(288, 8);
    std::fill(lengths.begin() + 144, lengths.begin() + 256, 9);
    std::fill(lengths.begin() + 256, lengths.begin() + 280, 7);
    return lengths;
}

void writeTokens(BitWriter& out, const std::vector<Token>& tokens, const Code& literals, const Code& distances) {
    for (const Token& token : tokens) {
        if (token.length == 0) {
            literals.write(out, token.literal);
            continue;
        }
        const int lengthCode = codeOf(LENGTH_BASE, token.length);
        literals.write(out, 257 + lengthCode);
        const auto l = static_cast<std::size_t>(lengthCode);
        out.bits(static_cast<std::uint32_t>(token.length - LENGTH_BASE[l]), LENGTH_EXTRA[l]);
        const int distanceCode = codeOf(DISTANCE_BASE, token.distance);
        distances.write(out, distanceCode);
        const auto d = static_cast<std::size_t>(distanceCode);
        out.bits(static_cast<std::uint32_t>(token.distance - DISTANCE_BASE[d]), DISTANCE_EXTRA[d]);
    }
    literals.write(out, END_OF_BLOCK);
}

Bytes fixedBlock(const std::vector<Token>& tokens) {
    BitWriter out;
    out.bits(1, 1);  // the final block
    out.bits(1, 2);  // of fixed Huffman codes
    writeTokens(out, tokens, Code(fixedLengths()), Code(std::vector<int>(DISTANCES, 5)));
    return out.take();
}

// A code length, or a run of them (16: the one before again, 3 to 6 times; 17: 3 to 10 zeros;
// 18: 11 to 138 zeros), with its extra bits.
struct LengthSymbol {
    int symbol;
    std::uint32_t extra;
    int extraBits;
};

std::vector<LengthSymbol> runsOf(const std::vector<int>& lengths) {
    std::vector<LengthSymbol> symbols;
    std::size_t at = 0;
    while (at < lengths.size()) {
        const int length = lengths[at];
        std::size_t run = 1;
        while (at + run < lengths.size() && lengths[at + run] == length) {
            ++run;
        }
        at += run;
        if (length == 0) {
            for (; run >= 11; run -= std::min<std::size_t>(run, 138)) {
                symbols.push_back({18, static_cast<std::uint32_t>(std::min<std::size_t>(run, 138) - 11), 7});
            }
            if (run >= 3) {
                symbols.push_back({17, static_cast<std::uint32_t>(run - 3), 3});
                run = 0;
            }
        } else {
            symbols.push_back({length, 0, 0});
            --run;
            for (; run >= 3; run -= std::min<std::size_t>(run, 6)) {
                symbols.push_back({16, static_cast<std::uint32_t>(std::min<std::size_t>(run, 6) - 3), 2});
            }
        }
        for (; run > 0; --run) {
            symbols.push_back({length, 0, 0});
        }
    }
    return symbols;
}

Bytes dynamicBlock(const std::vector<Token>& tokens) {
    std::vector<std::uint32_t> literalCounts(LITERALS_AND_LENGTHS);
    std::vector<std::uint32_t> distanceCounts(DISTANCES);
    for (const Token& token : tokens) {
        if (token.length == 0) {
            ++literalCounts[static_cast<std::size_t>(token.literal)];
        } else {
            ++literalCounts[257 + static_cast<std::size_t>(codeOf(LENGTH_BASE, token.length))];
            ++distanceCounts[static_cast<std::size_t>(codeOf(DISTANCE_BASE, token.distance))];
        }
    }
    ++literalCounts[END_OF_BLOCK];
    const Code literals(huffmanLengths(literalCounts, 15));
    const Code distances(huffmanLengths(distanceCounts, 15));

    // The lengths as the block sends them: both lists, each without its unused end.
    auto literalsSent = static_cast<std::size_t>(LITERALS_AND_LENGTHS);
    while (literalsSent > 257 && literals.lengths[literalsSent - 1] == 0) {
        --literalsSent;
    }
    auto distancesSent = static_cast<std::size_t>(DISTANCES);
    while (distancesSent > 1 && distances.lengths[distancesSent - 1] == 0) {
        --distancesSent;
    }
    std::vector<int> sent(
        literals.lengths.begin(), literals.lengths.begin() + static_cast<std::ptrdiff_t>(literalsSent));
    sent.insert(
        sent.end(), distances.lengths.begin(), distances.lengths.begin() + static_cast<std::ptrdiff_t>(distancesSent));
    const std::vector<LengthSymbol> runs = runsOf(sent);
    std::vector<std::uint32_t> runCounts(CODE_LENGTH_SYMBOLS);
    for (const LengthSymbol& run : runs) {
        ++runCounts[static_cast<std::size_t>(run.symbol)];
    }
    const Code lengthCode(huffmanLengths(runCounts, 7));
    std::size_t lengthCodesSent = LENGTH_CODE_ORDER.size();
    while (lengthCodesSent > 4 &&
           lengthCode.lengths[static_cast<std::size_t>(LENGTH_CODE_ORDER[lengthCodesSent - 1])] == 0) {
        --lengthCodesSent;
    }

    BitWriter out;
    out.bits(1, 1);  // the final block
    out.bits(2, 2);  // of codes of its own
    out.bits(static_cast<std::uint32_t>(literalsSent - 257), 5);
    out.bits(static_cast<std::uint32_t>(distancesSent - 1), 5);
    out.bits(static_cast<std::uint32_t>(lengthCodesSent - 4), 4);
    for (std::size_t i = 0; i < lengthCodesSent; ++i) {
        out.bits(static_cast<std::uint32_t>(lengthCode.lengths[static_cast<std::size_t>(LENGTH_CODE_ORDER[i])]), 3);
    }
    for (const LengthSymbol& run : runs) {
        lengthCode.write(out, run.symbol);
        out.bits(run.extra, run.extraBits);
    }
    writeTokens(out, tokens, literals, distances);
    return out.take();
}

/// Each leaf's depth in a Huffman tree of `counts` (all nonzero), merged two lightest first, the
/// earlier of equals first, so that the same counts always give the same tree.
std::vector<int> treeDepths(const std::vector<std::uint32_t>& counts) {
    struct Node {
        std::uint64_t weight;
        std::size_t parent;
    };
    constexpr std::size_t none = SIZE_MAX;
    std::vector<Node> nodes;
    std::vector<std::size_t> open;
    for (const std::uint32_t count : counts) {
        open.push_back(nodes.size());
        nodes.push_back({count, none});
    }
    while (open.size() > 1) {
        const auto lighter = [&](std::size_t a, std::size_t b) { return nodes[a].weight < nodes[b].weight; };
        const auto first = std::min_element(open.begin(), open.end(), lighter);
        const std::size_t one = *first;
        open.erase(first);
        const auto second = std::min_element(open.begin(), open.end(), lighter);
        const std::size_t other = *second;
        open.erase(second);
        nodes[one].parent = nodes[other].parent = nodes.size();
        open.push_back(nodes.size());
        nodes.push_back({nodes[one].weight + nodes[other].weight, none});
    }
    std::vector<int> depths(counts.size());
    for (std::size_t leaf = 0; leaf < counts.size(); ++leaf) {
        for (std::size_t node = leaf; nodes[node].parent != none; node = nodes[node].parent) {
            ++depths[leaf];
        }
    }
    return depths;
}

}  // namespace

std::vector<int> huffmanLengths(std::span<const std::uint32_t> counts, int limit) {
    std::vector<std::size_t> used;
    for (std::size_t symbol = 0; symbol < counts.size(); ++symbol) {
        if (counts[symbol] != 0) {
            used.push_back(symbol);
        }
    }
    // A code of one symbol is no complete code: a second, never sent, completes it.
    for (std::size_t symbol = 0; used.size() < 2 && symbol < counts.size(); ++symbol) {
        if (std::find(used.begin(), used.end(), symbol) == used.end()) {
            used.insert(std::upper_bound(used.begin(), used.end(), symbol), symbol);
        }
    }
    std::vector<std::uint32_t> weights;
    weights.reserve(used.size());
    for (const std::size_t symbol : used) {
        weights.push_back(std::max<std::uint32_t>(counts[symbol], 1));
    }
    // Too long a code: the counts, halved, even out until it is short enough.
    std::vector<int> depths = treeDepths(weights);
    while (*std::max_element(depths.begin(), depths.end()) > limit) {
        for (std::uint32_t& weight : weights) {
            weight = (weight + 1) / 2;
        }
        depths = treeDepths(weights);
    }
    std::vector<int> lengths(counts.size());
    for (std::size_t i = 0; i < used.size(); ++i) {
        lengths[used[i]] = depths[i];
    }
    return lengths;
}

std::vector<std::uint8_t> deflate(std::span<const std::uint8_t> data, std::size_t pixel, std::size_t row) {
    const std::vector<Token> tokens = repeats(data, pixel, row);
    Bytes fixed = fixedBlock(tokens);
    Bytes own = dynamicBlock(tokens);
    return own.size() < fixed.size() ? own : fixed;
}

}  // namespace grimstep::icon
