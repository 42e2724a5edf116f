// The real controller and 2D editor in a scene of their own, on a host that only records its
// calls: what the fuzz targets of host lists and typed names drive. Each input gets a fresh world
// (nothing carries over from one input to the next, so a finding replays alone); the resource
// archive and the templates are loaded once.
//
// The saved home: floors "F1" and "F2"; on F1 the host room "Kitchen" (ID "r1") with the lamp
// "dev-1" and the app's own room "Den" with the sensor "dev-2"; the host knows "Kitchen" and
// "Study" ("r4").
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app_controller/adsorb_guide_lines.h"
#include "app_controller/app_controller.h"
#include "editor/editor_templates.h"
#include "editor/floor2d_editor.h"
#include "engine/assets/archive.h"
#include "engine/assets/built_bundle.h"
#include "engine/assets/template_registry.h"
#include "engine/base/clock.h"
#include "engine/base/files.h"
#include "engine/base/json_record.h"
#include "engine/base/kv_store.h"
#include "engine/base/main_thread_queue.h"
#include "engine/scene/application.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/ui_system.h"
#include "floor_scene/floor_displayer.h"
#include "floor_scene/floor_scene_templates.h"
#include "fuzz_common.h"
#include "host/host_call.h"
#include "host/host_commands.h"
#include "host/multi_platform_api.h"
#include "host/native_method_center.h"
#include "model/building_json.h"
#include "model/building_model.h"
#include "model/device_model.h"
#include "model/floor_model.h"
#include "model/linear_wall_model.h"
#include "model/location_model.h"
#include "model/room_model.h"
#include "resources/resource_manager.h"
#include "robot_import/popups/robot_chooser_templates.h"
#include "services/live_string_table.h"
#include "services/zent_logger.h"
#include "ui/gui_manager.h"
#include "ui/ui_templates.h"

namespace quill::fuzz {

// The host: each call as (method, identifier), answered by the target when it likes.
class RecordingHost final : public MultiPlatformApi::BusinessApi {
 public:
  // The payload is not kept. The identifier is what an answer must carry to find its pending call
  // again.
  struct Call {
    std::string method, identifier;
  };
  // Calls are only appended, in the order they were made, so a target can note the size before a
  // step and pass it to Answer as `from`.
  std::vector<Call> calls;

  // The number is the method's position in MultiPlatformApi::kBusinessJavaMethods, so it must
  // change with that table. The numbers go from 8 to 11 because the two edit-mode calls between
  // them are not recorded.
  void FetchDeviceList(const std::string& i, const std::string&) override { Rec(0, i); }
  void FetchRoomList(const std::string& i) override { Rec(1, i); }
  void FetchRobotMapList(const std::string& i, const std::string&) override { Rec(2, i); }
  void CreateNativeRoom(const std::string& i, const std::string&) override { Rec(3, i); }
  void DeleteNativeRoom(const std::string& i, const std::string&) override { Rec(4, i); }
  void RenameNativeRoom(const std::string& i, const std::string&) override { Rec(5, i); }
  void SetDeviceState(const std::string& i, const std::string&) override { Rec(6, i); }
  void OnIconClick(const std::string& i, const std::string&) override { Rec(7, i); }
  void OnIconLongClick(const std::string& i, const std::string&) override { Rec(8, i); }
  // Entering and leaving edit mode come without an identifier, so there is nothing an answer could
  // be addressed to.
  void OnEnterEditMode() override {}
  void OnExitEditMode() override {}
  void OnLoadBuildingComplete(const std::string& i, const std::string&) override { Rec(11, i); }
  void OnSelectAreaChanged(const std::string& i, const std::string&) override { Rec(12, i); }
  void RefreshData(const std::string& i) override { Rec(13, i); }
  void SaveBuildingSnapshot(const std::string& i, const std::string&) override { Rec(14, i); }
  void SaveBuilding(const std::string& i, const std::string&) override { Rec(15, i); }
  void LoadOldBuildingModel(const std::string& i, const std::string&) override { Rec(16, i); }

 private:
  // Names come from the API's own table, so Answer must be given the same spelling. Nothing is
  // answered from inside the call; the caller returns first, and an answer comes later if the
  // target sends one.
  void Rec(int slot, const std::string& identifier) { calls.push_back({MultiPlatformApi::kBusinessJavaMethods[slot], identifier}); }
};

// Log records are built and checked, then dropped: each must stay within its bound.
class BoundedLogSink final : public MultiPlatformApi::EngineBaseEventApi {
 public:
  // Only the message field is measured, not the JSON around it, where escapes can make the text
  // longer. The 64 extra bytes leave room for the size note.
  void PrintQuillLog(const std::string&, const std::string& json) override {
    PrintLogRequest record;
    if (!engine::json::FromJson(json, record)) Fail("a log record that is not JSON");
    // The bound and the note of the whole size ("... [N bytes in all]").
    if (record.message.size() > kLogMessageLimit + 64) Fail("a log record past its bound");
  }
  void ZentFIRAnalyticsQuill(const std::string&, const std::string&, const AnalyticsDict&) override {}
};

// No button is ever pressed: code that waits for an alert's answer gets none.
class QuietAlerts final : public MultiPlatformApi::AlertApi {
 public:
  void ShowAlertMessage(const std::string&, const std::string&) override {}
  void ShowAlertMessage(const std::string&, const std::string&, const std::vector<NativeAlert::AlertButton>&) override {}
};

// The method names, onDestory included, have to match the interface letter for letter, or
// `override` does not compile.
class QuietLifecycle final : public MultiPlatformApi::QuillLifecycle {
 public:
  void onAwake() override {}
  void onStart() override {}
  void onResume() override {}
  void onPause() override {}
  void onDestory() override {}
};

// The input cut at each 0x1E byte (record separator), into at most `count` parts; missing parts
// are empty.
inline std::vector<std::string> Parts(std::string_view input, size_t count) {
  // Sized up front, so even an empty input gives `count` strings and a target can index them
  // without checking. `count` must be at least 1, since the first byte is written to part 0.
  std::vector<std::string> parts(count);
  size_t i = 0;
  for (char c : input) {
    // In the last part a separator is kept as ordinary text, so no input byte after it is lost.
    // With a count of 2, the bytes a, 0x1E, b, 0x1E, c give "a" and then "b", 0x1E, "c" as one
    // part.
    if (c == '\x1e' && i + 1 < count) {
      ++i;
      continue;
    }
    parts[i] += c;
  }
  return parts;
}

// One input through `run`, cut into `count` parts; an exception that leaves the module is a finding.
template <typename RunParts>
void RunGuarded(const uint8_t* data, size_t size, size_t count, RunParts&& run) {
  // The parts are copies, so `run` does not depend on the fuzzer's buffer.
  const std::vector<std::string> parts = Parts(Text(data, size), count);
  // Standard exceptions are caught first because only they have a text to print; the second
  // handler takes whatever else is thrown. Both end in Fail, which aborts and so keeps the input.
  try {
    run(parts);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "exception: %s\n", e.what());
    Fail("an exception left the module");
  } catch (...) {
    Fail("an exception left the module");
  }
}

// Expects x0 < x1 and z0 < z1, which keeps the walls in the same turning direction for each room.
inline std::shared_ptr<RoomModel> RectRoom(float x0, float z0, float x1, float z1, const std::string& name,
                                           const std::string& id) {
  // The corners lie on the floor plane (y is 0) and go round from the far corner. For the Kitchen,
  // 0, 0, 4, 3, they are (4, 3), (4, 0), (0, 0) and (0, 3) in x and z.
  const engine::Vector3 c[4] = {{x1, 0, z1}, {x1, 0, z0}, {x0, 0, z0}, {x0, 0, z1}};
  WallList walls;
  // Each wall ends exactly where the next one starts, and the modulo closes the ring: the fourth
  // wall runs from corner 3 back to corner 0.
  for (int i = 0; i < 4; ++i) walls.push_back(std::make_shared<LinearWallModel>(c[i], c[(i + 1) % 4], false));
  return std::make_shared<RoomModel>(walls, std::make_shared<LocationModel>(name, id));
}

// The ID doubles as the nickname, and `icon` is a stem: "lamp" becomes lamp_on.png and
// lamp_off.png. `at` is a point on the floor in x and z, so {2, 1.5} is the middle of the 4 by 3
// Kitchen.
inline std::shared_ptr<DeviceModel> PlacedDevice(const std::string& id, DeviceType type, const std::string& icon,
                                                 engine::Vector2 at) {
  NativeDevice d;
  d.deviceID = id;
  d.nickName = id;
  d.deviceType = type;
  d.iconOn = icon + "_on.png";
  d.iconOff = icon + "_off.png";
  d.state = DeviceState::ON;
  auto device = std::make_shared<DeviceModel>(d);
  device->setCenter(at);
  return device;
}

// A folder of its own for the saved home and the icons; removed at exit.
inline const std::filesystem::path& ScratchFolder() {
  static const std::filesystem::path folder = [] {
    // mkdtemp replaces the six X's in place with a unique ending, so the buffer must be writable
    // and `pattern` holds the real name afterwards. Fuzzing processes running side by side thus
    // get separate folders.
    std::string pattern = (std::filesystem::temp_directory_path() / "quill-fuzz-editor-XXXXXX").string();
    if (!mkdtemp(pattern.data())) Fail("no scratch folder");
    std::filesystem::create_directories(std::filesystem::path(pattern) / "icons");
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(ScratchFolder(), ec);
    });
    return std::filesystem::path(pattern);
  }();
  return folder;
}

inline void LoadSharedResources() {
  // The static's initialiser runs once per process, at the first world; later worlds pay only for
  // the check. Without the built archive no target can run, so that fails at once.
  static const bool loaded = [] {
    engine::SetConsoleEnabled(false);
    ResourceManager::mainBundle = engine::Archive::Open(engine::kBuiltMainBundlePath);
    if (!ResourceManager::mainBundle) Fail("no built archive");
    engine::TemplateRegistry& registry = engine::TemplateRegistry::Global();
    RegisterUiTemplates(registry);
    RegisterFloorSceneTemplates(registry);
    RegisterAppControllerTemplates(registry);
    RegisterEditorTemplates(registry);
    RegisterRobotChooserTemplates(registry);
    // Data and cache files go under the scratch folder, so a run does not write among the user's
    // own files.
    engine::SetDataFolder((ScratchFolder() / "data").string());
    engine::SetCacheFolder((ScratchFolder() / "cache").string());
    return true;
  }();
  (void)loaded;
}

// One world: the controller and editor in editing on the saved home, its host calls recorded.
class EditorWorld {
 public:
  EditorWorld() {
    LoadSharedResources();
    // The queue is shared by the whole process; work left in it by an earlier input would
    // otherwise run in this world.
    engine::MainThreadQueue::Instance().Clear();
    engine::Application::Reset();
    engine::SetCurrentKeyValueStore(nullptr);
    ResourceManager::ResetForTests();
    // All four host interfaces are set before the controller exists, so calls it makes while
    // starting already reach these recorders and sinks.
    MultiPlatformApiFactory::SetBusinessApi(host);
    MultiPlatformApiFactory::SetEngineBaseEventApi(std::make_shared<BoundedLogSink>());
    MultiPlatformApiFactory::SetLifecycleSubscriber(std::make_shared<QuietLifecycle>());
    MultiPlatformApiFactory::SetAlertApi(std::make_shared<QuietAlerts>());
    center.Activate();
    LiveStringTable::Instance().Set(nullptr);

    engine::UiSystem::Of(scene).defaultFont = std::make_shared<engine::FixedAdvanceFont>();
    // 1/64 is exact in binary floating point, so adding up fixed steps brings no rounding error.
    scene.SetFixedDeltaTime(1.0f / 64);
    scene.CreateObject("GUIManager").AddComponent<GUIManager>().SetSystemCanvasMode(false);
    engine::SceneObject& canvas = scene.CreateObject("Canvas_Vertical");
    canvas.AddComponent<engine::Canvas>().FitToScreen();
    controllerObject = &scene.CreateObject("AppController");
    // The object stays inactive while the camera, canvas and editor references below are filled
    // in. Woken earlier, the controller would start with them null.
    controllerObject->SetActive(false);
    controller = &controllerObject->AddComponent<AppController>();
    auto& camera = scene.CreateObject("Camera2D").AddComponent<engine::Camera>();
    camera.orthographic = true;
    camera.orthographicSize = 12;
    // Rooms lie in the x-z plane, so the camera hangs at y = 20 and is turned 90 degrees about x
    // to look straight down.
    camera.gameObject().transform().SetPositionAndRotation({0, 20, 0}, engine::Quaternion::Euler(90, 0, 0));
    controller->camera2DRef = engine::Ref<engine::Camera>(&camera);
    controller->Canvas_Vertical = engine::Ref<engine::SceneObject>(&canvas);
    controller->Canvas = engine::Ref<engine::SceneObject>(&canvas);
    engine::SceneObject& editorObject = scene.CreateObject("Floor2DEditor_Vertical");
    editor = &editorObject.AddComponent<Floor2DEditor>();
    // Each pair ties an object's name to the address of the editor field that must point at it, so
    // the loop can both create the container and fill in the field.
    for (auto [name, ref] : {std::pair{"MainCanvasContainer", &editor->mainCanvasContainer},
                             std::pair{"Canvas2DContainer", &editor->canvas2DContainer}}) {
      engine::SceneObject& container = scene.CreateObject(name, &canvas);
      engine::UseRect(container).SetAnchors({0, 0}, {1, 1});
      engine::UseRect(container).SetSizeDelta({0, 0});
      *ref = &container;
    }
    controller->floor2DEditor = editor;
    controller->floor2DEditor_Vertical = editor;
    controllerObject->SetActive(true);
    // The woken controller and editor get a frame of their own before the context arrives.
    Frame();

    context.userId = "fuzz";
    context.familyId = "fuzz";
    context.floorPlanPath = (ScratchFolder() / "fuzz_home.json").string();
    context.deviceIconCacheDirectory = IconFolder().string();
    context.lastUpdateVersion = -1;
    // Written anew for each world, because an earlier input may have saved its changes over the
    // same path.
    if (!engine::WriteFileAtomic(*context.floorPlanPath, BuildingToJson(*SavedHome()))) Fail("cannot save the home");
    // The cached copy kept for this path goes too, so edits cached during an earlier input cannot
    // turn up in this one.
    engine::RemoveFile(ALDataContext::CachePathOf(*context.floorPlanPath));
    controller->UpdateDashboardContext(context);
    // Editing starts only after the context has named the home to work on; the frame after it lets
    // the change take effect before the target's first step.
    editor->EditButtonClicked();
    Frame();
  }

  // Popups go first, while the controller and scene they belong to still exist. The controller
  // follows while the host interfaces are still set, so calls it makes on the way out have
  // somewhere to go. The scene and the other members are destroyed only after this body.
  ~EditorWorld() {
    editor->DestroyAllPopupController();
    scene.DestroyImmediate(controllerObject);
    // Cleared after the controller is gone, so that anything queued during its destruction is
    // dropped as well.
    engine::MainThreadQueue::Instance().Clear();
    center.Deactivate();
    MultiPlatformApiFactory::Reset();
    engine::Application::Reset();
    // A static outlives the world, so it is emptied here and the next world starts without it.
    AppController::hostInterfaceInit = nullptr;
  }

  static std::filesystem::path IconFolder() { return ScratchFolder() / "icons"; }

  // Builds new objects at each call, so changing the result does not affect another world's home.
  static std::shared_ptr<BuildingModel> SavedHome() {
    auto building = BuildingModel::CreateDefaultBuilding(0);
    auto f1 = std::make_shared<FloorModel>();
    f1->name = "F1";
    // The room and the host's entry for "Kitchen" are separate LocationModel objects; what they
    // share is the ID "r1".
    auto kitchen = RectRoom(0, 0, 4, 3, "Kitchen", "r1");
    kitchen->AddDevice(PlacedDevice("dev-1", DeviceType::Light, "lamp", {2, 1.5f}));
    // The generated ID is not among allLocations, which makes this the app's own room. Den starts
    // at x = 4, where Kitchen ends, so the two rooms have a wall in the same place.
    auto den = RectRoom(4, 0, 8, 3, "Den", LocationModel::GenerateCustomCreateLocationID());
    den->AddDevice(PlacedDevice("dev-2", DeviceType::Sensor, "sensor", {6, 1.5f}));
    f1->rooms = {kitchen, den};
    auto f2 = std::make_shared<FloorModel>();
    f2->name = "F2";
    f2->rooms = {RectRoom(0, 0, 3, 3, "Hall", "r7")};
    building->floors = {f1, f2};
    // The list and the rooms differ on purpose of coverage: "Study" is known to the host but has
    // no room, while "Hall" on F2 has the ID "r7", which is not listed.
    building->allLocations = {std::make_shared<LocationModel>("Kitchen", "r1"),
                              std::make_shared<LocationModel>("Study", "r4")};
    return building;
  }

  void Frame(float dt = 1.0f / 60) { scene.Step(dt); }
  // Part of a frame counts as a whole one: 0.05 seconds runs three frames, and zero or less runs
  // none.
  void Frames(float seconds) {
    for (float t = 0; t < seconds; t += 1.0f / 60) Frame();
  }

  // Answers every call of `method` made since `from` with `value` (the host's JSON answer).
  void Answer(const std::string& method, const std::string& value, size_t from = 0) {
    // The frames run below can add calls, which may move the vector's storage, so the loop uses an
    // index and reads the size afresh. New calls of the same method made meanwhile are answered in
    // this same loop.
    for (size_t i = from; i < host->calls.size(); ++i) {
      if (host->calls[i].method != method) continue;
      NativeMethodCenter::OnApiOk(CallbackPayload::WrapValue(host->calls[i].identifier, value));
      // About three frames pass between answers, so each is worked through before the next
      // arrives.
      Frames(0.05f);
    }
  }
  // A command from the host, as its bridge delivers it.
  static void Command(const std::string& method, const std::string& value) {
    // The command is turned into JSON text and handed over as such, so the parsing of the envelope
    // is exercised along with the command itself.
    InvokeQuillPayload payload(value);
    payload.methodName = method;
    NativeMethodCenter::OnNativeInvokeQuill(engine::json::ToJson(payload));
  }

  // Null while no building is loaded. The pointer is borrowed from the controller's layer, so
  // fetch it again after a step that may replace the building.
  BuildingModel* Building() { return controller->abstractLayer.buildingModel().get(); }

  // The building as it is saved writes, reads and writes again to the same text.
  void CheckBuildingRoundTrip() {
    const BuildingModel* building = Building();
    // Having no building is a valid state, not a finding.
    if (!building) return;
    // The texts are compared, not the models: the first writing is the reference, and the building
    // read back from it must give the same bytes.
    const std::string first = BuildingToJson(*building);
    auto again = ReadBuildingJson(first);
    if (!again) Fail("the building's text does not read back");
    if (BuildingToJson(*again) != first) Fail("the building's text changed on write, read, write");
  }

  // Declared before the scene, so manual time is in place when the scene is built and until after
  // it is destroyed.
  engine::ScopedManualClock clock;
  engine::Scene scene;
  // Shared with the API factory; the world keeps its own pointer to read the recorded calls.
  std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
  NativeMethodCenter center;
  DashboardContext context;
  // These three point into the scene, which owns the objects; they are not to be deleted here.
  engine::SceneObject* controllerObject = nullptr;
  AppController* controller = nullptr;
  Floor2DEditor* editor = nullptr;
};

}  // namespace quill::fuzz
