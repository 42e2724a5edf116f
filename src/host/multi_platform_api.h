// The four services through which the module reaches its host, and the factory that hands them
// out. The Android adapters, the desktop fake host and the tests' recording fakes all plug in
// through MultiPlatformApiFactory.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/analytics.h"

namespace quill {

enum class IOSButtonStyle : int { Default = 0, Cancel = 1, Destructive = 2 };

struct NativeAlert {
  // One button of a host alert. On Android, Default is the confirm button, Destructive the refuse
  // button and Cancel the cancel button.
  struct AlertButton {
    std::string Title;
    std::function<void()> Callback;  // may be empty: the press then does nothing
    IOSButtonStyle Style = IOSButtonStyle::Default;
    std::string m_Id;  // set only by the iOS placeholder

    AlertButton() = default;
    AlertButton(std::string title, std::function<void()> callback, IOSButtonStyle style)
        : Title(std::move(title)), Callback(std::move(callback)), Style(style) {}
  };
};

namespace MultiPlatformApi {

class AlertApi {
 public:
  virtual ~AlertApi() = default;
  // One button: the live string table's OK text, no action, style Default.
  virtual void ShowAlertMessage(const std::string& title, const std::string& message) = 0;
  // Button actions run on the main thread when pressed.
  virtual void ShowAlertMessage(const std::string& title, const std::string& message,
                                const std::vector<NativeAlert::AlertButton>& buttons) = 0;
};

// The seventeen app-to-host operations, in slot order. All are void; answers come back later
// through NativeMethodCenter's OnApiOk / OnApiError. Called on the main thread.
class BusinessApi {
 public:
  virtual ~BusinessApi() = default;
  virtual void FetchDeviceList(const std::string& identifier, const std::string& json) = 0;         // 0
  virtual void FetchRoomList(const std::string& identifier) = 0;                                     // 1
  virtual void FetchRobotMapList(const std::string& identifier, const std::string& json) = 0;       // 2
  virtual void CreateNativeRoom(const std::string& identifier, const std::string& json) = 0;        // 3
  virtual void DeleteNativeRoom(const std::string& identifier, const std::string& json) = 0;        // 4
  virtual void RenameNativeRoom(const std::string& identifier, const std::string& json) = 0;        // 5
  virtual void SetDeviceState(const std::string& identifier, const std::string& json) = 0;          // 6
  virtual void OnIconClick(const std::string& identifier, const std::string& json) = 0;             // 7
  virtual void OnIconLongClick(const std::string& identifier, const std::string& json) = 0;         // 8
  virtual void OnEnterEditMode() = 0;                                                                // 9
  virtual void OnExitEditMode() = 0;                                                                 // 10
  virtual void OnLoadBuildingComplete(const std::string& identifier, const std::string& json) = 0;  // 11
  virtual void OnSelectAreaChanged(const std::string& identifier, const std::string& json) = 0;     // 12
  virtual void RefreshData(const std::string& identifier) = 0;                                       // 13
  virtual void SaveBuildingSnapshot(const std::string& identifier, const std::string& json) = 0;    // 14
  virtual void SaveBuilding(const std::string& identifier, const std::string& json) = 0;            // 15
  virtual void LoadOldBuildingModel(const std::string& identifier, const std::string& json) = 0;    // 16
};

// The host's Java method of each BusinessApi slot, case included ("OnIconLongClick").
inline constexpr const char* kBusinessJavaMethods[17] = {
    "fetchAllDeviceList", "fetchAllRoomList", "fetchRobotMapList", "createRoom",       "deleteRoom",
    "renameNativeRoom",   "setDeviceState",   "onIconClick",       "OnIconLongClick",  "onEnterEditMode",
    "onExitEditMode",     "onLoadBuildingComplete", "onSelectAreaChanged", "refreshData", "saveBuildingSnapshot",
    "saveBuilding",       "loadOldBuilding",
};

// Log records and analytics events. Called on any thread; implementations must be thread safe
// and pass the record to the host on the calling thread.
class EngineBaseEventApi {
 public:
  virtual ~EngineBaseEventApi() = default;
  virtual void PrintQuillLog(const std::string& identifier, const std::string& json) = 0;
  // The parameter text sent to the host is ZentFARequest::DictConvertToJson(dict).
  virtual void ZentFIRAnalyticsQuill(const std::string& category, const std::string& action,
                                     const AnalyticsDict& dict) = 0;
};

class QuillLifecycle {
 public:
  virtual ~QuillLifecycle() = default;
  virtual void onAwake() = 0;
  virtual void onStart() = 0;
  virtual void onResume() = 0;
  virtual void onPause() = 0;
  virtual void onDestory() = 0;  // so spelled; the host method is "onQuillDestroy"
};

}  // namespace MultiPlatformApi

// Hands out the one implementation of each service. Nothing is installed at start: a getter then
// returns null and callers skip the call (logs and analytics are dropped). Safe from any thread;
// a service handed out stays alive while its caller holds it, even if it is replaced meanwhile.
class MultiPlatformApiFactory {
 public:
  static std::shared_ptr<MultiPlatformApi::AlertApi> GetAlertApi();
  static std::shared_ptr<MultiPlatformApi::BusinessApi> GetBusinessApi();
  static std::shared_ptr<MultiPlatformApi::QuillLifecycle> GetLifecycleSubscriber();
  static std::shared_ptr<MultiPlatformApi::EngineBaseEventApi> GetEngineBaseEventApi();

  // Install (or, with null, remove) an implementation.
  static void SetAlertApi(std::shared_ptr<MultiPlatformApi::AlertApi> api);
  static void SetBusinessApi(std::shared_ptr<MultiPlatformApi::BusinessApi> api);
  static void SetLifecycleSubscriber(std::shared_ptr<MultiPlatformApi::QuillLifecycle> api);
  static void SetEngineBaseEventApi(std::shared_ptr<MultiPlatformApi::EngineBaseEventApi> api);
  // Removes all four (tests).
  static void Reset();
};

}  // namespace quill
