/*
 * Holds triangle meshes as vertex and index arrays, vets index lists before taking them, and
 * derives bounds and normals. Vertices must go in before triangles, because SetTriangles tests
 * each index against the vertices present at that moment. Every change made here also raises
 * version_; SetVertices leaves that to RecalculateBounds. MakeBoxMesh builds a box through the
 * same calls.
 */
#include "engine/scene/mesh.h"

#include "engine/base/log.h"

namespace engine {

void Mesh::SetVertices(std::vector<Vector3> vertices) {
  // Tested before the switch below, so the log appears only when the format really changes: 65,535
  // vertices stay 16-bit, 65,536 do not.
  if (indexFormat == IndexFormat::UInt16 && vertices.size() > 65535)
    LogError("Mesh " + name + ": " + std::to_string(vertices.size()) +
             " vertices need the 32-bit index format; switched to UInt32");
  if (vertices.size() > 65535) indexFormat = IndexFormat::UInt32;
  vertices_ = std::move(vertices);
  RecalculateBounds();
}

bool Mesh::SetTriangles(std::vector<uint32_t> triangles, int submesh) {
  if (submesh < 0) {
    LogError("Mesh " + name + ": negative submesh index");
    return false;
  }
  if (triangles.size() % 3 != 0) {
    LogError("Mesh " + name + ": the triangle list length is not a multiple of 3");
    return false;
  }
  for (uint32_t i : triangles)
    if (i >= vertices_.size()) {
      LogError("Mesh " + name + ": a triangle index is past the vertices");
      return false;
    }
  // Grows only after all checks, so a refused list leaves the submesh count alone. Setting submesh
  // 2 on an empty mesh creates 0 and 1 as empty lists.
  if (static_cast<size_t>(submesh) >= submeshes_.size()) submeshes_.resize(static_cast<size_t>(submesh) + 1);
  submeshes_[static_cast<size_t>(submesh)] = std::move(triangles);
  ++version_;
  return true;
}

bool Mesh::SetTriangles(std::span<const int> triangles, int submesh) {
  std::vector<uint32_t> list;
  list.reserve(triangles.size());
  for (int i : triangles) {
    // Must precede the cast, which would turn -1 into 4294967295.
    if (i < 0) {
      LogError("Mesh " + name + ": a negative triangle index");
      return false;
    }
    list.push_back(static_cast<uint32_t>(i));
  }
  return SetTriangles(std::move(list), submesh);
}

const std::vector<uint32_t>& Mesh::GetTriangles(int submesh) const {
  // Static, so the returned reference outlives the call.
  static const std::vector<uint32_t> kEmpty;
  if (submesh < 0 || static_cast<size_t>(submesh) >= submeshes_.size()) return kEmpty;
  return submeshes_[static_cast<size_t>(submesh)];
}

// Shrinking drops the last submeshes with their triangles, growing adds empty ones, and a negative
// count acts as 0.
void Mesh::SetSubMeshCount(int count) {
  submeshes_.resize(static_cast<size_t>(count < 0 ? 0 : count));
  ++version_;
}

size_t Mesh::triangleCount() const {
  size_t n = 0;
  for (const auto& s : submeshes_) n += s.size() / 3;
  return n;
}

void Mesh::RecalculateBounds() {
  // Raised before the early return, so emptying the mesh also counts as a change.
  ++version_;
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  Vector3 lo = vertices_[0], hi = vertices_[0];
  for (const Vector3& v : vertices_) {
    lo = Vector3::Min(lo, v);
    hi = Vector3::Max(hi, v);
  }
  bounds_ = Bounds::FromMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
  std::vector<Vector3> n(vertices_.size());
  for (const auto& tris : submeshes_)
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
      const Vector3 a = vertices_[tris[i]], b = vertices_[tris[i + 1]], c = vertices_[tris[i + 2]];
      // Clockwise seen from the front in a left-handed frame: (b - a) x (c - a) points to the front.
      const Vector3 face = Vector3::Cross(b - a, c - a);
      n[tris[i]] += face;
      n[tris[i + 1]] += face;
      n[tris[i + 2]] += face;
    }
  for (Vector3& v : n) v = v.normalized();
  normals = std::move(n);
  ++version_;
}

void Mesh::Clear() {
  vertices_.clear();
  normals.clear();
  uv.clear();
  colors.clear();
  submeshes_.clear();
  bounds_ = {};
  ++version_;
}

std::shared_ptr<Mesh> MakeBoxMesh(Vector3 size) {
  struct Face {
    Vector3 n, t1, t2;  // Cross(t1, t2) == n: corners a, a+t1, a+t1+t2, a+t2 run clockwise seen from n
  };
  const Face faces[6] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                         {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                         {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}};
  std::vector<Vector3> v, n;
  std::vector<uint32_t> tris;
  for (const Face& f : faces) {
    // The face's low corner in a unit box; for +x it is (0.5, -0.5, -0.5).
    const Vector3 a = f.n * 0.5f - f.t1 * 0.5f - f.t2 * 0.5f;
    const auto base = static_cast<uint32_t>(v.size());
    for (const Vector3 p : {a, a + f.t1, a + f.t1 + f.t2, a + f.t2}) {
      // Each face gets its own four vertices, 24 in all, so normals stay flat instead of being
      // shared across edges.
      v.push_back(Vector3::Scale(p, size));
      n.push_back(f.n);
    }
    tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Box";
  mesh->SetVertices(v);
  mesh->normals = n;
  mesh->SetTriangles(tris);
  return mesh;
}

}  // namespace engine
