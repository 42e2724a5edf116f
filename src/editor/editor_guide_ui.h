// What one editor instance holds for its guides, option lists, check list, guide list and hint
// cards: view references and the guide list's entries. The guide's progress itself lives in the
// data context (both orientations read it).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "editor/user_guide_pages.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/selectable.h"

namespace quill {

class FloorCheckResultListController;
class LeftSideMenuneMgr;
class SwitchDeviceIconSizeListController;
class SwitchRenderListController;
class UserGuideListController;

struct EditorGuideUi {
  engine::Ref<SwitchRenderListController> switchRenderListController;
  engine::Ref<SwitchDeviceIconSizeListController> switchDeviceIconSizeListController;
  engine::Ref<FloorCheckResultListController> floorCheckResultListController;
  engine::Ref<UserGuideListController> userGuideListController;
  std::vector<std::shared_ptr<UserGuideCellItem>> userGuideCellArray;
  engine::Ref<engine::SceneObject> addRoomeGuideBubble;
  // The last page of a closed guide while its 0.2 s removal runs.
  engine::Ref<engine::SceneObject> pageAwaitingDestroy;
  // The completion of the guide on screen.
  std::function<void()> guideDoneAction;
  // Where the side menu is built: its render button and device bubble.
  engine::Ref<LeftSideMenuneMgr> sideMenu;
  // The side menu's device bubble whose buttons were wired (once, whatever the showings).
  engine::Ref<engine::Component> wiredDeviceToast;
  // The navigation bar's check button (its child text shows the error count).
  engine::Ref<engine::SceneObject> showFloorCheckButton;
  engine::Ref<engine::Text> showFloorCheckButtonText;
  // The pick menu's width and whether it is expanded, where a pick menu is built.
  std::function<float()> pickMenuWidth;
  std::function<bool()> pickMenuExpanded;
};

}  // namespace quill
