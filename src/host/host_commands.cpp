/*
 * Reads a command envelope from JSON text into a fresh payload, so a failed parse hands back
 * nothing half filled.
 */
#include "host/host_commands.h"

namespace quill {

std::optional<InvokeQuillPayload> InvokeQuillPayload::FromJson(std::string_view text, std::string* error) {
  InvokeQuillPayload payload;
  if (!engine::json::FromJson(text, payload, error)) return std::nullopt;
  return payload;
}

}  // namespace quill
