// The host's Java objects on Android, and the start-up that reads them.
//
// The host app's class "com.quill3d.player.QuillPlayerAgent" holds the static field
// "quillEngineMgr" (the engine manager: lifecycle reports, "mainBundlePath"); that object's fields
// are "androidProxy" (business calls, alerts, logs, analytics), "isDarkMode" and "quillProxy" (takes
// the module's command receiver through "setQuillImpel").
#pragma once

#include <string>
#include <string_view>

#include "engine/jni/refs.h"

namespace quill::android {

inline constexpr std::string_view kQuillPlayerAgentClass = "com.quill3d.player.QuillPlayerAgent";
inline constexpr std::string_view kQuillBusinessInterface = "com.quill3d.business.QuillBusiness";
inline constexpr std::string_view kAlertMessageCallbackInterface = "com.quill3d.business.AlertMessageCallback";

struct AndroidHostObjects {
  engine::jni::GlobalRef quillEngineMgr;  // AppController.quillEngineMgr
  engine::jni::GlobalRef androidProxy;    // AppController.androidProxy
  engine::jni::GlobalRef quillProxy;
  bool isDarkMode = false;
  std::string mainBundlePath;
  // False when any of the reads failed (each failure is logged; what was read is kept).
  bool complete = false;
};

// Reads the host objects from the class `agentClass` (the host's entry class; a parameter so that
// tests can offer broken hosts). Never fails hard: a missing class or field is logged as an error
// and left empty, and every later call on an empty object is dropped.
AndroidHostObjects ReadAndroidHostObjects(std::string_view agentClass = kQuillPlayerAgentClass);

// AppController.InitAndroidInterface's host side, run once when the controller becomes active
// (main thread):
//  1. installs the log and analytics adapter (EngineBaseEventAndroid, still without a proxy: what
//     is logged until step 6 is dropped),
//  2. reads the host objects and keeps them (CurrentAndroidHostObjects),
//  3. installs the business, alert and lifecycle adapters in MultiPlatformApiFactory (the business
//     and lifecycle adapters copy the objects now),
//  4. applies "isDarkMode" through the theme manager when one is registered,
//  5. calls "setQuillImpel" on "quillProxy" with a new command receiver (a Java object implementing
//     "com.quill3d.business.QuillBusiness" that forwards to QuillAndroidBusiness),
//  6. gives the log and analytics adapter the proxy (EngineBaseEventAndroid::init).
// Returns the objects read.
AndroidHostObjects InitAndroidInterface(std::string_view agentClass = kQuillPlayerAgentClass);

// The host objects kept by InitAndroidInterface; all empty before it ran. Any thread.
AndroidHostObjects CurrentAndroidHostObjects();

// A new command receiver for the host: a Java object implementing "com.quill3d.business.QuillBusiness"
// whose methods run QuillAndroidBusiness on the calling host thread. Empty (logged) without a VM
// or the interface.
engine::jni::GlobalRef NewQuillBusinessObject();

}  // namespace quill::android
