// The wiring of the editor's bars: the navigation bar's switch-floor toggle, guide and
// check-result buttons, the edit-target bar, the guide topic list's closing and the icon-size
// button. Back, preview, save, undo, redo and the preview's save button are wired beside the
// start-up (floor2d_editor.cpp).
#include "app_controller/app_controller.h"
#include "editor/editor_menus.h"
#include "editor/floor2d_editor.h"
#include "editor/floors_and_rooms_state.h"
#include "engine/tween/tween.h"
#include "engine/widgets/graphic.h"
#include "host/multi_platform_api.h"
#include "services/zent_logger.h"
#include "ui/themed_controls.h"

namespace quill {

namespace {
constexpr float kArrowTurnSeconds = 0.3f;
}  // namespace

void Floor2DEditor::SetupBarActions() {
  NavigationBar* nav = bars.navigation.get();
  if (nav) {
    // The bar's own buttons are the editor's back and save buttons.
    if (!backButton && nav->backButton) backButton = nav->backButton;
    if (!saveButton && nav->saveButton) saveButton = nav->saveButton;
    if (engine::Button* check = nav->showFloorCheckButton.get()) {
      check->onClick.Add([this] { FloorCheckButtonClicked(); });
      // The bar's badge is the check results' button, its error count the "Count" child.
      if (!guideUi.showFloorCheckButton) {
        guideUi.showFloorCheckButton = &check->gameObject();
        if (engine::SceneObject* count = check->gameObject().FindChild("Count"))
          guideUi.showFloorCheckButtonText = count->GetComponent<engine::Text>();
      }
    }
    if (SimpleToggle* toggle = nav->switchFloorToggle.get()) {
      toggle->onValueChanged.Add([this](bool on) { SwitchFloorToggleChanged(on); });
      // Closing the floor list from anywhere turns the toggle off with it.
      if (!floorsAndRooms().switchFloorToggle) floorsAndRooms().switchFloorToggle = toggle;
    }
    if (!floorsAndRooms().floorTitleText && nav->switchFloorTitle) floorsAndRooms().floorTitleText = nav->switchFloorTitle;
    if (engine::Button* guide = nav->showGuideButton.get()) guide->onClick.Add([this] { ShowGuideButtonClicked(); });
  }
  if (EditTargetSegmentBar* segments = bars.segments.get())
    segments->editTargetChanged = [this](EditTarget target) { EditTargetChanged(target); };
  if (MultiGraphicsButton* iconSize = deviceIconSettingBtn.get())
    iconSize->onClick.Add([this] { ShowSwitchDeviceIconSizeList(); });
}

void Floor2DEditor::SwitchFloorToggleChanged(bool isOn) {
  if (NavigationBar* nav = bars.navigation.get())
    if (engine::SceneObject* arrow = nav->switchFloorArrow()) {
      engine::tween::Kill(arrow->transform());
      engine::tween::LocalRotate(arrow->transform(), {0, 0, isOn ? 180.0f : 0.0f}, kArrowTurnSeconds);
    }
  if (isOn) {
    ShowSwitchFloorList();
    HideFloorCheckResultList();
    return;
  }
  AppController* c = controller();
  Report("btn_click_edit", {{"page", std::string(EditTargetPageText(c ? c->editTarget() : EditTarget::Floor))},
                            {"btn", std::string("menu_expand")},
                            {"data", std::string("fold")}});
  HideSwitchFloorList();
}

void Floor2DEditor::ShowGuideButtonClicked() {
  AppController* c = controller();
  Report("btn_click_edit", {{"page", std::string(EditTargetPageText(c ? c->editTarget() : EditTarget::Floor))},
                            {"btn", std::string("user_guide")},
                            {"data", std::string("spread")}});
  ShowUserGuideList();
  bars.guideListShowing = true;
  ShowUndoRedoButtons(false);
}

bool Floor2DEditor::UndoRedoShownByPage() const {
  AppController* c = controller();
  if (!c || !c->is2D()) return false;
  ALDataContext* data = context();
  if (!data || !data->currentFloorModel()) return false;
  return c->editTarget() == EditTarget::Floor || c->editTarget() == EditTarget::Decoration;
}

void Floor2DEditor::GuideListBackgroundClicked() {
  AppController* c = controller();
  Report("btn_click_edit", {{"page", std::string(EditTargetPageText(c ? c->editTarget() : EditTarget::Floor))},
                            {"btn", std::string("user_guide")},
                            {"data", std::string("fold")}});
  HideUserGuideList();
}

void Floor2DEditor::EditTargetChanged(EditTarget target) {
  AppController* c = controller();
  if (!c) return;
  // Each choice reports the old toggle turning off as well: only the one now on counts.
  if (EditTargetSegmentBar* segments = bars.segments.get(); segments && !segments->IsOn(target)) return;
  if (target == c->editTarget()) return;
  EditMenuClicked(target);
  if (ALDataContext* data = context()) data->RefreshCacheData();
}

void Floor2DEditor::FloorCheckButtonClicked() {
  if (isFloorCheckResultListShowing()) HideFloorCheckResultList();
  else ShowFloorCheckResultList();
}

}  // namespace quill
