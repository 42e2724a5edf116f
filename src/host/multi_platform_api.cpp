/*
 * Keeps the installed host services in one process-wide set of shared pointers behind a single
 * mutex. The public getters and setters all go through Load and Store, which take a member pointer
 * to choose the slot.
 */
#include "host/multi_platform_api.h"

#include <mutex>

namespace quill {
namespace {

struct Services {
  std::mutex mutex;
  std::shared_ptr<MultiPlatformApi::AlertApi> alert;
  std::shared_ptr<MultiPlatformApi::BusinessApi> business;
  std::shared_ptr<MultiPlatformApi::QuillLifecycle> lifecycle;
  std::shared_ptr<MultiPlatformApi::EngineBaseEventApi> events;
};

// Built on first use, so it works even when called while other static objects are being set up.
Services& Get() {
  static Services services;
  return services;
}

// Returns a copy made under the lock; the caller's share keeps the service alive after the lock is
// gone.
template <class T>
std::shared_ptr<T> Load(std::shared_ptr<T> Services::*member) {
  Services& s = Get();
  std::lock_guard lock(s.mutex);
  return s.*member;
}

// `old` is declared before the lock and so destroyed after it. A service whose destructor calls
// this factory would otherwise deadlock on the mutex.
template <class T>
void Store(std::shared_ptr<T> Services::*member, std::shared_ptr<T> api) {
  Services& s = Get();
  std::shared_ptr<T> old;  // released outside the lock
  std::lock_guard lock(s.mutex);
  old = std::exchange(s.*member, std::move(api));
}

}  // namespace

std::shared_ptr<MultiPlatformApi::AlertApi> MultiPlatformApiFactory::GetAlertApi() { return Load(&Services::alert); }
std::shared_ptr<MultiPlatformApi::BusinessApi> MultiPlatformApiFactory::GetBusinessApi() {
  return Load(&Services::business);
}
std::shared_ptr<MultiPlatformApi::QuillLifecycle> MultiPlatformApiFactory::GetLifecycleSubscriber() {
  return Load(&Services::lifecycle);
}
std::shared_ptr<MultiPlatformApi::EngineBaseEventApi> MultiPlatformApiFactory::GetEngineBaseEventApi() {
  return Load(&Services::events);
}

void MultiPlatformApiFactory::SetAlertApi(std::shared_ptr<MultiPlatformApi::AlertApi> api) {
  Store(&Services::alert, std::move(api));
}
void MultiPlatformApiFactory::SetBusinessApi(std::shared_ptr<MultiPlatformApi::BusinessApi> api) {
  Store(&Services::business, std::move(api));
}
void MultiPlatformApiFactory::SetLifecycleSubscriber(std::shared_ptr<MultiPlatformApi::QuillLifecycle> api) {
  Store(&Services::lifecycle, std::move(api));
}
void MultiPlatformApiFactory::SetEngineBaseEventApi(std::shared_ptr<MultiPlatformApi::EngineBaseEventApi> api) {
  Store(&Services::events, std::move(api));
}

// The slots are cleared one by one, each under its own lock, so another thread can briefly see
// some services gone and others still installed.
void MultiPlatformApiFactory::Reset() {
  SetAlertApi(nullptr);
  SetBusinessApi(nullptr);
  SetLifecycleSubscriber(nullptr);
  SetEngineBaseEventApi(nullptr);
}

}  // namespace quill
