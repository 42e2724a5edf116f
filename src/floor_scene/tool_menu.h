// Tool menus: a popup of tool buttons, one per item, in a vertical list (ToolMenu) or in a row
// (ToolMenuHorizontal). The editor's bars under a selected room, wall, door, window or furniture
// item and the split menu beside a wall's breakpoint are row menus made from the template
// "ToolMenuHorizontal"; each button comes from one of the "MenuButtonItem..." templates chosen by
// the item (tool_menu_templates.cpp).
//
// A press on an enabled item goes to menuClickDelegate; on a disabled one it runs the item's
// disableOnClick only. An item with needSelectedState marks its button selected and every other
// one unselected.
//
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/ref.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/selectable.h"
#include "floor_scene/plan_interfaces.h"
#include "ui/base_popup_control.h"

namespace engine {
class HorizontalLayoutGroup;
class ScrollRect;
}  // namespace engine

namespace quill {

class MultiGraphicsButton;

class ToolMenu : public BasePopupControl {
 public:
  // Inset above and below the buttons of the vertical list.
  static constexpr float TopInset = 20;
  // What the screen keeps free beside a menu: its length is at most min(parent w, h) minus this.
  static constexpr float kParentMargin = 304 + 232;
  static constexpr float kUnlimited = 1e9f;

  ToolMenuClickDelegate menuClickDelegate;
  // Template parts.
  engine::Ref<engine::SceneObject> scrollViewContent;
  engine::Ref<engine::SceneObject> rootContainer;
  engine::Ref<engine::SceneObject> menuTitleObject;
  engine::Ref<engine::Image> roundBackground;
  // The menu whose button opened this one.
  engine::Ref<ToolMenu> parentMenu;

  virtual void ShowRoundBackgroundShadow(float cornerRadius);
  // Replaces the buttons by one button per item and sizes the menu for them.
  virtual void SetupMenuItems(const std::vector<ToolMenuItem>& items, std::function<void()> backgroundClicked,
                              bool alignLeft, float topPadding, float leftPadding, const std::string& menuTitle);

  // The button at that position; null outside 0..count-1.
  engine::SceneObject* ButtonAtIndex(int index) const;
  // The position of an equal item among the items last set up; -1 when none.
  int IndexOfItem(const ToolMenuItem& item) const;
  // Unselects every button, then gives `button` the selected look when `isSelected`.
  void SelectButton(engine::SceneObject* button, bool isSelected);
  void DeselecteAllButton();
  // Destroys every button.
  void ClearChildren();
  // A press on `button` for `item`.
  void ButtonClicked(engine::SceneObject* button, const ToolMenuItem& item);

  const std::vector<ToolMenuItem>& items() const { return _items; }
  int buttonCount() const { return static_cast<int>(_buttons.size()); }
  // The button's selected look.
  bool IsButtonSelected(int index) const;
  // The template name the item's button is made from.
  static std::string TemplateNameForItem(const ToolMenuItem& item, bool alignLeft);
  // The largest length a menu may take inside a parent of that size; kUnlimited when the parent
  // is smaller than the margins.
  static float MaxLengthInParent(engine::Vector2 parentSize);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void onClickBackground() override;

  // Makes and fills the button of one item inside the container; null when its template is
  // missing.
  engine::SceneObject* MakeButton(const ToolMenuItem& item, bool alignLeft);
  engine::Vector2 ParentSize() const;

  engine::Ref<engine::SceneObject> _container;
  engine::Ref<engine::Text> menuTitleText;
  engine::Ref<engine::ScrollRect> scrollRect;
  std::vector<engine::Ref<engine::SceneObject>> _buttons;
  std::vector<ToolMenuItem> _items;
  std::function<void()> backgroundClicked;
  bool partsTaken_ = false;

  // Takes the template parts once (the menu may be filled before it first wakes).
  void TakeParts();
};

class ToolMenuHorizontal : public ToolMenu {
 public:
  static constexpr float kMaxHeight = 184;
  // The strip at the right end that shows, while more buttons lie to the right, that the row scrolls.
  static constexpr float kScrollCueWidth = 56;
  ToolMenuHorizontal() { SetTicks(true); }
  engine::Ref<engine::HorizontalLayoutGroup> horizontalLayoutGroup;
  // Template part: the cue over the row's right end (hidden when the row does not scroll).
  engine::Ref<engine::SceneObject> scrollCue;

  // A row longer than the menu may be ends at the last button that shows whole, with the scroll
  // cue after it.
  void SetupMenuItems(const std::vector<ToolMenuItem>& items, std::function<void()> backgroundClicked,
                      bool alignLeft, float topPadding, float leftPadding, const std::string& menuTitle) override;
  // For a menu given a fixed width: the buttons share what the padding and spacing leave, each at
  // most its own width, so every one shows whole (their titles shrink to fit).
  void FitButtonsToWidth(float width);
  // Whether buttons lie beyond the row's right end.
  bool ScrollsFurther();
  // The cue's tap: the row scrolls on by the width it shows less one button's overlap (clamped
  // at its end), so the next buttons come into view.
  void ScrollOn();

 protected:
  void Awake() override;
  void LateUpdate() override;
};

// A popup with a cancel and a break button; nothing opens it.
class BreakpointMenu : public BasePopupControl {
 public:
  engine::Ref<engine::Button> cancelButton;
  engine::Ref<engine::Button> breakButton;
};

// Where the split menu goes beside a breakpoint canvas of side S for a wall running along d.
struct BreakPointMenuPlacement {
  bool moved = false;  // false: position and pivot stay as they were
  engine::Vector2 anchoredPosition;
  engine::Vector2 pivot;
  engine::RectEdge arrowEdge = engine::RectEdge::Top;
};
BreakPointMenuPlacement PlaceBreakPointMenu(engine::Vector3 wallDirection, float canvasSide, float padding);

}  // namespace quill
