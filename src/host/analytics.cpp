/*
 * Builds the parameter text in one pass over the entries, choosing the written form by the type
 * each value holds.
 */
#include "host/analytics.h"

#include <cctype>

namespace quill {

std::string ZentFARequest::DictConvertToJson(const AnalyticsDict& dict) {
  std::string out = "{";
  for (const auto& [key, entry] : dict) {
    engine::json::AppendQuoted(out, key);
    out += ": ";
    const auto& v = entry.value();
    if (const auto* text = std::get_if<std::string>(&v)) {
      engine::json::AppendQuoted(out, *text);
    } else if (const auto* raw = std::get_if<AnalyticsValue::Raw>(&v)) {
      out += raw->json;
    } else if (const auto* e = std::get_if<AnalyticsValue::EnumName>(&v)) {
      // Without the unsigned char cast, a negative char would be undefined behaviour in tolower.
      for (char c : e->name) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (const auto* b = std::get_if<bool>(&v)) {
      out += *b ? "true" : "false";
    } else {
      out += std::to_string(std::get<int64_t>(v));
    }
    // Added after every entry; the loop below strips the last one and stops at the brace when
    // there are no entries.
    out += ", ";
  }
  while (!out.empty() && (out.back() == ',' || out.back() == ' ')) out.pop_back();
  out += "}";
  return out;
}

}  // namespace quill
