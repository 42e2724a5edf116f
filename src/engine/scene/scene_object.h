// Scene objects and the components on them.
//
// A SceneObject is a node of its Scene: name, layer, active flags, a transform, ordered children
// and components. Objects are made and owned by the Scene (Scene::CreateObject) and die through
// DestroyUniversal at the end of the frame.
//
// Component lifecycle (all synchronous unless said otherwise):
// - AddComponent on an object that is active in the hierarchy runs Awake, then OnEnable (when the
//   component is enabled) before returning. On an inactive object both wait for its activation.
// - Start runs once, in the frame loop's start phase, before the component's first Update, and
//   only while the component is active and enabled.
// - Update / LateUpdate / FixedUpdate run in the frame loop for started, active, enabled
//   components, ordered by update order, then by registration.
// - Every change of active-in-hierarchy (SetActive, SetParent) and of `enabled` runs OnEnable or
//   OnDisable at once.
// - Destruction (end of frame) runs OnDisable (if enabled and active), then OnDestroy (if awake).
// A callback that throws is logged as an exception and the frame goes on.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/scene/ref.h"
#include "engine/scene/transform.h"

namespace engine {

class Scene;
class SceneObject;

// Update orders of the frame's update phase: lower runs first; equal orders run in registration
// order.
namespace update_order {
inline constexpr int kController = -500;
inline constexpr int kGestures = -400;
inline constexpr int kCameras = -300;
inline constexpr int kFloorViews = -200;
inline constexpr int kElements = -100;
inline constexpr int kDefault = 0;
}  // namespace update_order

class Component : public Lifetime {
 public:
  ~Component() override = default;

  SceneObject& gameObject() const { return *object_; }
  Transform& transform() const;
  Scene& scene() const;

  // Disabling runs OnDisable at once (when it was enabled and active), enabling runs OnEnable.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // "name (Class)": the object's name and the component's class name without namespaces.
  std::string ToString() const;
  // The class name without namespaces, e.g. "MeshRenderer".
  std::string className() const;

  int updateOrder() const { return updateOrder_; }

  // Runs Start now when it has not run yet and the component is active and enabled (for callers
  // that need a component started before the frame's start phase). Never runs Start twice.
  void EnsureStarted();

 protected:
  Component() = default;
  // Components without per-frame callbacks (data components) stay out of the update list.
  void SetTicks(bool ticks) { ticks_ = ticks; }
  // Only effective before the component is added (call it in the constructor).
  void SetUpdateOrder(int order) {
    if (!object_) updateOrder_ = order;
  }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class Scene;
  friend class SceneObject;

  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool ticks_ = true;
  int updateOrder_ = update_order::kDefault;
  // Lifecycle state.
  bool awoken_ = false;
  bool enableApplied_ = false;  // OnEnable ran and OnDisable has not
  bool started_ = false;
  bool pendingDestroy_ = false;
  uint64_t seq_ = 0;  // registration order
};

class SceneObject : public Lifetime {
 public:
  SceneObject(Scene& scene, std::string name);
  ~SceneObject() override;

  Scene& scene() const { return *scene_; }
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // Layers 0 to 31; other values are clamped into range with an error log.
  int layer() const { return layer_; }
  void SetLayer(int layer);
  // Sets the layer of this object and all its descendants.
  void SetLayerRecursively(int layer);

  Transform& transform() const { return *transform_; }
  // Replaces the transform with a T (a RectTransform), keeping the local placement. Returns it.
  template <class T>
  T& UseTransform() {
    auto t = std::make_unique<T>(*this);
    T& ref = *t;
    ReplaceTransform(std::move(t));
    return ref;
  }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Runs OnEnable/OnDisable on this subtree's components whose active-in-hierarchy changes.
  void SetActive(bool active);
  // True from DestroyUniversal until the destruction takes effect.
  bool destroyPending() const { return pendingDestroy_; }

  // ---- Hierarchy
  SceneObject* parent() const { return parent_; }
  // Moves the object under `parent` (null: to the scene root) as its last child. keepWorld keeps
  // the world position, rotation and (as far as possible) scale; otherwise the local values stay.
  // Parenting to itself, to a descendant or to another scene's object is refused with an error
  // log; an object pending destruction stays where it is.
  void SetParent(SceneObject* parent, bool keepWorld = true);
  const std::vector<SceneObject*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  // Null when out of range.
  SceneObject* GetChild(int index) const;
  // Position among the parent's children (or the scene's roots).
  int GetSiblingIndex() const;
  // Clamped to the valid range.
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  // A direct child with exactly this name (the first), or null.
  SceneObject* FindChild(std::string_view name) const;
  // Depth first, children in order; the first match below this object (not itself), or null.
  SceneObject* FindDescendant(std::string_view name) const;
  // True when `ancestor` is this object's parent, grandparent, ...
  bool IsChildOf(const SceneObject* ancestor) const;
  // This object's subtree in depth-first order, itself first.
  std::vector<SceneObject*> Descendants(bool includeInactive = true);

  // ---- Components
  // Makes a T from args, attaches it and runs the lifecycle of the header comment. T must derive
  // from Component.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    AttachComponent(std::move(c));
    return ref;
  }
  // A component of exactly type T on this object (the first), or null. Pending destroys count
  // until the destruction takes effect.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (typeid(*c) == typeid(T)) return static_cast<T*>(c.get());
    return nullptr;
  }
  // A component that is a T or derives from it.
  template <class T>
  T* GetComponentOfKind() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  // GetComponent<T> on this object, then its parent, and so on up.
  template <class T>
  T* GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  // GetComponentOfKind<T> on this object, then its parent, and so on up.
  template <class T>
  T* GetComponentOfKindInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (T* t = o->GetComponentOfKind<T>()) return t;
    return nullptr;
  }
  // GetComponent<T> on this object and its descendants, depth first; inactive ones only when
  // asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) {
    for (SceneObject* o : Descendants(includeInactive))
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
    std::vector<T*> out;
    for (SceneObject* o : Descendants(includeInactive))
      for (const auto& c : o->components_)
        if (typeid(*c) == typeid(T)) out.push_back(static_cast<T*>(c.get()));
    return out;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (typeid(*c) == typeid(T)) out.push_back(static_cast<T*>(c.get()));
    return out;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // "name (SceneObject)".
  std::string ToString() const;

 private:
  friend class Scene;
  void AttachComponent(std::unique_ptr<Component> c);
  void ReplaceTransform(std::unique_ptr<Transform> t);
  std::vector<SceneObject*>& siblings();

  Scene* scene_;
  std::string name_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool pendingDestroy_ = false;
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::unique_ptr<Transform> transform_;
  std::vector<std::unique_ptr<Component>> components_;
  size_t index_ = 0;  // slot in the scene's object list
};

}  // namespace engine
