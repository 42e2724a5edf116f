/*
 * Finds a label point for an outline by laying a grid over its bounding box and marking the cells
 * that pass an even-odd crossing test. The largest rectangle of marked cells is then found from
 * run lengths, turned back into plane coordinates, and its centre becomes the label point. Nothing
 * is kept between calls.
 */
#include "geometry/polygon_utils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stack>

#include "geometry/math_utils.h"

namespace quill::PolygonUtils {
namespace {

// Casting NaN or a too large float to int is undefined, so both become INT_MAX, which the caller's
// limit then cuts down. 7.9 gives 7.
int TruncatedCount(float v) {
  v = std::fabs(v);
  if (!std::isfinite(v) || v >= static_cast<float>(INT_MAX)) return INT_MAX;
  return static_cast<int>(v);
}

}  // namespace

Vector2 FindPlaceLabelCenterOfPolygon(std::span<const Vector2> points, float splitGridSize,
                                      int maxSplitGridCount) {
  if (points.empty()) return {};
  if (points.size() <= 2) return points[0];
  const std::vector<Vector2> copy(points.begin(), points.end());
  const engine::Vector4 box = MathUtils::GetPoint2dArea(copy);
  const Vector2 boxCenter{(box.x + box.z) * 0.5f, (box.y + box.w) * 0.5f};
  // Written as a negation so that a NaN step is caught too.
  if (!(splitGridSize > 0.0f)) return boxCenter;
  // The longer side sets the count for both axes, so cells keep the box's proportions: a 10 x 4
  // box with step 0.5 gives max(20, 8) = 20, hence cells of 0.5 x 0.2 if the limit allows 20.
  const int n = std::min(maxSplitGridCount, std::max(TruncatedCount((box.z - box.x) / splitGridSize),
                                                     TruncatedCount((box.w - box.y) / splitGridSize)));
  const std::vector<Vector2> corners = FindLargestRectangleInPolygon(copy, n, n);
  // No cell could be tested or none is inside: the box's middle is the best guess left.
  if (corners.empty()) return boxCenter;
  Vector2 sum;
  for (const Vector2 c : corners) sum += c;
  return sum / static_cast<float>(corners.size());
}

std::vector<Vector2> FindLargestRectangleInPolygon(std::span<const Vector2> polygon, int M, int N) {
  if (M <= 0 || N <= 0 || polygon.empty()) return {};
  const engine::Vector4 box = MathUtils::GetPoint2dArea(polygon);
  const float minX = box.x, minY = box.y;
  const float w = (box.z - box.x) / static_cast<float>(M);
  const float h = (box.w - box.y) / static_cast<float>(N);
  std::vector<std::vector<int>> matrix(M, std::vector<int>(N, 0));
  // A row's cells share their middle line: its crossings are found once, and each cell counts the
  // crossings right of its left side (as IsRectangleInsidePolygon does cell by cell).
  std::vector<float> crossings;
  const size_t n = polygon.size();
  for (int i = 0; i < M; ++i) {
    const float y1 = minY + h * i, y2 = minY + h * (i + 1);
    const float ym = (y1 + y2) * 0.5f;
    crossings.clear();
    for (size_t k = 0; k < n; ++k) {
      const Vector2 p = polygon[k], q = polygon[(k + 1) % n];
      if (ym < std::min(p.y, q.y) || ym > std::max(p.y, q.y)) continue;
      if (p.y == q.y) continue;
      crossings.push_back(p.x + (ym - p.y) * (q.x - p.x) / (q.y - p.y));
    }
    for (int j = 0; j < N; ++j) {
      const float x1 = minX + w * j;
      int right = 0;
      for (const float x : crossings)
        if (x > x1) ++right;
      // An odd count means inside. For crossings at 0 and 10, a left side at 4 has one to its
      // right and is marked; at 0 the strict comparison skips the crossing at 0, so the first
      // column is marked as well.
      matrix[i][j] = right % 2 == 1 ? 1 : 0;
    }
  }
  const InsideRectangle r = FindMaximalInsideRectangle(matrix);
  if (r.area <= 0) return {};
  // The last row and column are inclusive, so the far edge is one cell further: columns 2 to 4 of
  // width 0.5 span 1.0 to 2.5 from minX.
  const float x0 = minX + w * r.firstColumn, x1 = minX + w * (r.lastColumn + 1);
  const float y0 = minY + h * r.firstRow, y1 = minY + h * (r.lastRow + 1);
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

bool IsRectangleInsidePolygon(std::span<const Vector2> polygon, float x1, float y1, float x2, float y2) {
  const float ym = (y1 + y2) * 0.5f;
  const size_t n = polygon.size();
  int crossings = 0;
  for (size_t k = 0; k < n; ++k) {
    const Vector2 p = polygon[k], q = polygon[(k + 1) % n];
    if (ym < std::min(p.y, q.y) || ym > std::max(p.y, q.y)) continue;
    if (p.y == q.y) continue;  // a horizontal edge gives no crossing (0/0)
    const float x = p.x + (ym - p.y) * (q.x - p.x) / (q.y - p.y);
    if (x > x1) ++crossings;
  }
  return crossings % 2 == 1;
}

// Treats each column as a histogram whose bars are the runs of ones ending there, and widens each
// bar up and down over rows with runs at least as long. The stacks keep the work proportional to
// the number of cells.
InsideRectangle FindMaximalInsideRectangle(const std::vector<std::vector<int>>& matrix) {
  InsideRectangle best;
  const int rows = static_cast<int>(matrix.size());
  if (rows == 0 || matrix[0].empty()) return best;
  const int cols = static_cast<int>(matrix[0].size());
  // The row 1, 1, 0, 1 gives runs 1, 2, 0, 1. Cells missing from a row shorter than the first
  // count as 0.
  std::vector<std::vector<int>> run(rows, std::vector<int>(cols, 0));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols && c < static_cast<int>(matrix[r].size()); ++c)
      if (matrix[r][c] == 1) run[r][c] = c == 0 ? 1 : run[r][c - 1] + 1;

  std::vector<int> prev(rows), next(rows), stack;
  stack.reserve(rows);
  for (int c = 0; c < cols; ++c) {
    stack.clear();
    for (int r = 0; r < rows; ++r) {
      while (!stack.empty() && run[stack.back()][c] >= run[r][c]) stack.pop_back();
      // The nearest row above with a strictly shorter run; equal runs are popped so that they
      // share one full span.
      prev[r] = stack.empty() ? -1 : stack.back();
      stack.push_back(r);
    }
    stack.clear();
    for (int r = rows - 1; r >= 0; --r) {
      while (!stack.empty() && run[stack.back()][c] >= run[r][c]) stack.pop_back();
      next[r] = stack.empty() ? rows : stack.back();
      stack.push_back(r);
    }
    for (int r = 0; r < rows; ++r) {
      // Runs 2, 3, 2 in a column give 2 * 3 = 6 for row 0 and 3 * 1 = 3 for row 1, so 6 wins.
      const int area = run[r][c] * (next[r] - prev[r] - 1);
      // On a tie the rectangle found first stays.
      if (area > best.area) {
        best = {prev[r] + 1, next[r] - 1, c - run[r][c] + 1, c, area};
      }
    }
  }
  return best;
}

}  // namespace quill::PolygonUtils
