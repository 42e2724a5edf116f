// The controller in a scene on recording host services: every host call, lifecycle report and
// alert lands in one ordered list; the two editors are recording stubs.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app_controller/app_controller.h"
#include "app_controller/edit_dispatch_editor.h"
#include "app_controller/element_edit_editor.h"
#include "engine/base/clock.h"
#include "engine/base/kv_store.h"
#include "engine/base/main_thread_queue.h"
#include "engine/scene/application.h"
#include "engine/scene/camera.h"
#include "engine/scene/light.h"
#include "engine/scene/scene.h"
#include "floor_scene/floor_displayer.h"
#include "host/host_fakes.h"
#include "host/native_method_center.h"
#include "model/building_json.h"
#include "model/building_model.h"
#include "model/floor_model.h"
#include "services/live_string_table.h"
#include "support/temp_folder.h"

namespace quill::testing {

// Every call as one line, in the order made; the host's alerts keep their buttons for pressing.
struct HostTraffic {
  // The lifecycle and alert recorders and the business fake's hook all append here, so calls that
  // arrive through different interfaces can be compared by position.
  std::vector<std::string> lines;
  // rfind with position 0 can match only at the start of a line, which makes it a prefix test. The
  // matches are copies in call order, and an empty prefix returns every line.
  std::vector<std::string> Named(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& l : lines)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
  // Position of the first line starting with `prefix`; -1 when none.
  int IndexOf(const std::string& prefix) const {
    // Check for -1 before comparing two positions, because a missing line would otherwise seem to
    // come before one that is present.
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    return -1;
  }
};

// Holds a reference to the traffic, which must outlive it; the fixture declares the traffic first
// and takes this subscriber out of the factory in TearDown.
class RecordingLifecycle final : public MultiPlatformApi::QuillLifecycle {
 public:
  explicit RecordingLifecycle(HostTraffic& t) : t_(t) {}
  void onAwake() override { t_.lines.push_back("onQuillAwake"); }
  void onStart() override { t_.lines.push_back("onQuillStart"); }
  void onResume() override { t_.lines.push_back("onQuillResume"); }
  void onPause() override { t_.lines.push_back("onQuillPause"); }
  // The method keeps the interface's spelling while the recorded line says Destroy, so search the
  // traffic for "onQuillDestroy".
  void onDestory() override { t_.lines.push_back("onQuillDestroy"); }

 private:
  HostTraffic& t_;
};

class RecordingAlerts final : public MultiPlatformApi::AlertApi {
 public:
  // The buttons are stored with the alert so that a test can reach them after the call has
  // returned.
  struct Shown {
    std::string title, message;
    std::vector<NativeAlert::AlertButton> buttons;
  };
  explicit RecordingAlerts(HostTraffic& t) : t_(t) {}
  std::vector<Shown> shown;
  void ShowAlertMessage(const std::string& title, const std::string& message) override {
    // Forwards with no buttons, so either overload leaves exactly one line and one Shown entry.
    ShowAlertMessage(title, message, {});
  }
  void ShowAlertMessage(const std::string& title, const std::string& message,
                        const std::vector<NativeAlert::AlertButton>& buttons) override {
    // Only the title goes into the ordered line, as in "showAlertMessage|Title"; the message and
    // buttons are found in shown.
    t_.lines.push_back("showAlertMessage|" + title);
    shown.push_back({title, message, buttons});
  }

 private:
  HostTraffic& t_;
};

// The editor of one orientation: every call the controller makes, as a line.
class RecordingControllerEditor final : public IControllerEditor, public IEditDispatchEditor, public IElementEditEditor {
 public:
  // Both orientations write to the same list, and the name in front tells them apart, as in
  // "portrait.HideAllMenu". The list is held by reference and has to outlive the editor.
  RecordingControllerEditor(std::string name, std::vector<std::string>& calls) : name_(std::move(name)), calls_(calls) {}
  engine::SceneObject* object = nullptr;
  // Set by the first StartIfNeeded; a test may also set it beforehand to stand for an editor that
  // is already running.
  bool started = false;
  bool saveButton = false;
  // Handed out by reference, as leaveTime is, so what the controller writes stays here for a test
  // to inspect or prepare.
  StorageMap storage;
  std::optional<int64_t> leaveTime;

  void Note(const std::string& call) { calls_.push_back(name_ + "." + call); }
  void EditButtonClicked() override { Note("EditButtonClicked"); }
  void BackButtonClicked() override { Note("BackButtonClicked"); }
  StorageMap& storageSceneObjects() override { return storage; }
  engine::SceneObject* storageArea() override { return nullptr; }
  // Returns no objects and leaves no line, so a test cannot tell from the calls that it was
  // reached.
  std::vector<engine::SceneObject*> Create3DDoorWindows(const std::vector<OpeningPlacement>&) override { return {}; }
  std::optional<int64_t>& LeaveEditorTimeSpan() override { return leaveTime; }
  void destroyAllBubble() override { Note("destroyAllBubble"); }
  // The text passed in is not recorded; only the call itself is.
  void ShowtopToastUserGuideBubble(const std::string&) override { Note("ShowtopToastUserGuideBubble"); }
  void ShowBottomToastUserGuideBubble() override { Note("ShowBottomToastUserGuideBubble"); }
  // The category number is added only when menuCategories is set, so tests that compare against
  // the plain "HidenMenu" line keep matching by default.
  void HidenMenu(ToolMenuCategory category) override { Note(menuCategories ? "HidenMenu " + std::to_string(static_cast<int>(category)) : "HidenMenu"); }
  // Menus and guides of the element dispatch.
  bool menuCategories = false;  // HidenMenu lines name their category
  void ShowMenu(ToolMenuCategory category) override { Note("ShowMenu " + std::to_string(static_cast<int>(category))); }
  void RefreshWallOperationMenu(const std::shared_ptr<LinearWallModel>&) override { Note("RefreshWallOperationMenu"); }
  void ShowFirstSelectRoomGuideIfNeed(bool) override { Note("ShowFirstSelectRoomGuideIfNeed"); }
  void ShowSelectWallGuideIfNeed(bool) override { Note("ShowSelectWallGuideIfNeed"); }
  // The element drags' and operation menus' part: menus by name, the dust bin at a screen point.
  std::map<ToolMenu*, std::string> menuNames;
  // The answer DeselectParentMenuButton gives; set it to false to play a menu without a parent
  // button.
  bool hasParentTypeButton = true;
  ZentTrigger* dustBin = nullptr;
  engine::Vector2 dustBinPosition;
  // Looks the menu up with count first, so asking about an unknown menu returns an empty name and
  // adds nothing to the map.
  std::string ToolMenuObjectName(ToolMenu* menu) override { return menuNames.count(menu) ? menuNames[menu] : std::string(); }
  // An unnamed menu is recorded with an empty name and gets an entry in menuNames, so fill the map
  // before checking these lines.
  void HideToolMenu(ToolMenu* menu, bool animated) override { Note(std::string("HideToolMenu ") + menuNames[menu] + (animated ? " animated" : "")); }
  bool DeselectParentMenuButton(ToolMenu*, int index) override {
    Note("DeselectParentMenuButton " + std::to_string(index));
    return hasParentTypeButton;
  }
  ZentTrigger* dustBinArea() override { return dustBin; }
  engine::Vector2 dustBinScreenPosition() override { return dustBinPosition; }
  void SetDustBinShown(bool shown) override { Note(std::string("SetDustBinShown ") + (shown ? "true" : "false")); }
  void RefreshPickDeviceMenu(bool) override { Note("RefreshPickDeviceMenu"); }
  void ShowRenameLocationPanel() override { Note("ShowRenameLocationPanel"); }
  engine::SceneObject* editorObject() override { return object; }
  bool isStarted() const override { return started; }
  // Repeated calls leave a single "Start" line, which lets a test check that an editor was started
  // once.
  void StartIfNeeded() override {
    if (started) return;
    started = true;
    Note("Start");
  }
  bool previewSaveButtonActive() const override { return saveButton; }
  void SwitchToMainPage() override { Note("SwitchToMainPage"); }
  void SwitchToEditPage() override { Note("SwitchToEditPage"); }
  void SwitchToPreviewPage(bool fromSave) override { Note(std::string("SwitchToPreviewPage ") + (fromSave ? "true" : "false")); }
  void HideAllMenu() override { Note("HideAllMenu"); }
  void DestroyAllPopupController() override { Note("DestroyAllPopupController"); }
  void RefreshPickRoomOpeningMenu(bool) override { Note("RefreshPickRoomOpeningMenu"); }
  void RefreshPickDecorationMenu(bool) override { Note("RefreshPickDecorationMenu"); }
  void SetupChildrenActive() override { Note("SetupChildrenActive"); }
  void SetupChildrenActiveAfterReload(FloorDisplayer* view) override {
    // A null view is recorded as "(none)", so a reload without a floor view can still be seen in
    // the list.
    Note(std::string("SetupChildrenActiveAfterReload ") + (view ? view->gameObject().name() : "(none)"));
  }
  void LayoutWhenChanged() override { Note("LayoutWhenChanged"); }
  void RefreshSaveButtonIfNeed() override { Note("RefreshSaveButtonIfNeed"); }
  void RefreshEditTargetSegmentBar() override { Note("RefreshEditTargetSegmentBar"); }
  void AlarmManagerDeviceUpdate(const std::vector<std::shared_ptr<FloorModel>>& floors) override {
    // Records how many floors were passed, not which ones.
    Note("AlarmManagerDeviceUpdate " + std::to_string(floors.size()));
  }

 private:
  std::string name_;
  std::vector<std::string>& calls_;
};

class ControllerTest : public ::testing::Test {
 protected:
  // The queue, application state, key-value store, API factory and string table are shared by the
  // whole process, so each is reset or replaced before a test. The fakes are registered before
  // Make() creates a controller, so they also catch what it reports from Awake on.
  void SetUp() override {
    engine::SetConsoleEnabled(false);
    engine::MainThreadQueue::Instance().Clear();
    engine::Application::Reset();
    engine::SetCurrentKeyValueStore(nullptr);  // a fresh per-user store for each test
    business = std::make_shared<RecordingBusinessApi>();
    // The hook ignores its arguments and copies the newest entry of business->calls, which relies
    // on the fake storing a call before it runs the hook. It captures the fixture and not the
    // shared pointer, so the fake does not keep itself alive.
    business->onCall = [this](const std::string& method, const std::string&) {
      traffic.lines.push_back(business->calls.back());
    };
    events = std::make_shared<RecordingEventApi>();
    lifecycle = std::make_shared<RecordingLifecycle>(traffic);
    alerts = std::make_shared<RecordingAlerts>(traffic);
    MultiPlatformApiFactory::SetBusinessApi(business);
    MultiPlatformApiFactory::SetEngineBaseEventApi(events);
    MultiPlatformApiFactory::SetLifecycleSubscriber(lifecycle);
    MultiPlatformApiFactory::SetAlertApi(alerts);
    center.Activate();
    LiveStringTable::Instance().Set(nullptr);
  }
  void TearDown() override {
    // The controller goes first, while the fakes are still registered, so its last reports still
    // have somewhere to go. A test that never called Make() has no object to destroy.
    if (object) scene.DestroyImmediate(object);
    // Drops whatever is still queued, including work posted during the destruction above, so it
    // cannot run in the next test.
    engine::MainThreadQueue::Instance().Clear();
    center.Deactivate();
    MultiPlatformApiFactory::Reset();
    engine::Application::Reset();
    // A static member that would otherwise carry one test's hook over into the next.
    AppController::hostInterfaceInit = nullptr;
    engine::SetConsoleEnabled(true);
  }

  // The controller on an inactive object, its references set, then activated (Awake) and started.
  AppController& Make(bool start = true) {
    // The object stays inactive while the component is added and its references are filled in,
    // because activation runs Awake. Call this once per test: the fixture keeps a single object,
    // and TearDown destroys only that one.
    object = &scene.CreateObject("AppController");
    object->SetActive(false);
    controller = &object->AddComponent<AppController>();
    auto& cam2 = scene.CreateObject("Camera2D").AddComponent<engine::Camera>();
    auto& cam3 = scene.CreateObject("Camera3D").AddComponent<engine::Camera>();
    auto& sun = scene.CreateObject("Sun").AddComponent<engine::Light>();
    controller->camera2DRef = engine::Ref<engine::Camera>(&cam2);
    controller->camera3DRef = engine::Ref<engine::Camera>(&cam3);
    controller->DirectionalLight = engine::Ref<engine::Light>(&sun);
    landscapeObject = &scene.CreateObject("Floor2DEditor");
    portraitObject = &scene.CreateObject("Floor2DEditor_Vertical");
    landscape.object = landscapeObject;
    portrait.object = portraitObject;
    // The editors are fixture members, so the controller only borrows them and must be gone before
    // they are.
    controller->floor2DEditor = &landscape;
    controller->floor2DEditor_Vertical = &portrait;
    object->SetActive(true);
    // Without this step Awake has run but no frame has. The allocation test passes false so that
    // it decides itself which frames the monitor sees.
    if (start) scene.Step(0.02f);
    return *controller;
  }

  // A dashboard context whose floor plan lives in the test folder.
  DashboardContext Context(const std::string& user = "user-1") {
    DashboardContext c;
    c.userId = user;
    c.familyId = "family-1";
    // Each user gets a separate file name, so two contexts in one test do not overwrite each
    // other. The file itself does not exist until Save writes it.
    c.floorPlanPath = folder.File(user + "_floor.json");
    c.lastUpdateVersion = -1;
    return c;
  }
  void Save(const DashboardContext& c, const BuildingModel& building) {
    // The path must be set, as it is in a context from Context(). The temporary stream closes at
    // the end of the statement, so the whole file is on disk when Save returns, and a second Save
    // replaces the first.
    std::ofstream(*c.floorPlanPath) << BuildingToJson(building);
  }

  // Members are destroyed in reverse order, so the traffic and the call list, declared first,
  // outlive the recorders and editors that refer to them.
  HostTraffic traffic;
  std::vector<std::string> editorCalls;
  RecordingControllerEditor landscape{"landscape", editorCalls};
  RecordingControllerEditor portrait{"portrait", editorCalls};
  // Declared before the scene, so the manual clock is in place before the scene is built and until
  // after it is gone.
  engine::ScopedManualClock clock;
  engine::Scene scene;
  quill::testing::TempFolder folder{"app-controller"};
  std::shared_ptr<RecordingBusinessApi> business;
  std::shared_ptr<RecordingEventApi> events;
  std::shared_ptr<RecordingLifecycle> lifecycle;
  std::shared_ptr<RecordingAlerts> alerts;
  NativeMethodCenter center;
  // These plain pointers are null until Make() runs; the scene owns the objects behind them.
  engine::SceneObject* object = nullptr;
  engine::SceneObject* landscapeObject = nullptr;
  engine::SceneObject* portraitObject = nullptr;
  AppController* controller = nullptr;
};

}  // namespace quill::testing
