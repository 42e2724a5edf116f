/*
 * Turns a tap into one ray per live caster and hands the click to a handler at or above the
 * nearest hit. Enabling a caster lists it in its scene's registry; creating that registry also
 * hooks the touch layer's tap event, whose listener calls Click. Click asks each caster for its
 * hit, keeps the best one and walks up the parents from there. Flat shapes have a separate list
 * per scene, filled as they are enabled and searched by Raycast2D.
 */
#include "engine/touch/pointer_raycaster.h"

#include <algorithm>
#include <cmath>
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

// The pointers are weak so that this map does not keep a registry alive after its touch layer is
// gone. An expired entry also shows that a scene address belongs to an earlier scene.
std::map<const Scene*, std::weak_ptr<Registry>>& Registries() {
  static std::map<const Scene*, std::weak_ptr<Registry>> registries;
  return registries;
}

// The scene's registry when it has one; never makes one (a scene being torn down must not get a
// new touch layer).
Registry* ExistingRegistry(const Scene& scene) {
  auto& all = Registries();
  auto it = all.find(&scene);
  if (it == all.end()) return nullptr;
  auto existing = it->second.lock();
  return existing.get();  // the touch layer's listener keeps it alive
}

Registry& RegistryOf(Scene& scene) {
  auto& all = Registries();
  if (auto it = all.find(&scene); it != all.end())
    if (auto existing = it->second.lock()) return *existing;
  // Reached only when this scene has no live registry, so clearing out expired entries costs
  // nothing on the usual path.
  std::erase_if(all, [](const auto& entry) { return entry.second.expired(); });
  auto registry = std::make_shared<Registry>();
  all[&scene] = registry;
  Touch& touch = Touch::Of(scene);
  Scene* s = &scene;
  // The captured shared pointer is what keeps the registry alive once this function returns;
  // without it the weak entry would expire at once.
  touch.fingerTap.Add([registry, s](Finger& finger) {
    // Taps that belong to the UI are left to it.
    if (finger.startedOverGui || finger.isOverGui || finger.hover) return;
    PointerRaycaster::Click(*s, finger.screenPosition, PointerButton::Left, finger.index, Touch::Of(*s).fingerCount());
  });
  return *registry;
}

std::map<const Scene*, std::vector<Ref<BoxCollider2D>>>& Shapes() {
  static std::map<const Scene*, std::vector<Ref<BoxCollider2D>>> shapes;
  return shapes;
}

bool Raycast2D(Scene& scene, const Ray& ray, uint32_t mask, PointerHit& hit) {
  bool found = false;
  auto it = Shapes().find(&scene);
  if (it == Shapes().end()) return false;
  for (const auto& ref : it->second) {
    const BoxCollider2D* shape = ref.get();
    // Bit n of the mask stands for layer n: layer 5 is hit when the bit of value 32 is set.
    if (!shape || !((mask >> shape->gameObject().layer()) & 1u)) continue;
    float d = 0;
    // Only a strictly nearer shape replaces the hit, so of two at the same distance the one
    // enabled first stays.
    if (!shape->Raycast(ray, d) || (found && !(d < hit.distance))) continue;
    found = true;
    hit = PointerHit{&const_cast<BoxCollider2D*>(shape)->gameObject(), nullptr,
                    ray.origin + ray.direction.normalized() * d, d};
  }
  return found;
}

}  // namespace

Camera* PointerRaycaster::eventCamera() const { return gameObject().GetComponent<Camera>(); }

// Takes the ray into the object's local space, where the rectangle lies in the plane z = 0, finds
// where the ray crosses that plane and compares the point with the size. The distance is written
// only on a hit.
bool BoxCollider2D::Raycast(const Ray& ray, float& distance) const {
  if (!isActiveAndEnabled()) return false;
  const Matrix4x4& toWorld = transform().localToWorldMatrix();
  const Matrix4x4 toLocal = toWorld.inverse();
  // An all-zero inverse cannot map the ray, so the shape counts as missed.
  if (toLocal == Matrix4x4::zero) return false;
  const Vector3 o = toLocal.MultiplyPoint3x4(ray.origin);
  const Vector3 d = toLocal.MultiplyVector(ray.direction.normalized());
  if (std::abs(d.z) < 1e-9f) return false;
  // For an object at the origin scaled by 2 and a ray starting 10 units in front of it, o.z is 5
  // and d.z is -0.5, which gives t = 10.
  const float t = -o.z / d.z;  // the parameter stays the world distance: d is not normalised
  // A negative value is a plane behind the ray's origin. The negated test refuses NaN as well.
  if (!(t >= 0)) return false;
  const Vector3 p = o + d * t;
  // Points on the edge count as hits, and a negative size covers the same area as a positive one.
  // The default size reaches 0.5 to each side of the offset.
  if (std::abs(p.x - offset.x) > std::abs(size.x) * 0.5f || std::abs(p.y - offset.y) > std::abs(size.y) * 0.5f)
    return false;
  distance = t;
  return true;
}

void BoxCollider2D::OnEnable() {
  auto& list = Shapes()[&scene()];
  // Drops dead references and any earlier entry of this shape, so it is listed once, at the end.
  std::erase_if(list, [this](const Ref<BoxCollider2D>& r) { return !r || r.get() == this; });
  list.emplace_back(this);
}

void BoxCollider2D::OnDisable() {
  auto it = Shapes().find(&scene());
  if (it == Shapes().end()) return;
  std::erase_if(it->second, [this](const Ref<BoxCollider2D>& r) { return !r || r.get() == this; });
  // An empty list is removed so that no entry stays behind under the scene's address.
  if (it->second.empty()) Shapes().erase(it);
}

bool PointerRaycaster::Raycast(Vector2 screenPoint, PointerHit& hit) const {
  if (!isActiveAndEnabled()) return false;
  const Camera* camera = eventCamera();
  if (!camera || !camera->isActiveAndEnabled()) return false;
  const Ray ray = camera->ScreenPointToRay(screenPoint);
  if (kind == PointerRaycasterKind::Physics2D) return Raycast2D(scene(), ray, eventMask, hit);
  RaycastHit h;
  if (!Physics::Raycast(scene(), ray, h, Mathf::Infinity, eventMask)) return false;
  hit = PointerHit{&h.collider->gameObject(), h.collider, h.point, h.distance};
  return true;
}

std::vector<PointerRaycaster*> PointerRaycaster::Instances(Scene& scene) {
  std::vector<PointerRaycaster*> out;
  const Registry* registry = ExistingRegistry(scene);
  if (!registry) return out;
  for (const auto& c : registry->casters)
    if (PointerRaycaster* p = c.get(); p && p->isActiveAndEnabled()) out.push_back(p);
  return out;
}

SceneObject* PointerRaycaster::Click(Scene& scene, Vector2 screenPoint, PointerButton button, int pointerId,
                                     int fingerCount) {
  // The tap listener looks at the finger's flags; this test of the point also covers direct calls.
  if (Touch::Of(scene).IsOverGui(screenPoint)) return nullptr;
  bool found = false;
  bool found3D = false;
  PointerHit best;
  Camera* bestCamera = nullptr;
  for (PointerRaycaster* caster : Instances(scene)) {
    PointerHit h;
    if (!caster->Raycast(screenPoint, h)) continue;
    const bool is3D = caster->kind == PointerRaycasterKind::Physics3D;
    // At equal distances a 3D hit replaces a 2D one but not the reverse. With a 2D hit at 5 held,
    // a 3D hit at 5 wins; with the 3D hit held first, the 2D one is skipped. Two equal hits of one
    // kind leave the earlier caster's in place.
    if (found && (h.distance > best.distance || (h.distance == best.distance && (found3D || !is3D)))) continue;
    best = h;
    bestCamera = caster->eventCamera();
    found = true;
    found3D = is3D;
  }
  if (!found || !best.object) return nullptr;
  for (SceneObject* o = best.object; o; o = o->parent()) {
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
      // The handler may destroy its own object. The reference then reads null, and so does the
      // result, instead of a dangling pointer.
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
  // A caster enabled again moves to the end of the list, which matters because the order settles
  // ties in Click.
  std::erase_if(casters, [this](const Ref<PointerRaycaster>& r) { return !r || r.get() == this; });
  casters.emplace_back(this);
}

void PointerRaycaster::OnDisable() {
  // Only the entry goes. The registry and its tap listener stay for casters enabled later.
  if (Registry* registry = ExistingRegistry(scene()))
    std::erase_if(registry->casters, [this](const Ref<PointerRaycaster>& r) { return !r || r.get() == this; });
}

}  // namespace engine
