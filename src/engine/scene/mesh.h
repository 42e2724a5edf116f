// Meshes as plain arrays. Built in code (furniture, walls, floors) or by the asset loader.
//
// Winding: a triangle's front is the side from which its corners run clockwise (left-handed).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/scene/math.h"

namespace engine {

enum class IndexFormat { UInt16, UInt32 };

class Mesh {
 public:
  std::string name;
  // 16-bit meshes hold at most 65,535 vertices; larger ones need UInt32 (SetVertices logs).
  IndexFormat indexFormat = IndexFormat::UInt16;

  // Replaces the vertices and recalculates the bounds. Other per-vertex arrays keep their
  // contents; the renderer ignores an array whose length does not match.
  void SetVertices(std::vector<Vector3> vertices);
  const std::vector<Vector3>& vertices() const { return vertices_; }
  int vertexCount() const { return static_cast<int>(vertices_.size()); }
  std::vector<Vector3> normals;
  std::vector<Vector2> uv;
  std::vector<Color> colors;  // optional

  // Sets the triangle list of a submesh (three indices per triangle), growing the submesh count
  // as needed. Lists whose length is not a multiple of 3 or that index past the vertices are
  // refused with an error log (the submesh keeps its old list). Returns whether it was set.
  bool SetTriangles(std::vector<uint32_t> triangles, int submesh = 0);
  bool SetTriangles(std::span<const int> triangles, int submesh = 0);
  // The submesh's triangles, or an empty list.
  const std::vector<uint32_t>& GetTriangles(int submesh = 0) const;
  int subMeshCount() const { return static_cast<int>(submeshes_.size()); }
  void SetSubMeshCount(int count);
  // All submeshes' triangle counts added.
  size_t triangleCount() const;

  // Local box around the vertices (zero box when empty). Kept current by SetVertices.
  const Bounds& bounds() const { return bounds_; }
  void RecalculateBounds();
  // Area-weighted vertex normals from the triangles (front faces).
  void RecalculateNormals();
  // Empties everything but the name.
  void Clear();

  // Bumped on every change, so the renderer knows to upload again.
  uint64_t version() const { return version_; }
  void MarkChanged() { ++version_; }

 private:
  std::vector<Vector3> vertices_;
  std::vector<std::vector<uint32_t>> submeshes_;
  Bounds bounds_;
  uint64_t version_ = 0;
};

// A box of the given size centred on the origin, faces outward, with flat normals (no UVs).
std::shared_ptr<Mesh> MakeBoxMesh(Vector3 size = Vector3::one);

}  // namespace engine
