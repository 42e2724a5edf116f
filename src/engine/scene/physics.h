// Colliders and ray casts, on the CPU, over the current transforms.
//
// Collider bounds are live: computed from the current transform on every query. Ray casts skip
// colliders that are disabled or not active in the hierarchy, and colliders whose object's layer
// is not in the mask. Mirrored (negative) scales are handled: the ray is cast in the collider's
// local space.
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/math.h"
#include "engine/scene/mesh.h"
#include "engine/scene/scene_object.h"

namespace engine {

class Collider;
class Scene;

struct RaycastHit {
  Collider* collider = nullptr;
  Vector3 point;
  Vector3 normal;   // unit, facing the ray
  float distance = 0;

  SceneObject* gameObject() const;
  Transform* transform() const;
};

class Collider : public Component {
 public:
  Collider() { SetTicks(false); }

  // World box; a zero box at the position when there is no shape.
  virtual Bounds bounds() const = 0;
  // This collider alone, whatever its layer; false when disabled or inactive. A ray that starts
  // inside a box does not hit it. maxDistance: infinite for an unlimited ray.
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity) const;

 protected:
  // The ray in local space: origin and a direction whose parameter matches world distance.
  virtual bool RaycastLocal(Vector3 origin, Vector3 direction, float maxT, float& t, Vector3& localNormal) const = 0;
};

class BoxCollider : public Collider {
 public:
  Vector3 center;
  Vector3 size{1, 1, 1};

  Bounds bounds() const override;

 protected:
  bool RaycastLocal(Vector3 origin, Vector3 direction, float maxT, float& t, Vector3& localNormal) const override;
};

class MeshCollider : public Collider {
 public:
  std::shared_ptr<Mesh> sharedMesh;
  // Two-sided: triangles are hit from both sides (floor meshes are flat and built either way).
  bool twoSided = true;

  Bounds bounds() const override;

 protected:
  bool RaycastLocal(Vector3 origin, Vector3 direction, float maxT, float& t, Vector3& localNormal) const override;
};

namespace Physics {

// The nearest hit under the mask within maxDistance. A zero direction or a negative or NaN
// distance hits nothing.
bool Raycast(Scene& scene, const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
             uint32_t layerMask = 0xFFFFFFFBu /* all but the ignore-raycast layer */);
// Every hit (one per collider), nearest first.
std::vector<RaycastHit> RaycastAll(Scene& scene, const Ray& ray, float maxDistance = Mathf::Infinity,
                                   uint32_t layerMask = 0xFFFFFFFBu);

}  // namespace Physics

}  // namespace engine
