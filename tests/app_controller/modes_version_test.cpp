// View modes and pages, the canvas swap between the two editors, the building version alert.
#include "app_controller/controller_fixture.h"
#include "services/user_cache.h"
#include "ui/gui_manager.h"

namespace quill::testing {
namespace {

// Checks how the controller reacts when its surroundings change: a new view mode, a turn of the
// screen, or a dashboard context with another building version. A mode switch sets cameras,
// raycasters and shadows each time but raises its event only on a change. A turn goes from the GUI
// manager to the controller, which hands the menu objects and the current page from one editor to
// the other and ends a running wall drag. Version alerts are remembered per type under a flag made
// of digest and version, so the context has to be delivered before an alert is asked for.
TEST_F(ControllerTest, ModesSwitchCamerasShadowsAndRaiseEventsOnlyOnChange) {
  AppController& c = Make();
  auto& caster = scene.CreateObject("Raycaster").AddComponent<engine::Camera>();  // any component stands in
  c.camera3DRaycasters.emplace_back(&caster);
  std::vector<BuildingPreviewMode> events;
  c.onPreviewModeDidChangedAction.Add([&](BuildingPreviewMode m) { events.push_back(m); });
  struct Row {
    BuildingPreviewMode mode;
    bool cam2D, cam3D;
    engine::LightShadows shadows;
    bool is2D, is3D, interactable, preview;
  };
  using M = BuildingPreviewMode;
  using S = engine::LightShadows;
  // The rows run in order on one controller. The second repeats the first, so it must give the
  // same state without an event, which is why four rows leave three events below.
  for (const Row& row : {Row{M::Preview3DInteractable, false, true, S::Hard, false, true, true, false},
                         Row{M::Preview3DInteractable, false, true, S::Hard, false, true, true, false},
                         Row{M::Preview3D, false, true, S::Hard, false, true, false, true},
                         Row{M::Preview2D, true, false, S::None, true, false, false, false}}) {
    c.DirectionalLight->shadows = S::Soft;  // the render quality's choice is overridden every time
    c.SwitchToPreviewMode(row.mode);
    EXPECT_EQ(c.camera2D()->enabled(), row.cam2D);
    EXPECT_EQ(c.camera3D()->enabled(), row.cam3D);
    EXPECT_EQ(caster.enabled(), row.cam3D);
    EXPECT_EQ(c.DirectionalLight->shadows, row.shadows);
    EXPECT_EQ(c.is2D(), row.is2D);
    EXPECT_EQ(c.is3D(), row.is3D);
    EXPECT_EQ(c.is3DInteractable(), row.interactable);
    EXPECT_EQ(c.isPreview(), row.preview);
  }
  EXPECT_EQ(events, (std::vector<M>{M::Preview3DInteractable, M::Preview3D, M::Preview2D}));
  c.SwitchToEditTarget(EditTarget::Device);
  EXPECT_EQ(c.editTarget(), EditTarget::Device);
}

// Starts with the phone upright: the portrait editor is running and holds the three menu objects,
// and the landscape side is inactive. The GUI manager is created before the controller, which is
// expected to have one handler on it afterwards.
class CanvasSwap : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    auto& guiObject = scene.CreateObject("GUIManager");
    gui = &guiObject.AddComponent<GUIManager>();
    gui->SetSystemDeviceStatusMode(false, false);  // a phone held upright
    Make();
    landscapeCanvas = &scene.CreateObject("Canvas");
    portraitCanvas = &scene.CreateObject("Canvas_Vertical");
    controller->Canvas = engine::Ref<engine::SceneObject>(landscapeCanvas);
    controller->Canvas_Vertical = engine::Ref<engine::SceneObject>(portraitCanvas);
    // Marks this editor as already running, so that the landscape one is the only editor left to
    // start.
    portrait.started = true;
    for (const char* name : {"NavigationBar", "PickMenu", "SideMenu"}) scene.CreateObject(name, portraitObject);
    landscapeCanvas->SetActive(false);
    landscapeObject->SetActive(false);
  }
  // Keeps the order of the children, so comparing the result also checks that a swap does not
  // reorder the menus.
  std::vector<std::string> ChildNames(engine::SceneObject* o) {
    std::vector<std::string> out;
    for (auto* child : o->children()) out.push_back(child->name());
    return out;
  }
  GUIManager* gui = nullptr;
  engine::SceneObject* landscapeCanvas = nullptr;
  engine::SceneObject* portraitCanvas = nullptr;
};

TEST_F(CanvasSwap, PerPage) {
  struct Row {
    Page page;
    bool saveButton;
    std::string enter;  // the call on the new editor; empty: none
  };
  // Each row turns the phone once, so the direction alternates: Main goes to landscape,
  // EmptyCreate back to portrait, and so on. The two Preview rows therefore leave different
  // editors.
  for (const Row& row : {Row{Page::Main, false, "SwitchToMainPage"}, Row{Page::EmptyCreate, false, "SwitchToMainPage"},
                         Row{Page::EditRoom, false, "SwitchToEditPage"}, Row{Page::EditDevice, false, "SwitchToEditPage"},
                         Row{Page::Preview, true, "SwitchToPreviewPage true"},
                         Row{Page::Preview, false, "SwitchToPreviewPage false"}, Row{Page::InitLoading, false, ""}}) {
    SCOPED_TRACE(std::string(PageName(row.page)) + (row.saveButton ? " from Save" : ""));
    IAppController::SetCurrentPage(row.page);
    const bool toLandscape = !gui->IsLandscape();
    RecordingControllerEditor& from = toLandscape ? portrait : landscape;
    const std::string to = toLandscape ? "landscape" : "portrait";
    const std::string old = toLandscape ? "portrait" : "landscape";
    // Set on the editor being left, because the new editor's preview call must carry the old one's
    // value. It is reset at the end of the row, as both editors live on through the loop.
    from.saveButton = row.saveButton;
    editorCalls.clear();
    gui->SetSystemCanvasMode(toLandscape);  // raises the canvas change the controller handles

    engine::SceneObject* newObject = toLandscape ? landscapeObject : portraitObject;
    engine::SceneObject* oldObject = toLandscape ? portraitObject : landscapeObject;
    EXPECT_EQ(ChildNames(newObject), (std::vector<std::string>{"NavigationBar", "PickMenu", "SideMenu"}));
    EXPECT_TRUE(oldObject->children().empty());
    EXPECT_TRUE(newObject->activeSelf());
    EXPECT_FALSE(oldObject->activeSelf());
    EXPECT_EQ(landscapeCanvas->activeSelf(), toLandscape);
    EXPECT_EQ(portraitCanvas->activeSelf(), !toLandscape);
    // The order matters: the new editor starts if it has to, the old one closes its menus and
    // popups, then the new one enters the page. The first row gives landscape.Start,
    // portrait.HideAllMenu, portrait.DestroyAllPopupController, landscape.SwitchToMainPage.
    std::vector<std::string> expected;
    const bool firstStart = editorCalls.size() > 0 && editorCalls[0] == to + ".Start";
    if (firstStart) expected.push_back(to + ".Start");
    expected.push_back(old + ".HideAllMenu");
    expected.push_back(old + ".DestroyAllPopupController");
    if (!row.enter.empty()) expected.push_back(to + "." + row.enter);
    EXPECT_EQ(editorCalls, expected);
    from.saveButton = false;
  }
  // The landscape editor was started by the first turn, once.
  EXPECT_TRUE(landscape.started);
  EXPECT_TRUE(events->Contains("AppController:UpdateCanvas, isLandscape:True"));
  EXPECT_TRUE(events->Contains("AppController:UpdateCanvas, isLandscape:False"));
}

TEST_F(CanvasSwap, TheFirstTurnStartsTheNewEditorOnce) {
  IAppController::SetCurrentPage(Page::Main);
  EXPECT_EQ(gui->uiCanvasChangedAction.Count(), 1u);
  EXPECT_EQ(GUIManager::instance(), gui);
  gui->SetSystemCanvasMode(true);
  ASSERT_FALSE(editorCalls.empty());
  EXPECT_EQ(editorCalls[0], "landscape.Start");
  // Back to portrait and again to landscape: the second arrival must find the editor already
  // started.
  gui->SetSystemCanvasMode(false);
  gui->SetSystemCanvasMode(true);
  EXPECT_EQ(std::count(editorCalls.begin(), editorCalls.end(), "landscape.Start"), 1);
  EXPECT_EQ(controller->CurrentFloor2DEditor(), &landscape);
}

class VersionAlert : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    Make();
    Deliver("digest-1", 7);
  }
  void Deliver(const std::string& digest, int version) {
    DashboardContext c = Context();
    c.lastUpdateDigest = digest;
    c.lastUpdateVersion = version;
    controller->UpdateDashboardContext(c);
  }
  // Takes version and digest from the context the controller has stored, so a test changes the
  // flag by calling Deliver first.
  void Show(BDModelVersionToastType type) {
    const auto& c = controller->abstractLayer.dashboardContext;
    controller->showBuildingModelToast(type, c.lastUpdateVersion, c.lastUpdateDigest.value_or(""));
  }
};

TEST_F(VersionAlert, TitlesButtonsKeysAndLogsPerType) {
  const auto s = LiveStringTable::Instance().Get();
  struct Row {
    BDModelVersionToastType type;
    std::string key, title, message, log;
    std::vector<std::pair<std::string, IOSButtonStyle>> buttons;
  };
  using T = BDModelVersionToastType;
  const std::vector<Row> rows = {
      {T::loadLUVHighToast, "cacheKeyLoadLUVHighToast", s->loadNoModelLUVHighToastTitle, "", "loadLUVHighToast",
       {{s->OK, IOSButtonStyle::Cancel}}},
      {T::loadLUVLowToast, "cacheKeyLoadLUVLowToast", s->loadLUVLowToastTitle, "", "loadLUVLowToast",
       {{s->cancel, IOSButtonStyle::Cancel}, {s->loadLUVLowToastBtn, IOSButtonStyle::Default}}},
      {T::loadNoModelLUVHighToast, "cacheKeyLoadNoModelLUVHighToast", s->loadLUVHighToastTitle, s->loadLUVHighToastNote,
       "loadNoModelLUVHighToast", {{s->OK, IOSButtonStyle::Cancel}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.log);
    // Logs and alerts are emptied for each row, so the count of one and the last log message
    // belong to this type alone.
    events->Clear();
    alerts->shown.clear();
    Show(row.type);
    ASSERT_EQ(alerts->shown.size(), 1u);
    EXPECT_EQ(alerts->shown[0].title, row.title);
    EXPECT_EQ(alerts->shown[0].message, row.message);
    std::vector<std::pair<std::string, IOSButtonStyle>> buttons;
    for (const auto& b : alerts->shown[0].buttons) buttons.emplace_back(b.Title, b.Style);
    EXPECT_EQ(buttons, row.buttons);
    // The flag is the digest with the version appended: "digest-1" and 7 give "digest-17".
    EXPECT_EQ(controller->userCache().stringForKey(row.key), "digest-17");
    EXPECT_TRUE(events->Contains("3D versionToastFlagdigest-17"));
    EXPECT_EQ(events->Messages(engine::LogType::Log).back(), row.log);
    Show(row.type);  // once per flag and type
    EXPECT_EQ(alerts->shown.size(), 1u);
  }
  Show(static_cast<T>(9));  // no such type: nothing
  EXPECT_EQ(alerts->shown.size(), 1u);
}

TEST_F(VersionAlert, CancelSendsNothingAndTheAlertStaysShownOnce) {
  Show(BDModelVersionToastType::loadLUVLowToast);
  ASSERT_EQ(alerts->shown.size(), 1u);
  // A cancel button may come without a callback, so it is called only if there is one.
  alerts->shown[0].buttons[0].Callback ? alerts->shown[0].buttons[0].Callback() : void();
  EXPECT_TRUE(traffic.Named("loadOldBuilding").empty());
  // Delivering equal values gives the same flag, "digest-17", so the alert must not come back.
  Deliver("digest-1", 7);  // the same context again
  Show(BDModelVersionToastType::loadLUVLowToast);
  EXPECT_EQ(alerts->shown.size(), 1u);
}

TEST_F(VersionAlert, SyncAsksForTheOldBuildingAndNewUpdatesShowAgain) {
  Show(BDModelVersionToastType::loadLUVLowToast);
  alerts->shown[0].buttons[1].Callback();
  ASSERT_EQ(traffic.Named("loadOldBuilding").size(), 1u);
  EXPECT_NE(traffic.Named("loadOldBuilding")[0].find(R"({"version":7})"), std::string::npos);

  // The flag becomes "digest-27", which differs from the stored "digest-17", so the same type
  // shows again. Version 8 later makes it "digest-28" and brings back the other type.
  Deliver("digest-2", 7);  // same version, new digest
  Show(BDModelVersionToastType::loadLUVLowToast);
  EXPECT_EQ(alerts->shown.size(), 2u);
  Show(BDModelVersionToastType::loadLUVHighToast);  // another type keeps its own key
  EXPECT_EQ(alerts->shown.size(), 3u);
  Deliver("digest-2", 8);
  Show(BDModelVersionToastType::loadLUVHighToast);
  EXPECT_EQ(alerts->shown.size(), 4u);
}

}  // namespace
}  // namespace quill::testing

#include "floor_scene/floor_displayer.h"
#include "floor_scene/room_controller.h"
#include "floor_scene/wall_element.h"
#include "model/support/building_fixtures.h"

namespace quill::testing {
namespace {

TEST_F(CanvasSwap, ARunningWallDragEndsOnceWhereItIs) {
  AppController& c = *controller;
  c.UpdateDashboardContext(Context("walls"));
  auto building = BuildingModel::CreateDefaultBuilding(0);
  auto floor = std::make_shared<FloorModel>();
  floor->rooms.push_back(fixtures::MakeRectRoom(0, 0, 4, 3, "Room", "loc"));
  building->floors.push_back(floor);
  c.ReloadBuilding(building, true);
  scene.Step(0.02f);  // the floor view starts and builds its room
  ASSERT_FALSE(c.floorDisplayers().empty());
  ASSERT_FALSE(c.floorDisplayers()[0]->roomControllers().empty());
  RoomController* room = c.floorDisplayers()[0]->roomControllers()[0].get();
  ASSERT_FALSE(room->WallElements().empty());
  int ends = 0;
  // Returns the movement unchanged, so no snapping alters the wall's path, and counts how often
  // the drag is ended.
  room->wallPanningAdsorbDelegate = [&](RoomController*, const std::shared_ptr<LinearWallModel>&, engine::Vector3 d,
                                        FingerGestureState state) {
    if (state == FingerGestureState::Ended) ++ends;
    return d;
  };
  WallElement* wall = room->WallElements()[0].get();
  room->HandleWallPanning(wall, {0.2f, 0, 0}, FingerGestureState::Began);
  ASSERT_EQ(room->panningWall.get(), wall);
  c.selectedRoomController = engine::Ref<RoomController>(room);
  // Read after Began, so that the comparison covers only what the swap itself does to the wall.
  const auto before = wall->wall()->start();
  gui->SetSystemCanvasMode(true);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(room->panningWall.get(), nullptr);
  EXPECT_EQ(wall->wall()->start(), before);  // ended where it stood
  EXPECT_EQ(c.lastSelectedRoomController.get(), room);
  // No wall is being dragged any more, so a second swap must not send another Ended.
  gui->SetSystemCanvasMode(false);
  EXPECT_EQ(ends, 1);
}

}  // namespace
}  // namespace quill::testing
