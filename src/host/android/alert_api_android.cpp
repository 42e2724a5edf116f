/*
 * Shows alerts through the Java host proxy and brings the pressed button back to the main thread.
 * The buttons are sorted into three roles, and their actions are wrapped in a Java callback object
 * that is passed along with the texts. A press arrives as a method name, which selects the action
 * to put on the main thread queue.
 */
#include "host/android/alert_api_android.h"

#include <memory>

#include "engine/base/log.h"
#include "engine/base/main_thread_queue.h"
#include "engine/jni/interface_proxy.h"
#include "engine/jni/java_object.h"
#include "host/android/android_host.h"
#include "services/live_string_table.h"

namespace quill::android {

using engine::jni::JavaValue;

// These three only enqueue, so the host's thread never runs an action itself.
void AlertMessageCallback::onConfirm() const { engine::MainThreadQueue::Instance().Enqueue(callBackConfirm); }
void AlertMessageCallback::onRefuse() const { engine::MainThreadQueue::Instance().Enqueue(callBackRefuse); }
void AlertMessageCallback::onCancel() const { engine::MainThreadQueue::Instance().Enqueue(callBackCancel); }

engine::jni::GlobalRef AlertMessageCallback::NewJavaObject() const {
  // The press comes after ShowAlertMessage has returned and its local callback is gone, so the
  // lambda shares ownership of a heap copy.
  auto self = std::make_shared<const AlertMessageCallback>(*this);
  return engine::jni::NewInterfaceProxy(
      kAlertMessageCallbackInterface,
      [self](std::string_view method, std::span<const JavaValue>) -> JavaValue {
        if (method == "onConfirm") {
          self->onConfirm();
        } else if (method == "onRefuse") {
          self->onRefuse();
        } else if (method == "onCancel") {
          self->onCancel();
        } else {
          engine::LogError("AlertMessageCallback: unknown method " + std::string(method));
        }
        return std::monostate{};
      },
      engine::jni::ProxyLifetime::UntilFirstCall);
}

void AlertApiAndroid::ShowAlertMessage(const std::string& title, const std::string& message) {
  // The null action leaves the confirm callback empty; pressing OK just closes the matter on this
  // side.
  const std::vector<NativeAlert::AlertButton> buttons = {
      NativeAlert::AlertButton(LiveStringTable::Instance().Get()->OK, nullptr, IOSButtonStyle::Default)};
  ShowAlertMessage(title, message, buttons);
}

void AlertApiAndroid::ShowAlertMessage(const std::string& title, const std::string& message,
                                       const std::vector<NativeAlert::AlertButton>& buttons) {
  AlertMessageCallback callback;
  // The host call takes a fixed set of arguments, so a role without a button still passes its
  // empty title.
  std::string confirmTitle, refuseTitle, cancelTitle;
  // The last button of a role wins with both title and action: Default buttons "Yes" and then
  // "Sure" leave only "Sure".
  for (const NativeAlert::AlertButton& button : buttons) {
    switch (button.Style) {
      case IOSButtonStyle::Default:
        confirmTitle = button.Title;
        callback.callBackConfirm = button.Callback;
        break;
      case IOSButtonStyle::Destructive:
        refuseTitle = button.Title;
        callback.callBackRefuse = button.Callback;
        break;
      default:
        cancelTitle = button.Title;
        callback.callBackCancel = button.Callback;
        break;
    }
  }
  // Checked before the callback object is made, so an alert dropped here leaves no Java proxy to
  // release.
  const engine::jni::GlobalRef proxy = CurrentAndroidHostObjects().androidProxy;
  if (!proxy) {
    engine::LogError("ShowAlertMessage dropped, no host proxy: " + title);
    return;
  }
  const engine::jni::GlobalRef javaCallback = callback.NewJavaObject();
  if (!javaCallback) {
    engine::LogError("ShowAlertMessage dropped, no callback object: " + title);
    return;
  }
  // The order is the contract with the Java method: title, message, then confirm, refuse and
  // cancel titles, then the callback.
  const JavaValue args[] = {title, message, confirmTitle, refuseTitle, cancelTitle, javaCallback};
  // A host that never got the callback cannot press it: do not keep its actions.
  if (!engine::jni::CallVoid(proxy, "showAlertMessage", args)) engine::jni::ReleaseInterfaceProxy(javaCallback);
}

}  // namespace quill::android
