/*
 * Controls which buttons the editing page's top bar shows, keeps its arrow icon in step with the
 * theme, and turns toggle changes into edit-target notifications. The segment bar works from a map
 * of target to toggle, filled in Awake or by the first setter that needs it; Start subscribes
 * through that map and OnDestroy unsubscribes by the stored ids. The entry panel only adds a close
 * button to the common popup.
 */
#include "editor/navigation_bar.h"

#include "resources/resource_manager.h"
#include "ui/themed_controls.h"

namespace quill {

const char* EditTargetPageText(EditTarget target) {
  switch (target) {
    case EditTarget::Floor: return "floor_plan";
    case EditTarget::Decoration: return "furniture";
    case EditTarget::Device: return "device";
  }
  // Reached only by a value outside the enum, which is reported as the floor plan.
  return "floor_plan";
}

// ---- NavigationBar

void NavigationBar::OnEnable() {
  if (engine::Button* check = showFloorCheckButton.get()) check->gameObject().SetActive(false);
}

void NavigationBar::LayoutForPreviewMode(BuildingPreviewMode previewMode, EditTarget) {
  const bool edit2D = previewMode == BuildingPreviewMode::Preview2D;
  // Back has its own rule: it goes away only in Preview3DInteractable, while the other three
  // controls show only in Preview2D.
  if (engine::Button* b = backButton.get()) b->gameObject().SetActive(previewMode != BuildingPreviewMode::Preview3DInteractable);
  if (engine::Button* b = showGuideButton.get()) b->gameObject().SetActive(edit2D);
  if (engine::Button* b = saveButton.get()) b->gameObject().SetActive(edit2D);
  if (SimpleToggle* t = switchFloorToggle.get()) t->gameObject().SetActive(edit2D);
}

void NavigationBar::Start() {
  UpdateArrowIcon();
  theme_.Subscribe([this](bool) { UpdateArrowIcon(); });
}

void NavigationBar::UpdateArrowIcon() {
  // With no icon name the arrow's sprite is left as it is.
  if (switchFloorArrowIcon.empty()) return;
  if (engine::SceneObject* arrow = switchFloorArrow())
    if (auto* image = arrow->GetComponent<engine::Image>())
      image->SetSprite(ResourceManager::sharedInstance().GetIconSpriteWithName(switchFloorArrowIcon));
}

engine::SceneObject* NavigationBar::switchFloorArrow() const {
  SimpleToggle* t = switchFloorToggle.get();
  return t ? t->gameObject().GetChild(1) : nullptr;
}

// ---- EditTargetSegmentBar

void EditTargetSegmentBar::Map() {
  toggleOfTarget = {{EditTarget::Floor, editFloorToggle},
                    {EditTarget::Decoration, editDecorationToggle},
                    {EditTarget::Device, editDeviceToggle}};
}

void EditTargetSegmentBar::Awake() {
  // The map copies the references, so the toggle fields must be assigned before this point.
  Map();
  // Handlers are added later, in Start, so this initial choice does not raise editTargetChanged.
  if (SimpleToggle* floor = editFloorToggle.get()) floor->SetIsOn(true);
}

void EditTargetSegmentBar::Start() {
  for (auto& [target, ref] : toggleOfTarget) {
    SimpleToggle* t = ref.get();
    if (!t) continue;
    const EditTarget which = target;
    // The new value is dropped, so going from Floor to Device can report both targets; a receiver
    // asks IsOn to tell which one was chosen.
    handlers_[target] = t->onValueChanged.Add([this, which](bool) {
      if (editTargetChanged) editTargetChanged(which);
    });
  }
}

void EditTargetSegmentBar::OnDestroy() {
  for (auto& [target, id] : handlers_)
    if (SimpleToggle* t = toggle(target)) t->onValueChanged.Remove(id);
  handlers_.clear();
}

SimpleToggle* EditTargetSegmentBar::toggle(EditTarget editTarget) const {
  auto it = toggleOfTarget.find(editTarget);
  return it == toggleOfTarget.end() ? nullptr : it->second.get();
}

bool EditTargetSegmentBar::IsOn(EditTarget editTarget) const {
  SimpleToggle* t = toggle(editTarget);
  return t && t->isOn();
}

void EditTargetSegmentBar::SetOnWithoutNotify(EditTarget editTarget) {
  // Lets the setter work before Awake has filled the map.
  if (toggleOfTarget.empty()) Map();
  for (auto& [target, ref] : toggleOfTarget)
    if (SimpleToggle* t = ref.get()) {
      // Every toggle is written, so one call both turns on the chosen target and turns off the
      // rest.
      t->SetIsOnWithoutNotify(target == editTarget);
      t->RefreshAppearance();
    }
}

void EditTargetSegmentBar::SetEnable(bool enable, EditTarget editTarget) {
  if (toggleOfTarget.empty()) Map();
  if (SimpleToggle* t = toggle(editTarget)) t->SetInteractable(enable);
}

// ---- EditEntryPanel

void EditEntryPanel::Awake() {
  showAlphaBackground = true;
  BasePopupControl::Awake();
  contentGo = &gameObject();
}

void EditEntryPanel::Start() {
  BasePopupControl::Start();
  // The handler holds a reference it can test, so a tap after the panel is destroyed does nothing.
  engine::Ref<EditEntryPanel> self(this);
  if (engine::Button* close = closeButton.get())
    close->onClick.Add([self] {
      if (EditEntryPanel* panel = self.get()) panel->Hide(false);
    });
}

}  // namespace quill
