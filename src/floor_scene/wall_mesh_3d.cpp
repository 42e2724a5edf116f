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

// The clipper's contours are simple, so one whose corners all turn the same way is convex.
bool Convex(const IntPath& path) {
  const size_t n = path.size();
  if (n < 3) return false;
  int sign = 0;
  for (size_t i = 0; i < n; ++i) {
    const IntPoint& a = path[i];
    const IntPoint& b = path[(i + 1) % n];
    const IntPoint& c = path[(i + 2) % n];
    const double turn = double(b.X - a.X) * double(c.Y - b.Y) - double(b.Y - a.Y) * double(c.X - b.X);
    const int s = turn > 0 ? 1 : turn < 0 ? -1 : 0;
    if (s == 0) continue;
    if (sign == 0) sign = s;
    else if (s != sign) return false;
  }
  return sign != 0;
}

void AddFacing(MeshDraft& draft, Vector3 a, Vector3 b, Vector3 c, bool facingUp) {
  const Vector3 n = Vector3::Cross(b - a, c - a);
  if (n.sqrMagnitude() <= 1e-18f) return;  // as the tessellator, no zero-area faces
  if ((n.y > 0) != facingUp) std::swap(b, c);
  draft.AddTriangle(a, b, c);
}

// The region as horizontal triangles at height y, facing up or down.
void AddFlat(MeshDraft& draft, const IntPaths& paths, float y, bool facingUp) {
  if (paths.empty()) return;
  // Most pieces are one convex outline (a sill, a lintel's underside): a fan, without the
  // tessellator's set-up.
  if (paths.size() == 1 && Convex(paths[0])) {
    const IntPath& path = paths[0];
    const Vector3 a = Lift(path[0], y);
    for (size_t i = 1; i + 1 < path.size(); ++i) AddFacing(draft, a, Lift(path[i], y), Lift(path[i + 1], y), facingUp);
    return;
  }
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

namespace {

using ClipperLib::cInt;

struct Rect {
  cInt x0, y0, x1, y1;
  bool Overlaps(const Rect& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
  IntPath Path() const { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }
  // The edge lies on this rectangle's boundary.
  bool OnBoundary(const IntPoint& p, const IntPoint& q) const {
    if (p.X == q.X && (p.X == x0 || p.X == x1)) return true;
    return p.Y == q.Y && (p.Y == y0 || p.Y == y1);
  }
};

struct Box {
  IntPath footprint;
  float bottom, top;
};

// A window of the plan holding a cluster of hole boxes; outside every window the wall is the same
// at every height.
struct Window {
  Rect rect;
  std::vector<const Box*> boxes;
};

// The path cut to the rectangle edge by edge (Sutherland-Hodgman): inside the rectangle every point
// keeps its winding number, so the clipper's intersection with the rectangle is unchanged, while
// the clipper sees only the few points near the window.
IntPath CutToRect(const IntPath& path, const Rect& r) {
  IntPath in = path, out;
  for (int side = 0; side < 4; ++side) {
    out.clear();
    const size_t n = in.size();
    auto inside = [&](const IntPoint& p) {
      switch (side) {
        case 0: return p.X >= r.x0;
        case 1: return p.X <= r.x1;
        case 2: return p.Y >= r.y0;
        default: return p.Y <= r.y1;
      }
    };
    auto cross = [&](const IntPoint& a, const IntPoint& b) {
      const bool vertical = side < 2;
      const cInt c = side == 0 ? r.x0 : side == 1 ? r.x1 : side == 2 ? r.y0 : r.y1;
      const double t = vertical ? double(c - a.X) / double(b.X - a.X) : double(c - a.Y) / double(b.Y - a.Y);
      return vertical ? IntPoint(c, a.Y + static_cast<cInt>(std::llround(t * double(b.Y - a.Y))))
                      : IntPoint(a.X + static_cast<cInt>(std::llround(t * double(b.X - a.X))), c);
    };
    for (size_t i = 0; i < n; ++i) {
      const IntPoint& a = in[(i + n - 1) % n];
      const IntPoint& b = in[i];
      const bool ia = inside(a), ib = inside(b);
      if (ib) {
        if (!ia) out.push_back(cross(a, b));
        out.push_back(b);
      } else if (ia) {
        out.push_back(cross(a, b));
      }
    }
    in.swap(out);
    if (in.empty()) break;
  }
  return in;
}

IntPaths Intersect(const IntPaths& subject, const IntPath& clip) {
  ClipperLib::Clipper clipper;
  clipper.AddPaths(subject, ClipperLib::ptSubject, true);
  clipper.AddPath(clip, ClipperLib::ptClip, true);
  IntPaths out;
  clipper.Execute(ClipperLib::ctIntersection, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  return out;
}

// One quad per edge from y0 to y1, leaving out the edges on the window boundaries (inside the
// wall: the material continues across them). The clipper gives outer contours counter-clockwise
// and holes clockwise in (x, z), the material on the left of every edge, so (p0, p1, q1, q0) faces
// out.
void AddSidesInside(MeshDraft& draft, const IntPaths& paths, float y0, float y1, std::span<const Rect> cuts) {
  for (const IntPath& path : paths) {
    const size_t n = path.size();
    if (n < 3) continue;
    for (size_t i = 0; i < n; ++i) {
      const IntPoint& p = path[i];
      const IntPoint& q = path[(i + 1) % n];
      if (p == q) continue;
      bool cut = false;
      for (const Rect& r : cuts)
        if (r.OnBoundary(p, q)) { cut = true; break; }
      if (!cut) draft.AddQuad(Lift(p, y0), Lift(p, y1), Lift(q, y1), Lift(q, y0));
    }
  }
}

std::vector<Vector3> Contour(const IntPath& path) {
  std::vector<Vector3> c;
  c.reserve(path.size());
  for (const IntPoint& p : path) c.push_back(Lift(p, 0));
  return c;
}

// Outside the windows the wall is the same at every height. That region is made in vertical
// strips of about kStripCorners corners each, their sides off every corner's x: the clipper and
// the tessellator slow with the number of edges they hold at once, and a whole floor's band holds
// many. Each piece lists the lines along which its outline is a cut, not a wall face.
struct FarPiece {
  IntPaths paths;
  std::vector<Rect> cuts;
};

std::vector<FarPiece> FarPieces(const IntPaths& band, const std::vector<Rect>& windows, const std::vector<cInt>& cornerXs) {
  constexpr size_t kStripCorners = 400;
  size_t corners = 0;
  for (const IntPath& path : band) corners += path.size();
  const size_t strips = std::min<size_t>(16, corners / kStripCorners);
  std::vector<FarPiece> out;
  if (strips < 2) {
    IntPaths clips;
    for (const Rect& w : windows) clips.push_back(w.Path());
    IntPaths far = clips.empty() ? band : DifferencePaths(band, clips);
    if (!far.empty()) out.push_back({std::move(far), windows});
    return out;
  }
  Rect all{0, 0, -1, -1};
  std::vector<Rect> bounds;
  bool first = true;
  for (const IntPath& path : band) {
    Rect r{0, 0, -1, -1};
    if (!path.empty()) r = {path[0].X, path[0].Y, path[0].X, path[0].Y};
    for (const IntPoint& p : path) {
      r.x0 = std::min(r.x0, p.X); r.x1 = std::max(r.x1, p.X);
      r.y0 = std::min(r.y0, p.Y); r.y1 = std::max(r.y1, p.Y);
    }
    bounds.push_back(r);
    if (path.empty()) continue;
    all = first ? r : Rect{std::min(all.x0, r.x0), std::min(all.y0, r.y0), std::max(all.x1, r.x1), std::max(all.y1, r.y1)};
    first = false;
  }
  std::vector<cInt> lines{all.x0 - 1};
  for (size_t i = 1; i < strips; ++i) {
    cInt x = all.x0 + static_cast<cInt>(double(all.x1 - all.x0) * double(i) / double(strips));
    while (std::binary_search(cornerXs.begin(), cornerXs.end(), x)) ++x;
    if (x > lines.back()) lines.push_back(x);
  }
  lines.push_back(all.x1 + 1);
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    const Rect strip{lines[i], all.y0 - 1, lines[i + 1], all.y1 + 1};
    IntPaths nearby;
    for (size_t k = 0; k < band.size(); ++k) {
      if (band[k].empty() || bounds[k].x1 < strip.x0 || bounds[k].x0 > strip.x1) continue;
      IntPath cut = CutToRect(band[k], strip);
      if (cut.size() >= 3) nearby.push_back(std::move(cut));
    }
    if (nearby.empty()) continue;
    FarPiece piece;
    piece.cuts.push_back(strip);
    IntPaths clips;
    for (const Rect& w : windows)
      if (w.Overlaps(strip)) {
        clips.push_back(w.Path());
        piece.cuts.push_back(w);
      }
    // The cut outlines keep every point's winding inside the strip and lie within it, so the
    // difference alone gives the strip's share (a clip by the strip tidies a piece without windows).
    piece.paths = clips.empty() ? Intersect(nearby, strip.Path()) : DifferencePaths(nearby, clips);
    if (!piece.paths.empty()) out.push_back(std::move(piece));
  }
  return out;
}

// The layers of one window: cut at its boxes' bottoms and tops; each layer the band minus the
// footprints spanning it; horizontal faces where neighbouring layers differ.
void AddWindowLayers(MeshDraft& draft, const IntPaths& band, const Window& window, float height, float bottomCapHeight) {
  std::vector<float> levels{0, height};
  for (const Box* box : window.boxes) {
    levels.push_back(box->bottom);
    levels.push_back(box->top);
  }
  std::sort(levels.begin(), levels.end());
  std::vector<float> merged;
  for (const float v : levels)
    if (merged.empty() || v - merged.back() > kLevelTolerance) merged.push_back(v);
  // The wall's own ends win over a box end within the tolerance (every box end lies in [0, height]).
  merged.front() = 0;
  merged.back() = height;
  auto levelOf = [&](float v) {
    size_t best = 0;
    for (size_t i = 1; i < merged.size(); ++i)
      if (std::fabs(merged[i] - v) < std::fabs(merged[best] - v)) best = i;
    return best;
  };
  std::vector<std::pair<size_t, size_t>> spans;
  for (const Box* box : window.boxes) spans.emplace_back(levelOf(box->bottom), levelOf(box->top));

  const Rect cuts[] = {window.rect};
  const size_t layers = merged.size() - 1;
  IntPaths below;
  std::vector<bool> inBelow(window.boxes.size(), false);
  for (size_t k = 0; k < layers; ++k) {
    IntPaths cut;
    std::vector<bool> in(window.boxes.size(), false);
    for (size_t b = 0; b < window.boxes.size(); ++b)
      if (spans[b].first <= k && k < spans[b].second) {
        cut.push_back(window.boxes[b]->footprint);
        in[b] = true;
      }
    IntPaths region = cut.empty() ? band : DifferencePaths(band, cut);
    AddSidesInside(draft, region, merged[k], merged[k + 1], cuts);
    if (k == 0) {
      AddFlat(draft, region, bottomCapHeight, false);
    } else {
      // A layer that only lost boxes holds all of the one below (nothing faces up here), and one
      // that only gained boxes lies inside it (nothing faces down).
      bool gained = false, lost = false;
      for (size_t b = 0; b < in.size(); ++b) {
        gained |= in[b] && !inBelow[b];
        lost |= inBelow[b] && !in[b];
      }
      if (gained) AddFlat(draft, DifferencePaths(below, region), merged[k], true);
      if (lost) AddFlat(draft, DifferencePaths(region, below), merged[k], false);
    }
    below = std::move(region);
    inBelow = std::move(in);
  }
  AddFlat(draft, below, height, true);
}

}  // namespace

MeshDraft HoledWallDraft(const IntPaths& band, std::span<const WallHole> holes, float wallThickness, float height,
                         float bottomCapHeight) {
  MeshDraft draft;
  draft.name = "WallFull3D";
  if (band.empty() || !(height > 0)) return draft;

  // The boxes that cut something, clamped to the wall's height.
  std::vector<Box> boxes;
  for (const WallHole& hole : holes) {
    WallHoleExtent e;
    if (!HoleExtentOf(hole, wallThickness, e)) continue;
    const float bottom = std::max(e.bottom, 0.0f), top = std::min(e.top, height);
    if (top - bottom <= kLevelTolerance) continue;
    boxes.push_back({ToIntPath(e.corners), bottom, top});
  }

  // Windows round the boxes, 1 cm clear of their footprints, merged until none overlap, their sides
  // moved off every coordinate of the band's corners so that no wall face lies on a window side.
  std::vector<cInt> xs, ys;
  for (const IntPath& path : band)
    for (const IntPoint& p : path) {
      xs.push_back(p.X);
      ys.push_back(p.Y);
    }
  std::sort(xs.begin(), xs.end());
  std::sort(ys.begin(), ys.end());
  auto taken = [](const std::vector<cInt>& v, cInt c) { return std::binary_search(v.begin(), v.end(), c); };
  constexpr cInt kClear = static_cast<cInt>(0.01f * kIntPathScale);
  std::vector<Window> windows;
  for (const Box& box : boxes) {
    Rect r{box.footprint[0].X, box.footprint[0].Y, box.footprint[0].X, box.footprint[0].Y};
    for (const IntPoint& p : box.footprint) {
      r.x0 = std::min(r.x0, p.X); r.x1 = std::max(r.x1, p.X);
      r.y0 = std::min(r.y0, p.Y); r.y1 = std::max(r.y1, p.Y);
    }
    windows.push_back({{r.x0 - kClear, r.y0 - kClear, r.x1 + kClear, r.y1 + kClear}, {&box}});
  }
  auto nudge = [&](Rect& r) {
    while (taken(xs, r.x0)) --r.x0;
    while (taken(xs, r.x1)) ++r.x1;
    while (taken(ys, r.y0)) --r.y0;
    while (taken(ys, r.y1)) ++r.y1;
  };
  for (Window& w : windows) nudge(w.rect);
  // A merge only grows the window that takes the other in, so only that one is checked again
  // (from its next window on); a pass with no merge ends it. The windows reached are those of
  // merging one pair at a time from the start, since a window's rectangle is the union of its
  // boxes' nudged ones whatever the order.
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t i = 0; i < windows.size(); ++i)
      for (size_t j = i + 1; j < windows.size();) {
        if (!windows[i].rect.Overlaps(windows[j].rect)) {
          ++j;
          continue;
        }
        Rect& a = windows[i].rect;
        const Rect& b = windows[j].rect;
        a = {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
        nudge(a);
        windows[i].boxes.insert(windows[i].boxes.end(), windows[j].boxes.begin(), windows[j].boxes.end());
        windows.erase(windows.begin() + static_cast<std::ptrdiff_t>(j));
        changed = true;
        j = i + 1;
      }
  }

  // Outside the windows: the same at every height, extruded once, one tessellation for both caps.
  std::vector<Rect> rects;
  for (const Window& w : windows) rects.push_back(w.rect);
  // Room for the side quads and about as many cap triangles, so the lists grow once.
  size_t edges = 0;
  for (const IntPath& path : band) edges += path.size();
  const size_t vertices = edges * 4 + edges * 6 + boxes.size() * 96;
  draft.vertices.reserve(vertices);
  draft.normals.reserve(vertices);
  draft.uv.reserve(vertices);
  draft.triangles.reserve(vertices * 3 / 2);
  for (const FarPiece& piece : FarPieces(band, rects, xs)) {
    AddSidesInside(draft, piece.paths, 0, height, piece.cuts);
    std::vector<std::vector<Vector3>> contours;
    for (const IntPath& path : piece.paths) contours.push_back(Contour(path));
    const Tessellation t = TessellateFloor(contours);
    for (size_t i = 0; i + 2 < t.triangles.size(); i += 3) {
      Vector3 a = t.vertices[t.triangles[i]], b = t.vertices[t.triangles[i + 1]], c = t.vertices[t.triangles[i + 2]];
      a.y = b.y = c.y = bottomCapHeight;
      draft.AddTriangle(a, c, b);
      a.y = b.y = c.y = height;
      draft.AddTriangle(a, b, c);
    }
  }
  // A path whose bounds miss a window winds round none of its points: leave it out of the window's
  // clip, which keeps each clip small.
  std::vector<Rect> bounds;
  for (const IntPath& path : band) {
    Rect r{0, 0, -1, -1};
    if (!path.empty()) r = {path[0].X, path[0].Y, path[0].X, path[0].Y};
    for (const IntPoint& p : path) {
      r.x0 = std::min(r.x0, p.X); r.x1 = std::max(r.x1, p.X);
      r.y0 = std::min(r.y0, p.Y); r.y1 = std::max(r.y1, p.Y);
    }
    bounds.push_back(r);
  }
  for (const Window& w : windows) {
    IntPaths nearby;
    for (size_t i = 0; i < band.size(); ++i)
      if (!band[i].empty() && bounds[i].Overlaps(w.rect)) {
        IntPath cut = CutToRect(band[i], w.rect);
        if (cut.size() >= 3) nearby.push_back(std::move(cut));
      }
    const IntPaths near = Intersect(nearby, w.rect.Path());
    if (!near.empty()) AddWindowLayers(draft, near, w, height, bottomCapHeight);
  }
  return draft;
}

}  // namespace quill
