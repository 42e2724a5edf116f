// The test side of the Java stand-in host (java/standin): loading it, driving it as the host
// would (calls on fresh Java threads), reading what it received, and capturing the module's log.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/log.h"
#include "engine/jni/java_value.h"
#include "engine/jni/refs.h"

namespace quill::testing {

// Loads the stand-in jar with a URLClassLoader over the system loader and makes it the app's
// class loader.
bool LoadStandInHost(const std::string& jarPath);

// The stand-in's driver class (com.quill3d.standin.Driver).
engine::jni::GlobalRef Driver();

// A fresh host: new engine manager with dark mode on and this bundle path, no recorded calls,
// no answer scripts, no alert.
void ResetHost(const std::string& bundlePath = "/sdcard/quill");
// Every call the host received, "name|arg|arg", in order.
std::vector<std::string> HostCalls();
std::vector<std::string> HostCallsNamed(std::string_view name);
// Answer script for one host method: "inline:ok:<json>", "thread:error:<json>", "throw".
void ScriptHost(const std::string& method, const std::string& script);
// Joins the Java threads that were answering.
void AwaitHostAnswers();
// The command receiver's method `name` called on a new Java thread with these arguments (texts
// converted to the parameter types; String[] elements joined by kArraySeparator).
std::optional<engine::jni::JavaValue> CallOnHostThread(const std::string& name, const std::vector<std::string>& args);
inline constexpr char kArraySeparator[] = "\x1e";
// "confirm", "refuse" or "cancel" on the last alert, pressed on a new Java thread.
void PressAlert(const std::string& which);
// A message to the native bridge, sent from a new Java thread.
void SendHostMessage(const std::string& object, const std::string& method, const std::string& text);
void SendEnvelope(const std::string& methodName, const std::string& valueJson);
bool ImpelIsQuillBusiness();

// Collects every record written to the engine log while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  struct Record {
    engine::LogType type;
    std::string message;
  };
  std::vector<Record> Records() const;
  // True when an error record contains `part`.
  bool HasError(std::string_view part) const;
  size_t ErrorCount() const;

 private:
  mutable std::mutex mutex_;
  std::vector<Record> records_;
  int64_t hook_;
};

}  // namespace quill::testing
