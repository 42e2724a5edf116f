// PolygonUtils: the room label point, the centre of the largest rectangle of grid cells that lies
// inside an outline. Only MathUtils::FindPlaceLabelCenterOfPolygon uses it.
#pragma once

#include <span>
#include <vector>

#include "engine/scene/math.h"

namespace quill::PolygonUtils {

using engine::Vector2;

// The largest all-ones block of a 0/1 matrix: rows r0..r1, columns c0..c1, `area` cells. All -1
// and area 0 when there is none (an empty matrix, or no 1).
struct InsideRectangle {
  int firstRow = -1, lastRow = -1, firstColumn = -1, lastColumn = -1, area = 0;
};

// See MathUtils::FindPlaceLabelCenterOfPolygon. n = min(maxCount, max(floor(width / step),
// floor(height / step))) cells per side; the points are copied.
Vector2 FindPlaceLabelCenterOfPolygon(std::span<const Vector2> points, float splitGridSize,
                                      int maxSplitGridCount);
// The 4 corners (x0, y0), (x1, y0), (x1, y1), (x0, y1) of the largest inside block of an M x N
// grid over the polygon's bounding box; empty when M or N is not positive or no cell is inside.
std::vector<Vector2> FindLargestRectangleInPolygon(std::span<const Vector2> polygonVertices, int M, int N);
// The cell test: the middle of the cell's left edge (x1, (y1 + y2) / 2) crosses an odd number of
// edges to its right (edge ends included, horizontal edges at that level never counted). x2 is
// not used.
bool IsRectangleInsidePolygon(std::span<const Vector2> polygon, float x1, float y1, float x2, float y2);
// Largest block by histograms of run lengths per column; ties go to the smallest right-edge
// column, then the smallest row.
InsideRectangle FindMaximalInsideRectangle(const std::vector<std::vector<int>>& matrix);

}  // namespace quill::PolygonUtils
