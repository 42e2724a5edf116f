/*
 * Builds the split and cancel menu for a wall's breakpoint once, then places it anew on each
 * refresh. Awake stretches the controller over its parent, SetUpMenu finds or instantiates the
 * menu and fills it, and RefreshWithWallModel moves it and its arrow to suit the wall. Clicks
 * leave through toolMenuClickDelegate.
 */
#include "floor_scene/break_point_menu_controller.h"

#include "engine/scene/scene.h"
#include "floor_scene/tool_menu.h"
#include "model/linear_wall_model.h"
#include "resources/resource_getter.h"
#include "services/live_string_table.h"
#include "services/zent_logger.h"
#include "ui/ui_rect_extensions.h"

namespace quill {

void BreakPointMenuController::Awake() {
  // The controller fills the breakpoint canvas, so the menu is placed in the canvas's units.
  engine::RectTransform& self = engine::UseRect(gameObject());
  UiRectExtensions::SetAnchorPresets(self, AnchorPresets::StretchAll);
  self.SetSizeDelta({0, 0});
  self.SetAnchoredPosition({0, 0});
  if (!breakPointMenu) breakPointMenu = gameObject().GetComponentInChildren<ToolMenu>(true);
}

void BreakPointMenuController::Start() { SetUpMenu(); }

void BreakPointMenuController::SetUpMenu() {
  if (setUp_) return;
  // Set before the work, so the set-up runs once even when no menu is found; later refreshes then
  // stop at their null check.
  setUp_ = true;
  if (!breakPointMenu) breakPointMenu = gameObject().GetComponentInChildren<ToolMenu>(true);
  if (!breakPointMenu) {
    engine::SceneObject* object =
        InstantiateTemplate(ResourceGetter::ToolMenuHorizontal().Load(), scene(), &gameObject());
    breakPointMenu = object ? object->GetComponent<ToolMenuHorizontal>() : nullptr;
  }
  ToolMenu* menu = breakPointMenu.get();
  if (!menu) {
    ZentLogger::LogError("BreakPointMenuController: no menu");
    return;
  }
  const auto strings = LiveStringTable::Instance().Get();
  std::vector<ToolMenuItem> items;
  items.emplace_back(strings->menuSplit, "", "", true, ToolMenuItemType::BreakpointWallSplit);
  items.emplace_back(strings->cancel, "", "", true, ToolMenuItemType::BreakpointWallCancel, nullptr, false, false,
                     false, /*forbidStashEdit=*/true);
  menu->SetupMenuItems(items, nullptr, false, 0, 0, "");
  // One menu unit is one screen pixel at zoom 1, whatever the wall's scale.
  IPlanController* controller = IPlanController::instance();
  const float x = controller ? controller->InverseTransformScreenSize(menu->transform(), 1) : 1;
  menu->transform().SetLocalScale({x, x, x});
  engine::RectTransform& r = engine::UseRect(menu->gameObject());
  UiRectExtensions::SetAnchorPresets(r, AnchorPresets::MiddleCenter);
  menu->ShowRoundBackgroundShadow(32);
  // The arrow is made when the menu starts; a later placement only moves it to its edge.
  menu->EnableShowArrowAtContentEdge(engine::RectEdge::Top);
  // The delegate holds a Ref instead of a bare this, so a click that comes after the controller is
  // gone is dropped.
  engine::Ref<BreakPointMenuController> self(this);
  menu->menuClickDelegate = [self](ToolMenu*, const ToolMenuItem& item) {
    if (BreakPointMenuController* c = self.get()) c->Click(item);
  };
}

void BreakPointMenuController::Click(const ToolMenuItem& item) {
  if (toolMenuClickDelegate) toolMenuClickDelegate(breakPointMenu.get(), item);
}

void BreakPointMenuController::RefreshWithWallModel(const std::shared_ptr<LinearWallModel>& wallModel) {
  if (!wallModel || !wallModel->isBkPtEditing()) return;
  // A refresh may come before Start; whichever is first builds the menu, and the other call
  // returns at once.
  SetUpMenu();
  ToolMenu* menu = breakPointMenu.get();
  if (!menu) return;
  engine::RectTransform& r = engine::UseRect(menu->gameObject());
  engine::RectTransform* canvas = r.parentRect();
  const float side = canvas ? canvas->rect().width : 0;
  // Done whether or not the placement moves the menu: when p.moved is false, the pivot and the
  // vertical position stay as they were and just x returns to 0.
  UiRectExtensions::SetAnchoredX(r, 0);
  // Only the wall's direction and length count, not where it lies: from (1, 2) to (4, 6) the
  // vector is (3, 4). Without a parent rectangle the side is 0.
  const BreakPointMenuPlacement p =
      PlaceBreakPointMenu(wallModel->end() - wallModel->start(), side, breakPointMenuPadding);
  if (p.moved) {
    r.SetPivot(p.pivot);
    r.SetAnchoredPosition(p.anchoredPosition);
  }
  menu->EnableShowArrowAtContentEdge(p.arrowEdge);
  menu->AlignArrowTo(canvas ? &canvas->gameObject() : nullptr);
}

}  // namespace quill
