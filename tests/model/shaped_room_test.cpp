// Preset room outlines.
#include <gtest/gtest.h>

#include "geometry/common_helper.h"
#include "model/room_model.h"
#include "model/shaped_room_builder.h"

namespace quill {
namespace {

// Size and centring are checked on the bounding box, not on the centroid: an L-shaped outline has
// its centroid off the origin and still passes.
TEST(ShapedRoomBuilder, PresetsAreClockwiseCentredAndSized) {
  struct Case {
    RoomShape shape;
    size_t corners;
    Vector2 size;
  };
  const Case cases[] = {
      {RoomShape::rectangle, 4, {5, 5}},     {RoomShape::U_Shape, 8, {7.5f, 5}},
      {RoomShape::L_Shape, 6, {5, 5}},       {RoomShape::T_Shape, 8, {7.5f, 5}},
      {RoomShape::Cross_Shape, 12, {7.5f, 7.5f}},
  };
  for (const Case& c : cases) {
    const auto data = ShapedRoomBuilder::GetRoomByShape(c.shape);
    ASSERT_TRUE(data);
    const std::vector<Vector2> points = data->points();
    EXPECT_EQ(points.size(), c.corners);
    std::vector<Vector3> plane;
    // Both start from a real point; starting from zero would pull the origin into the box whatever
    // the outline.
    Vector2 lo = points[0], hi = points[0];
    for (const Vector2& p : points) {
      plane.push_back({p.x, 0, p.y});
      lo = Vector2::Min(lo, p);
      hi = Vector2::Max(hi, p);
    }
    EXPECT_TRUE(MathUtils::IsClockwise(CommonHelper::ConvertVector3To2(plane))) << static_cast<int>(c.shape);
    EXPECT_EQ(hi - lo, c.size);
    // Opposite box corners cancel out only when the box is centred: for the U, (-3.75, -2.5) +
    // (3.75, 2.5).
    EXPECT_EQ(lo + hi, (Vector2{0, 0})) << "centred";
  }
}

TEST(ShapedRoomBuilder, RectangleAndLPoints) {
  EXPECT_EQ(ShapedRoomBuilder::GetRoomByShape(RoomShape::rectangle)->points(),
            (std::vector<Vector2>{{2.5f, 2.5f}, {2.5f, -2.5f}, {-2.5f, -2.5f}, {-2.5f, 2.5f}}));
  // Point 1 is the L's inner corner, in the middle of its 5 x 5 box.
  EXPECT_EQ(ShapedRoomBuilder::GetRoomByShape(RoomShape::L_Shape)->points()[1], (Vector2{0, 0}));
}

TEST(ShapedRoomBuilder, PointsAreACopyAndUnknownShapesGiveNone) {
  auto points = ShapedRoomBuilder::GetRoomByShape(RoomShape::T_Shape)->points();
  points[0] = {100, 100};
  points.clear();
  // A fresh lookup still starts at (1.25, 2.5): the edits above touched only the local list.
  EXPECT_EQ(ShapedRoomBuilder::GetRoomByShape(RoomShape::T_Shape)->points()[0], (Vector2{1.25f, 2.5f}));
  EXPECT_FALSE(ShapedRoomBuilder::GetRoomByShape(static_cast<RoomShape>(5)));
  // Comparing addresses, not contents, shows that both calls return the same map object.
  EXPECT_EQ(&ShapedRoomBuilder::shapedRoomMap(), &ShapedRoomBuilder::shapedRoomMap()) << "built once";
}

}  // namespace
}  // namespace quill
