// Message delivery by name: a text message addressed to a named object's named method.
//
// The host's entry points (the JNI bridge on the phone, the desktop fake host, tests) deliver
// through the one process-wide router; receivers register their methods under their object's
// name. Handlers run on the delivering thread, so they must be safe on any thread.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace engine {

class MessageRouter {
 public:
  using Handler = std::function<void(const std::string& text)>;

  static MessageRouter& Instance();

  // Registers (or replaces) the handler of objectName.methodName. A null handler is ignored.
  void Register(std::string_view objectName, std::string_view methodName, Handler handler);
  // Removes every method of the object; an unknown name is ignored.
  void Unregister(std::string_view objectName);

  // Runs the handler on this thread and returns true; an unknown object or method is logged and
  // dropped (false). A handler that throws is logged; the throw does not reach the deliverer.
  bool Deliver(std::string_view objectName, std::string_view methodName, const std::string& text);

  bool HasReceiver(std::string_view objectName) const;

  // Sees every message before its handler runs, on the delivering thread (a console showing the
  // host's traffic). Null removes it.
  using Observer = std::function<void(std::string_view objectName, std::string_view methodName, const std::string& text)>;
  void SetObserver(Observer observer);

 private:
  mutable std::mutex mutex_;
  Observer observer_;
  std::map<std::string, std::map<std::string, Handler, std::less<>>, std::less<>> receivers_;
};

}  // namespace engine
