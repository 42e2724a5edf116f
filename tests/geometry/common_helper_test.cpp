#include "geometry/common_helper.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

namespace quill {
namespace {

std::vector<Segment2> Walls(const std::vector<Vector2>& corners) {
  std::vector<Segment2> out;
  for (size_t i = 0; i < corners.size(); ++i) out.push_back({corners[i], corners[(i + 1) % corners.size()]});
  return out;
}

TEST(CommonHelper, FloorConversionsAndWallGeometry) {
  EXPECT_EQ(CommonHelper::ConvertVector3To2(Vector3{1, 2, 3}), (Vector2{1, 3}));
  EXPECT_EQ(CommonHelper::ConvertVector2To3(Vector2{1, 3}), (Vector3{1, 0, 3}));
  EXPECT_EQ(CommonHelper::ProjectToPlaneVector3({1, 2, 3}), (Vector3{1, 0, 3}));

  const Line2 line = CommonHelper::Line2OfWall({0, 0, 0}, {0, 0, 4});
  EXPECT_EQ(line.origin, (Vector2{0, 0}));
  EXPECT_EQ(line.direction, (Vector2{0, 1}));
  EXPECT_EQ(CommonHelper::Line2OfWall({1, 0, 1}, {1, 5, 1}).direction, (Vector2{0, 0}));  // no floor length
  EXPECT_EQ(CommonHelper::Segment2OfWall({1, 7, 2}, {3, 7, 4}), (Segment2{{1, 2}, {3, 4}}));
}

TEST(CommonHelper, DistanceToOppositeWallOfRectangle) {
  // 4 x 3, clockwise; the 4-long walls at indices 0 and 2.
  const std::vector<Segment2> walls = Walls({{0, 3}, {4, 3}, {4, 0}, {0, 0}});
  int closest = 99;
  EXPECT_FLOAT_EQ(CommonHelper::MinInnerDistanceToOppositeWall(walls, 0, closest), 3);
  EXPECT_EQ(closest, 2);
  EXPECT_FLOAT_EQ(CommonHelper::MinInnerDistanceToOppositeWall(walls, 1, closest), 4);
  EXPECT_EQ(closest, 3);
  EXPECT_FLOAT_EQ(CommonHelper::MinInnerDistanceToOppositeWall(walls, 4, closest), -1);
  EXPECT_EQ(closest, -1);
  EXPECT_FLOAT_EQ(CommonHelper::MinInnerDistanceToOppositeWall(walls, -1, closest), -1);
}

TEST(CommonHelper, DistanceToOppositeWallOfUShape) {
  // Clockwise U, 6 wide and 4 deep, with a 2-wide notch 2 deep from the top:
  // 0 (0,4)-(2,4), 1 (2,4)-(2,2), 2 (2,2)-(4,2), 3 (4,2)-(4,4), 4 (4,4)-(6,4), 5 (6,4)-(6,0),
  // 6 (6,0)-(0,0), 7 (0,0)-(0,4).
  const std::vector<Segment2> walls = Walls({{0, 4}, {2, 4}, {2, 2}, {4, 2}, {4, 4}, {6, 4}, {6, 0}, {0, 0}});
  int closest = -1;
  // The notch's inner walls face each other across the notch (2 apart in the cycle: shrunk).
  EXPECT_FLOAT_EQ(CommonHelper::MinInnerDistanceToOppositeWall(walls, 1, closest), 2);
  EXPECT_EQ(closest, 3);
  // The top of the left arm faces the bottom wall only: the notch floor (two places away, so
  // shrunk) and the right arm's top (lengthened by 0.07 per end) lie beside its projection.
  EXPECT_FLOAT_EQ(CommonHelper::MinInnerDistanceToOppositeWall(walls, 0, closest), 4);
  EXPECT_EQ(closest, 6);
  // The notch floor faces the bottom wall at 2.
  EXPECT_FLOAT_EQ(CommonHelper::MinInnerDistanceToOppositeWall(walls, 2, closest), 2);
  EXPECT_EQ(closest, 6);
}

TEST(CommonHelper, NoFacingWallGivesTheLargestFloat) {
  // A two-wall outline has no other wall of wall 0's parity.
  const std::vector<Segment2> walls{{{0, 0}, {1, 0}}, {{1, 0}, {0, 0}}};
  int closest = 5;
  EXPECT_EQ(CommonHelper::MinInnerDistanceToOppositeWall(walls, 0, closest), FLT_MAX);
  EXPECT_EQ(closest, -1);
  // Zero-length walls are skipped.
  const std::vector<Segment2> withPoint{{{0, 0}, {4, 0}}, {{4, 0}, {4, 3}}, {{4, 3}, {4, 3}}, {{4, 3}, {0, 0}}};
  EXPECT_EQ(CommonHelper::MinInnerDistanceToOppositeWall(withPoint, 0, closest), FLT_MAX);
}

TEST(CommonHelper, LocationNameRule) {
  EXPECT_FALSE(CommonHelper::IsValidLocationName(std::string_view("")));
  EXPECT_FALSE(CommonHelper::IsValidLocationName(std::string_view("   ")));
  EXPECT_FALSE(CommonHelper::IsValidLocationName(std::string_view("\xe3\x80\x80\t")));  // ideographic space, tab
  EXPECT_FALSE(CommonHelper::IsValidLocationName(std::optional<std::string>{}));
  EXPECT_TRUE(CommonHelper::IsValidLocationName(std::string_view(" Kitchen ")));
  EXPECT_TRUE(CommonHelper::IsValidLocationName(std::string(64, 'a')));
  EXPECT_FALSE(CommonHelper::IsValidLocationName(std::string(65, 'a')));
  // Counted in UTF-16 units, not bytes: 30 CJK characters are 90 bytes but 30 units.
  std::string cjk;
  for (int i = 0; i < 30; ++i) cjk += "\xe5\x8e\xa8";
  EXPECT_TRUE(CommonHelper::IsValidLocationName(cjk));
  // A character outside the BMP takes two units: 32 of them are 64 units, 33 are 66.
  std::string emoji;
  for (int i = 0; i < 32; ++i) emoji += "\xf0\x9f\x8f\xa0";
  EXPECT_TRUE(CommonHelper::IsValidLocationName(emoji));
  EXPECT_FALSE(CommonHelper::IsValidLocationName(emoji + "\xf0\x9f\x8f\xa0"));
}

}  // namespace
}  // namespace quill
