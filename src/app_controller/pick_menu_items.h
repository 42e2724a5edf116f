// The rows of the device pick menu as plain data: a section title, a row of device cells and one
// cell. Their views come with the pick menu, which names the row templates.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/native_device.h"
#include "ui/base_collection_view.h"

namespace quill {

class DeviceModel;

class PickMenuSectionTitleItem final : public BaseCollectionViewItem {
 public:
  std::string sectionTitle;
  std::string itemTemplateName() const override { return "PickMenuSectionTitleItem"; }
  bool IsAutoLayout() const override { return true; }
};

class PickDeviceMenuRowSubItem {
 public:
  bool isSelected = false;
  std::string name;
  std::string deviceID;
  DeviceType deviceType = DeviceType::Unkonw;
  std::string iconPath;
  std::string iconTag;
  std::shared_ptr<DeviceModel> deviceModel;
};

class PickDeviceMenuRowItem final : public BaseCollectionViewItem {
 public:
  explicit PickDeviceMenuRowItem(std::string location) : locationID(std::move(location)) {}
  std::string locationID;
  std::vector<PickDeviceMenuRowSubItem> subItems;
  std::string itemTemplateName() const override { return "PickDeviceMenuRowItem"; }
};

}  // namespace quill
