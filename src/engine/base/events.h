// Multicast events: any number of handlers, called in the order they were added.
//
// Dispatch works on a snapshot, so a handler may add or remove handlers (itself included) while
// the event runs: a handler removed during dispatch is not called afterwards, one added during
// dispatch first runs on the next Invoke. A handler that throws stops the dispatch and the
// exception reaches the caller of Invoke. One thread at a time (the main thread, normally).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  // 0 is never a handler's id.
  using Id = uint64_t;

  // Adds `handler`; returns its id for Remove. A null handler is ignored and gives 0.
  Id Add(Handler handler) {
    if (!handler) return 0;
    const Id id = nextId_++;
    entries_.push_back(std::make_shared<Entry>(Entry{id, std::move(handler), true}));
    return id;
  }

  // Removes the handler with `id`; returns false when there is none (0, unknown, removed).
  bool Remove(Id id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if ((*it)->id != id) continue;
      (*it)->alive = false;
      entries_.erase(it);
      return true;
    }
    return false;
  }

  void Clear() {
    for (auto& entry : entries_) entry->alive = false;
    entries_.clear();
  }

  size_t Count() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }

  // Calls every handler present when the call began and not removed since.
  void Invoke(Args... args) {
    if (entries_.empty()) return;
    const std::vector<std::shared_ptr<Entry>> snapshot = entries_;
    for (const auto& entry : snapshot)
      if (entry->alive) entry->handler(args...);
  }

 private:
  struct Entry {
    Id id;
    Handler handler;
    bool alive;
  };
  std::vector<std::shared_ptr<Entry>> entries_;
  Id nextId_ = 1;
};

}  // namespace engine
