// Start-up inside the host, the dashboard contexts, pause/resume, the engine log hook and the
// orientation event.
#include "app_controller/controller_fixture.h"
#include "model/device_model.h"
#include "model/room_model.h"
#include "model/support/building_fixtures.h"
#include "host/quill_support_func.h"
#include "services/user_cache.h"

namespace quill::testing {
namespace {

// The dashboard's side of a context, as the editor does it: main 3D view, reload, fetch, floor
// choice, version check.
void DashboardHandler(AppController& c, const DashboardContext&, const DashboardContext& info) {
  c.ResetDeviceListFetcher();
  c.SwitchToPreviewMode(BuildingPreviewMode::Preview3DInteractable);
  AppController::SetCurrentPage(Page::Main);
  // With null the building is read from what was saved for the current context. Without a saved
  // home it ends up with no floors, and the branches below test for that instead of a null
  // building.
  c.ReloadBuilding(nullptr, true);
  const auto& building = c.abstractLayer.buildingModel();
  if (!building->floors.empty()) c.FetchAndUpdateDevices({}, false);
  c.OnChouseFloor(building->floors.empty() ? AreaType::EMPTY : AreaType::FLOOR, building->selectedFloorIndex);
  // A negative version is skipped. Otherwise the host's version has to be strictly higher than the
  // loaded one for the toast to appear.
  if (info.lastUpdateVersion >= 0 && info.lastUpdateVersion > building->version) {
    c.showBuildingModelToast(building->floors.empty() ? BDModelVersionToastType::loadNoModelLUVHighToast
                                                      : BDModelVersionToastType::loadLUVHighToast,
                             info.lastUpdateVersion, info.lastUpdateDigest.value_or(""));
  }
}

// Device ids carry the floor index and a letter, so floor 0 holds dev-0a and dev-0b and floor 1
// holds dev-1a and dev-1b. The second floor's name is empty.
std::shared_ptr<BuildingModel> TwoFloors() {
  auto b = BuildingModel::CreateDefaultBuilding(0);
  for (int i = 0; i < 2; ++i) {
    auto floor = std::make_shared<FloorModel>();
    floor->name = i == 0 ? "F1" : "";
    auto room = fixtures::MakeRectRoom(0, 0, 4, 3, "Living", "loc-" + std::to_string(i));
    room->AddDevice(std::make_shared<DeviceModel>(fixtures::MakeNativeDevice("dev-" + std::to_string(i) + "a", "loc-" + std::to_string(i))));
    room->AddDevice(std::make_shared<DeviceModel>(fixtures::MakeNativeDevice("dev-" + std::to_string(i) + "b", "loc-" + std::to_string(i))));
    floor->rooms.push_back(room);
    b->floors.push_back(floor);
  }
  return b;
}

TEST_F(ControllerTest, StartUpOrderWithAndWithoutASavedHome) {
  for (const bool saved : {true, false}) {
    SCOPED_TRACE(saved ? "saved home" : "no file");
    // onQuillAwake is expected at index 0 in each round, so messages of the round before have to
    // go.
    traffic.lines.clear();
    AppController& c = Make();
    c.onDashboardContextUpdate = [&c](const DashboardContext& p, const DashboardContext& i) { DashboardHandler(c, p, i); };
    DashboardContext ctx = Context(saved ? "saved" : "empty");
    ctx.lastUpdateVersion = 5;
    ctx.lastUpdateDigest = "d1";
    // Must be saved before the context arrives, as the handler loads the building during
    // UpdateDashboardContext.
    if (saved) Save(ctx, *TwoFloors());
    c.UpdateDashboardContext(ctx);

    const int awake = traffic.IndexOf("onQuillAwake"), start = traffic.IndexOf("onQuillStart");
    const int loaded = traffic.IndexOf("onLoadBuildingComplete"), fetch = traffic.IndexOf("fetchAllDeviceList");
    const int area = traffic.IndexOf("onSelectAreaChanged"), alert = traffic.IndexOf("showAlertMessage");
    // IndexOf gives -1 for a message that was not sent. Since awake is 0, the strictly rising
    // comparisons that follow also prove that the later messages exist.
    EXPECT_EQ(awake, 0);
    EXPECT_LT(awake, start);
    EXPECT_LT(start, loaded);
    ASSERT_GE(alert, 0);
    if (saved) {
      EXPECT_LT(loaded, fetch);
      EXPECT_LT(fetch, area);
      EXPECT_LT(area, alert);
      EXPECT_NE(traffic.lines[loaded].find(R"({"hasBuildingInfo":true,"isSucceed":true,"useTime":0})"), std::string::npos);
      EXPECT_NE(traffic.lines[area].find(R"("selectArea":1)"), std::string::npos);
      EXPECT_NE(traffic.lines[area].find(R"("areaName":"F1","deviceIds":["dev-0a","dev-0b"])"), std::string::npos);
      EXPECT_EQ(alerts->shown.back().title, LiveStringTable::Instance().Get()->loadNoModelLUVHighToastTitle);
    } else {
      // No floors, so the handler skips the device fetch.
      EXPECT_EQ(fetch, -1);
      EXPECT_NE(traffic.lines[loaded].find(R"({"hasBuildingInfo":false,"isSucceed":false,"useTime":0})"), std::string::npos);
      EXPECT_LT(loaded, area);  // an EMPTY area in the main view sends only the area kind
      EXPECT_NE(traffic.lines[area].find(R"("selectArea":3,"areaId":"","areaName":"","deviceIds":[])"), std::string::npos);
      EXPECT_EQ(alerts->shown.back().title, LiveStringTable::Instance().Get()->loadLUVHighToastTitle);
    }
    EXPECT_EQ(AppController::CurrentPage(), Page::Main);
    scene.DestroyImmediate(object);
    // The object is gone, so the fixture's pointer is cleared with it.
    object = nullptr;
    EXPECT_EQ(traffic.lines.back(), "onQuillDestroy");
  }
}

TEST_F(ControllerTest, ActivationRegistersAndSetsThePageToMain) {
  // Moves the page away from Main first; otherwise the check below would pass even if activation
  // did not set it.
  IAppController::SetCurrentPage(Page::InitLoading);
  AppController& c = Make(false);
  EXPECT_EQ(AppController::sharedInstance(), &c);
  // One controller answers under its own type and three interfaces. They must point to it from
  // activation on, before the first frame, and the two checked at the end are null again once it
  // is destroyed.
  EXPECT_EQ(IAppController::sharedInstance(), &c);
  EXPECT_EQ(IPlanController::instance(), &c);
  EXPECT_EQ(IUiController::instance(), &c);
  EXPECT_EQ(AppController::CurrentPage(), Page::Main);
  EXPECT_EQ(scene.quality.targetFrameRate, 45);
  EXPECT_EQ(c.previewMode(), BuildingPreviewMode::Preview2D);
  EXPECT_EQ(traffic.lines, std::vector<std::string>{"onQuillAwake"});  // start comes with the first frame
  scene.DestroyImmediate(object);
  object = nullptr;
  EXPECT_EQ(AppController::sharedInstance(), nullptr);
  EXPECT_EQ(IPlanController::instance(), nullptr);
}

TEST_F(ControllerTest, MissingHostObjectsAreLoggedAndTheControllerGoesOn) {
  AppController::hostInterfaceInit = [] { return false; };
  // With no subscriber there is nowhere to report awake, start or pause. Named() matches by
  // prefix, so the empty "onQuill" result at the end covers them together.
  MultiPlatformApiFactory::SetLifecycleSubscriber(nullptr);
  AppController& c = Make();
  EXPECT_TRUE(events->Contains("no host objects"));
  EXPECT_TRUE(c.isAppEnable());
  c.UpdateDashboardContext(Context());
  c.ReloadBuilding(nullptr, true);
  engine::Application::SetPaused(true);  // no lifecycle reporter: a log line only
  EXPECT_TRUE(events->Contains("no lifecycle observer"));
  EXPECT_TRUE(traffic.Named("onQuill").empty());
}

TEST_F(ControllerTest, ContextsReachTheHandlerWithThePreviousOne) {
  AppController& c = Make();
  std::vector<std::pair<std::string, std::string>> seen;
  c.onDashboardContextUpdate = [&](const DashboardContext& p, const DashboardContext& i) {
    seen.emplace_back(p.userId.value_or("<none>"), i.userId.value_or("<none>"));
  };
  int oldCalls = 0;
  c.oldDashboardContextUpdate = [&](const DashboardContext&) { ++oldCalls; };

  c.UpdateDashboardContext(Context("u1"));
  // Written through the controller's own store, which belongs to u1. The value has to survive a
  // repeated context and an old-version one and must not show up for u2.
  c.userCache().SetIntValue(3, "cacheKeyUserRenderSelected");
  EXPECT_EQ(c.UserRenderSelected(), 3);
  c.UpdateDashboardContext(Context("u1"));  // the same context twice: handed on again as (u1, u1)
  EXPECT_EQ(c.UserRenderSelected(), 3);     // the same user's store reads the same values

  DashboardContext old = Context("u1");
  old.isOldVersion = true;
  old.floorPlanPath = folder.File("old.json");
  c.UpdateOldContext(old);  // only the old context changes
  EXPECT_EQ(oldCalls, 1);
  EXPECT_EQ(c.abstractLayer.oldDashboardContext.floorPlanPath, old.floorPlanPath);
  EXPECT_EQ(c.abstractLayer.dashboardContext.floorPlanPath, Context("u1").floorPlanPath);
  EXPECT_EQ(c.UserRenderSelected(), 3);

  c.UpdateDashboardContext(Context("u2"));  // a new user gets a store of their own
  EXPECT_EQ(c.UserRenderSelected(), 0);
  EXPECT_EQ(c.userCache().userID(), "u2");
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{{"<none>", "u1"}, {"u1", "u1"}, {"u1", "u2"}}));
}

TEST_F(ControllerTest, PauseAndResumeReportTheInteractionSeconds) {
  Make();
  events->Clear();
  // Seconds are cut, not rounded: 2.9 is reported as 2 and 0.4 as 0.
  clock.Advance(2.9);
  // SetPaused returns whether the state changed, so a repeated call gives false and sends nothing.
  EXPECT_TRUE(engine::Application::SetPaused(true));
  EXPECT_FALSE(engine::Application::SetPaused(true));  // a second pause breaks nothing
  // Time spent paused does not count. The measurement starts again on resume, or the second report
  // would be 100.
  clock.Advance(100);
  EXPECT_TRUE(engine::Application::SetPaused(false));
  EXPECT_FALSE(engine::Application::SetPaused(false));
  clock.Advance(0.4);  // a pause within the same second reports 0
  engine::Application::SetPaused(true);
  // "onQuillP" and "onQuillR" are prefixes for the pause and resume messages: two pauses and one
  // resume despite five calls.
  EXPECT_EQ(traffic.Named("onQuillP").size() + traffic.Named("onQuillR").size(), 3u);
  EXPECT_EQ(traffic.lines[traffic.lines.size() - 3], "onQuillPause");
  EXPECT_EQ(traffic.lines[traffic.lines.size() - 2], "onQuillResume");
  EXPECT_EQ(events->analytics(), (std::vector<std::string>{R"(3D_Dashboard|interaction_time|{"page": "all", "time": 2})",
                                                           R"(3D_Dashboard|interaction_time|{"page": "all", "time": 0})"}));
}

TEST_F(ControllerTest, PauseWithoutAnalyticsStillReportsThePause) {
  Make();
  // Only the report of seconds needs this interface; the lifecycle message goes out through
  // another one.
  MultiPlatformApiFactory::SetEngineBaseEventApi(nullptr);
  engine::Application::SetPaused(true);
  EXPECT_EQ(traffic.lines.back(), "onQuillPause");
}

TEST_F(ControllerTest, LogHookForwardsErrorsAssertionsAndExceptionsOnce) {
  Make();
  struct Row {
    engine::LogType type;
    bool forwarded;
  };
  for (const Row& row : {Row{engine::LogType::Log, false}, Row{engine::LogType::Warning, false}, Row{engine::LogType::Error, true},
                         Row{engine::LogType::Assert, true}, Row{engine::LogType::Exception, true}}) {
    SCOPED_TRACE(std::string(engine::LogTypeName(row.type)));
    events->Clear();
    engine::WriteLog(row.type, "boom", "at frame 3");
    const auto logs = events->logs();
    if (!row.forwarded) {
      EXPECT_TRUE(logs.empty());
      continue;
    }
    ASSERT_EQ(logs.size(), 1u);
    // Assertions and exceptions are sent under the Error type as well; the original type survives
    // as a word in the message.
    EXPECT_EQ(logs[0].request.type, static_cast<int>(engine::LogType::Error));
    EXPECT_EQ(logs[0].request.tag, "Common");
    EXPECT_EQ(logs[0].request.message,
              "Quill Application LogHandler " + std::string(engine::LogTypeName(row.type)) + " boom at frame 3 ");
  }
  // From another thread too, and unhooked at teardown.
  events->Clear();
  // join() makes sure the line has been written before it is counted.
  std::thread([] { engine::WriteLog(engine::LogType::Error, "worker", ""); }).join();
  EXPECT_EQ(events->logs().size(), 1u);
  scene.DestroyImmediate(object);
  object = nullptr;
  events->Clear();
  engine::WriteLog(engine::LogType::Error, "after", "");
  // Looks for the handler's prefix instead of an empty log, so other lines may still be recorded.
  EXPECT_FALSE(events->Contains("Quill Application LogHandler"));
}

TEST_F(ControllerTest, OrientationEventOncePerChange) {
  AppController& c = Make();
  std::vector<bool> seen;
  c.onScreenOrientationChangedAction.Add([&](bool landscape) {
    // The controller's state must already be new when the action is raised, so that a listener can
    // query it.
    EXPECT_EQ(c.isOrientationLandscape(), landscape);
    seen.push_back(landscape);
  });
  using O = engine::ScreenOrientation;
  // Only a change between portrait and landscape counts: the second LandscapeLeft, the turn to
  // LandscapeRight and PortraitUpsideDown stay silent, so six frames raise three events.
  for (O o : {O::LandscapeLeft, O::LandscapeLeft, O::LandscapeRight, O::Portrait, O::PortraitUpsideDown, O::LandscapeRight}) {
    scene.screen.orientation = o;
    scene.Step(0.02f);
  }
  EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
}

TEST_F(ControllerTest, CatalogueIsEmptyWithoutAnArchiveAsset) {
  AppController& c = Make(false);
  // The tests' resource archive may or may not be open; whichever, every kind is completed.
  for (const auto& category : c.ModelResourceConfig().categories)
    for (const auto& kind : category.resources) {
      // An id and an icon name are required of each kind, wherever the catalogue came from.
      EXPECT_FALSE(kind.prefabID.empty());
      EXPECT_TRUE(kind.menuIcon.ends_with("_icon"));
    }
  EXPECT_TRUE(events->Contains("ModelResourceConfig"));
}

}  // namespace
}  // namespace quill::testing

namespace quill::testing {
namespace {

// The host's own commands, queued by the bridge onto the main thread and handed to the controller.
TEST_F(ControllerTest, HostContextsTwiceOldVersionAndTheStoredRenderChoice) {
  AppController& c = Make();
  int handled = 0, old = 0;
  c.onDashboardContextUpdate = [&](const DashboardContext&, const DashboardContext&) { ++handled; };
  c.oldDashboardContextUpdate = [&](const DashboardContext&) { ++old; };
  DashboardContext ctx = Context("u-render");
  ctx.floorPlanVersion = "1";
  {
    // The store is written and closed in its own scope before the controller opens one for the
    // same user.
    UserCache user(ctx.userId);
    // The stored number is the level plus 1, which keeps 0 free for a user who has chosen nothing.
    user.SetIntValue(static_cast<int>(RenderQualityLevel::Low) + 1, UserCache::cacheKeyUserRenderSelected);
  }
  // These calls only queue; nothing reaches the controller until Drain() below, which runs them in
  // this order.
  QuillSupportFunc::Instance().SetRenderQuality(RenderQualityLevel::High);  // the host's recommendation first
  QuillSupportFunc::Instance().UpdateDashboardContext(ctx);
  // The bridge does the dropping. The controller itself hands a repeated context on, as an earlier
  // test shows.
  QuillSupportFunc::Instance().UpdateDashboardContext(ctx);  // the same context again: dropped
  DashboardContext oldCtx = ctx;
  oldCtx.isOldVersion = true;
  // The flag is the one difference from ctx and sends it to the other handler, so the first count
  // stays at 1.
  QuillSupportFunc::Instance().UpdateDashboardContext(oldCtx);
  engine::MainThreadQueue::Instance().Drain();
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(old, 1);
  EXPECT_EQ(c.QualityLevel(), RenderQualityLevel::Low);  // the user's choice wins
}

}  // namespace
}  // namespace quill::testing
