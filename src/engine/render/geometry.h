// What the renderer uploads, built on the CPU in world space: meshes transformed by their
// objects, sprite quads, line ribbons and glyph quads. No GL here, so the shapes test alone.
//
// Front faces are the sides from which corners run clockwise (the scene's convention). A
// transform with a negative determinant (mirroring) reverses the corner order of its triangles
// while copying, so mirrored meshes keep their outside out.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/glyph_atlas.h"
#include "engine/scene/math.h"
#include "engine/scene/mesh.h"
#include "engine/scene/renderers.h"

namespace engine {

struct Vertex {
  Vector3 position;
  Vector3 normal;
  Vector2 uv;
  Color32 color;
};

struct GeometryBuffer {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  void Clear() {
    vertices.clear();
    indices.clear();
  }
};

// Appends one submesh of `mesh` transformed by `localToWorld`, its vertex colours (white when the
// mesh has none) times `tint`. Per-vertex arrays whose length does not match the vertices are
// ignored (normals then point up, UVs are zero). Returns the number of indices appended.
size_t AppendMesh(GeometryBuffer& out, const Mesh& mesh, int submesh, const Matrix4x4& localToWorld, Color tint);

// Appends a quad with corners local (x0, y0)-(x1, y1) in the object's plane z = 0, front facing
// local -z, UVs uv0-uv1 (flipped when asked), in `color`.
size_t AppendQuad(GeometryBuffer& out, const Matrix4x4& localToWorld, Vector2 lo, Vector2 hi, Vector2 uv0, Vector2 uv1,
                  Color color);

// The sprite's quad (pivot at the origin, drawn size, sprite rect UVs, flips), colour times tint.
// Nothing for a sprite without a valid texture.
size_t AppendSprite(GeometryBuffer& out, const SpriteRenderer& sprite, const Matrix4x4& localToWorld, Color tint);

// How a ribbon faces: toward the eye (View alignment) or across the object's z (TransformZ).
struct RibbonView {
  Vector3 eye;             // camera position
  Vector3 forward{0, 0, 1};
  bool orthographic = false;
  Vector3 objectForward{0, 0, 1};
};

// A ribbon through `points` (world space), widths lerped start to end along the length, colours
// likewise times tint; mitred corners; round caps of `capVertices` vertices when positive. UV x
// is the distance from the start in world units (Tile) or the fraction of the length (Stretch);
// UV y runs 0 to 1 across. Fewer than two distinct points draw nothing.
size_t AppendRibbon(GeometryBuffer& out, std::span<const Vector3> points, const LineRenderer& line,
                    const RibbonView& view, Color tint);

// Glyph quads (from LayoutText) on the object's plane z = 0, front facing local -z, colours times
// tint.
size_t AppendGlyphs(GeometryBuffer& out, std::span<const GlyphQuad> quads, const Matrix4x4& localToWorld, Color tint);

}  // namespace engine
