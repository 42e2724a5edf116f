// A mesh under construction: flat-shaded faces collected in plain lists.
//
// A face's front is the side its normal cross(B - A, C - A) points to; AddQuad and AddTriangle
// store that normal, normalised, for each of the face's own vertices (faces share no vertices).
// The texture-coordinate list always has one entry per vertex ((0, 0) unless given).
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/scene/math.h"
#include "engine/scene/mesh.h"

namespace quill {

struct MeshDraft {
  std::string name;
  std::vector<engine::Vector3> vertices;
  std::vector<int> triangles;  // index triples
  std::vector<engine::Vector3> normals;
  std::vector<engine::Vector2> uv;

  // Four new vertices, triangles (A, B, C) and (A, C, D).
  MeshDraft& AddQuad(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c, engine::Vector3 d);
  MeshDraft& AddQuad(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c, engine::Vector3 d,
                     engine::Vector2 uvA, engine::Vector2 uvB, engine::Vector2 uvC, engine::Vector2 uvD);
  // Three new vertices, triangle (A, B, C).
  MeshDraft& AddTriangle(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c);
  // Appends the other draft's faces (its indices shifted); the name stays.
  MeshDraft& Add(const MeshDraft& other);
  // Reverses every triangle's winding and every normal.
  MeshDraft& FlipFaces();
  MeshDraft& Move(engine::Vector3 offset);
  // Rotates vertices and normals about the origin.
  MeshDraft& Rotate(engine::Quaternion rotation);
  MeshDraft& Scale(engine::Vector3 scale);

  size_t triangleCount() const { return triangles.size() / 3; }

  // A new engine mesh with this draft's name, vertices, normals, uv and triangles (32-bit indices
  // above 65,535 vertices).
  std::shared_ptr<engine::Mesh> ToMesh() const;
  // A draft of the mesh's vertices, normals, uv and the triangles of all its submeshes.
  static MeshDraft FromMesh(const engine::Mesh& mesh);

  // A closed box of width (x) by height (y) by length (z) centred on the origin, faces pointing
  // out, each face mapped to the whole texture ((0, 0) to (1, 1)).
  static MeshDraft Hexahedron(float width, float length, float height);
};

}  // namespace quill
