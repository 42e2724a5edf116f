// The robot list of the robot map import: a popup over a recycling list that loads the home's
// robot vacuums with their map availability. Rows of robots that cannot be used (offline, no
// saved map) are greyed and ignore taps; a tap on another row goes to chooseRobotListCellDidClick.
//
// The editor makes it from the template "ChooseRobotListTemplate" and wires the row tap and the
// back button before the popup starts; it loads once when it starts and again from the retry
// view's reload button. Answers that arrive after the popup is gone or has started a newer load
// are dropped. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/ref.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/recycling_list.h"
#include "engine/widgets/selectable.h"
#include "robot_import/robot_list_items.h"
#include "ui/base_collection_view.h"
#include "ui/base_popup_control.h"
#include "ui/text_views.h"

namespace quill {

class ALDataContext;

inline constexpr std::string_view kCellTemplateRobotDevice = "CellTemplate_RobotDevice";
inline constexpr std::string_view kCellTemplateRobotDeviceInvalid = "CellTemplate_RobotDevice_Invalid";

// The list's row model: one robot; an invalid robot uses the invalid row template.
class ChooseRobotListRowItem final : public BaseCollectionViewItem {
 public:
  explicit ChooseRobotListRowItem(ChooseRobotListItem item) : value(std::move(item)) {}
  ChooseRobotListItem value;

  bool isInValid() const { return value.isInValid(); }
  std::string itemTemplateName() const override;
  float CustomPadding() const override { return 24; }
};

class ChooseRobotListCell final : public BaseCollectionViewCell {
 public:
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Text> locationInfo;
  // Only the invalid row template has it.
  engine::Ref<engine::Text> invalidTipsText;
  engine::Ref<engine::Button> cellButton;

  void Init() override;
  void SetItem(std::shared_ptr<BaseCollectionViewItem> item) override;
  ChooseRobotListRowItem* rowItem() const { return dynamic_cast<ChooseRobotListRowItem*>(item.get()); }
  // False on the invalid template: its taps do nothing.
  bool hasMap() const { return _hasMap; }
  // The cell button's action: the enclosing list's row tap, for a usable robot.
  void CellClicked();

 private:
  bool _hasMap = true;
};

class ChooseRobotListController final : public BasePopupControl {
 public:
  using CellDidClickedDelegate = std::function<void(const ChooseRobotListItem& item)>;
  using BackButtonClickedAction = std::function<void(ChooseRobotListController& list)>;

  engine::Ref<engine::RecyclingListView> listView;
  engine::Ref<LoadErrorRetryView> retryView;
  engine::Ref<PopupNavigationBar> popupNavigationBar;
  BaseCollectionViewDataSource dataSource;
  CellDidClickedDelegate chooseRobotListCellDidClick;
  BackButtonClickedAction backButtonClickedAction;

  // Where the rows of each load are kept as well (robotListItems); may stay unset.
  void SetDataContext(ALDataContext* context);

  // Shows the loading toast and loads the robots; the answer refills the list (or shows the retry
  // view) and dismisses the toast. A newer load makes the answers of an older one void.
  void Reload();
  bool isLoading() const { return loading_; }
  // The row factory of the list view.
  engine::ListItem* OnGetItemByIndex(engine::RecyclingListView& list, int index);

 protected:
  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void ReceiveItems(std::vector<ChooseRobotListItem> items, const std::optional<Error>& error);
  void StopLoading();

  ALDataContext* dataContext_ = nullptr;
  std::weak_ptr<const void> dataContextLife_;
  LivenessToken loads_;
  bool loading_ = false;
};

}  // namespace quill
