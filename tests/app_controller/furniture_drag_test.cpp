// Furniture drags: turning with the right-angle snap and its guide lines, the move that snaps to
// its own room's walls only, scaling within its limits, and the room a piece belongs to.
#include "app_controller/element_drag_fixture.h"
#include "floor_scene/selection_frames.h"

namespace quill::testing {
namespace {

// Drives pieces of furniture through the controller's drag calls and checks the turn, position,
// scale and room the model holds afterwards. Each test loads its own rooms and pieces, takes a
// piece by index and sends it Began, Executing and Ended in that order. Where a handle or a snap
// is involved, the piece is selected first and one frame is run. Guide lines are checked between
// Executing and Ended, because the end of a drag clears them.
class FurnitureDragTest : public ElementDragTest {
 protected:
  void SetUp() override {
    ElementDragTest::SetUp();
    controller->SwitchToEditTarget(EditTarget::Decoration);
  }
  // x extent of the piece's footprint.
  static std::pair<float, float> FootprintX(const DecorationModel& d) {
    // The bounds start inverted so that the first segment replaces both. With no segments the
    // result stays {1e9, -1e9}, a negative width, so make sure display2DSegments is filled before
    // relying on it.
    float lo = 1e9f, hi = -1e9f;
    for (const Segment2& s : d.display2DSegments) lo = std::min({lo, s.a.x, s.b.x}), hi = std::max({hi, s.a.x, s.b.x});
    return {lo, hi};
  }
  DecorationElement& SelectedPiece(size_t i) {
    DecorationElement& e = PieceAt(i);
    e.setIsSelected(true);
    scene.Step(0.02f);
    return e;
  }
  // A drag step by `d` with a Began before and an Ended after.
  void Move(DecorationElement& e, engine::Vector3 d) {
    controller->MoveDecorationElement(&e, FingerGestureState::Began, {});
    controller->MoveDecorationElement(&e, FingerGestureState::Executing, d);
    controller->MoveDecorationElement(&e, FingerGestureState::Ended, {});
  }
};

TEST_F(FurnitureDragTest, TurnTable) {
  // 87 and 3 are 3 degrees from a right angle, so they show lines and settle on 90 and 0. 80 is 10
  // degrees off, shows none and stays. The snap range therefore has to lie between 3 and 10
  // degrees.
  const struct {
    float angle;
    bool lines;
    float ends;
  } cases[] = {{87, true, 90}, {80, false, 80}, {3, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    LoadItems({{fixtures::MakeRectRoom(0, 0, 6, 6, "Bedroom", "loc-1")}, {}, {Piece(3, 3, 0, "loc-1", "decorationChairs")}});
    DecorationElement& chair = SelectedPiece(0);
    ASSERT_TRUE(chair.selectBox() && chair.selectBox()->rotationHandler);
    const engine::Vector3 centre = chair.transform().position();
    const engine::Vector3 handle = chair.selectBox()->rotationHandler->transform().position();
    engine::Vector3 u = handle - centre;
    u.y = 0;
    // The finger where the handle would be after the turn (the turn's sign as the controller reads it).
    engine::Vector3 f = centre + engine::Quaternion::AngleAxis(c.angle, {0, 1, 0}) * u;
    // A negative y of the cross product means f landed on the other side of the arm, so it is
    // built again with the opposite angle. The sign is clear because every case lies between 0 and
    // 180 degrees.
    if (engine::Vector3::Cross(u, f - centre).y < 0) f = centre + engine::Quaternion::AngleAxis(-c.angle, {0, 1, 0}) * u;
    controller->DecorationElementDidPanned(&chair, Gesture(FingerGestureState::Began, ModelOf(handle), ModelOf(handle)), {});
    EXPECT_EQ(chair.zoomState, DecorationOperateState::Rotating);
    controller->DecorationElementDidPanned(&chair, Gesture(FingerGestureState::Executing, ModelOf(handle), ModelOf(f)), {});
    EXPECT_EQ(controller->adsorbingLineGOs().size(), c.lines ? 2u : 0u);
    // Until the lift the piece follows the finger unsnapped: 87 stays 87 although the lines
    // already show. Adding 360 before fmod brings negative angles into range, so -270 compares as
    // 90.
    EXPECT_NEAR(std::fmod(chair.decoration()->rotationEuler.y + 360, 360), std::fmod(c.angle + 360, 360), 1e-2);
    // The finger is back on the handle at the lift: no further turn.
    const engine::Vector3 h2 = chair.selectBox()->rotationHandler->transform().position();
    controller->DecorationElementDidPanned(&chair, Gesture(FingerGestureState::Ended, ModelOf(handle), ModelOf(h2)), {});
    EXPECT_NEAR(std::fmod(chair.decoration()->rotationEuler.y + 360, 360), std::fmod(c.ends + 360, 360), 1e-2);
    EXPECT_TRUE(controller->adsorbingLineGOs().empty());
    EXPECT_EQ(chair.zoomState, DecorationOperateState::Non);
  }
}

TEST_F(FurnitureDragTest, SnapsOnlyToItsOwnRoomsWallsAndOnlyWhenSquare) {
  // Bedroom ends at x = 4, Study starts 0.1 further; the bed's right edge lies 0.08 past the
  // Bedroom's wall, nearer the Study's.
  LoadItems({{fixtures::MakeRectRoom(0, 0, 4, 6, "Bedroom", "loc-1"), fixtures::MakeRectRoom(4.1f, 0, 8, 6, "Study", "loc-2")},
             {},
             {Piece(2, 3, 0, "loc-1")}});
  DecorationElement& bed = SelectedPiece(0);
  ASSERT_FALSE(bed.decoration()->display2DSegments.empty());
  const float half = (FootprintX(*bed.decoration()).second - FootprintX(*bed.decoration()).first) / 2;
  const float tolerance = AppController::shouldAdsorbTolerance();
  // Both walls must be within reach for the result to prove anything: the edge is 0.08 from the
  // Bedroom's wall and 0.02 from the Study's. Only then does ending at 4 show that the room
  // decided, not the distance.
  ASSERT_GT(tolerance, 0.1f);
  const float startX = bed.decoration()->position.x;
  Move(bed, {4.08f - half - startX, 0, 0});
  EXPECT_NEAR(FootprintX(*bed.decoration()).second, 4, 2e-3);
  EXPECT_EQ(bed.decoration()->parentRoom, "loc-1");
}

TEST_F(FurnitureDragTest, NeverSnapsWhenTurnedOrInNoRoom) {
  // The first piece has a room but is not square, the second is square but has no room; either
  // condition alone must rule out the snap.
  const struct {
    const char* name;
    float angle, x;
    std::string room;
  } cases[] = {{"turned 30 degrees, inside", 30, 2, "loc-1"}, {"square, in no room outside the wall", 0, 7, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoadItems({{fixtures::MakeRectRoom(0, 0, 4, 6, "Bedroom", "loc-1")}, {}, {Piece(c.x, 3, c.angle, c.room)}});
    DecorationElement& bed = SelectedPiece(0);
    const auto [left, right] = FootprintX(*bed.decoration());
    const engine::Vector3 before = bed.decoration()->position;
    // 0.05 from the wall x = 4 (inside or outside): a square piece of the room would be pulled onto it.
    const float step = c.x < 4 ? 3.95f - right : 4.05f - left;
    controller->MoveDecorationElement(&bed, FingerGestureState::Began, {});
    controller->MoveDecorationElement(&bed, FingerGestureState::Executing, {step, 0, 0});
    // Has to come before Ended, which would clear any lines that had appeared.
    EXPECT_TRUE(controller->adsorbingLineGOs().empty());
    controller->MoveDecorationElement(&bed, FingerGestureState::Ended, {});
    EXPECT_EQ(bed.decoration()->parentRoom, c.room);
    // The whole step must arrive unchanged; a snap would shift the piece by a further 0.05.
    EXPECT_NEAR(bed.decoration()->position.x - before.x, step, 1e-4);
    EXPECT_TRUE(controller->adsorbingLineGOs().empty());
  }
}

TEST_F(FurnitureDragTest, RoomOfAPiece) {
  // The Closet lies wholly inside the Hall, so (2, 2) is in both rooms and the smaller one has to
  // win, while (6, 6) is in the Hall alone.
  LoadItems({{fixtures::MakeRectRoom(0, 0, 8, 8, "Hall", "loc-big"), fixtures::MakeRectRoom(1, 1, 3, 3, "Closet", "loc-small")},
             {},
             {Piece(2, 2, 0, "", "decorationChairs"), Piece(6, 6, 0, "", "decorationChairs")}});
  DecorationElement& lamp = PieceAt(0);
  controller->findFurnitureBelongRoom(&lamp);
  EXPECT_EQ(lamp.decoration()->parentRoom, "loc-small");
  EXPECT_TRUE(View().FindRoom("loc-small")->isFurnitureSelected);
  EXPECT_FALSE(View().FindRoom("loc-big")->isFurnitureSelected);
  EXPECT_EQ(lamp.transform().parent(), &View().FindRoom("loc-small")->transform());

  DecorationElement& chair = PieceAt(1);
  controller->findFurnitureBelongRoom(&chair);
  EXPECT_EQ(chair.decoration()->parentRoom, "loc-big");

  // Dragged out of every room: in none, nothing highlighted, its place kept.
  controller->MoveDecorationElement(&chair, FingerGestureState::Began, {});
  controller->MoveDecorationElement(&chair, FingerGestureState::Executing, {20, 0, 0});
  controller->MoveDecorationElement(&chair, FingerGestureState::Ended, {});
  EXPECT_EQ(chair.transform().parent(), &View().transform());
  for (const auto& r : View().roomControllers()) {
    EXPECT_FALSE(r->isFurnitureSelected);
    // The piece must also leave the rooms' model lists, or a room would still hold a piece whose
    // transform hangs from the floor view.
    for (const auto& d : r->room()->decorationsModels) EXPECT_NE(d, chair.decoration());
  }
  EXPECT_NEAR(chair.decoration()->position.x, 26, 1e-4);
}

TEST_F(FurnitureDragTest, ScaleHandleClampsAndAZeroColliderScalesNothing) {
  const struct {
    const char* name;
    float drag;  // along the piece's x, from the scale handle
    bool zeroCollider;
  } cases[] = {{"grow far", 40, false}, {"shrink far", -40, false}, {"zero collider", 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoadItems({{fixtures::MakeRectRoom(0, 0, 20, 20, "Hall", "loc-1")}, {}, {Piece(10, 10, 0, "loc-1")}});
    DecorationElement& bed = SelectedPiece(0);
    ASSERT_TRUE(bed.selectBox() && bed.selectBox()->enlargeHandler);
    // Both sizes are zeroed before Began, so the drag has no extent to scale against and must
    // leave the scale as it was.
    if (c.zeroCollider) bed.boxCollider()->size = bed.originCollider = {};
    const engine::Vector3 before = bed.decoration()->changedScale;
    const engine::Vector3 h = bed.selectBox()->enlargeHandler->transform().position();
    controller->DecorationElementDidPanned(&bed, Gesture(FingerGestureState::Began, ModelOf(h), ModelOf(h)), {});
    ASSERT_EQ(bed.zoomState, DecorationOperateState::EnLarging);
    controller->DecorationElementDidPanned(&bed, Gesture(FingerGestureState::Executing, ModelOf(h), ModelOf(h)), {c.drag, 0, c.drag});
    controller->DecorationElementDidPanned(&bed, Gesture(FingerGestureState::Ended, ModelOf(h), ModelOf(h)), {});
    const engine::Vector3 s = bed.decoration()->changedScale;
    if (c.zeroCollider) {
      EXPECT_EQ(s.x, before.x);
      EXPECT_EQ(s.z, before.z);
    } else {
      // Either limit is accepted, because whether +40 grows or shrinks the piece depends on the
      // side its handle is on. Exact comparison works since a clamped value is the limit itself.
      EXPECT_TRUE(s.x == 0.3f || s.x == 3.0f) << s.x;
      EXPECT_TRUE(s.z == 0.3f || s.z == 3.0f) << s.z;
      EXPECT_TRUE(std::isfinite(bed.decoration()->position.x));
    }
  }
}

}  // namespace
}  // namespace quill::testing
