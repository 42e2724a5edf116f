#include <gtest/gtest.h>

#include "geometry/math_utils.h"
#include "geometry/polygon_utils.h"

namespace quill {
namespace {

void ExpectNear(Vector2 actual, Vector2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4);
  EXPECT_NEAR(actual.y, expected.y, 1e-4);
}

TEST(LabelPoint, RectangularRoomUsesEveryCell) {
  const std::vector<Vector2> room{{0, 0}, {0, 3}, {4, 3}, {4, 0}};
  // Test points of column 0 lie on the left wall and still count as inside.
  EXPECT_TRUE(PolygonUtils::IsRectangleInsidePolygon(room, 0, 0, 0, 0.06f));
  ExpectNear(MathUtils::FindPlaceLabelCenterOfPolygon(room, 0.05f, 50), {2, 1.5f});
  const std::vector<Vector2> corners = PolygonUtils::FindLargestRectangleInPolygon(room, 50, 50);
  ASSERT_EQ(corners.size(), 4u);
  ExpectNear(corners[0], {0, 0});
  ExpectNear(corners[2], {4, 3});
}

TEST(LabelPoint, EqualBlocksGoToTheFirstRightEdgeColumn) {
  const std::vector<Vector2> ell{{0, 0}, {0, 5}, {2, 5}, {2, 2}, {5, 2}, {5, 0}};
  ExpectNear(MathUtils::FindPlaceLabelCenterOfPolygon(ell, 0.05f, 50), {1, 2.5f});

  const std::vector<std::vector<int>> twoBlocks{{1, 1, 0, 1, 1}, {1, 1, 0, 1, 1}};
  const PolygonUtils::InsideRectangle r = PolygonUtils::FindMaximalInsideRectangle(twoBlocks);
  EXPECT_EQ(r.area, 4);
  EXPECT_EQ(r.firstColumn, 0);
  EXPECT_EQ(r.lastColumn, 1);
  EXPECT_EQ(r.firstRow, 0);
  EXPECT_EQ(r.lastRow, 1);
}

TEST(LabelPoint, GridSizeFollowsTheLongerSide) {
  // 0.22 x 0.12 at step 0.05: 4 cells per side; the label is the box centre.
  const std::vector<Vector2> small{{0, 0}, {0, 0.12f}, {0.22f, 0.12f}, {0.22f, 0}};
  ExpectNear(MathUtils::FindPlaceLabelCenterOfPolygon(small, 0.05f, 50), {0.11f, 0.06f});
}

TEST(LabelPoint, ShortAndDegenerateOutlines) {
  EXPECT_EQ(MathUtils::FindPlaceLabelCenterOfPolygon({}, 0.05f, 50), (Vector2{0, 0}));
  EXPECT_EQ(MathUtils::FindPlaceLabelCenterOfPolygon(std::vector<Vector2>{{3, 4}}, 0.05f, 50), (Vector2{3, 4}));
  EXPECT_EQ(MathUtils::FindPlaceLabelCenterOfPolygon(std::vector<Vector2>{{3, 4}, {5, 6}}, 0.05f, 50),
            (Vector2{3, 4}));
  // Smaller than one step: no grid at all; the box centre instead of a read past an empty matrix.
  const std::vector<Vector2> tiny{{1, 1}, {1, 1.03f}, {1.04f, 1.03f}, {1.04f, 1}};
  ExpectNear(MathUtils::FindPlaceLabelCenterOfPolygon(tiny, 0.05f, 50), {1.02f, 1.015f});
  // A flat outline has a grid but no inside cell.
  const std::vector<Vector2> flat{{0, 0}, {1, 0}, {2, 0}};
  ExpectNear(MathUtils::FindPlaceLabelCenterOfPolygon(flat, 0.05f, 50), {1, 0});
  // A step that is not positive cannot make a grid.
  const std::vector<Vector2> room{{0, 0}, {0, 3}, {4, 3}, {4, 0}};
  ExpectNear(MathUtils::FindPlaceLabelCenterOfPolygon(room, 0, 50), {2, 1.5f});
  ExpectNear(MathUtils::FindPlaceLabelCenterOfPolygon(room, 0.05f, 0), {2, 1.5f});

  EXPECT_EQ(PolygonUtils::FindMaximalInsideRectangle({}).area, 0);
  const PolygonUtils::InsideRectangle none = PolygonUtils::FindMaximalInsideRectangle({{0, 0}, {0, 0}});
  EXPECT_EQ(none.area, 0);
  EXPECT_EQ(none.firstRow, -1);
  EXPECT_TRUE(PolygonUtils::FindLargestRectangleInPolygon(room, 0, 0).empty());
}

TEST(LabelPoint, CellTestCountsCrossingsToTheRight) {
  const std::vector<Vector2> ell{{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}};
  EXPECT_TRUE(PolygonUtils::IsRectangleInsidePolygon(ell, 0.5f, 1.4f, 0, 1.6f));
  EXPECT_FALSE(PolygonUtils::IsRectangleInsidePolygon(ell, 1.5f, 1.4f, 0, 1.6f));  // in the notch
  EXPECT_FALSE(PolygonUtils::IsRectangleInsidePolygon(ell, 2.5f, 0.4f, 0, 0.6f));
}

}  // namespace
}  // namespace quill
