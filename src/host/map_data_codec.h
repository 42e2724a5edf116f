// The text form of a robot map grid in a host map record: base64 of one LZ4 raw block holding
// the grid's bytes. The fake host writes it, the map importer reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

// Standard base64 (RFC 4648 alphabet, '=' padding).
std::string Base64Encode(std::span<const uint8_t> bytes);
// None for text that is not padded standard base64 (whitespace is not accepted either).
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);

// base64(LZ4_compress_default(grid)). An empty grid gives an empty text; a grid too large for one
// LZ4 block (over LZ4_MAX_INPUT_SIZE) is logged and gives an empty text.
std::string EncodeMapData(std::span<const uint8_t> grid);
// The grid back, or none when the text is not base64 or does not decompress to exactly
// `cellCount` bytes.
std::optional<std::vector<uint8_t>> DecodeMapData(std::string_view text, size_t cellCount);
// One LZ4 raw block decoded to exactly `cellCount` bytes, or none. A count the block cannot
// expand to (more than 255 bytes per input byte plus 16) is refused before anything is allocated.
std::optional<std::vector<uint8_t>> DecodeLz4Block(std::span<const uint8_t> block, size_t cellCount);
// The most bytes an LZ4 block of `blockSize` bytes can decode to.
size_t Lz4MaxDecodedSize(size_t blockSize);

}  // namespace quill
