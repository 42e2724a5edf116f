#include "engine/touch/pointer_raycaster.h"

#include <algorithm>
#include <exception>
#include <map>
#include <memory>
#include <string>

#include "engine/base/log.h"
#include "engine/touch/touch.h"

namespace engine {

namespace {

// The live casters of one scene and its touch layer's tap listener. The listener owns the
// registry, so it goes with the touch layer, which goes with its scene.
struct Registry {
  std::vector<Ref<PointerRaycaster>> casters;
};

std::map<const Scene*, std::weak_ptr<Registry>>& Registries() {
  static std::map<const Scene*, std::weak_ptr<Registry>> registries;
  return registries;
}

Registry& RegistryOf(Scene& scene) {
  auto& all = Registries();
  if (auto it = all.find(&scene); it != all.end())
    if (auto existing = it->second.lock()) return *existing;
  std::erase_if(all, [](const auto& entry) { return entry.second.expired(); });
  auto registry = std::make_shared<Registry>();
  all[&scene] = registry;
  Touch& touch = Touch::Of(scene);
  Scene* s = &scene;
  touch.fingerTap.Add([registry, s](Finger& finger) {
    // Taps that belong to the UI are left to it.
    if (finger.startedOverGui || finger.isOverGui || finger.hover) return;
    PointerRaycaster::Click(*s, finger.screenPosition, PointerButton::Left, finger.index, Touch::Of(*s).fingerCount());
  });
  return *registry;
}

bool InMask(const Collider& c, uint32_t mask) { return (mask >> c.gameObject().layer()) & 1u; }

// The flat (2D) test: the collider's world box seen through the camera covers the point.
bool Raycast2D(Scene& scene, const Camera& camera, Vector2 point, uint32_t mask, RaycastHit& hit) {
  bool found = false;
  float best = 0;
  for (Collider* c : scene.colliders()) {
    if (!c->isActiveAndEnabled() || !InMask(*c, mask)) continue;
    const Bounds b = c->bounds();
    const Vector3 lo = b.min(), hi = b.max();
    float minX = Mathf::Infinity, minY = Mathf::Infinity, maxX = -Mathf::Infinity, maxY = -Mathf::Infinity;
    bool behind = false;
    for (int i = 0; i < 8; ++i) {
      const Vector3 corner{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
      const Vector3 s = camera.WorldToScreenPoint(corner);
      if (!(s.z > 0)) behind = true;
      minX = std::min(minX, s.x), maxX = std::max(maxX, s.x);
      minY = std::min(minY, s.y), maxY = std::max(maxY, s.y);
    }
    if (behind || point.x < minX || point.x > maxX || point.y < minY || point.y > maxY) continue;
    const float depth = camera.WorldToScreenPoint(b.center).z;
    if (found && !(depth < best)) continue;
    found = true;
    best = depth;
    hit = RaycastHit{c, b.center, -camera.transform().forward(), depth};
  }
  return found;
}

}  // namespace

Camera* PointerRaycaster::eventCamera() const { return gameObject().GetComponent<Camera>(); }

bool PointerRaycaster::Raycast(Vector2 screenPoint, RaycastHit& hit) const {
  if (!isActiveAndEnabled()) return false;
  const Camera* camera = eventCamera();
  if (!camera || !camera->isActiveAndEnabled()) return false;
  if (kind == PointerRaycasterKind::Physics2D)
    return Raycast2D(scene(), *camera, screenPoint, eventMask, hit);
  return Physics::Raycast(scene(), camera->ScreenPointToRay(screenPoint), hit, Mathf::Infinity,
                          eventMask);
}

std::vector<PointerRaycaster*> PointerRaycaster::Instances(Scene& scene) {
  std::vector<PointerRaycaster*> out;
  for (const auto& c : RegistryOf(scene).casters)
    if (PointerRaycaster* p = c.get(); p && p->isActiveAndEnabled()) out.push_back(p);
  return out;
}

SceneObject* PointerRaycaster::Click(Scene& scene, Vector2 screenPoint, PointerButton button, int pointerId,
                                     int fingerCount) {
  if (Touch::Of(scene).IsOverGui(screenPoint)) return nullptr;
  bool found = false;
  bool found3D = false;
  RaycastHit best;
  Camera* bestCamera = nullptr;
  for (PointerRaycaster* caster : Instances(scene)) {
    RaycastHit h;
    if (!caster->Raycast(screenPoint, h)) continue;
    const bool is3D = caster->kind == PointerRaycasterKind::Physics3D;
    if (found && (h.distance > best.distance || (h.distance == best.distance && (found3D || !is3D)))) continue;
    best = h;
    bestCamera = caster->eventCamera();
    found = true;
    found3D = is3D;
  }
  if (!found || !best.collider) return nullptr;
  for (SceneObject* o = &best.collider->gameObject(); o; o = o->parent()) {
    for (const auto& component : o->components()) {
      auto* handler = dynamic_cast<IPhysicsPointerClickHandler*>(component.get());
      if (!handler || !component->isActiveAndEnabled()) continue;
      PhysicsPointerEventData data;
      data.pointerId = pointerId;
      data.button = button;
      data.position = screenPoint;
      data.fingerCount = fingerCount;
      data.hit = best;
      data.camera = bestCamera;
      Ref<SceneObject> taker(o);
      try {
        handler->OnPointerClick(data);
      } catch (const std::exception& e) {
        LogError(std::string("PointerRaycaster: a click handler threw: ") + e.what());
      }
      return taker.get();
    }
  }
  return nullptr;
}

void PointerRaycaster::OnEnable() {
  auto& casters = RegistryOf(scene()).casters;
  std::erase_if(casters, [this](const Ref<PointerRaycaster>& r) { return !r || r.get() == this; });
  casters.emplace_back(this);
}

void PointerRaycaster::OnDisable() {
  auto& casters = RegistryOf(scene()).casters;
  std::erase_if(casters, [this](const Ref<PointerRaycaster>& r) { return !r || r.get() == this; });
}

}  // namespace engine
