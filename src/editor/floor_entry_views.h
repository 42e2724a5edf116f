// The views where a floor comes into being: the create-floor entry (an empty building), the
// add-floor panel (from the floor list) and the copy list (the floor to duplicate). Main thread
// only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "store/user_guide_menu_item.h"  // CreateFloorEntryType
#include "editor/floor_rules.h"
#include "engine/scene/ref.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/recycling_list.h"
#include "engine/widgets/selectable.h"
#include "ui/base_collection_view.h"
#include "ui/base_popup_control.h"
#include "ui/text_views.h"
#include "ui/gui_manager.h"
#include "ui/themed_controls.h"

namespace quill {

// A plain panel on the main canvas: import from a robot (when the template has it) or draw.
class CreateFloorEntryPanel : public engine::Component {
 public:
  CreateFloorEntryPanel() { SetTicks(false); }
  engine::Ref<engine::Button> importFromRobotButton;
  engine::Ref<engine::Button> customFloorButton;
  engine::Ref<engine::Image> _robotImage;
  engine::Ref<engine::Image> _customImage;
  std::string _robotIcon = "mainIconImportFromRobot";
  std::string _customIcon = "mainIconCustomFloorButton";
  std::function<void(CreateFloorEntryType)> clickAction;

  // Loads both icons through the themed lookup (the robot icon only when its image exists).
  void UpdateColor(bool isDark);
  // The robot button's group alpha: 1 or 0.4.
  void ShowImportFromRobotEnable(bool enableStyle);
  // Places the two choices in the panel's rectangle: one over the other when it is taller than
  // wide, side by side otherwise, each at most its template size and within the panel's margins.
  // The panel does it by itself whenever its rectangle changes size.
  void LayoutChoices();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  ThemeListener theme_;
  uint64_t dimensionsHandler_ = 0;
  engine::Vector2 choiceSize_;  // the template's size of a choice, read once
};

class AddFloorEntryPanel : public BasePopupControl {
 public:
  engine::Ref<engine::Button> closeButton;
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Button> addFloorByRobot;
  engine::Ref<engine::Button> addFloorByCopy;
  engine::Ref<engine::Button> addFloorByMannual;
  // Shows the duplicate choice when `canCopy`.
  void SetListType(bool canCopy);

 protected:
  void Awake() override;
};

class CopyListController : public BasePopupControl {
 public:
  using CopyFloorSelectDidChangedDelegate = std::function<void(const CopyFloorCellItem&)>;
  engine::Ref<PopupNavigationBar> navigationBar;
  std::string selectedFloor;
  std::function<void()> backgroundClicked;
  std::string btnTitle;
  std::string title;
  engine::Ref<engine::RecyclingListView> listView;
  BaseCollectionViewDataSource datasource;
  CopyFloorSelectDidChangedDelegate selectDelegate;
  engine::Ref<engine::Button> doneButton;
  engine::Ref<engine::Text> headerTitle;
  engine::Ref<engine::Text> doneButtonText;
  std::function<void(CopyListController&)> backClickAction;
  bool hasInitedList = false;

  void ReloadWithItems(const std::vector<std::shared_ptr<CopyFloorCellItem>>& items);

 protected:
  void Awake() override;
  void Start() override;
  void onClickBackground() override;
};

class CopyFloorCell : public BaseCollectionViewCell {
 public:
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Button> cellButton;
  // The first image at the row's top edge, the second at its bottom edge.
  std::vector<engine::Ref<engine::SceneObject>> topBottomSide;
  engine::Ref<engine::SceneObject> bottomLineView;
  engine::Ref<engine::SceneObject> tickImage;
  // The copy list the row belongs to (set when the list binds it).
  CopyListController* copyList = nullptr;

  void Init() override;
  void SetItem(std::shared_ptr<BaseCollectionViewItem> newItem) override;
};

}  // namespace quill
