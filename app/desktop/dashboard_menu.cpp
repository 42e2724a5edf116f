/*
 * Builds the dashboard canvas from named templates, connects the floor menu and the alarm manager,
 * and offers taps for callers that have no real finger. The constructor creates and wires
 * everything but fills in no floors; FillFloorList does that and has to run once the controller
 * has a building. The objects are created in the scene and only plain pointers to their components
 * are kept here, so the scene must outlive the use of this class.
 */
#include "desktop/dashboard_menu.h"

#include <string>

#include "app_controller/dashboard_templates.h"
#include "app_controller/debug_panels.h"
#include "engine/assets/template_registry.h"
#include "engine/scene/scene.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/selectable.h"
#include "floor_scene/floor_scene_templates.h"
#include "model/building_model.h"
#include "resources/resource_getter.h"
#include "ui/color_extension.h"
#include "ui/ui_rect_extensions.h"

namespace quill::desktop {

namespace {

// Null when no template has that name; callers must check before using the result.
engine::SceneObject* Instantiate(engine::Scene& scene, const char* name, engine::SceneObject* parent) {
  const engine::TemplateBuilder* builder = ResourceGetter::LoadTemplate(name);
  return builder ? (*builder)(scene, parent) : nullptr;
}

engine::RectTransform& Box(engine::Scene& scene, const std::string& name, engine::SceneObject* parent, AnchorPresets anchors,
                           engine::Vector2 size, engine::Vector2 position, PivotPresets pivot) {
  engine::SceneObject& o = scene.CreateObject(name, parent);
  engine::RectTransform& r = engine::UseRect(o);
  UiRectExtensions::SetAnchorPresets(r, anchors);
  UiRectExtensions::SetPivotPresets(r, pivot);
  // Size and position are written after the presets, so they hold whatever the preset helpers
  // change on the rect.
  r.SetSizeDelta(size);
  r.SetAnchoredPosition(position);
  return r;
}

// The debug row of group buttons along the bottom edge and the frame-rate text at the top right.
TestFilter* AddDebugPanels(engine::Scene& scene, engine::SceneObject& canvas) {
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
    // Buttons are 152 wide at a step of 164, which leaves gaps of 12: button 0 starts at 8, button
    // 5 at 8 + 5 * 164 = 828 and ends at 980, inside the 984 wide row.
    engine::RectTransform& b = Box(scene, labels[i], &row.gameObject(), AnchorPresets::MiddleLeft, {152, 96},
                                   {8 + i * 164.0f, 0}, PivotPresets::MiddleLeft);
    auto& card = b.gameObject().AddComponent<engine::Image>();
    // Half the height of 96, which makes the ends fully round.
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
    // The index is captured by value and equals the label's place in btnList, so labels must be
    // appended in button order. The filter is captured as the component itself, not a local copy.
    button.onClick.Add([&filter, i] { filter.Filter(i); });
  }
  // The test panel: its theme buttons work through the theme manager.
  auto& panel = scene.CreateObject("TestMain", &canvas).AddComponent<TestMain>();
  panel.floor2DScaleMax = AppController::floor2DScaleMax;
  panel.floor2DScaleMin = AppController::kFloor2DScaleMinDefault;
  return &filter;
}

}  // namespace

DashboardMenu::DashboardMenu(engine::Scene& scene, AppController& controller, bool debugPanels) : controller_(controller) {
  // Both registrations come before the Instantiate calls below, which look templates up by name.
  RegisterDashboardTemplates(engine::TemplateRegistry::Global());
  RegisterFloorSceneTemplates(engine::TemplateRegistry::Global());  // the floor views' device icons
  engine::SceneObject& canvasObject = scene.CreateObject("DashboardCanvas");
  canvasObject.AddComponent<engine::Canvas>().FitToScreen();
  canvasObject.AddComponent<engine::CanvasScaler>();

  engine::SceneObject* flash = Instantiate(scene, "AlarmFlash", &canvasObject);
  engine::SceneObject* menuObject = Instantiate(scene, "LeftSideMenu", &canvasObject);
  // Stays null when the template or its component is missing; FillFloorList and TapFloor then do
  // nothing.
  menu_ = menuObject ? menuObject->GetComponent<LeftSideMenuneMgr>() : nullptr;
  if (menu_) {
    // Through the live instance: the menu outlives the controller once Back leaves the module.
    menu_->focusFloorChangedDelegate = [](AreaType type, int index) {
      if (AppController* c = AppController::sharedInstance()) c->OnChouseFloor(type, index);
    };
    // Runs after the delegate is set, so a floor choice made during setup would already reach the
    // controller.
    menu_->Setup();
  }
  auto& alarms = scene.CreateObject("AlarmManager").AddComponent<AlarmManager>();
  alarms.alarmFlash = flash;
  alarms.leftSideMenue = menuObject;
  // The flash and the menu object are assigned before Setup, so it can already use them; either
  // may be null if its template was not found.
  alarms.Setup();
  alarms_ = &alarms;
  if (debugPanels) filter_ = AddDebugPanels(scene, canvasObject);
}

void DashboardMenu::FillFloorList() {
  const auto& building = controller_.abstractLayer.buildingModel();
  if (!menu_) return;
  // Without a building the menu gets a null list and index 0, while the alarm manager is not
  // updated at all.
  menu_->SetFloorList(building ? &building->floors : nullptr, building ? building->selectedFloorIndex : 0);
  if (building) alarms_->OnDeviceUpdate(building->floors);
}

bool DashboardMenu::TapFloor(int index) {
  if (!menu_) return false;
  for (FloorMenueItem* item : menu_->floorItems())
    if (item->floorIndex() == index) {
      // Presses the item's own button, so the choice takes the same path as a user's tap. An item
      // without a button still counts as found and returns true.
      if (auto* button = item->gameObject().GetComponent<engine::Button>()) button->Press();
      return true;
    }
  return false;
}

bool DashboardMenu::TapDebugFilter(int index) {
  if (!filter_) return false;
  // Calls the filter directly with the index a button's click handler would pass, without pressing
  // the button itself.
  filter_->Filter(index);
  return true;
}

}  // namespace quill::desktop
