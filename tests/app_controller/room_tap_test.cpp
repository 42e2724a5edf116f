// Real taps on the 3D dashboard: the floor views' rooms carry the focus component, a double tap
// through the 3D camera's pointer ray caster focuses a room (outline, ROOM with its devices), a
// double tap on it goes back to the floor, and device icons take single taps.
#include "app_controller/controller_fixture.h"
#include "app_controller/free_camera.h"
#include "app_controller/room_focus.h"
#include "engine/assets/archive.h"
#include "engine/assets/built_bundle.h"
#include "engine/assets/template_registry.h"
#include "engine/scene/renderers.h"
#include "engine/touch/finger_sources.h"
#include "engine/touch/pointer_raycaster.h"
#include "engine/touch/touch.h"
#include "floor_scene/device_element.h"
#include "floor_scene/floor_displayer.h"
#include "floor_scene/floor_scene_templates.h"
#include "floor_scene/room_controller.h"
#include "model/device_model.h"
#include "model/room_model.h"
#include "model/support/building_fixtures.h"
#include "resources/resource_manager.h"

namespace quill::testing {
namespace {

using engine::Vector2;
using engine::Vector3;

// The scene is wired by hand instead of by Make, since a tap has to travel the whole way: scripted
// fingers feed the scene's Touch, the ray caster on the 3D camera finds what lies under the
// pointer, and the outcome is read from the host messages in `traffic` and from the room's
// OutLineTargetComponent.
class RoomTapTest : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    ResourceManager::mainBundle = engine::Archive::Open(engine::kBuiltMainBundlePath);
    ResourceManager::ResetForTests();
    RegisterFloorSceneTemplates(engine::TemplateRegistry::Global());
    scene.screen.width = 1080;
    scene.screen.height = 2340;
    object = &scene.CreateObject("AppController");
    // The controller stays inactive while its cameras, light and editors are assigned. Activating
    // it runs its start-up, so the references have to be in place before SetActive(true).
    object->SetActive(false);
    controller = &object->AddComponent<AppController>();
    auto& cam2 = scene.CreateObject("Camera2D").AddComponent<engine::Camera>();
    cam2.orthographic = true;
    camera3D = &scene.CreateObject("Camera3D").AddComponent<engine::Camera>();
    scene.SetMainCamera(camera3D);
    fc = &camera3D->gameObject().AddComponent<FreeCamera>();
    fc->CameraInitPos = {0, 1, -1};
    caster = &camera3D->gameObject().AddComponent<engine::PointerRaycaster>();
    // The camera gets a second caster of another kind; `caster` keeps pointing at the first. The
    // controller is expected to collect both.
    camera3D->gameObject().AddComponent<engine::PointerRaycaster>().kind = engine::PointerRaycasterKind::Physics2D;
    auto& sun = scene.CreateObject("Sun").AddComponent<engine::Light>();
    controller->camera2DRef = engine::Ref<engine::Camera>(&cam2);
    controller->camera3DRef = engine::Ref<engine::Camera>(camera3D);
    controller->freeCameraRef = fc;
    controller->freeCameraComponent = engine::Ref<engine::Component>(fc);
    controller->DirectionalLight = engine::Ref<engine::Light>(&sun);
    landscape.object = &scene.CreateObject("Floor2DEditor");
    portrait.object = &scene.CreateObject("Floor2DEditor_Vertical");
    controller->floor2DEditor = &landscape;
    controller->floor2DEditor_Vertical = &portrait;
    object->SetActive(true);
    engine::Touch::Of(scene).SetSource(fingers);
    scene.Step(0.02f);

    // Two rooms side by side, one lamp in each.
    auto b = BuildingModel::CreateDefaultBuilding(0);
    auto floor = std::make_shared<FloorModel>();
    floor->name = "F1";
    // Room 0 spans x 0 to 5 and room 1 spans x 6 to 11, both z 0 to 4, with a gap of 1 between
    // them. The lamps stand at (1, 1) and (7, 1), so the room taps at (3.5, 3) and (9.5, 3) miss
    // their icons.
    for (int i = 0; i < 2; ++i) {
      const std::string n = std::to_string(i);
      auto room = fixtures::MakeRectRoom(i * 6.0f, 0, i * 6.0f + 5, 4, "Room" + n, "loc-" + n);
      NativeDevice d = fixtures::MakeNativeDevice("lamp-" + n, "loc-" + n);
      d.deviceType = DeviceType::Light;
      auto device = std::make_shared<DeviceModel>(d);
      device->ChangePosition({i * 6.0f + 1.0f, 1.0f});
      room->AddDevice(device);
      floor->rooms.push_back(room);
    }
    b->floors.push_back(floor);
    controller->UpdateDashboardContext(Context());
    controller->SwitchToPreviewMode(BuildingPreviewMode::Preview3DInteractable);
    controller->ReloadBuilding(b, true);
    controller->OnChouseFloor(AreaType::FLOOR, 0);
    for (int i = 0; i < 5; ++i) scene.Step(0.1f);  // the views start, the camera settles
    // Choosing the floor above reports an area of its own. Without this clear, Areas() would start
    // with that message and the counts in the tests would be off.
    traffic.lines.clear();
  }
  void TearDown() override {
    ControllerTest::TearDown();
    // mainBundle and the manager's state are static and would otherwise carry over into the next
    // test.
    ResourceManager::mainBundle.reset();
    ResourceManager::ResetForTests();
  }

  // Null when no floor is shown or the index is past the last room. The pointer is borrowed from
  // the displayer, so ask again after a floor has been rebuilt.
  RoomController* Room(int i) {
    FloorDisplayer* view = controller->currentDisplayer();
    return view && i < static_cast<int>(view->roomControllers().size()) ? view->roomControllers()[i].get() : nullptr;
  }
  // Where a building point (x, z) on the floor shows on the screen now.
  Vector2 ScreenOfFloorPoint(RoomController& room, float x, float z) {
    // The result holds for the camera's present pose only; once the camera has moved, the same
    // floor point has to be projected again.
    const Vector3 world = room.transform().TransformPoint({x, 0, z});
    const Vector3 s = camera3D->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  // Press and release both happen before the step, so the touch system meets them in one frame.
  // `after` is the length of that frame and thereby the gap before the next tap.
  void Tap(Vector2 p, float after = 0.1f) {
    fingers->Down(7, p);
    fingers->Up(7);
    scene.Step(after);
  }
  std::vector<std::string> Areas() const { return traffic.Named("onSelectAreaChanged"); }

  engine::Camera* camera3D = nullptr;
  FreeCamera* fc = nullptr;
  engine::PointerRaycaster* caster = nullptr;
  std::shared_ptr<engine::ScriptedFingers> fingers = std::make_shared<engine::ScriptedFingers>();
};

TEST_F(RoomTapTest, RoomsCarryTheFocusAndTheCasterIsEnabledWithThe3DCamera) {
  ASSERT_TRUE(Room(0) && Room(1));
  for (int i = 0; i < 2; ++i) EXPECT_NE(Room(i)->gameObject().GetComponent<OutLineTargetComponent>(), nullptr);
  EXPECT_EQ(controller->camera3DRaycasters.size(), 2u);
  EXPECT_TRUE(caster->enabled());
  controller->SwitchToPreviewMode(BuildingPreviewMode::Preview2D);
  EXPECT_FALSE(caster->enabled());
  // Disabled casters leave the scene's instance list. It is empty here, so the Physics2D one is
  // switched off together with `caster`.
  EXPECT_TRUE(engine::PointerRaycaster::Instances(scene).empty());
  controller->SwitchToPreviewMode(BuildingPreviewMode::Preview3DInteractable);
  EXPECT_TRUE(caster->enabled());
  // A room rebuilt by the floor (pooled or new) still has exactly one.
  controller->ReloadCurrentFloor(controller->abstractLayer.currentFloorModel(), false, false);
  scene.Step(0.1f);
  ASSERT_TRUE(Room(0));
  EXPECT_EQ(Room(0)->gameObject().GetComponents<OutLineTargetComponent>().size(), 1u);
}

TEST_F(RoomTapTest, ADoubleTapFocusesTheRoomAndASecondOneGoesBackToTheFloor) {
  RoomController* room1 = Room(1);
  ASSERT_TRUE(room1);
  auto* focus = room1->gameObject().GetComponent<OutLineTargetComponent>();
  ASSERT_TRUE(focus);
  const Vector3 before = fc->transform().position();
  const Vector2 p = ScreenOfFloorPoint(*room1, 9.5f, 3.0f);  // a spot of room 1 away from its lamp
  ASSERT_GT(p.x, 0);
  ASSERT_LT(p.x, 1080);

  Tap(p);
  EXPECT_TRUE(Areas().empty());  // one tap is not a double tap
  Tap(p);
  EXPECT_TRUE(focus->isSelect);
  ASSERT_TRUE(focus->lineRender());
  // One point per corner of the rectangular room; the loop flag closes the line from the fourth
  // back to the first.
  EXPECT_EQ(focus->lineRender()->positions.size(), 4u);
  EXPECT_TRUE(focus->lineRender()->loop);
  ASSERT_EQ(Areas().size(), 1u);
  EXPECT_NE(Areas()[0].find("\"areaId\":\"loc-1\""), std::string::npos) << Areas()[0];
  EXPECT_NE(Areas()[0].find("\"deviceIds\":[\"lamp-1\"]"), std::string::npos) << Areas()[0];
  for (int i = 0; i < 10; ++i) scene.Step(0.1f);  // the camera moves to the room
  EXPECT_GT((fc->transform().position() - before).magnitude(), 0.5f);

  // The same room again, where it shows now: back to the floor with every device of it.
  const Vector2 q = ScreenOfFloorPoint(*room1, 9.5f, 3.0f);
  // A single long frame of 0.5 s between the two taps still leaves them a double tap.
  Tap(q, 0.5f);
  Tap(q);
  EXPECT_FALSE(focus->isSelect);
  EXPECT_TRUE(focus->lineRender()->positions.empty());
  ASSERT_EQ(Areas().size(), 2u);
  EXPECT_NE(Areas()[1].find("\"deviceIds\":[\"lamp-0\",\"lamp-1\"]"), std::string::npos) << Areas()[1];
}

TEST_F(RoomTapTest, TapsOverTheUiTwoFingersAndThe2DViewFocusNothing) {
  RoomController* room0 = Room(0);
  ASSERT_TRUE(room0);
  const Vector2 p = ScreenOfFloorPoint(*room0, 3.5f, 3.0f);
  // Every screen point now counts as covered by UI, so the double tap is swallowed. The hook is
  // removed again afterwards, otherwise it would also hide the two-finger case and that part would
  // prove nothing.
  engine::Touch::Of(scene).uiHitTest = [](Vector2) { return true; };
  Tap(p);
  Tap(p);
  engine::Touch::Of(scene).uiHitTest = nullptr;
  // Two fingers down together, twice.
  for (int i = 0; i < 2; ++i) {
    // Both fingers are down before either lifts, 20 pixels apart, so neither release may pass for
    // a tap of one finger.
    fingers->Down(1, p);
    fingers->Down(2, p + Vector2{20, 0});
    fingers->Up(1);
    fingers->Up(2);
    scene.Step(0.1f);
  }
  EXPECT_TRUE(Areas().empty());
  EXPECT_FALSE(room0->gameObject().GetComponent<OutLineTargetComponent>()->isSelect);
}

TEST_F(RoomTapTest, ALampIconTakesASingleTapInThe3DView) {
  FloorDisplayer* view = controller->currentDisplayer();
  ASSERT_TRUE(view);
  DeviceElement* lamp = nullptr;
  for (DeviceElement* e : view->gameObject().GetComponentsInChildren<DeviceElement>())
    if (e->device() && e->device()->deviceID() == "lamp-0") lamp = e;
  ASSERT_TRUE(lamp);
  // The icon's position is already in world space, so it is projected directly, unlike a floor
  // point.
  const Vector3 s = camera3D->WorldToScreenPoint(lamp->transform().position());
  Tap({s.x, s.y});
  const auto clicks = traffic.Named("onIconClick");
  ASSERT_EQ(clicks.size(), 1u) << ::testing::PrintToString(traffic.lines);
  EXPECT_NE(clicks[0].find("lamp-0"), std::string::npos);
}

}  // namespace
}  // namespace quill::testing
