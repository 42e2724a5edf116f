/*
 * Small figures whose answers can be worked out by hand check the float geometry helpers, and
 * after them the overlap test on integer polygon paths. The first test fixes the convention the
 * rest lean on: x right, z up, and clockwise outlines having positive area. Floats become path
 * coordinates through ToIntPoint and ToIntPath, so its truncation also decides containment and
 * touching in the later tests. Overlap is checked twice, by a table of named shapes and by random
 * rooms on which the full function must agree with the bare Minkowski one.
 */
#include "geometry/math_utils.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <stdexcept>

namespace quill {
namespace {

using engine::Quaternion;
using engine::Vector4;
using MathUtils::PlanType;

// The tolerance applies to each component separately, not to the distance between the points.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// The axes and turn sense every folder relies on.
TEST(Conventions, ClockwisePresetAndPositiveYTurn) {
  const std::vector<Vector2> preset{{2.5f, 2.5f}, {2.5f, -2.5f}, {-2.5f, -2.5f}, {-2.5f, 2.5f}};
  // The library's area keeps the usual sign, negative for clockwise, while SignedPolygonArea below
  // is positive for the same outline. Mixing the two without flipping one would reverse every
  // winding decision.
  EXPECT_LT(ClipperLib::Area(ToIntPath(preset)), 0) << "standard signed area in (x, z) is negative";
  EXPECT_TRUE(MathUtils::IsClockwise(preset));
  EXPECT_GT(MathUtils::SignedPolygonArea(preset), 0);

  // Seen from above (x right, z up) forward turned by +90 about y points right: clockwise.
  ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3{0, 0, 1}, {1, 0, 0});
  ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3{1, 0, 0}, {0, 0, -1});
  // The floor plane: a 2D point (x, y) is the world point (x, 0, y).
  EXPECT_EQ(MathUtils::ConvertVector2To3(Vector2{1, 3}, PlanType::XZ), (Vector3{1, 0, 3}));
}

TEST(MathUtils, PlaneConversions) {
  const Vector3 p{1, 2, 3};
  EXPECT_EQ(MathUtils::ConvertVector3To2(p, PlanType::XY), (Vector2{1, 2}));
  EXPECT_EQ(MathUtils::ConvertVector3To2(p, PlanType::XZ), (Vector2{1, 3}));
  EXPECT_EQ(MathUtils::ConvertVector3To2(p, PlanType::YZ), (Vector2{2, 3}));
  // A plane value outside the enum is handled as YZ and does not fail.
  EXPECT_EQ(MathUtils::ConvertVector3To2(p, static_cast<PlanType>(7)), (Vector2{2, 3}));
  // The axis missing from the plane comes back as 0, so going to 2D and back loses that
  // coordinate.
  EXPECT_EQ(MathUtils::ConvertVector2To3(Vector2{1, 2}, PlanType::XY), (Vector3{1, 2, 0}));
  EXPECT_EQ(MathUtils::ConvertVector2To3(Vector2{1, 2}, PlanType::YZ), (Vector3{0, 1, 2}));
  const std::vector<Vector3> list{{1, 2, 3}, {4, 5, 6}};
  EXPECT_EQ(MathUtils::ConvertVector3To2(list, PlanType::XZ), (std::vector<Vector2>{{1, 3}, {4, 6}}));
}

TEST(MathUtils, ParallelAndCollinear) {
  // Opposite directions count as parallel, but a slope of 0.001 is already too much.
  EXPECT_TRUE(MathUtils::LineIsParallel({{0, 0}, {1, 0}}, {{5, 5}, {-1, 0}}));
  EXPECT_FALSE(MathUtils::LineIsParallel({{0, 0}, {1, 0}}, {{0, 0}, {1, 0.001f}}));
  EXPECT_TRUE(MathUtils::TwoSegmentIsCollinear({{0, 0}, {1, 1}}, {{0, 0}, {0, 5}}));
  EXPECT_FALSE(MathUtils::TwoSegmentIsCollinear({{1, 0}, {1, 1}}, {{0, 0}, {0, 5}}));

  const Segment2 wall{{0, 0}, {4, 0}};
  EXPECT_TRUE(MathUtils::IsSegmentInCollinearSegment({{1, 0}, {2, 0}}, wall));
  // Sharing an end point still counts as inside, so an opening may reach right up to the wall's
  // corner.
  EXPECT_TRUE(MathUtils::IsOpeningSegmentInCollinearSegment({{1, 0}, {4, 0}}, wall));
  EXPECT_FALSE(MathUtils::IsSegmentInCollinearSegment({{3, 0}, {5, 0}}, wall));

  EXPECT_TRUE(MathUtils::TwoSegmentIsCollinearAndIntersect({{3, 0}, {6, 0}}, wall));
  EXPECT_TRUE(MathUtils::TwoSegmentIsCollinearAndIntersect({{4, 0}, {6, 0}}, wall));  // touching
  EXPECT_FALSE(MathUtils::TwoSegmentIsCollinearAndIntersect({{5, 0}, {6, 0}}, wall));
  // Parallel and overlapping in x is not enough here: the segment lies one unit off the wall's
  // line.
  EXPECT_FALSE(MathUtils::TwoSegmentIsCollinearAndIntersect({{1, 1}, {2, 1}}, wall));
}

TEST(MathUtils, IntersectSegment2OfParallelSegments) {
  Segment2 r;
  // The ranges 0 to 4 and 3 to 6 share 3 to 4, and that piece is written to r.
  EXPECT_TRUE(MathUtils::GetIntersectSegment2({{0, 0}, {4, 0}}, {{3, 0}, {6, 0}}, r));
  EXPECT_EQ(r, (Segment2{{3, 0}, {4, 0}}));
  // Equal lengths: the second is taken as the longer; the offset between the lines is not tested.
  EXPECT_TRUE(MathUtils::GetIntersectSegment2({{0, 0}, {4, 0}}, {{0, 1}, {4, 1}}, r));
  EXPECT_EQ(r, (Segment2{{0, 0}, {4, 0}}));
  // A reversed shorter segment runs in the longer one's direction.
  EXPECT_TRUE(MathUtils::GetIntersectSegment2({{0, 0}, {4, 0}}, {{3, 0}, {1, 0}}, r));
  EXPECT_EQ(r, (Segment2{{1, 0}, {3, 0}}));
  EXPECT_FALSE(MathUtils::GetIntersectSegment2({{0, 0}, {4, 0}}, {{5, 0}, {6, 0}}, r));
  // A failed call resets r, so the piece found by the previous call does not survive in it.
  EXPECT_EQ(r, Segment2{});
  EXPECT_FALSE(MathUtils::GetIntersectSegment2({{0, 0}, {4, 0}}, {{0, 0}, {0, 4}}, r));
}

TEST(MathUtils, BandsAndRanges) {
  const Line2 xAxis{{0, 0}, {1, 0}};
  // Left normal of +x is +y.
  EXPECT_TRUE(MathUtils::PointIsNearLine({3, 0.5f}, xAxis, 1, true));
  EXPECT_TRUE(MathUtils::PointIsNearLine({3, 1}, xAxis, 1, true));  // edge included
  EXPECT_FALSE(MathUtils::PointIsNearLine({3, 0.5f}, xAxis, 1, false));
  // A negative width does not move the band to the other side: y = -0.5 is right of +x, the side
  // that false selects.
  EXPECT_TRUE(MathUtils::PointIsNearLine({3, -0.5f}, xAxis, -1, false));

  int side = 0;
  EXPECT_TRUE(MathUtils::LineIsNearAndParallel({{2, 0}, {-1, 0}}, xAxis, 0.3f, side));
  EXPECT_EQ(side, 0);
  // The sign tells on which side the first line lies: 0.2 above the axis gives -1, 0.2 below gives
  // 1, and lying on it gives 0.
  EXPECT_TRUE(MathUtils::LineIsNearAndParallel({{2, 0.2f}, {1, 0}}, xAxis, 0.3f, side));
  EXPECT_EQ(side, -1);
  EXPECT_TRUE(MathUtils::LineIsNearAndParallel({{2, -0.2f}, {1, 0}}, xAxis, 0.3f, side));
  EXPECT_EQ(side, 1);
  EXPECT_FALSE(MathUtils::LineIsNearAndParallel({{2, 0.5f}, {1, 0}}, xAxis, 0.3f, side));
  // On a miss the side becomes INT_MAX, which cannot be confused with -1, 0 or 1 left over from an
  // earlier call.
  EXPECT_EQ(side, INT_MAX);
  EXPECT_FALSE(MathUtils::LineIsNearAndParallel({{2, -0.5f}, {1, 0}}, xAxis, 0.3f, side));
  EXPECT_EQ(side, INT_MAX);
  EXPECT_FALSE(MathUtils::LineIsNearAndParallel({{0, 0}, {0, 1}}, xAxis, 0.3f, side));

  const Segment2 s{{0, 0}, {4, 0}};
  EXPECT_TRUE(MathUtils::IsPointInSegmentPerpendicularRange({2, 7}, s));
  // Only the position along the segment counts: both ends are included and the distance from the
  // line does not matter.
  EXPECT_TRUE(MathUtils::IsPointInSegmentPerpendicularRange({4, -7}, s));
  EXPECT_FALSE(MathUtils::IsPointInSegmentPerpendicularRange({4.1f, 0}, s));
  // A zero-length segment has no direction to measure along, and even a point far away passes.
  EXPECT_TRUE(MathUtils::IsPointInSegmentPerpendicularRange({99, 0}, {{1, 1}, {1, 1}}));
}

TEST(MathUtils, DirectionsDistancesAndNumbers) {
  // The direction is turned a quarter counter-clockwise seen from above, (x, z) to (-z, x), and
  // scaled to unit length, so (2, 0, 0) gives (0, 0, 1).
  ExpectNear(MathUtils::GetVerticalDir({0, 0, 1}), {-1, 0, 0});
  ExpectNear(MathUtils::GetVerticalDir({2, 0, 0}), {0, 0, 1});
  ExpectNear(MathUtils::GetVerticalDir({1, 0, 1}), Vector3{-1, 0, 1} / std::sqrt(2.0f));
  // The height difference of 7 is ignored, leaving a 3-4-5 triangle.
  EXPECT_FLOAT_EQ(MathUtils::DistanceWithoutYAxis({0, 5, 0}, {3, -2, 4}), 5);
  EXPECT_TRUE(MathUtils::Approximately(1.0f, 1.1f, 0.1f));
  EXPECT_FALSE(MathUtils::Approximately(1.0f, 1.2f, 0.1f));

  engine::Random random(7);
  for (int i = 0; i < 50; ++i) {
    const Vector2 p = MathUtils::RandomExcursion({1, 2}, 0.5f, random);
    // The point lies on the circle of the given radius, not somewhere within it.
    EXPECT_NEAR(Vector2::Distance(p, {1, 2}), 0.5f, 1e-5);
    // Whole degrees only.
    const float degrees = std::atan2(p.y - 2, p.x - 1) * engine::Mathf::Rad2Deg;
    // The bound leaves room for float error in the recovered angle but is far below one degree, so
    // angles drawn with fractions would soon fail.
    EXPECT_NEAR(degrees, std::round(degrees), 1e-2);
  }
}

TEST(MathUtils, OrientationAreaAndContainment) {
  const std::vector<Vector2> clockwise{{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  const std::vector<Vector2> counter{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  EXPECT_TRUE(MathUtils::IsClockwise(clockwise));
  EXPECT_FALSE(MathUtils::IsClockwise(counter));
  // Two points enclose nothing and are not clockwise; false therefore does not prove that an
  // outline is counter-clockwise.
  EXPECT_FALSE(MathUtils::IsClockwise(std::vector<Vector2>{{0, 0}, {1, 1}}));
  EXPECT_FLOAT_EQ(MathUtils::SignedPolygonArea(clockwise), 1);
  EXPECT_FLOAT_EQ(MathUtils::SignedPolygonArea(counter), -1);
  EXPECT_FLOAT_EQ(MathUtils::PolygonArea(counter), 1);
  EXPECT_FLOAT_EQ(MathUtils::SignedPolygonArea({}), 0);

  const std::vector<Vector3> ccw3 = MathUtils::ConvertVector2To3(counter, PlanType::XZ);
  const std::vector<Vector3> turned = MathUtils::GetClockwise(ccw3, PlanType::XZ);
  // Turning the outline reverses the order of the points, so the old last point comes first and
  // indices kept from before no longer match.
  EXPECT_EQ(turned.front(), ccw3.back());
  const std::vector<Vector3> cw3 = MathUtils::ConvertVector2To3(clockwise, PlanType::XZ);
  EXPECT_EQ(MathUtils::GetClockwise(cw3, PlanType::XZ), cw3);

  EXPECT_TRUE(MathUtils::IsInPolygon({0.5f, 0.5f}, counter));
  EXPECT_FALSE(MathUtils::IsInPolygon({1, 0.5f}, counter));         // on an edge
  // At 100000 units per metre 0.000001 becomes 0.1 and truncates to 0, which is the bottom edge,
  // and edges count as outside.
  EXPECT_FALSE(MathUtils::IsInPolygon({0.5f, 0.000001f}, counter));  // truncates onto the edge
  EXPECT_FALSE(MathUtils::IsInPolygon({2, 0.5f}, counter));
  EXPECT_FALSE(MathUtils::IsInPolygon({0.5f, 0.5f}, {}));
}

TEST(MathUtils, IntegerPathTruncatesFloatsTowardZero) {
  // The product has to be rounded to float before truncating. 0.7f is slightly below 0.7, so a
  // product kept in double would be about 69999.999 and truncate to 69999.
  EXPECT_EQ(ToIntPoint({0.7f, -0.7f}).X, 70000);
  EXPECT_EQ(ToIntPoint({0.7f, -0.7f}).Y, -70000);
  // 1.9 becomes 1 and -1.9 becomes -1; rounding down would give -2 for the second.
  EXPECT_EQ(ToIntPoint({0.000019f, -0.000019f}).X, 1);
  EXPECT_EQ(ToIntPoint({0.000019f, -0.000019f}).Y, -1);
  // Converting NaN to an integer is undefined in C++, so the zero has to be chosen before any
  // cast.
  EXPECT_EQ(ToIntPoint({NAN, INFINITY}).X, 0);
}

TEST(MathUtils, BoundsAndCentre) {
  EXPECT_EQ(MathUtils::GetCenterPosition({}), (Vector2{0, 0}));
  EXPECT_EQ(MathUtils::GetCenterPosition(std::vector<Vector2>{{3, 4}}), (Vector2{3, 4}));
  // This is the middle of the bounding box, not the mean of the corners: y runs from 0 to 5 and
  // gives 2.5, while the mean would be 2.
  EXPECT_EQ(MathUtils::GetCenterPosition(std::vector<Vector2>{{0, 0}, {4, 1}, {2, 5}}), (Vector2{2, 2.5f}));
  // A single point gives all zeros and not a zero-sized box at (3, 4).
  EXPECT_EQ(MathUtils::GetPoint2dArea(std::vector<Vector2>{{3, 4}}), (Vector4{0, 0, 0, 0}));
  // The order is smallest x, smallest y, largest x, largest y.
  EXPECT_EQ(MathUtils::GetPoint2dArea(std::vector<Vector2>{{3, 4}, {-1, 6}, {0, 2}}), (Vector4{-1, 2, 3, 6}));
}

TEST(MathUtils, ScreenTopLeftPointDependsOnOrder) {
  const auto toScreen = [](Vector3 p) { return Vector2{p.x, p.z}; };
  const std::vector<Vector3> points{{0, 0, 0}, {1, 0, 1}, {-1, 0, -1}};
  // (1, 1) is higher than (0, 0); then (-1, -1) is further left than (1, 1).
  EXPECT_EQ(MathUtils::ScreenTopLeftPoint(points, toScreen), (Vector3{-1, 0, -1}));
  // Same points, other start: (0, 0) is higher than (-1, -1) and replaces it, then (1, 1) is
  // higher still and stays, as no point follows it.
  const std::vector<Vector3> reordered{{-1, 0, -1}, {0, 0, 0}, {1, 0, 1}};
  EXPECT_EQ(MathUtils::ScreenTopLeftPoint(reordered, toScreen), (Vector3{1, 0, 1}));
  EXPECT_THROW(MathUtils::ScreenTopLeftPoint({}, toScreen), std::invalid_argument);
}

TEST(MathUtils, RotateArrayQuarterTurns) {
  MathUtils::Grid<int> grid(2, 2);
  // Cells are stored row by row, so this is 1 2 above 3 4. A clockwise quarter turn puts the left
  // column, read upwards, in the top row: 3 1 above 4 2.
  grid.cells = {1, 2, 3, 4};
  using MathUtils::RobotMapAngle;
  EXPECT_EQ(MathUtils::RotateArray(grid, RobotMapAngle::ANGLE_90).cells, (std::vector<int>{3, 1, 4, 2}));
  EXPECT_EQ(MathUtils::RotateArray(grid, RobotMapAngle::ANGLE_180).cells, (std::vector<int>{4, 3, 2, 1}));
  EXPECT_EQ(MathUtils::RotateArray(grid, RobotMapAngle::ANGLE_270).cells, (std::vector<int>{2, 4, 1, 3}));
  EXPECT_EQ(MathUtils::RotateArray(grid, RobotMapAngle::ANGLE_0), grid);

  MathUtils::Grid<int> wide(2, 3);
  wide.cells = {1, 2, 3, 4, 5, 6};
  // Rows and columns swap for a quarter turn, which a square grid could not show.
  const MathUtils::Grid<int> turned = MathUtils::RotateArray(wide, RobotMapAngle::ANGLE_90);
  EXPECT_EQ(turned.rows, 3);
  EXPECT_EQ(turned.cols, 2);
  EXPECT_EQ(turned.cells, (std::vector<int>{4, 1, 5, 2, 6, 3}));
}

// ---------------------------------------------------------------------------------------------
// Polygon overlap

IntPath Path(std::vector<Vector2> points) { return ToIntPath(points); }
// The corners run up, right and down, so the box is clockwise like the rooms elsewhere in these
// tests.
IntPath Box(float x0, float y0, float x1, float y1) { return Path({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}); }

// Overlap means sharing area; figures that merely touch at a corner or along a wall are expected
// to give false.
struct OverlapCase {
  const char* name;
  IntPath a, b;
  bool overlap;
};

TEST(MathUtils, PolygonIntersectTable) {
  // A 2 x 2 square without its upper right quarter, the notch that the concave cases aim at.
  const IntPath ell = Path({{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}});
  const OverlapCase cases[] = {
      {"convex overlap", Box(0, 0, 2, 2), Box(1, 1, 3, 3), true},
      {"disjoint", Box(0, 0, 1, 1), Box(5, 5, 6, 6), false},
      {"touching at a corner", Box(0, 0, 1, 1), Box(1, 1, 2, 2), false},
      {"sharing a wall", Box(0, 0, 1, 1), Box(1, 0, 2, 1), false},
      {"sharing part of a wall", Box(0, 0, 2, 2), Box(2, 1, 3, 1.5f), false},
      {"contained", Box(0, 0, 4, 4), Box(1, 1, 2, 2), true},
      {"containing", Box(1, 1, 2, 2), Box(0, 0, 4, 4), true},
      {"in the notch of a concave room", ell, Box(1.2f, 1.2f, 1.8f, 1.8f), false},
      {"across the arm of a concave room", ell, Box(0.5f, 0.5f, 1.5f, 1.5f), true},
      {"filling the notch exactly", ell, Box(1, 1, 2, 2), false},
      {"counter-clockwise operand", Path({{0, 0}, {2, 0}, {2, 2}, {0, 2}}), Box(1, 1, 3, 3), true},
      {"bow-tie while dragging, over its crossing", Path({{0, 0}, {2, 2}, {2, 0}, {0, 2}}),
       Box(0.8f, 0.8f, 1.2f, 1.2f), true},
      {"bow-tie, apart from its lobes", Path({{0, 0}, {2, 2}, {2, 0}, {0, 2}}), Box(0.9f, 1.8f, 1.1f, 1.95f),
       false},
      // A flat outline still sweeps a region in the difference: the library's answer, kept.
      {"collinear outline across a room", Path({{0, 0}, {1, 0}, {2, 0}}), Box(0.5f, -1, 1.5f, 1), true},
      {"collinear outline beside a room", Path({{0, 0}, {1, 0}, {2, 0}}), Box(0.5f, 0, 1.5f, 1), false},
      {"empty path", IntPath{}, Box(0, 0, 1, 1), false},
  };
  for (const OverlapCase& c : cases) {
    EXPECT_EQ(MathUtils::IsPolygonIntersect(c.a, c.b), c.overlap) << c.name;
    EXPECT_EQ(MathUtils::IsPolygonIntersectByMinkowski(c.a, c.b), c.overlap) << c.name;
  }
}

// A random axis-aligned room: a box with a notch cut into one side, on a coarse grid so that
// rooms often share walls and corners.
IntPath RandomRoom(std::mt19937& random) {
  // Corners fall on half-metre steps from 0 to 3 and sides are 0.5 to 1.5 long, so shared walls
  // are common, and these are where a bounding box test could go wrong.
  std::uniform_int_distribution<int> cell(0, 6), size(1, 3), kind(0, 3);
  const float x0 = cell(random) * 0.5f, y0 = cell(random) * 0.5f;
  const float x1 = x0 + size(random) * 0.5f, y1 = y0 + size(random) * 0.5f;
  switch (kind(random)) {
    case 0: return Box(x0, y0, x1, y1);
    case 1: {  // L
      const float mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
      // The upper right quarter is cut away, so the bounding box covers area that the room does
      // not.
      return Path({{x0, y0}, {x0, y1}, {mx, y1}, {mx, my}, {x1, my}, {x1, y0}});
    }
    case 2: {  // U, notch from the top
      const float w = (x1 - x0) / 3, my = (y0 + y1) / 2;
      return Path({{x0, y0}, {x0, y1}, {x0 + w, y1}, {x0 + w, my}, {x1 - w, my}, {x1 - w, y1}, {x1, y1}, {x1, y0}});
    }
    default:  // a triangle, counter-clockwise
      return Path({{x0, y0}, {x1, y0}, {x0, y1}});
  }
}

TEST(MathUtils, BoundingBoxPreTestGivesTheSameAnswers) {
  // The seed makes a run repeatable, but standard libraries may map the generator's numbers to
  // ranges differently, so the counts at the end are checked only against wide limits.
  std::mt19937 random(20261226);
  int overlaps = 0, pairs = 0;
  for (int set = 0; set < 40; ++set) {
    std::vector<IntPath> rooms;
    for (int i = 0; i < 12; ++i) rooms.push_back(RandomRoom(random));
    for (size_t i = 0; i < rooms.size(); ++i)
      for (size_t j = 0; j < rooms.size(); ++j) {
        // Only a room paired with itself is skipped. Both orders of each pair are tried, 12 x 11 =
        // 132 per set and 5280 in all, so an answer that depended on the order would be compared
        // too.
        if (i == j) continue;
        const bool bare = MathUtils::IsPolygonIntersectByMinkowski(rooms[i], rooms[j]);
        // The first mismatch ends the test and names its set and pair, which the fixed seed lets
        // you rebuild.
        ASSERT_EQ(MathUtils::IsPolygonIntersect(rooms[i], rooms[j]), bare) << "set " << set << " pair " << i << "," << j;
        overlaps += bare;
        ++pairs;
      }
  }
  // Both answers occur often enough for the comparison to mean something.
  EXPECT_GT(overlaps, pairs / 10);
  // With 5280 pairs the number of overlaps has to lie strictly between 528 and 4752; otherwise a
  // function that returned a constant might nearly pass.
  EXPECT_LT(overlaps, pairs * 9 / 10);
}

}  // namespace
}  // namespace quill
