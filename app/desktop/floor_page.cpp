// --page floor: the sample floor (desktop/sample_floor.h) whole through a FloorDisplayer, with doors
// in shared walls, windows in the outer ones, some furniture and the sample devices: the 2D plan, or the 3D walls with their holes and
// the 3D doors and windows in them.
//
// Script lines: "mode 2d|3d" and "target floor|decoration|device" switch and relay out the floor.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "desktop/pages.h"
#include "desktop/sample_floor.h"
#include "engine/assets/archive.h"
#include "engine/assets/built_bundle.h"
#include "engine/assets/model_resource_config.h"
#include "engine/assets/template_registry.h"
#include "engine/base/kv_store.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/scene/camera.h"
#include "engine/scene/light.h"
#include "engine/scene/scene.h"
#include "engine/touch/selection.h"
#include "floor_scene/door_models.h"
#include "floor_scene/floor_displayer.h"
#include "floor_scene/floor_scene_templates.h"
#include "floor_scene/plan_camera.h"
#include "geometry/math_utils.h"
#include "model/decoration_model.h"
#include "model/device_model.h"
#include "model/opening_model.h"
#include "resources/resource_manager.h"
#include "services/live_string_table.h"
#include "services/user_cache.h"
#include "ui/gui_manager.h"

namespace quill::desktop {
namespace {

using namespace engine;

// Orthographic half height of the plan view: 22 world units from top to bottom, centred on z = 4,
// so z from -7 to 15 is in view.
constexpr float kPlanHalfHeight = 11;
// Both cameras use this point: the plan camera hangs above it and the 3D camera looks at it.
constexpr Vector3 kPlanCentre{4.5f, 0, 4};

// The editor's part the floor view uses: the reuse pool and the 3D doors and windows, each the 3D
// template of its catalogue ID stretched onto its opening.
class FloorPageEditor final : public IPlanEditor {
 public:
  explicit FloorPageEditor(Scene& scene) : scene_(scene) {
    // The editor keeps a plain pointer to this object, which belongs to the scene. Being inactive,
    // it keeps what is parked under it from showing.
    storageArea_ = &scene.CreateObject("StorageArea");
    storageArea_->SetActive(false);
  }
  StorageMap& storageSceneObjects() override { return storage_; }
  SceneObject* storageArea() override { return storageArea_; }
  // Handed out by reference, so the caller sets or clears the value in place. It starts empty and
  // nothing in this page reads it.
  std::optional<int64_t>& LeaveEditorTimeSpan() override { return leave_; }
  // The page has no bubbles or menus, so these four calls from the floor view do nothing.
  void destroyAllBubble() override {}
  void ShowtopToastUserGuideBubble(const std::string&) override {}
  void ShowBottomToastUserGuideBubble() override {}
  void HidenMenu(ToolMenuCategory) override {}

  // The result can be shorter than `openingsList`: a null model is skipped silently, and a model
  // without a template is logged and skipped. Callers therefore can't match the two lists by
  // index.
  std::vector<SceneObject*> Create3DDoorWindows(const std::vector<OpeningPlacement>& openingsList) override {
    std::vector<SceneObject*> out;
    for (const auto& [model, parent] : openingsList) {
      if (!model) continue;
      // An unknown name gives a null template and a failed build gives a null object; both end in
      // the one error below, and the loop goes on with the next opening.
      const TemplateBuilder* t = ResourceManager::sharedInstance().Decoration3DTemplateByName(model->prefabID());
      SceneObject* o = t ? (*t)(scene_, parent ? &parent->gameObject() : nullptr) : nullptr;
      if (!o) {
        LogError(Format("Create3DDoorWindows is null {0}", model->prefabID()));
        continue;
      }
      // The template's own size, standing on y = 0 along x.
      const Bounds b = PartWorldBounds(o->transform());
      // Measured before the turn below, while the template still runs along x, so x is its width
      // and y its height. The lower limit of 0.001 keeps the divisions finite for a template with
      // no extent.
      const float width = std::max(b.size().x, 1e-3f), height = std::max(b.size().y, 1e-3f);
      const Vector3 s = model->modelScale;
      const Vector3 scale = o->transform().localScale();
      // The measured size already contains the present scale, so that scale is multiplied by
      // wanted size over measured size. A template 0.8 wide on an opening 1 wide gets 1.25 times
      // its x scale. Depth is not fitted to the opening and follows modelScale.z alone.
      o->transform().SetLocalScale({scale.x * model->width() / width * s.x, scale.y * model->height / height * s.y, scale.z * s.z});
      const Vector3 along = model->end() - model->start();
      // A positive turn about y swings +x towards -z, hence the minus. An opening running along +z
      // has atan2(1, 0) = 90 degrees and gets yaw -90, which lays the template's x axis along +z.
      const float yaw = -std::atan2(along.z, along.x) * 180.0f / 3.14159265f;
      // The model's centre lies at half its height while the template stands on its base, so the
      // object goes down by half the height. A window with sill 0.9 and height 1.1 has its centre
      // at 1.45 and its base at 0.9.
      o->transform().SetPositionAndRotation(model->center() - Vector3{0, model->height / 2, 0}, Quaternion::Euler(0, yaw, 0));
      // Windows and other kinds have neither component, so both lookups give null and the flag is
      // left alone.
      if (auto* door = o->GetComponent<SingleDoor>()) door->IsHorizontal = model->IsHorizontal();
      if (auto* door = o->GetComponent<DoubleDoor>()) door->IsHorizontal = model->IsHorizontal();
      out.push_back(o);
    }
    return out;
  }

 private:
  Scene& scene_;
  SceneObject* storageArea_ = nullptr;
  StorageMap storage_;
  std::optional<int64_t> leave_;
};

// The controller's part the floor view reads: the plan camera, a 3D camera, the mode and target.
class FloorPageController final : public IPlanController {
 public:
  FloorPageController(Scene& scene, Camera& plan, Camera& view3D)
      : plan_(&plan), view3D_(&view3D), editor_(scene),
        users_(std::make_unique<UserCache>("desktop", std::make_shared<MemoryKeyValueStore>())) {
    // Done in the body because the conversion reads plan_, which must be set first. The value is
    // the world width of two screen units at the starting zoom, the lower limit in
    // wall2DLineWidth().
    initialLineWidth_ = ScreenSizeToWorld2D(2);
    // The floor view finds its cameras, mode and target through this registered instance, so the
    // controller has to exist before a floor is laid out.
    SetInstance(this);
  }
  ~FloorPageController() override {
    // Cleared only while it is still this object, so destroying an old controller does not
    // unregister one that took its place.
    if (instance() == this) SetInstance(nullptr);
  }

  // Written directly by FloorPage::Command() and read back through previewMode() and editTarget().
  // Changing them redraws nothing by itself: a LayoutChildren() call has to follow.
  BuildingPreviewMode mode = BuildingPreviewMode::Preview2D;
  EditTarget target = EditTarget::Floor;

  bool isOrientationLandscape() const override { return false; }
  const LiveStringTable& strings() const override { return LiveStringTable::Instance(); }
  Camera* camera2D() override { return plan_; }
  Camera* camera3D() override { return view3D_; }
  IFreeCamera* freeCamera() override { return nullptr; }
  float ScreenSizeToWorld2D(float screenSize) override { return ScreenSizeToWorld(*plan_, screenSize); }
  float World2DSizeToScreen(float worldSize) override { return WorldSizeToScreen(*plan_, worldSize); }
  // Two conversions: screen to world with the plan camera, then world to the local units of
  // `transform`, so a scaled parent does not change the size seen on screen.
  float InverseTransformScreenSize(const Transform& transform, float screenSize) override {
    return InverseTransformWorldSize(transform, ScreenSizeToWorld2D(screenSize), 1);
  }
  // Zooming in makes two screen units smaller in the world; the starting width then wins and walls
  // grow thicker on screen. Zooming out makes them larger, and the line stays two units wide on
  // screen.
  float wall2DLineWidth() override { return std::max(initialLineWidth_, ScreenSizeToWorld2D(2)); }
  float floor2DScale() const override { return 1; }
  RenderQualityLevel QualityLevel() const override { return RenderQualityLevel::Medium; }
  BuildingPreviewMode previewMode() const override { return mode; }
  EditTarget editTarget() const override { return target; }
  Vector3 WallPanningAdsorbDelegate(RoomController*, const std::shared_ptr<LinearWallModel>&, Vector3 panDiff,
                                    FingerGestureState) override {
    // The drag comes back unchanged: walls do not snap to anything on this page.
    return panDiff;
  }
  void MoveDecorationElement(DecorationElement*, FingerGestureState, Vector3) override {}
  void WallMenuClickDelegate(ToolMenu*, const ToolMenuItem&) override {}
  // The handler is returned as it came, so a menu click runs with nothing recorded around it.
  ToolMenuClickDelegate WrapStashCommandMenuClick(ToolMenuClickDelegate inner) override { return inner; }
  FloorDisplayer* currentDisplayer() override { return FloorDisplayer::CurFloorDisplayer(); }
  const engine::ModelResourceConfig& ModelResourceConfig() const override { return catalogue_; }
  UserCache& userCache() override { return *users_; }
  IPlanEditor* CurrentFloor2DEditor() override { return &editor_; }

 private:
  Camera* plan_;
  Camera* view3D_;
  // Held by value, so CurrentFloor2DEditor() gives a valid pointer as long as the controller
  // lives.
  FloorPageEditor editor_;
  float initialLineWidth_ = 0;
  engine::ModelResourceConfig catalogue_;
  std::unique_ptr<UserCache> users_;
};

// `a` and `b` are plan points: their y becomes world z. Both ends sit at the opening's middle
// height, sill + height / 2, which Create3DDoorWindows() relies on when it lowers the object to
// its base.
std::shared_ptr<OpeningModel> Opening(OpeningType type, Vector2 a, Vector2 b, float sill, float height, const char* kind,
                                      const char* room) {
  auto o = std::make_shared<OpeningModel>(type, Vector3{a.x, sill + height / 2, a.y}, Vector3{b.x, sill + height / 2, b.y},
                                          height, kind);
  o->parentRoom = room;
  return o;
}

// `turn` is in degrees about the vertical axis. `kind` fills the first two constructor arguments
// alike, so two pieces of one kind could not be told apart by them.
std::shared_ptr<DecorationModel> Furniture(const char* kind, const char* category, Vector3 at, float turn, const char* room) {
  auto d = std::make_shared<DecorationModel>(kind, kind, DecorationCategory(category));
  d->position = at;
  d->rotationEuler = {0, turn, 0};
  d->parentRoom = room;
  return d;
}

// The constructor builds everything in order: bundle, cameras, controller, templates, floor model
// and last the displayer that shows it. After that Command() only changes the controller's mode or
// target and has the displayer lay out again.
class FloorPage final : public DesktopPage {
 public:
  explicit FloorPage(PageEnv& env) : scene_(env.scene) {
    // Opened only when no bundle is set yet, so one that was loaded earlier in the process stays
    // in use.
    if (!ResourceManager::mainBundle) ResourceManager::mainBundle = Archive::Open(kBuiltMainBundlePath);
    SceneObject& planObject = scene_.CreateObject("Camera2D");
    // Straight down from a height of 50, with world z pointing up the screen. The ground lies
    // halfway into the clip range that ends at 100.
    planObject.transform().SetPositionAndRotation({kPlanCentre.x, 50, kPlanCentre.z}, Quaternion::Euler(90, 0, 0));
    plan_ = &planObject.AddComponent<Camera>();
    plan_->orthographic = true;
    plan_->orthographicSize = kPlanHalfHeight;
    plan_->nearClipPlane = 0.1f;
    plan_->farClipPlane = 100;
    plan_->backgroundColor = Color::white;
    SceneObject& viewObject = scene_.CreateObject("Camera3D");
    // At (3.5, 19, -10), about 23.6 units from the centre it looks at, well inside its clip range
    // of 0.1 to 200.
    viewObject.transform().SetPosition({kPlanCentre.x - 1, 19, kPlanCentre.z - 14});
    viewObject.transform().LookAt(kPlanCentre);
    view3D_ = &viewObject.AddComponent<Camera>();
    view3D_->fieldOfView = 50;
    view3D_->nearClipPlane = 0.1f;
    view3D_->farClipPlane = 200;
    view3D_->backgroundColor = Color{0.93f, 0.94f, 0.96f, 1};
    SceneObject& sun = scene_.CreateObject("Sun");
    sun.transform().SetRotation(Quaternion::Euler(50, -30, 0));
    sun.AddComponent<Light>().type = engine::LightType::Directional;
    ShowCamera(false);
    controller_ = std::make_unique<FloorPageController>(scene_, *plan_, *view3D_);
    RegisterFloorSceneTemplates(TemplateRegistry::Global());
    // Made only when there is none, so the scene does not end up with two managers.
    if (!GUIManager::instance()) scene_.CreateObject("GUIManager").AddComponent<GUIManager>();
    scene_.CreateObject("FingerSelector").AddComponent<FingerSelector>();

    auto floor = std::make_shared<FloorModel>();
    floor->name = "Sample";
    floor->rooms = MakeSampleFloorRooms();
    // Each entry has two end points on a wall line, then sill and height: the first door runs
    // along x = 4 from z 4 to 5, and the first window reaches from 0.9 to 2.0 above the floor.
    floor->openings = {
        Opening(OpeningType::Door, {4, 4}, {4, 5}, 0, 2.0f, "single_door", "Room0"),          // living - kitchen
        Opening(OpeningType::Door, {1.5f, 6}, {2.7f, 6}, 0, 2.0f, "double_door", "Room0"),    // living - bedroom
        Opening(OpeningType::Door, {7, 1}, {7, 2}, 0, 2.0f, "sliding_door", "Room5"),         // hall - living
        Opening(OpeningType::Door, {3, 0}, {4.2f, 0}, 0, 2.0f, "archway", "Room0"),           // to the balcony
        Opening(OpeningType::Window, {0, 1.5f}, {0, 3.5f}, 0.9f, 1.1f, "casement_window", "Room0"),
        Opening(OpeningType::Window, {1, 10}, {3, 10}, 1.2f, 0.8f, "floor_to_ceiling_window", "Room2"),  // up to the top
        Opening(OpeningType::Window, {5, 10}, {6.2f, 10}, 0.8f, 1.2f, "blinds", "Room3"),
        Opening(OpeningType::Window, {9, 7.5f}, {9, 8.5f}, 1.0f, 0.8f, "bay_window", "Room4"),
    };
    floor->decorations = {
        Furniture("decorationDoubleBed", "Bedroom", {2, 0, 8.2f}, 0, "Room2"),
        Furniture("decorationSingleSofa", "LivingRoom", {1.2f, 0, 2.5f}, 90, "Room0"),
        Furniture("decorationSquareTable", "LivingRoom", {2.5f, 0, 2.5f}, 0, "Room0"),
        Furniture("decorationToilet", "Bathroom", {8.3f, 0, 9.2f}, 180, "Room4"),
    };
    // The sample devices in their rooms (the first build lays out their icons).
    const struct {
      const char* id;
      const char* name;
      const char* room;
      BatchControlType kind;
    } devices[] = {{"lamp-1", "Ceiling lamp", "Room0", BatchControlType::Light}, {"plug-1", "TV plug", "Room0", BatchControlType::Power},
                   {"lamp-2", "Bedside lamp", "Room2", BatchControlType::Light}, {"sensor-1", "Climate", "Room1", BatchControlType::Environment},
                   {"switch-1", "Hall switch", "Room5", BatchControlType::Switch}};
    for (const auto& d : devices) {
      NativeDevice record;
      record.deviceID = d.id;
      record.nickName = d.name;
      record.locationID = d.room;
      record.batchControlType = d.kind;
      // A device whose room ID is not on the floor is left out without a message.
      if (auto room = floor->GetRoom(d.room)) room->AddDevice(std::make_shared<DeviceModel>(record));
    }
    for (const auto& room : floor->rooms) {
      auto list = room->GetDevices();
      // One slot per device, in the order of `list`, so that centres[i] belongs to list[i] after
      // the layout.
      std::vector<Vector2> centres(list.size());
      MathUtils::LayoutDeviceInRoom(room->rectangleSegments(), centres, 1);
      for (size_t i = 0; i < list.size(); ++i) list[i]->setCenter(centres[i]);
    }
    SceneObject& o = scene_.CreateObject("Sample");
    displayer_ = &o.AddComponent<FloorDisplayer>();
    displayer_->floor = floor;
  }

  bool Command(const std::vector<std::string>& words) override {
    // False means the line was not understood; both commands take exactly one argument.
    if (words.size() != 2 || !displayer_) return false;
    if (words[0] == "mode" && (words[1] == "2d" || words[1] == "3d")) {
      const bool is3D = words[1] == "3d";
      // The mode and the camera change before the relayout, because the floor view asks the
      // controller for the mode while it lays out.
      controller_->mode = is3D ? BuildingPreviewMode::Preview3DInteractable : BuildingPreviewMode::Preview2D;
      ShowCamera(is3D);
      displayer_->LayoutChildren();
      return true;
    }
    if (words[0] == "target") {
      // An unknown word returns before anything has changed, so the old target stays and no
      // relayout runs.
      if (words[1] == "floor") controller_->target = EditTarget::Floor;
      else if (words[1] == "decoration") controller_->target = EditTarget::Decoration;
      else if (words[1] == "device") controller_->target = EditTarget::Device;
      else return false;
      displayer_->LayoutChildren();
      return true;
    }
    return false;
  }

 private:
  // One camera draws at a time: the plan camera in 2D, the 3D one otherwise.
  void ShowCamera(bool is3D) {
    plan_->gameObject().SetActive(!is3D);
    view3D_->gameObject().SetActive(is3D);
    scene_.SetMainCamera(is3D ? view3D_ : plan_);
  }

  // The cameras and the displayer belong to this scene; the page holds plain pointers to them and
  // deletes none.
  Scene& scene_;
  Camera* plan_ = nullptr;
  Camera* view3D_ = nullptr;
  std::unique_ptr<FloorPageController> controller_;
  FloorDisplayer* displayer_ = nullptr;
};

// Registers the page during static initialisation. The page's extra arguments are ignored.
PageRegistrar registrar("floor", "the sample floor through the floor view: script mode 2d|3d, target floor|decoration|device",
                        [](PageEnv& env, const std::vector<std::string>&) -> std::unique_ptr<DesktopPage> {
                          return std::make_unique<FloorPage>(env);
                        });

}  // namespace
}  // namespace quill::desktop
