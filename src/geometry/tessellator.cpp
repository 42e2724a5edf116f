/*
 * Feeds outlines to a GLU tessellator and collects the triangles it reports through C callbacks. A
 * TessState on the caller's stack travels as the polygon data pointer, so the callbacks need no
 * globals. Vertices are known to GLU by their index in that state, packed into a pointer. The
 * triangles are complete only once gluTessEndPolygon returns, which is why errors and output are
 * read after it.
 */
#include "geometry/tessellator.h"

#include <GL/glu.h>

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "engine/base/log.h"

namespace quill {
namespace {

using engine::Vector3;

// Per-call state handed to the C callbacks.
struct TessState {
  // Input points and the crossing points added by OnCombine share this list; entries are only
  // appended, so an index handed to GLU stays valid.
  std::vector<Vector3> vertices;
  std::vector<int> indices;  // in emission order, three per triangle
  // GLU keeps pointers to these coordinates until the polygon ends. A deque does not move its
  // elements on push_back, whereas a growing vector would leave those pointers dangling.
  std::deque<std::array<GLdouble, 3>> coords;  // stable storage for the input coordinates
  GLenum error = 0;
};

// The pointer only carries a number and must never be dereferenced.
void* IndexToData(size_t index) { return reinterpret_cast<void*>(static_cast<uintptr_t>(index)); }
int DataToIndex(void* data) { return static_cast<int>(reinterpret_cast<uintptr_t>(data)); }

// The primitive type can be ignored: with an edge flag callback set, GLU reports separate
// triangles only, no fans or strips.
void GLAPIENTRY OnBegin(GLenum, void*) {}
void GLAPIENTRY OnEdgeFlag(GLboolean, void*) {}  // its presence alone forces plain triangles
void GLAPIENTRY OnEnd(void*) {}

void GLAPIENTRY OnVertex(void* vertexData, void* polygonData) {
  static_cast<TessState*>(polygonData)->indices.push_back(DataToIndex(vertexData));
}

// Called where edges cross or points coincide. The source vertices and weights are not needed,
// since a vertex here is nothing but a position.
void GLAPIENTRY OnCombine(GLdouble coords[3], void*[4], GLfloat[4], void** outData, void* polygonData) {
  auto* state = static_cast<TessState*>(polygonData);
  state->vertices.push_back({static_cast<float>(coords[0]), static_cast<float>(coords[1]),
                             static_cast<float>(coords[2])});
  *outData = IndexToData(state->vertices.size() - 1);
}

void GLAPIENTRY OnError(GLenum error, void* polygonData) { static_cast<TessState*>(polygonData)->error = error; }

struct TessDeleter {
  void operator()(GLUtesselator* tess) const { gluDeleteTess(tess); }
};

template <class F>
void SetCallback(GLUtesselator* tess, GLenum which, F* fn) {
  // The cast drops the function's type, so the compiler cannot check that fn has the signature GLU
  // expects for `which`.
  gluTessCallback(tess, which, reinterpret_cast<_GLUfuncptr>(fn));
}

bool IsDegenerate(const Vector3& a, const Vector3& b, const Vector3& c) {
  // The cross product's length is twice the triangle's area, so the limit means an area of about
  // 5e-10 or less.
  return Vector3::Cross(b - a, c - a).sqrMagnitude() <= 1e-18f;
}

}  // namespace

Tessellation TessellateFloor(std::span<const std::vector<Vector3>> contours) {
  std::unique_ptr<GLUtesselator, TessDeleter> tess(gluNewTess());
  if (!tess) {
    engine::LogError("TessellateFloor: no tessellator");
    return {};
  }
  TessState state;
  SetCallback(tess.get(), GLU_TESS_BEGIN_DATA, &OnBegin);
  SetCallback(tess.get(), GLU_TESS_EDGE_FLAG_DATA, &OnEdgeFlag);
  SetCallback(tess.get(), GLU_TESS_VERTEX_DATA, &OnVertex);
  SetCallback(tess.get(), GLU_TESS_END_DATA, &OnEnd);
  SetCallback(tess.get(), GLU_TESS_COMBINE_DATA, &OnCombine);
  SetCallback(tess.get(), GLU_TESS_ERROR_DATA, &OnError);
  // A region inside an odd number of contours is filled: an outline inside another is a hole, and
  // a third inside that is filled again.
  gluTessProperty(tess.get(), GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
  // Fixes the projection to the floor plane and the side the triangles face, instead of letting
  // GLU derive a normal from the points.
  gluTessNormal(tess.get(), 0.0, 1.0, 0.0);

  gluTessBeginPolygon(tess.get(), &state);
  for (const std::vector<Vector3>& contour : contours) {
    if (contour.size() < 3) continue;
    gluTessBeginContour(tess.get());
    for (const Vector3& p : contour) {
      state.vertices.push_back(p);
      state.coords.push_back({p.x, p.y, p.z});
      gluTessVertex(tess.get(), state.coords.back().data(), IndexToData(state.vertices.size() - 1));
    }
    gluTessEndContour(tess.get());
  }
  gluTessEndPolygon(tess.get());

  if (state.error != 0) {
    const auto* text = reinterpret_cast<const char*>(gluErrorString(state.error));
    engine::LogError(std::string("TessellateFloor: ") + (text ? text : "tessellation error"));
    return {};
  }

  Tessellation out;
  out.vertices = std::move(state.vertices);
  // Drops an incomplete last triple so that i + 2 stays in range: 7 indices give 6.
  const size_t whole = state.indices.size() - state.indices.size() % 3;
  out.triangles.reserve(whole);
  for (size_t i = 0; i < whole; i += 3) {
    const int a = state.indices[i], b = state.indices[i + 1], c = state.indices[i + 2];
    // Only the triangle is skipped; its vertices stay in the list, so the other indices remain
    // right.
    if (IsDegenerate(out.vertices[a], out.vertices[b], out.vertices[c])) continue;
    out.triangles.insert(out.triangles.end(), {a, b, c});
  }
  return out;
}

}  // namespace quill
