/*
 * Keeps one process-wide pause flag and raises an event only when a report changes it; handlers
 * already see the new state.
 */
#include "engine/scene/application.h"

namespace engine {
namespace {
bool paused = false;
}  // namespace

Event<bool>& Application::pauseChanged() {
  static Event<bool> event;
  return event;
}

bool Application::isPaused() { return paused; }

bool Application::SetPaused(bool value) {
  if (value == paused) return false;
  paused = value;
  pauseChanged().Invoke(value);
  return true;
}

void Application::Reset() { paused = false; }

}  // namespace engine
