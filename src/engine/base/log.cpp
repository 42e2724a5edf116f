/*
 * Sends each log record to stderr and then to the registered hooks. The console switch and
 * severity filter affect stderr only; hooks get every type. The hook list is never changed in
 * place: adding, removing or clearing swaps in a new one under the mutex, so a record being
 * delivered keeps walking the list it started with.
 */
#include "engine/base/log.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

namespace {

struct HookEntry {
  int64_t id;
  LogHook hook;
};

struct HookList {
  std::mutex mutex;
  std::shared_ptr<const std::vector<HookEntry>> hooks = std::make_shared<std::vector<HookEntry>>();
  int64_t nextId = 1;
};

HookList& Hooks() {
  static HookList list;
  return list;
}

std::atomic<int> gFilter{static_cast<int>(LogType::Log)};
std::atomic<bool> gConsoleEnabled{true};
std::mutex gConsoleMutex;
thread_local bool tInsideHook = false;

// Error, Assert and Exception rank alike, so a filter of Exception still prints an Assert (2 < 2
// is false) but drops a Warning (1 < 2).
int Severity(LogType type) {
  switch (type) {
    case LogType::Exception:
    case LogType::Error:
    case LogType::Assert:
      return 2;
    case LogType::Warning:
      return 1;
    case LogType::Log:
      return 0;
  }
  return 0;
}

}  // namespace

std::string_view LogTypeName(LogType type) {
  switch (type) {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Log: return "Log";
    case LogType::Exception: return "Exception";
  }
  return "Log";
}

void WriteConsole(LogType type, std::string_view message) {
  if (!gConsoleEnabled.load(std::memory_order_relaxed)) return;
  if (Severity(type) < Severity(static_cast<LogType>(gFilter.load(std::memory_order_relaxed)))) return;
  std::lock_guard lock(gConsoleMutex);
  std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(LogTypeName(type).size()), LogTypeName(type).data(),
               static_cast<int>(message.size()), message.data());
}

void WriteLog(LogType type, std::string_view message, std::string_view stackTrace) {
  WriteConsole(type, message);
  if (tInsideHook) return;  // a hook that logs must not feed itself
  std::shared_ptr<const std::vector<HookEntry>> hooks;
  {
    std::lock_guard lock(Hooks().mutex);
    // Only the pointer is taken under the lock; hooks run after it is released, so a hook may add
    // or remove hooks without deadlock.
    hooks = Hooks().hooks;
  }
  // The flag is per thread, so other threads still reach the hooks meanwhile.
  tInsideHook = true;
  for (const HookEntry& entry : *hooks) {
    try {
      entry.hook(message, stackTrace, type);
    } catch (...) {
      // Written to the console directly, so no hook is entered again; the remaining hooks still
      // get the record.
      WriteConsole(LogType::Error, "log hook threw; record dropped for that hook");
    }
  }
  tInsideHook = false;
}

int64_t AddLogHook(LogHook hook) {
  std::lock_guard lock(Hooks().mutex);
  auto next = std::make_shared<std::vector<HookEntry>>(*Hooks().hooks);
  int64_t id = Hooks().nextId++;
  next->push_back({id, std::move(hook)});
  Hooks().hooks = std::move(next);
  return id;
}

void RemoveLogHook(int64_t id) {
  std::lock_guard lock(Hooks().mutex);
  auto next = std::make_shared<std::vector<HookEntry>>();
  for (const HookEntry& e : *Hooks().hooks)
    if (e.id != id) next->push_back(e);
  Hooks().hooks = std::move(next);
}

void ClearLogHooks() {
  std::lock_guard lock(Hooks().mutex);
  // nextId is left alone, so an id from before the clear cannot remove a later hook.
  Hooks().hooks = std::make_shared<std::vector<HookEntry>>();
}

LogType ConsoleFilter() { return static_cast<LogType>(gFilter.load()); }
void SetConsoleFilter(LogType type) { gFilter.store(static_cast<int>(type)); }
void SetConsoleEnabled(bool enabled) { gConsoleEnabled.store(enabled); }

}  // namespace engine
