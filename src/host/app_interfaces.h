// What the host bridge calls up into: the scene's controller, the editor of the current
// orientation and the theme manager, as narrow interfaces so the bridge builds and tests before
// those exist. AppController, Floor2DEditor and GUIManager implement them.
//
// The shared instances are set and read on the main thread only (the bridge reads them inside
// queued actions). The current page is the one value the host's threads read: it is atomic.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "host/host_commands.h"
#include "host/host_records.h"

namespace quill {

enum class Page : int {
  InitLoading = 0, EmptyCreate = 1, EditRoom = 2, EditDecoration = 3, EditDevice = 4, Preview = 5, Main = 6,
};
std::string_view PageName(Page page);

enum class RenderQualityLevel : int {
  VeryLow = 0, Low = 1, Medium = 2, High = 3, VeryHigh = 4, VeryLow_ios = 5, VeryHigh_ios = 6,
};

class IFloorEditor {
 public:
  virtual ~IFloorEditor() = default;
  // Opens 2D floor editing from the dashboard.
  virtual void EditButtonClicked() = 0;
  // The Back key inside the editor.
  virtual void BackButtonClicked() = 0;
};

// The host-command target: the controller operations the host's commands end in.
class IAppController {
 public:
  virtual ~IAppController() = default;
  virtual void UpdateDashboardContext(const DashboardContext& info) = 0;
  virtual void UpdateOldContext(const DashboardContext& info) = 0;
  virtual void FilterDevice(const InvokeQuillFilterDevice& deviceFilter) = 0;
  virtual void SetAllDevicesShow(bool needShow) = 0;
  virtual void BatchUpdateDevicesState(const InvokeQuillUpdateDeviceState& invokeQuillUpdate) = 0;
  virtual void DeleteDevice(const std::string& deviceId) = 0;
  virtual void SetRenderQuality(RenderQualityLevel level, bool isRecommendLevel) = 0;
  // The editor of the current orientation; null when none.
  virtual IFloorEditor* CurrentFloor2DEditor() = 0;
  // The data context's current dashboard context; null when none is held.
  virtual const DashboardContext* CurrentDashboardContext() const = 0;
  // The per-user store's `cacheKeyUserRenderSelected` for the current user (level + 1; 0 when the
  // user never chose).
  virtual int UserRenderSelected() = 0;

  // The scene's one controller; null before it registers. Main thread.
  static IAppController* sharedInstance();
  static void SetSharedInstance(IAppController* controller);

  // The current page, readable from any thread.
  static Page CurrentPage() { return currentPage_.load(std::memory_order_acquire); }
  static void SetCurrentPage(Page page) { currentPage_.store(page, std::memory_order_release); }

 private:
  static inline std::atomic<Page> currentPage_{Page::InitLoading};
};

// The theme and screen-mode manager's host-driven switches.
class IThemeManager {
 public:
  virtual ~IThemeManager() = default;
  virtual void SetSystemLuminanceMode(bool isDark) = 0;
  virtual void SetSystemDeviceStatusMode(bool isPad, bool isLandscape) = 0;

  static IThemeManager* instance();
  static void SetInstance(IThemeManager* manager);
};

}  // namespace quill
