/*
 * Runs the life of a scene: it owns the objects, the objects own their components, and callbacks
 * such as Awake, Start, Update and OnDestroy are called from here. Attaching a component registers
 * it and, on an active object, wakes and enables it; Step() then starts it and ticks it frame by
 * frame. Destroy() only marks and queues, and the freeing happens at the end of Step(), while
 * DestroyImmediate() frees at once. One table of live addresses, shared by all scenes, lets raw
 * pointers be checked before they are followed. Exceptions thrown by component callbacks and frame
 * hooks are logged, so one failure doesn't stop the frame.
 */
#include "engine/scene/scene.h"

#include <cxxabi.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <exception>
#include <unordered_set>

#include "engine/base/clock.h"
#include "engine/base/guid.h"
#include "engine/base/random.h"
#include "engine/base/main_thread_queue.h"
#include "engine/scene/camera.h"
#include "engine/scene/light.h"
#include "engine/scene/physics.h"
#include "engine/scene/renderers.h"

namespace engine {

namespace {

// Kept in order of construction, with the newest scene at the back; that is the one Current()
// returns. Being a function static, the list exists by the time the first scene asks for it.
std::vector<Scene*>& LiveScenes() {
  static std::vector<Scene*> scenes;
  return scenes;
}

// A set of addresses in one open-addressed table (linear probing, deletion by shifting back), so
// that the tens of thousands of objects a floor view makes cost a probe or two each rather than a
// node allocation and a bucket walk.
class AddressSet {
 public:
  void insert(const void* p) {
    // Grow before the table is more than three quarters full: 1024 slots hold 768 addresses, and
    // the next insert doubles them. The probe loops stop at an empty slot, so a full table would
    // make them spin forever.
    if ((size_ + 1) * 4 > slots_.size() * 3) Grow();
    size_t i = Home(p);
    while (slots_[i]) {
      if (slots_[i] == p) return;
      i = (i + 1) & mask_;
    }
    slots_[i] = p;
    ++size_;
  }
  bool contains(const void* p) const {
    if (slots_.empty()) return false;
    for (size_t i = Home(p); slots_[i]; i = (i + 1) & mask_)
      if (slots_[i] == p) return true;
    return false;
  }
  void erase(const void* p) {
    if (slots_.empty()) return;
    size_t i = Home(p);
    while (slots_[i] != p) {
      if (!slots_[i]) return;
      i = (i + 1) & mask_;
    }
    // Pull back every later entry of the run that may sit at or before the freed slot.
    for (size_t j = (i + 1) & mask_; slots_[j]; j = (j + 1) & mask_) {
      const size_t home = Home(slots_[j]);
      // Both distances are measured backwards from j, with wraparound. With slot 5 free, an entry
      // at 7 whose home is 4 moves (3 >= 2), while one whose home is 6 stays (1 < 2), since a
      // probe starting at 6 would never look at 5.
      if (((j - home) & mask_) >= ((j - i) & mask_)) {
        slots_[i] = slots_[j];
        i = j;
      }
    }
    slots_[i] = nullptr;
    --size_;
  }

 private:
  size_t Home(const void* p) const {
    // Shifting by 3 drops low address bits that alignment usually leaves at zero. The
    // multiplication mixes the rest upwards, and Home() takes its slot number from the top bits:
    // with 1024 slots shift_ is 54, which leaves 10 bits.
    const uint64_t h = (reinterpret_cast<uintptr_t>(p) >> 3) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> shift_) & mask_;
  }
  // The capacity must stay a power of two, because mask_ and shift_ are both derived from it. A
  // changed shift_ gives the entries new home slots, so they are inserted again rather than
  // copied, and size_ restarts at zero because insert() counts them.
  void Grow() {
    std::vector<const void*> old;
    old.swap(slots_);
    const size_t capacity = old.empty() ? 1024 : old.size() * 2;
    slots_.assign(capacity, nullptr);
    mask_ = capacity - 1;
    shift_ = 64 - static_cast<unsigned>(std::countr_zero(capacity));
    size_ = 0;
    for (const void* p : old)
      if (p) insert(p);
  }

  std::vector<const void*> slots_;
  size_t mask_ = 0;
  unsigned shift_ = 64;
  size_t size_ = 0;
};

// Addresses of every live object and component, so that raw pointers to the dead are ignored.
AddressSet& LiveAddresses() {
  static AddressSet live;
  return live;
}

// Compares the address without following the pointer, so it may be asked about an object that has
// been freed. Null is not live.
bool IsLive(const void* p) { return p && LiveAddresses().contains(p); }

// Turns "engine::Camera" into "Camera". __cxa_demangle returns a malloc'ed buffer, hence std::free
// as the deleter; if it fails, the raw type name is used.
std::string ShortClassName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  const size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

// Lower order first, then registration order: (0, 5), (-10, 9), (0, 2) sort to (-10, 9), (0, 2),
// (0, 5). The seq tie-break is needed because std::sort doesn't keep equal entries in place.
bool TickerLess(const auto& a, const auto& b) { return a.order != b.order ? a.order < b.order : a.seq < b.seq; }

}  // namespace

// =============================================================================================
// Component

Transform& Component::transform() const { return object_->transform(); }
Scene& Component::scene() const { return object_->scene(); }

bool Component::isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Without an attached object or on an inactive one, only the flag changes; Activate() reads it
  // once the object becomes active.
  if (!object_ || !object_->activeInHierarchy() || pendingDestroy_) return;
  if (enabled) object_->scene().Activate(*this);
  else object_->scene().Deactivate(*this);
}

// Lets Start run ahead of RunStarts(), which later skips the component because started_ is set.
// The flag goes up before the call so that a Start leading back here doesn't run twice.
void Component::EnsureStarted() {
  if (started_ || pendingDestroy_ || !enableApplied_) return;
  started_ = true;
  object_->scene().Guard(*this, "Start", [&] { Start(); });
}

std::string Component::className() const { return ShortClassName(typeid(*this)); }

std::string Component::ToString() const { return object_->name() + " (" + className() + ")"; }

// =============================================================================================
// SceneObject

SceneObject::SceneObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(std::make_unique<Transform>(*this)) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    LogError("Layer " + std::to_string(layer) + " is out of range 0-31 for " + name_);
    layer = std::clamp(layer, 0, 31);
  }
  if (layer_ != layer) scene_->NoteChange();
  layer_ = layer;
}

void SceneObject::SetLayerRecursively(int layer) {
  for (SceneObject* o : Descendants(true)) o->SetLayer(layer);
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  scene_->RefreshActive(*this);
}

// Local placement is copied while the old transform still exists. The assignment then frees it, so
// references to the old transform must not be used afterwards.
void SceneObject::ReplaceTransform(std::unique_ptr<Transform> t) {
  t->SetLocalScale(transform_->localScale());
  t->SetLocalPositionAndRotation(transform_->localPosition(), transform_->localRotation());
  transform_ = std::move(t);
  // The new transform starts stale; its subtree must be marked too (world values clean top down).
  for (SceneObject* child : children_) child->transform().MarkWorldDirty();
}

std::vector<SceneObject*>& SceneObject::siblings() { return parent_ ? parent_->children_ : scene_->roots_; }

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
  if (parent == parent_ || pendingDestroy_) return;
  // A cycle would make the parent walk in IsChildOf() and the walk in Descendants() run without
  // end.
  if (parent == this || (parent && parent->IsChildOf(this))) {
    LogError("Cannot parent " + name_ + " under itself or its own descendant");
    return;
  }
  if (parent && &parent->scene() != scene_) {
    LogError("Cannot parent " + name_ + " under an object of another scene");
    return;
  }
  // The world placement has to be read before the parent changes, since afterwards it would be
  // computed from the new one.
  const Vector3 worldPos = transform_->position();
  const Quaternion worldRot = transform_->rotation();
  const Vector3 worldScale = transform_->lossyScale();

  auto& from = siblings();
  from.erase(std::find(from.begin(), from.end(), this));
  parent_ = parent;
  siblings().push_back(this);
  transform_->MarkWorldDirty();

  if (keepWorld) {
    Vector3 scale = worldScale;
    if (parent) {
      // Divides the new parent's scale out: a world scale of 2 under a parent scaled by 4 becomes
      // a local 0.5. An axis on which the parent is 0 gets 0 instead of a division by zero.
      const Vector3 ps = parent->transform().lossyScale();
      scale = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
               ps.z != 0 ? worldScale.z / ps.z : 0};
    }
    transform_->SetLocalScale(scale);
    transform_->SetPositionAndRotation(worldPos, worldRot);
  }
  // The new parent may differ in activity, so this can run OnEnable or OnDisable callbacks. It
  // comes last so that they see the finished placement.
  scene_->RefreshActive(*this);
}

SceneObject* SceneObject::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

int SceneObject::GetSiblingIndex() const {
  const auto& s = const_cast<SceneObject*>(this)->siblings();
  const auto it = std::find(s.begin(), s.end(), this);
  // An object marked for destruction has already left its list and gets -1.
  return it == s.end() ? -1 : static_cast<int>(it - s.begin());
}

void SceneObject::SetSiblingIndex(int index) {
  // A marked object is in no sibling list, so the erase below would be handed the end iterator.
  if (pendingDestroy_) return;
  auto& s = siblings();
  s.erase(std::find(s.begin(), s.end(), this));
  // Clamped after the removal, so the index is the final position: moving A to 2 in [A, B, C]
  // leaves [B, C] and then gives [B, C, A].
  const int clamped = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + clamped, this);
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
  for (SceneObject* c : children_)
    if (c->name_ == name) return c;
  return nullptr;
}

// Depth first, so a match deep under the first child wins over the second child itself. Inactive
// objects are searched too.
SceneObject* SceneObject::FindDescendant(std::string_view name) const {
  for (SceneObject* c : children_) {
    if (c->name_ == name) return c;
    if (SceneObject* found = c->FindDescendant(name)) return found;
  }
  return nullptr;
}

bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
  if (!ancestor) return false;
  for (const SceneObject* p = parent_; p; p = p->parent_)
    if (p == ancestor) return true;
  return false;
}

// Lists this object first, then its subtree with parents before children. Children are pushed in
// reverse so that they pop in sibling order: a root with A (holding A1) and B gives root, A, A1,
// B. Leaving out inactive objects cuts off their whole subtree.
std::vector<SceneObject*> SceneObject::Descendants(bool includeInactive) {
  std::vector<SceneObject*> out;
  std::vector<SceneObject*> stack{this};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    if (!includeInactive && !o->activeInHierarchy_) continue;
    out.push_back(o);
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
  }
  return out;
}

void SceneObject::AttachComponent(std::unique_ptr<Component> c) {
  Component& ref = *c;
  ref.object_ = this;
  components_.push_back(std::move(c));
  // Registration comes before activation so that callbacks find the component live and listed. On
  // an inactive object Awake waits until RefreshActive() activates it.
  scene_->Register(ref);
  if (activeInHierarchy_ && !pendingDestroy_) scene_->Activate(ref);
}

std::string SceneObject::ToString() const { return name_ + " (SceneObject)"; }

// =============================================================================================
// Scene

Scene::Scene() {
  LiveScenes().push_back(this);
  startSeconds_ = GetClock().Seconds();
}

Scene::~Scene() {
  // Components go first, while the scene is still listed and its log hooks still receive what the
  // OnDisable and OnDestroy callbacks log.
  DestroyAll();
  for (int64_t id : logHooks_) RemoveLogHook(id);
  if (seededGuids_) UnseedGuids();
  MainThreadQueue::Instance().Clear();
  auto& scenes = LiveScenes();
  scenes.erase(std::find(scenes.begin(), scenes.end(), this));
}

Scene* Scene::Current() { return LiveScenes().empty() ? nullptr : LiveScenes().back(); }

template <class F>
void Scene::Guard(Component& c, const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    WriteLog(LogType::Exception, std::string(what) + " of " + c.ToString() + " threw: " + e.what());
  } catch (...) {
    WriteLog(LogType::Exception, std::string(what) + " of " + c.ToString() + " threw");
  }
}

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
  if (parent && !Owns(parent)) {
    LogError("CreateObject: the parent of " + name + " is not in this scene; made at the root");
    parent = nullptr;
  }
  auto o = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject& ref = *o;
  // Remembers the slot in objects_ so that DestroyNow() can remove the object without searching.
  ref.index_ = objects_.size();
  LiveAddresses().insert(&ref);
  objects_.push_back(std::move(o));
  ref.parent_ = parent;
  (parent ? parent->children_ : roots_).push_back(&ref);
  ref.activeInHierarchy_ = !parent || parent->activeInHierarchy_;
  return ref;
}

// IsLive() must come first: scene_ may only be read from an object that still exists.
bool Scene::Owns(const SceneObject* object) const { return IsLive(object) && object->scene_ == this; }

SceneObject* Scene::Find(std::string_view name, bool includeInactive) {
  for (SceneObject* r : roots_)
    for (SceneObject* o : r->Descendants(includeInactive))
      if (o->name() == name) return o;
  return nullptr;
}

void Scene::Register(Component& c) {
  LiveAddresses().insert(&c);
  c.seq_ = nextSeq_++;
  // Waits in newTickers_ until the next Step() merges it, so tickers_ doesn't grow while
  // RunTicks() walks it.
  if (c.ticks_) newTickers_.push_back({c.updateOrder_, c.seq_, &c});
  if (auto* cam = dynamic_cast<Camera*>(&c)) cameras_.push_back(cam);
  if (auto* col = dynamic_cast<Collider*>(&c)) colliders_.push_back(col);
  if (auto* light = dynamic_cast<Light*>(&c)) lights_.push_back(light);
  if (auto* r = dynamic_cast<Renderer*>(&c)) renderers_.push_back(r);
  ++changes_;
}

void Scene::Unregister(Component& c) {
  LiveAddresses().erase(&c);
  if (c.ticks_) {
    const Ticker key{c.updateOrder_, c.seq_, &c};
    // The entry is only nulled, because RunTicks() may be walking the list by index. Order and seq
    // remain in the slot, so the list stays sorted for later binary searches.
    auto it = std::lower_bound(tickers_.begin(), tickers_.end(), key, TickerLess<Ticker, Ticker>);
    if (it != tickers_.end() && it->component == &c) it->component = nullptr;
    for (Ticker& t : newTickers_)
      if (t.component == &c) t.component = nullptr;
  }
  // The casts look at the component's real type, so this must run before the component is freed.
  if (auto* cam = dynamic_cast<Camera*>(&c)) cameras_.erase(std::find(cameras_.begin(), cameras_.end(), cam));
  if (auto* col = dynamic_cast<Collider*>(&c))
    colliders_.erase(std::find(colliders_.begin(), colliders_.end(), col));
  if (auto* light = dynamic_cast<Light*>(&c)) lights_.erase(std::find(lights_.begin(), lights_.end(), light));
  if (auto* r = dynamic_cast<Renderer*>(&c)) renderers_.erase(std::find(renderers_.begin(), renderers_.end(), r));
  ++changes_;
}

// Awake runs once in a component's life, OnEnable on each change to enabled. enableApplied_
// records that OnEnable was issued, which keeps OnEnable and OnDisable in pairs however the
// enabled flag and the object's activity change.
void Scene::Activate(Component& c) {
  if (!c.awoken_) {
    c.awoken_ = true;
    Guard(c, "Awake", [&] { c.Awake(); });
  }
  // Awake may have disabled, deactivated or destroyed it.
  if (c.enabled_ && !c.enableApplied_ && !c.pendingDestroy_ && c.object_->activeInHierarchy_) {
    // Set before the callback, so an OnEnable that leads back here doesn't run a second time.
    c.enableApplied_ = true;
    ++changes_;
    if (!c.started_) pendingStarts_.emplace_back(&c);
    Guard(c, "OnEnable", [&] { c.OnEnable(); });
  }
}

void Scene::Deactivate(Component& c) {
  if (!c.enableApplied_) return;
  c.enableApplied_ = false;
  ++changes_;
  Guard(c, "OnDisable", [&] { c.OnDisable(); });
}

// Brings the cached activity in line with the object's own flag and its parent, then passes the
// change down. An unchanged result ends the walk, because the subtree depends on nothing else
// above it.
void Scene::RefreshActive(SceneObject& o) {
  const bool active = o.activeSelf_ && (!o.parent_ || o.parent_->activeInHierarchy_);
  if (active == o.activeInHierarchy_) return;
  o.activeInHierarchy_ = active;
  ++changes_;
  // Callbacks may add or remove components and children: walk by index and snapshot children.
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    if (c.pendingDestroy_) continue;
    if (active) Activate(c);
    else Deactivate(c);
    if (o.activeInHierarchy_ != active) return;  // a callback flipped it back; that call did the rest
  }
  const std::vector<SceneObject*> children = o.children_;
  // An earlier child's callback may have destroyed or moved this one, so its address is checked
  // before it is followed.
  for (SceneObject* child : children)
    if (IsLive(child) && child->parent_ == &o) RefreshActive(*child);
}

// Takes the object out of the hierarchy at once, so Find() no longer reaches it, but runs no
// callbacks. Its components aren't marked themselves and keep ticking until FlushDestroys() at the
// end of the step.
void Scene::Destroy(SceneObject* object) {
  if (tearingDown_ || !Owns(object) || object->pendingDestroy_) return;
  // Leave the parent now, keeping the world placement and the active state until the end.
  Transform& t = object->transform();
  const Vector3 pos = t.position(), scale = t.lossyScale();
  const Quaternion rot = t.rotation();
  auto& s = object->siblings();
  s.erase(std::find(s.begin(), s.end(), object));
  object->parent_ = nullptr;
  object->pendingDestroy_ = true;
  t.MarkWorldDirty();
  t.SetLocalScale(scale);
  // With no parent, local values are world values, so writing the saved ones back keeps the object
  // where it was.
  t.SetLocalPositionAndRotation(pos, rot);
  pendingObjectDestroys_.emplace_back(object);
}

void Scene::Destroy(Component* component) {
  if (tearingDown_ || !IsLive(component) || component->pendingDestroy_) return;
  if (&component->scene() != this) return;
  component->pendingDestroy_ = true;
  pendingComponentDestroys_.emplace_back(component);
}

void Scene::DestroyImmediate(SceneObject* object) {
  if (tearingDown_ || !Owns(object)) return;
  // An object already marked by Destroy() has left its sibling list, so it must not be erased from
  // it again.
  if (!object->pendingDestroy_) {
    auto& s = object->siblings();
    s.erase(std::find(s.begin(), s.end(), object));
    object->parent_ = nullptr;
    object->pendingDestroy_ = true;
  }
  DestroyNow(*object);
}

void Scene::DestroyImmediate(Component* component) {
  if (tearingDown_ || !IsLive(component) || &component->scene() != this) return;
  component->pendingDestroy_ = true;
  DestroyNow(*component);
}

// For callers that hold only a pointer: the liveness check makes it possible to ask the object for
// its scene, which then queues the destroy.
void DestroyUniversal(SceneObject* object) {
  if (!IsLive(object)) return;
  object->scene().Destroy(object);
}

void DestroyUniversal(Component* component) {
  if (!IsLive(component)) return;
  component->scene().Destroy(component);
}

void Scene::DestroyNow(Component& c) {
  // OnDisable comes before OnDestroy, and a component that never woke gets neither. The list is
  // searched only after the callbacks, since they may have changed it.
  Deactivate(c);
  if (c.awoken_) Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
  Unregister(c);
  auto& list = c.object_->components_;
  const auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
  if (it != list.end()) list.erase(it);  // frees c
}

void Scene::DestroyNow(SceneObject& root) {
  // The root left its parent when it was marked; its subtree dies with it. Disable first
  // (parents first), then the destroy callbacks, then free.
  std::vector<SceneObject*> tree = root.Descendants(true);
  for (SceneObject* o : tree)
    for (size_t i = 0; i < o->components_.size(); ++i) Deactivate(*o->components_[i]);
  for (SceneObject* o : tree) {
    o->pendingDestroy_ = true;
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      c.pendingDestroy_ = true;
      if (!c.awoken_) continue;
      // Cleared so that OnDestroy can't be issued again for the same component.
      c.awoken_ = false;
      Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
    }
  }
  // Callbacks may have added children to the tree; collect again before freeing.
  tree = root.Descendants(true);
  for (SceneObject* o : tree) {
    // The whole component list of an object is unregistered before any of it is freed, so the
    // scene's lists hold no pointer to freed memory.
    for (auto& c : o->components_) Unregister(*c);
    o->components_.clear();
  }
  // Children come after their parents in `tree`, so the reverse walk frees them first.
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    SceneObject* o = *it;
    LiveAddresses().erase(o);
    const size_t index = o->index_;
    // Removal by swapping with the last entry: taking slot 1 out of five moves the object from
    // slot 4 to slot 1 and updates its index_. For the last object the swap changes nothing, and
    // index_ is written before the pop frees it.
    std::swap(objects_[index], objects_.back());
    objects_[index]->index_ = index;
    objects_.pop_back();  // frees o
  }
}

void Scene::FlushDestroys() {
  // Destroys requested by OnDestroy callbacks are done in the same pass.
  while (!pendingComponentDestroys_.empty() || !pendingObjectDestroys_.empty()) {
    // The queue is moved out first, so requests made during the callbacks land in a fresh list and
    // are handled by the next turn of the loop.
    auto components = std::move(pendingComponentDestroys_);
    pendingComponentDestroys_.clear();
    for (const Ref<Component>& ref : components)
      if (Component* c = ref.get()) DestroyNow(*c);
    auto objects = std::move(pendingObjectDestroys_);
    pendingObjectDestroys_.clear();
    for (const Ref<SceneObject>& ref : objects)
      if (SceneObject* o = ref.get()) DestroyNow(*o);
  }
  // Drop the slots of destroyed tickers.
  std::erase_if(tickers_, [](const Ticker& t) { return t.component == nullptr; });
}

void Scene::DestroyAll() {
  // From here on Destroy() and DestroyImmediate() do nothing, so callbacks can't shrink the lists
  // being walked below.
  tearingDown_ = true;
  // By index: callbacks may still make objects or components.
  for (size_t i = 0; i < objects_.size(); ++i)
    for (size_t j = 0; j < objects_[i]->components_.size(); ++j) Deactivate(*objects_[i]->components_[j]);
  for (size_t i = 0; i < objects_.size(); ++i)
    for (size_t j = 0; j < objects_[i]->components_.size(); ++j) {
      Component& c = *objects_[i]->components_[j];
      if (!c.awoken_) continue;
      c.awoken_ = false;
      Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
    }
  // Addresses are withdrawn before anything is freed, so a destructor that asks about an object or
  // component of this scene finds it dead.
  for (auto& o : objects_) {
    for (auto& c : o->components_) LiveAddresses().erase(c.get());
    LiveAddresses().erase(o.get());
  }
  tickers_.clear();
  newTickers_.clear();
  cameras_.clear();
  colliders_.clear();
  lights_.clear();
  renderers_.clear();
  roots_.clear();
  for (auto& o : objects_) o->components_.clear();
  objects_.clear();
}

// ---- Frame loop

void Scene::RunStarts() {
  // Repeats until the queue is empty, so a component enabled by another's Start is started in the
  // same frame.
  while (!pendingStarts_.empty()) {
    auto batch = std::move(pendingStarts_);
    pendingStarts_.clear();
    for (const Ref<Component>& ref : batch) {
      Component* c = ref.get();
      // A component toggled before its Start may be queued twice; started_ lets it run once. One
      // that is disabled now is dropped here and queued again by Activate().
      if (!c || c->started_ || c->pendingDestroy_ || !c->enableApplied_) continue;
      c->started_ = true;
      Guard(*c, "Start", [&] { c->Start(); });
    }
  }
}

void Scene::RunTicks(void (Component::*fn)()) {
  const char* what = fn == &Component::Update ? "Update" : (fn == &Component::LateUpdate ? "LateUpdate" : "FixedUpdate");
  // Indices stay valid: new tickers wait in newTickers_ and destroyed ones are only nulled.
  for (size_t i = 0; i < tickers_.size(); ++i) {
    Component* c = tickers_[i].component;
    // A component enabled during this pass has not started yet, so it normally waits for the next
    // step's RunStarts().
    if (!c || !c->started_ || !c->enableApplied_ || c->pendingDestroy_) continue;
    Guard(*c, what, [&] { (c->*fn)(); });
  }
}

void Scene::RunHooks(FramePhase phase) {
  // The count is fixed up front, so hooks added by a hook wait for a later run of their phase.
  const size_t count = hooks_.size();
  for (size_t i = 0; i < count; ++i) {
    if (hooks_[i].phase != phase || !hooks_[i].fn) continue;
    // Copying the shared pointer also keeps the function alive if adding a hook reallocates
    // hooks_.
    const auto fn = hooks_[i].fn;  // the hook may remove itself
    try {
      (*fn)();
    } catch (const std::exception& e) {
      WriteLog(LogType::Exception, std::string("A frame hook threw: ") + e.what());
    } catch (...) {
      WriteLog(LogType::Exception, "A frame hook threw");
    }
  }
  std::erase_if(hooks_, [](const Hook& h) { return !h.fn; });
}

int64_t Scene::AddFrameHook(FramePhase phase, std::function<void()> hook) {
  if (!hook) return 0;
  const int64_t id = nextHookId_++;
  hooks_.push_back({id, phase, std::make_shared<std::function<void()>>(std::move(hook))});
  return id;
}

void Scene::RemoveFrameHook(int64_t id) {
  // Only nulls the entry, as RunHooks() may be walking the list; the slot is erased when a
  // RunHooks() pass ends.
  for (Hook& h : hooks_)
    if (h.id == id) h.fn = nullptr;
}

int64_t Scene::AddLogHook(LogHook hook) {
  // The engine:: prefix selects the free function; without it this method would call itself. The
  // id is kept so that the destructor can remove the hook.
  const int64_t id = engine::AddLogHook(std::move(hook));
  logHooks_.push_back(id);
  return id;
}

void Scene::SeedForTests(uint64_t seed) {
  Random::Shared().Seed(seed);
  SeedGuids(seed);
  seededGuids_ = true;
}

void Scene::SetMainCamera(Camera* camera) { mainCamera_ = Ref<Camera>(camera); }

// Null while the chosen camera is disabled or inactive. The choice is remembered, so the camera
// comes back once it is enabled again.
Camera* Scene::mainCamera() const {
  Camera* cam = mainCamera_.get();
  return cam && cam->isActiveAndEnabled() ? cam : nullptr;
}

void Scene::Step(float dt) {
  if (!(dt >= 0)) dt = 0;  // negative or NaN steps count as zero
  // 1. Clock.
  time_.frameCount += 1;
  time_.time += dt;
  time_.deltaTime = dt;
  // A manual clock moves only when told to, so it is advanced before the real time is read from
  // it.
  if (auto* manual = dynamic_cast<ManualClock*>(&GetClock())) manual->Advance(dt);
  time_.realtimeSinceStartup = GetClock().Seconds() - startSeconds_;

  // Components added since the last update join the update list in registration order.
  if (!newTickers_.empty()) {
    std::erase_if(newTickers_, [](const Ticker& t) { return t.component == nullptr; });
    tickers_.insert(tickers_.end(), newTickers_.begin(), newTickers_.end());
    newTickers_.clear();
    // Merged before RunStarts(), so a component created inside a Start can start in this step but
    // ticks from the next one.
    std::sort(tickers_.begin(), tickers_.end(), TickerLess<Ticker, Ticker>);
  }

  // 2. Start.
  RunStarts();

  // 3. Fixed ticks.
  fixedAccumulator_ = std::min<double>(fixedAccumulator_ + dt, time_.maximumDeltaTime);
  // With a fixed step of 0.02, a dt of 0.05 runs two ticks and carries 0.01 over. The cap above
  // limits how many ticks a long frame can cause, and the 1e-9 lets a sum that rounding left just
  // short still count as a full step.
  while (fixedAccumulator_ + 1e-9 >= time_.fixedDeltaTime) {
    fixedAccumulator_ -= time_.fixedDeltaTime;
    RunTicks(&Component::FixedUpdate);
  }

  // 4. Main-thread queue.
  MainThreadQueue::Instance().Drain();

  // 5-6. Input, updates.
  RunHooks(FramePhase::Input);
  RunTicks(&Component::Update);
  // A second full pass, so LateUpdate sees the results of the Update calls of this frame.
  RunTicks(&Component::LateUpdate);

  // 7-10.
  RunHooks(FramePhase::Routines);
  RunHooks(FramePhase::Layout);
  RunHooks(FramePhase::Render);
  RunHooks(FramePhase::AfterFrame);

  // 11. End-of-frame destroys.
  FlushDestroys();
}

}  // namespace engine
