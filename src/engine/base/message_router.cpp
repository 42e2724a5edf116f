/*
 * Maps object name, then method name, to a handler, with one mutex guarding the table and the
 * observer. Deliver looks both up in one locked step, then calls the observer and the handler
 * unlocked. Names match exactly, and registering the same pair twice keeps the later handler.
 */
#include "engine/base/message_router.h"

#include <exception>

#include "engine/base/log.h"

namespace engine {

MessageRouter& MessageRouter::Instance() {
  static MessageRouter router;
  return router;
}

void MessageRouter::Register(std::string_view objectName, std::string_view methodName, Handler handler) {
  if (!handler) return;
  std::lock_guard lock(mutex_);
  auto& methods = receivers_[std::string(objectName)];
  methods.insert_or_assign(std::string(methodName), std::move(handler));
}

void MessageRouter::Unregister(std::string_view objectName) {
  std::lock_guard lock(mutex_);
  if (auto it = receivers_.find(objectName); it != receivers_.end()) receivers_.erase(it);
}

bool MessageRouter::HasReceiver(std::string_view objectName) const {
  std::lock_guard lock(mutex_);
  return receivers_.find(objectName) != receivers_.end();
}

void MessageRouter::SetObserver(Observer observer) {
  std::lock_guard lock(mutex_);
  observer_ = std::move(observer);
}

bool MessageRouter::Deliver(std::string_view objectName, std::string_view methodName, const std::string& text) {
  // Copies are taken so that the calls below run without the lock: a handler may itself register,
  // unregister or deliver. A handler copied just before Unregister on another thread can therefore
  // still run once afterwards.
  Handler handler;
  Observer observer;
  {
    std::lock_guard lock(mutex_);
    observer = observer_;
    auto object = receivers_.find(objectName);
    if (object != receivers_.end()) {
      auto method = object->second.find(methodName);
      if (method != object->second.end()) handler = method->second;
    }
  }
  if (observer) observer(objectName, methodName, text);
  // Built on demand, so a successful delivery makes no joined name.
  auto target = [&] { return std::string(objectName) + "." + std::string(methodName); };
  if (!handler) {
    LogError("MessageRouter: no receiver for " + target());
    return false;
  }
  try {
    handler(text);
  } catch (const std::exception& e) {
    LogError("MessageRouter: " + target() + " threw: " + e.what());
  } catch (...) {
    LogError("MessageRouter: " + target() + " threw");
  }
  return true;
}

}  // namespace engine
