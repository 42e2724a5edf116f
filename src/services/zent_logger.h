// The module's one logger. Every record becomes a PrintLogRequest and goes to the host's log
// service (EngineBaseEventApi::PrintQuillLog) at once, on the calling thread; with no service
// installed the record is dropped. Logging never fails towards its caller. Any thread may log.
//
// Formats use numbered placeholders ("FetchRoomList {0}") and are applied only when at least one
// argument is given: Log("a {0}") sends "a {0}" unchanged. A format the arguments do not fit is
// sent as it stands.
//
// Records stay small: a large text (a saved home, a host message) goes in as a LogPayload, which
// carries only its first bytes and its total size, and a message past 16 KiB is cut the same
// way. With full payloads on (the desktop's --verbose) both carry everything.
#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/base/format.h"
#include "engine/base/json_record.h"
#include "engine/base/log.h"

namespace quill {

enum class ZentLogTag : int { Common = 0, Floor2D = 1, MethodCenter = 2 };

std::string_view ZentLogTagName(ZentLogTag tag);

// A large text as a log record carries it: its first kLogPayloadPrefix bytes (cut at a character
// boundary) and its size, "{\"floors\":[... [2712345 bytes in all]", or the whole of it while
// full payloads are on. A format argument like any other:
//   ZentLogger::LogFormat("save json: {0}", LogPayload(json));
// It only views the text, which must outlive the call.
inline constexpr size_t kLogPayloadPrefix = 1024;
// The longest message a record carries while full payloads are off; a longer one is cut to this
// many bytes and its size, as a payload is.
inline constexpr size_t kLogMessageLimit = 16 * 1024;

struct LogPayload {
  explicit LogPayload(std::string_view payload) : text(payload) {}
  std::string_view text;
  std::string ToString() const;
};

// The record sent to the host: {"type":3,"tag":"Common","message":"...","trace":""}.
struct PrintLogRequest {
  int type = static_cast<int>(engine::LogType::Log);
  std::string tag;
  std::string message;
  std::string trace;  // never filled
  QUILL_RECORD(type, tag, message, trace)
};

class ZentLogger {
 public:
  static void Log(std::string_view message, ZentLogTag tag = ZentLogTag::Common) {
    _Log(tag, engine::LogType::Log, message);
  }
  static void LogError(std::string_view message, ZentLogTag tag = ZentLogTag::Common) {
    _Log(tag, engine::LogType::Error, message);
  }
  static void LogWarning(std::string_view message, ZentLogTag tag = ZentLogTag::Common) {
    _Log(tag, engine::LogType::Warning, message);
  }
  static void LogAssertion(std::string_view message, ZentLogTag tag = ZentLogTag::Common) {
    _Log(tag, engine::LogType::Assert, message);
  }

  // Any other value is logged by its text form ("True", 12, an enumeration's name...).
  template <class T>
    requires(!std::is_convertible_v<const T&, std::string_view>)
  static void Log(const T& message, ZentLogTag tag = ZentLogTag::Common) {
    Log(engine::ToText(message), tag);
  }
  template <class T>
    requires(!std::is_convertible_v<const T&, std::string_view>)
  static void LogError(const T& message, ZentLogTag tag = ZentLogTag::Common) {
    LogError(engine::ToText(message), tag);
  }

  template <class... A>
  static void LogFormat(std::string_view format, const A&... args) {
    _Log(ZentLogTag::Common, engine::LogType::Log, format, args...);
  }
  template <class... A>
  static void LogFormat(ZentLogTag tag, std::string_view format, const A&... args) {
    _Log(tag, engine::LogType::Log, format, args...);
  }
  template <class... A>
  static void LogErrorFormat(std::string_view format, const A&... args) {
    _Log(ZentLogTag::Common, engine::LogType::Error, format, args...);
  }
  template <class... A>
  static void LogErrorFormat(ZentLogTag tag, std::string_view format, const A&... args) {
    _Log(tag, engine::LogType::Error, format, args...);
  }
  template <class... A>
  static void LogWarningFormat(std::string_view format, const A&... args) {
    _Log(ZentLogTag::Common, engine::LogType::Warning, format, args...);
  }
  template <class... A>
  static void LogWarningFormat(ZentLogTag tag, std::string_view format, const A&... args) {
    _Log(tag, engine::LogType::Warning, format, args...);
  }
  template <class... A>
  static void LogAssertionFormat(ZentLogTag tag, std::string_view format, const A&... args) {
    _Log(tag, engine::LogType::Assert, format, args...);
  }

  // Engine console only; never sent to the host.
  static void DebugLog(std::string_view message) { engine::WriteConsole(engine::LogType::Log, message); }
  template <class... A>
  static void DebugLogFormat(std::string_view format, const A&... args) {
    DebugLog(Message(format, args...));
  }
  static void DebugLogError(std::string_view message) { engine::WriteConsole(engine::LogType::Error, message); }
  template <class... A>
  static void DebugLogErrorFormat(std::string_view format, const A&... args) {
    DebugLogError(Message(format, args...));
  }
  static void DebugLogWarning(std::string_view message) { engine::WriteConsole(engine::LogType::Warning, message); }
  static void DebugLogAssertion(std::string_view) {}  // writes nothing
  // Writes the exception's text to the engine console; the tag is ignored.
  static void LogException(ZentLogTag tag, const std::exception& exception);
  static engine::LogType filterLogType() { return engine::ConsoleFilter(); }

  // Whether records carry payloads and long messages whole (off: a prefix and the size). The
  // desktop turns it on with --verbose; any thread may ask.
  static void SetFullPayloads(bool full) { fullPayloads_.store(full, std::memory_order_relaxed); }
  static bool FullPayloads() { return fullPayloads_.load(std::memory_order_relaxed); }
  // `text` cut to its first `limit` bytes at a character boundary, followed by
  // "... [<size> bytes in all]"; unchanged when it is no longer than `limit`.
  static std::string Abridged(std::string_view text, size_t limit);

  // The finished record and its sending; public for the engine log hook and tests.
  template <class... A>
  static void _Log(ZentLogTag tag, engine::LogType type, std::string_view format, const A&... args) {
    Send(tag, type, Message(format, args...));
  }
  static void Send(ZentLogTag tag, engine::LogType type, std::string message);

 private:
  static inline std::atomic<bool> fullPayloads_{false};

  template <class... A>
  static std::string Message(std::string_view format, const A&... args) {
    if constexpr (sizeof...(A) == 0) {
      return std::string(format);
    } else {
      return engine::Format(format, args...);
    }
  }
};

}  // namespace quill
