// The editor's six tool menus: the bars that slide up from the bottom of the 2D canvas under a
// selected room, wall, door or window, or furniture item, and the room's Shape and Room Type
// submenus above the room bar. A menu is built on its first show and cached by category; a later
// show reuses it with its selection cleared. A theme change rebuilds the cache with the theme's
// icons, showing again what was on screen.
//
// Owned by one Floor2DEditor (one per orientation). Main thread only.
#pragma once

#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/ref.h"
#include "floor_scene/plan_interfaces.h"

namespace engine {
class SceneObject;
}

namespace quill {

class LinearWallModel;
class ToolMenu;

class EditorMenus {
 public:
  // Anchored y of a shown bar, and the slide time.
  static constexpr float kShownY = 40;
  static constexpr float kSlideSeconds = 0.15f;
  // The submenus' gap above the room bar, sizes, padding and spacing.
  static constexpr float kSubmenuGap = 32;
  static constexpr float kSubmenuPadding = 24;
  static constexpr float kShapeWidth = 744, kShapeHeight = 164;
  static constexpr float kTypeWidth = 314, kTypeHeight = 200;
  static constexpr float kToastSeconds = 3;

  // `parent` is the 2D canvas container the menus live under (the editor's object when missing).
  explicit EditorMenus(engine::SceneObject* parent) : parent_(parent) {}
  ~EditorMenus();
  EditorMenus(const EditorMenus&) = delete;
  EditorMenus& operator=(const EditorMenus&) = delete;

  void SetParent(engine::SceneObject* parent) { parent_ = parent; }

  ToolMenu* ShowMenu(ToolMenuCategory category);
  // Hides the category's menu when it was built.
  void HidenMenu(ToolMenuCategory category);
  void HideMenu(ToolMenuCategory category, ToolMenu* toolMenu);
  void HideAllMenu();
  // Hides the room bar's Shape and Room Type submenus that are shown.
  void HideSubmenus();
  // A menu from "ToolMenuHorizontal" under the parent, named `name`, with that press handler.
  ToolMenu* CreateMenu(const std::string& name, ToolMenuClickDelegate toolMenuClickDelegate);
  // Fills the wall menu for that wall (building the menu, hidden, when it was never shown).
  void RefreshWallOperationMenu(const std::shared_ptr<LinearWallModel>& selectWallModel);
  // Destroys every built menu; the ones on screen are built again with the theme's icons and
  // shown in their state.
  void ThemeChanged();

  // For the controller's menu handlers, which get the menu pressed: its category (none for a
  // menu these menus did not build), a hide with or without the slide, and the parent menu's
  // button at `index` unselected (false when there is no parent or no such button).
  std::optional<ToolMenuCategory> CategoryOf(const ToolMenu* toolMenu) const;
  void HideToolMenu(ToolMenu* toolMenu, bool animated);
  bool DeselectParentMenuButton(ToolMenu* toolMenu, int index);

  // The built menu of a category; null when none.
  ToolMenu* cached(ToolMenuCategory category) const;
  // Whether the category's menu is on screen (a bar not sliding away, a submenu shown).
  bool IsShowing(ToolMenuCategory category) const;

  // The items a category's menu is built with (the wall menu has none until it is refreshed).
  static std::vector<ToolMenuItem> ItemsOf(ToolMenuCategory category);
  static std::vector<ToolMenuItem> WallItems(const LinearWallModel& wall);
  static const char* ObjectName(ToolMenuCategory category);
  static bool IsSubmenu(ToolMenuCategory category) {
    return category == ToolMenuCategory::RoomChangeShape || category == ToolMenuCategory::RoomChangeType;
  }

 private:
  ToolMenu* Build(ToolMenuCategory category);
  static ToolMenuClickDelegate HandlerOf(ToolMenuCategory category);

  engine::Ref<engine::SceneObject> parent_;
  std::map<ToolMenuCategory, engine::Ref<ToolMenu>> _toolMenuOfCategory;
  // The wall the wall menu was last filled for (a theme rebuild fills it again).
  std::weak_ptr<LinearWallModel> wallOfMenu_;
  // Bars on their way down: a later show of the same bar is not "on screen" until it slides up.
  std::map<ToolMenuCategory, bool> sliding_down_;
};

}  // namespace quill
