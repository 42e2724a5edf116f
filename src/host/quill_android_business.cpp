/*
 * Turns the host's plain arguments and JSON texts into typed payloads and hands them to
 * QuillSupportFunc on the calling thread. The class keeps no state, so no method here depends on
 * an earlier one. Unreadable JSON is logged and not passed on, and the host gets no error back.
 * Filtering, device updates and context changes enter the same QuillSupportFunc methods as the
 * named commands of NativeInvokeQuillProxy, so a change there affects both routes.
 */
#include "host/quill_android_business.h"

#include <memory>

#include "host/quill_support_func.h"
#include "services/zent_logger.h"

namespace quill {

void QuillAndroidBusiness::filterDevice(int batchControlType, const std::string& location) {
  InvokeQuillFilterDevice filter;
  // The range test comes before the cast, so no value outside the enumeration is passed on. 7
  // stays Group, while 8 and also 0, although Unkonw is a declared value, become Other.
  filter.batchControlType = (batchControlType >= 1 && batchControlType <= 7)
                                ? static_cast<BatchControlType>(batchControlType)
                                : BatchControlType::Other;
  filter.byLocation = location;
  QuillSupportFunc::Instance().FilterDevice(filter);
}

void QuillAndroidBusiness::filterDevice(const std::vector<std::string>& deviceIds) {
  InvokeQuillFilterDevice filter;
  filter.byDeviceIds = deviceIds;
  QuillSupportFunc::Instance().FilterDevice(filter);
}

void QuillAndroidBusiness::showAllDevices(bool show) {
  InvokeQuillSetAllDeviceShow payload;
  payload.allShow = show;
  QuillSupportFunc::Instance().SetAllDevicesShow(payload);
}

void QuillAndroidBusiness::updateDeviceState(const std::string& deviceInfo) {
  NativeDevice device;
  std::string why;
  if (!engine::json::FromJson(deviceInfo, device, &why)) {
    ZentLogger::LogError("update device param err:" + why);
    return;
  }
  InvokeQuillUpdateDeviceState update;
  update.devices.push_back(std::move(device));
  // A single-device update never asks for a cache refresh; in updateDeviceList the caller decides.
  update.forceRefreshDeviceListCaches = false;
  QuillSupportFunc::Instance().UpdateDeviceState(update);
}

void QuillAndroidBusiness::updateDeviceList(const std::vector<std::optional<std::string>>& deviceListInfo,
                                            bool force) {
  ZentLogger::Log("updateDeviceList:" + std::to_string(deviceListInfo.size()));
  if (deviceListInfo.empty()) return;
  InvokeQuillUpdateDeviceState update;
  update.forceRefreshDeviceListCaches = force;
  for (const auto& element : deviceListInfo) {
    // One bad element does not stop the others: of five elements with one null and one unreadable,
    // three devices are sent.
    if (!element || element->empty()) continue;
    NativeDevice device;
    std::string why;
    if (!engine::json::FromJson(*element, device, &why)) {
      ZentLogger::LogError("update deviceList param err:" + why);
      continue;
    }
    update.devices.push_back(std::move(device));
  }
  // Sent even if every element was skipped, so the force flag still arrives with an empty device
  // list.
  QuillSupportFunc::Instance().UpdateDeviceState(update);
}

bool QuillAndroidBusiness::onBackPressed() { return QuillSupportFunc::Instance().OnBackPressed(); }

void QuillAndroidBusiness::editHouse() { QuillSupportFunc::Instance().ShowEditEntry(); }

void QuillAndroidBusiness::removeDevice(const std::optional<std::string>& deviceId) {
  if (!deviceId || deviceId->empty()) ZentLogger::LogError("RemoveDevice err:" + deviceId.value_or(""));
  QuillSupportFunc::Instance().RemoveDevice(deviceId.value_or(""));
}

void QuillAndroidBusiness::onFindNewDevice() { QuillSupportFunc::Instance().OnFindNewDevice(); }

void QuillAndroidBusiness::updateDashboardContext(const std::string& userInfo) {
  DashboardContext context;
  std::string why;
  if (!engine::json::FromJson(userInfo, context, &why)) {
    ZentLogger::LogError("UpdateDashboardContext, unreadable context: " + why);
    return;
  }
  QuillSupportFunc::Instance().UpdateDashboardContext(context);
}

void QuillAndroidBusiness::setStringLocalization(const std::string& stringData) {
  std::string why;
  std::optional<GlobalLocalization> table = GlobalLocalization::FromJson(stringData, &why);  // over English
  if (!table) {
    ZentLogger::LogError("SetStringLocalization, unreadable table: " + why);
    return;
  }
  // Shared as const, so holders of the table use one copy and cannot alter it.
  QuillSupportFunc::Instance().SetStringLocalization(std::make_shared<const GlobalLocalization>(std::move(*table)));
}

void QuillAndroidBusiness::setUILuminanceMode(bool isDarkMode) {
  QuillSupportFunc::Instance().SetUILuminanceMode(isDarkMode);
}

void QuillAndroidBusiness::SetRenderQuality(int level) {
  const int applied = (level >= 0 && level <= 4) ? level : 2;
  QuillSupportFunc::Instance().SetRenderQuality(static_cast<RenderQualityLevel>(applied));
  // Logs the requested level, not the applied one: for 7 the log shows 7 while level 2 is set.
  ZentLogger::Log("setRecommenderLevel" + std::to_string(level));
}

void QuillAndroidBusiness::SetDeviceStatusMode(bool isPad, bool isLandscape) {
  QuillSupportFunc::Instance().SetDeviceStatusMode(isPad, isLandscape);
}

}  // namespace quill
