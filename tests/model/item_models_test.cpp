// Doors and windows, furniture and placed devices.
#include <gtest/gtest.h>

#include "model/decoration_model.h"
#include "model/device_model.h"
#include "model/opening_model.h"
#include "model/support/building_fixtures.h"

namespace quill {
namespace {

// Checks the geometry, flips, copies and links of the items placed on a floor: openings,
// decorations and devices. The opening tests build on a helper that starts at the origin and runs
// the given width along a unit direction, so expected end points can be read off the arguments.
// Several expectations are limits: a requested width or angle outside them is clipped, refused or
// left alone depending on the operation. The last test links an item to a recording element and
// destroys that element first, to show that the item can outlive it.
OpeningModel Opening(const char* prefab, float width, Vector3 along = {1, 0, 0}) {
  return OpeningModel(OpeningType::Door, {0, 0, 0}, along * width, 2, prefab);
}

TEST(OpeningModel, WidthLimits) {
  struct Case {
    const char* prefab;
    float width;
    float expected;
  };
  // The limits depend on the prefab. A single_door asked for 3 stops at 2.5, a casement_window
  // asked for 0.2 is raised to 0.5, and a double_door is held between 1 and 5. The bay_window's
  // 1.3 is within its limits and stays.
  const Case cases[] = {
      {"single_door", 3, 2.5f}, {"casement_window", 0.2f, 0.5f}, {"double_door", 0.7f, 1},
      {"double_door", 6, 5},    {"bay_window", 1.3f, 1.3f},
  };
  for (const Case& c : cases) {
    OpeningModel fromStart = Opening(c.prefab, 1.2f);
    // The named point is the one that stays put. Here the start remains at the origin and the end
    // moves; in the second half the end remains at 1.2 and the start moves.
    fromStart.SetWidthFromStartPoint(c.width);
    EXPECT_FLOAT_EQ(fromStart.width(), c.expected) << c.prefab << " " << c.width;
    EXPECT_EQ(fromStart.start(), (Vector3{0, 0, 0}));
    OpeningModel fromEnd = Opening(c.prefab, 1.2f);
    fromEnd.SetWidthFromEndPoint(c.width);
    EXPECT_FLOAT_EQ(fromEnd.width(), c.expected);
    EXPECT_EQ(fromEnd.end(), (Vector3{1.2f, 0, 0}));
  }
  // Zero width: no direction, so nothing moves.
  OpeningModel zero = Opening("casement_window", 0);
  zero.SetWidthFromStartPoint(2);
  zero.ZoomEndPoint(1);
  // An exact comparison also fails on NaN, which dividing by the zero length would give.
  EXPECT_EQ(zero.width(), 0);
  EXPECT_EQ(zero.direction(), (Vector3{0, 0, 0}));
}

TEST(OpeningModel, ZoomKeepsTheLimits) {
  OpeningModel window = Opening("casement_window", 2);
  window.ZoomEndPoint(1);
  EXPECT_EQ(window.end(), (Vector3{3, 0, 0}));
  OpeningModel door = Opening("single_door", 2);
  // A door of 2 lengthened by 1 would be 3 wide, so the end stops at the limit of 2.5. The window
  // above has room for the full step.
  door.ZoomEndPoint(1);
  EXPECT_EQ(door.end(), (Vector3{2.5f, 0, 0}));
  OpeningModel shrink = Opening("casement_window", 2);
  // A negative step shrinks: 2 - 3 is below the minimum of 0.5, so the start stops 0.5 short of
  // the end, at 1.5.
  shrink.ZoomStartPoint(-3);
  EXPECT_EQ(shrink.start(), (Vector3{1.5f, 0, 0}));
}

TEST(OpeningModel, AbsorbPaningPoint) {
  OpeningModel window = Opening("casement_window", 2);
  window.AbsorbPaningPoint({-4, 0}, true);  // 6 from the end: beyond 5
  EXPECT_EQ(window.start(), (Vector3{0, 0, 0}));
  // The new length is the root of 3 squared plus 0.5 squared, about 3.04, which is allowed. The
  // point is taken as it is, so the opening may change direction; its second coordinate becomes z.
  // Lengths out of range are refused here, not clipped as in the width setters.
  window.AbsorbPaningPoint({-1, 0.5f}, true);
  EXPECT_EQ(window.start(), (Vector3{-1, 0, 0.5f}));
  window.AbsorbPaningPoint({-0.8f, 0.5f}, false);  // 0.2 from the start: below 0.5
  EXPECT_EQ(window.end(), (Vector3{2, 0, 0}));
}

TEST(OpeningModel, FlipsDependOnTheWallsDirection) {
  OpeningModel horizontal = Opening("single_door", 1);
  EXPECT_TRUE(horizontal.IsHorizontal());
  // For an opening along x, the horizontal flip negates the x scale and the vertical flip the z
  // scale. For one along z, as below, the two swap.
  horizontal.FlipHorizontal();
  EXPECT_EQ(horizontal.modelScale, (Vector3{-1, 1, 1}));
  horizontal.FlipVertical();
  EXPECT_EQ(horizontal.modelScale, (Vector3{-1, 1, -1}));
  EXPECT_TRUE(horizontal.IsFlipCrossDirection());

  OpeningModel vertical = Opening("single_door", 1, {0, 0, 1});
  EXPECT_FALSE(vertical.IsHorizontal());
  vertical.FlipHorizontal();
  EXPECT_EQ(vertical.modelScale, (Vector3{1, 1, -1}));
  EXPECT_TRUE(vertical.IsFlipCrossDirection());
  vertical.FlipVertical();
  EXPECT_EQ(vertical.modelScale, (Vector3{-1, 1, -1}));
  // The setter works towards a state and does not toggle; a second flip would have taken z back to
  // 1.
  vertical.SetIsFlipCrossDirection(true);  // already set: unchanged
  EXPECT_EQ(vertical.modelScale.z, -1);
}

TEST(OpeningModel, TurnsAndMoves) {
  OpeningModel opening = Opening("casement_window", 2);
  // The turn is about the centre (1, 0, 0), so the ends land one unit before and after it along z.
  opening.RotateLeft90();
  EXPECT_NEAR(opening.start().x, 1, 1e-6);
  EXPECT_NEAR(opening.start().z, -1, 1e-6);
  EXPECT_NEAR(opening.end().x, 1, 1e-6);
  EXPECT_NEAR(opening.end().z, 1, 1e-6);

  OpeningModel moved(OpeningType::Window, {0, 1, 0}, {2, 1, 0}, 1, "w");
  // The target's height 9 is ignored and the opening keeps its own y of 1.
  moved.MoveTo({5, 9, 5});
  EXPECT_EQ(moved.center(), (Vector3{5, 1, 5}));
  const Segment2 perpendicular = moved.perpendicularSegment();
  // The perpendicular crosses the centre (5, 5) and is as long as the opening: 2, from z 6 to z 4.
  EXPECT_EQ(perpendicular.a, (Vector2{5, 6}));
  EXPECT_EQ(perpendicular.b, (Vector2{5, 4}));
  EXPECT_EQ(moved.ToString(), "Window start: (4.00, 1.00, 5.00) end: (6.00, 1.00, 5.00)");
}

TEST(OpeningModel, Copies) {
  OpeningModel opening = Opening("single_door", 1);
  opening.modelID = "door-1";
  opening.parentRoom = "room";
  opening.FlipVertical();
  const auto copy = opening.Copy();
  // A plain copy has no model ID or parent room yet, but keeps the shape and flips.
  EXPECT_EQ(copy->modelID, "");
  EXPECT_EQ(copy->parentRoom, "");
  EXPECT_EQ(copy->modelScale, opening.modelScale);
  EXPECT_EQ(copy->end(), opening.end());
  const auto forFloor = opening.CopyForNewFloor();
  EXPECT_TRUE(forFloor->modelID.starts_with("opening"));
  EXPECT_EQ(forFloor->modelID.size(), 7u + 36u);
  EXPECT_FALSE(forFloor->Equals(opening));
  EXPECT_TRUE(OpeningModel().Equals(OpeningModel())) << "two missing model IDs are equal";
}

TEST(DecorationModel, QuarterTurnSnapping) {
  struct Case {
    float y;
    bool within;
    float after;
  };
  // An angle snaps when it is less than 5 degrees from a multiple of 90: 184.9 goes to 180, while
  // 5, 85 and 95 are exactly 5 away and stay. Results are brought into one turn, so -88 becomes
  // 270 and 722 becomes 0.
  const Case cases[] = {{357, true, 0},   {3, true, 0},     {95, false, 95},  {-88, true, 270},
                        {85, false, 85},  {184.9f, true, 180}, {722, true, 0}, {5, false, 5}};
  for (const Case& c : cases) {
    DecorationModel item("a", "a", DecorationCategory("c"));
    item.rotationEuler.y = c.y;
    // The question is put to a copy, so it cannot influence the snapping of the item on the next
    // line.
    DecorationModel probe = item;
    EXPECT_EQ(probe.IsWithinAdsorbAngle(false), c.within) << c.y;
    EXPECT_EQ(item.IsWithinAdsorbAngle(true), c.within) << c.y;
    EXPECT_NEAR(item.rotationEuler.y, c.after, 1e-3) << c.y;
  }
}

TEST(DecorationModel, ResizeFlipAndTurn) {
  DecorationModel item("Sofa", "sofa", DecorationCategory("LivingRoom"));
  // A negative distance enlarges and a positive one shrinks. The flag chooses the axis, true for x
  // and false for z, and the other axis keeps its scale.
  item.ZoomPoint(-5, true, 2);
  EXPECT_EQ(item.changedScale, (Vector3{3, 1, 1}));
  item.ZoomPoint(0.9f, false, 2);
  EXPECT_FLOAT_EQ(item.changedScale.z, 0.3f);
  EXPECT_EQ(item.changedScale.x, 3);

  item.FlipHorizontal();
  EXPECT_EQ(item.scale, (Vector3{-1, 1, 1}));
  item.rotationEuler.y = 90;
  // At a quarter turn the item's own axes have changed places, so the horizontal flip now negates
  // z and the vertical one x.
  item.FlipHorizontal();
  EXPECT_EQ(item.scale, (Vector3{-1, 1, -1}));
  item.FlipVertical();
  EXPECT_EQ(item.scale, (Vector3{1, 1, -1}));
  item.RotateLeft90();
  EXPECT_EQ(item.rotationEuler.y, 0);
  item.RotateLeft90();
  EXPECT_EQ(item.rotationEuler.y, 270);
  // Adding 360 to this tiny negative angle rounds to exactly 360 in a float, so simple wrapping
  // would leave the range. The result must still be below 360.
  item.rotationEuler.y = -1e-6f;
  item.NormalizeRotationEuler();
  EXPECT_GE(item.rotationEuler.y, 0);
  EXPECT_LT(item.rotationEuler.y, 360);
}

TEST(DecorationModel, CopyKeepsTheResizeCopyForNewFloorDoesNot) {
  DecorationModel item("Sofa", "sofa", DecorationCategory("LivingRoom"));
  item.modelID = "decoration-1";
  item.parentRoom = "room";
  item.ZoomPoint(-0.5f, true, 1);
  item.position = {1, 0, 2};
  item.display2DSegments = {{{0, 0}, {1, 0}}};
  const auto copy = item.Copy();
  EXPECT_EQ(copy->changedScale, (Vector3{1.5f, 1, 1}));
  EXPECT_EQ(copy->modelID, "");
  EXPECT_TRUE(copy->display2DSegments.empty());
  const auto forFloor = item.CopyForNewFloor();
  // The two copies differ both ways: the plain one keeps the resize and drops the 2D segments,
  // this one resets the resize and keeps the segments.
  EXPECT_EQ(forFloor->changedScale, (Vector3{1, 1, 1}));
  EXPECT_EQ(forFloor->display2DSegments.size(), 1u);
  EXPECT_TRUE(forFloor->modelID.starts_with("decoration"));
  EXPECT_EQ(forFloor->position, item.position);
  EXPECT_EQ(forFloor->parentRoom, "");
}

TEST(DeviceModel, CentreIgnoresTinyMoves) {
  DeviceModel device(fixtures::MakeNativeDevice("d", ""));
  device.setCenter({1, 1});
  device.setCenter({1 + 1e-6f, 1});
  EXPECT_EQ(device.center(), (Vector2{1, 1}));
  // The floor plane is x and z, so the 7 in y is ignored: (1, 1) plus (1, 2) is (2, 3).
  device.Translate(Vector3{1, 7, 2});
  EXPECT_EQ(device.center(), (Vector2{2, 3}));
}

TEST(DeviceModel, LocationChanges) {
  DeviceModel hosted(fixtures::MakeNativeDevice("a", "host-1"));
  EXPECT_TRUE(hosted.hasLocation());
  EXPECT_EQ(hosted.type(), hosted.deviceInfo().deviceType);
  hosted.ChangeAssociatedLocationID("host-2");
  EXPECT_EQ(hosted.locationID(), "host-2");
  EXPECT_EQ(hosted.deviceInfo().locationID, "host-2");
  EXPECT_EQ(hosted.changingLocationID(), "host-2");

  NativeDevice sharedRecord = fixtures::MakeNativeDevice("b", "host-1");
  sharedRecord.isShared = true;
  DeviceModel shared(sharedRecord);
  shared.ChangeAssociatedLocationID("host-3");
  EXPECT_EQ(shared.locationID(), "host-3");
  EXPECT_FALSE(shared.changingLocationID()) << "a shared device records no move";

  DeviceModel loose(fixtures::MakeNativeDevice("c", ""));
  EXPECT_FALSE(loose.hasLocation());
  // Without a host location the new room is held as the temporary one.
  loose.ChangeAssociatedLocationID("room");
  EXPECT_EQ(loose.locationID(), "room");
  EXPECT_EQ(loose.temporaryLocaion(), "room");
  EXPECT_TRUE(loose.IsInLocation("room"));
  EXPECT_FALSE(loose.IsInLocation(""));

  loose.CleanDeviceInfo();
  EXPECT_EQ(loose.deviceID(), "");
  EXPECT_TRUE(loose.deviceInfo().isSupportIoTCloud);
  EXPECT_TRUE(loose.Equals(DeviceModel()));
}

// An element that records what the model asked of it.
class RecordingElement : public engine::Lifetime, public ModelElement {
 public:
  // The qualifier matters: an unqualified call would find this override and recurse without end.
  // The token is what lets a link notice that the element is gone.
  std::weak_ptr<const engine::LifeToken> token() const override { return Lifetime::token(); }
  void SetNeedsLayout() override { ++layouts; }
  void OnModelTranslated(Vector3 delta) override { moved += delta; }
  int layouts = 0;
  Vector3 moved;
};

TEST(InteractableModel, TranslateAndUpdateReachesALiveElementOnly) {
  DecorationModel item("a", "a", DecorationCategory("c"));
  item.TranslateAndUpdate({1, 0, 0});  // no element: just the move
  auto element = std::make_unique<RecordingElement>();
  // The link does not own the element; the unique_ptr does.
  item.bindingElement() = element.get();
  item.TranslateAndUpdate({0, 0, 2});
  EXPECT_EQ(item.position, (Vector3{1, 0, 2}));
  EXPECT_EQ(element->layouts, 1);
  // The earlier move was made before the link existed and is not reported afterwards.
  EXPECT_EQ(element->moved, (Vector3{0, 0, 2}));
  element.reset();
  EXPECT_FALSE(item.bindingElement()) << "reads null once the element is gone";
  item.TranslateAndUpdate({1, 0, 0});
  EXPECT_EQ(item.position, (Vector3{2, 0, 2}));
  // Copies never share the link.
  const DecorationModel copy = item;
  EXPECT_FALSE(copy.bindingElement());
}

}  // namespace
}  // namespace quill
