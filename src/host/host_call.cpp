/*
 * Parses the host's answer envelope and failure texts, turning unreadable input into an empty
 * optional or an Error with code -1 instead of throwing it away silently.
 */
#include "host/host_call.h"

#include "services/zent_logger.h"

namespace quill {

std::optional<CallbackPayload> CallbackPayload::FromJson(std::string_view text, std::string* error) {
  CallbackPayload payload;
  // On failure the partly read payload is dropped, so callers never see half an envelope.
  if (!engine::json::FromJson(text, payload, error)) return std::nullopt;
  return payload;
}

quill::Error WrapResponseAction::ReadError(const std::string& text) {
  if (text.empty()) return quill::Error(0, "");
  quill::Error error;
  std::string why;
  if (engine::json::FromJsonLenient(text, error, &why)) return error;
  ZentLogger::LogErrorFormat(ZentLogTag::MethodCenter, "NativeMethodCenter unreadable error answer {0}: {1}", why,
                             LogPayload(text));
  return quill::Error(-1, text);
}

quill::Error WrapResponseAction::InvalidResponse(const std::string& why) {
  ZentLogger::LogErrorFormat(ZentLogTag::MethodCenter, "NativeMethodCenter invalid response: {0}", why);
  return quill::Error(-1, "invalid response: " + why);
}

}  // namespace quill
