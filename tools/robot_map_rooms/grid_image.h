// Area grids as grey images (grey level = cell byte), PNG or binary/ASCII PGM.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quill::robotmap {

struct GridImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> cells;  // row-major from the top
};

inline constexpr int kMaxGridSide = 8192;
inline constexpr int64_t kMaxGridCells = 16 * 1024 * 1024;

// None, with `error` set, for a file that cannot be read, a broken header, or a grid over the
// caps (checked before the cells are allocated).
std::optional<GridImage> ReadGridImage(const std::string& path, std::string& error);
// PGM from bytes (P5 or P2).
std::optional<GridImage> ParsePgm(const std::vector<uint8_t>& bytes, std::string& error);

bool WritePgm(const std::string& path, const GridImage& image);

}  // namespace quill::robotmap
