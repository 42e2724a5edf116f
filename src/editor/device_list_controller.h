// The device list of one room: the devices displayed in the plan and the hidden ones, each group
// a rounded card under its section title, with a tip for a room without devices. Nothing in the
// editor opens it. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/room_naming_rules.h"
#include "engine/scene/ref.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/recycling_list.h"
#include "engine/widgets/selectable.h"
#include "model/device_model.h"
#include "ui/base_collection_view.h"
#include "ui/gui_manager.h"

namespace quill {

class DeviceListCellItem : public BaseCollectionViewItem {
 public:
  std::string title;
  // The device is displayed.
  bool isSelected = false;
  std::string deviceID;
  DeviceType deviceType{};
  std::string iconPath;
  std::string iconTag;
  bool showNewBubble = false;
  std::string itemTemplateName() const override { return "DeivceList_CellTemplate"; }
};

class DeviceListController : public engine::Component {
 public:
  DeviceListController() { SetTicks(false); }
  bool isExpand = false;
  engine::Ref<engine::RecyclingListView> listView;
  engine::Ref<engine::Text> roomTitle;
  engine::Ref<engine::Button> expandButton;
  engine::Ref<engine::Image> expandArrowImage;
  engine::Ref<engine::SceneObject> emptyTipView;
  engine::Ref<engine::Text> emptyTipText;
  BaseCollectionViewDataSource datasource;
  std::vector<std::shared_ptr<DeviceListCellItem>> _items;
  std::function<void(const DeviceListCellItem&)> selectChangedDelegate;
  bool hasInitedList = false;

  void ReloadWithItems(const std::string& title, const std::vector<std::shared_ptr<DeviceListCellItem>>& items);

  // The rows for `items`: "Display Devices" and its rows, then "Hidden Devices" and its rows;
  // each group's first row rounded at the top, its last at the bottom.
  static std::vector<std::shared_ptr<BaseCollectionViewItem>> SectionRows(
      const std::vector<std::shared_ptr<DeviceListCellItem>>& items);

 protected:
  void Awake() override;
  void Start() override;
};

// The device row: title and icon.
class DeviceListCell : public BaseCollectionViewCell {
 public:
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Image> icon;
  void Init() override;
  void SetItem(std::shared_ptr<BaseCollectionViewItem> newItem) override;

 protected:
  void OnDestroy() override { theme_.Unsubscribe(); }

 private:
  ThemeListener theme_;
};

}  // namespace quill
