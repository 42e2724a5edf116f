// What every drawer of the renderer's vertices sets up alike: the attributes of a Vertex in a
// bound array buffer, the constant placement that world-space geometry draws with where no
// instance buffer is bound, the layout of a 3D text mesh's glyphs, the view frustum the renderer
// culls against, and what each quality level lights per pixel and shadows.
#pragma once

#include <epoxy/gl.h>

#include <cmath>
#include <cstddef>

#include "engine/render/geometry.h"
#include "engine/render/glyph_atlas.h"
#include "engine/scene/math.h"
#include "engine/scene/renderers.h"

namespace engine {

// Point and spot lights shaded per pixel at each quality level (the rest per vertex); the lowest
// levels light by vertex only.
inline int PixelLightCount(int level) {
  switch (level) {
    case 2: return 1;
    case 3: return 2;
    case 4:
    case 6: return 4;
    default: return 0;
  }
}

// Quality levels 5 and 6 are the phone-specific twins of 0 and 4.
inline bool ShadowsAllowed(int level) {
  if (level == 5) level = 0;
  if (level == 6) level = 4;
  return level >= 2 && level <= 4;
}

// Position, normal, uv and colour of a Vertex (or of a larger vertex that starts with one).
inline void BindVertexLayout(size_t vertexStride = sizeof(Vertex)) {
  const auto stride = static_cast<GLsizei>(vertexStride);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
}

// How a 3D text mesh lays its glyphs out: its character size scaled by its font size (10 when
// unset), its anchor, alignment and line spacing.
inline TextLayout TextMeshLayout(const TextMesh& tm) {
  TextLayout layout;
  layout.emSize = tm.characterSize * static_cast<float>(tm.fontSize > 0 ? tm.fontSize : 10) / 10.0f;
  layout.anchor = tm.anchor;
  layout.alignment = tm.alignment;
  layout.lineSpacing = tm.lineSpacing;
  return layout;
}

// The placement attributes read the identity and white, the batch slot zero.
inline void SetConstantPlacement() {
  glVertexAttrib4f(4, 1, 0, 0, 0);
  glVertexAttrib4f(5, 0, 1, 0, 0);
  glVertexAttrib4f(6, 0, 0, 1, 0);
  glVertexAttrib3f(7, 1, 0, 0);
  glVertexAttrib3f(8, 0, 1, 0);
  glVertexAttrib3f(9, 0, 0, 1);
  glVertexAttrib4f(10, 1, 1, 1, 1);
  glVertexAttrib1f(11, 0);
}

// The six clip planes of a view-projection matrix (a*x + b*y + c*z + d >= 0 inside).
struct ViewFrustum {
  Vector4 planes[6];
  explicit ViewFrustum(const Matrix4x4& m) {
    const Vector4 r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
    planes[0] = r3 + r0;
    planes[1] = r3 - r0;
    planes[2] = r3 + r1;
    planes[3] = r3 - r1;
    planes[4] = r3 + r2;
    planes[5] = r3 - r2;
  }
  // False only when the box lies wholly outside one plane.
  bool MayContain(const Bounds& b) const {
    for (const Vector4& p : planes) {
      const Vector3 n{p.x, p.y, p.z};
      const float reach = std::fabs(n.x) * b.extents.x + std::fabs(n.y) * b.extents.y + std::fabs(n.z) * b.extents.z;
      if (Vector3::Dot(n, b.center) + p.w + reach < 0) return false;
    }
    return true;
  }
};

}  // namespace engine
