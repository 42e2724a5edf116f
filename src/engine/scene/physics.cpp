/*
 * Casts rays against box and mesh colliders. Collider::Raycast rejects by world bounds first, then
 * moves the ray into local space, where RaycastLocal of the concrete shape finds the distance and
 * normal, and finally turns the result back into world terms. The Physics functions run this over
 * the scene's colliders that pass the layer mask, keeping either the nearest hit or all of them
 * sorted.
 */
#include "engine/scene/physics.h"

#include <algorithm>

#include "engine/scene/scene.h"

namespace engine {

SceneObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
  // Written as a negated >= so that NaN, which fails every comparison, is refused too.
  if (!isActiveAndEnabled() || !(maxDistance >= 0)) return false;
  // Unit length makes the ray parameter equal to world distance, which maxDistance and
  // hit.distance rely on.
  const Vector3 dir = ray.direction.normalized();
  if (dir == Vector3::zero) return false;
  const Ray unit{ray.origin, dir};
  float enter = 0;
  if (!bounds().IntersectRay(unit, enter) || enter > maxDistance) return false;

  const Matrix4x4& toWorld = transform().localToWorldMatrix();
  const Matrix4x4 toLocal = toWorld.inverse();
  if (toLocal == Matrix4x4::zero) return false;  // a zero scale has no surface
  // Not normalised on purpose: the ray parameter then stays the world distance.
  const Vector3 localOrigin = toLocal.MultiplyPoint3x4(ray.origin);
  const Vector3 localDir = toLocal.MultiplyVector(dir);
  float t = 0;
  Vector3 localNormal;
  if (!RaycastLocal(localOrigin, localDir, maxDistance, t, localNormal)) return false;

  // Normals go through the inverse transpose, which keeps them perpendicular to the surface under
  // uneven scale.
  Vector3 normal = toLocal.transpose().MultiplyVector(localNormal).normalized();
  // Back-side hits and mirrored scales can leave the normal pointing along the ray, so it is
  // turned to face the origin.
  if (Vector3::Dot(normal, dir) > 0) normal = -normal;
  hit = {const_cast<Collider*>(this), unit.GetPoint(t), normal, t};
  return true;
}

// ---- Box

Bounds BoxCollider::bounds() const {
  return TransformBounds(transform().localToWorldMatrix(), {center, size * 0.5f});
}

// Intersects the ray's parameter ranges between the three pairs of faces. For a unit box at the
// origin and a ray from x = -3 along +x, the x pair gives 2.5 to 3.5, so t is 2.5 and the normal
// is -x.
bool BoxCollider::RaycastLocal(Vector3 origin, Vector3 direction, float maxT, float& t, Vector3& localNormal) const {
  const Vector3 half = Vector3{std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)} * 0.5f;
  const Vector3 lo = center - half, hi = center + half;
  float tmin = -Mathf::Infinity, tmax = Mathf::Infinity;
  int axis = -1;
  float sign = 0;
  for (int i = 0; i < 3; ++i) {
    const float o = origin[i], d = direction[i];
    // Parallel to this pair of faces: dividing could give 0/0, so the origin either lies between
    // them, which sets no limit, or the ray misses.
    if (d == 0.0f) {
      if (o < lo[i] || o > hi[i]) return false;
      continue;
    }
    float t1 = (lo[i] - o) / d, t2 = (hi[i] - o) / d;
    float s = -1;  // entering through the low face
    // Travelling towards negative values meets the high face first, so the entry normal is
    // positive.
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1;
    }
    // The latest entry over the axes is the real one; on a tie the earlier axis keeps the normal.
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
      sign = s;
    }
    tmax = std::fmin(tmax, t2);
    if (tmin > tmax) return false;
  }
  // Starting inside the box (or the box behind the ray) is no hit.
  if (axis < 0 || tmin < 0 || tmin > maxT) return false;
  t = tmin;
  localNormal = {};
  localNormal[axis] = sign;
  return true;
}

// ---- Mesh

Bounds MeshCollider::bounds() const {
  if (!sharedMesh) return {transform().position(), {}};
  return TransformBounds(transform().localToWorldMatrix(), sharedMesh->bounds());
}

// Solves for the distance and the barycentric weights u and w per triangle, with no acceleration
// structure, so cost grows with the triangle count.
bool MeshCollider::RaycastLocal(Vector3 origin, Vector3 d, float maxT, float& t, Vector3& localNormal) const {
  if (!sharedMesh) return false;
  const std::vector<Vector3>& v = sharedMesh->vertices();
  bool found = false;
  float best = maxT;
  for (int s = 0; s < sharedMesh->subMeshCount(); ++s) {
    const std::vector<uint32_t>& tris = sharedMesh->GetTriangles(s);
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
      const Vector3 a = v[tris[i]];
      const Vector3 e1 = v[tris[i + 1]] - a, e2 = v[tris[i + 2]] - a;
      const Vector3 p = Vector3::Cross(d, e2);
      const float det = Vector3::Dot(e1, p);
      // det > 0: the ray meets the front (clockwise) side.
      if (det == 0.0f || (!twoSided && det < 0.0f)) continue;
      const float inv = 1.0f / det;
      const Vector3 sv = origin - a;
      const float u = Vector3::Dot(sv, p) * inv;
      if (u < 0.0f || u > 1.0f) continue;
      const Vector3 q = Vector3::Cross(sv, e1);
      const float w = Vector3::Dot(d, q) * inv;
      if (w < 0.0f || u + w > 1.0f) continue;
      const float hitT = Vector3::Dot(e2, q) * inv;
      if (hitT < 0.0f || hitT > best) continue;
      // Lowering the limit discards farther triangles, so localNormal ends up belonging to the
      // nearest one. It is not unit length; Collider::Raycast normalises it.
      best = hitT;
      found = true;
      localNormal = Vector3::Cross(e1, e2);
    }
  }
  if (found) t = best;
  return found;
}

// ---- Scene queries

namespace Physics {

namespace {
// One bit per layer: 0xFFFFFFFB has only bit 2 clear, so it leaves out layer 2.
bool InMask(const Collider& c, uint32_t mask) { return (mask >> c.gameObject().layer()) & 1u; }
}  // namespace

bool Raycast(Scene& scene, const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask) {
  bool found = false;
  float best = maxDistance;
  for (Collider* c : scene.colliders()) {
    if (!InMask(*c, layerMask)) continue;
    RaycastHit h;
    // Passing best as the limit lets colliders reject farther hits early. At equal distance the
    // first collider stays, which is why h is separate from hit.
    if (c->Raycast(ray, h, best) && (!found || h.distance < best)) {
      hit = h;
      best = h.distance;
      found = true;
    }
  }
  return found;
}

std::vector<RaycastHit> RaycastAll(Scene& scene, const Ray& ray, float maxDistance, uint32_t layerMask) {
  std::vector<RaycastHit> hits;
  for (Collider* c : scene.colliders()) {
    if (!InMask(*c, layerMask)) continue;
    RaycastHit h;
    if (c->Raycast(ray, h, maxDistance)) hits.push_back(h);
  }
  // Stable, so hits at equal distance keep the scene's collider order.
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

}  // namespace Physics
}  // namespace engine
