// The building version alert: one host alert per update (digest and version) per user and type.
#include "app_controller/app_controller.h"
#include "host/native_method_center.h"
#include "services/user_cache.h"
#include "services/zent_logger.h"

namespace quill {

void AppController::showBuildingModelToast(BDModelVersionToastType type, int lastUpdateVersion,
                                           const std::string& lastUpdateDigest) {
  (void)lastUpdateDigest;  // the flag is built from the data context's context, as the caller's values come from it
  const DashboardContext& context = abstractLayer.dashboardContext;
  const std::string flag = context.lastUpdateDigest.value_or("") + std::to_string(context.lastUpdateVersion);
  ZentLogger::Log("3D versionToastFlag" + flag);
  const auto strings = LiveStringTable::Instance().Get();
  using Button = NativeAlert::AlertButton;
  std::string key, title, message, log;
  std::vector<Button> buttons;
  switch (type) {
    case BDModelVersionToastType::loadLUVHighToast:
      key = "cacheKeyLoadLUVHighToast";
      title = strings->loadNoModelLUVHighToastTitle;
      buttons.emplace_back(strings->OK, nullptr, IOSButtonStyle::Cancel);
      log = "loadLUVHighToast";
      break;
    case BDModelVersionToastType::loadLUVLowToast:
      key = "cacheKeyLoadLUVLowToast";
      title = strings->loadLUVLowToastTitle;
      buttons.emplace_back(strings->cancel, nullptr, IOSButtonStyle::Cancel);
      buttons.emplace_back(strings->loadLUVLowToastBtn, [lastUpdateVersion] {
        LoadOldBuildingRequest request;
        request.version = lastUpdateVersion;
        if (NativeMethodCenter* center = NativeMethodCenter::Instance()) center->LoadOldBuildingModel(request);
      }, IOSButtonStyle::Default);
      log = "loadLUVLowToast";
      break;
    case BDModelVersionToastType::loadNoModelLUVHighToast:
      key = "cacheKeyLoadNoModelLUVHighToast";
      title = strings->loadLUVHighToastTitle;
      message = strings->loadLUVHighToastNote;
      buttons.emplace_back(strings->OK, nullptr, IOSButtonStyle::Cancel);
      log = "loadNoModelLUVHighToast";
      break;
    default: return;
  }
  UserCache& cache = abstractLayer.userCache();
  if (cache.stringForKey(key) == flag) return;
  if (auto alerts = MultiPlatformApiFactory::GetAlertApi()) alerts->ShowAlertMessage(title, message, buttons);
  // Stored before any press: the alert is shown once whatever the answer.
  cache.SetString(flag, key);
  ZentLogger::Log(log);
}

}  // namespace quill
