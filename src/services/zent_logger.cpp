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

void ZentLogger::Send(ZentLogTag tag, engine::LogType type, std::string message) {
  auto sink = MultiPlatformApiFactory::GetEngineBaseEventApi();
  if (!sink) return;  // before the host proxy is given, records are dropped
  PrintLogRequest request;
  request.type = static_cast<int>(type);
  request.tag = std::string(ZentLogTagName(tag));
  request.message = std::move(message);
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
