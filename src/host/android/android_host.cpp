/*
 * Connects native code to the host app at start-up: one static Java field leads to the engine
 * manager, whose fields supply two proxies, the dark-mode flag and the bundle path. A failed read
 * leaves its member at its default and the start-up carries on with whatever was found. The result
 * is stored under gMutex for later readers and also handed to the adapters, which hold their own
 * references, so replacing the stored objects does not change adapters already built.
 */
#include "host/android/android_host.h"

#include <memory>
#include <mutex>

#include "engine/base/log.h"
#include "engine/jni/java_object.h"
#include "engine/jni/jvm.h"
#include "host/android/alert_api_android.h"
#include "host/android/business_api_android.h"
#include "host/android/engine_base_event_android.h"
#include "host/android/lifecycle_subscriber_android.h"
#include "host/app_interfaces.h"
#include "host/multi_platform_api.h"

namespace quill::android {

namespace {

std::mutex gMutex;
AndroidHostObjects gHostObjects;  // guarded by gMutex

}  // namespace

AndroidHostObjects ReadAndroidHostObjects(std::string_view agentClass) {
  AndroidHostObjects objects;
  const engine::jni::GlobalRef agent = engine::jni::FindAppClass(engine::jni::Env(), agentClass);
  if (!agent) {
    engine::LogError("InitAndroidInterface: no host class " + std::string(agentClass));
    return objects;
  }
  bool complete = true;
  // An unset optional and a set but empty reference count as the same failure, so callers only
  // have to test the reference they get back.
  const auto object = [&complete](std::optional<engine::jni::GlobalRef> read, std::string_view name) {
    if (!read || !*read) {
      engine::LogError("InitAndroidInterface: no host object " + std::string(name));
      complete = false;
      return engine::jni::GlobalRef();
    }
    return *read;
  };
  objects.quillEngineMgr = object(engine::jni::ReadStaticObjectField(agent, "quillEngineMgr"), "quillEngineMgr");
  // The remaining reads all start from this object. Returning here leaves objects.complete at its
  // default false, because the local flag is copied only at the end.
  if (!objects.quillEngineMgr) return objects;
  objects.androidProxy = object(engine::jni::ReadObjectField(objects.quillEngineMgr, "androidProxy"), "androidProxy");
  objects.quillProxy = object(engine::jni::ReadObjectField(objects.quillEngineMgr, "quillProxy"), "quillProxy");
  if (const std::optional<bool> dark = engine::jni::ReadBoolField(objects.quillEngineMgr, "isDarkMode")) {
    objects.isDarkMode = *dark;
  } else {
    engine::LogError("InitAndroidInterface: no host flag isDarkMode");
    complete = false;
  }
  if (std::optional<std::string> path = engine::jni::ReadStringField(objects.quillEngineMgr, "mainBundlePath")) {
    objects.mainBundlePath = std::move(*path);
  } else {
    engine::LogError("InitAndroidInterface: no host text mainBundlePath");
    complete = false;
  }
  objects.complete = complete;
  return objects;
}

AndroidHostObjects InitAndroidInterface(std::string_view agentClass) {
  const std::shared_ptr<EngineBaseEventAndroid>& events = EngineBaseEventAndroid::Instance();
  MultiPlatformApiFactory::SetEngineBaseEventApi(events);

  const AndroidHostObjects objects = ReadAndroidHostObjects(agentClass);
  {
    // The Java reads are finished by now, so the lock covers nothing but the assignment.
    std::lock_guard lock(gMutex);
    gHostObjects = objects;
  }
  MultiPlatformApiFactory::SetBusinessApi(std::make_shared<BusinessApiAndroid>(objects.androidProxy));
  MultiPlatformApiFactory::SetAlertApi(std::make_shared<AlertApiAndroid>());
  MultiPlatformApiFactory::SetLifecycleSubscriber(std::make_shared<LifeCycleSubscriberAndroid>(objects.quillEngineMgr));

  if (IThemeManager* theme = IThemeManager::instance()) theme->SetSystemLuminanceMode(objects.isDarkMode);

  if (objects.quillProxy) {
    const engine::jni::GlobalRef receiver = NewQuillBusinessObject();
    // An empty receiver is not passed on; setQuillImpel is then not called at all.
    if (receiver) {
      const engine::jni::JavaValue args[] = {receiver};
      engine::jni::CallVoid(objects.quillProxy, "setQuillImpel", args);
    }
  }
  // If androidProxy could not be read, this stores an empty reference and records go on being
  // dropped.
  events->init(objects.androidProxy);
  return objects;
}

AndroidHostObjects CurrentAndroidHostObjects() {
  // The copy is made under the lock, so the caller can use it after a later start-up has replaced
  // gHostObjects.
  std::lock_guard lock(gMutex);
  return gHostObjects;
}

}  // namespace quill::android
