// The 3D free camera: framing distances, the top-down height, pinch, pan and tilt limits, the
// top-down switch and its refusals, the screen turn, saved poses and floor framing.
#include <algorithm>
#include <cmath>

#include "app_controller/controller_fixture.h"
#include "app_controller/free_camera.h"
#include "app_controller/room_focus.h"
#include "engine/scene/camera.h"
#include "floor_scene/floor_displayer.h"
#include "floor_scene/room_controller.h"
#include "model/device_model.h"
#include "model/room_model.h"
#include "model/support/building_fixtures.h"

namespace quill::testing {
namespace {

using engine::Vector2;
using engine::Vector3;

// Drives a FreeCamera in a test scene with framing areas, finger movements and view switches, and
// compares the resulting pose with distances and directions worked out by hand. The pose depends
// on the transform, on modelDistance and on cameraRoteCenter, so a test usually frames a known
// floor first, as Place does, and then acts. Animated moves and a changed screen size take effect
// while the scene is stepped. The room focus tests further down extend this fixture: double taps
// on a room's outline component move the camera's centre and tell the host which area is selected.
class FreeCameraTest : public ControllerTest {
 protected:
  // The screen is set to landscape before the first step, so the camera starts that way and
  // Portrait later counts as a turn. freeCameraRef is set by hand so that the controller and the
  // floor view use this camera.
  void SetUp() override {
    ControllerTest::SetUp();
    Landscape();
    Make();
    fc = &controller->camera3D()->gameObject().AddComponent<FreeCamera>();
    controller->freeCameraRef = fc;
    fc->CameraChangeAction.Add([this] { ++changes; });
    scene.Step(0.02f);
  }
  void Landscape() {
    scene.screen.width = 2340;
    scene.screen.height = 1080;
  }
  void Portrait() {
    scene.screen.width = 1080;
    scene.screen.height = 2340;
  }
  engine::Transform& T() { return fc->transform(); }
  // The camera `distance` from the origin along `dir`, looking at it, framing a 20 m floor.
  void Place(Vector3 dir, float distance) {
    // The area supplies only the size, the second argument the centre. modelDistance becomes 20 in
    // landscape whatever distance is passed, so a test can stand nearer or farther than the
    // framing.
    fc->ResetModelParamForArea({0, 0, 20, 10}, {}, fc->lookDownScaleFloor);
    T().SetPosition(dir.normalized() * distance);
    T().LookAt({});
  }
  static void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
  }

  FreeCamera* fc = nullptr;
  int changes = 0;
};

TEST_F(FreeCameraTest, DistanceTable) {
  struct Row {
    float width, depth;
    bool landscape;
    float distance;
  };
  // A 20 m by 10 m floor frames at 20 in landscape, whichever way it lies, and at 40 in portrait.
  // At 40 m of width the factor 1 + 1 / kViewSpan comes in, about 1.866: 37.32 in landscape and
  // 74.64 in portrait.
  for (const Row& r : {Row{20, 10, true, 20}, Row{20, 10, false, 40}, Row{10, 20, true, 20},
                       Row{40, 10, true, 20 * (1 + 1 / FreeCamera::kViewSpan)}, Row{40, 10, false, 40 * (1 + 1 / FreeCamera::kViewSpan)}}) {
    SCOPED_TRACE(::testing::Message() << r.width << " x " << r.depth << (r.landscape ? " landscape" : " portrait"));
    if (r.landscape) Landscape(); else Portrait();
    fc->ResetModelParamForArea({-r.width / 2, -r.depth / 2, r.width / 2, r.depth / 2}, {1, 0, 2}, 1.1f);
    EXPECT_NEAR(fc->modelDistance, r.distance, 1e-3f);
    ExpectNear(fc->cameraRoteCenter, {1, 0, 2});
  }
  EXPECT_NEAR(20 * (1 + 1 / FreeCamera::kViewSpan), 37.32f, 0.01f);
  // A degenerate area keeps the framing.
  fc->ResetModelParamForArea({0, 0, 0, 10}, {5, 0, 5}, 1.1f);
  // This is the value of the loop's last row, 40 x 10 in portrait: the zero width leaves both the
  // distance and the centre untouched.
  EXPECT_NEAR(fc->modelDistance, 40 * (1 + 1 / FreeCamera::kViewSpan), 1e-3f);
  ExpectNear(fc->cameraRoteCenter, {1, 0, 2});
}

TEST_F(FreeCameraTest, LookDownHeightByTheTighterScreenDirection) {
  // 2340 x 1080: a wide area is bound by the width, a deep one by the depth.
  EXPECT_NEAR(fc->calculateLookDownHeight(20, 5, 1.1f), (20 / (2340 * FreeCamera::kViewSpan / 1080) + 2) * 1.1f, 1e-4f);
  // With kViewSpan near 1.155, 20 m of depth give 17.32, plus 2, times 1.2: about 23.2. The 5 m of
  // width would give only about 2 in place of the 17.32 and do not count.
  EXPECT_NEAR(fc->calculateLookDownHeight(5, 20, 1.2f), (20 / FreeCamera::kViewSpan + 2) * 1.2f, 1e-4f);
}

TEST_F(FreeCameraTest, PinchPassesTheLimitOnceThenOnlyClosingIsAllowed) {
  Place({0, 1, -1}, 0.31f * 20);
  // EndPinch forgets the last pair of fingers and the first call, with no movement, sets the new
  // start. The fingers then move evenly about x = 1000, so their middle stays put and no pan mixes
  // in: from 100 to 150 they go 25 px each way.
  auto pinch = [&](float from, float to) {
    fc->EndPinch();
    fc->PinchAndPan({1000 - from / 2, 500}, {}, {1000 + from / 2, 500}, {});
    fc->PinchAndPan({1000 - to / 2, 500}, {-(to - from) / 2, 0}, {1000 + to / 2, 500}, {(to - from) / 2, 0});
    return T().position().magnitude();
  };
  // The 50 px of spreading bring the camera 0.5 m closer. The limit is tested on the ratio before
  // the move: 6.2 / 20 = 0.31 still passes, 5.7 / 20 = 0.285 does not, so one pinch may overshoot.
  EXPECT_NEAR(pinch(100, 150), 6.2f - 0.5f, 1e-4f);  // ratio 0.285 afterwards
  EXPECT_NEAR(pinch(100, 150), 5.7f, 1e-4f);         // refused
  EXPECT_NEAR(pinch(150, 100), 6.2f, 1e-4f);         // closing: farther again
  {
    SCOPED_TRACE("before any framing there is no pinch");
    // The ratio is taken against modelDistance, so zero allows no pinch; the camera stays at the
    // 6.2 m of the last one.
    fc->modelDistance = 0;
    EXPECT_NEAR(pinch(100, 150), 6.2f, 1e-4f);
  }
}

TEST_F(FreeCameraTest, TwoFingersMovingRightPanTheCameraAndCentreLeft) {
  Place({0, 1, -1}, 10);
  const Vector3 before = T().position();
  fc->EndPinch();
  fc->PinchAndPan({900, 500}, {}, {1100, 500}, {});
  // Both fingers move 10 px right and stay 200 px apart, so this is pan alone: 0.01 m per pixel
  // gives 0.1 m. The camera and its centre shift together, which keeps the orbit radius.
  fc->PinchAndPan({910, 500}, {10, 0}, {1110, 500}, {10, 0});
  ExpectNear(T().position(), before - T().right() * 0.1f);
  ExpectNear(fc->cameraRoteCenter, -T().right() * 0.1f);
  EXPECT_NEAR(fc->cameraRoteCenter.y, 0, 1e-6f);
}

TEST_F(FreeCameraTest, TiltIsUndoneBelowTheFloorAndUpsideDown) {
  struct Row {
    const char* name;
    Vector3 dir;
  };
  for (const Row& r : {Row{"low: one way goes under the floor", {0, 0.05f, -1}}, Row{"high: one way goes over the top", {0, 1, -0.05f}}}) {
    SCOPED_TRACE(r.name);
    int refused = 0;
    // Each start lies about 2.9 degrees from a forbidden pose, so exactly one of the two opposite
    // swipes must be undone. Counting the refusals avoids fixing which sign tilts which way.
    for (float swipe : {100.0f, -100.0f}) {
      Place(r.dir, 10);
      const Vector3 p = T().position();
      const engine::Quaternion q = T().rotation();
      fc->RotateByFinger({0, swipe});
      EXPECT_GT(T().position().y, 0);
      EXPECT_GT(T().up().y, 0);
      if (T().position() == p && T().rotation() == q) ++refused;
      EXPECT_NEAR((T().position() - fc->cameraRoteCenter).magnitude(), 10, 1e-3f);
    }
    EXPECT_EQ(refused, 1);
  }
  {
    SCOPED_TRACE("a sideways swipe orbits about the world's up axis, 0.2 degrees per pixel");
    Place({0, 1, -1}, 10);
    // 450 px times 0.2 are 90 degrees, which carry the camera from (0, 7.07, -7.07) to (-7.07,
    // 7.07, 0). The 10 px of vertical movement have no effect: the height stays.
    fc->RotateByFinger({450, 10});
    ExpectNear(T().position(), Vector3{-7.0710678f, 7.0710678f, 0}, 1e-3f);
  }
}

TEST_F(FreeCameraTest, TopDownSwitchRefusesASecondSwitchAndComesBackToTheCachedPose) {
  Place({0, 1, -1}, 20);
  const Vector3 start = T().position();
  ASSERT_TRUE(fc->SwitchLookDown(true, true));
  EXPECT_EQ(fc->shootingStat(), ShootingStat::SwitchingLookDown);
  // Refused while the first switch is still running. The 30 steps of 0.02 s below outlast it,
  // after which switching back is allowed.
  EXPECT_FALSE(fc->SwitchLookDown(false, true));
  for (int i = 0; i < 30; ++i) scene.Step(0.02f);
  EXPECT_EQ(fc->shootingStat(), ShootingStat::LookDown);
  ExpectNear(T().position(), {0, fc->lookDownHeight, 0});
  EXPECT_NEAR(T().forward().y, -1, 1e-4f);
  {
    SCOPED_TRACE("a vertical swipe looking down changes nothing");
    const Vector3 p = T().position();
    fc->RotateByFinger({0, 100});
    ExpectNear(T().position(), p);
  }
  ASSERT_TRUE(fc->SwitchLookDown(false, true));
  EXPECT_EQ(fc->shootingStat(), ShootingStat::SwitchingNormal);
  for (int i = 0; i < 30; ++i) scene.Step(0.02f);
  EXPECT_EQ(fc->shootingStat(), ShootingStat::Normal);
  ExpectNear(T().position(), start);
  EXPECT_GT(changes, 20);
  {
    SCOPED_TRACE("an instant switch caches nothing: back is the last cached pose");
    // Only the animated switch stored a pose, so moving to (3, 3, 3) first shows that the instant
    // one does not overwrite it.
    T().SetPosition({3, 3, 3});
    ASSERT_TRUE(fc->SwitchLookDown(true, false));
    EXPECT_EQ(fc->shootingStat(), ShootingStat::LookDown);
    ASSERT_TRUE(fc->SwitchLookDown(false, false));
    ExpectNear(T().position(), start);
  }
}

TEST_F(FreeCameraTest, BackFromTopDownWithoutAnyCachedPoseFramesTheModel) {
  Place({0, 1, -1}, 20);
  ASSERT_TRUE(fc->SwitchLookDown(true, false));
  ASSERT_TRUE(fc->SwitchLookDown(false, false));
  EXPECT_EQ(fc->shootingStat(), ShootingStat::Normal);
  ExpectNear(T().position(), Vector3{0, 1, -1}.normalized() * fc->modelDistance);
  ExpectNear(T().forward(), Vector3{0, -1, 1}.normalized());
}

TEST_F(FreeCameraTest, AScreenTurnKeepsTheDirectionAndTakesTheOtherDistance) {
  Place({1, 2, -2}, 20);
  const Vector3 dir = T().position().normalized();
  Portrait();
  scene.Step(0.02f);
  EXPECT_FALSE(fc->isLand);
  EXPECT_NEAR(fc->modelDistance, 40, 1e-4f);
  ExpectNear(T().position(), dir * 40);
}

// With a framing area the projection centres on it and models of any size, wide or deep, are
// framed inside it with the same formulas; a changed area keeps the camera's direction and zoom.
TEST_F(FreeCameraTest, AFramingAreaCentresAndFitsModelsInIt) {
  Portrait();
  scene.Step(0.02f);
  engine::Rect area{204, 204, 1080 - 204 - 48, 2340 - 204 - 48};
  // Captured by reference, so that the new area assigned near the end reaches the camera without
  // another setup. The uneven insets, 204 against 48, put its middle at (618, 1248), away from the
  // screen's middle (540, 1170).
  fc->framingArea = [&area] { return area; };
  fc->CameraInitPos = {0, 1, -1};
  engine::Camera& camera = *controller->camera3D();
  struct Row {
    float width, depth;
  } rows[] = {{12, 9}, {4, 3}, {3, 6}, {30, 30}, {1.5f, 1}};
  for (const Row& row : rows) {
    fc->ResetModelParamForArea({-row.width / 2, -row.depth / 2, row.width / 2, row.depth / 2}, {}, fc->lookDownScaleFloor);
    fc->ResetCameraPosition(Vector3{0, 1, -1}.normalized(), false);
    // The model's box, its floor and its walls' tops, stands in the middle of the area, inside
    // it, and fills most of it along the side that binds, whatever its size.
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (float x : {-row.width / 2, row.width / 2})
      for (float z : {-row.depth / 2, row.depth / 2})
        for (float y : {0.0f, IPlanController::wallsHeight}) {
          const Vector3 s = camera.WorldToScreenPoint({x, y, z});
          EXPECT_GE(s.x, area.xMin()) << row.width << " x " << row.depth;
          EXPECT_LE(s.x, area.xMax()) << row.width << " x " << row.depth;
          EXPECT_GE(s.y, area.yMin()) << row.width << " x " << row.depth;
          EXPECT_LE(s.y, area.yMax()) << row.width << " x " << row.depth;
          x0 = std::min(x0, s.x), x1 = std::max(x1, s.x);
          y0 = std::min(y0, s.y), y1 = std::max(y1, s.y);
        }
    // Only the tighter side has to be filled, hence the larger of the two ratios.
    EXPECT_GE(std::max((x1 - x0) / area.width, (y1 - y0) / area.height), 0.85f) << row.width << " x " << row.depth;
    EXPECT_NEAR((x0 + x1) / 2, area.center().x, 0.5f) << row.width << " x " << row.depth;
    EXPECT_NEAR((y0 + y1) / 2, area.center().y, 0.5f) << row.width << " x " << row.depth;
  }
  // The top-down view fits the area too.
  fc->ResetModelParamForArea({-6, -4.5f, 6, 4.5f}, {}, fc->lookDownScaleFloor);
  ASSERT_TRUE(fc->SwitchLookDown(true, false));
  for (float x : {-6.0f, 6.0f})
    for (float z : {-4.5f, 4.5f}) {
      const Vector3 s = camera.WorldToScreenPoint({x, 0, z});
      EXPECT_GE(s.x, area.xMin());
      EXPECT_LE(s.x, area.xMax());
    }
  ASSERT_TRUE(fc->SwitchLookDown(false, false));

  // The area grows: same direction, the distance follows.
  fc->ResetCameraPosition(Vector3{0, 1, -1}.normalized(), false);
  const Vector3 before = T().position();
  area = {48, 48, 1080 - 96, 2340 - 96};
  scene.Step(0.02f);
  EXPECT_NEAR(Vector3::Dot(T().position().normalized(), before.normalized()), 1, 1e-4f);
  EXPECT_LT(T().position().magnitude(), before.magnitude());
  EXPECT_NEAR(camera.WorldToScreenPoint({}).x, area.center().x, 0.5f);
}

TEST_F(FreeCameraTest, FloorFramingSavedPosesAndAZeroInitialDirection) {
  auto b = BuildingModel::CreateDefaultBuilding(0);
  auto floor = std::make_shared<FloorModel>();
  floor->name = "F1";
  floor->rooms.push_back(fixtures::MakeRectRoom(10, 0, 30, 10, "Room", "loc-1"));
  b->floors.push_back(floor);
  DashboardContext ctx = Context();
  controller->UpdateDashboardContext(ctx);
  Save(ctx, *b);
  controller->ReloadBuilding(nullptr, true);
  FloorDisplayer* view = controller->currentDisplayer();
  ASSERT_TRUE(view);
  // Makes sure the fallback is what runs: a zero vector has no direction, so the framing uses (0,
  // 1, -1) instead.
  ASSERT_EQ(fc->CameraInitPos, Vector3{});
  view->LookAtCenter(true);
  EXPECT_EQ(fc->curFloor(), view);
  EXPECT_NEAR(fc->modelDistance, 20, 1e-3f);  // a 20 m x 10 m floor in landscape
  // Centred on the origin (the floor view moved itself), along the default direction.
  ExpectNear(T().position(), Vector3{0, 1, -1}.normalized() * 20);
  ExpectNear(T().forward(), Vector3{0, -1, 1}.normalized());

  // Without the room elements (no resource archive here) the floor view has no room: no pose is
  // saved, and applying one does nothing.
  ASSERT_TRUE(view->roomControllers().empty());
  fc->saveCurrentPosition();
  EXPECT_FALSE(fc->hasSavedPosition());
  const Vector3 framed = T().position();
  fc->applySavedPosition();
  ExpectNear(T().position(), framed);
}

}  // namespace
}  // namespace quill::testing

namespace quill::testing {
namespace {

// Two rooms of a shown floor, each a room root with the focus component and its room controller.
class RoomFocusTest : public FreeCameraTest {
 protected:
  // The base fixture comes first because it makes the controller and fc. The rooms span x 0 to 8
  // and 10 to 18, so the floor is 18 m wide with its middle at x = 9. The 3D mode is needed since
  // taps in 2D are ignored.
  void SetUp() override {
    FreeCameraTest::SetUp();
    auto b = BuildingModel::CreateDefaultBuilding(0);
    auto floor = std::make_shared<FloorModel>();
    floor->name = "F1";
    for (int i = 0; i < 2; ++i) {
      auto room = fixtures::MakeRectRoom(i * 10.0f, 0, i * 10.0f + 8, 6, "Room" + std::to_string(i), "loc-" + std::to_string(i));
      room->AddDevice(std::make_shared<DeviceModel>(fixtures::MakeNativeDevice("dev-" + std::to_string(i), "loc-" + std::to_string(i))));
      floor->rooms.push_back(room);
    }
    b->floors.push_back(floor);
    DashboardContext ctx = Context();
    controller->UpdateDashboardContext(ctx);
    Save(ctx, *b);
    controller->ReloadBuilding(nullptr, true);
    controller->SwitchToPreviewMode(BuildingPreviewMode::Preview3DInteractable);
    view = controller->currentDisplayer();
    ASSERT_TRUE(view);
    view->LookAtCenter(true);
    const auto& model = controller->abstractLayer.currentFloorModel();
    for (int i = 0; i < 2; ++i) {
      // Each room root hangs below the floor view, so it shares the shift that centres the floor;
      // the RoomController on its child carries the room model.
      engine::SceneObject& root = scene.CreateObject("Room" + std::to_string(i), &view->gameObject());
      targets[i] = &root.AddComponent<OutLineTargetComponent>();
      engine::SceneObject& child = scene.CreateObject("RoomController", &root);
      child.AddComponent<RoomController>().setRoomModelWithoutUpdate(model->rooms[i]);
    }
    scene.Step(0.02f);
    traffic.lines.clear();
  }
  // The wait comes before the click, so after is the gap since the previous tap.
  void Tap(OutLineTargetComponent* t, float after) {
    scene.Step(after);
    t->OnPointerClick(0, 1);
  }
  std::vector<std::string> Areas() const { return traffic.Named("onSelectAreaChanged"); }

  FloorDisplayer* view = nullptr;
  OutLineTargetComponent* targets[2] = {};
};

TEST_F(RoomFocusTest, TapTimingTable) {
  OutLineTargetComponent* a = targets[0];
  Tap(a, 0.5f);
  Tap(a, 0.25f);
  EXPECT_TRUE(a->isSelect);
  Tap(a, 0.2f);  // a third quick tap: nothing
  EXPECT_TRUE(a->isSelect);
  EXPECT_EQ(a->clickNum, 3);
  Tap(a, 0.5f);  // after a pause: a new count
  EXPECT_EQ(a->clickNum, 1);
  // 0.25 s still joined two taps and 0.35 s does not, so the limit lies between. The slow tap
  // starts a new count, and the single message shows that no second focus change happened.
  Tap(a, 0.35f);  // too slow for a double tap
  EXPECT_EQ(a->clickNum, 1);
  EXPECT_TRUE(a->isSelect);
  EXPECT_EQ(Areas().size(), 1u);
}

TEST_F(RoomFocusTest, FocusAnotherRoomThenBackToTheFloor) {
  OutLineTargetComponent* a = targets[0];
  OutLineTargetComponent* b = targets[1];
  Tap(a, 0.5f);
  Tap(a, 0.1f);
  ASSERT_TRUE(a->isSelect);
  EXPECT_EQ(fc->outlineTarget(), a);
  EXPECT_EQ(a->lineRender()->positionCount(), 4);
  EXPECT_NEAR(a->lineRender()->positions[0].y, 0.05f, 1e-6f);
  Tap(b, 0.5f);
  Tap(b, 0.1f);
  EXPECT_TRUE(b->isSelect);
  EXPECT_FALSE(a->isSelect);
  EXPECT_EQ(a->lineRender()->positionCount(), 0);
  EXPECT_EQ(fc->outlineTarget(), b);
  // B's room is 8 x 6 m at x 10..18: the camera orbits its centre, less the floor's centre.
  EXPECT_NEAR(fc->cameraRoteCenter.x, 14 - view->FloorCenter.x, 1e-3f);
  auto areas = Areas();
  // One message for each focus: dropping room A when B takes over sends none of its own.
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_NE(areas[1].find("loc-1"), std::string::npos) << areas[1];
  EXPECT_NE(areas[1].find("dev-1"), std::string::npos) << areas[1];
  EXPECT_EQ(areas[1].find("dev-0"), std::string::npos) << areas[1];

  // A double tap on the focused room: animated back to the floor, FLOOR with every device.
  Tap(b, 0.5f);
  Tap(b, 0.1f);
  EXPECT_FALSE(b->isSelect);
  EXPECT_EQ(fc->outlineTarget(), nullptr);
  areas = Areas();
  ASSERT_EQ(areas.size(), 3u);
  EXPECT_NE(areas[2].find("dev-0"), std::string::npos) << areas[2];
  EXPECT_NE(areas[2].find("dev-1"), std::string::npos) << areas[2];
  // The centre is back at once, before any step; the camera's position is animated, and the 0.6 s
  // below let it arrive.
  EXPECT_NEAR(fc->cameraRoteCenter.x, 0, 1e-4f);
  for (int i = 0; i < 30; ++i) scene.Step(0.02f);
  EXPECT_NEAR((T().position() - fc->cameraRoteCenter).magnitude(), fc->modelDistance, 1e-2f);
}

TEST_F(RoomFocusTest, AnOutlineWithoutAreaKeepsTheFraming) {
  // Both x edges are 30, so the outline has no width and encloses nothing to frame. The double tap
  // must then leave the camera's framing and the selection as they were, and the host hears
  // nothing.
  auto flat = fixtures::MakeRectRoom(30, 0, 30, 6, "Flat", "loc-flat");
  engine::SceneObject& root = scene.CreateObject("Flat", &view->gameObject());
  auto& target = root.AddComponent<OutLineTargetComponent>();
  scene.CreateObject("RoomController", &root).AddComponent<RoomController>().setRoomModelWithoutUpdate(flat);
  scene.Step(0.02f);
  const engine::Vector3 centre = fc->cameraRoteCenter;
  const float distance = fc->modelDistance;
  Tap(&target, 0.5f);
  Tap(&target, 0.1f);
  EXPECT_FALSE(target.isSelect);
  EXPECT_EQ(fc->outlineTarget(), nullptr);
  EXPECT_EQ(fc->cameraRoteCenter, centre);
  EXPECT_FLOAT_EQ(fc->modelDistance, distance);
  EXPECT_EQ(target.lineRender()->positionCount(), 0);
  EXPECT_TRUE(Areas().empty());
  EXPECT_TRUE(events->Contains("the room outline has no area"));
}

TEST_F(RoomFocusTest, IgnoredTaps) {
  OutLineTargetComponent* a = targets[0];
  struct Row {
    const char* name;
    int button, fingers;
  };
  for (const Row& r : {Row{"right button", 1, 1}, Row{"two fingers", 0, 2}}) {
    SCOPED_TRACE(r.name);
    scene.Step(0.5f);
    // Called directly, because Tap fixes the left button and one finger. The gap of 0.1 s would
    // make a double tap, so only the button or the finger count can cause the refusal.
    a->OnPointerClick(r.button, r.fingers);
    scene.Step(0.1f);
    a->OnPointerClick(r.button, r.fingers);
    EXPECT_FALSE(a->isSelect);
  }
  {
    SCOPED_TRACE("2D");
    controller->SwitchToPreviewMode(BuildingPreviewMode::Preview2D);
    Tap(a, 0.5f);
    Tap(a, 0.1f);
    EXPECT_FALSE(a->isSelect);
    controller->SwitchToPreviewMode(BuildingPreviewMode::Preview3DInteractable);
  }
  {
    SCOPED_TRACE("whole building");
    // Set directly, since OnChouseFloor would send the host a message and spoil the empty list
    // checked at the end.
    controller->abstractLayer.isWholeBuildingViewing = true;
    Tap(a, 0.5f);
    Tap(a, 0.1f);
    EXPECT_FALSE(a->isSelect);
  }
  EXPECT_TRUE(Areas().empty());
}

}  // namespace
}  // namespace quill::testing
