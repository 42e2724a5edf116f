// Device fetch and removal, state updates, show-all and filters, the device maps and the pick
// menu's device groups, against the recording host.
#include <functional>
#include <map>

#include "app_controller/controller_fixture.h"
#include "app_controller/pick_menu_items.h"
#include "engine/assets/archive.h"
#include "engine/assets/built_bundle.h"
#include "engine/assets/template_registry.h"
#include "floor_scene/floor_scene_templates.h"
#include "resources/resource_manager.h"
#include "floor_scene/device_element.h"
#include "floor_scene/floor_displayer.h"
#include "host/host_call.h"
#include "model/device_model.h"
#include "model/room_model.h"
#include "model/support/building_fixtures.h"
#include "ui/base_collection_view.h"

namespace quill::testing {
namespace {

// The nickname equals the ID and the group defaults to Light, so the filter tests name a group
// just for the devices that differ.
NativeDevice Record(const std::string& id, const std::string& location, BatchControlType group = BatchControlType::Light) {
  NativeDevice d = fixtures::MakeNativeDevice(id, location);
  d.batchControlType = group;
  d.nickName = id;
  return d;
}

// Drives the controller's device handling with a recording host. Load puts devices into the model
// and lets the floor views make icons, Answer replies to the newest host call with the JSON that
// Devices builds, and the results are read back in two ways: Placed lists the models in the
// building, Shown the icons that are switched on. A fetch changes nothing until its answer is
// given, so each one is followed by Answer or by a reply to a saved identifier.
class DevicesTest : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    // The bundle and the templates are in place before Make creates the controller, so the floor
    // views can be built from them later.
    ResourceManager::mainBundle = engine::Archive::Open(engine::kBuiltMainBundlePath);
    ResourceManager::ResetForTests();
    RegisterFloorSceneTemplates(engine::TemplateRegistry::Global());
    Make();
    controller->UpdateDashboardContext(Context());
  }
  void TearDown() override {
    // The base fixture is torn down while the bundle is still open. The bundle is a static member
    // and would otherwise outlive the test.
    ControllerTest::TearDown();
    ResourceManager::mainBundle.reset();
    ResourceManager::ResetForTests();
  }

  // Floors F1.. with one room each ("loc-<floor>") and the given devices per floor; the floor
  // views make an icon for each placed device.
  void Load(const std::vector<std::vector<NativeDevice>>& perFloor) {
    auto b = BuildingModel::CreateDefaultBuilding(0);
    for (size_t i = 0; i < perFloor.size(); ++i) {
      auto floor = std::make_shared<FloorModel>();
      floor->name = "F" + std::to_string(i + 1);
      // Floor names count from 1 but location IDs from 0, so floor "F1" holds the room "loc-0".
      auto room = fixtures::MakeRectRoom(0, 0, 4, 3, "Room", "loc-" + std::to_string(i));
      // A device joins the room whatever its own record says, which is how Record("free", "")
      // comes to stand in loc-0 without a host location.
      for (const NativeDevice& d : perFloor[i]) room->AddDevice(std::make_shared<DeviceModel>(d));
      floor->rooms.push_back(room);
      b->floors.push_back(floor);
    }
    controller->ReloadBuilding(b, true);
    // One frame passes after the reload, so the icons are there when a test looks for them.
    scene.Step(0.02f);
  }

  // Walks the models floor by floor and puts a space after each ID, so two devices read "a b " and
  // an empty building reads "".
  std::string Placed() {
    std::string out;
    for (const auto& floor : controller->abstractLayer.buildingModel()->floors)
      for (const auto& device : floor->GetAllDeviceModels()) out += device->deviceID() + " ";
    return out;
  }
  std::shared_ptr<FloorModel> Floor0() { return controller->abstractLayer.buildingModel()->floors[0]; }
  std::string Shown() {
    std::string out;
    for (DeviceElement* e : controller->allFloorDeviceElements())
      if (e->gameObject().activeSelf()) out += e->device()->deviceID() + " ";
    return out;
  }
  void Answer(const std::string& json) {
    // Replies to the newest call. A test that answers late, after other calls may have been made,
    // saves the identifier itself.
    NativeMethodCenter::OnApiOk(CallbackPayload::WrapValue(business->identifiers.back(), json));
    engine::MainThreadQueue::Instance().Drain();
  }
  static std::string Devices(const std::vector<NativeDevice>& list) {
    FetchDeviceResponse r;
    r.devices = list;
    return engine::json::ToJson(r);
  }
};

TEST_F(DevicesTest, FetchSequencesRemoveVanishedAndMovedDevices) {
  NativeDevice noLocation = Record("free", "");
  Load({{Record("a", "loc-0"), Record("b", "loc-0"), noLocation}});
  int calls = 0;
  auto count = [&](Result<FetchDeviceResponse>) { ++calls; };

  // A full answer keeps everything; "free" has no host location and is in the answer.
  controller->FetchAndUpdateDevices(count, false);
  // Given as the host would send it, with the placed devices unchanged, so nothing may be removed.
  Answer(Devices({Record("a", "loc-0"), Record("b", "loc-0"), noLocation}));
  EXPECT_EQ(Placed(), "a b free ");
  // An empty answer after a full one: the merged cache still holds them.
  controller->FetchAndUpdateDevices(count, false);
  Answer(Devices({}));
  EXPECT_EQ(Placed(), "a b free ");
  // By the end of this round both the fetched list and the cache are empty, so the next empty
  // answer finds nothing that still vouches for the placed devices.
  EXPECT_TRUE(controller->featchedDevices.empty());
  EXPECT_TRUE(controller->deviceListFetcher->newestCacheDeviceMap().empty());
  // A second empty one removes every placed device (the host is the authority).
  controller->FetchAndUpdateDevices(count, false);
  Answer(Devices({}));
  EXPECT_EQ(Placed(), "");
  EXPECT_TRUE(events->Contains("DeleteDevice: a"));
  // Each of the three fetches calls back once, the empty answers included.
  EXPECT_EQ(calls, 3);
}

TEST_F(DevicesTest, MovedLocationCountsOnlyWithABackupAndEmptyLocationIsRemoved) {
  // All three start in loc-0. The host will then report one in another location, one without a
  // location and one unchanged.
  Load({{Record("moved", "loc-0"), Record("empty", "loc-0"), Record("kept", "loc-0")}});
  NativeDevice movedAway = Record("moved", "loc-9");
  NativeDevice noLocationNow = Record("empty", "");
  // First load: no backup yet, so a host-side move goes unnoticed; an empty location does not.
  controller->FetchAndUpdateDevices(nullptr, false);
  Answer(Devices({movedAway, noLocationNow, Record("kept", "loc-0")}));
  // "moved" stays although the host now says loc-9, because there is no earlier location to
  // compare with. "empty" is gone without needing one.
  EXPECT_EQ(Placed(), "moved kept ");
  // With the backup the data context takes when a building is set, the move is found.
  controller->deviceListFetcher->backupLocationIDOfDeviceID = {{"moved", "loc-0"}, {"kept", "loc-0"}};
  // Now the backup says loc-0 and the host loc-9 for "moved", so it is removed. For "kept" both
  // say loc-0.
  controller->FetchAndUpdateDevices(nullptr, false);
  Answer(Devices({movedAway, Record("kept", "loc-0")}));
  EXPECT_EQ(Placed(), "kept ");
  // The log line carries the old location first, then the device with its new one.
  EXPECT_TRUE(events->Contains("device change Location :loc-0 real:moved loc-9"));
}

TEST_F(DevicesTest, DeviceWithoutHostLocationIsRemovedOnlyWhenAbsent) {
  Load({{Record("free", "")}});
  // The host now gives the device a location, while its placed record has none. That is not
  // counted as a move.
  controller->deviceListFetcher->RefreshCachedDevices({Record("free", "loc-5")}, false);
  EXPECT_FALSE(controller->DeviceIsDisappearOrLocationChanged(*Floor0()->FindDeviceModel("free")));
  // With an empty list and the flag set, the device is no longer known to the fetcher, and absence
  // is what makes the check true.
  controller->deviceListFetcher->RefreshCachedDevices({}, true);
  EXPECT_TRUE(controller->DeviceIsDisappearOrLocationChanged(*Floor0()->FindDeviceModel("free")));
}

TEST_F(DevicesTest, FailedFetchChangesNothingAndStillCallsBack) {
  Load({{Record("a", "loc-0")}});
  controller->FetchAndUpdateDevices(nullptr, false);
  // "new" is fetched but not placed, so the fetched list has two entries while the building still
  // shows one device.
  Answer(Devices({Record("a", "loc-0"), Record("new", "loc-3")}));
  ASSERT_EQ(controller->featchedDevices.size(), 2u);
  // Collecting the results in a list checks two things at once: {false} means that the callback
  // ran exactly once, and with a failure.
  std::vector<bool> got;
  controller->FetchAndUpdateDevices([&](Result<FetchDeviceResponse> r) { got.push_back(r.IsSuccess()); }, false);
  NativeMethodCenter::OnApiError(CallbackPayload::WrapValue(business->identifiers.back(), R"({"code":3,"message":"offline"})"));
  engine::MainThreadQueue::Instance().Drain();
  EXPECT_EQ(got, std::vector<bool>{false});
  // The list from the last good answer is kept, so a lost connection does not empty it.
  EXPECT_EQ(controller->featchedDevices.size(), 2u);
  EXPECT_EQ(Placed(), "a ");
}

TEST_F(DevicesTest, StaleFetchAfterANewUserChangesNothing) {
  Load({{Record("a", "loc-0")}});
  std::vector<bool> got;
  controller->FetchAndUpdateDevices([&](Result<FetchDeviceResponse> r) { got.push_back(r.IsSuccess()); }, false);
  // Saved before the reset, so the reply still belongs to the old user's request.
  const std::string asked = business->identifiers.back();
  controller->ResetDeviceListFetcher();  // a new user's context arrives before the answer
  NativeMethodCenter::OnApiOk(CallbackPayload::WrapValue(asked, Devices({Record("old-user", "loc-7")})));
  engine::MainThreadQueue::Instance().Drain();
  // The caller is told of a success although the devices are dropped, so the result alone does not
  // show that the answer was too late.
  EXPECT_EQ(got, std::vector<bool>{true});
  EXPECT_EQ(Placed(), "a ");
  EXPECT_TRUE(controller->featchedDevices.empty());
  // The fetcher that replaced the old one must not receive the old user's device.
  EXPECT_TRUE(controller->deviceListFetcher->newestCacheDeviceMap().empty());
}

TEST_F(DevicesTest, UntypedRecordsAndEmptyIdsStayOut) {
  Load({{Record("a", "loc-0")}});
  NativeDevice untyped = Record("u", "loc-0");
  untyped.deviceType = DeviceType::Unkonw;
  controller->FetchAndUpdateDevices(nullptr, false);
  // Three records and two filters: the untyped one is missing from both lists, while the one with
  // the empty ID is typed and so stays in the fetched list.
  Answer(Devices({Record("a", "loc-0"), untyped, Record("", "loc-0")}));
  ASSERT_EQ(controller->featchedDevices.size(), 2u);  // the empty ID is typed; it never enters the cache
  // What remains in the cache is "a", since "u" fell out for its type and the third record for its
  // empty ID.
  EXPECT_EQ(controller->deviceListFetcher->newestCacheDeviceMap().size(), 1u);
}

TEST_F(DevicesTest, FilterTable) {
  Load({{Record("lamp", "loc-0"), Record("plug", "loc-0", BatchControlType::Power)},
        {Record("lock", "loc-1", BatchControlType::Security)}});
  // Builds a filter from its three parts. An empty list or string means that the part is not used.
  auto filter = [](std::vector<std::string> ids, BatchControlType group, std::string location) {
    InvokeQuillFilterDevice f;
    f.byDeviceIds = std::move(ids);
    f.batchControlType = group;
    f.byLocation = std::move(location);
    return f;
  };
  // The rules shown by the cases: a list of IDs beats the group, so plug and lock show although
  // the group is Light, and a repeated ID does no harm. Without IDs the group decides, but just in
  // Preview3DInteractable, and the other modes keep every icon. A filter that names a location
  // hides nothing, not even the lock on the other floor.
  struct Case {
    const char* name;
    BuildingPreviewMode mode;
    InvokeQuillFilterDevice filter;
    std::string shown;
  } cases[] = {
      {"ids win over group", BuildingPreviewMode::Preview3DInteractable, filter({"plug", "lock", "lock"}, BatchControlType::Light, ""), "plug lock "},
      {"group in main view", BuildingPreviewMode::Preview3DInteractable, filter({}, BatchControlType::Light, ""), "lamp "},
      {"group in 2D", BuildingPreviewMode::Preview2D, filter({}, BatchControlType::Light, ""), "lamp plug lock "},
      {"group in preview", BuildingPreviewMode::Preview3D, filter({}, BatchControlType::Power, ""), "lamp plug lock "},
      {"location hides nothing", BuildingPreviewMode::Preview3DInteractable, filter({}, BatchControlType::Power, "loc-0"), "lamp plug lock "},
      {"empty id list uses group", BuildingPreviewMode::Preview3DInteractable, filter({}, BatchControlType::Security, ""), "lock "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The mode is set before the filter because the same filter gives a different result in each
    // mode.
    controller->SwitchToPreviewMode(c.mode);
    // Brings back the icons hidden by the previous case. Otherwise a case that expects all three
    // could start with some missing.
    controller->SetAllDevicesShow(true);
    controller->FilterDevice(c.filter);
    EXPECT_EQ(Shown(), c.shown);
  }
  // Without a filter a device is active even in the mode where groups count.
  EXPECT_TRUE(AppController::ShouldDeviceActiveIfNeedFilter(nullptr, *Floor0()->FindDeviceModel("plug"),
                                                            BuildingPreviewMode::Preview3DInteractable));
}

TEST_F(DevicesTest, ShowAllDropsTheFilterAndUpdatesReapplyIt) {
  Load({{Record("lamp", "loc-0"), Record("plug", "loc-0", BatchControlType::Power)}});
  controller->SwitchToPreviewMode(BuildingPreviewMode::Preview3DInteractable);
  InvokeQuillFilterDevice f;
  f.batchControlType = BatchControlType::Power;
  controller->FilterDevice(f);
  EXPECT_EQ(Shown(), "plug ");
  // Switches the icons on without touching the stored filter, so what the update below hides again
  // is the filter's work.
  for (DeviceElement* e : controller->allFloorDeviceElements()) e->SetDeviceActive(true);
  controller->BatchUpdateDevicesState({});  // the stored filter runs again
  EXPECT_EQ(Shown(), "plug ");
  controller->SetAllDevicesShow(false);
  // The filter has to go together with the icons. If it stayed, the next update would run it again
  // and bring the plug back.
  EXPECT_FALSE(controller->currrentDeviceFilter);
  EXPECT_EQ(Shown(), "");
  controller->BatchUpdateDevicesState({});
  EXPECT_EQ(Shown(), "");
}

// Single updates after a filter: the updated device's icon follows its new record, and an icon
// shown or hidden behind the filter's back, or a new view mode, gets the filter again.
TEST_F(DevicesTest, StoredFilterHoldsThroughSingleUpdates) {
  Load({{Record("lamp", "loc-0"), Record("plug", "loc-0", BatchControlType::Power)}});
  controller->SwitchToPreviewMode(BuildingPreviewMode::Preview3DInteractable);
  InvokeQuillFilterDevice f;
  f.batchControlType = BatchControlType::Light;
  controller->FilterDevice(f);
  ASSERT_EQ(Shown(), "lamp ");
  // Takes the first icon of the device. at() throws for an ID without icons, so a missing one
  // fails loudly.
  auto icon = [&](const std::string& id) { return controller->allFloorDeviceElementOfIDMap().at(id).front(); };
  // The steps build on each other: before changes something directly, then one device is updated.
  // After the third step the lamp is Power and the plug is Light, so the Light filter shows the
  // plug. The fourth and fifth steps update the other device, not the one that was tampered with,
  // and the filter still has to correct it. In 2D the group does not count and both show.
  struct Step {
    const char* name;
    std::function<void()> before;
    NativeDevice update;
    std::string shown;
  } steps[] = {
      {"same group", [] {}, Record("plug", "loc-0", BatchControlType::Power), "lamp "},
      {"joins the group", [] {}, Record("plug", "loc-0", BatchControlType::Light), "lamp plug "},
      {"leaves the group", [] {}, Record("lamp", "loc-0", BatchControlType::Power), "plug "},
      {"shown behind the filter's back", [&] { icon("lamp")->gameObject().SetActive(true); },
       Record("plug", "loc-0", BatchControlType::Light), "plug "},
      {"hidden through the icon", [&] { icon("plug")->SetDeviceActive(false); },
       Record("lamp", "loc-0", BatchControlType::Power), "plug "},
      {"view mode changed", [&] { controller->SwitchToPreviewMode(BuildingPreviewMode::Preview2D); },
       Record("plug", "loc-0", BatchControlType::Light), "lamp plug "},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.before();
    controller->BatchUpdateDevicesState({{step.update}, false});
    EXPECT_EQ(Shown(), step.shown);
  }
}

TEST_F(DevicesTest, StateUpdatesPerPageAndWithoutBuilding) {
  Load({{Record("lamp", "loc-0")}, {Record("plug", "loc-1")}});
  // Drops the calls made while loading, as the check below compares the whole list.
  editorCalls.clear();
  InvokeQuillUpdateDeviceState update;
  NativeDevice on = Record("lamp", "loc-0");
  on.state = DeviceState::ON;
  on.nickName = "Desk lamp";
  // A placed device, one with an empty ID and one that stands nowhere. The first changes its icon,
  // the second is dropped, and "ghost" is cached without getting an icon.
  update.devices = {on, Record("", "loc-0"), Record("ghost", "loc-0")};
  controller->BatchUpdateDevicesState(update);
  const auto& map = controller->allFloorDeviceElementOfIDMap();
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map.at("lamp").front()->device()->deviceInfo().state, DeviceState::ON);
  EXPECT_EQ(map.at("lamp").front()->device()->deviceInfo().nickName, "Desk lamp");
  EXPECT_EQ(controller->deviceListFetcher->newestCacheDeviceMap().size(), 2u);  // lamp and ghost
  // The whole update makes a single editor call, and nothing else is refreshed through the
  // editors.
  EXPECT_EQ(editorCalls, std::vector<std::string>{"portrait.AlarmManagerDeviceUpdate 2"});

  // Off page Main only the records merge.
  AppController::SetCurrentPage(Page::EditDevice);
  NativeDevice off = on;
  // The copy keeps ID and nickname and changes the state alone, so the check below can fail only
  // on the state.
  off.state = DeviceState::OFF;
  controller->BatchUpdateDevicesState({{off}, false});
  EXPECT_EQ(map.at("lamp").front()->device()->deviceInfo().state, DeviceState::OFF);
  // The page is static and outlives this test, so it is set back to Main.
  AppController::SetCurrentPage(Page::Main);
}

TEST_F(DevicesTest, UpdateWithoutBuildingKeepsTheCache) {
  // No Load here: SetUp alone leaves the controller without a building.
  ASSERT_FALSE(controller->abstractLayer.buildingModel());
  InvokeQuillUpdateDeviceState update;
  update.devices = {Record("a", "loc-0")};
  controller->BatchUpdateDevicesState(update);
  controller->BatchUpdateDevicesState({});  // no list at all
  EXPECT_TRUE(events->Contains("RefreshAllDevice return, has not building."));
  // The record was cached although there was nothing to show it on, and the update without a list
  // did not clear it.
  EXPECT_EQ(controller->deviceListFetcher->newestCacheDeviceMap().size(), 1u);
  // Setting up may already have made editor calls, so the check accepts an empty list or a last
  // call that is not the alarm update.
  EXPECT_TRUE(editorCalls.empty() || editorCalls.back().find("AlarmManagerDeviceUpdate") == std::string::npos);
}

TEST_F(DevicesTest, ElementMapFollowsDeletesAndKeepsItself) {
  Load({{Record("a", "loc-0"), Record("b", "loc-0")}, {Record("c", "loc-1")}});
  const auto* first = &controller->allFloorDeviceElements();
  EXPECT_EQ(first->size(), 3u);
  controller->DeleteDevice("b");
  // One frame passes, so the removed icon is gone from the floor view before the maps are read.
  scene.Step(0.02f);
  EXPECT_EQ(controller->allFloorDeviceElements().size(), 2u);
  EXPECT_EQ(controller->allFloorDeviceElementOfIDMap().count("b"), 0u);
  EXPECT_EQ(Placed(), "a c ");
  // Icons, icon map and model map have to agree after the removal, across both floors.
  EXPECT_EQ(controller->allFloorDeviceModelOfIDMap().size(), 2u);
}

// The device index against the floor views themselves, through every change to the icons: after
// each step every device's icons from the index are the ones a walk over the views finds, and a
// single update (the index's path, once a full pass has run) reaches each of them.
TEST_F(DevicesTest, DeviceIndexFollowsTheIconsThroughEveryChange) {
  // Built by hand and not with Load, because the ground floor needs a second room for the step
  // that moves a device.
  auto b = BuildingModel::CreateDefaultBuilding(0);
  auto ground = std::make_shared<FloorModel>();
  ground->name = "F1";
  auto hall = fixtures::MakeRectRoom(0, 0, 4, 3, "Hall", "loc-0");
  auto study = fixtures::MakeRectRoom(4, 0, 8, 3, "Study", "loc-0b");
  for (const char* id : {"a", "b"}) hall->AddDevice(std::make_shared<DeviceModel>(Record(id, "loc-0")));
  ground->rooms = {hall, study};
  auto upper = std::make_shared<FloorModel>();
  upper->name = "F2";
  auto attic = fixtures::MakeRectRoom(0, 0, 4, 3, "Attic", "loc-1");
  attic->AddDevice(std::make_shared<DeviceModel>(Record("c", "loc-1")));
  upper->rooms = {attic};
  b->floors = {ground, upper};
  controller->ReloadBuilding(b, true);
  scene.Step(0.02f);
  // Makes the three devices known to the fetcher before the first update.
  controller->deviceListFetcher->RefreshCachedDevices({Record("a", "loc-0"), Record("b", "loc-0"), Record("c", "loc-1")}, true);

  // The reference for the index: it visits every view and skips icons waiting to be destroyed.
  // That is why "b" counts 0 right after the removal and not just a frame later.
  auto walked = [&](const std::string& id) {
    std::vector<DeviceElement*> out;
    for (FloorDisplayer* view : controller->floorDisplayers())
      for (const auto& e : view->deviceElements())
        if (e && !e->gameObject().destroyPending() && e->device() && e->device()->deviceID() == id) out.push_back(e.get());
    return out;
  };
  auto view = [&](int floor) { return controller->floorDisplayers().at(static_cast<size_t>(floor)); };
  // The steps share one building and add up: once removed, "b" stays at 0, and once "c" also
  // stands in the hall it keeps two icons.
  struct Step {
    const char* name;
    std::function<void()> change;
    std::map<std::string, size_t> icons;  // icons per device after the step
  } steps[] = {
      {"loaded", [] {}, {{"a", 1}, {"b", 1}, {"c", 1}}},
      {"another floor chosen", [&] { controller->OnChouseFloor(AreaType::FLOOR, 1); }, {{"a", 1}, {"b", 1}, {"c", 1}}},
      {"moved to another room",
       [&] { controller->OnMovedToNewRoom(walked("a").at(0), view(0)->FindRoom("loc-0"), view(0)->FindRoom("loc-0b")); },
       {{"a", 1}, {"b", 1}, {"c", 1}}},
      {"removed", [&] { controller->DeleteDevice("b"); }, {{"a", 1}, {"b", 0}, {"c", 1}}},
      {"removed, a frame later", [&] { scene.Step(0.02f); }, {{"a", 1}, {"b", 0}, {"c", 1}}},
      {"placed on a second floor",
       [&] { view(0)->AddDeviceToRoom(*hall, {std::make_shared<DeviceModel>(Record("c", "loc-0"))}); },
       {{"a", 1}, {"b", 0}, {"c", 2}}},
      {"device list refreshed",
       [&] {
         controller->FetchAndUpdateDevices(nullptr, false);
         // "a" is reported in the room it was moved to, and "c" in loc-1 although one of its icons
         // stands in loc-0. Both icons of "c" are expected to stay.
         Answer(Devices({Record("a", "loc-0b"), Record("c", "loc-1")}));
       },
       {{"a", 1}, {"b", 0}, {"c", 2}}},
      {"current floor rebuilt", [&] { controller->ReloadCurrentFloor(upper, false, false); }, {{"a", 1}, {"b", 0}, {"c", 2}}},
      {"building reloaded",
       [&] {
         // Reloads the same model objects, so the second "c" that was put into the hall comes back
         // with them.
         controller->ReloadBuilding(b, true);
         scene.Step(0.02f);
       },
       {{"a", 1}, {"b", 0}, {"c", 2}}},
  };
  bool on = false;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    for (const auto& [id, count] : step.icons) {
      SCOPED_TRACE(id);
      // Compares the pointers and their order, so an index that still held a replaced icon would
      // fail.
      EXPECT_EQ(controller->DeviceElementsOfID(id), walked(id));
      // Without the fixed number, the index and the walk could agree on a wrong result, such as
      // both finding nothing.
      EXPECT_EQ(walked(id).size(), count);
      // Twice: the first may be the full pass that follows a change, the second is the index's.
      for (int n = 0; n < 2; ++n) {
        on = !on;
        NativeDevice record = Record(id, id == "c" ? "loc-1" : "loc-0");
        record.state = on ? DeviceState::ON : DeviceState::OFF;
        controller->BatchUpdateDevicesState({{record}, false});
      }
      // Each pair of updates sends ON and then OFF, so an icon missed by the second one would
      // still show ON. Both icons of "c" are checked, and for a removed device there is nothing to
      // check.
      for (DeviceElement* e : walked(id)) EXPECT_EQ(e->device()->deviceInfo().state, on ? DeviceState::ON : DeviceState::OFF);
    }
  }
}

// Turns the menu into comparable text: a title becomes "# Others", a row "tempLocation: n1 n2".
// Items of other types are passed over.
std::vector<std::string> Rows(const BaseCollectionViewDataSource& source) {
  std::vector<std::string> out;
  for (const auto& item : source.Items()) {
    if (auto* t = dynamic_cast<PickMenuSectionTitleItem*>(item.get())) out.push_back("# " + t->sectionTitle);
    if (auto* r = dynamic_cast<PickDeviceMenuRowItem*>(item.get())) {
      std::string line = r->locationID + ":";
      for (const auto& cell : r->subItems) line += " " + cell->GetId();
      out.push_back(line);
    }
  }
  return out;
}

TEST_F(DevicesTest, PickMenuGroups) {
  NativeDevice shared = Record("s1", "");
  shared.isShared = true;
  Load({{Record("placed", "loc-0"), Record("free", "")}});
  // Nothing fetched: the placed devices, grouped by location.
  auto groups = controller->GetMenuDevices();
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups.at("loc-0").size(), 1u);
  // "free" has an empty location and therefore lands in the group for the rest.
  EXPECT_EQ(groups.at(controller->locaion_other).size(), 1u);

  // The fetched list is filled directly, without a host call. It mixes a placed device, a repeated
  // ID, a shared device and one with a location of its own.
  controller->featchedDevices.clear();
  for (const NativeDevice& d : {Record("placed", "loc-0"), Record("n1", ""), Record("n2", ""), Record("n2", ""),
                                Record("n3", ""), shared, Record("x", "loc-4")})
    controller->featchedDevices.push_back(std::make_shared<DeviceModel>(d));
  groups = controller->GetMenuDevices();
  EXPECT_EQ(groups.count("loc-0"), 0u);  // placed ones are excluded
  EXPECT_EQ(groups.at(controller->locaion_other).size(), 3u);  // n2 once
  // s1 has no location either, so being shared has to count before the missing location, or it
  // would end up among the others.
  EXPECT_EQ(groups.at(controller->locaion_shared).size(), 1u);
  // No room here has loc-4. An unplaced device still gets a group under the ID the host gave.
  EXPECT_EQ(groups.at("loc-4").size(), 1u);

  // One cell per row gives n1, n2 and n3 a row each, and three per row puts them into one. The
  // loc-4 group does not appear, as this method adds just the others and the shared ones.
  for (int perRow : {1, 3}) {
    AppController::currentMenuRowNum = perRow;
    BaseCollectionViewDataSource source;
    controller->AddNoLocationDevices(source, groups);
    if (perRow == 1)
      EXPECT_EQ(Rows(source), (std::vector<std::string>{"# Others", "tempLocation: n1", "tempLocation: n2", "tempLocation: n3",
                                                        "# Shared Devices", "tempLocation: s1"}));
    else
      EXPECT_EQ(Rows(source), (std::vector<std::string>{"# Others", "tempLocation: n1 n2 n3", "# Shared Devices", "tempLocation: s1"}));
  }
  // The row size is static, so the 3 from the last round would carry over into other tests.
  AppController::currentMenuRowNum = 1;

  // A building without floors adds nothing.
  controller->abstractLayer.buildingModel()->floors.clear();
  // The groups still hold devices, so an empty result comes from the missing floors alone.
  BaseCollectionViewDataSource empty;
  controller->AddNoLocationDevices(empty, groups);
  EXPECT_EQ(empty.itemCount(), 0);
}

}  // namespace
}  // namespace quill::testing
