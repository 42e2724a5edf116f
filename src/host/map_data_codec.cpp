/*
 * Turns a grid of bytes into text and back. Encoding packs the grid into one raw LZ4 block and
 * writes that as base64; decoding undoes the two steps in reverse order. A raw block does not
 * record its decoded size, so the caller must bring the cell count, and a block that yields
 * another count is refused. Bad input gives an empty text or no value.
 */
#include "host/map_data_codec.h"

#include <lz4.h>

#include <array>
#include <limits>

#include "engine/base/log.h"

namespace quill {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> MakeDecodeTable() {
  std::array<int8_t, 256> table{};
  // -1 marks a byte outside the alphabet; a zero left here would read as 'A'.
  for (auto& v : table) v = -1;
  for (size_t i = 0; i < kAlphabet.size(); ++i) table[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
  return table;
}
constexpr std::array<int8_t, 256> kDecode = MakeDecodeTable();

}  // namespace

std::string Base64Encode(std::span<const uint8_t> bytes) {
  std::string out;
  // Rounds up to whole groups of four characters: 5 bytes reserve 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t n = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
    out += kAlphabet[n & 63];
  }
  const size_t rest = bytes.size() - i;
  // One or two bytes are left; the missing low bits stay zero and '=' fills the group. The bytes
  // 4D 61 make n = 4D6100, whose first three sextets are 19, 22 and 4, giving "TWE=".
  if (rest > 0) {
    uint32_t n = uint32_t{bytes[i]} << 16;
    if (rest == 2) n |= uint32_t{bytes[i + 1]} << 8;
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // Padding counts in the last group alone: "TQ==" gives 2, "TWE=" gives 1. A '=' elsewhere goes
    // through the table, finds -1 and fails the decode.
    const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
    uint32_t n = 0;
    for (size_t k = 0; k < 4; ++k) {
      // Padding still shifts n by six bits, so the real bytes end up in the same places as in a
      // full group.
      if (k >= 4 - static_cast<size_t>(pad)) {
        n <<= 6;
        continue;
      }
      const int8_t v = kDecode[static_cast<uint8_t>(text[i + k])];
      if (v < 0) return std::nullopt;
      n = (n << 6) | static_cast<uint32_t>(v);
    }
    out.push_back(static_cast<uint8_t>(n >> 16));
    if (pad < 2) out.push_back(static_cast<uint8_t>(n >> 8));
    if (pad < 1) out.push_back(static_cast<uint8_t>(n));
  }
  return out;
}

std::string EncodeMapData(std::span<const uint8_t> grid) {
  if (grid.empty()) return {};
  if (grid.size() > static_cast<size_t>(LZ4_MAX_INPUT_SIZE)) {
    engine::LogError("EncodeMapData: grid too large for one LZ4 block");
    return {};
  }
  const int size = static_cast<int>(grid.size());
  // With a buffer of the bound size, incompressible data still fits, even though it grows a
  // little.
  std::vector<uint8_t> block(static_cast<size_t>(LZ4_compressBound(size)));
  const int written = LZ4_compress_default(reinterpret_cast<const char*>(grid.data()),
                                           reinterpret_cast<char*>(block.data()), size, static_cast<int>(block.size()));
  if (written <= 0) {
    engine::LogError("EncodeMapData: LZ4 compression failed");
    return {};
  }
  return Base64Encode(std::span(block.data(), static_cast<size_t>(written)));
}

// Saturates instead of wrapping, so the size check in DecodeLz4Block holds for huge blocks too. A
// 10-byte block gives 2566.
size_t Lz4MaxDecodedSize(size_t blockSize) {
  // Every match token expands to at most 255 bytes per input byte; the 16 covers the last literals.
  if (blockSize > (std::numeric_limits<size_t>::max() - 16) / 255) return std::numeric_limits<size_t>::max();
  return blockSize * 255 + 16;
}

std::optional<std::vector<uint8_t>> DecodeLz4Block(std::span<const uint8_t> block, size_t cellCount) {
  // LZ4 takes both sizes as int, so larger ones must stop here, before the casts. Zero cells are
  // refused as well, so the empty text of an empty grid decodes to none.
  if (block.empty() || cellCount == 0 || cellCount > static_cast<size_t>(LZ4_MAX_INPUT_SIZE) ||
      block.size() > static_cast<size_t>(std::numeric_limits<int>::max()) || cellCount > Lz4MaxDecodedSize(block.size())) {
    return std::nullopt;
  }
  std::vector<uint8_t> grid(cellCount);
  const int read = LZ4_decompress_safe(reinterpret_cast<const char*>(block.data()), reinterpret_cast<char*>(grid.data()),
                                       static_cast<int>(block.size()), static_cast<int>(grid.size()));
  // A negative result means a malformed block or one that needs more room than the grid has; a
  // smaller count means the block ended early.
  if (read < 0 || static_cast<size_t>(read) != cellCount) return std::nullopt;
  return grid;
}

std::optional<std::vector<uint8_t>> DecodeMapData(std::string_view text, size_t cellCount) {
  auto block = Base64Decode(text);
  if (!block) return std::nullopt;
  return DecodeLz4Block(*block, cellCount);
}

}  // namespace quill
