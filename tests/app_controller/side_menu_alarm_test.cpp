// The dashboard side menu (floor list, refresh, reset, 2D/3D, theme colours) and the floor alarm
// marks, built from their templates on the recording host.
#include "app_controller/alarm_manager.h"
#include "app_controller/controller_fixture.h"
#include "app_controller/dashboard_side_menu.h"
#include "app_controller/dashboard_templates.h"
#include "engine/assets/archive.h"
#include "engine/assets/built_bundle.h"
#include "engine/assets/template_registry.h"
#include "resources/resource_manager.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/selectable.h"
#include "model/device_model.h"
#include "model/room_model.h"
#include "model/support/building_fixtures.h"
#include "ui/gui_manager.h"

namespace quill::testing {
namespace {

// Each floor gets one 4 by 3 room whose location id is built from the floor name, so F1 has
// "loc-F1" and two floors of the same name share an id.
std::vector<std::shared_ptr<FloorModel>> Floors(std::vector<std::string> names) {
  std::vector<std::shared_ptr<FloorModel>> out;
  for (const auto& name : names) {
    auto floor = std::make_shared<FloorModel>();
    floor->name = name;
    auto room = fixtures::MakeRectRoom(0, 0, 4, 3, "Room", "loc-" + name);
    floor->rooms.push_back(room);
    out.push_back(floor);
  }
  return out;
}

void AddDevice(FloorModel& floor, const std::string& id, AlarmState alarm) {
  NativeDevice d = fixtures::MakeNativeDevice(id, floor.rooms[0]->associatedLocation()->ID());
  d.alarm = alarm;
  floor.rooms[0]->AddDevice(std::make_shared<DeviceModel>(d));
}

bool Near(engine::Color a, engine::Color b) {
  return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f && std::abs(a.b - b.b) < 1e-3f &&
         std::abs(a.a - b.a) < 1e-3f;
}

// Builds the menu from its template next to a running controller and a GUIManager. Focus changes
// land in `areas` as type, index and the number of list items at that moment; the count shows
// whether the list had been filled yet when the focus was reported. "1:1 items 0" is a FLOOR area,
// index 1, with no items so far.
class SideMenuTest : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    ResourceManager::mainBundle = engine::Archive::Open(engine::kBuiltMainBundlePath);
    ResourceManager::ResetForTests();
    RegisterDashboardTemplates(engine::TemplateRegistry::Global());
    Make();
    gui = &scene.CreateObject("GUIManager").AddComponent<GUIManager>();
    menuObject = (*engine::TemplateRegistry::Global().Find("LeftSideMenu"))(scene, nullptr);
    menu = menuObject->GetComponent<LeftSideMenuneMgr>();
    menu->focusFloorChangedDelegate = [this](AreaType type, int index) {
      areas.push_back(std::to_string(static_cast<int>(type)) + ":" + std::to_string(index) + " items " +
                      std::to_string(menu->floorItems().size()));
    };
    scene.Step(0.02f);
  }
  void TearDown() override {
    ControllerTest::TearDown();
    ResourceManager::mainBundle.reset();
    ResourceManager::ResetForTests();
  }
  // From top to bottom as the list holds them, which is the reverse of the floor order. Marks()
  // uses the same order, so the two can be compared by position.
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (FloorMenueItem* item : menu->floorItems()) out.push_back(item->floorName());
    return out;
  }
  std::vector<bool> Marks() {
    std::vector<bool> out;
    for (FloorMenueItem* item : menu->floorItems()) out.push_back(item->iconObj->activeSelf());
    return out;
  }
  // Selection is read from the background colour, against the item's own selected colour and
  // therefore in whichever theme is active.
  bool Selected(FloorMenueItem* item) { return Near(item->gameObjImage->color(), item->_colorBgSelected); }
  // Answers the latest business call by its identifier, so a refresh must have been sent first.
  // The reply is queued for the main thread and takes effect in Drain().
  void AnswerRefresh(const std::string& json, bool error = false) {
    const std::string payload = CallbackPayload::WrapValue(business->identifiers.back(), json);
    if (error)
      NativeMethodCenter::OnApiError(payload);
    else
      NativeMethodCenter::OnApiOk(payload);
    engine::MainThreadQueue::Instance().Drain();
  }
  void Seconds(float s) {
    // The slack of 1e-4 keeps rounding in the summed floats from adding a step: 0.3 s is six
    // steps, not seven.
    for (float t = 0; t < s - 1e-4f; t += 0.05f) scene.Step(0.05f);
  }

  GUIManager* gui = nullptr;
  engine::SceneObject* menuObject = nullptr;
  LeftSideMenuneMgr* menu = nullptr;
  std::vector<std::string> areas;
};

TEST_F(SideMenuTest, FloorListTable) {
  auto three = Floors({"F1", "F2", "F3"});
  // The items run from the last floor to the first, so item i shows floor 2 - i. Selected index 1
  // is F2, which is the middle item either way.
  menu->SetFloorList(&three, 1);
  EXPECT_EQ(areas, std::vector<std::string>{"1:1 items 0"});  // focus before the items exist
  EXPECT_EQ(Names(), (std::vector<std::string>{"F3", "F2", "F1"}));
  EXPECT_TRUE(menu->floorList->activeSelf());
  EXPECT_EQ((std::vector<bool>{Selected(menu->floorItems()[0]), Selected(menu->floorItems()[1]), Selected(menu->floorItems()[2])}),
            (std::vector<bool>{false, true, false}));
  EXPECT_EQ(menu->floorItems()[1]->gameObject().name(), "F2");

  areas.clear();
  menu->SetFloorList(&three, 3);  // a bad index leaves list and focus as they were
  EXPECT_TRUE(areas.empty());
  EXPECT_TRUE(events->Contains("SetFloorList err. floorNum:3, select:3"));
  EXPECT_EQ(Names().size(), 3u);

  auto one = Floors({"Ground"});
  menu->SetFloorList(&one, 0);
  // The three old items are still there when the focus is reported. A single floor then hides the
  // list without rebuilding it, as the counts of 3 further down show.
  EXPECT_EQ(areas, std::vector<std::string>{"1:0 items 3"});
  EXPECT_FALSE(menu->floorList->activeSelf());

  areas.clear();
  std::vector<std::shared_ptr<FloorModel>> none;
  // An empty list and a null one take the same way: the focus goes to area type 3, EMPTY, with
  // index 0.
  menu->SetFloorList(&none, 0);
  menu->SetFloorList(nullptr, 0);
  EXPECT_EQ(areas, (std::vector<std::string>{"3:0 items 3", "3:0 items 3"}));
  EXPECT_TRUE(events->Contains("SetFloorList no floor!"));
}

TEST_F(SideMenuTest, PreviewListAndItemTap) {
  std::vector<int> previews;
  menu->enterPreviewDelegate = [&](int index) { previews.push_back(index); };
  auto two = Floors({"F1", "F2"});
  menu->SetPreviewFloorList(&two, 0);
  EXPECT_EQ(previews, std::vector<int>{0});
  EXPECT_TRUE(areas.empty());
  EXPECT_TRUE(menu->floorList->activeSelf());
  menu->SetPreviewFloorList(&two, -1);
  EXPECT_TRUE(events->Contains("SetPreviewFloorList err. floorNum:2, select:-1"));

  // Item 0 is F2, but the delegate gets the floor's own index 1, not the position in the list.
  // Pressing the Button also checks that the item is connected to it.
  menu->floorItems()[0]->gameObject().GetComponent<engine::Button>()->Press();  // F2
  EXPECT_EQ(areas, std::vector<std::string>{"1:1 items 2"});
  EXPECT_TRUE(Selected(menu->floorItems()[0]));
  EXPECT_FALSE(Selected(menu->floorItems()[1]));
  EXPECT_TRUE(events->Contains("OnFloorItemClick:F2"));
  EXPECT_TRUE(events->Contains("OnSetArea type:FLOOR, name:F2"));
}

TEST_F(SideMenuTest, ItemColoursPerThemeAndThemeChangeHighlightsTheLastFill) {
  auto two = Floors({"F1", "F2"});
  menu->SetFloorList(&two, 0);
  FloorMenueItem* f2 = menu->floorItems()[0];
  FloorMenueItem* f1 = menu->floorItems()[1];
  EXPECT_TRUE(Near(f1->nameObjText->color(), {1, 1, 1, 1}));
  EXPECT_TRUE(Near(f2->nameObjText->color(), {0.113f, 0.145f, 0.16f, 0.4f}));
  EXPECT_TRUE(Near(f2->gameObjImage->color(), {1, 1, 1, 0.9f}));
  f2->Click();  // the click highlights F2 but does not change the list's selection
  // Recolours the items and goes back to the selection of the last fill, F1, so F2 loses the
  // highlight its click gave it. Its text turns light on a dark ground.
  gui->SetSystemLuminanceMode(true);
  EXPECT_TRUE(Selected(f1));
  EXPECT_TRUE(Near(f2->nameObjText->color(), {1, 1, 1, 0.5f}));
  EXPECT_TRUE(Near(f2->gameObjImage->color(), {0.224f, 0.224f, 0.239f, 1}));
}

TEST_F(SideMenuTest, RefreshPressAnswersAndTheEndMark) {
  // `executed` tells which way the menu goes. Only an explicit hasExecuted of true ends the
  // turning at once; false, a missing field, an empty answer and an error all share the slow way
  // with the late end mark.
  struct Case {
    const char* name;
    std::string answer;
    bool error;
    bool executed;
  } cases[] = {
      {"executed", R"({"hasExecuted":true,"isAllSucceed":true,"msg":""})", false, true},
      {"not executed", R"({"hasExecuted":false})", false, false},
      {"error", R"({"code":2,"message":"busy"})", true, false},
      {"missing fields", "{}", false, false},
      {"no value", "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    business->calls.clear();
    menu->RefreshDevices();
    Seconds(0.3f);
    menu->RefreshDevices();  // ignored while the icon turns
    ASSERT_EQ(business->calls.size(), 1u);
    EXPECT_EQ(business->calls[0].rfind("refreshData|", 0), 0u);
    EXPECT_TRUE(events->Contains("RefreshData return"));
    AnswerRefresh(c.answer, c.error);
    if (c.executed) {
      EXPECT_FALSE(menu->isRefreshing());
      EXPECT_TRUE(menu->refreshEndIcon->activeSelf());
      Seconds(0.55f);
      EXPECT_FALSE(menu->refreshEndIcon->activeSelf());
      continue;
    }
    EXPECT_TRUE(menu->isRefreshing());  // finishes its turn
    // Times after the answer: at 0.9 s the turn is over and the mark not yet up, at 1.1 s it
    // shows, at 1.6 s it is gone again. The checks keep 0.1 s away from each change, as steps are
    // 0.05 s long.
    Seconds(0.9f);
    EXPECT_FALSE(menu->isRefreshing());
    EXPECT_FALSE(menu->refreshEndIcon->activeSelf());
    Seconds(0.2f);
    EXPECT_TRUE(menu->refreshEndIcon->activeSelf());  // 1 s after the answer
    Seconds(0.5f);
    EXPECT_FALSE(menu->refreshEndIcon->activeSelf());
  }
  EXPECT_TRUE(events->Contains("RefreshData compelt"));
  EXPECT_TRUE(events->Contains("RefreshData err"));
  EXPECT_EQ(events->analytics()[0], R"(3D_Dashboard|btn_click_main|{"page": "main", "btn": "refresh"})");
}

TEST_F(SideMenuTest, ResetAndLookDownAnalyticsAlsoWhenRefused) {
  int resets = 0;
  bool allow = true;
  menu->resetSceneAction = [&] { ++resets; };
  menu->switchLookDownAction = [&](bool, bool) { return allow; };
  controller->SwitchToPreviewMode(BuildingPreviewMode::Preview3DInteractable);
  menu->ResetCamera();
  // The delegate is asked first and the flag flips only when it returns true. A flip is also
  // written to the controller's abstractLayer.
  menu->Switch2D3D();  // to the top-down view
  EXPECT_TRUE(menu->isLookDown());
  EXPECT_TRUE(controller->abstractLayer.isLookDown);
  allow = false;
  controller->SwitchToPreviewMode(BuildingPreviewMode::Preview3D);
  // The analytics name the view that was asked for: the menu is still looking down, so the data is
  // "3D" even though nothing changes.
  menu->Switch2D3D();  // refused: flag unchanged, analytics still sent
  EXPECT_TRUE(menu->isLookDown());
  controller->SwitchToPreviewMode(BuildingPreviewMode::Preview2D);
  menu->ResetCamera();
  EXPECT_EQ(resets, 2);
  EXPECT_EQ(events->analytics(),
            (std::vector<std::string>{R"(3D_Dashboard|btn_click_main|{"page": "main", "btn": "reset"})",
                                      R"(3D_Dashboard|btn_click_main|{"page": "main", "btn": "2d_3d", "data": "2D"})",
                                      R"(3D_Dashboard|btn_click_main|{"page": "preview", "btn": "2d_3d", "data": "3D"})",
                                      R"(3D_Dashboard|btn_click_main|{"page": "", "btn": "reset"})"}));
}

// Adds an AlarmManager to the menu fixture. It gets the menu object to mark its floor items and a
// plain object whose active flag stands for the flash. Both are assigned before the next step.
class AlarmTest : public SideMenuTest {
 protected:
  void SetUp() override {
    SideMenuTest::SetUp();
    flash = &scene.CreateObject("AlarmFlash");
    flash->SetActive(false);
    alarms = &scene.CreateObject("AlarmManager").AddComponent<AlarmManager>();
    alarms->alarmFlash = flash;
    alarms->leftSideMenue = menuObject;
    scene.Step(0.02f);
  }
  engine::SceneObject* flash = nullptr;
  AlarmManager* alarms = nullptr;
};

TEST_F(AlarmTest, MarksAndFlashAcrossUpdatesAndViews) {
  auto floors = Floors({"F1", "F2", "F3"});
  menu->SetFloorList(&floors, 0);
  AddDevice(*floors[1], "siren", AlarmState::Critical);
  AddDevice(*floors[0], "smoke", AlarmState::WARN);  // a warning marks nothing
  controller->SwitchToPreviewMode(BuildingPreviewMode::Preview3DInteractable);
  alarms->OnDeviceUpdate(floors);
  EXPECT_EQ(Marks(), (std::vector<bool>{false, true, false}));  // F3, F2, F1
  EXPECT_TRUE(flash->activeSelf());

  // Cleared in the next update.
  floors[1]->rooms[0]->ClearDevices();
  // An update works the marks out anew from the floors it is given, so a device that no longer
  // alarms clears both mark and flash.
  AddDevice(*floors[1], "siren", AlarmState::NO_ALARM);
  alarms->OnDeviceUpdate(floors);
  EXPECT_EQ(Marks(), (std::vector<bool>{false, false, false}));
  EXPECT_FALSE(flash->activeSelf());

  // In 2D the marks follow, the flash does not; back in the main view it shows again.
  controller->SwitchToPreviewMode(BuildingPreviewMode::Preview2D);
  AddDevice(*floors[2], "door", AlarmState::Critical);
  alarms->OnDeviceUpdate(floors);
  EXPECT_EQ(Marks(), (std::vector<bool>{true, false, false}));
  EXPECT_FALSE(flash->activeSelf());
  alarms->ShowAlarm();
  EXPECT_FALSE(flash->activeSelf());
  controller->SwitchToPreviewMode(BuildingPreviewMode::Preview3DInteractable);
  // No update runs in between, so the manager remembers the alarm from the last one.
  alarms->ShowAlarm();
  EXPECT_TRUE(flash->activeSelf());
  EXPECT_TRUE(events->Contains("showAlarm"));
  alarms->HidenAlarm();  // still alarming in the main view: kept
  EXPECT_TRUE(flash->activeSelf());
  controller->SwitchToPreviewMode(BuildingPreviewMode::Preview3D);
  // F3 still alarms, but outside the main view that no longer holds the flash.
  alarms->HidenAlarm();
  EXPECT_FALSE(flash->activeSelf());
  EXPECT_TRUE(events->Contains("hidenAlarm"));
}

TEST_F(AlarmTest, EqualFloorNamesAreBothMarked) {
  auto floors = Floors({"Loft", "Loft", "F1"});
  menu->SetFloorList(&floors, 0);
  AddDevice(*floors[0], "siren", AlarmState::Critical);
  NativeDevice odd = fixtures::MakeNativeDevice("odd", "loc-F1");
  odd.alarm = static_cast<AlarmState>(7);  // outside the enumeration: not critical
  floors[2]->rooms[0]->AddDevice(std::make_shared<DeviceModel>(odd));
  // Floors are matched by name: the critical alarm sits on floors[0] alone, yet both Loft items
  // are marked, and the name is listed once.
  alarms->OnDeviceUpdate(floors);
  EXPECT_EQ(Marks(), (std::vector<bool>{false, true, true}));  // F1, Loft, Loft
  EXPECT_EQ(alarms->alarmFloors(), std::vector<std::string>{"Loft"});
}

}  // namespace
}  // namespace quill::testing
