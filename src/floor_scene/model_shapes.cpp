/*
 * Builds simple solid meshes in code and hangs them in the scene with shared materials. Cylinder
 * and BevelSlab only compute an outline in the x-z plane; OrientedPrism extrudes it and turns the
 * faces outward, while Box starts from a ready hexahedron. AddModelPart turns such a draft into a
 * mesh object and takes its material from the per-tone cache.
 */
#include "floor_scene/model_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/scene/renderers.h"

namespace quill {

using engine::Color;
using engine::Vector3;

std::shared_ptr<engine::Material> ModelMaterial(ModelTone tone) {
  static std::array<std::shared_ptr<engine::Material>, 10> materials;
  // Materials are made on first use and then shared, so changing a returned material changes every
  // part drawn in that tone.
  auto& slot = materials[static_cast<size_t>(tone)];
  if (slot) return slot;
  struct Look {
    const char* name;
    uint32_t rgb;
    float alpha;
  };
  // Rows are looked up by the enum's value: they must stay in ModelTone's order, and a new tone
  // needs a row here and a larger cache array above.
  static constexpr Look looks[] = {
      {"Furniture_OffWhite", 0xF2F2F0, 1}, {"Furniture_LightGrey", 0xD8D8D6, 1}, {"Furniture_Grey", 0xA7A9AC, 1},
      {"Furniture_Wood", 0xC49A6C, 1},     {"Furniture_Fabric", 0x8FA3B8, 1},    {"Opening_Glass", 0xBFDDF0, 0.45f},
      {"Opening_Frame", 0xE6E6E3, 1},      {"Opening_Leaf", 0xC49A6C, 1},        {"Furniture_Green", 0x7FA66B, 1},
      {"Furniture_Dark", 0x5A5E63, 1},
  };
  const Look& look = looks[static_cast<size_t>(tone)];
  auto m = std::make_shared<engine::Material>("Standard");
  m->name = look.name;
  m->SetColor(Color::FromRgb(look.rgb, look.alpha));
  if (look.alpha < 1) m->renderQueue = engine::render_queue::kTransparent;
  slot = m;
  return slot;
}

namespace shapes {

MeshDraft Box(Vector3 size, Vector3 center) {
  // The hexahedron takes width, depth, then height, hence z before y.
  MeshDraft d = MeshDraft::Hexahedron(size.x, size.z, size.y);
  d.Move(center);
  return d;
}

// A prism over a convex outline in the x-z plane (listed clockwise seen from above), from y0 to y1.
static MeshDraft Prism(const std::vector<engine::Vector2>& outline, float y0, float y1) {
  MeshDraft d;
  const size_t n = outline.size();
  if (n < 3) return d;
  // The outline's second coordinate is the plan's z. The index wraps, so the last side joins the
  // last corner to the first.
  auto at = [&](size_t i, float y) { return Vector3{outline[i % n].x, y, outline[i % n].y}; };
  for (size_t i = 0; i < n; ++i) {
    // Side faces look outwards; the winding follows the outline's turn.
    d.AddQuad(at(i, y0), at(i, y1), at(i + 1, y1), at(i + 1, y0));
  }
  // Both caps are fans from corner 0, which fill the shape properly only if it is convex: 8
  // corners give 6 triangles per cap. Top and bottom are wound opposite ways so that they face
  // apart.
  for (size_t i = 1; i + 1 < n; ++i) {
    d.AddTriangle(at(0, y1), at(i + 1, y1), at(i, y1));
    d.AddTriangle(at(0, y0), at(i, y0), at(i + 1, y0));
  }
  return d;
}

// A prism whose faces point outward whichever way its outline runs.
static MeshDraft OrientedPrism(std::vector<engine::Vector2> outline, float y0, float y1) {
  MeshDraft d = Prism(outline, y0, y1);
  if (d.triangles.empty()) return d;
  // Check one side face: its normal must point away from the outline's centre.
  engine::Vector2 c;
  for (auto p : outline) c += p;
  c = c / static_cast<float>(outline.size());
  // Prism adds its side faces first, so entry 0 belongs to a side, and vertices 0 and 2 are
  // opposite corners whose midpoint is that face's centre.
  const Vector3 n = d.normals[0];
  const Vector3 mid = (d.vertices[0] + d.vertices[2]) * 0.5f;
  // A negative product means the normal points towards the centre. All faces share the outline's
  // turn, so one test decides for the whole prism.
  if (n.x * (mid.x - c.x) + n.z * (mid.z - c.y) < 0) d.FlipFaces();
  return d;
}

MeshDraft Cylinder(float radius, float height, Vector3 base, int segments) {
  // Fewer than three segments would enclose no area, and Prism would return an empty draft.
  segments = std::max(segments, 3);
  std::vector<engine::Vector2> ring;
  ring.reserve(static_cast<size_t>(segments));
  for (int i = 0; i < segments; ++i) {
    const float a = 2 * engine::Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
    ring.push_back({base.x + radius * std::cos(a), base.z + radius * std::sin(a)});
  }
  return OrientedPrism(ring, base.y, base.y + height);
}

MeshDraft BevelSlab(Vector3 size, float bevel, Vector3 center) {
  const float hx = size.x / 2, hz = size.z / 2;
  // A slab of 2 by 1 with a bevel of 0.8 gets 0.5, half its smaller side; a negative bevel becomes
  // 0.
  const float b = std::clamp(bevel, 0.0f, std::min(hx, hz));
  const float x0 = center.x - hx, x1 = center.x + hx, z0 = center.z - hz, z1 = center.z + hz;
  // With next to no bevel the eight corners would fall together in pairs and leave side faces
  // without area, so four corners are used.
  if (b < 1e-4f) return OrientedPrism({{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}}, center.y - size.y / 2, center.y + size.y / 2);
  std::vector<engine::Vector2> outline = {{x0 + b, z0}, {x1 - b, z0}, {x1, z0 + b}, {x1, z1 - b},
                                          {x1 - b, z1}, {x0 + b, z1}, {x0, z1 - b}, {x0, z0 + b}};
  return OrientedPrism(outline, center.y - size.y / 2, center.y + size.y / 2);
}

}  // namespace shapes

engine::SceneObject& AddModelPart(engine::Scene& scene, engine::SceneObject* parent, const char* name,
                                  const MeshDraft& draft, ModelTone tone) {
  engine::SceneObject& o = scene.CreateObject(name, parent);
  auto& filter = o.AddComponent<engine::MeshFilter>();
  // Each part gets its own mesh, while the material below is shared through the cache.
  filter.sharedMesh = draft.ToMesh();
  filter.sharedMesh->name = name;
  auto& renderer = o.AddComponent<engine::MeshRenderer>();
  renderer.SetSharedMaterial(ModelMaterial(tone));
  return o;
}

}  // namespace quill
