// Host alerts on Android: "showAlertMessage"(title, message, confirm title, refuse title, cancel
// title, callback) on the host proxy, read at every call (AppController.androidProxy).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/jni/refs.h"
#include "host/multi_platform_api.h"

namespace quill::android {

// The object the host sees as "com.quill3d.business.AlertMessageCallback". The host's
// "onConfirm", "onRefuse" and "onCancel" arrive on its own thread; each queues its action onto the
// main thread, where a missing action does nothing. Only the first press counts: the Java object
// is released by it, and a later call on it is dropped.
struct AlertMessageCallback {
  std::function<void()> callBackConfirm;
  std::function<void()> callBackRefuse;
  std::function<void()> callBackCancel;

  void onConfirm() const;
  void onRefuse() const;
  void onCancel() const;

  // A new Java object implementing the interface and forwarding to a copy of this one. Empty
  // (logged) without a VM, the interface, or the module's glue.
  engine::jni::GlobalRef NewJavaObject() const;
};

class AlertApiAndroid final : public MultiPlatformApi::AlertApi {
 public:
  // One button: the live string table's OK text, no action, style Default.
  void ShowAlertMessage(const std::string& title, const std::string& message) override;
  // Default sets the confirm title and action, Destructive the refuse ones, any other style the
  // cancel ones; a later button of the same role replaces the earlier one; unset titles are "".
  // Without a host proxy or a callback object the alert is logged and dropped.
  void ShowAlertMessage(const std::string& title, const std::string& message,
                        const std::vector<NativeAlert::AlertButton>& buttons) override;
};

}  // namespace quill::android
