/*
 * Collects flat-shaded triangles in parallel lists and converts them to and from engine meshes.
 * The adding methods append new vertices, each with a normal and a texture coordinate, and index
 * them from the vertex count taken before the append, so the lists stay in step. The editing
 * methods change the draft in place and return it, so calls can be chained.
 */
#include "geometry/mesh_draft.h"

#include <algorithm>

namespace quill {

using engine::Vector2;
using engine::Vector3;

namespace {
// A face without area has a zero cross product; it gets the zero vector, because dividing by its
// length would give NaN. With a = (0, 0, 0), b = (0, 0, 1), c = (1, 0, 0) the result is (0, 1, 0).
Vector3 FaceNormal(Vector3 a, Vector3 b, Vector3 c) {
  const Vector3 n = Vector3::Cross(b - a, c - a);
  const float len = n.magnitude();
  return len > 0.0f ? n / len : Vector3{};
}
}  // namespace

MeshDraft& MeshDraft::AddQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
  return AddQuad(a, b, c, d, {}, {}, {}, {});
}

MeshDraft& MeshDraft::AddQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector2 uvA, Vector2 uvB,
                              Vector2 uvC, Vector2 uvD) {
  const int first = static_cast<int>(vertices.size());
  // The first three corners alone decide the normal, so d should lie in their plane for the second
  // triangle to be shaded correctly.
  const Vector3 n = FaceNormal(a, b, c);
  vertices.insert(vertices.end(), {a, b, c, d});
  normals.insert(normals.end(), {n, n, n, n});
  uv.insert(uv.end(), {uvA, uvB, uvC, uvD});
  // The quad is split along a-c. With 4 vertices already present the indices are 4, 5, 6 and 4, 6,
  // 7.
  triangles.insert(triangles.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
  return *this;
}

MeshDraft& MeshDraft::AddTriangle(Vector3 a, Vector3 b, Vector3 c) {
  const int first = static_cast<int>(vertices.size());
  const Vector3 n = FaceNormal(a, b, c);
  vertices.insert(vertices.end(), {a, b, c});
  normals.insert(normals.end(), {n, n, n});
  uv.insert(uv.end(), {Vector2{}, Vector2{}, Vector2{}});
  triangles.insert(triangles.end(), {first, first + 1, first + 2});
  return *this;
}

MeshDraft& MeshDraft::Add(const MeshDraft& other) {
  const int first = static_cast<int>(vertices.size());
  vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
  normals.insert(normals.end(), other.normals.begin(), other.normals.end());
  uv.insert(uv.end(), other.uv.begin(), other.uv.end());
  // The other draft may carry fewer normals or coordinates than vertices; padding here keeps later
  // faces' entries lined up with their vertices.
  normals.resize(vertices.size());
  uv.resize(vertices.size());
  for (const int i : other.triangles) triangles.push_back(first + i);
  return *this;
}

MeshDraft& MeshDraft::FlipFaces() {
  // Swapping two corners reverses the winding: (0, 1, 2) becomes (0, 2, 1). The normals must turn
  // with it to stay on the front side.
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) std::swap(triangles[i + 1], triangles[i + 2]);
  for (Vector3& n : normals) n = -n;
  return *this;
}

MeshDraft& MeshDraft::Move(Vector3 offset) {
  for (Vector3& v : vertices) v += offset;
  return *this;
}

MeshDraft& MeshDraft::Rotate(engine::Quaternion rotation) {
  for (Vector3& v : vertices) v = rotation * v;
  for (Vector3& n : normals) n = rotation * n;
  return *this;
}

MeshDraft& MeshDraft::Scale(Vector3 scale) {
  for (Vector3& v : vertices) v = Vector3::Scale(v, scale);
  return *this;
}

std::shared_ptr<engine::Mesh> MeshDraft::ToMesh() const {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->name = name;
  mesh->indexFormat = vertices.size() > 65535 ? engine::IndexFormat::UInt32 : engine::IndexFormat::UInt16;
  mesh->SetVertices(vertices);
  mesh->normals = normals;
  mesh->uv = uv;
  mesh->SetTriangles(std::span<const int>(triangles));
  return mesh;
}

MeshDraft MeshDraft::FromMesh(const engine::Mesh& mesh) {
  MeshDraft draft;
  draft.name = mesh.name;
  draft.vertices = mesh.vertices();
  draft.normals = mesh.normals;
  draft.uv = mesh.uv;
  // A mesh may come without normals or texture coordinates, while a draft needs one of each per
  // vertex.
  draft.normals.resize(draft.vertices.size());
  draft.uv.resize(draft.vertices.size());
  // Submeshes are joined in order into one list, so their boundaries are lost.
  for (int s = 0; s < mesh.subMeshCount(); ++s)
    for (const uint32_t i : mesh.GetTriangles(s)) draft.triangles.push_back(static_cast<int>(i));
  return draft;
}

MeshDraft MeshDraft::Hexahedron(float width, float length, float height) {
  // Half extents: a width of 2 runs from x = -1 to x = 1.
  const Vector3 r{width * 0.5f, 0, 0}, u{0, height * 0.5f, 0}, f{0, 0, length * 0.5f};
  // Corners: bottom (-u) and top (+u), each going -x-z, -x+z, +x+z, +x-z.
  const Vector3 b0 = -r - u - f, b1 = -r - u + f, b2 = r - u + f, b3 = r - u - f;
  const Vector3 t0 = -r + u - f, t1 = -r + u + f, t2 = r + u + f, t3 = r + u - f;
  const Vector2 uv00{0, 0}, uv01{0, 1}, uv11{1, 1}, uv10{1, 0};
  MeshDraft draft;
  draft.name = "Hexahedron";
  // Each quad's corner order makes cross(B - A, C - A) point outward; here +x crossed with (+x+z)
  // gives -y.
  draft.AddQuad(b0, b3, b2, b1, uv00, uv10, uv11, uv01);  // bottom, normal -y
  draft.AddQuad(t0, t1, t2, t3, uv00, uv01, uv11, uv10);  // top, +y
  draft.AddQuad(b0, t0, t3, b3, uv00, uv01, uv11, uv10);  // back, -z
  draft.AddQuad(b2, t2, t1, b1, uv00, uv01, uv11, uv10);  // front, +z
  draft.AddQuad(b1, t1, t0, b0, uv00, uv01, uv11, uv10);  // left, -x
  draft.AddQuad(b3, t3, t2, b2, uv00, uv01, uv11, uv10);  // right, +x
  return draft;
}

}  // namespace quill
