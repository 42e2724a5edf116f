// Analytics parameters and their text form for the host ("reportAnalytics").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/base/json_record.h"

namespace quill {

// One analytics parameter value. Plain texts are always written as JSON strings (escaped); a text
// is written unquoted only when the caller marks it as JSON with AnalyticsValue::RawJson.
class AnalyticsValue {
 public:
  struct Raw {
    std::string json;
  };
  struct EnumName {
    std::string name;  // the enumeration value's name; written in lower case, unquoted
  };

  AnalyticsValue(std::string text) : value_(std::move(text)) {}
  AnalyticsValue(const char* text) : value_(std::string(text ? text : "")) {}
  AnalyticsValue(std::string_view text) : value_(std::string(text)) {}
  AnalyticsValue(bool value) : value_(value) {}
  AnalyticsValue(int value) : value_(static_cast<int64_t>(value)) {}
  AnalyticsValue(int64_t value) : value_(value) {}

  // A text that already is JSON (an object or array the caller built), written as it stands.
  static AnalyticsValue RawJson(std::string json) { return AnalyticsValue(Raw{std::move(json)}); }
  // An enumeration, written by its value name in lower case (Medium gives medium).
  static AnalyticsValue Enum(std::string valueName) { return AnalyticsValue(EnumName{std::move(valueName)}); }

  const std::variant<std::string, Raw, EnumName, bool, int64_t>& value() const { return value_; }

 private:
  explicit AnalyticsValue(Raw raw) : value_(std::move(raw)) {}
  explicit AnalyticsValue(EnumName e) : value_(std::move(e)) {}
  std::variant<std::string, Raw, EnumName, bool, int64_t> value_;
};

// Parameter name to value, in the order the entries were added.
using AnalyticsDict = std::vector<std::pair<std::string, AnalyticsValue>>;

// One analytics event as the desktop fake host writes it to its log.
struct ZentFARequest {
  std::string category;
  std::string action;
  std::string label;
  QUILL_RECORD(category, action, label)

  // The parameter text sent with an event: {"key": value, ...} with a blank after each colon and
  // comma; texts are quoted and escaped, raw JSON inlined, bools and numbers bare, enumeration
  // names in lower case. An empty map gives {}.
  static std::string DictConvertToJson(const AnalyticsDict& dict);
};

}  // namespace quill
