// The editor's leaving scenarios and its undo steps on the real controller: the cache file kept
// only when an old version was being edited, the guide bubbles once per user, the floor shown
// after leaving, the undo stack's limit, and a wall drag redirected to its room recorded as the
// room's step.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app_controller/controller_fixture.h"
#include "resources/resource_manager.h"
#include "engine/assets/built_bundle.h"
#include "engine/assets/archive.h"
#include "engine/widgets/selectable.h"
#include "engine/widgets/rect_transform.h"
#include "engine/assets/template_registry.h"
#include "editor/editor_templates.h"
#include "app_controller/dashboard_side_menu.h"
#include "editor/floor2d_editor.h"
#include "editor/floor2d_editor_gesture_logic.h"
#include "engine/touch/finger_sources.h"
#include "engine/touch/touch.h"
#include "floor_scene/device_element.h"
#include "floor_scene/room_controller.h"
#include "floor_scene/wall_element.h"
#include "model/device_model.h"
#include "model/room_model.h"
#include "model/support/building_fixtures.h"
#include "store/stash_command.h"

namespace quill::testing {
namespace {

// Floors named F1.., each one 4 x 3 room; the first room of the first floor holds a device when
// asked.
std::shared_ptr<BuildingModel> Building(int floors, bool withDevice) {
  auto b = BuildingModel::CreateDefaultBuilding(0);
  for (int i = 0; i < floors; ++i) {
    auto floor = std::make_shared<FloorModel>();
    floor->name = "F" + std::to_string(i + 1);
    auto room = fixtures::MakeRectRoom(0, 0, 4, 3, "Room", "loc-" + std::to_string(i + 1));
    if (withDevice && i == 0) {
      auto device = std::make_shared<DeviceModel>(fixtures::MakeNativeDevice("d1", "loc-1"));
      device->ChangePosition({1, 1});
      room->AddDevice(device);
    }
    floor->rooms.push_back(room);
    b->floors.push_back(floor);
  }
  return b;
}

class ScenarioTest : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    object = &scene.CreateObject("AppController");
    object->SetActive(false);
    controller = &object->AddComponent<AppController>();
    auto& camObject = scene.CreateObject("Camera2D");
    camObject.transform().SetPositionAndRotation({2, 20, 1.5f}, engine::Quaternion::Euler(90, 0, 0));
    camera = &camObject.AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 5;
    controller->camera2DRef = engine::Ref<engine::Camera>(camera);
    editor = &scene.CreateObject("Floor2DEditor_Vertical").AddComponent<Floor2DEditor>();
    controller->floor2DEditor = controller->floor2DEditor_Vertical = editor;
    fingers = std::make_shared<engine::ScriptedFingers>();
    engine::Touch::Of(scene).SetSource(fingers);
    object->SetActive(true);
    scene.Step(0.02f);
    ctx = Context();
  }
  void Enter(const std::shared_ptr<BuildingModel>& building) {
    Save(ctx, *building);
    controller->UpdateDashboardContext(ctx);
    editor->EditButtonClicked();
    scene.Step(0.02f);
  }
  std::string CacheFile() const { return ALDataContext::CachePathOf(ctx.floorPlanPath.value_or("")); }
  void WriteCache() const { std::ofstream(CacheFile()) << "{}"; }
  void RecordStep(const std::string& name) {
    auto& data = controller->abstractLayer;
    data.TraceEditCommandBegin(TraceEditType::Other);
    data.currentFloorModel()->name = name;
    data.TraceEditCommandEnd();
  }
  std::shared_ptr<StashCommandManager> Steps() { return controller->abstractLayer.currentStashCommandManager(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Step(0.05f);
  }
  engine::Vector2 ScreenOf(engine::Vector3 p) const {
    const engine::Vector3 s = camera->WorldToScreenPoint(p);
    return {s.x, s.y};
  }

  engine::Camera* camera = nullptr;
  Floor2DEditor* editor = nullptr;
  std::shared_ptr<engine::ScriptedFingers> fingers;
  DashboardContext ctx;
};

// Back without changes leaves at once; the cache of the edits goes unless an old version was being
// edited. With changes, Cancel keeps editing and the cache, Quit leaves by the same rule.
TEST_F(ScenarioTest, BackKeepsTheCacheOnlyForTheOldVersion) {
  struct Case {
    bool oldVersion;
    bool changed;
    bool cacheKept;
  } cases[] = {{false, false, false}, {true, false, true}, {false, true, false}, {true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.oldVersion ? "old version" : "current") + (c.changed ? ", changed" : ""));
    alerts->shown.clear();
    Enter(Building(1, false));
    ASSERT_EQ(AppController::CurrentPage(), Page::EditRoom);
    if (c.changed) RecordStep("moved");
    controller->abstractLayer.isLoadOldVersion = c.oldVersion;
    WriteCache();
    editor->BackButtonClicked();
    if (c.changed) {
      ASSERT_EQ(alerts->shown.size(), 1u);
      // Cancel: the host closes the alert, nothing else happens.
      EXPECT_EQ(AppController::CurrentPage(), Page::EditRoom);
      EXPECT_TRUE(std::filesystem::exists(CacheFile()));
      alerts->shown[0].buttons[1].Callback();
    } else {
      EXPECT_TRUE(alerts->shown.empty());
    }
    EXPECT_EQ(AppController::CurrentPage(), Page::Main);
    EXPECT_EQ(std::filesystem::exists(CacheFile()), c.cacheKept);
    EXPECT_FALSE(controller->abstractLayer.isLoadOldVersion);
    std::filesystem::remove(CacheFile());
  }
}

// Leaving to a floor with devices shows the 3D guide bubble once per user; the furniture and device
// pick bubbles likewise.
TEST_F(ScenarioTest, GuideBubblesOncePerUser) {
  RegisterEditorTemplates(engine::TemplateRegistry::Global());
  ResourceManager::mainBundle = engine::Archive::Open(engine::kBuiltMainBundlePath);
  ResourceManager::ResetForTests();
  auto& canvas = scene.CreateObject("MainCanvas");
  engine::UseRect(canvas).SetSizeDelta({1080, 2340});
  editor->mainCanvasContainer = &canvas;
  editor->canvas2DContainer = &canvas;
  // The dashboard's device bubble lives in the side menu.
  auto& menuObject = scene.CreateObject("SideMenu");
  auto& menu = menuObject.AddComponent<LeftSideMenuneMgr>();
  auto& toastObject = scene.CreateObject("DeviceToast", &menuObject);
  scene.CreateObject("Close", &toastObject).AddComponent<engine::Button>();
  menu.deviceToast = &toastObject.AddComponent<DeviceToast>();
  editor->guideUi.sideMenu = &menu;
  for (const char* user : {"user-1", "user-2"}) {
    SCOPED_TRACE(user);
    ctx = Context(user);
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      toastObject.SetActive(false);
      Enter(Building(1, true));
      editor->EditMenuClicked(EditTarget::Decoration);
      EXPECT_EQ(static_cast<bool>(editor->furnitureGuideBubble), round == 0);
      editor->EditMenuClicked(EditTarget::Device);
      EXPECT_EQ(static_cast<bool>(editor->selectDeviceGuideBubble), round == 0);
      editor->EditMenuClicked(EditTarget::Floor);
      editor->LeaveEditor(false, true);
      EXPECT_EQ(toastObject.activeSelf(), round == 0);
      editor->destroyAllBubble();
      scene.Step(0.02f);
    }
  }
  // A floor without devices shows no 3D bubble, even to a new user.
  ctx = Context("user-3");
  toastObject.SetActive(false);
  Enter(Building(1, false));
  editor->LeaveEditor(false, true);
  EXPECT_FALSE(toastObject.activeSelf());
  ResourceManager::mainBundle.reset();
  ResourceManager::ResetForTests();
}

// Leaving shows the floor the editor was entered from when asked to and when it still exists;
// otherwise the building's selected floor.
TEST_F(ScenarioTest, LeavingShowsTheRememberedFloor) {
  struct Case {
    int remembered;
    bool useLast;
    int shown;
  } cases[] = {{1, true, 1}, {1, false, 0}, {5, true, 0}, {-1, true, 0}, {2, true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.remembered) + (c.useLast ? " used" : " not used"));
    Enter(Building(3, false));
    controller->abstractLayer.lastFloorIndex = c.remembered;
    editor->LeaveEditor(false, c.useLast);
    const auto& building = controller->abstractLayer.buildingModel();
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(building->selectedFloorIndex, c.shown);
    EXPECT_EQ(AppController::CurrentPage(), Page::Main);
  }
}

// 31 steps keep the last 30; a new step after an undo empties the redo side; a device is never
// traced.
TEST_F(ScenarioTest, UndoKeepsThirtyStepsAndIgnoresDevices) {
  Enter(Building(1, true));
  EXPECT_EQ(Steps()->undoStep(), 0);
  EXPECT_EQ(Steps()->redoStep(), 0);
  for (int i = 1; i <= 31; ++i) RecordStep("step " + std::to_string(i));
  EXPECT_EQ(Steps()->undoStep(), 30);
  for (int i = 0; i < 30; ++i) editor->UndoEdit();
  EXPECT_EQ(Steps()->undoStep(), 0);
  EXPECT_EQ(Steps()->redoStep(), 30);
  // The oldest step kept is the second: undoing everything leaves the first one's result.
  EXPECT_EQ(controller->abstractLayer.currentFloorModel()->name, "step 1");
  editor->UndoEdit();  // nothing left: no change
  EXPECT_EQ(controller->abstractLayer.currentFloorModel()->name, "step 1");
  editor->RedoEdit();
  RecordStep("branch");
  EXPECT_EQ(Steps()->undoStep(), 2);
  EXPECT_EQ(Steps()->redoStep(), 0);

  DeviceElement* device = &scene.CreateObject("Device").AddComponent<DeviceElement>();
  EXPECT_FALSE(Floor2DEditor::NeedTraceEditCommandPanningElement(device));
  editor->TraceElementPanBegin(device);
  editor->TraceElementPanEnd(device);
  EXPECT_EQ(Steps()->undoStep(), 2);
}

// With one wall selected, another wall of the room may not move alone: its drag goes to the room,
// the room moves and the step is the room's (an undo puts the whole outline back).
TEST_F(ScenarioTest, RedirectedWallDragIsTheRoomsStep) {
  Enter(Building(1, false));
  RoomController* room = nullptr;
  for (RoomController* r : scene.FindComponents<RoomController>())
    if (r->isActiveAndEnabled()) room = r;
  ASSERT_NE(room, nullptr);
  ASSERT_FALSE(room->WallElements().empty());
  WallElement* wall = room->WallElements()[0].get();
  ASSERT_NE(wall, nullptr);
  room->WallElements()[2]->wall()->setIsSelected(true);
  room->SetNeedUpdate(true);
  Frames(1);
  ASSERT_TRUE(wall->wall()->isGestureEnable());
  ASSERT_FALSE(wall->wall()->isPanEnable());
  const std::vector<engine::Vector3> before = room->RoomPoints();

  const engine::Vector2 p = ScreenOf(wall->WallCenter());
  fingers->Down(0, p);
  Frames(1);
  for (int i = 1; i <= 4; ++i) {
    fingers->Move(0, {p.x, p.y + 15.0f * i});
    Frames(1);
  }
  fingers->Up(0);
  Frames(2);

  EXPECT_EQ(Steps()->undoStep(), 1);
  const std::vector<engine::Vector3> moved = controller->abstractLayer.currentFloorModel()->rooms[0]->RoomPoints(true);
  ASSERT_EQ(moved.size(), before.size());
  // Every corner moved by the same offset: the room, not the wall.
  const engine::Vector3 offset = moved[0] - before[0];
  EXPECT_GT(offset.magnitude(), 0.01f);
  for (size_t i = 0; i < moved.size(); ++i) EXPECT_LT((moved[i] - before[i] - offset).magnitude(), 1e-3f) << i;
  editor->UndoEdit();
  const std::vector<engine::Vector3> undone = controller->abstractLayer.currentFloorModel()->rooms[0]->RoomPoints(true);
  ASSERT_EQ(undone.size(), before.size());
  for (size_t i = 0; i < undone.size(); ++i) EXPECT_LT((undone[i] - before[i]).magnitude(), 1e-4f) << i;
}

}  // namespace
}  // namespace quill::testing
