// Area grids for the fake host's sample robot maps: what a robot vacuum would have mapped of a
// small apartment. Deterministic: the same shape always gives the same bytes.
//
// The grid is the map as the robot stores it: one byte per cell, row-major from the top, `width`
// cells per row, already turned by the map's angle (the app turns it back when it imports it).
// Cell values are the robot's: 0 wall or obstacle, 1..4 the four areas, 127 unexplored, 255
// invalid.
#pragma once

#include <cstdint>
#include <vector>

namespace quill::desktop {

inline constexpr uint8_t kCellBarrier = 0;
inline constexpr uint8_t kCellBlank = 127;
inline constexpr uint8_t kCellInvalid = 255;
inline constexpr int kAreaCount = 4;  // area ids 1..kAreaCount

// A furniture rectangle given by two opposite corners in cells of the stored map (x column, y
// row), in any order. Corners may lie outside the map; only the part inside is used.
struct GridRect {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct AreaGridShape {
  int width = 0;   // cells per stored row (the record's mapSize.x)
  int height = 0;  // stored rows (the record's mapSize.y)
  int angle = 0;   // the map's angle as a quarter-turn count (ANGLE_0 = 0 ... ANGLE_270 = 3)
  uint64_t seed = 1;
  int margin = -1;                  // unexplored border around the apartment; < 0: from the size
  // Furniture as the map records give it: the two corners of each piece's unturned footprint
  // (width along x, depth along y), and the turn of every piece about its centre in degrees. The
  // cells a piece covers, which become obstacles, are its footprint turned: for a quarter turn the
  // rectangle with its sides swapped about the same centre.
  std::vector<GridRect> furniture;
  int furnitureRotation = 0;
};

// The stored grid, width × height bytes. A shape with a size below 24 cells on either side, or an
// angle outside 0..3, gives an empty grid.
std::vector<uint8_t> GenerateAreaGrid(const AreaGridShape& shape);

// What the rooms of the shape's apartment really are, drawn upright (as the app turns the map
// back): one byte per cell, the room's area id or 0 outside the apartment, walls included in the
// rooms they bound. `width` and `height` are set to the upright size. Empty as GenerateAreaGrid.
std::vector<uint8_t> GenerateAreaTruth(const AreaGridShape& shape, int& width, int& height);

// Turns a row-major grid of `rows` × `columns` by quarter turns the way the app's importer does
// (one turn: new[c][rows - 1 - r] = old[r][c]). Returns the turned grid; `rows` and `columns` are
// updated to its shape. A grid whose size does not match rows × columns is returned unchanged.
std::vector<uint8_t> RotateGrid(const std::vector<uint8_t>& grid, int& rows, int& columns, int quarterTurns);

}  // namespace quill::desktop
