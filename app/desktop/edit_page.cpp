// The edit page: the app controller in 2D on two rooms that share a wall, with a stand-in for the
// editor's gestures and menus until the editor exists. A one-finger drag that starts on a
// highlighted room or on a pan-enabled wall goes to that element as pan steps (Began once the
// finger passes the tap slop, Executing while it moves, Ended when it lifts); the menus the
// controller opens and closes are printed as one line each, with the wall menu's buttons.
//
// Script lines: "pan ROOM DX DZ" (the stand-in's pan steps Began and Executing on room ROOM, by
// name: the finger stays down) and "lift ROOM" (its Ended step), "answer N" (presses button N of
// the newest host alert), "expect walls ROOM N H" (ROOM has N walls of which H are hidden),
// "expect minx ROOM X" (ROOM's westmost wall end lies at X, within 1 mm), "expect lines N" (N
// snapping guide lines are shown).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app_controller/adsorb_guide_lines.h"
#include "app_controller/app_controller.h"
#include "app_controller/edit_dispatch_editor.h"
#include "desktop/dashboard_stand_in.h"
#include "desktop/pages.h"
#include "desktop/plan_stage.h"
#include "engine/assets/archive.h"
#include "engine/assets/built_bundle.h"
#include "engine/base/files.h"
#include "engine/scene/camera.h"
#include "engine/scene/light.h"
#include "engine/scene/scene.h"
#include "engine/touch/selection.h"
#include "engine/touch/touch.h"
#include "floor_scene/floor_displayer.h"
#include "floor_scene/floor_scene_templates.h"
#include "floor_scene/room_controller.h"
#include "floor_scene/wall_element.h"
#include "host/desktop/desktop_host.h"
#include "host/desktop/sample_data.h"
#include "host/native_method_center.h"
#include "model/building_model.h"
#include "model/floor_model.h"
#include "model/linear_wall_model.h"
#include "model/location_model.h"
#include "model/room_model.h"
#include "resources/resource_manager.h"
#include "ui/gui_manager.h"

namespace quill::desktop {
namespace {

using namespace engine;

constexpr Vector3 kPlanCentre{5, 0, 3};
constexpr float kPlanHalfHeight = 12;

const char* MenuName(ToolMenuCategory c) {
  switch (c) {
    case ToolMenuCategory::RoomOperation: return "RoomOperation";
    case ToolMenuCategory::WallOperation: return "WallOperation";
    case ToolMenuCategory::RoomChangeShape: return "RoomChangeShape";
    case ToolMenuCategory::RoomChangeType: return "RoomChangeType";
    case ToolMenuCategory::OpeningOperation: return "OpeningOperation";
    case ToolMenuCategory::DecorationOperation: return "DecorationOperation";
  }
  return "?";
}

// The editor as the controller sees it: the dashboard stand-in for everything but the menus and
// guides of the element dispatch, which it prints.
class EditStandIn final : public IControllerEditor, public IEditDispatchEditor {
 public:
  EditStandIn(AppController& controller, SceneObject& object) : inner_(controller, object) {}

  void ShowMenu(ToolMenuCategory c) override { std::printf("menu shown: %s\n", MenuName(c)); }
  void HidenMenu(ToolMenuCategory c) override { std::printf("menu hidden: %s\n", MenuName(c)); }
  void RefreshWallOperationMenu(const std::shared_ptr<LinearWallModel>& wall) override {
    std::printf("wall menu: [Split] [Delete] for a %.2f m wall\n", wall ? wall->segment().length() : 0.0f);
  }
  void ShowFirstSelectRoomGuideIfNeed(bool) override {}
  void ShowSelectWallGuideIfNeed(bool) override {}

  void EditButtonClicked() override {}
  void BackButtonClicked() override {}
  StorageMap& storageSceneObjects() override { return inner_.storageSceneObjects(); }
  SceneObject* storageArea() override { return nullptr; }
  std::vector<SceneObject*> Create3DDoorWindows(const std::vector<OpeningPlacement>&) override { return {}; }
  std::optional<int64_t>& LeaveEditorTimeSpan() override { return inner_.LeaveEditorTimeSpan(); }
  void destroyAllBubble() override {}
  void ShowtopToastUserGuideBubble(const std::string&) override {}
  void ShowBottomToastUserGuideBubble() override {}
  SceneObject* editorObject() override { return inner_.editorObject(); }
  bool isStarted() const override { return true; }
  void StartIfNeeded() override {}
  bool previewSaveButtonActive() const override { return false; }
  void SwitchToMainPage() override {}
  void SwitchToEditPage() override {}
  void SwitchToPreviewPage(bool) override {}
  void HideAllMenu() override {}
  void DestroyAllPopupController() override {}
  void RefreshPickRoomOpeningMenu(bool) override {}
  void RefreshPickDecorationMenu(bool) override {}
  void SetupChildrenActive() override {}
  void LayoutWhenChanged() override {}
  void RefreshSaveButtonIfNeed() override {}
  void RefreshEditTargetSegmentBar() override {}
  void AlarmManagerDeviceUpdate(const std::vector<std::shared_ptr<FloorModel>>&) override {}

 private:
  DashboardStandIn inner_;
};

class EditPage final : public DesktopPage {
 public:
  explicit EditPage(PageEnv& env) : scene_(env.scene) {
    const std::filesystem::path data = ResolveDataFolder(env.options.data);
    const PlanStage stage = SetUpPlanStage(scene_, data, host_, bridge_, kPlanCentre, kPlanHalfHeight);
    camera2D_ = stage.camera2D;

    auto& landscape = scene_.CreateObject("Floor2DEditor");
    auto& portrait = scene_.CreateObject("Floor2DEditor_Vertical");
    controllerObject_ = &scene_.CreateObject("AppController");
    controllerObject_->SetActive(false);
    controller_ = &controllerObject_->AddComponent<AppController>();
    landscapeEditor_ = std::make_unique<EditStandIn>(*controller_, landscape);
    portraitEditor_ = std::make_unique<EditStandIn>(*controller_, portrait);
    WirePlanController(*controller_, stage, landscapeEditor_.get(), portraitEditor_.get());
    controllerObject_->SetActive(true);
    auto& pan = scene_.CreateObject("PanStepDriver").AddComponent<PlanPanDriver>();
    pan.camera = camera2D_;
    // Rooms and the walls that may move.
    pan.accepts = [](BaseActionElement& element, const Finger&) {
      if (auto* wall = dynamic_cast<WallElement*>(&element)) return wall->wall() && wall->wall()->isPanEnable();
      if (auto* room = dynamic_cast<RoomController*>(&element)) return room->CanHandlePanGesture();
      return false;
    };

    scene_.CreateObject("Boot").AddComponent<RunOnStart>().run = [this, data] {
      if (!controller_) return;
      controller_->UpdateDashboardContext(SampleDashboardContext(data));
      // Kitchen and Hall share the wall x = 4 from z 1 to 5; the Bath lies 0.15 m off the Hall.
      auto building = BuildingModel::CreateDefaultBuilding(0);
      auto floor = std::make_shared<FloorModel>();
      floor->name = "F1";
      floor->rooms = {RectRoom(0, 0, 4, 6, "Kitchen", "loc-1"), RectRoom(4, 1, 8, 5, "Hall", "loc-2"),
                      RectRoom(8.15f, 1.5f, 10, 4, "Bath", "loc-3")};
      building->floors.push_back(floor);
      AppController::SetCurrentPage(Page::EditRoom);
      controller_->ReloadBuilding(building, true);
      controller_->SwitchToPreviewMode(BuildingPreviewMode::Preview2D);
      // The page keeps its own framing over the controller's fit: the journey's screen points rely on it.
      camera2D_->orthographicSize = kPlanHalfHeight;
      camera2D_->transform().SetPositionAndRotation(kPlanCentre + Vector3{0, 50, 0}, Quaternion::Euler(90, 0, 0));
      controller_->originOrthographicSize = kPlanHalfHeight * controller_->floor2DScale();
      scene_.SetMainCamera(camera2D_);
    };
  }

  ~EditPage() override { bridge_.Deactivate(); }

  bool Command(const std::vector<std::string>& words) override {
    if (!controller_) return false;
    const std::string& verb = words[0];
    if (verb == "answer" && words.size() == 2) {
      const auto dialog = host_.alerts->Latest();
      const bool pressed = dialog && host_.alerts->Press(dialog->id, static_cast<size_t>(std::atoi(words[1].c_str())));
      std::printf("answer %s: %s\n", words[1].c_str(), pressed ? "pressed" : "no open alert");
      if (!pressed) failed_ = true;
      return true;
    }
    if ((verb == "pan" && words.size() == 4) || (verb == "lift" && words.size() == 2)) {
      RoomController* room = RoomNamed(words[1]);
      if (!room) return Fail("no room " + words[1]);
      if (verb == "pan") {
        room->HandlePanGesture({FingerGestureState::Began, nullptr}, {});
        room->HandlePanGesture({FingerGestureState::Executing, nullptr},
                               {static_cast<float>(std::atof(words[2].c_str())), 0, static_cast<float>(std::atof(words[3].c_str()))});
      } else {
        room->HandlePanGesture({FingerGestureState::Ended, nullptr}, {});
      }
      return true;
    }
    if (verb == "expect" && words.size() == 4 && words[1] == "minx") {
      RoomController* room = RoomNamed(words[2]);
      if (!room) return Fail("no room " + words[2]);
      float minX = 1e9f;
      for (const auto& w : room->room()->linearWalls()) minX = std::min({minX, w->start().x, w->end().x});
      const bool ok = std::fabs(minX - static_cast<float>(std::atof(words[3].c_str()))) < 1e-3f;
      std::printf("%s: %s starts at x = %.4f\n", ok ? "expected" : "expectation failed", words[2].c_str(), minX);
      if (!ok) failed_ = true;
      return true;
    }
    if (verb == "expect" && words.size() == 5 && words[1] == "walls") return ExpectWalls(words[2], std::atoi(words[3].c_str()), std::atoi(words[4].c_str()));
    if (verb == "expect" && words.size() == 3 && words[1] == "lines") {
      const int n = static_cast<int>(controller_->adsorbingLineGOs().size());
      std::printf("%s: %d guide lines\n", n == std::atoi(words[2].c_str()) ? "expected" : "expectation failed", n);
      if (n != std::atoi(words[2].c_str())) failed_ = true;
      return true;
    }
    return false;
  }

  int ExitCode() const override { return failed_ ? 1 : 0; }

  void Stop() override {
    if (controllerObject_) scene_.DestroyImmediate(controllerObject_);
    controllerObject_ = nullptr;
    controller_ = nullptr;
  }

 private:
  RoomController* RoomNamed(const std::string& name) {
    FloorDisplayer* view = controller_->currentDisplayer();
    if (view)
      for (const auto& r : view->roomControllers())
        if (r && r->room() && r->room()->name() == name) return r.get();
    return nullptr;
  }
  bool Fail(const std::string& why) {
    std::printf("expectation failed: %s\n", why.c_str());
    failed_ = true;
    return true;
  }

  bool ExpectWalls(const std::string& name, int walls, int hidden) {
    FloorDisplayer* view = controller_->currentDisplayer();
    if (view)
      for (const auto& r : view->roomControllers()) {
        if (!r || !r->room() || r->room()->name() != name) continue;
        int h = 0;
        for (const auto& w : r->room()->linearWalls()) h += w->isHidden() ? 1 : 0;
        const int n = static_cast<int>(r->room()->linearWalls().size());
        const bool ok = n == walls && h == hidden;
        std::printf("%s: %s has %d walls, %d hidden\n", ok ? "expected" : "expectation failed", name.c_str(), n, h);
        if (!ok) failed_ = true;
        return true;
      }
    std::printf("expectation failed: no room %s\n", name.c_str());
    failed_ = true;
    return true;
  }

  Scene& scene_;
  DesktopHost host_;
  NativeMethodCenter bridge_;
  Camera* camera2D_ = nullptr;
  SceneObject* controllerObject_ = nullptr;
  AppController* controller_ = nullptr;
  std::unique_ptr<EditStandIn> landscapeEditor_, portraitEditor_;
  bool failed_ = false;
};

const PageRegistrar kEdit("edit", "the app controller in 2D: drag rooms and walls so they snap, tap a shared wall to unite rooms",
                          [](PageEnv& env, const std::vector<std::string>&) -> std::unique_ptr<DesktopPage> {
                            return std::make_unique<EditPage>(env);
                          });

}  // namespace
}  // namespace quill::desktop
