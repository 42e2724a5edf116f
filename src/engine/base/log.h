// The engine's log stream: the local console plus hooks that see every record on the thread that
// wrote it (the module forwards errors to the host through such a hook).
//
// A hook that logs while it runs does not see its own record again: a thread-local guard sends
// records written from inside a hook to the console only, so a failing sink cannot recurse.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// The same numbering as the module's log records.
enum class LogType : int { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

std::string_view LogTypeName(LogType type);

using LogHook = std::function<void(std::string_view message, std::string_view stackTrace, LogType type)>;

// Writes one record to the console (when it passes the filter) and to every hook.
void WriteLog(LogType type, std::string_view message, std::string_view stackTrace = {});
inline void LogInfo(std::string_view message) { WriteLog(LogType::Log, message); }
inline void LogWarning(std::string_view message) { WriteLog(LogType::Warning, message); }
inline void LogError(std::string_view message) { WriteLog(LogType::Error, message); }

// Console only: never reaches the hooks.
void WriteConsole(LogType type, std::string_view message);

// Hooks are called on the writing thread, in the order added. Returns an id for RemoveLogHook.
int64_t AddLogHook(LogHook hook);
void RemoveLogHook(int64_t id);
void ClearLogHooks();

// Console filter: records less severe than the filter are not printed. Severity follows the
// usual order Exception/Error/Assert > Warning > Log. Default: Log (everything printed).
LogType ConsoleFilter();
void SetConsoleFilter(LogType type);
// Silences the console (tests that expect errors keep their output readable).
void SetConsoleEnabled(bool enabled);

}  // namespace engine
