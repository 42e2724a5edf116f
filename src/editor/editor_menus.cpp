/*
 * Builds, shows and hides the editor's tool menus, turning a category into a live menu with its
 * items, press handler and position. Showing a menu looks in the category cache first and builds
 * only on a miss. Bars then slide by tweening their anchored y, while submenus are placed above
 * the room bar and use the menu's own show and hide. The cache, the flags for bars on their way
 * down and the last wall used are shared by the show, hide and theme paths, so a menu must be in
 * the cache before it can be hidden by category.
 */
#include "editor/editor_menus.h"

#include "app_controller/app_controller.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "engine/widgets/layout.h"
#include "engine/widgets/rect_transform.h"
#include "floor_scene/room_controller.h"
#include "floor_scene/tool_menu.h"
#include "model/linear_wall_model.h"
#include "model/room_model.h"
#include "model/shaped_room_builder.h"
#include "resources/resource_getter.h"
#include "services/live_string_table.h"
#include "services/zent_logger.h"
#include "ui/loading_toast.h"
#include "ui/scene_object_extensions.h"
#include "ui/themed_controls.h"
#include "ui/ui_rect_extensions.h"

namespace quill {

namespace {

// The list that HideAllMenu and ThemeChanged walk, so a category left out of it would be neither
// hidden nor restored by them.
constexpr ToolMenuCategory kAllCategories[] = {
    ToolMenuCategory::RoomOperation,    ToolMenuCategory::WallOperation,     ToolMenuCategory::RoomChangeShape,
    ToolMenuCategory::RoomChangeType,   ToolMenuCategory::OpeningOperation, ToolMenuCategory::DecorationOperation,
};

// Shortcut for an item with no second icon, no callback and its enabled flag set; only the stash
// and selection flags vary between callers.
ToolMenuItem Item(const std::string& title, const char* icon, ToolMenuItemData data, bool forbidStash = false,
                  bool needSelected = false) {
  return ToolMenuItem(title, icon, "", true, data, nullptr, false, false, false, forbidStash, needSelected, false);
}

// Doors, windows and furniture share this one list, so a change here shows in both the opening bar
// and the decoration bar.
std::vector<ToolMenuItem> OpeningItems() {
  const auto s = LiveStringTable::Instance().Get();
  return {Item(s->menuRotate, "tool_rotate", ToolMenuItemType::RotateLeft90),
          Item(s->menuFlipHorizontal, "tool_flip_H", ToolMenuItemType::FlipHorizontal),
          Item(s->menuFlipVertical, "tool_flip_V", ToolMenuItemType::FlipVertical),
          Item(s->menuDuplicate, "tool_copy", ToolMenuItemType::Copy),
          Item(s->menuDelete, "tool_delete", ToolMenuItemType::Delete)};
}

}  // namespace

// The menus' objects live under the canvas, so they are destroyed here explicitly. The submenus'
// background callbacks hold a plain pointer to this object and must not outlive it.
EditorMenus::~EditorMenus() {
  for (auto& [category, ref] : _toolMenuOfCategory)
    if (ToolMenu* menu = ref.get()) SceneObjectExtensions::DestroyUniversal(&menu->gameObject());
}

const char* EditorMenus::ObjectName(ToolMenuCategory category) {
  switch (category) {
    case ToolMenuCategory::RoomOperation: return "Menu-RoomOperation";
    case ToolMenuCategory::WallOperation: return "Menu-WallOperation";
    case ToolMenuCategory::RoomChangeShape: return "Menu-RoomChangeShape";
    case ToolMenuCategory::RoomChangeType: return "Menu-RoomChangeType";
    case ToolMenuCategory::OpeningOperation: return "Menu-openingOperation";
    case ToolMenuCategory::DecorationOperation: return "Menu-decorationOperation";
  }
  return "Menu";
}

std::vector<ToolMenuItem> EditorMenus::ItemsOf(ToolMenuCategory category) {
  const auto s = LiveStringTable::Instance().Get();
  switch (category) {
    // Positions matter: Shape must stay at index 1 and Type at index 2, because ShowMenu and
    // ThemeChanged find a submenu's opening button by those numbers.
    case ToolMenuCategory::RoomOperation:
      return {Item(s->menuRename, "tool_location", ToolMenuItemType::RoomRename, true, true),
              Item(s->menuShape, "tool_change_shape", ToolMenuItemType::RoomChangeShape, true, true),
              Item(s->menuType, "tool_change_type", ToolMenuItemType::RoomChangeType, true, true),
              Item(s->menuRotate, "tool_rotate", ToolMenuItemType::RoomRotation),
              Item(s->menuDeleteRoom, "tool_delete", ToolMenuItemType::Delete, true)};
    case ToolMenuCategory::WallOperation: return {};
    case ToolMenuCategory::RoomChangeShape:
      return {Item("", "tool_shape_Rect", RoomShape::rectangle, false, true),
              Item("", "tool_shape_L", RoomShape::L_Shape, false, true),
              Item("", "tool_shape_T", RoomShape::T_Shape, false, true),
              Item("", "tool_shape_U", RoomShape::U_Shape, false, true),
              Item("", "tool_shape_Cross", RoomShape::Cross_Shape, false, true)};
    // Indoor is index 0 and Outdoor index 1; ShowMenu relies on this order to mark the selected
    // room's current type.
    case ToolMenuCategory::RoomChangeType:
      return {ToolMenuItem(s->menuTypeIndoor, "tool_type_indoor", "tool_type_indoor_dark", true, RoomType::Indoor,
                           nullptr, false, false, false, false, true, true),
              ToolMenuItem(s->menuTypeOutdoor, "tool_type_outdoor", "tool_type_outdoor_dark", true, RoomType::Outdoor,
                           nullptr, false, false, false, false, true, true)};
    case ToolMenuCategory::OpeningOperation:
    case ToolMenuCategory::DecorationOperation: return OpeningItems();
  }
  return {};
}

// Delete and restore are tied to opposite values of the same state: a hidden wall gets restore
// enabled and delete disabled, a visible one the reverse. The items are a snapshot, so the menu
// has to be refreshed after the wall changes.
std::vector<ToolMenuItem> EditorMenus::WallItems(const LinearWallModel& wall) {
  const auto s = LiveStringTable::Instance().Get();
  // Copied into the callback below, so the toast does not depend on the string table obtained here
  // still being around.
  const std::string hint = s->wallSplitDisableHint;
  ToolMenuItem split(s->menuSplitWall, "tool_break_wall", "", wall.canBreakpoint(), ToolMenuItemType::BreakpointWall,
                     [hint] { ToastUtils::ShowToast(hint, kToastSeconds); }, false, false, false, true);
  ToolMenuItem remove(s->menuDeleteWall, "tool_delete_wall", "", !wall.isHidden(), ToolMenuItemType::Delete);
  ToolMenuItem recover(s->menuRestoreWall, "tool_recover_wall", "", wall.isHidden(), ToolMenuItemType::RecoverWall);
  return {split, remove, recover};
}

// Maps the category to a controller method and returns a handler that calls it, doing nothing if
// no controller exists at press time.
ToolMenuClickDelegate EditorMenus::HandlerOf(ToolMenuCategory category) {
  // The controller is looked up at press time: the menu may outlive the one it was built under.
  using Member = void (IPlanController::*)(ToolMenu*, const ToolMenuItem&);
  Member member = nullptr;
  switch (category) {
    case ToolMenuCategory::RoomOperation: member = &IPlanController::RoomMenuClickDelegate; break;
    case ToolMenuCategory::WallOperation: member = &IPlanController::WallMenuClickDelegate; break;
    case ToolMenuCategory::RoomChangeShape: member = &IPlanController::RoomChangeShapeClickDelegate; break;
    case ToolMenuCategory::RoomChangeType: member = &IPlanController::RoomChangeTypeClickDelegate; break;
    case ToolMenuCategory::OpeningOperation: member = &IPlanController::OpeningOperationClickDelegate; break;
    case ToolMenuCategory::DecorationOperation: member = &IPlanController::DecorationOperationClickDelegate; break;
  }
  ToolMenuClickDelegate handler = [member](ToolMenu* menu, const ToolMenuItem& item) {
    if (IPlanController* c = IPlanController::instance()) (c->*member)(menu, item);
  };
  IPlanController* c = IPlanController::instance();
  // The stash wrapping is chosen once, while the menu is being built; with no controller at that
  // moment the plain handler is used.
  return c ? c->WrapStashCommandMenuClick(std::move(handler)) : handler;
}

// Null means either that the category was never built or that its reference no longer yields a
// menu; ShowMenu builds one in both cases.
ToolMenu* EditorMenus::cached(ToolMenuCategory category) const {
  auto it = _toolMenuOfCategory.find(category);
  return it == _toolMenuOfCategory.end() ? nullptr : it->second.get();
}

bool EditorMenus::IsShowing(ToolMenuCategory category) const {
  ToolMenu* menu = cached(category);
  if (!menu || !menu->gameObject().activeSelf()) return false;
  if (IsSubmenu(category)) return menu->hasShowFlag();
  // A bar stays active until its slide down ends, so being active is not enough. A bar with no
  // entry here has not been told to slide away and counts as showing.
  auto it = sliding_down_.find(category);
  return it == sliding_down_.end() || !it->second;
}

// Creates the menu without entering it in the cache. CategoryOf finds nothing for a menu made by
// calling this directly, and HideToolMenu therefore ignores it.
ToolMenu* EditorMenus::CreateMenu(const std::string& name, ToolMenuClickDelegate toolMenuClickDelegate) {
  engine::SceneObject* parent = parent_.get();
  if (!parent) {
    ZentLogger::LogError("CreateMenu " + name + ": no 2D canvas");
    return nullptr;
  }
  engine::SceneObject* object =
      InstantiateTemplate(ResourceGetter::ToolMenuHorizontal().Load(), parent->scene(), parent);
  ToolMenu* menu = object ? object->GetComponentOfKind<ToolMenu>() : nullptr;
  if (!menu) {
    ZentLogger::LogError("CreateMenu " + name + ": no menu template");
    // The template was instantiated but carries no menu component, so the object is removed rather
    // than left on the canvas.
    if (object) SceneObjectExtensions::DestroyUniversal(object);
    return nullptr;
  }
  object->SetName(name);
  menu->menuClickDelegate = std::move(toolMenuClickDelegate);
  return menu;
}

// Creates and fills the menu, then caches it; a failed creation returns null and leaves the cache
// untouched, so the next show tries again.
ToolMenu* EditorMenus::Build(ToolMenuCategory category) {
  ToolMenu* menu = CreateMenu(ObjectName(category), HandlerOf(category));
  if (!menu) return nullptr;
  const bool submenu = IsSubmenu(category);
  auto* row = dynamic_cast<ToolMenuHorizontal*>(menu);
  if (submenu && row && row->horizontalLayoutGroup) {
    engine::HorizontalLayoutGroup& layout = *row->horizontalLayoutGroup;
    layout.padding = {kSubmenuPadding, kSubmenuPadding, kSubmenuPadding, kSubmenuPadding};
    layout.spacing = kSubmenuPadding;
  }
  std::function<void()> background;
  if (submenu) background = [this, category] { HidenMenu(category); };
  menu->SetupMenuItems(ItemsOf(category), background, false, 0, 0, "");
  engine::RectTransform& r = engine::UseRect(menu->gameObject());
  if (category == ToolMenuCategory::RoomChangeShape) r.SetSizeDelta({kShapeWidth, kShapeHeight});
  if (category == ToolMenuCategory::RoomChangeType) r.SetSizeDelta({kTypeWidth, kTypeHeight});
  // The submenus' fixed widths hold every button whole.
  if (submenu && row) row->FitButtonsToWidth(r.sizeDelta().x);
  if (submenu) menu->ShowRoundBackgroundShadow(36);
  _toolMenuOfCategory[category] = menu;
  // A new menu starts at its shown height, so a submenu opened straight after its bar was rebuilt,
  // as in ThemeChanged, reads the bar's final position.
  r.SetAnchoredPosition({0, kShownY});
  return menu;
}

// A bar is activated and slid to its shown height. A submenu is placed against the room bar,
// pointed at its opening button and shown through its own Show. Null is returned only when the
// menu could not be built.
ToolMenu* EditorMenus::ShowMenu(ToolMenuCategory category) {
  ToolMenu* menu = cached(category);
  if (!menu) menu = Build(category);
  if (!menu) return nullptr;
  menu->DeselecteAllButton();
  menu->gameObject().SetActive(true);
  engine::RectTransform& r = engine::UseRect(menu->gameObject());
  if (IsSubmenu(category)) {
    ToolMenu* room = cached(ToolMenuCategory::RoomOperation);
    const int opener = category == ToolMenuCategory::RoomChangeShape ? 1 : 2;
    // One submenu at a time: the other one goes, and its hiding unselects the room bar's
    // buttons, so the opener is marked again.
    const ToolMenuCategory other = category == ToolMenuCategory::RoomChangeShape ? ToolMenuCategory::RoomChangeType
                                                                                 : ToolMenuCategory::RoomChangeShape;
    if (IsShowing(other)) {
      HidenMenu(other);
      if (room) room->SelectButton(room->ButtonAtIndex(opener), true);
    }
    menu->EnableShowArrowAtContentEdge(engine::RectEdge::Bottom);
    float top = kShownY;
    if (room) {
      const engine::RectTransform& roomRect = engine::UseRect(room->gameObject());
      // The submenu's y is the room bar's y plus its height plus the gap: a bar at 40 that is 100
      // high gives 40 + 100 + 32 = 172. With no room bar it is 40 + 32 = 72.
      top = roomRect.anchoredPosition().y + roomRect.sizeDelta().y;
      menu->parentMenu = room;
    }
    r.SetAnchoredPosition({0, top + kSubmenuGap});
    if (room)
      if (engine::SceneObject* button = room->ButtonAtIndex(opener)) {
        menu->arrowAlignToRect = button;
        menu->AlignArrowTo(button);
      }
    // ShowMenu cleared the selection above, so the button for the selected room's type is marked
    // afresh on each show.
    if (category == ToolMenuCategory::RoomChangeType) {
      AppController* c = AppController::sharedInstance();
      RoomController* selected = c ? c->selectedRoomController.get() : nullptr;
      if (selected && selected->room())
        menu->SelectButton(menu->ButtonAtIndex(selected->room()->type() == RoomType::Outdoor ? 1 : 0), true);
    }
    menu->Show(false);
    return menu;
  }
  // Cleared at once, so a bar called back halfway through its slide down counts as showing again.
  sliding_down_[category] = false;
  // A slide down may still be running on this rect; it is stopped first so that two tweens do not
  // drive the same y, and so its completion does not switch off the bar being shown.
  engine::tween::Kill(r);
  engine::tween::AnchoredY(r, kShownY, kSlideSeconds).SetEase(engine::Ease::OutCubic);
  return menu;
}

void EditorMenus::HidenMenu(ToolMenuCategory category) {
  if (ToolMenu* menu = cached(category)) HideMenu(category, menu);
}

// Unselects the parent menu's buttons, then hides a submenu through its own Hide or slides a bar
// out and deactivates it at the end. Calling it for a bar that is already inactive starts no
// slide.
void EditorMenus::HideMenu(ToolMenuCategory category, ToolMenu* toolMenu) {
  if (!toolMenu) return;
  if (ToolMenu* parent = toolMenu->parentMenu.get()) parent->DeselecteAllButton();
  if (IsSubmenu(category)) {
    toolMenu->Hide(false);
    return;
  }
  // The room bar's submenus stand on it: they go with it.
  if (category == ToolMenuCategory::RoomOperation) HideSubmenus();
  engine::RectTransform& r = engine::UseRect(toolMenu->gameObject());
  engine::tween::Kill(r);
  if (!toolMenu->gameObject().activeSelf()) return;
  sliding_down_[category] = true;
  // The slide can outlast the menu, for instance when a theme change destroys it, so the
  // completion goes through a reference and checks it.
  engine::Ref<ToolMenu> ref(toolMenu);
  engine::tween::AnchoredY(r, -r.sizeDelta().y, kSlideSeconds)
      .SetEase(engine::Ease::InCubic)
      .OnComplete([ref] {
        if (ToolMenu* menu = ref.get()) menu->gameObject().SetActive(false);
      });
}

std::optional<ToolMenuCategory> EditorMenus::CategoryOf(const ToolMenu* toolMenu) const {
  if (!toolMenu) return std::nullopt;
  for (const auto& [category, ref] : _toolMenuOfCategory)
    if (ref.get() == toolMenu) return category;
  return std::nullopt;
}

// Only bars can be hidden without the slide; a submenu takes the HideMenu path whatever `animated`
// says.
void EditorMenus::HideToolMenu(ToolMenu* toolMenu, bool animated) {
  const std::optional<ToolMenuCategory> category = CategoryOf(toolMenu);
  if (!category) return;
  if (animated || IsSubmenu(*category)) return HideMenu(*category, toolMenu);
  if (ToolMenu* parent = toolMenu->parentMenu.get()) parent->DeselecteAllButton();
  if (*category == ToolMenuCategory::RoomOperation) HideSubmenus();
  engine::RectTransform& r = engine::UseRect(toolMenu->gameObject());
  engine::tween::Kill(r);
  // Leaves the bar where a finished slide down would, so its next show slides up from there: a bar
  // 100 high is put at y -100, its top edge at 0.
  r.SetAnchoredPosition({r.anchoredPosition().x, -r.sizeDelta().y});
  sliding_down_[*category] = false;
  toolMenu->gameObject().SetActive(false);
}

// Clears a single button, where HideMenu clears the parent's whole selection.
bool EditorMenus::DeselectParentMenuButton(ToolMenu* toolMenu, int index) {
  ToolMenu* parent = toolMenu ? toolMenu->parentMenu.get() : nullptr;
  engine::SceneObject* button = parent ? parent->ButtonAtIndex(index) : nullptr;
  auto* b = button ? button->GetComponentOfKind<MultiGraphicsButton>() : nullptr;
  if (!b) return false;
  b->SetIsSelected(false);
  return true;
}

// Calls Hide on the submenus directly, so the room bar's buttons keep their selection here;
// ShowMenu clears it the next time the bar is shown.
void EditorMenus::HideSubmenus() {
  for (ToolMenuCategory sub : {ToolMenuCategory::RoomChangeShape, ToolMenuCategory::RoomChangeType})
    if (ToolMenu* menu = cached(sub); menu && menu->hasShowFlag()) menu->Hide(false);
}

void EditorMenus::HideAllMenu() {
  for (ToolMenuCategory category : kAllCategories) HidenMenu(category);
}

void EditorMenus::RefreshWallOperationMenu(const std::shared_ptr<LinearWallModel>& selectWallModel) {
  if (!selectWallModel) return;
  ToolMenu* menu = cached(ToolMenuCategory::WallOperation);
  if (!menu) {
    // Asked before the wall menu was ever shown: build it, hidden, and fill it.
    menu = Build(ToolMenuCategory::WallOperation);
    if (!menu) return;
    engine::RectTransform& r = engine::UseRect(menu->gameObject());
    r.SetAnchoredPosition({0, -r.sizeDelta().y});
    menu->gameObject().SetActive(false);
  }
  // Remembered weakly, so the menu does not keep a wall alive after the model drops it.
  wallOfMenu_ = selectWallModel;
  menu->SetupMenuItems(WallItems(*selectWallModel), nullptr, false, 0, 0, "");
}

void EditorMenus::ThemeChanged() {
  // Collected before anything is destroyed, because IsShowing reads the cache and the slide flags
  // that are cleared below. A bar already sliding away is not collected and so does not come back.
  std::vector<ToolMenuCategory> showing;
  for (ToolMenuCategory category : kAllCategories)
    if (IsShowing(category)) showing.push_back(category);
  for (auto& [category, ref] : _toolMenuOfCategory)
    if (ToolMenu* menu = ref.get()) SceneObjectExtensions::DestroyUniversal(&menu->gameObject());
  // The emptied cache is what makes ShowMenu build each menu anew instead of reusing the old one.
  _toolMenuOfCategory.clear();
  sliding_down_.clear();
  // The bars first, so the submenus find the room bar to stand on.
  for (ToolMenuCategory category : showing) {
    if (IsSubmenu(category)) continue;
    ShowMenu(category);
    if (category == ToolMenuCategory::WallOperation)
      if (auto wall = wallOfMenu_.lock()) RefreshWallOperationMenu(wall);
  }
  // Showing the room bar cleared its selection, and ShowMenu marks the opening button only when it
  // replaces the other submenu, so the button is marked here.
  for (ToolMenuCategory category : showing) {
    if (!IsSubmenu(category)) continue;
    ShowMenu(category);
    if (ToolMenu* room = cached(ToolMenuCategory::RoomOperation))
      room->SelectButton(room->ButtonAtIndex(category == ToolMenuCategory::RoomChangeShape ? 1 : 2), true);
  }
}

}  // namespace quill
