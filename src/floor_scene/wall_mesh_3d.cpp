#include "floor_scene/wall_mesh_3d.h"

#include <algorithm>
#include <cmath>

#include "geometry/tessellator.h"
#include "model/opening_model.h"

namespace quill {
namespace {

using engine::Vector2;
using engine::Vector3;

// Cut heights closer than this are one level: a window whose top is the wall top makes no sliver.
constexpr float kLevelTolerance = 1e-5f;

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

Vector3 Lift(const IntPoint& p, float y) {
  const Vector2 q = FromIntPoint(p);
  return {q.x, y, q.y};
}

// One quad per edge from y0 to y1. The clipper gives outer contours counter-clockwise and holes
// clockwise in (x, z), the material on the left of every edge, so (p0, p1, q1, q0) faces out.
void AddSides(MeshDraft& draft, const IntPaths& paths, float y0, float y1) {
  for (const IntPath& path : paths) {
    const size_t n = path.size();
    if (n < 3) continue;
    for (size_t i = 0; i < n; ++i) {
      const IntPoint& p = path[i];
      const IntPoint& q = path[(i + 1) % n];
      if (p == q) continue;
      draft.AddQuad(Lift(p, y0), Lift(p, y1), Lift(q, y1), Lift(q, y0));
    }
  }
}

// The region as horizontal triangles at height y, facing up or down.
void AddFlat(MeshDraft& draft, const IntPaths& paths, float y, bool facingUp) {
  if (paths.empty()) return;
  std::vector<std::vector<Vector3>> contours;
  contours.reserve(paths.size());
  for (const IntPath& path : paths) {
    std::vector<Vector3>& c = contours.emplace_back();
    c.reserve(path.size());
    for (const IntPoint& p : path) c.push_back(Lift(p, 0));
  }
  const Tessellation t = TessellateFloor(contours);
  for (size_t i = 0; i + 2 < t.triangles.size(); i += 3) {
    Vector3 a = t.vertices[t.triangles[i]], b = t.vertices[t.triangles[i + 1]], c = t.vertices[t.triangles[i + 2]];
    a.y = b.y = c.y = y;
    if (facingUp) draft.AddTriangle(a, b, c);
    else draft.AddTriangle(a, c, b);
  }
}

}  // namespace

WallHole WallHoleOf(const OpeningModel& opening) { return {opening.start(), opening.end(), opening.height}; }

bool HoleExtentOf(const WallHole& hole, float wallThickness, WallHoleExtent& extent) {
  if (!Finite(hole.start) || !Finite(hole.end) || !std::isfinite(hole.height) || !std::isfinite(wallThickness)) return false;
  if (hole.height <= 0 || wallThickness <= 0) return false;
  const float width = Vector3::Distance(hole.start, hole.end);
  Vector2 u{hole.end.x - hole.start.x, hole.end.z - hole.start.z};
  const float flat = u.magnitude();
  if (width <= 1e-5f || flat <= 1e-5f) return false;
  u = u / flat;
  const Vector2 n{-u.y, u.x};
  const Vector3 centre = (hole.start + hole.end) * 0.5f;
  const Vector2 c{centre.x, centre.z};
  const Vector2 along = u * (width / 2);
  const Vector2 across = n * (wallThickness * kHoleBoxDepthFactor / 2);
  extent.corners[0] = c - along - across;
  extent.corners[1] = c + along - across;
  extent.corners[2] = c + along + across;
  extent.corners[3] = c - along + across;
  const float boxHeight = hole.height + 0.0002f;
  extent.bottom = centre.y - boxHeight / 2 - 0.0001f;
  extent.top = centre.y + boxHeight / 2 - 0.0001f;
  return true;
}

MeshDraft HoleBoxDraft(const WallHole& hole, float wallThickness) {
  WallHoleExtent extent;
  if (!HoleExtentOf(hole, wallThickness, extent)) return {};
  const Vector3 centre = (hole.start + hole.end) * 0.5f;
  const Vector3 direction = (hole.end - hole.start).normalized();
  MeshDraft box = MeshDraft::Hexahedron(Vector3::Distance(hole.start, hole.end), wallThickness * kHoleBoxDepthFactor,
                                        hole.height + 0.0002f);
  box.Rotate(engine::Quaternion::FromToRotation(Vector3::right, direction));
  box.Move(centre);
  box.Move({0, -0.0001f, 0});
  return box;
}

IntPaths UnionRoomWallPaths(std::span<const std::vector<std::vector<Vector2>>> roomWallPaths) {
  if (roomWallPaths.empty()) return {};
  IntPaths subject, clip;
  for (size_t i = 0; i < roomWallPaths.size(); ++i)
    for (const auto& path : roomWallPaths[i]) (i == 0 ? subject : clip).push_back(ToIntPath(path));
  return UnionPaths(subject, clip);
}

MeshDraft WallBodyDraft(const IntPaths& band, float height, float bottomCapHeight) {
  return HoledWallDraft(band, {}, 0, height, bottomCapHeight);
}

MeshDraft HoledWallDraft(const IntPaths& band, std::span<const WallHole> holes, float wallThickness, float height,
                         float bottomCapHeight) {
  MeshDraft draft;
  draft.name = "WallFull3D";
  if (band.empty() || !(height > 0)) return draft;

  // The boxes that cut something, clamped to the wall's height.
  struct Box {
    IntPath footprint;
    float bottom, top;
    size_t from = 0, to = 0;  // the levels it spans
  };
  std::vector<Box> boxes;
  std::vector<float> levels{0, height};
  for (const WallHole& hole : holes) {
    WallHoleExtent e;
    if (!HoleExtentOf(hole, wallThickness, e)) continue;
    const float bottom = std::max(e.bottom, 0.0f), top = std::min(e.top, height);
    if (top - bottom <= kLevelTolerance) continue;
    boxes.push_back({ToIntPath(e.corners), bottom, top});
    levels.push_back(bottom);
    levels.push_back(top);
  }
  std::sort(levels.begin(), levels.end());
  std::vector<float> merged;
  for (const float v : levels) {
    if (merged.empty() || v - merged.back() > kLevelTolerance) merged.push_back(v);
  }
  // The wall's own ends win over a box end within the tolerance (every box end lies in [0, height]).
  merged.front() = 0;
  merged.back() = height;
  auto levelOf = [&](float v) {
    size_t best = 0;
    for (size_t i = 1; i < merged.size(); ++i)
      if (std::fabs(merged[i] - v) < std::fabs(merged[best] - v)) best = i;
    return best;
  };
  for (Box& box : boxes) {
    box.from = levelOf(box.bottom);
    box.to = levelOf(box.top);
  }

  const size_t layers = merged.size() - 1;
  IntPaths below;
  for (size_t k = 0; k < layers; ++k) {
    IntPaths cut;
    for (const Box& box : boxes)
      if (box.from <= k && k < box.to) cut.push_back(box.footprint);
    IntPaths region = cut.empty() ? band : DifferencePaths(band, cut);
    AddSides(draft, region, merged[k], merged[k + 1]);
    if (k == 0) {
      AddFlat(draft, region, bottomCapHeight, false);
    } else {
      AddFlat(draft, DifferencePaths(below, region), merged[k], true);
      AddFlat(draft, DifferencePaths(region, below), merged[k], false);
    }
    below = std::move(region);
  }
  AddFlat(draft, below, height, true);
  return draft;
}

}  // namespace quill
