// The rows of the pick menu as plain data: titles, rows of items and the items themselves. Their
// views come with the pick menu (src/editor), which builds the row templates these names select.
// An item's GetId is the identity drag-to-add finds it by.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/native_device.h"
#include "ui/base_collection_view.h"

namespace quill {

class DecorationModel;
class DeviceModel;
class LocationModel;
class OpeningModel;

class PickMenuSectionTitleItem : public BaseCollectionViewItem {
 public:
  std::string sectionTitle;
  std::string itemTemplateName() const override { return "CellTemplate_SectionTitle"; }
  bool IsAutoLayout() const override { return true; }
};

// The title over the whole list.
class PickMenuListTitleItem final : public PickMenuSectionTitleItem {
 public:
  std::string itemTemplateName() const override { return "CellTemplate_ListTitle"; }
};

class BasePickMenuRowSubItem {
 public:
  virtual ~BasePickMenuRowSubItem() = default;
  std::string name;
  virtual std::string GetId() const { return name; }
};

class PickRoomMenuRowSubItem final : public BasePickMenuRowSubItem {
 public:
  std::shared_ptr<LocationModel> locationModel;
};

class PickOpeningMenuRowSubItem final : public BasePickMenuRowSubItem {
 public:
  std::string itemImageName;
  std::shared_ptr<OpeningModel> openingModel;  // a template: drag-to-add places copies
};

class PickDecorationMenuRowSubItem final : public BasePickMenuRowSubItem {
 public:
  std::string itemImageName;
  std::shared_ptr<DecorationModel> decorationModel;  // a template: drag-to-add places copies
  std::string GetId() const override;
};

class PickDeviceMenuRowSubItem final : public BasePickMenuRowSubItem {
 public:
  bool isSelected = false;
  std::string deviceID;
  DeviceType deviceType = DeviceType::Unkonw;
  std::string iconPath;
  std::string iconTag;
  bool showNewBubble = false;
  std::shared_ptr<DeviceModel> deviceModel;
  std::string GetId() const override { return deviceID; }
};

class PickNoDeviceMenuRowSubItem final : public BasePickMenuRowSubItem {
 public:
  std::string itemText;
};

// One row of up to `menuRowNum` items.
class PickMenuRowItem : public BaseCollectionViewItem {
 public:
  std::vector<std::shared_ptr<BasePickMenuRowSubItem>> subItems;
  std::string itemTemplateName() const override { return ""; }
};

class PickRoomMenuRowItem final : public PickMenuRowItem {
 public:
  std::string itemTemplateName() const override { return "CellTemplate_PickRoomRow"; }
};

class PickOpeningMenuRowItem final : public PickMenuRowItem {
 public:
  std::string itemTemplateName() const override { return "CellTemplate_PickOpeningRow"; }
};

class PickDecorationMenuRowItem final : public PickMenuRowItem {
 public:
  std::string itemTemplateName() const override { return "CellTemplate_PickDecorationRow"; }
};

class PickDeviceMenuRowItem final : public PickMenuRowItem {
 public:
  explicit PickDeviceMenuRowItem(std::string location) : locationID(std::move(location)) {}
  // The host location of the row's devices; "tempLocation" for the groups without location.
  std::string locationID;
  std::string itemTemplateName() const override { return "CellTemplate_PickDeviceRow"; }
};

class PickNoDeviceMenuRowItem final : public PickMenuRowItem {
 public:
  std::string itemTemplateName() const override { return "CellTemplate_PickNoDeviceRow"; }
};

// The device item of a host record and its model (the ON-state icon, the nickname).
std::shared_ptr<PickDeviceMenuRowSubItem> MakePickDeviceSubItem(const std::shared_ptr<DeviceModel>& device);

}  // namespace quill
