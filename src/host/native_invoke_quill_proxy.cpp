/*
 * Maps command names to handlers that turn a command's JSON into a typed record and pass it to
 * QuillSupportFunc. The table is filled in the constructor and only read afterwards, so dispatch
 * takes no lock although commands may come from several threads. Handlers run on the caller's
 * thread, so the thread that delivers a command is also the one that enters QuillSupportFunc.
 */
#include "host/native_invoke_quill_proxy.h"

#include "host/quill_support_func.h"
#include "services/zent_logger.h"

namespace quill {
namespace {

// A handler that reads its record and hands it on; a value that yields no record is refused.
template <class T, class F>
NativeInvokeQuillProxy::InvokeQuillMethodHandler Reading(F&& handOn) {
  return [handOn = std::forward<F>(handOn)](const std::string& json) {
    T record{};
    // The read must succeed before handOn runs, so a partly filled record never reaches
    // QuillSupportFunc.
    if (!engine::json::FromJson(json, record)) return false;
    handOn(record);
    return true;
  };
}

}  // namespace

NativeInvokeQuillProxy& NativeInvokeQuillProxy::Instance() {
  static NativeInvokeQuillProxy instance;
  return instance;
}

NativeInvokeQuillProxy::NativeInvokeQuillProxy() {
  _actionOfMethdodNameMap = {
      {"filterDevice", Reading<InvokeQuillFilterDevice>([](const InvokeQuillFilterDevice& filter) {
         QuillSupportFunc::Instance().FilterDevice(filter);
       })},
      {"updateDeviceState", Reading<InvokeQuillUpdateDeviceState>([](const InvokeQuillUpdateDeviceState& update) {
         QuillSupportFunc::Instance().UpdateDeviceState(update);
       })},
      {"setAllDevicesShow", Reading<InvokeQuillSetAllDeviceShow>([](const InvokeQuillSetAllDeviceShow& show) {
         QuillSupportFunc::Instance().SetAllDevicesShow(show);
       })},
      {"showEditEntry",
       [](const std::string&) {
         // Its value is ignored, so this command is accepted with any text, even an empty one.
         QuillSupportFunc::Instance().ShowEditEntry();
         return true;
       }},
      {"updateDashboardContext", Reading<DashboardContext>([](const DashboardContext& context) {
         QuillSupportFunc::Instance().UpdateDashboardContext(context);
       })},
      {"setUILuminanceMode", Reading<InvokeQuillUpdateDarkMode>([](const InvokeQuillUpdateDarkMode& mode) {
         QuillSupportFunc::Instance().SetUILuminanceMode(mode.isDark);
       })},
      {"setDeviceStatusMode",
       Reading<InvokeQuillUpdateDeviceStatusMode>([](const InvokeQuillUpdateDeviceStatusMode& mode) {
         QuillSupportFunc::Instance().SetDeviceStatusMode(mode.isPad, mode.isLandscape);
       })},
  };
}

void NativeInvokeQuillProxy::NativeInvokeQuill(const std::string& methodName, const std::string& jsonModel) const {
  // A linear scan over exact, case-sensitive names where the first match ends the search; the
  // vector also keeps the registration order that MethodNames returns.
  for (const auto& [name, handler] : _actionOfMethdodNameMap) {
    if (name != methodName) continue;
    if (!handler(jsonModel)) ZentLogger::LogErrorFormat("NativeInvokeQuill error {0} {1}", methodName, LogPayload(jsonModel));
    return;
  }
  ZentLogger::LogErrorFormat("NativeInvokeQuill handle is nil {0} {1}", methodName, LogPayload(jsonModel));
}

std::vector<std::string> NativeInvokeQuillProxy::MethodNames() const {
  std::vector<std::string> names;
  for (const auto& entry : _actionOfMethdodNameMap) names.push_back(entry.first);
  return names;
}

}  // namespace quill
