/*
 * Measures and repairs triangle lists so that tests can compare wall meshes by volume and by the
 * faces a segment crosses. All three functions walk the index list three at a time and leave the
 * draft they are given unchanged. Volume and Hits sum and intersect in double precision, while
 * SplitAtTJunctions rebuilds the mesh from float corners.
 */
#include "floor_scene/support/mesh_checks.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quill {

using engine::Vector3;

double Volume(const MeshDraft& d) {
  double v = 0;
  for (size_t i = 0; i + 2 < d.triangles.size(); i += 3) {
    const Vector3 a = d.vertices[d.triangles[i]], b = d.vertices[d.triangles[i + 1]], c = d.vertices[d.triangles[i + 2]];
    // Adds the signed volume of the tetrahedron from the origin to the triangle. Corners (1,0,0),
    // (0,1,0), (0,0,1) give 1/6, and the reverse winding gives -1/6, so parts outside a closed
    // surface cancel.
    v += (double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) - double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
          double(a.z) * (double(b.x) * c.y - double(b.y) * c.x)) / 6.0;
  }
  return v;
}

std::vector<Hit> Hits(const MeshDraft& d, Vector3 from, Vector3 to) {
  std::vector<Hit> hits;
  const double o[3] = {from.x, from.y, from.z};
  const double dir[3] = {double(to.x) - from.x, double(to.y) - from.y, double(to.z) - from.z};
  auto sub = [](const double* a, const double* b, double* r) { for (int i = 0; i < 3; ++i) r[i] = a[i] - b[i]; };
  auto cross = [](const double* a, const double* b, double* r) {
    r[0] = a[1] * b[2] - a[2] * b[1]; r[1] = a[2] * b[0] - a[0] * b[2]; r[2] = a[0] * b[1] - a[1] * b[0];
  };
  auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  for (size_t i = 0; i + 2 < d.triangles.size(); i += 3) {
    double p[3][3];
    for (int k = 0; k < 3; ++k) {
      const Vector3 v = d.vertices[d.triangles[i + k]];
      p[k][0] = v.x; p[k][1] = v.y; p[k][2] = v.z;
    }
    double e1[3], e2[3], s[3], h[3], q[3], n[3];
    sub(p[1], p[0], e1); sub(p[2], p[0], e2);
    cross(dir, e2, h);
    const double a = dot(e1, h);
    // The segment runs parallel to the face, or the triangle has no area; dividing by a would blow
    // up.
    if (std::fabs(a) < 1e-14) continue;
    sub(o, p[0], s);
    const double u = dot(s, h) / a;
    // The slack keeps a crossing exactly on a shared edge from being missed by both faces; counted
    // twice, it is merged below.
    if (u < -1e-9 || u > 1 + 1e-9) continue;
    cross(s, e1, q);
    const double v = dot(dir, q) / a;
    if (v < -1e-9 || u + v > 1 + 1e-9) continue;
    const double t = dot(e2, q) / a;
    if (t <= 0 || t >= 1) continue;
    cross(e1, e2, n);
    // Neither vector is normalised, so only the sign of facing is meaningful: negative where the
    // segment enters through a front face.
    hits.push_back({t, dot(n, dir)});
  }
  std::sort(hits.begin(), hits.end(), [](const Hit& x, const Hit& y) { return x.t < y.t; });
  std::vector<Hit> merged;
  // Needs the sorted order, as each hit is compared only with the last one kept.
  for (const Hit& hit : hits)
    if (merged.empty() || hit.t - merged.back().t > 1e-7) merged.push_back(hit);
  return merged;
}

MeshDraft SplitAtTJunctions(const MeshDraft& d) {
  std::vector<Vector3> points;
  for (const Vector3& v : d.vertices)
    if (std::find(points.begin(), points.end(), v) == points.end()) points.push_back(v);
  std::vector<std::array<Vector3, 3>> work, done;
  for (size_t i = 0; i + 2 < d.triangles.size(); i += 3)
    work.push_back({d.vertices[d.triangles[i]], d.vertices[d.triangles[i + 1]], d.vertices[d.triangles[i + 2]]});
  // Both halves go back on the stack, because more vertices may lie on their edges.
  while (!work.empty()) {
    const std::array<Vector3, 3> t = work.back();
    work.pop_back();
    bool split = false;
    for (int e = 0; e < 3 && !split; ++e) {
      const Vector3 p = t[e], q = t[(e + 1) % 3], r = t[(e + 2) % 3];
      const Vector3 pq = q - p;
      const float len2 = pq.sqrMagnitude();
      for (const Vector3& v : points) {
        if (v == p || v == q) continue;
        // The position of v along the edge: for p (0,0,0), q (4,0,0) and v (1,0,0) it is 4 / 16 =
        // 0.25.
        const float s = Vector3::Dot(v - p, pq) / len2;
        if (s <= 1e-6f || s >= 1 - 1e-6f) continue;
        if ((p + pq * s - v).sqrMagnitude() > 1e-12f) continue;
        // Both halves keep the winding of p, q, r, so the faces still point the same way.
        work.push_back({p, v, r});
        work.push_back({v, q, r});
        split = true;
        break;
      }
    }
    if (!split) done.push_back(t);
  }
  MeshDraft out;
  for (const auto& t : done) out.AddTriangle(t[0], t[1], t[2]);
  return out;
}

}  // namespace quill
