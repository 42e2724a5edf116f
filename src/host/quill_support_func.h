// The command runner: every host command ends here and is queued onto the main thread, where it
// reaches the controller, the editor or the theme manager. Two operations act at once on the
// calling host thread: SetStringLocalization (an atomic swap of the live table) and OnBackPressed
// (an atomic read of the current page). A queued command whose target is not there yet is logged
// and dropped.
#pragma once

#include <atomic>
#include <functional>
#include <string_view>

#include <memory>
#include <string>

#include "host/app_interfaces.h"
#include "host/host_commands.h"
#include "services/global_localization.h"

namespace quill {

// The command interface, slots in order.
class NativeInvokeQuillHandle {
 public:
  virtual ~NativeInvokeQuillHandle() = default;
  virtual void FilterDevice(const InvokeQuillFilterDevice& invokeQuillFilterDevice) = 0;
  virtual void SetAllDevicesShow(const InvokeQuillSetAllDeviceShow& setAllDeviceShow) = 0;
  virtual void UpdateDeviceState(const InvokeQuillUpdateDeviceState& updateDeviceState) = 0;
  virtual void ShowEditEntry() = 0;
  virtual void UpdateDashboardContext(const DashboardContext& context) = 0;
  virtual void SetStringLocalization(std::shared_ptr<const GlobalLocalization> localization) = 0;
  virtual void SetUILuminanceMode(bool isDarkMode) = 0;
  virtual void SetRenderQuality(RenderQualityLevel level) = 0;
};

class QuillSupportFunc final : public NativeInvokeQuillHandle {
 public:
  // Made once on first use, from whichever thread asks first.
  static QuillSupportFunc& Instance();

  void FilterDevice(const InvokeQuillFilterDevice& invokeQuillFilterDevice) override;
  void SetAllDevicesShow(const InvokeQuillSetAllDeviceShow& setAllDeviceShow) override;
  void UpdateDeviceState(const InvokeQuillUpdateDeviceState& updateDeviceState) override;
  void ShowEditEntry() override;
  // Refuses a context without user, family or file path ("UpdateDashboardContext, param err");
  // an old-version context goes to the old-context path; otherwise queues the update, which
  // skips a context whose file path and version equal the current one's.
  void UpdateDashboardContext(const DashboardContext& context) override;
  // At once, on the calling thread; a null table is ignored.
  void SetStringLocalization(std::shared_ptr<const GlobalLocalization> localization) override;
  void SetUILuminanceMode(bool isDarkMode) override;
  void SetRenderQuality(RenderQualityLevel level) override;

  // On the calling thread: true for the pages EditRoom to Preview, and on any page while the
  // module reports a popup showing; then the back action is queued: the module's (SetBackAction:
  // the popup on top closes first) or, without one, the editor's.
  bool OnBackPressed();
  // The module's Back, run on the main thread when a Back is queued; null: the editor's back
  // action. Set and read on the main thread only.
  void SetBackAction(std::function<void()> action) { backAction_ = std::move(action); }
  // Whether a popup of the module shows; written on the main thread, read by OnBackPressed on
  // the host's.
  void SetPopupShowing(bool showing) { popupShowing_.store(showing, std::memory_order_relaxed); }
  bool popupShowing() const { return popupShowing_.load(std::memory_order_relaxed); }
  void RemoveDevice(const std::string& deviceId);
  void OnFindNewDevice() {}
  void SetDeviceStatusMode(bool isPad, bool isLandscape);

  // Sees the name of every command as it arrives, on the arriving thread (a console showing the
  // host's traffic). Null removes it. Set it while no host thread is sending.
  void SetCommandObserver(std::function<void(std::string_view command)> observer) { observer_ = std::move(observer); }

 private:
  QuillSupportFunc() = default;
  void Notice(std::string_view command) const {
    if (observer_) observer_(command);
  }
  std::function<void(std::string_view)> observer_;
  std::function<void()> backAction_;
  std::atomic<bool> popupShowing_{false};
};

}  // namespace quill
