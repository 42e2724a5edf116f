// --page elements: a contact sheet of the floor's elements: every door and window (its plan symbol
// and, beside it, its 3D model fitted to the same width), every furniture kind, and a device icon
// in each state (online, offline, charging, low battery, critical alarm, a group, a sensor).
//
// Script lines: "view 2d" looks straight down as the plan editor does; "view 3d" looks at the sheet
// from the side at a slant, as the 3D views do; "tapdevice N" taps device icon N (the 3D main view's
// tap: the fake host logs the click).
#include <cmath>
#include <filesystem>

#include "desktop/pages.h"
#include "module/quill_module_scene.h"
#include "desktop/plan_stand_in.h"
#include "engine/assets/archive.h"
#include "engine/assets/built_bundle.h"
#include "engine/assets/template_registry.h"
#include "engine/base/log.h"
#include "engine/scene/camera.h"
#include "engine/scene/light.h"
#include "engine/scene/renderers.h"
#include "engine/scene/scene.h"
#include "floor_scene/decoration_element.h"
#include "floor_scene/device_element.h"
#include "floor_scene/floor_scene_templates.h"
#include "floor_scene/furniture_models.h"
#include "floor_scene/opening_element.h"
#include "host/desktop/desktop_host.h"
#include "host/desktop/sample_data.h"
#include "host/native_method_center.h"
#include "model/decoration_model.h"
#include "model/device_model.h"
#include "model/opening_model.h"
#include "resources/resource_manager.h"
#include "store/al_data_context.h"

namespace quill::desktop {
namespace {

using namespace engine;

// Half the height of world the plan camera shows: z from -16 to 16. The sheet's content runs from
// the doors at z 13.2 down to the device labels that start at -14, so both ends keep a margin.
constexpr float kHalfHeight = 16;

// The stand-in controller with a switchable mode (the sheet shows 3D models in the 3D view).
class SheetController final : public IPlanController {
 public:
  explicit SheetController(Camera& camera) : inner_(camera) {}
  BuildingPreviewMode mode = BuildingPreviewMode::Preview2D;

  bool isOrientationLandscape() const override { return false; }
  const LiveStringTable& strings() const override { return inner_.strings(); }
  Camera* camera2D() override { return inner_.camera2D(); }
  // The page has one camera, and SetView switches its projection, so the 2D and the 3D accessor
  // must both return it.
  Camera* camera3D() override { return inner_.camera2D(); }
  IFreeCamera* freeCamera() override { return nullptr; }
  float ScreenSizeToWorld2D(float s) override { return inner_.ScreenSizeToWorld2D(s); }
  float World2DSizeToScreen(float s) override { return inner_.World2DSizeToScreen(s); }
  float InverseTransformScreenSize(const Transform& t, float s) override { return inner_.InverseTransformScreenSize(t, s); }
  float wall2DLineWidth() override { return inner_.wall2DLineWidth(); }
  float floor2DScale() const override { return inner_.floor2DScale(); }
  RenderQualityLevel QualityLevel() const override { return RenderQualityLevel::High; }
  // Elements learn the view from here. Assigning mode redraws nothing by itself, which is why
  // SetView follows it with LazyUpdate calls.
  BuildingPreviewMode previewMode() const override { return mode; }
  EditTarget editTarget() const override { return EditTarget::Floor; }
  Vector3 WallPanningAdsorbDelegate(RoomController*, const std::shared_ptr<LinearWallModel>&, Vector3 d,
                                    FingerGestureState) override {
    return d;
  }
  void MoveDecorationElement(DecorationElement*, FingerGestureState, Vector3) override {}
  void WallMenuClickDelegate(ToolMenu*, const ToolMenuItem&) override {}
  ToolMenuClickDelegate WrapStashCommandMenuClick(ToolMenuClickDelegate inner) override { return inner; }
  FloorDisplayer* currentDisplayer() override { return nullptr; }
  const engine::ModelResourceConfig& ModelResourceConfig() const override { return inner_.ModelResourceConfig(); }
  UserCache& userCache() override { return inner_.userCache(); }
  IPlanEditor* CurrentFloor2DEditor() override { return nullptr; }

 private:
  DesktopPlanController inner_;
};

class ElementsPage final : public DesktopPage {
 public:
  explicit ElementsPage(PageEnv& env) : scene_(env.scene) {
    // Opened only when no main bundle is set, so one that is already in place is kept.
    if (!ResourceManager::mainBundle) ResourceManager::mainBundle = Archive::Open(kBuiltMainBundlePath);
    SceneObject& camObject = scene_.CreateObject("Camera");
    camera_ = &camObject.AddComponent<Camera>();
    camera_->nearClipPlane = 0.1f;
    camera_->farClipPlane = 200;
    camera_->backgroundColor = Color::white;
    scene_.SetMainCamera(camera_);
    // The controller is installed as the global instance before any element is created, so
    // elements that ask for it while being built find this one.
    controller_ = std::make_unique<SheetController>(*camera_);
    SetInstance(controller_.get());
    // Must come before Devices(), which looks up DeviceTemplate in this registry and uses the
    // result directly.
    RegisterModuleTemplates(TemplateRegistry::Global());
    // The sample icons the fake host copies for its devices, read from where the build put them.
    data_ = std::make_unique<ALDataContext>();
    data_->dashboardContext.deviceIconCacheDirectory = BuiltSampleFolder().string();
    // Taps go to the fake host through the bridge (an earlier one, if any, stays in charge).
    bridge_.Activate();

    SceneObject& sun = scene_.CreateObject("Sun");
    sun.transform().SetEulerAngles({55, -35, 0});
    Light& light = sun.AddComponent<Light>();
    light.type = engine::LightType::Directional;
    light.intensity = 1.0f;
    light.color = Color::FromRgb(0xFFF6E8);

    Openings();
    Furniture();
    Devices();
    // Comes last because it walks the opening, label, furniture and device lists that the three
    // calls above fill.
    SetView(false);
  }

  // Returns false for words it does not know and for a device index out of range. With "view", any
  // second word other than "3d" selects the plan.
  bool Command(const std::vector<std::string>& words) override {
    if (words.size() == 2 && words[0] == "view") {
      SetView(words[1] == "3d");
      return true;
    }
    if (words.size() == 2 && words[0] == "tapdevice") {
      // N counts from zero in the order Devices() creates the icons: 0 is "online", 7 is "sensor",
      // and 8 is refused.
      const size_t i = static_cast<size_t>(std::strtoul(words[1].c_str(), nullptr, 10));
      if (i >= devices_.size()) return false;
      const BuildingPreviewMode before = controller_->mode;
      // The tap needs the interactable 3D mode whichever view is showing. The mode is put back
      // straight after, and no LazyUpdate runs in between, so the command itself asks for no
      // redraw.
      controller_->mode = BuildingPreviewMode::Preview3DInteractable;
      devices_[i]->SelfFingerTaped();
      controller_->mode = before;
      return true;
    }
    return false;
  }

  void Stop() override {
    data_.reset();
    bridge_.Deactivate();
    // The global instance is a raw pointer to a controller this page owns, so it must be cleared
    // before the page is destroyed. The comparison leaves alone a controller that something else
    // has installed since.
    if (IPlanController::instance() == controller_.get()) SetInstance(nullptr);
  }

 private:
  static void SetInstance(IPlanController* c) { IPlanController::SetInstance(c); }

  void SetView(bool is3D) {
    // Set before the LazyUpdate calls at the end, so that elements reading previewMode() update
    // for the new view and not the old one.
    controller_->mode = is3D ? BuildingPreviewMode::Preview3D : BuildingPreviewMode::Preview2D;
    if (is3D) {
      camera_->orthographic = false;
      camera_->fieldOfView = 50;
      // From 30 up and 24.5 back from the target, the camera looks down at about 51 degrees.
      camera_->transform().SetPosition({0, 30, -24});
      camera_->transform().LookAt({0, 0, 0.5f});
    } else {
      camera_->orthographic = true;
      camera_->orthographicSize = kHalfHeight;
      // With an orthographic camera the height of 50 does not affect the scale; it only has to
      // keep the sheet between the clip planes at 0.1 and 200.
      camera_->transform().SetPositionAndRotation({0, 50, 0}, Quaternion::Euler(90, 0, 0));
    }
    // The plan symbols belong to the plan; in 3D the models stand for them. Labels lie on the
    // floor in 3D, above everything in the plan.
    for (OpeningElement* e : openings_) e->gameObject().SetActive(!is3D);
    // Only the height changes; x and z stay as Label() placed them. The plan height of 3.5 is the
    // same offset Label() uses.
    for (SceneObject* label : labels_) {
      Vector3 p = label->transform().position();
      p.y = is3D ? 0.02f : 3.5f;
      label->transform().SetPosition(p);
    }
    for (DecorationElement* e : furniture_) e->LazyUpdate();
    for (DeviceElement* d : devices_) d->LazyUpdate();
  }

  // Lays text flat, facing up, and records it so SetView can change its height. The anchor is the
  // top centre, so the text hangs from the given point towards lower z, clear of the item above
  // it.
  void Label(const std::string& text, Vector3 at) {
    SceneObject& o = scene_.CreateObject("Label-" + text);
    o.transform().SetPosition(at + Vector3{0, 3.5f, 0});
    o.transform().SetEulerAngles({90, 0, 0});
    TextMesh& t = o.AddComponent<TextMesh>();
    t.text = text;
    t.fontSize = 3;
    t.anchor = TextAnchor::UpperCenter;
    t.alignment = TextAlignment::Center;
    t.color = Color::FromRgb(kPlanTextColor, 0.7f);
    t.richText = false;
    labels_.push_back(&o);
  }

  // Top band: each opening's symbol on a wall line, its 3D model just below it.
  void Openings() {
    struct Item {
      const char* id;
      OpeningType type;
    };
    const Item items[] = {{"single_door", OpeningType::Door},     {"double_door", OpeningType::Door},
                          {"sliding_door", OpeningType::Door},    {"archway", OpeningType::Door},
                          {"casement_window", OpeningType::Window}, {"blinds", OpeningType::Window},
                          {"bay_window", OpeningType::Window},    {"floor_to_ceiling_window", OpeningType::Window}};
    // Two rows of four: columns at x -4.5, -1.5, 1.5 and 4.5, the doors at z 13.2 and the windows
    // at 9. For example i = 5, "blinds", lands at x -1.5, z 9.
    for (int i = 0; i < 8; ++i) {
      const float x = -4.5f + 3.0f * static_cast<float>(i % 4);
      const float z = i < 4 ? 13.2f : 9.0f;
      const float L = std::string(items[i].id) == "double_door" ? 1.5f : 1.2f;
      // The opening is given by its two end points, centred on x: the double door at x -1.5 runs
      // from -2.25 to -0.75.
      auto model = std::make_shared<OpeningModel>(items[i].type, Vector3{x - L / 2, 0, z}, Vector3{x + L / 2, 0, z}, 2.0f, items[i].id);
      WallStub(x, z, L);
      // When no element comes back, the symbol is left out, but the wall, the model and the label
      // are still placed.
      if (OpeningElement* e = OpeningElement::Instantiate(scene_, nullptr, model)) {
        e->setOpeningWithoutUpdate(model);
        e->SetNeedUpdate(false);
        openings_.push_back(e);
      }
      if (const TemplateBuilder* t = ResourceManager::sharedInstance().Decoration3DTemplateByName(items[i].id)) {
        SceneObject* o = (*t)(scene_, nullptr);
        // Measured while the model is still unscaled, since the bounds would otherwise include the
        // scale worked out from them.
        const float nominal = PartsWidth(*o);
        o->transform().SetPosition({x, 0, z - 1.4f});
        // Only the width is fitted; height and depth keep their size. A model 2.4 wide for a 1.2
        // opening gets an x scale of 0.5. The check avoids dividing by zero when the model has no
        // mesh renderers.
        if (nominal > 0) o->transform().SetLocalScale({L / nominal, 1, 1});
      }
      Label(items[i].id, {x, 0, z - 1.9f});
    }
  }

  // Width along x of the box around all mesh renderers found under the object, or 0 when there are
  // none. The first renderer's bounds start the box, because growing a default one could pull in a
  // point that belongs to no part.
  static float PartsWidth(SceneObject& o) {
    bool any = false;
    Bounds b;
    for (SceneObject* d : o.Descendants(true))
      for (MeshRenderer* r : d->GetComponents<MeshRenderer>()) {
        if (!any) b = r->bounds(); else b.Encapsulate(r->bounds());
        any = true;
      }
    return any ? b.size().x : 0;
  }

  // A short wall either side of an opening, so the symbol reads as sitting in a wall.
  void WallStub(float x, float z, float L) {
    for (int side = -1; side <= 1; side += 2) {
      SceneObject& o = scene_.CreateObject("Wall");
      auto& f = o.AddComponent<MeshFilter>();
      f.sharedMesh = MakeBoxMesh({0.5f, 0.05f, 0.08f});
      auto& r = o.AddComponent<MeshRenderer>();
      auto m = std::make_shared<Material>("Quill/Unlit");
      m->SetColor(Color::FromRgb(kPlanTextColor));
      r.SetSharedMaterial(m);
      // The 0.25 is half the stub's length, so its inner end meets the opening's edge. For L = 1.2
      // the centres lie 0.85 either side of x and the stubs cover 0.6 to 1.1, short of the
      // neighbouring opening 3 away.
      o.transform().SetPosition({x + side * (L / 2 + 0.25f), 0.2f, z});
    }
  }

  // Middle band: the 33 kinds in rows of 6.
  void Furniture() {
    const auto& kinds = FurnitureKinds();
    for (size_t i = 0; i < kinds.size(); ++i) {
      // For example i = 8 gives column 2, row 1, so x -1.2 and z 1.6. With 33 kinds the last row
      // is 5, at z -10, which stays above the device row at -13.2.
      const int col = static_cast<int>(i % 6), row = static_cast<int>(i / 6);
      const float x = -6.0f + 2.4f * static_cast<float>(col);
      const float z = 4.5f - 2.9f * static_cast<float>(row);
      auto model = std::make_shared<DecorationModel>(kinds[i], kinds[i], DecorationCategory("Others"));
      model->position = {x, 0, z};
      if (DecorationElement* e = DecorationElement::Instantiate(scene_, nullptr, model)) {
        e->SetNeedUpdate(false);
        furniture_.push_back(e);
      }
      // Cuts the first ten characters, the length of "decoration", so "decorationSofa" would be
      // labelled "Sofa". A kind shorter than that would make substr throw.
      std::string name = kinds[i].substr(std::string("decoration").size());
      Label(name, {x, 0, z - 1.2f});
    }
  }

  // Bottom row: one icon per state.
  void Devices() {
    struct Item {
      const char* name;
      DeviceType type;
      DeviceState state;
      bool charging, low;
      AlarmState alarm;
      CornerMarkType mark;
    };
    // The order here fixes both the icons' places from left to right and the numbers tapdevice
    // takes. The loop below runs to 8, so it must change along with this table.
    const Item items[] = {
        {"online", DeviceType::Light, DeviceState::ON, false, false, AlarmState::NO_ALARM, CornerMarkType::None},
        {"off", DeviceType::Light, DeviceState::OFF, false, false, AlarmState::NO_ALARM, CornerMarkType::BlueTooth},
        {"offline", DeviceType::Plug, DeviceState::OFF_LINE, false, false, AlarmState::NO_ALARM, CornerMarkType::None},
        {"charging", DeviceType::Camera, DeviceState::ON, true, false, AlarmState::NO_ALARM, CornerMarkType::Remote},
        {"low battery", DeviceType::DoorLock, DeviceState::ON, false, true, AlarmState::NO_ALARM, CornerMarkType::Matter},
        {"alarm", DeviceType::Sensor, DeviceState::ON, false, false, AlarmState::Critical, CornerMarkType::None},
        {"group", DeviceType::Group, DeviceState::ON, false, false, AlarmState::NO_ALARM, CornerMarkType::None},
        {"sensor", DeviceType::Sensor, DeviceState::ON, false, false, AlarmState::NO_ALARM, CornerMarkType::None},
    };
    SceneObject& floor = scene_.CreateObject("DeviceFloor");
    for (int i = 0; i < 8; ++i) {
      const Item& it = items[i];
      // Sample devices of the fake host (so a tap reaches one it knows), set to the state shown.
      NativeDevice r = SampleOfType(it.type == DeviceType::Group ? DeviceType::Light : it.type, i);
      r.nickName = it.name;
      r.deviceType = it.type;
      r.state = it.state;
      r.alarm = it.alarm;
      r.cornerMarkType = it.mark;
      r.deviceMIC = "MIC-sheet";
      // Rows that are neither charging nor low keep whatever battery data their sample has.
      if (it.charging || it.low) r.batteryInfo = BatteryInfo{0.3f, it.charging, it.low};
      const std::string icon(IconFileName(it.type == DeviceType::Group ? DeviceType::Light : it.type));
      r.iconOn = icon;
      r.iconOff = it.type == DeviceType::Light ? std::string(kLightOffIcon) : icon;
      if (it.type == DeviceType::Sensor)
        r.deviceData = R"({"supportTemperature":true,"supportHumidity":true,"temperature":21.5,"humidity":0.45})";
      SceneObject* o = (*TemplateRegistry::Global().Find("DeviceTemplate"))(scene_, &floor);
      auto* e = o->GetComponent<DeviceElement>();
      // The floor and the model's position are both set before setDevice, so the element has its
      // surroundings when it receives the device.
      e->floor = &floor;
      auto model = std::make_shared<DeviceModel>(r);
      // The second coordinate is the sheet's z. The eight icons run from x -5.95 to 5.95 in steps
      // of 1.7, centred on the sheet.
      model->ChangePosition({-5.95f + 1.7f * static_cast<float>(i), -13.2f});
      e->setDevice(model);
      devices_.push_back(e);
      Label(it.name, {model->center().x, 0, -14.0f});
    }
  }

  // Picks among the samples of one type by index, wrapping round, so rows of the same type can
  // show different devices: with three lights, indexes 0, 1 and 6 give the first, the second and
  // the first again. With no match it returns a default device that has only an ID made from the
  // index, and the caller fills in the rest.
  static NativeDevice SampleOfType(DeviceType type, int index) {
    // Built once and never changed, so the pointers collected below stay valid.
    static const std::vector<NativeDevice> samples = MakeSampleDevices();
    std::vector<const NativeDevice*> matches;
    for (const NativeDevice& d : samples)
      if (d.deviceType == type) matches.push_back(&d);
    if (!matches.empty()) return *matches[static_cast<size_t>(index) % matches.size()];
    NativeDevice none;
    none.deviceID = "sheet-" + std::to_string(index);
    return none;
  }

  Scene& scene_;
  Camera* camera_ = nullptr;
  std::unique_ptr<SheetController> controller_;
  std::unique_ptr<ALDataContext> data_;
  NativeMethodCenter bridge_;
  // The pointers in these four lists do not own anything: the objects were created in the scene,
  // so the lists are usable only while those objects exist.
  std::vector<OpeningElement*> openings_;
  std::vector<SceneObject*> labels_;
  std::vector<DecorationElement*> furniture_;
  std::vector<DeviceElement*> devices_;
};

// Constructed during static initialisation, which makes the page known by name; the page itself is
// built only when the factory is called.
const PageRegistrar kRegistrar("elements", "doors, windows, furniture and device icons: a contact sheet (view 2d|3d, tapdevice N)",
                               [](PageEnv& env, const std::vector<std::string>&) -> std::unique_ptr<DesktopPage> {
                                 return std::make_unique<ElementsPage>(env);
                               });

}  // namespace
}  // namespace quill::desktop
