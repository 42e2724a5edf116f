#include "desktop/log_gate.h"

#include <array>
#include <cstdio>

#include "engine/base/log.h"

namespace quill::desktop {
namespace {

// What the module's own scene never logs: a template, icon or material the archive lacks or the
// registration missed; the grid or background plane without its material; an editor popup, list
// or guide whose template is missing or could not be made; a service (the alert presenter) or a
// scene part (the 2D canvas, the 2D camera, the controller) that nothing provided; a list asking
// rows its factory cannot make; an operation left pending.
constexpr std::array<std::string_view, 13> kGated = {
    "load resource fail",
    "has no material",
    ": no template",
    "no list template",
    "no menu template",
    "template is missing",
    "could not be made",
    "no alert service",
    "no 2D canvas",
    "no 2D camera",
    "start without a controller",
    "gave no row",
    "pending",
};

constexpr size_t kKept = 20;

}  // namespace

std::span<const std::string_view> GatedLogTexts() { return kGated; }

std::string_view LogGate::GatedTextIn(std::string_view message) {
  for (const std::string_view text : kGated)
    if (message.find(text) != std::string_view::npos) return text;
  return {};
}

LogGate::LogGate() {
  hook_ = engine::AddLogHook([this](std::string_view message, std::string_view, engine::LogType type) {
    if (GatedTextIn(message).empty()) return;
    std::lock_guard lock(mutex_);
    ++seen_;
    if (records_.size() < kKept) records_.push_back(std::string(engine::LogTypeName(type)) + ": " + std::string(message));
  });
}

LogGate::~LogGate() { engine::RemoveLogHook(hook_); }

std::vector<std::string> LogGate::records() const {
  std::lock_guard lock(mutex_);
  return records_;
}

int LogGate::seen() const {
  std::lock_guard lock(mutex_);
  return seen_;
}

bool LogGate::Check() const {
  std::lock_guard lock(mutex_);
  if (seen_ == 0) {
    std::printf("expected clean: no gated log record\n");
    return true;
  }
  std::printf("expectation failed: clean (%d gated log record%s since the start)\n", seen_, seen_ == 1 ? "" : "s");
  for (const std::string& r : records_) std::printf("  %s\n", r.c_str());
  return false;
}

}  // namespace quill::desktop
