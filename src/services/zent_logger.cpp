#include "services/zent_logger.h"

#include "engine/base/guid.h"
#include "host/multi_platform_api.h"

namespace quill {

std::string_view ZentLogTagName(ZentLogTag tag) {
  switch (tag) {
    case ZentLogTag::Common: return "Common";
    case ZentLogTag::Floor2D: return "Floor2D";
    case ZentLogTag::MethodCenter: return "MethodCenter";
  }
  return "Common";
}

std::string ZentLogger::Abridged(std::string_view text, size_t limit) {
  if (text.size() <= limit) return std::string(text);
  size_t cut = limit;
  // Back to the first byte of a UTF-8 sequence, so the record stays valid text.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  std::string out(text.substr(0, cut));
  out += "... [" + std::to_string(text.size()) + " bytes in all]";
  return out;
}

std::string LogPayload::ToString() const {
  return ZentLogger::FullPayloads() ? std::string(text) : ZentLogger::Abridged(text, kLogPayloadPrefix);
}

void ZentLogger::Send(ZentLogTag tag, engine::LogType type, std::string message) {
  auto sink = MultiPlatformApiFactory::GetEngineBaseEventApi();
  if (!sink) return;  // before the host proxy is given, records are dropped
  PrintLogRequest request;
  request.type = static_cast<int>(type);
  request.tag = std::string(ZentLogTagName(tag));
  request.message = message.size() > kLogMessageLimit && !FullPayloads() ? Abridged(message, kLogMessageLimit)
                                                                         : std::move(message);
  try {
    sink->PrintQuillLog(engine::NewGuid(), engine::json::ToJson(request));
  } catch (...) {
    // a failing sink must not reach the caller
  }
}

void ZentLogger::LogException(ZentLogTag, const std::exception& exception) {
  engine::WriteConsole(engine::LogType::Exception, exception.what());
}

}  // namespace quill
