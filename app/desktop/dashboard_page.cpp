// The dashboard page (quill-desktop's default): the app controller on the fake host with the
// sample home, its first floor in the main 3D view.
//
// Script lines: "floor N" (tap floor N in the side menu), "filter N" (debug filter button N, with
// --debug-panels), "mode 2d|3d", "host COMMAND JSON" (the host sends a command), "quality N"
// (render quality level N; keys 0 to 6 in the window), "lookdown on|off" (the 3D camera's
// top-down view), "pause", "resume", "expect host|log TEXT" (TEXT must be in a host call, answer
// or command line, or in a log record, seen so far; an unmet expectation fails the run). Back on
// page Main leaves the module: pause, then teardown.
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app_controller/app_controller.h"
#include "app_controller/free_camera.h"
#include "desktop/dashboard_menu.h"
#include "desktop/pages.h"
#include "desktop/pick_menu_commands.h"
#include "desktop/sample_building.h"
#include "editor/floor2d_editor.h"
#include "engine/assets/archive.h"
#include "engine/assets/built_bundle.h"
#include "engine/base/files.h"
#include "engine/base/json_record.h"
#include "engine/base/message_router.h"
#include "engine/scene/application.h"
#include "engine/scene/camera.h"
#include "engine/scene/light.h"
#include "engine/scene/scene.h"
#include "engine/touch/selection.h"
#include "engine/widgets/selectable.h"
#include "host/desktop/desktop_host.h"
#include "host/desktop/sample_data.h"
#include "host/host_commands.h"
#include "host/native_method_center.h"
#include "host/quill_support_func.h"
#include "model/building_json.h"
#include "model/linear_wall_model.h"
#include "model/room_model.h"
#include "resources/resource_manager.h"
#include "ui/gui_manager.h"
#include "ui/themed_controls.h"

namespace quill::desktop {
namespace {

// What the console shows of the host traffic, and what "expect" reads.
class Console {
 public:
  explicit Console(bool verbose) : verbose_(verbose) {}
  void Host(const std::string& what, const std::string& identifier, const std::string& payload) {
    std::string line = "host " + what;
    if (!identifier.empty()) line += " " + identifier.substr(0, 8);
    if (!payload.empty()) line += " (" + std::to_string(payload.size()) + " B)";
    if (verbose_ && !payload.empty()) line += " " + payload;
    else if (!payload.empty() && payload.size() <= 96) line += " " + payload;
    Add(host_, line);
  }
  void Log(std::string_view line) { Add(logs_, std::string(line)); }
  bool Seen(bool host, const std::string& text) {
    std::lock_guard lock(mutex_);
    for (const auto& l : host ? host_ : logs_)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

 private:
  void Add(std::vector<std::string>& to, std::string line) {
    std::printf("%s\n", line.c_str());
    std::lock_guard lock(mutex_);
    to.push_back(std::move(line));
  }
  bool verbose_;
  std::mutex mutex_;
  std::vector<std::string> host_, logs_;
};

// The callback identifier of an answer's envelope, for its console line; empty when there is none.
std::string EnvelopeIdentifier(const std::string& text) {
  const auto envelope = nlohmann::json::parse(text, nullptr, false);
  if (!envelope.is_object()) return "";
  const auto it = envelope.find("identifier");
  return it != envelope.end() && it->is_string() ? it->get<std::string>() : "";
}

// The fake host's business calls, each shown as one line on the way through.
class ShownBusiness final : public MultiPlatformApi::BusinessApi {
 public:
  ShownBusiness(std::shared_ptr<MultiPlatformApi::BusinessApi> inner, Console& console) : inner_(std::move(inner)), c_(console) {}
  void FetchDeviceList(const std::string& i, const std::string& j) override { Show(0, i, j), inner_->FetchDeviceList(i, j); }
  void FetchRoomList(const std::string& i) override { Show(1, i, ""), inner_->FetchRoomList(i); }
  void FetchRobotMapList(const std::string& i, const std::string& j) override { Show(2, i, j), inner_->FetchRobotMapList(i, j); }
  void CreateNativeRoom(const std::string& i, const std::string& j) override { Show(3, i, j), inner_->CreateNativeRoom(i, j); }
  void DeleteNativeRoom(const std::string& i, const std::string& j) override { Show(4, i, j), inner_->DeleteNativeRoom(i, j); }
  void RenameNativeRoom(const std::string& i, const std::string& j) override { Show(5, i, j), inner_->RenameNativeRoom(i, j); }
  void SetDeviceState(const std::string& i, const std::string& j) override { Show(6, i, j), inner_->SetDeviceState(i, j); }
  void OnIconClick(const std::string& i, const std::string& j) override { Show(7, i, j), inner_->OnIconClick(i, j); }
  void OnIconLongClick(const std::string& i, const std::string& j) override { Show(8, i, j), inner_->OnIconLongClick(i, j); }
  void OnEnterEditMode() override { Show(9, "", ""), inner_->OnEnterEditMode(); }
  void OnExitEditMode() override { Show(10, "", ""), inner_->OnExitEditMode(); }
  void OnLoadBuildingComplete(const std::string& i, const std::string& j) override { Show(11, i, j), inner_->OnLoadBuildingComplete(i, j); }
  void OnSelectAreaChanged(const std::string& i, const std::string& j) override { Show(12, i, j), inner_->OnSelectAreaChanged(i, j); }
  void RefreshData(const std::string& i) override { Show(13, i, ""), inner_->RefreshData(i); }
  void SaveBuildingSnapshot(const std::string& i, const std::string& j) override { Show(14, i, j), inner_->SaveBuildingSnapshot(i, j); }
  void SaveBuilding(const std::string& i, const std::string& j) override { Show(15, i, j), inner_->SaveBuilding(i, j); }
  void LoadOldBuildingModel(const std::string& i, const std::string& j) override { Show(16, i, j), inner_->LoadOldBuildingModel(i, j); }

 private:
  void Show(int slot, const std::string& identifier, const std::string& json) {
    c_.Host(std::string("call ") + MultiPlatformApi::kBusinessJavaMethods[slot], identifier, json);
  }
  std::shared_ptr<MultiPlatformApi::BusinessApi> inner_;
  Console& c_;
};

class ShownLifecycle final : public MultiPlatformApi::QuillLifecycle {
 public:
  ShownLifecycle(std::shared_ptr<MultiPlatformApi::QuillLifecycle> inner, Console& console) : inner_(std::move(inner)), c_(console) {}
  void onAwake() override { c_.Host("call onQuillAwake", "", ""), inner_->onAwake(); }
  void onStart() override { c_.Host("call onQuillStart", "", ""), inner_->onStart(); }
  void onResume() override { c_.Host("call onQuillResume", "", ""), inner_->onResume(); }
  void onPause() override { c_.Host("call onQuillPause", "", ""), inner_->onPause(); }
  void onDestory() override { c_.Host("call onQuillDestroy", "", ""), inner_->onDestory(); }

 private:
  std::shared_ptr<MultiPlatformApi::QuillLifecycle> inner_;
  Console& c_;
};

class ShownAlerts final : public MultiPlatformApi::AlertApi {
 public:
  ShownAlerts(std::shared_ptr<MultiPlatformApi::AlertApi> inner, Console& console) : inner_(std::move(inner)), c_(console) {}
  void ShowAlertMessage(const std::string& title, const std::string& message) override {
    c_.Host("call showAlertMessage", "", title), inner_->ShowAlertMessage(title, message);
  }
  void ShowAlertMessage(const std::string& title, const std::string& message,
                        const std::vector<NativeAlert::AlertButton>& buttons) override {
    c_.Host("call showAlertMessage", "", title), inner_->ShowAlertMessage(title, message, buttons);
  }

 private:
  std::shared_ptr<MultiPlatformApi::AlertApi> inner_;
  Console& c_;
};

class DashboardPage final : public DesktopPage {
 public:
  DashboardPage(PageEnv& env, bool verbose) : scene_(env.scene), console_(verbose) {
    const Options& o = env.options;
    if (o.startHost) {
      const std::filesystem::path data = ResolveDataFolder(o.data);
      engine::SetDataFolder(data.string());
      host_ = InstallDesktopHost(data, [this](std::string_view line) { console_.Log(line); });
      host_.lifecycle->SetUseChinese(o.chinese);
      MultiPlatformApiFactory::SetBusinessApi(std::make_shared<ShownBusiness>(host_.business, console_));
      MultiPlatformApiFactory::SetLifecycleSubscriber(std::make_shared<ShownLifecycle>(host_.lifecycle, console_));
      MultiPlatformApiFactory::SetAlertApi(std::make_shared<ShownAlerts>(host_.alerts, console_));
      // Without --data the sample home is there to look at; with one, a missing file stays missing
      // (the empty default home).
      if (!o.data) WriteSampleBuildingIfMissing(*SampleDashboardContext(data).floorPlanPath, 0);
      planPath_ = *SampleDashboardContext(data).floorPlanPath;
      initialWalls_ = WallsOfSavedPlan();
    }
    bridge_.Activate();
    // Answers and commands on their way in, one short line each.
    engine::MessageRouter::Instance().SetObserver([this](std::string_view object, std::string_view method, const std::string& text) {
      console_.Host(std::string(method == "OnNativeInvokeQuill" ? "command " : "answer ") + std::string(method) +
                        (object == NativeMethodCenter::kObjectName ? "" : " to " + std::string(object)),
                    EnvelopeIdentifier(text), text);
    });
    QuillSupportFunc::Instance().SetCommandObserver([this](std::string_view command) { console_.Host("command " + std::string(command), "", ""); });
    // The build's own archive (the controller's activation keeps an archive that is already open).
    if (!ResourceManager::mainBundle) ResourceManager::mainBundle = engine::Archive::Open(engine::kBuiltMainBundlePath);

    auto& gui = scene_.CreateObject("GUIManager").AddComponent<GUIManager>();
    gui.SetSystemDeviceStatusMode(false, false);
    auto& sun = scene_.CreateObject("Directional Light").AddComponent<engine::Light>();
    sun.type = engine::LightType::Directional;
    sun.transform().SetRotation(engine::Quaternion::Euler(50, -30, 0));
    gui.sunLight = engine::Ref<engine::Light>(&sun);
    auto& camera2D = scene_.CreateObject("Camera2D").AddComponent<engine::Camera>();
    camera2D.orthographic = true;
    camera2D.transform().SetPosition({0, 50, 0});
    camera2D.transform().LookAt({0, 0, 0}, {0, 0, 1});
    auto& camera3D = scene_.CreateObject("Camera3D").AddComponent<engine::Camera>();
    camera3D.transform().SetPosition({0, 17, -15});  // until the 3D camera controller frames the floor
    camera3D.transform().LookAt({0, 0, 0});
    scene_.SetMainCamera(&camera3D);
    auto& freeCamera = camera3D.gameObject().AddComponent<FreeCamera>();
    freeCamera.CameraInitPos = {0, 1, -1};

    auto& landscape = scene_.CreateObject("Floor2DEditor");
    auto& portrait = scene_.CreateObject("Floor2DEditor_Vertical");
    controllerObject_ = &scene_.CreateObject("AppController");
    controllerObject_->SetActive(false);
    controller_ = &controllerObject_->AddComponent<AppController>();
    landscapeEditor_ = &MakeEditor(landscape);
    portraitEditor_ = &MakeEditor(portrait);
    // Taps select plan elements through the 2D camera, only while editing.
    auto& selector = scene_.CreateObject("FingerSelector").AddComponent<engine::FingerSelector>();
    selector.query.SetCamera(&camera2D);
    selector.gameObject().SetActive(false);
    for (Floor2DEditor* editor : {landscapeEditor_, portraitEditor_}) editor->editModeObjects.emplace_back(&selector.gameObject());
    // Only the current orientation's editor is live; the canvas swap wakes the other one.
    landscape.SetActive(false);
    controller_->camera2DRef = engine::Ref<engine::Camera>(&camera2D);
    controller_->camera3DRef = engine::Ref<engine::Camera>(&camera3D);
    controller_->freeCameraRef = &freeCamera;
    controller_->DirectionalLight = engine::Ref<engine::Light>(&sun);
    controller_->floor2DEditor = landscapeEditor_;
    controller_->floor2DEditor_Vertical = portraitEditor_;
    AddEditorCanvas(scene_, *controller_, {landscapeEditor_, portraitEditor_});
    menu_ = std::make_unique<DashboardMenu>(scene_, *controller_, o.debugPanels);
    for (Floor2DEditor* editor : {landscapeEditor_, portraitEditor_}) {
      editor->setFloorList = [this](int) { menu_->FillFloorList(); };
      editor->alarmDeviceUpdate = [this](const std::vector<std::shared_ptr<FloorModel>>& floors) {
        if (menu_->alarms()) menu_->alarms()->OnDeviceUpdate(floors);
      };
    }
    controllerObject_->SetActive(true);
  }

  ~DashboardPage() override {
    engine::MessageRouter::Instance().SetObserver(nullptr);
    QuillSupportFunc::Instance().SetCommandObserver(nullptr);
    bridge_.Deactivate();
  }

  bool Command(const std::vector<std::string>& words) override {
    const std::string& verb = words[0];
    if (verb == "expect") return Expect(words);
    if (verb == "pause" || verb == "resume") {
      engine::Application::SetPaused(verb == "pause");
      return true;
    }
    if (verb == "host" && words.size() >= 2) {
      std::string json;
      for (size_t i = 2; i < words.size(); ++i) json += (i > 2 ? " " : "") + words[i];
      InvokeQuillPayload payload(json.empty() ? "{}" : json);
      payload.methodName = words[1];
      console_.Host("command " + words[1], "", json);
      NativeMethodCenter::OnNativeInvokeQuill(engine::json::ToJson(payload));
      return true;
    }
    if (!live()) return false;
    if (verb == "tapui" && words.size() == 2) return TapUi(words[1]);
    if (verb == "pick") return PickMenuCommand(scene_, *controller_, words, failed_);
    if (verb == "floor" && words.size() == 2) {
      const int index = std::atoi(words[1].c_str());
      if (!menu_->TapFloor(index)) controller_->OnChouseFloor(AreaType::FLOOR, index);  // one floor: no list
      return true;
    }
    if (verb == "filter" && words.size() == 2) return menu_->TapDebugFilter(std::atoi(words[1].c_str()));
    if (verb == "lookdown" && words.size() == 2 && controller_->freeCameraRef) {
      if (auto* camera = dynamic_cast<FreeCamera*>(controller_->freeCameraRef)) camera->SwitchLookDown(words[1] == "on", true);
      return true;
    }
    if (verb == "quality" && words.size() == 2) {
      controller_->SetRenderQuality(static_cast<RenderQualityLevel>(std::atoi(words[1].c_str())), false);
      return true;
    }
    if (verb == "mode" && words.size() == 2 && (words[1] == "2d" || words[1] == "3d")) {
      controller_->SwitchToPreviewMode(words[1] == "2d" ? BuildingPreviewMode::Preview2D
                                                        : BuildingPreviewMode::Preview3DInteractable);
      return true;
    }
    return false;
  }

  // Keys 0 to 6 choose the render quality level.
  void Key(int key, int) override {
    if (live() && key >= '0' && key <= '6') controller_->SetRenderQuality(static_cast<RenderQualityLevel>(key - '0'), false);
  }

  bool Back() override {
    if (!live()) return false;
    const Page page = AppController::CurrentPage();
    if (page == Page::EditRoom || page == Page::EditDecoration || page == Page::EditDevice || page == Page::Preview) {
      // The host's Back key inside the editor.
      if (IFloorEditor* editor = controller_->CurrentFloor2DEditor()) editor->BackButtonClicked();
      return true;
    }
    if (page != Page::Main) return false;
    // Back on the dashboard leaves the module: the host puts it in the background, then ends it.
    engine::Application::SetPaused(true);
    scene_.DestroyImmediate(controllerObject_);
    controllerObject_ = nullptr;
    controller_ = nullptr;
    return true;
  }

  int ExitCode() const override { return failed_ ? 1 : 0; }

  void Stop() override {
    if (live()) scene_.DestroyImmediate(controllerObject_);
    controllerObject_ = nullptr;
    controller_ = nullptr;
  }

 private:
  bool live() const { return controller_ != nullptr; }

  // The editor of one orientation with its buttons, each a named object under the editor.
  Floor2DEditor& MakeEditor(engine::SceneObject& object) {
    auto& editor = object.AddComponent<Floor2DEditor>();
    auto child = [&](const char* name, engine::SceneObject& parent) -> engine::SceneObject& {
      auto& o = scene_.CreateObject(name);
      o.SetParent(&parent, false);
      return o;
    };
    auto button = [&](const char* name, engine::SceneObject& parent) -> engine::SceneObject& {
      auto& o = child(name, parent);
      o.AddComponent<engine::Button>();
      return o;
    };
    engine::SceneObject& bar = child("navigationBar", object);
    editor.navigationBar = &bar;
    editor.backButton = button("backBtn", bar).GetComponent<engine::Button>();
    editor.saveButton = button("saveBtn", bar).GetComponent<engine::Button>();
    editor.previewButton = &button("previewButton", bar);
    editor.undoButton = &child("undoButton", bar).AddComponent<MultiGraphicsButton>();
    editor.redoButton = &child("redoButton", bar).AddComponent<MultiGraphicsButton>();
    editor.editBtn = &button("editBtn", object);
    editor.leavePreviewBtn = &button("leavePreviewBtn", object);
    editor.previewSaveBtn = &button("previewSaveBtn", object);
    return editor;
  }

  // Presses the first active button of that name (the editor's controls carry their field names).
  bool TapUi(const std::string& name) {
    for (engine::SceneObject* root : scene_.roots())
      for (engine::SceneObject* o : root->Descendants(false)) {
        if (o->name() != name || !o->activeInHierarchy()) continue;
        if (auto* button = o->GetComponentOfKind<engine::Button>()) {
          std::printf("tapui %s%s\n", name.c_str(), button->interactable() ? "" : " (disabled)");
          button->Press();
          return true;
        }
      }
    std::printf("tapui %s: skipped, no active control of that name\n", name.c_str());
    return true;
  }

  // Every wall of the saved plan's first floor as text, read with the model reader; empty when
  // the file is missing or unreadable.
  std::string WallsOfSavedPlan() const {
    const auto text = planPath_.empty() ? std::nullopt : engine::ReadFileText(planPath_);
    if (!text) return {};
    const auto building = ReadBuildingJson(*text);
    if (!building || building->floors.empty() || !building->floors[0]) return {};
    std::string walls;
    for (const auto& room : building->floors[0]->rooms)
      for (const auto& wall : room->linearWalls()) {
        const engine::Vector3 a = wall->start(), b = wall->end();
        char line[96];
        std::snprintf(line, sizeof line, "(%.3f,%.3f)-(%.3f,%.3f) ", a.x, a.z, b.x, b.z);
        walls += line;
      }
    return walls;
  }

  // "expect page NAME" (the page now), "expect plan moved" (a wall of the saved first floor is not
  // where it was when the page opened).
  bool ExpectState(const std::vector<std::string>& words) {
    bool ok = false;
    std::string what;
    if (words[1] == "page") {
      what = std::string(PageName(AppController::CurrentPage()));
      ok = what == words[2];
    } else if (words[2] == "moved") {
      what = WallsOfSavedPlan();
      ok = !what.empty() && !initialWalls_.empty() && what != initialWalls_;
    }
    if (ok) {
      std::printf("expected %s %s\n", words[1].c_str(), words[2].c_str());
    } else {
      std::printf("expectation failed: %s %s (now: %s)\n", words[1].c_str(), words[2].c_str(), what.c_str());
      failed_ = true;
    }
    return true;
  }

  bool Expect(const std::vector<std::string>& words) {
    if (words.size() == 3 && (words[1] == "page" || words[1] == "plan")) return ExpectState(words);
    if (words.size() < 3 || (words[1] != "host" && words[1] != "log")) return false;
    std::string text;
    for (size_t i = 2; i < words.size(); ++i) text += (i > 2 ? " " : "") + words[i];
    if (console_.Seen(words[1] == "host", text)) {
      std::printf("expected %s: %s\n", words[1].c_str(), text.c_str());
    } else {
      std::printf("expectation failed: no %s line with \"%s\"\n", words[1].c_str(), text.c_str());
      failed_ = true;
    }
    return true;
  }

  engine::Scene& scene_;
  Console console_;
  DesktopHost host_;
  NativeMethodCenter bridge_;
  engine::SceneObject* controllerObject_ = nullptr;
  AppController* controller_ = nullptr;
  Floor2DEditor* landscapeEditor_ = nullptr;
  Floor2DEditor* portraitEditor_ = nullptr;
  std::unique_ptr<DashboardMenu> menu_;
  bool failed_ = false;
  std::string planPath_;
  std::string initialWalls_;
};

const PageRegistrar kDashboard("dashboard", "the app controller on the fake host, the sample home in 3D (default)",
                               [](PageEnv& env, const std::vector<std::string>&) -> std::unique_ptr<DesktopPage> {
                                 return std::make_unique<DashboardPage>(env, env.options.verbose);
                               });

}  // namespace
}  // namespace quill::desktop
