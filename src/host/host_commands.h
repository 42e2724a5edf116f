// Payload records of the host's commands.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/json_record.h"
#include "host/host_records.h"
#include "host/native_device.h"

namespace quill {

// The generic command envelope {"methodName", "value"}; the value is the command's own JSON
// carried as a JSON string.
class InvokeQuillPayload {
 public:
  std::string methodName;

  InvokeQuillPayload() = default;
  explicit InvokeQuillPayload(std::string value) : value_(std::move(value)) {}
  const std::string& Value() const { return value_; }
  // None when the text is not an envelope (`error` says why).
  static std::optional<InvokeQuillPayload> FromJson(std::string_view text, std::string* error = nullptr);

  QUILL_RECORD_KEYS(("methodName", methodName), ("value", value_))

 private:
  std::string value_;
};

struct InvokeQuillFilterDevice {
  std::vector<std::string> byDeviceIds;
  BatchControlType batchControlType = BatchControlType::Unkonw;
  std::string byLocation;
  QUILL_RECORD(byDeviceIds, batchControlType, byLocation)
};

struct InvokeQuillSetAllDeviceShow {
  bool allShow = false;
  QUILL_RECORD(allShow)
};

struct InvokeQuillUpdateDeviceState {
  std::vector<NativeDevice> devices;
  bool forceRefreshDeviceListCaches = false;
  QUILL_RECORD(devices, forceRefreshDeviceListCaches)
};

struct InvokeQuillUpdateDarkMode {
  bool isDark = false;
  QUILL_RECORD(isDark)
};

struct InvokeQuillUpdateDeviceStatusMode {
  bool isPad = false;
  bool isLandscape = false;
  QUILL_RECORD(isPad, isLandscape)
};

// Not built or read by any command (the envelope's context command carries the context itself).
struct InvokeQuillUpdateDashboardContext {
  DashboardContext context;
  QUILL_RECORD(context)
};

}  // namespace quill
