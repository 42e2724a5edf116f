// MathUtils: plane geometry shared by the model, the snapping engine, the floor scene, the
// controller and the robot-map import.
//
// Floor points are 2D (x, y) standing for the world point (x, 0, y). Polygons are point lists
// taken as closed (last point joined to the first). Clockwise means a negative standard signed
// area (counter-clockwise positive, second axis up); the preset rooms are clockwise. Integer paths
// use the scale 100000 with truncation (geometry/int_path.h). Lists given in are never changed
// unless a line says so. Main thread only.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "engine/base/random.h"
#include "engine/scene/math.h"
#include "geometry/int_path.h"
#include "geometry/mesh_draft.h"
#include "geometry/segment2.h"

namespace engine {
class Camera;
}

namespace quill::MathUtils {

using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

inline constexpr float Epsilon = 1e-5f;

// Which two axes a 2D point stands for; the floor is XZ.
enum class PlanType : int { XY = 0, XZ = 1, YZ = 2 };

enum class RobotMapAngle : int { ANGLE_0 = 0, ANGLE_90 = 1, ANGLE_180 = 2, ANGLE_270 = 3 };

// ---------------------------------------------------------------------------------------------
// Plane conversions

// XY -> (x, y); XZ -> (x, z); any other value -> (y, z).
Vector2 ConvertVector3To2(Vector3 v, PlanType planType);
std::vector<Vector2> ConvertVector3To2(std::span<const Vector3> points, PlanType planType);
// XY -> (x, y, 0); XZ -> (x, 0, y); any other value -> (0, x, y).
Vector3 ConvertVector2To3(Vector2 v, PlanType planType);
std::vector<Vector3> ConvertVector2To3(std::span<const Vector2> points, PlanType planType);

// ---------------------------------------------------------------------------------------------
// Parallel and collinear tests

// |PerpDot(line1.direction, line2.direction)| < 1e-5; directions used as stored.
bool LineIsParallel(const Line2& line1, const Line2& line2);
// At least one end of `segment` is on the line of `inSegment` (side 0, whatever the projection).
bool TwoSegmentIsCollinear(const Segment2& segment, const Segment2& inSegment);
// Both ends of `segment` pass the point-on-segment test against `inSegment`.
bool IsSegmentInCollinearSegment(const Segment2& segment, const Segment2& inSegment);
// The same answer; the form used for door and window segments.
bool IsOpeningSegmentInCollinearSegment(const Segment2& segment, const Segment2& inSegment);
// All four ends on the other segment's line and at least one end on the other segment.
bool TwoSegmentIsCollinearAndIntersect(const Segment2& segment, const Segment2& inSegment);
// The overlap of two parallel segments, running in the longer one's direction. The offset between
// the lines is not tested. False, with `intersection` the zero segment, when not parallel or the
// projections do not overlap.
bool GetIntersectSegment2(const Segment2& segment1, const Segment2& segment2, Segment2& intersection);

// ---------------------------------------------------------------------------------------------
// Bands and ranges

// In the band between the line and its copy moved |tolerance| along the left normal (leftSide)
// or against it, both edges included.
bool PointIsNearLine(Vector2 point, const Line2& line, float tolerance, bool leftSide);
// nearSide is first set to the largest int. False when not parallel or line1's origin is in
// neither band; otherwise nearSide is 0 (origin on line2), -1 (left band only) or +1 (right).
bool LineIsNearAndParallel(const Line2& line1, const Line2& line2, float tolerance, int& nearSide);
// Between the two perpendiculars through the segment's ends, edges included; true for a segment
// of zero direction.
bool IsPointInSegmentPerpendicularRange(Vector2 point, const Segment2& segment);

// ---------------------------------------------------------------------------------------------
// Directions, distances and numbers

// The floor-plane unit vector at right angles to dir: (-1, 0, 0) when dir.x is exactly 0, else
// (-dir.z / dir.x, 0, 1) normalised.
Vector3 GetVerticalDir(Vector3 dir);
// sqrt((x1 - x2)^2 + (z1 - z2)^2).
float DistanceWithoutYAxis(Vector3 point1, Vector3 point2);
// center + distance * (cos t, sin t), t a whole number of degrees drawn from 0 to 359.
// Draws from the engine's shared generator unless given one (tests seed it).
Vector2 RandomExcursion(Vector2 center, float distance, engine::Random& random = engine::Random::Shared());
// b - epsilon <= a <= b + epsilon.
inline bool Approximately(float a, float b, float epsilon) { return b - epsilon <= a && a <= b + epsilon; }
// |b - a| < max(1e-6 * max(|a|, |b|), 8 * the smallest positive float).
inline bool Approximately(float a, float b) { return engine::Mathf::Approximately(a, b); }

// ---------------------------------------------------------------------------------------------
// Polygons

// False for fewer than 3 points; otherwise the integer path's standard signed area is negative.
bool IsClockwise(std::span<const Vector2> points);
// The points as they are when clockwise in the plane, else reversed.
std::vector<Vector3> GetClockwise(std::span<const Vector3> points, PlanType planType);
// 1/2 * sum (x[i] - x[i-1]) * (y[i] + y[i-1]): positive for clockwise; 0 for an empty list.
float SignedPolygonArea(std::span<const Vector2> points);
float PolygonArea(std::span<const Vector2> points);
// Strictly inside the polygon's integer path (on an edge is outside); false for an empty polygon.
bool IsInPolygon(Vector2 point, std::span<const Vector2> polygon);
// The areas overlap: the origin is strictly inside a polygon of the Minkowski difference of the
// two paths (touching gives false). Paths whose bounding boxes do not overlap with positive area
// are answered false before the difference is built; that gives the same answers, since every
// polygon of the difference lies inside the difference of the two boxes. Empty paths give false.
bool IsPolygonIntersect(const IntPath& path1, const IntPath& path2);
// The same without the box test (kept to check and measure the box test against).
bool IsPolygonIntersectByMinkowski(const IntPath& path1, const IntPath& path2);
// (0, 0) for no point, the point for one, else the centre of the bounding box.
Vector2 GetCenterPosition(std::span<const Vector2> points);
// (min x, min y, max x, max y); (0, 0, 0, 0) for fewer than 2 points.
Vector4 GetPoint2dArea(std::span<const Vector2> points);

// ---------------------------------------------------------------------------------------------
// Screen corner: the first point, replaced by every later point (the first included) whose screen
// position is higher (y greater) or further left (x smaller) than the pick's. The result depends
// on the order on purpose. Throws std::invalid_argument for an empty list (a programming error).
Vector3 ScreenTopLeftPoint(std::span<const Vector3> worldPoints,
                           const std::function<Vector2(Vector3)>& worldToScreen);
// The same through the 2D camera's world-to-screen mapping.
Vector3 ScreenTopLeftPoint(std::span<const Vector3> worldPoints, const engine::Camera& camera2D);

// ---------------------------------------------------------------------------------------------
// Grids: row-major, rows x cols.
template <class T>
struct Grid {
  int rows = 0;
  int cols = 0;
  std::vector<T> cells;

  Grid() = default;
  Grid(int r, int c, T fill = T{}) : rows(r), cols(c), cells(static_cast<size_t>(r) * c, fill) {}
  T& at(int i, int j) { return cells[static_cast<size_t>(i) * cols + j]; }
  const T& at(int i, int j) const { return cells[static_cast<size_t>(i) * cols + j]; }
  friend bool operator==(const Grid& a, const Grid& b) = default;
};

// The grid turned by a quarter-turn multiple: with the first index as the picture's row, ANGLE_90
// turns it clockwise and ANGLE_270 counter-clockwise. ANGLE_0 or any other value gives the grid
// unchanged.
template <class T>
Grid<T> RotateArray(Grid<T> grid, RobotMapAngle angle) {
  const int rows = grid.rows, cols = grid.cols;
  switch (angle) {
    case RobotMapAngle::ANGLE_90: {
      Grid<T> out(cols, rows);
      for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) out.at(j, rows - 1 - i) = grid.at(i, j);
      return out;
    }
    case RobotMapAngle::ANGLE_180: {
      Grid<T> out(rows, cols);
      for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) out.at(rows - 1 - i, cols - 1 - j) = grid.at(i, j);
      return out;
    }
    case RobotMapAngle::ANGLE_270: {
      Grid<T> out(cols, rows);
      for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) out.at(cols - 1 - j, i) = grid.at(i, j);
      return out;
    }
    default:
      return grid;
  }
}

// ---------------------------------------------------------------------------------------------
// Room splitting and device icon layout

// Four sides of an axis-aligned rectangle, as the split makes them.
using Rectangle = std::vector<Segment2>;

// Cuts a clockwise, axis-aligned outline (a closed cycle of segments) into rectangles. Sorts and
// cuts `room` in place. A 4-sided outline gives itself; a split that gets stuck keeps the
// rectangles cut before it; an outline whose first pass cuts nothing gives no rectangles.
std::vector<Rectangle> SegmentRoom(std::vector<Segment2>& room);
// The split a room keeps: the outline copied, brought to clockwise order first (a
// counter-clockwise outline would otherwise be cut into rectangles outside the room), split, and
// the rectangles sorted by RectangleArea, largest first (stable among equals).
std::vector<Rectangle> SplitRoomIntoRectangles(std::span<const Segment2> outline);
// Sorts the sides by length, shortest first, in place; the product of the first two (for sides
// a <= b that is a squared). 0 for fewer than 2 sides.
float RectangleArea(Rectangle& rectangle);
// The midpoint of side 0's start and the opposite corner (the first later start that differs in
// both x and y). When there is none, the centre of the sides' bounding box ((0, 0) when empty).
Vector2 rectangleCenterPoint(const Rectangle& rectangle);
// floor(|s1| / (2r)) * floor(|s2| / (2r)) with s1 side 0 and s2 the side starting at s1's end;
// 0 for an empty rectangle or a radius that is not positive.
int MaxDisplayDevicesCount(const Rectangle& rectangle, float iconRadius);
// Fills the rectangles in order with icon centres at a spacing of deviceIconSize, each block
// centred on its rectangle, lines alternating outward from the centre. `deviceCentres` holds the
// devices' centres in list order and is written in place; devices no rectangle takes keep theirs.
// A rectangle whose lines hold no icon (narrower than one icon along its line direction) takes
// none; nothing happens for an icon size that is not positive.
void LayoutDeviceInRoom(std::span<const Rectangle> rectangles, std::span<Vector2> deviceCentres,
                        float deviceIconSize);

// ---------------------------------------------------------------------------------------------
// Room label point: the centre of the largest rectangle of grid cells inside the outline
// (PolygonUtils). (0, 0) for no point, the first point for 1 or 2. When no cell can be tested or
// none is inside (an outline smaller than one step, a step that is not positive, a flat outline)
// the centre of the outline's bounding box.
Vector2 FindPlaceLabelCenterOfPolygon(std::span<const Vector2> points, float splitGridSize,
                                      int maxSplitGridCount);

// ---------------------------------------------------------------------------------------------
// Flat geometry for meshes

// Draft "Borders": for each i the quad (p[i], p[j], p[j] + offset, p[i] + offset), j = i + 1 mod
// n, offset = extrusionNormal * extrusionSize; made clockwise in the plane first when
// convertClockwise, flipped when flipFaces. No caps.
MeshDraft Extrude(std::span<const Vector3> points, PlanType planType, Vector3 extrusionNormal,
                  float extrusionSize, bool flipFaces, bool convertClockwise);
// One uv per vertex: (a / d, b / yMax), (a, b) the plane's axes ((z, y) for YZ), d = yMax when
// autoTiling, else xMax. A plan type outside the three gives (0, 0).
std::vector<Vector2> GenerateUVs(std::span<const Vector3> vertices, float xMax, float yMax,
                                 PlanType planType, bool autoTiling);

}  // namespace quill::MathUtils
