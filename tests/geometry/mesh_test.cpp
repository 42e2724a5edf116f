/*
 * Checks the geometry code by measuring what it returns: signed volume and ray crossings for
 * solids, signed floor area for tessellations, contour areas for integer paths. The tests go from
 * drafts built face by face, through extruded walls, floors and offset room bands, to set
 * operations on whole solids. The measuring helpers walk the index list three entries at a time,
 * so an expected volume or area holds however the tested code splits a face into triangles.
 * Orientation matters throughout, because a face wound the wrong way subtracts from a signed sum
 * instead of adding to it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "geometry/common_helper.h"
#include "geometry/int_path.h"
#include "geometry/math_utils.h"
#include "geometry/mesh_draft.h"
#include "geometry/mesh_set_operations.h"
#include "geometry/tessellator.h"

namespace quill {
namespace {

using MathUtils::PlanType;

// Signed volume by the divergence theorem; positive when the faces point out.
double Volume(const MeshDraft& m) {
  double v = 0;
  // Writing the bound as i + 2 < size keeps an empty list from wrapping below zero and ignores an
  // incomplete last triple.
  for (size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
    const Vector3 a = m.vertices[m.triangles[i]], b = m.vertices[m.triangles[i + 1]], c = m.vertices[m.triangles[i + 2]];
    // Each face and the origin span a tetrahedron of signed volume a . (b x c) / 6. The parts
    // outside the solid cancel, but only when the mesh is closed and wound consistently.
    v += Vector3::Dot(a, Vector3::Cross(b, c)) / 6.0;
  }
  return v;
}

// Number of triangles a ray crosses (Moller-Trumbore, both faces).
int RayHits(const MeshDraft& m, Vector3 origin, Vector3 dir) {
  int hits = 0;
  for (size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
    const Vector3 a = m.vertices[m.triangles[i]], b = m.vertices[m.triangles[i + 1]], c = m.vertices[m.triangles[i + 2]];
    const Vector3 e1 = b - a, e2 = c - a, p = Vector3::Cross(dir, e2);
    const float det = Vector3::Dot(e1, p);
    // A determinant near zero means the ray runs parallel to the triangle or the triangle has no
    // area; skipping it avoids the divisions below.
    if (std::fabs(det) < 1e-9f) continue;
    const Vector3 t = origin - a;
    const float u = Vector3::Dot(t, p) / det;
    const Vector3 q = Vector3::Cross(t, e1);
    const float v = Vector3::Dot(dir, q) / det;
    const float d = Vector3::Dot(e2, q) / det;
    // Edges count as inside, so a ray through the shared diagonal of a quad would hit both of its
    // triangles. The rays in these tests are therefore aimed off the face centres, except where no
    // hit is expected.
    if (u >= 0 && v >= 0 && u + v <= 1 && d > 0) ++hits;
  }
  return hits;
}

// Sums half the y component of each cross product, so triangles facing up add area and triangles
// facing down take it away.
double TessellatedArea(const Tessellation& t) {
  double area = 0;
  for (size_t i = 0; i + 2 < t.triangles.size(); i += 3) {
    const Vector3 a = t.vertices[t.triangles[i]], b = t.vertices[t.triangles[i + 1]], c = t.vertices[t.triangles[i + 2]];
    area += Vector3::Cross(b - a, c - a).y / 2.0;
  }
  return area;
}

std::vector<Vector3> Floor(const std::vector<Vector2>& corners) {
  return MathUtils::ConvertVector2To3(corners, PlanType::XZ);
}

// ---------------------------------------------------------------------------------------------
// Mesh drafts

TEST(MeshDraft, QuadsTrianglesFlipAndTransforms) {
  MeshDraft draft;
  draft.AddQuad({0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0});
  ASSERT_EQ(draft.vertices.size(), 4u);
  // The quad is split along its A-C diagonal, and both halves keep the winding A, B, C, D.
  EXPECT_EQ(draft.triangles, (std::vector<int>{0, 1, 2, 0, 2, 3}));
  EXPECT_EQ(draft.normals[0], (Vector3{0, 1, 0}));  // cross(B - A, C - A)
  EXPECT_EQ(draft.uv.size(), 4u);
  draft.AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  EXPECT_EQ(draft.triangleCount(), 3u);
  // Index 4 is the triangle's first vertex, since the quad took 0 to 3 and vertices are not shared
  // between faces.
  EXPECT_EQ(draft.normals[4], (Vector3{0, 0, 1}));

  draft.FlipFaces();
  // Winding and normals have to turn together: the first triangle no longer reads 0, 1, 2, and the
  // stored normal changes sign with it.
  EXPECT_EQ(draft.triangles[1], 2);
  EXPECT_EQ(draft.normals[0], (Vector3{0, -1, 0}));

  MeshDraft moved = draft;
  moved.Move({1, 2, 3});
  EXPECT_EQ(moved.vertices[2], (Vector3{2, 2, 4}));
  MeshDraft turned;
  turned.AddTriangle({0, 0, 1}, {1, 0, 1}, {0, 1, 1}).Rotate(engine::Quaternion::Euler(0, 90, 0));
  EXPECT_NEAR(turned.vertices[0].x, 1, 1e-6);  // forward turns to the right
  EXPECT_NEAR(turned.vertices[0].z, 0, 1e-6);

  MeshDraft both = draft;
  both.Add(moved);
  EXPECT_EQ(both.vertices.size(), 14u);
  // Both drafts hold 4 + 3 = 7 vertices, so appended indices must shift by 7 or they would point
  // into the first draft.
  EXPECT_EQ(both.triangles.back(), 7 + moved.triangles.back());
}

TEST(MeshDraft, HexahedronIsAClosedOutwardBox) {
  const MeshDraft box = MeshDraft::Hexahedron(2, 3, 4);
  EXPECT_EQ(box.triangleCount(), 12u);
  EXPECT_NEAR(Volume(box), 24, 1e-4);
  EXPECT_EQ(box.uv.size(), box.vertices.size());
  // The ray passes at y = 0.1, z = 0.2, clear of the side diagonals, and so enters once and leaves
  // once.
  EXPECT_EQ(RayHits(box, {-5, 0.1f, 0.2f}, {1, 0, 0}), 2);
}

TEST(WallMeshes, ExtrudeSquareIntoBand) {
  const std::vector<Vector3> square{{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
  const MeshDraft band = MathUtils::Extrude(square, PlanType::XZ, {0, 1, 0}, 2, false, false);
  EXPECT_EQ(band.name, "Borders");
  // Four sides times four vertices each: neighbouring quads share no corners, which lets each keep
  // its own flat normal.
  EXPECT_EQ(band.vertices.size(), 16u);
  EXPECT_EQ(band.triangleCount(), 8u);
  for (size_t q = 0; q < 4; ++q) {
    // Within a quad the first edge follows the outline (length 1) and the second follows the
    // extrusion (length 2).
    EXPECT_FLOAT_EQ(Vector3::Distance(band.vertices[q * 4], band.vertices[q * 4 + 1]), 1);
    EXPECT_FLOAT_EQ(Vector3::Distance(band.vertices[q * 4 + 1], band.vertices[q * 4 + 2]), 2);
  }
  // This square is clockwise in (x, z): its side quads face out of it.
  EXPECT_EQ(band.normals[0], (Vector3{-1, 0, 0}));

  // A counter-clockwise outline is reversed first when asked.
  const std::vector<Vector3> ccw{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
  const MeshDraft turned = MathUtils::Extrude(ccw, PlanType::XZ, {0, 1, 0}, 2, false, true);
  // Reversal puts the last corner first, so the opening vertex shows that the outline was turned
  // round.
  EXPECT_EQ(turned.vertices[0], ccw.back());
  const MeshDraft flipped = MathUtils::Extrude(square, PlanType::XZ, {0, 1, 0}, 2, true, false);
  // The fifth argument flips the faces: the first side lies at x = 0, and its normal changes from
  // -x to +x.
  EXPECT_EQ(flipped.normals[0], (Vector3{1, 0, 0}));

  const std::vector<Vector3> edge{{0, 0, 0}, {1, 0, 0}};
  // Two points still form a closed outline, there and back, which makes two quads or four
  // triangles.
  EXPECT_EQ(MathUtils::Extrude(edge, PlanType::XZ, {0, 1, 0}, 1, false, false).triangleCount(), 4u);
}

TEST(WallMeshes, GenerateUVs) {
  const std::vector<Vector3> v{{1, 0, 2}};
  const std::vector<Vector2> stretched = MathUtils::GenerateUVs(v, 4, 2, PlanType::XZ, false);
  const std::vector<Vector2> tiled = MathUtils::GenerateUVs(v, 4, 2, PlanType::XZ, true);
  // Stretched coordinates divide each axis by its own size: 1 / 4 = 0.25 and 2 / 2 = 1.
  EXPECT_EQ(stretched[0], (Vector2{0.25f, 1}));
  // Tiled coordinates use the same divisor on both axes here, 1 / 2 = 0.5 and 2 / 2 = 1, so the
  // texture is not distorted.
  EXPECT_EQ(tiled[0], (Vector2{0.5f, 1}));
  // In the YZ plane z is the first axis and y the second: 4 / 4 = 1 and 1 / 2 = 0.5.
  EXPECT_EQ(MathUtils::GenerateUVs(std::vector<Vector3>{{2, 1, 4}}, 4, 2, PlanType::YZ, false)[0], (Vector2{1, 0.5f}));
  // A plane value outside the enum yields zero coordinates, still one per vertex.
  EXPECT_EQ(MathUtils::GenerateUVs(v, 4, 2, static_cast<PlanType>(9), false)[0], (Vector2{0, 0}));
}

TEST(WallMeshes, PanPrism) {
  const MeshDraft prism = GraphicUtil::CreatePanMeshDraftForWall(2, 1, 1);
  EXPECT_EQ(prism.name, "ThreePrism");
  EXPECT_EQ(prism.vertices.size(), 4u + 3 + 3 + 4 + 4);  // base, two ends, two slopes
  EXPECT_EQ(prism.vertices[0], (Vector3{-1, 0, -0.5f}));
  EXPECT_EQ(prism.vertices[2], (Vector3{1, 0, 0.5f}));
  // The base takes indices 0 to 3 and each end three more, so 6 and 9 are the last vertices of the
  // two ends.
  EXPECT_EQ(prism.vertices[6], (Vector3{-1, 1, 0}));   // ridge start (end at -x)
  EXPECT_EQ(prism.vertices[9], (Vector3{1, 1, 0}));    // ridge end (end at +x)
  // At z = 0.1 the ray is to one side of the ridge, so it meets one slope and then the base.
  EXPECT_EQ(RayHits(prism, {0.3f, 5, 0.1f}, {0, -1, 0}), 2);
}

// ---------------------------------------------------------------------------------------------
// Tessellation

TEST(Tessellator, FloorsFaceUpWhateverTheOrientation) {
  const std::vector<Vector2> ell{{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}};
  std::vector<Vector2> reversed(ell.rbegin(), ell.rend());
  for (const auto& corners : {ell, reversed}) {
    const Tessellation t = TessellateFloor(Floor(corners));
    EXPECT_EQ(t.triangles.size() % 3, 0u);
    EXPECT_NEAR(TessellatedArea(t), 3, 1e-5);
    for (size_t i = 0; i + 2 < t.triangles.size(); i += 3) {
      const Vector3 a = t.vertices[t.triangles[i]], b = t.vertices[t.triangles[i + 1]], c = t.vertices[t.triangles[i + 2]];
      // The total area alone would not show which triangle is turned over, so each one must face
      // up by itself.
      EXPECT_GT(Vector3::Cross(b - a, c - a).y, 0);
    }
  }
}

TEST(Tessellator, HolesBowTiesAndDegenerateContours) {
  // A band: outer square with a hole, odd rule.
  const std::vector<std::vector<Vector3>> band{Floor({{0, 0}, {0, 4}, {4, 4}, {4, 0}}), Floor({{1, 1}, {1, 3}, {3, 3}, {3, 1}})};
  // Both squares run in the same direction, so the hole comes from the odd rule and not from
  // opposite winding: 16 - 4 = 12.
  EXPECT_NEAR(TessellatedArea(TessellateFloor(band)), 12, 1e-4);
  // A bow-tie while dragging: both lobes, the crossing added as a vertex.
  const Tessellation bow = TessellateFloor(Floor({{0, 0}, {2, 2}, {2, 0}, {0, 2}}));
  // The lobes wind in opposite directions and would cancel in a plain signed sum; each has area 1
  // and both must end up facing up.
  EXPECT_NEAR(TessellatedArea(bow), 2, 1e-4);
  EXPECT_EQ(bow.vertices.size(), 5u);
  // Collinear points and zero-length walls give no zero-area triangles.
  const Tessellation collinear = TessellateFloor(Floor({{0, 0}, {1, 0}, {2, 0}}));
  EXPECT_TRUE(collinear.triangles.empty());
  const Tessellation split = TessellateFloor(Floor({{0, 0}, {0, 2}, {0, 2}, {1, 2}, {2, 2}, {2, 0}}));
  EXPECT_NEAR(TessellatedArea(split), 4, 1e-5);
  for (size_t i = 0; i + 2 < split.triangles.size(); i += 3) {
    const Vector3 a = split.vertices[split.triangles[i]], b = split.vertices[split.triangles[i + 1]],
                  c = split.vertices[split.triangles[i + 2]];
    EXPECT_GT(Vector3::Cross(b - a, c - a).magnitude(), 1e-9f);
  }
  // Two points enclose nothing, and the result is an empty tessellation.
  EXPECT_TRUE(TessellateFloor(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}}).triangles.empty());
}

// ---------------------------------------------------------------------------------------------
// Offsets and unions

TEST(IntPaths, OffsetsAndUnionOfRoomBands) {
  const IntPath room = ToIntPath(std::vector<Vector2>{{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  const IntPaths same = OffsetPolygon(room, 0);
  ASSERT_EQ(same.size(), 1u);
  // An area of 1e10 for a unit square means 1e5 integer steps per unit. The absolute value is
  // taken because the sign depends on the contour's direction.
  EXPECT_DOUBLE_EQ(std::fabs(ClipperLib::Area(same[0])), 1e10);
  const IntPaths grown = OffsetPolygon(room, 3500);
  ASSERT_EQ(grown.size(), 1u);
  // 3500 steps are 0.035 units on each side, giving 1.07. The tolerance is tight enough to require
  // square corners; rounded ones would lose about 1e7.
  EXPECT_NEAR(std::fabs(ClipperLib::Area(grown[0])), 1.07 * 1.07 * 1e10, 1e4);
  // A collinear outline offsets to nothing.
  EXPECT_TRUE(OffsetPolygon(ToIntPath(std::vector<Vector2>{{0, 0}, {1, 0}, {2, 0}}), 0).empty());

  // Two rooms sharing a wall: their bands unite into one outer contour and two holes.
  const auto bandOf = [](const IntPath& p) { return DifferencePaths(OffsetPolygon(p, 3500), OffsetPolygon(p, -3500)); };
  const IntPath next = ToIntPath(std::vector<Vector2>{{1, 0}, {1, 1}, {2, 1}, {2, 0}});
  const IntPaths walls = UnionPaths(bandOf(room), bandOf(next));
  // The bands overlap along x = 1, where each reaches 0.035 past the shared wall, so the union has
  // no seam there.
  ASSERT_EQ(walls.size(), 3u);
  int outer = 0;
  // Clipper reports true for outer contours and false for holes, which tells the three paths
  // apart.
  for (const IntPath& p : walls) outer += ClipperLib::Orientation(p) ? 1 : 0;
  EXPECT_EQ(outer, 1);
}

// ---------------------------------------------------------------------------------------------
// Mesh set operations

MeshDraft BoxAt(Vector3 center, Vector3 size) {
  // Hexahedron takes its height last, so the y and z sizes change places to let callers give the
  // size per axis.
  return MeshDraft::Hexahedron(size.x, size.z, size.y).Move(center);
}

TEST(MeshSetOperations, SubtractionCutsAHoleThroughAWall) {
  const MeshDraft wall = BoxAt({0, 1, 0}, {4, 2, 0.2f});
  // At 0.4 deep the cutter sticks out of the 0.2 wall on both sides, so no faces coincide and the
  // cut goes right through.
  const MeshDraft hole = BoxAt({0, 1, 0}, {1, 1, 0.4f});
  const MeshDraft wallBefore = wall, holeBefore = hole;
  const float toleranceBefore = MeshOperationTolerance();

  const std::optional<MeshDraft> cut = CommonHelper::PerfomOperationMeshs(MeshOperation::Subtraction, wall, hole);
  ASSERT_TRUE(cut.has_value());
  // The wall's 1.6 loses 0.2, the part of the cutter that lies inside it.
  EXPECT_NEAR(Volume(*cut), 4 * 2 * 0.2 - 1 * 1 * 0.2, 1e-4);
  // Through the hole nothing is hit; beside it the ray crosses both faces of the wall.
  EXPECT_EQ(RayHits(*cut, {0, 1, -3}, {0, 0, 1}), 0);
  EXPECT_EQ(RayHits(*cut, {1.5f, 1.1f, -3}, {0, 0, 1}), 2);
  // The inputs and the library tolerance are as they were.
  EXPECT_EQ(wall.vertices, wallBefore.vertices);
  EXPECT_EQ(hole.triangles, holeBefore.triangles);
  EXPECT_EQ(MeshOperationTolerance(), toleranceBefore);
}

TEST(MeshSetOperations, UnionAndIntersectionVolumes) {
  const MeshDraft a = BoxAt({0, 0, 0}, {2, 2, 2});
  const MeshDraft b = BoxAt({1, 0, 0}, {2, 2, 2});
  const std::optional<MeshDraft> both = CommonHelper::PerfomOperationMeshs(MeshOperation::Union, a, b);
  const std::optional<MeshDraft> common = CommonHelper::PerfomOperationMeshs(MeshOperation::Intersection, a, b);
  ASSERT_TRUE(both && common);
  // The boxes span x from -1 to 1 and from 0 to 2: together 3 x 2 x 2 = 12, in common 1 x 2 x 2 =
  // 4.
  EXPECT_NEAR(Volume(*both), 12, 1e-4);
  EXPECT_NEAR(Volume(*common), 4, 1e-4);
  // Boxes sharing a face (coplanar contact) unite too.
  const std::optional<MeshDraft> joined =
      CommonHelper::PerfomOperationMeshs(MeshOperation::Union, a, BoxAt({2, 0, 0}, {2, 2, 2}));
  ASSERT_TRUE(joined);
  EXPECT_NEAR(Volume(*joined), 16, 1e-4);
  // The empty solid needs no library.
  EXPECT_NEAR(Volume(*CommonHelper::PerfomOperationMeshs(MeshOperation::Union, MeshDraft{}, a)), 8, 1e-4);
  // An empty intersection is a valid result, a draft without triangles, and differs from the
  // nullopt given for refused input.
  EXPECT_TRUE(CommonHelper::PerfomOperationMeshs(MeshOperation::Intersection, a, MeshDraft{})->triangles.empty());
}

TEST(MeshSetOperations, UnweldedInwardInputIsCleanedFirst) {
  // An extruded band with separate caps, every face with its own vertices, caps facing the wrong
  // way and a zero-area sliver: welded, cleaned and oriented, it is a 1 x 1 x 1 solid.
  const std::vector<Vector3> square{{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
  MeshDraft solid = MathUtils::Extrude(square, PlanType::XZ, {0, 1, 0}, 1, true, false);
  // This corner order gives both caps an upward normal, which leads into the solid at y = 0 and
  // out of it at y = 1. The flipped sides face inward, so no single flip would orient the whole
  // shell.
  solid.AddQuad({0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0});
  solid.AddQuad({0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0});
  // The three points lie on one edge of the top cap, and the middle one is a vertex that the cap
  // itself does not have.
  solid.AddTriangle({0, 1, 0}, {0.5f, 1, 0}, {1, 1, 0});
  const std::optional<MeshDraft> cut =
      CommonHelper::PerfomOperationMeshs(MeshOperation::Subtraction, solid, BoxAt({0.5f, 0.5f, 0.5f}, {0.5f, 2, 0.5f}));
  ASSERT_TRUE(cut);
  // The cutter reaches past both caps, so it removes a full column of 0.5 x 0.5 x 1 = 0.25.
  EXPECT_NEAR(Volume(*cut), 1 - 0.25, 1e-4);
}

TEST(MeshSetOperations, OpenOrBrokenInputIsRefused) {
  const MeshDraft box = BoxAt({0, 0, 0}, {1, 1, 1});
  MeshDraft open = box;
  open.triangles.resize(open.triangles.size() - 6);  // one side missing
  EXPECT_FALSE(CommonHelper::PerfomOperationMeshs(MeshOperation::Union, open, box).has_value());
  MeshDraft badIndex = box;
  badIndex.triangles[0] = 999;
  EXPECT_FALSE(CommonHelper::PerfomOperationMeshs(MeshOperation::Union, badIndex, box).has_value());
  // A value that names no operation is refused even though both solids are valid.
  EXPECT_FALSE(CommonHelper::PerfomOperationMeshs(static_cast<MeshOperation>(7), box, box).has_value());
  // The refusals above must leave the shared tolerance at its usual value as well, or later
  // operations would run with another one.
  EXPECT_FLOAT_EQ(MeshOperationTolerance(), 1e-5f);
}

}  // namespace
}  // namespace quill
