// The module's scene: everything the dashboard and the editor assume around them, built once and
// wired in one place. The phone entry (on the host's Java objects), quill-desktop (on the fake
// host) and the journeys start this same scene; they differ only in the host they hand it.
//
// What it builds, in one Build():
//   - the templates of every folder, registered through RegisterModuleTemplates (one call);
//   - the per-user settings store: SQLite in the data folder (a file that cannot be opened is
//     logged and the settings live in memory for this run);
//   - the theme manager with its background (the cameras clear to its colour), the sun, the 2D
//     camera and the 3D camera with the free camera and both pointer ray casters;
//   - the background plane and the grid plane with their materials and mesh colliders (live in
//     2D editing only), so a floor view's screenCenterInWorld() is the background plane's hit
//     under the screen centre;
//   - the controller with both editors (landscape and portrait), their chrome, the finger
//     selector of 2D editing, the side menu with its floor list and alarm marks, the guides'
//     containers, the merge-walls manager on the data context, the save road's toasts, and the
//     alert presenter (EditorSimpleAlert);
//   - on request: the desktop's quality corner and the debug panels.
// The controller activates at the end of Build(); the host's dashboard context then loads the
// building. The archive is opened from the folder the host names (`mainBundlePath`); a missing
// file is one log line and the module goes on without resources.
//
// One canvas order for every layer, bottom to top (CanvasOrder below): 3D scene UI (icons, labels)
// < plan UI < editor chrome (bars, Preview, undo, redo; the dashboard's side menu) < popups and
// their dim backgrounds (menus, submenus, floor list, copy list, name panel, choosers, guide and
// settings lists) < guides and bubbles < toasts < alerts. Each layer is one screen canvas; a popup
// layer shows one dim at a time (the top popup's), and the popup opened last is on top.
//
// One QuillModuleScene per engine::Scene, living no longer than it. Main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/kv_store.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "host/native_method_center.h"
#include "ui/editor_simple_alert.h"
#include "ui/loading_toast.h"
#include "ui/toolkit_templates.h"

namespace engine {
class Camera;
class Light;
class Scene;
class TemplateRegistry;
}  // namespace engine

namespace quill {

class AlarmManager;
class AppController;
class Floor2DEditor;
class FreeCamera;
class GUIManager;
class LeftSideMenuneMgr;
class TestFilter;
class Zent2DAlertManager;

// Sorting orders of the module's screen canvases, bottom to top.
struct CanvasOrder {
  static constexpr int kSceneUi = 0;        // 3D scene UI: device icons, labels
  static constexpr int kPlanUi = 5;         // the plan's screen overlays; the desktop's quality corner
  static constexpr int kEditorChrome = 10;  // bars, Preview, undo, redo; the dashboard's side menu
  static constexpr int kPopups = 20;        // popups and their dim backgrounds
  static constexpr int kGuides = 30;        // guide pages, hint cards, guide toasts
  static constexpr int kToasts = kTextToastCanvasOrder;  // text toasts; loading and result toasts at
                                                         // kLoadingToastCanvasOrder
  static constexpr int kAlerts = kAlertCanvasOrder;      // the alert dialog
};
static_assert(CanvasOrder::kSceneUi < CanvasOrder::kPlanUi && CanvasOrder::kPlanUi < CanvasOrder::kEditorChrome &&
              CanvasOrder::kEditorChrome < CanvasOrder::kPopups && CanvasOrder::kPopups < CanvasOrder::kGuides &&
              CanvasOrder::kGuides < CanvasOrder::kToasts && kLoadingToastCanvasOrder < CanvasOrder::kAlerts);

// Every folder's templates: the toolkit, the floor scene (elements, openings, furniture, tool
// menus), the controller's guide line, the dashboard's side menu, the editor's screens, the robot
// choosers and the robot-map tuning panel. Registering again replaces the builders with the same
// ones.
void RegisterModuleTemplates(engine::TemplateRegistry& registry);

struct QuillModuleOptions {
  // The data folder: the per-user settings file (kSettingsFileName) lives here. Empty: the
  // settings stay in memory (logged).
  std::filesystem::path dataFolder;
  // The folder of "mainbundle.3d" the host names in "mainBundlePath" (the fake host: the build's
  // folder). Empty: the streaming-assets folder.
  std::string mainBundlePath;
  // The host's start-up (the phone: the JNI read of the host objects, the adapters and the
  // hand-over of the command receiver), run once while the scene is built, after the theme
  // manager and before the archive opens and the controller wakes; it may name the archive folder
  // through its argument (preset to mainBundlePath). Returns false when the host objects are
  // missing (the controller then logs and runs without a host). Unset: the services installed in
  // MultiPlatformApiFactory are the host.
  std::function<bool(std::string& mainBundlePath)> initHostInterface;
  // The desktop's corner text of render quality and frame rate.
  bool qualityCorner = false;
  // The frame-rate text, the group filter buttons and the test panel.
  bool debugPanels = false;
};

class QuillModuleScene {
 public:
  static constexpr const char* kSettingsFileName = "quill_settings.sqlite";

  // Builds the whole scene into `scene` and activates the controller (see the top of this file).
  QuillModuleScene(engine::Scene& scene, QuillModuleOptions options);
  // Ends the controller (teardown reports) and leaves the per-user store as it was before.
  ~QuillModuleScene();
  QuillModuleScene(const QuillModuleScene&) = delete;
  QuillModuleScene& operator=(const QuillModuleScene&) = delete;

  engine::Scene& scene() const { return scene_; }
  const QuillModuleOptions& options() const { return options_; }

  // ---- What it built (null once the controller is gone: after Leave())
  AppController* controller() const;
  // The editor of the current orientation, and each one.
  Floor2DEditor* currentEditor() const;
  Floor2DEditor* landscapeEditor() const { return landscapeEditor_.get(); }
  Floor2DEditor* portraitEditor() const { return portraitEditor_.get(); }
  GUIManager* gui() const { return gui_.get(); }
  engine::Camera* camera2D() const { return camera2D_.get(); }
  engine::Camera* camera3D() const { return camera3D_.get(); }
  FreeCamera* freeCamera() const { return freeCamera_.get(); }
  engine::Light* sun() const { return sun_.get(); }
  LeftSideMenuneMgr* sideMenu() const { return sideMenu_.get(); }
  AlarmManager* alarms() const { return alarms_.get(); }
  Zent2DAlertManager* mergeWalls() const { return mergeWalls_.get(); }
  // The group filter row (with debugPanels), else null.
  TestFilter* debugFilter() const { return debugFilter_.get(); }
  engine::SceneObject* backgroundPlane() const { return backgroundPlane_.get(); }
  engine::SceneObject* gridPlane() const { return gridPlane_.get(); }
  // The root of each layer's canvas (CanvasOrder): chrome canvases are the editors' own objects.
  engine::SceneObject* popupCanvas() const { return popupCanvas_.get(); }
  engine::SceneObject* guideCanvas() const { return guideCanvas_.get(); }

  // ---- Alerts
  // Shows `message` with `buttons` as the module's alert dialog (above everything); null when the
  // template is missing.
  EditorSimpleAlert* ShowAlert(const std::string& message, const std::vector<SimpleAlertButton>& buttons);
  // The alert shown last while it is open, else null.
  EditorSimpleAlert* shownAlert() const { return shownAlert_.get(); }

  // ---- Back and leaving
  // The host's Back: closes the popup on top when one shows (the one opened last), else goes to
  // the editor's Back on the edit pages. False when nothing took it (the dashboard: the host
  // leaves the module). The phone's onBackPressed comes here too: the scene hands this to
  // QuillSupportFunc as its back action and tells it, each frame, whether a popup shows.
  bool Back();
  // Ends the module as the host does when it leaves: teardown of the controller, now.
  void Leave();

 private:
  void RegisterSettingsStore();
  void BuildThemeAndCameras();
  void BuildPlanes();
  Floor2DEditor& BuildEditor(engine::SceneObject& object);
  void BuildLayers();
  void BuildSideMenu();
  void WireEditors();
  // The free camera frames in the part of the screen the side menu and the edit and preview
  // buttons leave free.
  void FrameInFreeArea();
  // The 2D plan's area: the part of the screen the editor's chrome leaves free.
  void FramePlanInFreeArea();

  engine::Scene& scene_;
  QuillModuleOptions options_;
  std::shared_ptr<engine::KeyValueStore> previousStore_;
  NativeMethodCenter bridge_;
  StoreToasts toasts_;
  engine::Ref<engine::SceneObject> controllerObject_;
  engine::Ref<AppController> controller_;
  engine::Ref<Floor2DEditor> landscapeEditor_, portraitEditor_;
  engine::Ref<GUIManager> gui_;
  engine::Ref<engine::Camera> camera2D_, camera3D_;
  engine::Ref<FreeCamera> freeCamera_;
  engine::Ref<engine::Light> sun_;
  engine::Ref<LeftSideMenuneMgr> sideMenu_;
  engine::Ref<AlarmManager> alarms_;
  engine::Ref<Zent2DAlertManager> mergeWalls_;
  engine::Ref<TestFilter> debugFilter_;
  engine::Ref<engine::SceneObject> backgroundPlane_, gridPlane_, fingerSelector_;
  engine::Ref<engine::SceneObject> dashboardCanvas_, popupCanvas_, guideCanvas_;
  engine::Ref<engine::SceneObject> mainContainer_, container2D_, guideContainer_;
  engine::Ref<EditorSimpleAlert> shownAlert_;
};

}  // namespace quill
