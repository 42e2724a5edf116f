// The only translation unit that includes CGAL (it is slow to compile).
#include "geometry/mesh_set_operations.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/orient_polygon_soup.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Polygon_mesh_processing/repair_degeneracies.h>
#include <CGAL/Polygon_mesh_processing/repair_polygon_soup.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/boost/graph/helpers.h>

#include <cmath>
#include <cstdint>
#include <exception>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/log.h"

namespace quill {
namespace {

namespace PMP = CGAL::Polygon_mesh_processing;
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = Kernel::Point_3;
using Mesh = CGAL::Surface_mesh<Point>;
using engine::Vector3;

// Each Welder copies this value when it is built, so a change takes effect from the next operand
// on.
float g_tolerance = 1e-5f;

// Merges vertices closer than `tolerance` (in each axis' cell and its neighbours).
class Welder {
 public:
  // Cell divides by the tolerance, so zero, negative and NaN values are replaced by a tiny
  // positive one.
  explicit Welder(double tolerance) : tolerance_(tolerance > 0 ? tolerance : 1e-12) {}

  // Returns the index of a stored point within the tolerance, else stores v as a new point. Stored
  // points never move, so the outcome depends on order: with tolerance t, points at 0, 0.8t and
  // 1.6t along an axis give two points, since the third is compared with 0 and not with the merged
  // second.
  size_t Add(const Vector3& v) {
    const int64_t kx = Cell(v.x), ky = Cell(v.y), kz = Cell(v.z);
    // A cell is as wide as the tolerance, so a point close enough to merge is at most one cell
    // away on each axis.
    for (int64_t dx = -1; dx <= 1; ++dx)
      for (int64_t dy = -1; dy <= 1; ++dy)
        for (int64_t dz = -1; dz <= 1; ++dz) {
          const auto it = cells_.find(Key(kx + dx, ky + dy, kz + dz));
          if (it == cells_.end()) continue;
          for (const size_t index : it->second) {
            const Point& p = points_[index];
            const double ddx = p.x() - v.x, ddy = p.y() - v.y, ddz = p.z() - v.z;
            // Different cells can hash to the same key, so the real distance decides; a collision
            // only costs extra comparisons.
            if (ddx * ddx + ddy * ddy + ddz * ddz <= tolerance_ * tolerance_) return index;
          }
        }
    points_.emplace_back(v.x, v.y, v.z);
    cells_[Key(kx, ky, kz)].push_back(points_.size() - 1);
    return points_.size() - 1;
  }

  // Handed out for editing, because the soup repair changes the list in place. After that the
  // indices in cells_ may no longer match, so Add must not be called again.
  std::vector<Point>& points() { return points_; }

 private:
  // Floor keeps cells equally wide across zero: with a tolerance of 1, -0.5 falls in cell -1 and
  // 0.5 in cell 0, where truncation would put both in 0.
  int64_t Cell(float c) const { return static_cast<int64_t>(std::floor(c / tolerance_)); }
  static uint64_t Key(int64_t x, int64_t y, int64_t z) {
    return (static_cast<uint64_t>(x) * 73856093u) ^ (static_cast<uint64_t>(y) * 19349663u) ^
           (static_cast<uint64_t>(z) * 83492791u);
  }

  double tolerance_;
  std::vector<Point> points_;
  std::unordered_map<uint64_t, std::vector<size_t>> cells_;
};

bool HasFaces(const MeshDraft& draft) { return draft.triangles.size() >= 3; }

bool AllFinite(const MeshDraft& draft) {
  for (const Vector3& v : draft.vertices)
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
  return true;
}

// A welded, cleaned, closed, outward-oriented copy; false (with `why`) when that is not possible.
bool BuildSolid(const MeshDraft& draft, Mesh& mesh, std::string& why) {
  // Must come before welding: casting a NaN or infinite cell number to an integer is undefined.
  if (!AllFinite(draft)) {
    why = "a vertex is not finite";
    return false;
  }
  Welder welder(g_tolerance);
  std::vector<std::vector<size_t>> polygons;
  polygons.reserve(draft.triangles.size() / 3);
  const int vertexCount = static_cast<int>(draft.vertices.size());
  for (size_t i = 0; i + 2 < draft.triangles.size(); i += 3) {
    const int a = draft.triangles[i], b = draft.triangles[i + 1], c = draft.triangles[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= vertexCount || b >= vertexCount || c >= vertexCount) {
      why = "a triangle index is out of range";
      return false;
    }
    const size_t wa = welder.Add(draft.vertices[a]), wb = welder.Add(draft.vertices[b]),
                 wc = welder.Add(draft.vertices[c]);
    // Welding can pull two corners together. Such a triangle has no area left, and its neighbours
    // now meet along the merged edge.
    if (wa == wb || wb == wc || wa == wc) continue;
    polygons.push_back({wa, wb, wc});
  }
  std::vector<Point>& points = welder.points();
  // Both calls may change points as well as polygons; orienting can duplicate points where faces
  // cannot be oriented consistently. The manifold check has to follow them, as the conversion to a
  // mesh requires it to hold.
  PMP::repair_polygon_soup(points, polygons);
  PMP::orient_polygon_soup(points, polygons);
  if (!PMP::is_polygon_soup_a_polygon_mesh(polygons)) {
    why = "the faces do not form a manifold surface";
    return false;
  }
  PMP::polygon_soup_to_polygon_mesh(points, polygons, mesh);
  PMP::remove_degenerate_faces(mesh);
  // Removed elements are only marked as deleted in a Surface_mesh; this drops them for good.
  mesh.collect_garbage();
  if (!CGAL::is_closed(mesh)) {
    why = "the surface is not closed";
    return false;
  }
  // Corefinement requires operands free of self-intersections.
  if (PMP::does_self_intersect(mesh)) {
    why = "the surface intersects itself";
    return false;
  }
  // Needs a closed mesh, hence its place after the checks. It also makes the draft's own winding
  // irrelevant: one wound inside out ends up facing outward.
  PMP::orient_to_bound_a_volume(mesh);
  return true;
}

MeshDraft ToDraft(const Mesh& mesh, const std::string& name) {
  MeshDraft draft;
  draft.name = name;
  for (const Mesh::Face_index f : mesh.faces()) {
    std::vector<Vector3> corners;
    for (const Mesh::Vertex_index v : CGAL::vertices_around_face(mesh.halfedge(f), mesh)) {
      const Point& p = mesh.point(v);
      corners.push_back({static_cast<float>(p.x()), static_cast<float>(p.y()), static_cast<float>(p.z())});
    }
    // Fans the face from corner 0: four corners give (0, 1, 2) and (0, 2, 3). AddTriangle derives
    // the normals from the winding and leaves the texture coordinates at (0, 0).
    for (size_t i = 1; i + 1 < corners.size(); ++i) draft.AddTriangle(corners[0], corners[i], corners[i + 1]);
  }
  return draft;
}

}  // namespace

float MeshOperationTolerance() { return g_tolerance; }
void SetMeshOperationTolerance(float tolerance) { g_tolerance = tolerance; }

std::optional<MeshDraft> ComputeMeshOperation(MeshOperation operation, const MeshDraft& left,
                                              const MeshDraft& right) {
  // Checked first, so that the shortcuts and the switch below meet only the three known codes.
  if (operation != MeshOperation::Intersection && operation != MeshOperation::Union &&
      operation != MeshOperation::Subtraction) {
    engine::LogError("ComputeMeshOperation: unknown operation " + std::to_string(static_cast<int>(operation)));
    return std::nullopt;
  }
  const std::string name = left.name;
  // The empty solid needs no library call.
  if (!HasFaces(left) || !HasFaces(right)) {
    // These shortcuts return an operand as it was given, neither welded nor checked, and with its
    // texture coordinates, which a computed result does not keep. The name is the left one even
    // when the faces come from the right.
    MeshDraft empty;
    empty.name = name;
    if (operation == MeshOperation::Intersection) return empty;
    if (operation == MeshOperation::Union) {
      MeshDraft kept = HasFaces(left) ? left : right;
      kept.name = name;
      return kept;
    }
    // Nothing minus a solid is nothing; a solid minus nothing is itself.
    return HasFaces(left) ? left : empty;
  }

  try {
    // Corefinement splits the faces of both operands in place, so it works on these local copies.
    Mesh a, b, out;
    std::string why;
    if (!BuildSolid(left, a, why)) {
      engine::LogError("ComputeMeshOperation: left mesh refused: " + why);
      return std::nullopt;
    }
    if (!BuildSolid(right, b, why)) {
      engine::LogError("ComputeMeshOperation: right mesh refused: " + why);
      return std::nullopt;
    }
    bool ok = false;
    switch (operation) {
      case MeshOperation::Intersection: ok = PMP::corefine_and_compute_intersection(a, b, out); break;
      case MeshOperation::Union: ok = PMP::corefine_and_compute_union(a, b, out); break;
      // The order matters only here: b is taken away from a.
      case MeshOperation::Subtraction: ok = PMP::corefine_and_compute_difference(a, b, out); break;
    }
    if (!ok) {
      engine::LogError("ComputeMeshOperation: the result is not a manifold solid");
      return std::nullopt;
    }
    // An empty result mesh becomes a draft without faces, which is a valid answer and differs from
    // none.
    return ToDraft(out, name);
  } catch (const std::exception& e) {
    engine::LogError(std::string("ComputeMeshOperation: ") + e.what());
    return std::nullopt;
  }
}

}  // namespace quill
