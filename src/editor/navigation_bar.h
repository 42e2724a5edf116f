// The 2D editing page's bars: the navigation bar at the top (back, the current floor's name with
// the switch-floor toggle, the guide, check-result and save buttons), the edit-target segment bar
// (floor plan, furniture, devices) and the small entry panel nothing opens. The editor wires them
// at start-up (Floor2DEditor::SetupUserActions).
//
// Main thread only.
#pragma once

#include <functional>
#include <map>

#include "engine/scene/ref.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/selectable.h"
#include "floor_scene/plan_interfaces.h"
#include "ui/base_popup_control.h"
#include "ui/gui_manager.h"

namespace quill {

class SimpleToggle;

class NavigationBar : public engine::Component {
 public:
  NavigationBar() { SetTicks(false); }

  engine::Ref<engine::Button> backButton;
  engine::Ref<engine::Button> saveButton;
  engine::Ref<engine::Button> showGuideButton;
  engine::Ref<engine::Text> switchFloorTitle;
  // Its second child is the arrow that turns while the floor list is open.
  engine::Ref<SimpleToggle> switchFloorToggle;
  engine::Ref<engine::Button> showFloorCheckButton;
  // The arrow's themed icon; empty: the arrow keeps its sprite.
  std::string switchFloorArrowIcon;

  // Shows the controls of a view mode (the target is not used).
  void LayoutForPreviewMode(BuildingPreviewMode previewMode, EditTarget editTarget);
  // The switch-floor toggle's arrow; null when the toggle has fewer than two children.
  engine::SceneObject* switchFloorArrow() const;

 protected:
  void OnEnable() override;
  void Start() override;
  void OnDestroy() override { theme_.Unsubscribe(); }

 private:
  void UpdateArrowIcon();
  ThemeListener theme_;
};

class EditTargetSegmentBar : public engine::Component {
 public:
  EditTargetSegmentBar() { SetTicks(false); }

  // Raised for every change of a toggle's value, on or off, with that toggle's target.
  std::function<void(EditTarget)> editTargetChanged;
  engine::Ref<SimpleToggle> editFloorToggle;
  engine::Ref<SimpleToggle> editDecorationToggle;
  engine::Ref<SimpleToggle> editDeviceToggle;
  engine::Ref<engine::ToggleGroup> toggleGroup;
  std::map<EditTarget, engine::Ref<SimpleToggle>> toggleOfTarget;

  // Shows `editTarget` chosen without raising editTargetChanged.
  void SetOnWithoutNotify(EditTarget editTarget);
  void SetEnable(bool enable, EditTarget editTarget);
  // Whether the toggle of that target is on now.
  bool IsOn(EditTarget editTarget) const;
  SimpleToggle* toggle(EditTarget editTarget) const;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Map();
  std::map<EditTarget, uint64_t> handlers_;
};

class EditEntryPanel : public BasePopupControl {
 public:
  std::vector<engine::Ref<engine::Button>> buttons;
  engine::Ref<engine::Button> closeButton;

 protected:
  void Awake() override;
  void Start() override;
};

// The bars of one editor instance, as the scene gives them (each may be missing).
struct EditorBars {
  engine::Ref<NavigationBar> navigation;
  engine::Ref<EditTargetSegmentBar> segments;
  // Whether the guide topic list is open (the list itself comes with the guides).
  bool guideListShowing = false;
};

// The analytics page text of an edit target.
const char* EditTargetPageText(EditTarget target);

}  // namespace quill
