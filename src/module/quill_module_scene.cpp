#include "module/quill_module_scene.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app_controller/adsorb_guide_lines.h"
#include "app_controller/alarm_manager.h"
#include "app_controller/app_controller.h"
#include "app_controller/dashboard_side_menu.h"
#include "app_controller/dashboard_templates.h"
#include "app_controller/debug_panels.h"
#include "app_controller/free_camera.h"
#include "editor/editor_templates.h"
#include "editor/floor2d_editor.h"
#include "editor/pick_menu.h"
#include "engine/assets/template_registry.h"
#include "engine/base/kv_store.h"
#include "engine/scene/camera.h"
#include "engine/scene/light.h"
#include "engine/scene/mesh.h"
#include "engine/scene/physics.h"
#include "engine/scene/renderers.h"
#include "engine/scene/scene.h"
#include "engine/touch/pointer_raycaster.h"
#include "engine/touch/selection.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/selectable.h"
#include "floor_scene/floor_scene_templates.h"
#include "floor_scene/merge_walls.h"
#include "model/building_model.h"
#include "module/quality_corner.h"
#include "resources/resource_getter.h"
#include "resources/resource_manager.h"
#include "robot_import/popups/robot_chooser_templates.h"
#include "robot_import/test_robot_map_parser.h"
#include "host/quill_support_func.h"
#include "services/zent_logger.h"
#include "ui/base_popup_control.h"
#include "ui/popup_stack.h"
#include "ui/gui_manager.h"
#include "ui/themed_controls.h"
#include "ui/scene_object_extensions.h"
#include "ui/ui_rect_extensions.h"
#include "ui/ui_templates.h"

namespace quill {

using engine::SceneObject;

void RegisterModuleTemplates(engine::TemplateRegistry& registry) {
  RegisterUiTemplates(registry);
  RegisterFloorSceneTemplates(registry);
  RegisterAppControllerTemplates(registry);
  RegisterDashboardTemplates(registry);
  RegisterEditorTemplates(registry);
  RegisterRobotChooserTemplates(registry);
  RegisterRobotImportTemplates(registry);
}

namespace {

// The theme manager's background is what the cameras clear to: a full-screen image would cover
// the 3D view, so the image itself is not drawn and its colour (set by every theme change) goes
// to both cameras.
class ThemeBackdrop final : public engine::Component {
 public:
  ThemeBackdrop() { SetTicks(false); }
  engine::Ref<engine::Image> background;
  std::vector<engine::Ref<engine::Camera>> cameras;

  void Apply() {
    const engine::Image* image = background.get();
    if (!image) return;
    for (const auto& ref : cameras)
      if (engine::Camera* camera = ref.get()) {
        camera->clearFlags = engine::CameraClearFlags::SolidColor;
        camera->backgroundColor = image->color();
      }
  }

 protected:
  void Start() override {
    listener_.Subscribe([this](bool) { Apply(); });
    Apply();
  }
  void OnDestroy() override { listener_.Unsubscribe(); }

 private:
  ThemeListener listener_;
};

// Tells the host's Back, which answers on the host's thread, whether a popup shows: then Back is
// the popup's to take on every page. Written once a frame, after the frame's taps and tweens.
class PopupWatch final : public engine::Component {
 public:
  std::vector<engine::Ref<SceneObject>> layers;

 protected:
  void LateUpdate() override {
    bool showing = false;
    for (const auto& ref : layers)
      if (SceneObject* layer = ref.get(); layer && TopShowingPopupIn(*layer)) showing = true;
    QuillSupportFunc::Instance().SetPopupShowing(showing);
  }
  void OnDestroy() override { QuillSupportFunc::Instance().SetPopupShowing(false); }
};

// A flat square of `size` metres on the XZ plane, centred on the origin, facing up, with UVs.
std::shared_ptr<engine::Mesh> FlatSquare(const std::string& name, float size) {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->name = name;
  const float h = size / 2;
  mesh->SetVertices({{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}});
  mesh->normals = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
  mesh->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  mesh->SetTriangles(std::vector<uint32_t>{0, 1, 2, 0, 2, 3});
  mesh->RecalculateBounds();
  return mesh;
}

SceneObject& ScreenCanvas(engine::Scene& scene, const char* name, int order) {
  SceneObject& object = scene.CreateObject(name);
  auto& canvas = object.AddComponent<engine::Canvas>();
  canvas.sortingOrder = order;
  object.AddComponent<engine::CanvasScaler>();
  canvas.FitToScreen();
  return object;
}

SceneObject& StretchedContainer(engine::Scene& scene, const char* name, SceneObject& parent) {
  SceneObject& container = scene.CreateObject(name, &parent);
  engine::RectTransform& r = engine::UseRect(container);
  r.SetAnchors({0, 0}, {1, 1});
  r.SetSizeDelta({0, 0});
  return container;
}

engine::RectTransform& Box(engine::Scene& scene, const std::string& name, SceneObject* parent, AnchorPresets anchors,
                           engine::Vector2 size, engine::Vector2 position, PivotPresets pivot) {
  SceneObject& o = scene.CreateObject(name, parent);
  engine::RectTransform& r = engine::UseRect(o);
  UiRectExtensions::SetAnchorPresets(r, anchors);
  UiRectExtensions::SetPivotPresets(r, pivot);
  r.SetSizeDelta(size);
  r.SetAnchoredPosition(position);
  return r;
}

// The debug row of group buttons along the bottom edge, the frame-rate text at the top right and
// the test panel.
TestFilter* AddDebugPanels(engine::Scene& scene, SceneObject& canvas) {
  engine::RectTransform& fpsBox = Box(scene, "FPSDisplay", &canvas, AnchorPresets::TopRight, {420, 60}, {-48, -48},
                                      PivotPresets::TopRight);
  auto& fpsText = fpsBox.gameObject().AddComponent<engine::Text>();
  fpsText.SetFontSize(32);
  fpsText.richText = true;
  fpsText.alignment = engine::TextAnchor::MiddleRight;
  fpsBox.gameObject().AddComponent<FPSDisplay>().FPS = engine::Ref<engine::Text>(&fpsText);

  const char* labels[] = {"Security", "Light", "Power", "Switch", "Env", "Other"};
  engine::RectTransform& row = Box(scene, "TestFilter", &canvas, AnchorPresets::BottomCenter, {984, 96}, {0, 48},
                                   PivotPresets::BottomCenter);
  auto& filter = row.gameObject().AddComponent<TestFilter>();
  for (int i = 0; i < 6; ++i) {
    engine::RectTransform& b = Box(scene, labels[i], &row.gameObject(), AnchorPresets::MiddleLeft, {152, 96},
                                   {8 + i * 164.0f, 0}, PivotPresets::MiddleLeft);
    auto& card = b.gameObject().AddComponent<engine::Image>();
    card.SetCornerRadius(48);
    card.SetColor(engine::Color{1, 1, 1, 0.9f});
    auto& button = b.gameObject().AddComponent<engine::Button>();
    engine::RectTransform& t = Box(scene, "Label", &b.gameObject(), AnchorPresets::StretchAll, {}, {}, PivotPresets::MiddleCenter);
    auto& text = t.gameObject().AddComponent<engine::Text>();
    text.SetText(labels[i]);
    text.SetFontSize(28);
    text.alignment = engine::TextAnchor::MiddleCenter;
    text.SetColor(engine::Color{0, 0, 0, 1});
    filter.btnList.emplace_back(&text);
    button.onClick.Add([&filter, i] { filter.Filter(i); });
  }
  auto& panel = scene.CreateObject("TestMain", &canvas).AddComponent<TestMain>();
  panel.floor2DScaleMax = AppController::floor2DScaleMax;
  panel.floor2DScaleMin = AppController::kFloor2DScaleMinDefault;
  return &filter;
}

// The part of the screen the chrome around the 3D view leaves free, in screen pixels: the largest
// rectangle within the screen's 48-unit side margins that no showing piece of `chrome` (the side
// menu, the edit button, the preview's bar, title and save button, the editor's bars and buttons)
// reaches, each piece kept 24 units away. "Largest" is by the rectangle's shorter side, which is
// what a fitted plan's size follows, then by its area: on a landscape screen, controls in a corner
// leave a tall column beside them rather than a thin strip above them.
// `bands` are pieces that claim their whole row of the screen (a lone button centred at the
// bottom): the view is framed above or below them, never in the strips beside them.
engine::Rect FreeScreenArea(const engine::Scene& scene, const std::vector<engine::Ref<SceneObject>>& chrome,
                            bool includeInactive = false, const std::vector<engine::Ref<SceneObject>>& bands = {}) {
  const float sw = static_cast<float>(scene.screen.width), sh = static_cast<float>(scene.screen.height);
  // UI units to pixels: the canvases scale the screen's shorter side to the reference width.
  const float margin = 48 * std::min(sw, sh) / 1080;
  const float x0 = margin, y0 = margin, x1 = sw - margin, y1 = sh - margin;
  struct Box {
    float left, bottom, right, top;
  };
  std::vector<Box> boxes;
  auto add = [&](const engine::Ref<SceneObject>& ref, bool band) {
    SceneObject* o = ref.get();
    auto* r = o && (includeInactive || o->activeInHierarchy()) ? dynamic_cast<engine::RectTransform*>(&o->transform()) : nullptr;
    if (!r) return;
    const auto corners = r->WorldCorners();
    const float w = r->rect().width;
    const float gap = w > 0 ? 24 * (corners[2].x - corners[0].x) / w : 0;
    Box b{corners[0].x - gap, corners[0].y - gap, corners[2].x + gap, corners[2].y + gap};
    if (b.right <= x0 || b.left >= x1 || b.top <= y0 || b.bottom >= y1) return;
    if (band) b.left = 0, b.right = sw;
    boxes.push_back(b);
  };
  for (const auto& ref : chrome) add(ref, false);
  for (const auto& ref : bands) add(ref, true);
  // Each edge of the best rectangle lies on the margin or on a piece's edge.
  std::vector<float> lefts{x0}, rights{x1}, bottoms{y0}, tops{y1};
  for (const Box& b : boxes) {
    if (b.right > x0 && b.right < x1) lefts.push_back(b.right);
    if (b.left > x0 && b.left < x1) rights.push_back(b.left);
    if (b.top > y0 && b.top < y1) bottoms.push_back(b.top);
    if (b.bottom > y0 && b.bottom < y1) tops.push_back(b.bottom);
  }
  std::vector<engine::Rect> clear;
  float longestShortSide = 0;
  for (float l : lefts)
    for (float r : rights) {
      if (r <= l) continue;
      for (float b : bottoms)
        for (float t : tops) {
          if (t <= b) continue;
          if (std::any_of(boxes.begin(), boxes.end(), [&](const Box& o) {
                return o.left < r && o.right > l && o.bottom < t && o.top > b;
              }))
            continue;
          clear.push_back(engine::Rect::MinMaxRect(l, b, r, t));
          longestShortSide = std::max(longestShortSide, std::min(r - l, t - b));
        }
    }
  // Shorter sides within a tenth of the longest count as equal: a column a few pixels narrower
  // than a short block beside a control is the better place for the plan.
  engine::Rect best = engine::Rect::MinMaxRect(x0, y0, x0, y0);
  float bestArea = -1;
  for (const engine::Rect& rect : clear) {
    if (std::min(rect.width, rect.height) < 0.9f * longestShortSide) continue;
    const float area = rect.width * rect.height;
    if (area > bestArea) best = rect, bestArea = area;
  }
  return best;
}

SceneObject* Instantiate(engine::Scene& scene, const char* name, SceneObject* parent) {
  const engine::TemplateBuilder* builder = ResourceGetter::LoadTemplate(name);
  return builder ? (*builder)(scene, parent) : nullptr;
}

}  // namespace

// ---- Building ------------------------------------------------------------------------------------

QuillModuleScene::QuillModuleScene(engine::Scene& scene, QuillModuleOptions options)
    : scene_(scene), options_(std::move(options)) {
  RegisterModuleTemplates(engine::TemplateRegistry::Global());
  RegisterSettingsStore();
  bridge_.Activate();
  // The host's Back closes the popup on top first, as the module's own Back does.
  QuillSupportFunc::Instance().SetBackAction([this] { Back(); });

  SceneObject& controllerObject = scene_.CreateObject("AppController");
  controllerObject.SetActive(false);  // woken once every reference below is set
  controllerObject_ = &controllerObject;
  AppController& controller = controllerObject.AddComponent<AppController>();
  controller_ = &controller;

  BuildThemeAndCameras();
  // The host's start-up (after the theme manager, which takes the host's dark mode) names the
  // archive's folder; the archive opens from there before the controller wakes, whose activation
  // keeps an archive that is open.
  std::string bundleFolder = options_.mainBundlePath;
  if (options_.initHostInterface) {
    const bool hasHost = options_.initHostInterface(bundleFolder);
    AppController::hostInterfaceInit = [hasHost] { return hasHost; };
  } else {
    AppController::hostInterfaceInit = nullptr;
  }
  ResourceManager::LoadMainBundle(bundleFolder);
  ResourceManager::hostLookupDone = true;  // the controller's activation does not look again
  BuildPlanes();
  SceneObject& landscape = scene_.CreateObject("Floor2DEditor");
  SceneObject& portrait = scene_.CreateObject("Floor2DEditor_Vertical");
  landscapeEditor_ = &BuildEditor(landscape);
  portraitEditor_ = &BuildEditor(portrait);
  // Only the current orientation's editor is live; the canvas swap wakes the other one.
  landscape.SetActive(false);
  BuildLayers();
  BuildSideMenu();
  WireEditors();
  FrameInFreeArea();
  FramePlanInFreeArea();
  controllerObject.SetActive(true);
}

QuillModuleScene::~QuillModuleScene() {
  Leave();
  if (AppController::hostInterfaceInit) AppController::hostInterfaceInit = nullptr;
  bridge_.Deactivate();
  QuillSupportFunc::Instance().SetBackAction(nullptr);
  QuillSupportFunc::Instance().SetPopupShowing(false);
  ResourceManager::hostLookupDone = false;
  engine::SetCurrentKeyValueStore(previousStore_);
}

void QuillModuleScene::RegisterSettingsStore() {
  previousStore_ = engine::CurrentKeyValueStore();
  if (options_.dataFolder.empty()) {
    ZentLogger::LogWarning("QuillModuleScene: no data folder; the per-user settings live in memory for this run");
    return;
  }
  const std::filesystem::path file = options_.dataFolder / kSettingsFileName;
  std::shared_ptr<engine::SqliteKeyValueStore> store = engine::SqliteKeyValueStore::Open(file.string());
  if (!store) {
    ZentLogger::LogError("QuillModuleScene: cannot open the settings file " + file.string() +
                         "; the per-user settings live in memory for this run");
    return;
  }
  engine::SetCurrentKeyValueStore(std::move(store));
}

void QuillModuleScene::BuildThemeAndCameras() {
  SceneObject& guiObject = scene_.CreateObject("GUIManager");
  auto& gui = guiObject.AddComponent<GUIManager>();
  gui_ = &gui;
  // The background image is the theme's screen colour (see ThemeBackdrop); it is never drawn.
  SceneObject& backgroundObject = scene_.CreateObject("ThemeBackground", &guiObject);
  engine::UseRect(backgroundObject);
  auto& background = backgroundObject.AddComponent<engine::Image>();
  background.raycastTarget = false;
  background.SetColor(engine::Color::white);
  backgroundObject.SetActive(false);
  gui.background = engine::Ref<engine::Image>(&background);
  gui.SetSystemDeviceStatusMode(false, false);  // a phone in portrait until the host says otherwise

  auto& sun = scene_.CreateObject("Directional Light").AddComponent<engine::Light>();
  sun.type = engine::LightType::Directional;
  sun.transform().SetRotation(engine::Quaternion::Euler(50, -30, 0));
  gui.sunLight = engine::Ref<engine::Light>(&sun);
  sun_ = &sun;
  // The theme's ambient and sun colours add up on a floor facing the sun; these intensities keep
  // such a floor at its own colour in the light theme with no lamp on (0.78 x 0.7 ambient plus
  // 0.7 x 0.85 x sin 50 degrees of sun), so that a lamp adds warmth, not white. The scene starts
  // on those values until the theme manager first relights it.
  scene_.renderSettings.ambientIntensity = 0.7f;
  scene_.renderSettings.ambientLight = gui._envColorDayWithoutLight;
  sun.intensity = 0.85f;
  sun.color = gui._sunColorDayWithoutLight;

  auto& camera2D = scene_.CreateObject("Camera2D").AddComponent<engine::Camera>();
  camera2D.orthographic = true;
  camera2D.transform().SetPosition({0, 50, 0});
  camera2D.transform().LookAt({0, 0, 0}, {0, 0, 1});
  camera2D_ = &camera2D;
  auto& camera3D = scene_.CreateObject("Camera3D").AddComponent<engine::Camera>();
  camera3D.transform().SetPosition({0, 17, -15});  // until the free camera frames the floor
  camera3D.transform().LookAt({0, 0, 0});
  scene_.SetMainCamera(&camera3D);
  camera3D_ = &camera3D;
  auto& freeCamera = camera3D.gameObject().AddComponent<FreeCamera>();
  freeCamera.CameraInitPos = {0, 1, -1};
  freeCamera_ = &freeCamera;
  // Taps on rooms reach their focus component through the 3D camera.
  camera3D.gameObject().AddComponent<engine::PointerRaycaster>();
  camera3D.gameObject().AddComponent<engine::PointerRaycaster>().kind = engine::PointerRaycasterKind::Physics2D;

  auto& backdrop = guiObject.AddComponent<ThemeBackdrop>();
  backdrop.background = engine::Ref<engine::Image>(&background);
  backdrop.cameras = {engine::Ref<engine::Camera>(&camera2D), engine::Ref<engine::Camera>(&camera3D)};
  backdrop.Apply();

  AppController& c = *controller_;
  c.camera2DRef = engine::Ref<engine::Camera>(&camera2D);
  c.camera3DRef = engine::Ref<engine::Camera>(&camera3D);
  c.freeCameraRef = &freeCamera;
  c.freeCameraComponent = engine::Ref<engine::Component>(&freeCamera);
  c.DirectionalLight = engine::Ref<engine::Light>(&sun);
}

void QuillModuleScene::BuildPlanes() {
  // Both cover the valid view area and a margin; the background plane sits just below the floors,
  // the grid plane just below it. Their materials come from the archive (the controller themes
  // them); they catch the 2D camera's rays, never the eye.
  const float size = 2 * AppController::ValidAreaWorldSize;
  auto plane = [&](const char* name, const char* material, float y) -> SceneObject& {
    SceneObject& o = scene_.CreateObject(name);
    o.transform().SetPosition({0, y, 0});
    auto mesh = FlatSquare(name, size);
    o.AddComponent<engine::MeshFilter>().sharedMesh = mesh;
    auto& renderer = o.AddComponent<engine::MeshRenderer>();
    if (auto m = ResourceGetter::LoadMaterial(material)) renderer.SetSharedMaterial(std::make_shared<engine::Material>(*m));
    o.AddComponent<engine::MeshCollider>().sharedMesh = mesh;
    o.SetActive(false);  // 2D editing only (the editor's edit-mode objects)
    return o;
  };
  SceneObject& background = plane("fullWorldPlane", "FullWorldPlane", -0.02f);
  SceneObject& grid = plane("fullScreenGridPlane", "FullScreenGridPlane", -0.03f);
  backgroundPlane_ = &background;
  gridPlane_ = &grid;
  controller_->fullWorldPlane = engine::Ref<SceneObject>(&background);
  controller_->fullScreenGridPlane = engine::Ref<SceneObject>(&grid);
}

Floor2DEditor& QuillModuleScene::BuildEditor(SceneObject& object) {
  // The editor's object is its screen canvas, so its chrome moves with it in the canvas swap.
  auto& canvas = object.AddComponent<engine::Canvas>();
  canvas.sortingOrder = CanvasOrder::kEditorChrome;
  object.AddComponent<engine::CanvasScaler>();
  canvas.FitToScreen();
  auto& editor = object.AddComponent<Floor2DEditor>();
  if (const auto* chrome = engine::TemplateRegistry::Global().Find("Floor2DEditorChrome"))
    if (SceneObject* root = (*chrome)(scene_, &object)) AttachEditorChrome(editor, *root);
  return editor;
}

void QuillModuleScene::BuildLayers() {
  // Popups: the 2D editing ones (tool menus, pick menu, floor list, name panel, check list) live
  // only while the editor shows 2D editing; the others (lists, choosers, copy list, entries) on
  // every page. One canvas, so a popup opened later is drawn above every earlier one.
  SceneObject& popups = ScreenCanvas(scene_, "PopupCanvas", CanvasOrder::kPopups);
  popupCanvas_ = &popups;
  SceneObject& main = StretchedContainer(scene_, "MainCanvasContainer", popups);
  SceneObject& twoD = StretchedContainer(scene_, "Canvas2DContainer", popups);
  twoD.SetActive(false);
  mainContainer_ = &main;
  container2D_ = &twoD;
  SceneObject& guides = ScreenCanvas(scene_, "GuideCanvas", CanvasOrder::kGuides);
  guideCanvas_ = &guides;
  guideContainer_ = &StretchedContainer(scene_, "GuideContainer", guides);
  auto& watch = popups.AddComponent<PopupWatch>();
  watch.layers = {engine::Ref<SceneObject>(&popups), engine::Ref<SceneObject>(&guides)};

  AppController& c = *controller_;
  // The controller's canvases are the editors' own (the canvas swap moves the editor UI).
  c.Canvas = engine::Ref<SceneObject>(&landscapeEditor_->gameObject());
  c.Canvas_Vertical = engine::Ref<SceneObject>(&portraitEditor_->gameObject());
  if (options_.qualityCorner) AddQualityCorner(scene_, CanvasOrder::kPlanUi);  // under the chrome
}

void QuillModuleScene::BuildSideMenu() {
  SceneObject& canvas = ScreenCanvas(scene_, "DashboardCanvas", CanvasOrder::kEditorChrome);
  dashboardCanvas_ = &canvas;
  SceneObject* flash = Instantiate(scene_, "AlarmFlash", &canvas);
  SceneObject* menuObject = Instantiate(scene_, "LeftSideMenu", &canvas);
  LeftSideMenuneMgr* menu = menuObject ? menuObject->GetComponent<LeftSideMenuneMgr>() : nullptr;
  if (menu) {
    sideMenu_ = menu;
    // Through the live instances: the menu outlives the controller once the host leaves.
    menu->focusFloorChangedDelegate = [](AreaType type, int index) {
      if (AppController* c = AppController::sharedInstance()) c->OnChouseFloor(type, index);
    };
    engine::Ref<FreeCamera> camera = freeCamera_;
    menu->resetSceneAction = [camera] {
      if (FreeCamera* free = camera.get()) free->ResetScene();
    };
    menu->switchLookDownAction = [camera](bool lookDown, bool animated) {
      FreeCamera* free = camera.get();
      return free && free->SwitchLookDown(lookDown, animated);
    };
    menu->switchRenderDelegate = [] {
      AppController* c = AppController::sharedInstance();
      if (auto* editor = c ? dynamic_cast<Floor2DEditor*>(c->CurrentFloor2DEditor()) : nullptr)
        editor->showOrHideRenderListView();
    };
    menu->Setup();
  }
  auto& alarms = scene_.CreateObject("AlarmManager").AddComponent<AlarmManager>();
  alarms.alarmFlash = flash;
  alarms.leftSideMenue = menuObject;
  alarms.Setup();
  alarms_ = &alarms;
  if (options_.debugPanels) debugFilter_ = AddDebugPanels(scene_, canvas);

  auto& merge = scene_.CreateObject("Zent2DAlertManager").AddComponent<Zent2DAlertManager>();
  merge.dataContext = &controller_->abstractLayer;
  mergeWalls_ = &merge;
  controller_->abstractLayer.SetToasts(&toasts_);
}

void QuillModuleScene::WireEditors() {
  // Taps select plan elements through the 2D camera, only while editing.
  auto& selector = scene_.CreateObject("FingerSelector").AddComponent<engine::FingerSelector>();
  selector.query.SetCamera(camera2D_.get());
  selector.gameObject().SetActive(false);
  fingerSelector_ = &selector.gameObject();

  AppController& c = *controller_;
  c.floor2DEditor = landscapeEditor_.get();
  c.floor2DEditor_Vertical = portraitEditor_.get();
  for (Floor2DEditor* editor : {landscapeEditor_.get(), portraitEditor_.get()}) {
    editor->mainCanvasContainer = mainContainer_;
    editor->canvas2DContainer = container2D_;
    editor->guideCanvasContainer = guideContainer_;
    editor->editModeObjects = {fingerSelector_, backgroundPlane_, gridPlane_};
    editor->guideUi.sideMenu = sideMenu_;
    if (LeftSideMenuneMgr* menu = sideMenu_.get()) editor->leftSideMenue = &menu->gameObject();  // hidden in 2D editing
    editor->alarmManager = alarms_;  // the editor drives the side menu and alarm marks by its pages
  }
}

void QuillModuleScene::FrameInFreeArea() {
  FreeCamera* free = freeCamera_.get();
  if (!free) return;
  std::vector<engine::Ref<SceneObject>> chrome, bands;
  if (LeftSideMenuneMgr* menu = sideMenu_.get()) chrome.emplace_back(&menu->gameObject());
  for (Floor2DEditor* editor : {landscapeEditor_.get(), portraitEditor_.get()})
    if (editor) {
      for (const engine::Ref<SceneObject>* part : {&editor->editBtn, &editor->navigationBar, &editor->leavePreviewBtn})
        chrome.push_back(*part);
      // The preview's hint across the top and its Save centred at the bottom: the building is
      // framed between them (beside the Save button it would stand off to one side).
      bands.push_back(editor->previewTitle);
      bands.push_back(editor->previewSaveBtn);
    }
  engine::Scene* scene = &scene_;
  free->framingArea = [scene, chrome, bands] { return FreeScreenArea(*scene, chrome, false, bands); };
}

void QuillModuleScene::FramePlanInFreeArea() {
  AppController* c = controller_.get();
  if (!c) return;
  // The plan's chrome of both editors (only the live one's is active): the navigation bar, the
  // edit-target bar, the pick menu and the bottom controls (Preview, undo, redo, the icon-size
  // button).
  engine::Ref<Floor2DEditor> editors[] = {landscapeEditor_, portraitEditor_};
  engine::Scene* scene = &scene_;
  c->camera2DFreeArea = [scene, editors] {
    std::vector<engine::Ref<SceneObject>> chrome;
    for (const engine::Ref<Floor2DEditor>& ref : editors) {
      Floor2DEditor* editor = ref.get();
      if (!editor || !editor->gameObject().activeInHierarchy()) continue;
      chrome.push_back(editor->navigationBar);
      if (!editor->editTargetSegments.empty())
        if (engine::Button* segment = editor->editTargetSegments.front().get())
          chrome.emplace_back(segment->gameObject().parent());
      // The pick menu is made on its first show, which may come after the fit: made now, hidden.
      if (PickMenu* menu = editor->EnsurePickMenu()) {
        chrome.emplace_back(menu->content() ? menu->content() : &menu->gameObject());
        if (ZentTrigger* expand = menu->expand_btn.get()) chrome.emplace_back(&expand->gameObject());
      }
      chrome.push_back(editor->previewButton);
      if (MultiGraphicsButton* b = editor->undoButton.get()) chrome.emplace_back(&b->gameObject());
      if (MultiGraphicsButton* b = editor->redoButton.get()) chrome.emplace_back(&b->gameObject());
      if (MultiGraphicsButton* b = editor->deviceIconSettingBtn.get()) chrome.emplace_back(&b->gameObject());
    }
    // The chrome of 2D editing as it will show: the fit runs as the editor enters editing, while
    // its bars and the pick menu are still waking.
    return FreeScreenArea(*scene, chrome, true);
  };
}

// ---- Access --------------------------------------------------------------------------------------

AppController* QuillModuleScene::controller() const { return controller_.get(); }

Floor2DEditor* QuillModuleScene::currentEditor() const {
  AppController* c = controller_.get();
  return c ? dynamic_cast<Floor2DEditor*>(c->CurrentFloor2DEditor()) : nullptr;
}

// ---- Alerts --------------------------------------------------------------------------------------

EditorSimpleAlert* QuillModuleScene::ShowAlert(const std::string& message, const std::vector<SimpleAlertButton>& buttons) {
  EditorSimpleAlert* alert = ShowEditorSimpleAlert(scene_, message, buttons);
  shownAlert_ = alert;
  return alert;
}

// ---- Back and leaving ----------------------------------------------------------------------------

bool QuillModuleScene::Back() {
  AppController* c = controller_.get();
  if (!c) return false;
  // The popup on top goes first: the last showing one of the top layer that shows any.
  for (SceneObject* layer : {guideCanvas_.get(), popupCanvas_.get()}) {
    if (!layer) continue;
    if (BasePopupControl* top = TopShowingPopupIn(*layer)) {
      top->Hide(false);
      return true;
    }
  }
  const Page page = AppController::CurrentPage();
  if (page == Page::EditRoom || page == Page::EditDecoration || page == Page::EditDevice || page == Page::Preview) {
    if (IFloorEditor* editor = c->CurrentFloor2DEditor()) editor->BackButtonClicked();
    return true;
  }
  return false;
}

void QuillModuleScene::Leave() {
  if (SceneObject* object = controllerObject_.get()) scene_.DestroyImmediate(object);
  controllerObject_.reset();
  controller_.reset();
}

}  // namespace quill
