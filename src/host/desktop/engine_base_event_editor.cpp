#include "host/desktop/engine_base_event_editor.h"

#include "services/zent_logger.h"

namespace quill::desktop {

EngineBaseEventEditor::EngineBaseEventEditor(Output output) : output_(std::move(output)) {}

void EngineBaseEventEditor::Write(std::string_view line, engine::LogType type) {
  std::lock_guard lock(mutex_);
  if (output_) return output_(line);
  engine::WriteConsole(type, line);
}

void EngineBaseEventEditor::PrintQuillLog(const std::string& identifier, const std::string& json) {
  // The record's type only picks the console's severity; a record that does not read is still
  // written as it came.
  PrintLogRequest record;
  const bool known = engine::json::FromJson(json, record) && record.type >= 0 && record.type <= 4;
  Write(json, known ? static_cast<engine::LogType>(record.type) : engine::LogType::Log);
}

void EngineBaseEventEditor::ZentFIRAnalyticsQuill(const std::string& category, const std::string& action,
                                                  const AnalyticsDict& dict) {
  Write(AnalyticsLine(category, action, dict));
}

std::string EngineBaseEventEditor::AnalyticsLine(const std::string& category, const std::string& action,
                                                 const AnalyticsDict& dict) {
  // The record is written with an empty label, whose entry then gives way to the parameter
  // object. The label is the last key, and a quote inside the category or action is escaped, so
  // the last plain "label":"" is the entry itself.
  std::string line = engine::json::ToJson(ZentFARequest{category, action, ""});
  constexpr std::string_view kEmptyLabel = "\"label\":\"\"";
  const size_t at = line.rfind(kEmptyLabel);
  if (at == std::string::npos) return line;
  return line.replace(at, kEmptyLabel.size(), "\"label\":" + ZentFARequest::DictConvertToJson(dict));
}

}  // namespace quill::desktop
