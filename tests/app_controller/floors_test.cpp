// Building reload, the floor choice and its slide, the unsaved-edits check and its timer.
#include <cmath>

#include "app_controller/controller_fixture.h"
#include "engine/tween/tween.h"
#include "engine/touch/selection.h"
#include "floor_scene/base_action_element.h"
#include "floor_scene/floor_displayer.h"
#include "model/device_model.h"
#include "model/room_model.h"
#include "model/support/building_fixtures.h"
#include "store/stash_command.h"

namespace quill::testing {
namespace {

// Runs one AppController against small generated buildings and checks what reloads, floor choices,
// slides and the unsaved-edits check leave behind in the building model, the floor objects, the
// messages to the host and the calls to the editor. Floors makes the input: one 4 m by 3 m room
// per floor with two devices, their ids carrying the floor's index, and a nameless second floor
// unless nameSecond is set. A test either saves such a building and reloads with nullptr, so that
// it comes from the file, or hands the model in directly. Slides advance as the scene is stepped.
std::shared_ptr<BuildingModel> Floors(int count, bool nameSecond = false) {
  auto b = BuildingModel::CreateDefaultBuilding(0);
  for (int i = 0; i < count; ++i) {
    auto floor = std::make_shared<FloorModel>();
    floor->name = i == 1 && !nameSecond ? "" : "F" + std::to_string(i + 1);
    auto room = fixtures::MakeRectRoom(0, 0, 4, 3, "Room", "loc-" + std::to_string(i));
    for (const char* d : {"a", "b"})
      room->AddDevice(std::make_shared<DeviceModel>(fixtures::MakeNativeDevice("dev-" + std::to_string(i) + d, "loc-" + std::to_string(i))));
    floor->rooms.push_back(room);
    b->floors.push_back(floor);
  }
  return b;
}

class FloorsTest : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    Make();
    ctx = Context();
    controller->UpdateDashboardContext(ctx);
  }
  // Kept as a member since the tests write, spoil and delete the file at its floorPlanPath after
  // the controller has been given the context.
  DashboardContext ctx;
};

// The blocks share one controller and one plan file and must run in this order: the first needs
// the file to be absent, the needResetFloors loop reloads the two floors saved before it, and the
// last block overwrites that file.
TEST_F(FloorsTest, ReloadBuildingTable) {
  AppController& c = *controller;
  {
    SCOPED_TRACE("no file: the default building, never a bare model");
    c.ReloadBuilding(nullptr, true);
    const auto& b = c.abstractLayer.buildingModel();
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->floors.empty());
    // A model is present even without a file, and its version must match that of a default
    // building; the host is still told that there is no building info and no success.
    EXPECT_EQ(b->floorDataVersion, BuildingModel::CreateDefaultBuilding(0)->floorDataVersion);
    EXPECT_GE(b->floorDataVersion, 1);
    EXPECT_TRUE(c.floorObjects().empty());
    EXPECT_NE(traffic.Named("onLoadBuildingComplete").back().find(R"("hasBuildingInfo":false,"isSucceed":false)"), std::string::npos);
    EXPECT_EQ(std::count(editorCalls.begin(), editorCalls.end(), "portrait.AlarmManagerDeviceUpdate 0"), 0);
  }
  {
    SCOPED_TRACE("saved, second floor unnamed");
    Save(ctx, *Floors(2));
    // Forgets the calls of the first reload, since the comparison below covers the whole list and
    // so also proves the order of the calls and that no other was made.
    editorCalls.clear();
    c.ReloadBuilding(nullptr, true);
    const auto& b = c.abstractLayer.buildingModel();
    ASSERT_EQ(b->floors.size(), 2u);
    EXPECT_EQ(b->floors[1]->name, "F2");
    ASSERT_EQ(c.floorObjects().size(), 2u);
    EXPECT_EQ(c.floorObjects()[0]->name(), "F1");
    EXPECT_EQ(c.floorObjects()[1]->name(), "");  // made before the default names
    EXPECT_EQ(c.floorObjects()[0]->parent(), object);
    EXPECT_EQ(editorCalls, (std::vector<std::string>{"portrait.LayoutWhenChanged", "portrait.AlarmManagerDeviceUpdate 2"}));
    EXPECT_NE(traffic.Named("onLoadBuildingComplete").back().find(R"("hasBuildingInfo":true,"isSucceed":true)"), std::string::npos);
  }
  for (const bool reset : {false, true}) {
    SCOPED_TRACE(reset ? "needResetFloors drops the undo map" : "without needResetFloors the undo map stays");
    // The key is only a marker. It is put in again on each pass, so each result depends on that
    // pass's flag alone.
    c.abstractLayer.stashCommandManagerMap["x"] = std::make_shared<StashCommandManager>();
    c.ReloadBuilding(nullptr, reset);
    EXPECT_EQ(c.abstractLayer.stashCommandManagerMap.count("x"), reset ? 0u : 1u);
    EXPECT_EQ(c.floorObjects().size(), 2u);
  }
  {
    SCOPED_TRACE("a stored selected floor outside the floors shows floor 0");
    auto b = Floors(2, true);
    // Two floors allow the indices 0 and 1; 7 falls outside, so the reload corrects the model to 0
    // and logs the old value instead of failing.
    b->selectedFloorIndex = 7;
    c.ReloadBuilding(b, true);
    EXPECT_EQ(c.abstractLayer.buildingModel()->selectedFloorIndex, 0);
    EXPECT_TRUE(events->Contains("selectedFloorIndex 7 outside 2 floors"));
  }
  {
    SCOPED_TRACE("a file that does not load gives the default building");
    // The temporary stream closes at the end of this statement, so the broken text is on disk
    // before the reload reads it.
    std::ofstream(*ctx.floorPlanPath) << "{not json";
    c.ReloadBuilding(nullptr, true);
    EXPECT_TRUE(c.abstractLayer.buildingModel()->floors.empty());
  }
}

// The editor lays out only the floor view a reload did not lay out itself (the other floors' views
// did not change), and refreshes the pick menu of the edit target.
TEST_F(FloorsTest, ReloadCurrentFloorLaysOutWhatItRebuiltAndRefreshesThePickMenu) {
  AppController& c = *controller;
  c.ReloadBuilding(Floors(1), true);
  {
    SCOPED_TRACE("a view not started yet is laid out with the controls");
    editorCalls.clear();
    // No scene step has passed since the reload, so the view's start has not run and the editor
    // has to lay it out: the call names F1 rather than (none).
    c.ReloadCurrentFloor(c.abstractLayer.currentFloorModel(), false, false);
    ASSERT_FALSE(editorCalls.empty());
    EXPECT_EQ(editorCalls.front(), "portrait.SetupChildrenActiveAfterReload F1");
  }
  scene.Step(0.02f);
  ASSERT_NE(c.currentDisplayer(), nullptr);
  ASSERT_TRUE(c.currentDisplayer()->didStarted());
  struct Row {
    const char* name;
    EditTarget target;
    bool decoration, opening, newFloorModel;
    std::vector<std::string> calls;
  };
  const std::vector<Row> rows = {
      {"whole floor rebuilt: laid out by its rebuild", EditTarget::Floor, false, false, false,
       {"portrait.SetupChildrenActiveAfterReload (none)", "portrait.RefreshPickRoomOpeningMenu"}},
      {"doors and windows made again", EditTarget::Floor, false, true, false,
       {"portrait.SetupChildrenActiveAfterReload F1", "portrait.RefreshPickRoomOpeningMenu"}},
      {"doors and windows of a floor read anew: rebuilt whole", EditTarget::Floor, false, true, true,
       {"portrait.SetupChildrenActiveAfterReload (none)", "portrait.RefreshPickRoomOpeningMenu"}},
      {"furniture made again", EditTarget::Decoration, true, false, false,
       {"portrait.SetupChildrenActiveAfterReload F1", "portrait.RefreshPickDecorationMenu"}},
      {"furniture of a floor read anew: rebuilt whole", EditTarget::Decoration, true, false, true,
       {"portrait.SetupChildrenActiveAfterReload (none)", "portrait.RefreshPickDecorationMenu"}},
      {"device target: no pick menu refill", EditTarget::Device, false, false, false,
       {"portrait.SetupChildrenActiveAfterReload (none)"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    c.SwitchToEditTarget(row.target);
    std::shared_ptr<FloorModel> floor = c.abstractLayer.currentFloorModel();
    if (row.newFloorModel) {
      // The copy is a different object, which stands for a floor read anew. It goes into the
      // building before the reload, and a partial rebuild then no longer suffices: with opening
      // set, the first call changes from F1 to (none).
      floor = std::make_shared<FloorModel>(*floor);
      c.abstractLayer.buildingModel()->ReplaceCurrentFloor(floor);
    }
    editorCalls.clear();
    c.ReloadCurrentFloor(floor, row.decoration, row.opening);
    EXPECT_EQ(editorCalls, row.calls);
    EXPECT_EQ(c.currentDisplayer()->floor, floor);
  }
  editorCalls.clear();
  // A null floor is ignored before the editor is called at all.
  c.ReloadCurrentFloor(nullptr, false, false);
  EXPECT_TRUE(editorCalls.empty());
}

TEST_F(FloorsTest, ChooseFloorPerAreaAndMode) {
  AppController& c = *controller;
  c.ReloadBuilding(Floors(2, true), true);
  // Counts such messages since the start, so the expected numbers are running totals: 0 after the
  // 2D choice, 1 after the 3D one and 2 after the whole building.
  const auto areaCalls = [&] { return traffic.Named("onSelectAreaChanged").size(); };

  c.SwitchToPreviewMode(BuildingPreviewMode::Preview2D);
  c.OnChouseFloor(AreaType::FLOOR, 1);  // the 2D editor: the floor changes, the host is not told
  EXPECT_EQ(c.abstractLayer.buildingModel()->selectedFloorIndex, 1);
  EXPECT_EQ(areaCalls(), 0u);

  c.SwitchToPreviewMode(BuildingPreviewMode::Preview3DInteractable);
  c.OnChouseFloor(AreaType::FLOOR, 0);
  ASSERT_EQ(areaCalls(), 1u);
  const auto floor0 = c.abstractLayer.buildingModel()->floors[0];
  EXPECT_NE(traffic.Named("onSelectAreaChanged").back().find(R"("selectArea":1,"areaId":")" + floor0->ID() +
                                                               R"(","areaName":"F1","deviceIds":["dev-0a","dev-0b"]})"),
            std::string::npos);

  c.OnChouseFloor(AreaType::WHOLE_BUILDING, -1);  // only the viewing flag (and the host is told)
  EXPECT_TRUE(c.abstractLayer.isWholeBuildingViewing);
  EXPECT_EQ(c.abstractLayer.buildingModel()->selectedFloorIndex, 0);
  EXPECT_NE(traffic.Named("onSelectAreaChanged").back().find(R"("selectArea":2,"areaId":"","areaName":"","deviceIds":[])"), std::string::npos);

  // The values sit just below, just above and far above the valid range 0 to 1. The whole-building
  // flag was still true before the first pass, so a refused index leaves that view all the same,
  // without a message to the host.
  for (const int bad : {-1, 2, 99}) {
    c.OnChouseFloor(AreaType::FLOOR, bad);  // logged and ignored
    EXPECT_EQ(c.abstractLayer.buildingModel()->selectedFloorIndex, 0);
    EXPECT_FALSE(c.abstractLayer.isWholeBuildingViewing);
  }
  EXPECT_EQ(areaCalls(), 2u);
  EXPECT_TRUE(events->Contains("floor index 99 outside 2 floors, ignored"));

  c.OnChouseFloor(AreaType::EMPTY, 0);
  EXPECT_NE(traffic.Named("onSelectAreaChanged").back().find(R"("selectArea":3,"areaId":"","areaName":"","deviceIds":[])"), std::string::npos);
}

TEST_F(FloorsTest, FloorSlide) {
  AppController& c = *controller;
  c.ReloadBuilding(Floors(3, true), true);
  c.camera3D()->transform().SetPosition({0, 6, -8});  // |position| = 10
  const engine::Vector3 up = c.camera3D()->transform().up();
  // A reference, so after the reload with one floor near the end it shows the new floor objects.
  auto& objects = c.floorObjects();
  const auto active = [&] {
    std::vector<bool> out;
    for (auto& o : objects) out.push_back(o->activeSelf());
    return out;
  };
  c.SwitchToPreviewMode(BuildingPreviewMode::Preview3DInteractable);

  // The first choice and the floor already shown: no slide.
  c.ShowFloorSelcetAnim(0);
  EXPECT_EQ(active(), (std::vector<bool>{true, false, false}));
  c.ShowFloorSelcetAnim(0);
  EXPECT_EQ(c.fromFloorIndex, 0);
  // Each floor view centres its floor on the origin: room (0,0)-(4,3) has its centre at (2, 0, 1.5)
  // and a diagonal of 5.
  const engine::Vector3 centre{2, 0, 1.5f};
  EXPECT_LT(engine::Vector3::Distance(objects[0]->transform().localPosition(), -centre), 1e-4f);

  // Up: the old floor leaves downward, the new one comes from above, 0.75 s with the ease.
  c.ShowFloorSelcetAnim(1);
  // Half the floor's diagonal plus 0.58 of the camera's distance: 2.5 + 5.8 = 8.3 m, measured
  // along the camera's up axis from the resting place.
  const float d = 5 * 0.5f + 10 * 0.58f;
  EXPECT_EQ(active(), (std::vector<bool>{true, true, false}));
  EXPECT_LT(engine::Vector3::Distance(objects[1]->transform().localPosition(), up * d - centre), 1e-4f);
  EXPECT_TRUE(c.floorDisplayers()[1]->UpdateIconPerFreame);
  // Two steps make up the 0.75 s exactly and the short third one runs past the end, where the old
  // floor is switched off.
  scene.Step(0.375f);
  scene.Step(0.375f);
  scene.Step(0.02f);
  EXPECT_EQ(active(), (std::vector<bool>{false, true, false}));
  EXPECT_LT(engine::Vector3::Distance(objects[0]->transform().localPosition(), up * -d - centre), 1e-4f);
  EXPECT_LT(engine::Vector3::Distance(objects[1]->transform().localPosition(), -centre), 1e-4f);
  EXPECT_FALSE(c.floorDisplayers()[1]->UpdateIconPerFreame);

  // Down, and a new choice while sliding kills the running slide without completing it.
  c.ShowFloorSelcetAnim(0);
  EXPECT_LT(engine::Vector3::Distance(objects[0]->transform().localPosition(), up * -d - centre), 1e-4f);
  scene.Step(0.1f);
  c.ShowFloorSelcetAnim(2);
  // The 0.82 s from here cover the new slide in full; floors 0 and 1, both caught on the way, must
  // be off although their slide was cut short.
  scene.Step(0.8f);
  scene.Step(0.02f);
  EXPECT_EQ(active(), (std::vector<bool>{false, false, true}));
  EXPECT_LT(engine::Vector3::Distance(objects[2]->transform().localPosition(), -centre), 1e-4f);

  // In 2D the floor changes at once.
  c.SwitchToPreviewMode(BuildingPreviewMode::Preview2D);
  c.ShowFloorSelcetAnim(1);
  EXPECT_EQ(active(), (std::vector<bool>{false, true, false}));

  // A reload with fewer floors than the last shown index shows the target without a slide.
  c.ReloadBuilding(Floors(1), true);
  // Back to 3D, because in 2D a floor is shown without a slide anyway.
  c.SwitchToPreviewMode(BuildingPreviewMode::Preview3DInteractable);
  c.ShowFloorSelcetAnim(0);
  EXPECT_TRUE(objects[0]->activeSelf());
  EXPECT_EQ(c.fromFloorIndex, 0);
}

TEST(FloorSlideEase, EndsAndOvershoot) {
  const engine::AnimationCurve curve = AppController::animCurve();
  EXPECT_FLOAT_EQ(curve.Evaluate(0), 0);
  EXPECT_FLOAT_EQ(curve.Evaluate(1), 1);
  // h(t) = (t^3 - 2t^2 + t) * 3.5 + (-2t^3 + 3t^2): its top, above 1, lies at t = 7/9.
  const float t = 7.0f / 9.0f;
  // Start slope 3.5 and end slope 0 give the derivative 4.5t^2 - 8t + 3.5, with zeros at 7/9 and
  // 1. The top is 735/729, about 1.008, so the curve runs slightly past its end value before it
  // settles.
  const float top = (t * t * t - 2 * t * t + t) * 3.5f + (-2 * t * t * t + 3 * t * t);
  EXPECT_NEAR(curve.Evaluate(t), top, 1e-5f);
  EXPECT_GT(curve.Evaluate(t), 1.0f);
  EXPECT_GT(curve.Evaluate(t), curve.Evaluate(t - 0.05f));
  EXPECT_GT(curve.Evaluate(t), curve.Evaluate(t + 0.05f));
}

TEST_F(FloorsTest, ModificationCheck) {
  AppController& c = *controller;
  Save(ctx, *Floors(2, true));
  c.ReloadBuilding(nullptr, true);
  // Live host states on the placed devices do not count.
  for (const auto& floor : c.abstractLayer.buildingModel()->floors)
    for (const auto& room : floor->rooms)
      for (auto& device : room->deviceModels) {
        // The device info is copied, changed and wrapped in a new DeviceModel; the loop variable
        // is a reference, so the assignment replaces the entry in the room.
        NativeDevice live = device->deviceInfo();
        live.state = DeviceState::ON;
        live.deviceData = R"({"brightness":80})";
        device = std::make_shared<DeviceModel>(live);
      }
  EXPECT_FALSE(c.CurrentBuildingHasModified());
  EXPECT_FALSE(c.isCheckingModification());

  c.abstractLayer.buildingModel()->floors[1]->name = "Attic";
  EXPECT_TRUE(c.CurrentBuildingHasModified());
  EXPECT_TRUE(events->Contains("modified true savedJson:"));

  c.ReloadBuilding(nullptr, true);
  c.abstractLayer.buildingModel()->floors.pop_back();
  EXPECT_TRUE(c.CurrentBuildingHasModified());  // floor counts differ

  // One undo step counts even when the floors equal the saved ones.
  c.ReloadBuilding(nullptr, true);
  auto manager = c.abstractLayer.currentStashCommandManager();
  ASSERT_TRUE(manager);
  c.abstractLayer.StashEditCommandBlock([&] { c.abstractLayer.buildingModel()->floors[0]->name = "Ground"; }, TraceEditType::Other);
  ASSERT_GT(manager->undoStep(), 0);
  // Written directly instead of undone: the floors equal the file again while undoStep stays at 1,
  // so the step count alone decides.
  c.abstractLayer.buildingModel()->floors[0]->name = "F1";
  EXPECT_TRUE(c.CurrentBuildingHasModified());
  EXPECT_TRUE(events->Contains("modified true undoStep:1 "));

  // No saved file: any building with floors counts as modified.
  std::filesystem::remove(*ctx.floorPlanPath);
  c.ReloadBuilding(Floors(1), true);
  EXPECT_TRUE(c.CurrentBuildingHasModified());
}

// A plan element that notes each selection change and whether the check was running then.
struct ProbeElement final : BaseActionElement {
  // Stays null until the test sets it, so earlier notices are dropped; the vector belongs to the
  // test.
  std::vector<std::pair<bool, bool>>* seen = nullptr;
  void SelfSelectDidChange(bool isSelected) override {
    if (seen) seen->emplace_back(isSelected, AppController::sharedInstance()->isCheckingModification());
  }
};

TEST_F(FloorsTest, ModificationCheckPutsTheSelectionBackWhileTheDispatchLooksAway) {
  AppController& c = *controller;
  Save(ctx, *Floors(1));
  c.ReloadBuilding(nullptr, true);
  std::vector<std::pair<bool, bool>> seen;
  scene.CreateObject("Selector").AddComponent<engine::FingerSelector>();  // selection notices need a selector
  auto& probe = scene.CreateObject("Room0", c.floorObjects()[0].get()).AddComponent<ProbeElement>();
  probe.seen = &seen;
  probe.setIsSelected(true);
  // Drops the notice from the selecting itself. What follows must be exactly one deselect and one
  // reselect, both while the check is running, so that an observer can tell them from a user's
  // choice.
  seen.clear();
  EXPECT_EQ(c.AllSelectedBaseActionElements(), std::vector<BaseActionElement*>{&probe});
  EXPECT_FALSE(c.CurrentBuildingHasModified());
  EXPECT_TRUE(probe.isSelected());
  EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{false, true}, {true, true}}));
}

TEST_F(FloorsTest, OneCacheTimerCreatedStoppedDisposedTwiceSafely) {
  AppController& c = *controller;
  CacheRefreshTimer& first = c.createRefreshCacheDataTimer();
  EXPECT_FALSE(first.IsRunning());
  first.Start();
  EXPECT_EQ(&c.createRefreshCacheDataTimer(), &first);  // the second editor keeps it, running
  EXPECT_TRUE(first.IsRunning());
  c.DisposeRefreshCacheDataTimer();
  c.DisposeRefreshCacheDataTimer();
  EXPECT_FALSE(first.IsRunning());
  first.Tick();  // a tick after dispose enqueues nothing that runs
  // Runs whatever the tick may have queued now, so that a cache file written by it would exist by
  // the next line.
  engine::MainThreadQueue::Instance().Drain();
  EXPECT_FALSE(std::filesystem::exists(ALDataContext::CachePathOf(*ctx.floorPlanPath)));
}

}  // namespace
}  // namespace quill::testing
