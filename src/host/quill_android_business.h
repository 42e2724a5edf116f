// The command receiver the host sees as "com.quill3d.business.QuillBusiness". The host calls it on
// its own threads; each method reads its arguments there and hands a payload to QuillSupportFunc.
// The Java glue maps each Java method (same name, case included) to the method here; a Java null
// text arrives as std::nullopt where the method takes an optional, as "" elsewhere.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quill {

class QuillAndroidBusiness {
 public:
  void setAllDeviceList(const std::string& identifier, const std::string& response) {}
  void setRoomList(const std::string& identifier, const std::string& response) {}
  void setRobotMapList(const std::string& identifier, const std::string& response) {}
  void setCreateRoom(const std::string& identifier, const std::string& roomName, const std::string& roomId) {}
  // A type outside 1..7 becomes 6 (Other).
  void filterDevice(int batchControlType, const std::string& location);
  void filterDevice(const std::vector<std::string>& deviceIds);
  void showAllDevices(bool show);
  // One NativeDevice as JSON; a text that does not read is logged ("update device param err:").
  void updateDeviceState(const std::string& deviceInfo);
  // Missing and empty elements are skipped, unreadable ones logged; one update with the rest.
  // An empty array sends nothing.
  void updateDeviceList(const std::vector<std::optional<std::string>>& deviceListInfo, bool force);
  // Answers at once: true when the module handles the Back key.
  bool onBackPressed();
  void editHouse();
  void removeDevice(const std::optional<std::string>& deviceId);
  void onFindNewDevice();
  // A text that does not read as a context is logged and leaves the current one in force.
  void updateDashboardContext(const std::string& userInfo);
  // A text that does not read as a table is logged and leaves the current table in force.
  void setStringLocalization(const std::string& stringData);
  void setUILuminanceMode(bool isDarkMode);
  // 0..4 pass unchanged, every other level becomes 2 (Medium).
  void SetRenderQuality(int level);
  void SetDeviceStatusMode(bool isPad, bool isLandscape);
};

}  // namespace quill
