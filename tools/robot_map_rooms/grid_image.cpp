/*
 * Turns grid files into GridImage cells and writes cells back as binary PGM. ReadGridImage loads
 * the whole file and lets the first byte choose the path: a leading 'P' goes to ParsePgm, anything
 * else to the engine's image decoder. Both paths apply the same size limits through CheckSize and
 * report failure as an empty optional with the error text set. ParsePgm also works alone on bytes
 * already in memory.
 */
#include "robot_map_rooms/grid_image.h"

#include <cctype>
#include <fstream>
#include <iterator>

#include "engine/assets/image_decode.h"

namespace quill::robotmap {
namespace {

// The size is found by seeking to the end, and is checked before the buffer is allocated. A read
// that comes up short returns false.
bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // A grid at the caps as ASCII PGM is at most about 4 bytes a cell.
  if (size < 0 || size > 4 * kMaxGridCells + 1024) return false;
  in.seekg(0);
  out.resize(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(out.data()), size);
  return static_cast<bool>(in);
}

// Reads a decimal header field after whitespace and comments.
bool Field(const std::vector<uint8_t>& b, size_t& i, long long& value) {
  // A comment is skipped up to its newline, which the next pass then takes as whitespace.
  while (i < b.size()) {
    if (b[i] == '#') {
      while (i < b.size() && b[i] != '\n') ++i;
    } else if (std::isspace(b[i])) {
      ++i;
    } else {
      break;
    }
  }
  if (i >= b.size() || !std::isdigit(b[i])) return false;
  value = 0;
  while (i < b.size() && std::isdigit(b[i])) {
    value = value * 10 + (b[i] - '0');
    // Checking after each digit keeps the value at or below 1,000,000,000, so the next
    // multiplication by ten cannot overflow.
    if (value > 1000000000) return false;
    ++i;
  }
  return true;
}

bool CheckSize(long long w, long long h, std::string& error) {
  // The side limits alone would allow 8192 x 8192, four times the cell cap; 8192 x 2048 is exactly
  // at the cap and passes.
  if (w < 1 || h < 1 || w > kMaxGridSide || h > kMaxGridSide || w * h > kMaxGridCells) {
    error = "grid of " + std::to_string(w) + " x " + std::to_string(h) + " cells is out of range";
    return false;
  }
  return true;
}

}  // namespace

std::optional<GridImage> ParsePgm(const std::vector<uint8_t>& b, std::string& error) {
  if (b.size() < 2 || b[0] != 'P' || (b[1] != '5' && b[1] != '2')) {
    error = "not a PGM file";
    return std::nullopt;
  }
  const bool binary = b[1] == '5';
  size_t i = 2;
  long long w = 0, h = 0, maxval = 0;
  if (!Field(b, i, w) || !Field(b, i, h) || !Field(b, i, maxval)) {
    error = "broken PGM header";
    return std::nullopt;
  }
  if (!CheckSize(w, h, error)) return std::nullopt;
  if (maxval < 1 || maxval > 255) {
    error = "PGM grey levels must fit one byte";
    return std::nullopt;
  }
  const size_t cells = static_cast<size_t>(w) * static_cast<size_t>(h);
  GridImage image{static_cast<int>(w), static_cast<int>(h), {}};
  if (binary) {
    ++i;  // the single whitespace after maxval
    // The first test guards the subtraction, which is unsigned and would wrap if the header ended
    // the file. Bytes after the last cell are ignored.
    if (i > b.size() || b.size() - i < cells) {
      error = "PGM data is shorter than its header says";
      return std::nullopt;
    }
    image.cells.assign(b.begin() + static_cast<std::ptrdiff_t>(i), b.begin() + static_cast<std::ptrdiff_t>(i + cells));
  } else {
    image.cells.reserve(cells);
    for (size_t k = 0; k < cells; ++k) {
      long long v = 0;
      // As maxval is at most 255, this test also makes the cast to a byte lossless. Levels are
      // kept as they are, not rescaled to 255.
      if (!Field(b, i, v) || v > maxval) {
        error = "PGM data is shorter than its header says";
        return std::nullopt;
      }
      image.cells.push_back(static_cast<uint8_t>(v));
    }
  }
  return image;
}

std::optional<GridImage> ReadGridImage(const std::string& path, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!ReadFile(path, bytes)) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  if (bytes.size() >= 2 && bytes[0] == 'P') return ParsePgm(bytes, error);
  const auto decoded = engine::DecodeImage(bytes, path, kMaxGridSide);
  if (!decoded) {
    error = "not a PNG or PGM image the reader can use: " + path;
    return std::nullopt;
  }
  if (!CheckSize(decoded->width, decoded->height, error)) return std::nullopt;
  GridImage image{decoded->width, decoded->height, {}};
  image.cells.resize(static_cast<size_t>(decoded->width) * decoded->height);
  for (size_t k = 0; k < image.cells.size(); ++k) image.cells[k] = decoded->rgba[k * 4];  // grey: the red channel
  return image;
}

bool WritePgm(const std::string& path, const GridImage& image) {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  out << "P5\n" << image.width << " " << image.height << "\n255\n";
  out.write(reinterpret_cast<const char*>(image.cells.data()), static_cast<std::streamsize>(image.cells.size()));
  return static_cast<bool>(out);
}

}  // namespace quill::robotmap
