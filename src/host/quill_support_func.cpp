/*
 * Turns host calls into work on the main thread. Each command first reports its name to the
 * observer through Notice, on the calling thread. Most then wrap a copy of their arguments in a
 * lambda and hand it to one of three queue helpers, which look up the controller, editor or theme
 * manager only when the task runs. Context checks that need no controller are made before
 * queueing, while the comparison with the current context waits for the main thread. OnBackPressed
 * differs in that it must answer its caller at once and queues the action itself.
 */
#include "host/quill_support_func.h"

#include <functional>

#include "engine/base/main_thread_queue.h"
#include "services/zent_logger.h"

namespace quill {
namespace {

const char* BoolText(bool value) { return value ? "True" : "False"; }

// Queues `work` for the controller; dropped with a log line when no controller is registered by
// the time it runs.
void QueueForController(std::string what, std::function<void(IAppController&)> work) {
  // The target is looked up inside the task and not here, so a command sent before the controller
  // is registered still works if one exists by the time the task runs.
  engine::MainThreadQueue::Instance().Enqueue([what = std::move(what), work = std::move(work)] {
    IAppController* controller = IAppController::sharedInstance();
    if (!controller) return ZentLogger::LogError(what + " dropped: no controller");
    work(*controller);
  });
}

// Builds on QueueForController, so two lookups happen at run time, and the log tells which one
// failed: "no controller" or "no editor".
void QueueForEditor(std::string what, std::function<void(IFloorEditor&)> work) {
  // `what` is copied, not moved, into the lambda: it is also the first argument of this call, and
  // argument evaluation order is unspecified, so a move could leave that argument empty.
  QueueForController(what, [what, work = std::move(work)](IAppController& controller) {
    IFloorEditor* editor = controller.CurrentFloor2DEditor();
    if (!editor) return ZentLogger::LogError(what + " dropped: no editor");
    work(*editor);
  });
}

// Goes straight to the queue instead of through QueueForController, so theme commands work with no
// controller registered.
void QueueForTheme(std::string what, std::function<void(IThemeManager&)> work) {
  engine::MainThreadQueue::Instance().Enqueue([what = std::move(what), work = std::move(work)] {
    IThemeManager* manager = IThemeManager::instance();
    if (!manager) return ZentLogger::LogError(what + " dropped: no theme manager");
    work(*manager);
  });
}

bool Present(const std::optional<std::string>& text) { return text && !text->empty(); }

// A missing new value never matches.
bool SameText(const std::optional<std::string>& current, const std::optional<std::string>& incoming) {
  return incoming && current && *current == *incoming;
}

}  // namespace

QuillSupportFunc& QuillSupportFunc::Instance() {
  static QuillSupportFunc instance;
  return instance;
}

void QuillSupportFunc::FilterDevice(const InvokeQuillFilterDevice& filter) {
  Notice("FilterDevice");
  // Captured by copy because the task may run after this call has returned, when the caller's
  // reference may no longer be valid. The other commands copy their arguments for the same reason.
  QueueForController("FilterDevice", [filter](IAppController& c) { c.FilterDevice(filter); });
}

void QuillSupportFunc::SetAllDevicesShow(const InvokeQuillSetAllDeviceShow& setAllDeviceShow) {
  Notice("SetAllDevicesShow");
  const bool show = setAllDeviceShow.allShow;
  QueueForController("SetAllDevicesShow", [show](IAppController& c) { c.SetAllDevicesShow(show); });
}

void QuillSupportFunc::UpdateDeviceState(const InvokeQuillUpdateDeviceState& updateDeviceState) {
  Notice("UpdateDeviceState");
  QueueForController("UpdateDeviceState",
                     [payload = updateDeviceState](IAppController& c) { c.BatchUpdateDevicesState(payload); });
}

void QuillSupportFunc::ShowEditEntry() {
  Notice("ShowEditEntry");
  QueueForEditor("ShowEditEntry", [](IFloorEditor& editor) { editor.EditButtonClicked(); });
}

void QuillSupportFunc::UpdateDashboardContext(const DashboardContext& context) {
  Notice("UpdateDashboardContext");
  ZentLogger::LogFormat(
      "UpdateDashboardContext, userId:{0}, familyId:{1}, path:{2} version:{3} lastUpdateVersion:{4} "
      "lastUpdateDigest:{5}",
      context.userId.value_or(""), context.familyId.value_or(""), context.floorPlanPath.value_or(""),
      context.floorPlanVersion.value_or(""), context.lastUpdateVersion, context.lastUpdateDigest.value_or(""));
  // Runs on the calling thread, so a refused context is never queued. The version is not required
  // here.
  if (!Present(context.userId) || !Present(context.familyId) || !Present(context.floorPlanPath)) {
    ZentLogger::LogError("UpdateDashboardContext, param err");
    return;
  }
  // An old-version context skips the comparison with the current context below.
  if (context.isOldVersion) {
    ZentLogger::Log("success to load old version");
    QueueForController("UpdateOldContext", [context](IAppController& c) { c.UpdateOldContext(context); });
    return;
  }
  QueueForController("UpdateDashboardContext", [context](IAppController& c) {
    // Compared when the task runs, against the context current at that moment. Both version and
    // path must match: the same path with version "4" against a current "3" is applied, and so is
    // a context without a version, since a missing value never matches.
    if (const DashboardContext* current = c.CurrentDashboardContext();
        current && SameText(current->floorPlanVersion, context.floorPlanVersion) &&
        SameText(current->floorPlanPath, context.floorPlanPath)) {
      ZentLogger::Log("UpdateDashboardContext, userInfo not change, return.");
      return;
    }
    c.UpdateDashboardContext(context);
    // The user's own render choice, stored as level + 1, wins over the host's recommendation.
    const int stored = c.UserRenderSelected();
    // A stored 3 selects level 2 and a stored 1 selects level 0; 0 or less means no choice, and
    // the quality is left alone.
    if (stored > 0) c.SetRenderQuality(static_cast<RenderQualityLevel>(stored - 1), false);
  });
}

void QuillSupportFunc::SetStringLocalization(std::shared_ptr<const GlobalLocalization> localization) {
  Notice("SetStringLocalization");
  ZentLogger::Log("SetStringLocalization");
  if (!localization) return;
  GlobalLocalization::SetCurrent(std::move(localization));
}

void QuillSupportFunc::SetUILuminanceMode(bool isDarkMode) {
  Notice("SetUILuminanceMode");
  ZentLogger::Log(std::string("SetUILuminanceMode:") + BoolText(isDarkMode));
  QueueForTheme("SetUILuminanceMode", [isDarkMode](IThemeManager& m) { m.SetSystemLuminanceMode(isDarkMode); });
}

void QuillSupportFunc::SetDeviceStatusMode(bool isPad, bool isLandscape) {
  Notice("SetDeviceStatusMode");
  ZentLogger::LogFormat("SetDeviceStatusMode,isPad:{0};isLandscape:{1}", isPad, isLandscape);
  QueueForTheme("SetDeviceStatusMode",
                [isPad, isLandscape](IThemeManager& m) { m.SetSystemDeviceStatusMode(isPad, isLandscape); });
}

void QuillSupportFunc::SetRenderQuality(RenderQualityLevel level) {
  Notice("SetRenderQuality");
  QueueForController("SetRenderQuality", [level](IAppController& c) { c.SetRenderQuality(level, true); });
}

bool QuillSupportFunc::OnBackPressed() {
  Notice("OnBackPressed");
  const Page page = IAppController::CurrentPage();
  const int value = static_cast<int>(page);
  // Relies on the numeric order of Page: a page inserted between EditRoom and Preview is handled
  // here too, and reordering the enum changes which pages are.
  const bool editPage = value >= static_cast<int>(Page::EditRoom) && value <= static_cast<int>(Page::Preview);
  const bool handled = editPage || popupShowing();
  ZentLogger::Log(std::string("OnBackPressed: ") + BoolText(handled) + ", currentPage:" + std::string(PageName(page)));
  // Nothing is queued on this path, so the host is told that the press was not used.
  if (!handled) return false;
  // backAction_ belongs to the main thread, so it is tested inside the task and not before
  // queueing. When it is set, the controller and editor are not consulted.
  engine::MainThreadQueue::Instance().Enqueue([this] {
    if (backAction_) return backAction_();
    IAppController* controller = IAppController::sharedInstance();
    if (!controller) return ZentLogger::LogError("OnBackPressed dropped: no controller");
    IFloorEditor* editor = controller->CurrentFloor2DEditor();
    if (!editor) return ZentLogger::LogError("OnBackPressed dropped: no editor");
    editor->BackButtonClicked();
  });
  // Means that the press was taken, not that the action has run: the task may still be dropped for
  // want of a controller or editor.
  return true;
}

void QuillSupportFunc::RemoveDevice(const std::string& deviceId) {
  Notice("RemoveDevice");
  QueueForController("RemoveDevice", [deviceId](IAppController& c) { c.DeleteDevice(deviceId); });
}

}  // namespace quill
