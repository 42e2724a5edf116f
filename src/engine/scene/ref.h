// Weak handles to scene objects and components.
//
// Every object and component owns a life token. A Ref<T> keeps the pointer and a weak link to that
// token; it reads null once its target is destroyed (at the end of the frame it was destroyed in,
// or when its scene goes away). Static Refs are how class-wide instances are kept: they read null
// after their scene is destroyed, so nothing leaks from one test's scene into the next.
#pragma once

#include <memory>

namespace engine {

struct LifeToken {
  bool alive = true;
};

// Base of everything a Ref can point at.
class Lifetime {
 public:
  Lifetime() : token_(std::make_shared<LifeToken>()) {}
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;
  virtual ~Lifetime() { token_->alive = false; }

  // False from the moment the destruction takes effect.
  bool alive() const { return token_->alive; }
  std::weak_ptr<const LifeToken> token() const { return token_; }

 protected:
  void MarkDead() { token_->alive = false; }

 private:
  std::shared_ptr<LifeToken> token_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  // A null pointer gives an empty Ref.
  Ref(T* target) : target_(target) {
    if (target) token_ = target->token();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  // The target, or null once it is destroyed.
  T* get() const {
    if (!target_) return nullptr;
    const auto token = token_.lock();
    return token && token->alive ? target_ : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { *this = Ref(); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  T* target_ = nullptr;
  std::weak_ptr<const LifeToken> token_;
};

}  // namespace engine
