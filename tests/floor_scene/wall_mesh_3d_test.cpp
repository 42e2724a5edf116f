#include "floor_scene/wall_mesh_3d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <vector>

#include "geometry/mesh_set_operations.h"
#include "model/opening_model.h"
#include "floor_scene/support/mesh_checks.h"

namespace quill {
namespace {

using engine::Vector2;
using engine::Vector3;

constexpr float kThickness = 0.07f;
using Paths2 = std::vector<std::vector<Vector2>>;

// A room's wall band: its outline grown and shrunk by half the wall thickness.
Paths2 BandOf(const std::vector<Vector2>& outline) {
  const IntPath path = ToIntPath(outline);
  const double half = kThickness / 2 * kIntPathScale;
  Paths2 out;
  for (const IntPath& p : DifferencePaths(OffsetPolygon(path, half), OffsetPolygon(path, -half))) out.push_back(FromIntPath(p));
  return out;
}

IntPaths ToIntPathsOf(const Paths2& paths) {
  IntPaths out;
  for (const auto& p : paths) out.push_back(ToIntPath(p));
  return out;
}

std::vector<Vector2> Rect(float x0, float z0, float x1, float z1) { return {{x0, z1}, {x1, z1}, {x1, z0}, {x0, z0}}; }

WallHole Door(Vector2 a, Vector2 b, float height) { return {{a.x, height / 2, a.y}, {b.x, height / 2, b.y}, height}; }
WallHole Window(Vector2 a, Vector2 b, float sill, float height) {
  return {{a.x, sill + height / 2, a.y}, {b.x, sill + height / 2, b.y}, height};
}

TEST(WallMesh3DTest, NoRoomsGiveAnEmptyMeshEvenWithOpenings) {
  EXPECT_TRUE(UnionRoomWallPaths({}).empty());
  const WallHole door = Door({0, 0}, {1, 0}, 2);
  EXPECT_EQ(HoledWallDraft({}, std::span(&door, 1), kThickness).triangleCount(), 0u);
}

TEST(WallMesh3DTest, WithoutOpeningsTheBandIsExtrudedAndCapped) {
  const Paths2 band = BandOf(Rect(0, 0, 4, 3));
  const IntPaths u = UnionRoomWallPaths(std::vector<Paths2>{band});
  ASSERT_EQ(u.size(), 2u);
  const double area = std::fabs(ClipperLib::Area(u[0]) + ClipperLib::Area(u[1])) / (kIntPathScale * kIntPathScale);
  EXPECT_NEAR(Volume(HoledWallDraft(u, {}, kThickness, 2, 0)), area * 2, 1e-4);
  // The bottom cap sits just above the floor and faces down; the top faces up.
  const MeshDraft d = WallBodyDraft(u, 2);
  const auto down = Hits(d, {0.01f, 3, 1.5f}, {0.01f, -1, 1.5f});
  ASSERT_EQ(down.size(), 2u);
  EXPECT_NEAR(3 - 4 * down[0].t, 2, 1e-5);
  EXPECT_NEAR(3 - 4 * down[1].t, 0.001, 1e-5);
  EXPECT_LT(down[0].facing, 0);
  EXPECT_GT(down[1].facing, 0);
}

TEST(WallMesh3DTest, SharedWallsMergeIntoOneBand) {
  const std::vector<Paths2> rooms{BandOf(Rect(0, 0, 4, 3)), BandOf(Rect(4, 0, 8, 3))};
  const IntPaths u = UnionRoomWallPaths(rooms);
  int outer = 0, inner = 0;
  for (const IntPath& p : u) (ClipperLib::Orientation(p) ? outer : inner)++;
  EXPECT_EQ(outer, 1);
  EXPECT_EQ(inner, 2);
  // Across the shared wall: in and out once, no inner faces between the two halves.
  const MeshDraft d = HoledWallDraft(u, {}, kThickness);
  const auto hits = Hits(d, {3.5f, 1, 1.3f}, {4.5f, 1, 1.3f});
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_LT(hits[0].facing, 0);  // front face seen from outside the material
  EXPECT_GT(hits[1].facing, 0);
}

TEST(WallMesh3DTest, CourtyardFacesPointIntoItAndIsNotCapped) {
  // Four rooms round a 2 x 2 courtyard.
  const std::vector<Paths2> rooms{BandOf(Rect(0, 0, 6, 2)), BandOf(Rect(0, 4, 6, 6)), BandOf(Rect(0, 2, 2, 4)),
                                  BandOf(Rect(4, 2, 6, 4))};
  const MeshDraft d = HoledWallDraft(UnionRoomWallPaths(rooms), {}, kThickness);
  EXPECT_TRUE(Hits(d, {3.1f, 3, 3.1f}, {3.1f, -1, 3.1f}).empty());
  const auto sideways = Hits(d, {3.1f, 1, 3.1f}, {5, 1, 3.1f});
  ASSERT_FALSE(sideways.empty());
  EXPECT_LT(sideways[0].facing, 0);  // the courtyard's wall faces the courtyard
  EXPECT_GT(Volume(d), 0);
}

TEST(WallMesh3DTest, DoorInASharedWallCutsThroughTheMergedBand) {
  const std::vector<Paths2> rooms{BandOf(Rect(0, 0, 4, 3)), BandOf(Rect(4, 0, 8, 3))};
  const WallHole door = Door({4, 1}, {4, 2}, 1.9f);
  const MeshDraft d = HoledWallDraft(UnionRoomWallPaths(rooms), std::span(&door, 1), kThickness, 2, 0);
  EXPECT_TRUE(Hits(d, {3.7f, 0.95f, 1.5f}, {4.3f, 0.95f, 1.5f}).empty());
  EXPECT_TRUE(Hits(d, {3.7f, 0.0005f, 1.5f}, {4.3f, 0.0005f, 1.5f}).empty());
  EXPECT_EQ(Hits(d, {3.7f, 1.95f, 1.5f}, {4.3f, 1.95f, 1.5f}).size(), 2u);
  EXPECT_EQ(Hits(d, {3.7f, 0.95f, 0.9f}, {4.3f, 0.95f, 0.9f}).size(), 2u);
  // The lintel's underside faces down at the door's top.
  const auto up = Hits(d, {4, 0.5f, 1.5f}, {4, 2.5f, 1.5f});
  ASSERT_EQ(up.size(), 2u);
  EXPECT_NEAR(0.5 + 2 * up[0].t, 1.9, 1e-5);
  EXPECT_LT(up[0].facing, 0);
  EXPECT_NEAR(Volume(d), Volume(HoledWallDraft(UnionRoomWallPaths(rooms), {}, kThickness, 2, 0)) - 1.0 * 1.9 * kThickness,
              2e-4);
}

TEST(WallMesh3DTest, WindowAtTheWallTopLeavesNoSliver) {
  const Paths2 band = BandOf(Rect(0, 0, 4, 3));
  const WallHole window = Window({1, 0}, {2, 0}, 1.2f, 0.8f);  // top exactly at 2
  const MeshDraft d = HoledWallDraft(UnionRoomWallPaths(std::vector<Paths2>{band}), std::span(&window, 1), kThickness);
  for (const Vector3& v : d.vertices) {
    const bool known = std::fabs(v.y) < 1e-6f || std::fabs(v.y - 0.001f) < 1e-6f || std::fabs(v.y - 2) < 1e-6f ||
                       std::fabs(v.y - (1.2f - 0.0002f)) < 1e-5f;
    ASSERT_TRUE(known) << v.y;
  }
  EXPECT_TRUE(Hits(d, {1.5f, 1.99995f, -0.3f}, {1.5f, 1.99995f, 0.3f}).empty());
  EXPECT_TRUE(Hits(d, {1.5f, 2.5f, 0.01f}, {1.5f, 1.3f, 0.01f}).empty());
  EXPECT_EQ(Hits(d, {1.5f, 1.1f, -0.3f}, {1.5f, 1.1f, 0.3f}).size(), 2u);
}

TEST(WallMesh3DTest, AHiddenWallLeavesAGap) {
  // Two rooms merged through a hidden wall on x = 4: its band is cut away.
  IntPaths clip{ToIntPath(Rect(4 - 0.0357f, 0.035f, 4 + 0.0357f, 2.965f))};
  std::vector<Paths2> rooms;
  for (const auto& outline : {Rect(0, 0, 4, 3), Rect(4, 0, 8, 3)}) {
    Paths2 band;
    for (const IntPath& p : DifferencePaths(ToIntPathsOf(BandOf(outline)), clip)) band.push_back(FromIntPath(p));
    rooms.push_back(band);
  }
  const MeshDraft d = HoledWallDraft(UnionRoomWallPaths(rooms), {}, kThickness);
  EXPECT_TRUE(Hits(d, {3.7f, 1, 1.5f}, {4.3f, 1, 1.5f}).empty());
  EXPECT_EQ(Hits(d, {2, 1, -0.3f}, {2, 1, 0.3f}).size(), 2u);
}

TEST(WallMesh3DTest, OpeningsThatCutNothingAreSkipped) {
  const IntPaths u = UnionRoomWallPaths(std::vector<Paths2>{BandOf(Rect(0, 0, 4, 3))});
  const float nan = std::nanf("");
  const std::vector<WallHole> holes{
      Door({1, 0}, {1, 0}, 2),                      // no width
      Door({1, 0}, {2, 0}, 0),                      // no height
      {{nan, 1, 0}, {2, 1, 0}, 1},                  // not finite
      Window({1, 0}, {2, 0}, 2.5f, 1),              // above the wall
      {{1, 0, 0}, {1, 3, 0}, 1},                    // upright: no footprint
  };
  const MeshDraft d = HoledWallDraft(u, holes, kThickness, 2, 0);
  EXPECT_NEAR(Volume(d), Volume(HoledWallDraft(u, {}, kThickness, 2, 0)), 1e-6);
  for (const Vector3& v : d.vertices) ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
}

TEST(WallMesh3DTest, HoleBoxMatchesItsExtent) {
  const WallHole w = Window({1, 1}, {2, 2}, 0.9f, 1.0f);
  WallHoleExtent e;
  ASSERT_TRUE(HoleExtentOf(w, kThickness, e));
  EXPECT_NEAR(e.bottom, 0.9f - 0.0002f, 1e-6);
  EXPECT_NEAR(e.top, 1.9f, 1e-6);
  const MeshDraft box = HoleBoxDraft(w, kThickness);
  EXPECT_NEAR(Volume(box), std::sqrt(2.0) * kThickness * 1.35 * 1.0002, 1e-5);
  for (const Vector3& v : box.vertices) {
    EXPECT_GE(v.y, e.bottom - 1e-5f);
    EXPECT_LE(v.y, e.top + 1e-5f);
  }
}

// Random floors of rooms on a grid, with doors and windows (some at the wall top, some overlapping)
// on their walls, against the general mesh boolean: the same volume and the same crossings through
// and beside every hole.
// A whole floor of notched rooms (its caps are tessellated in strips): the caps cover the band
// once, so the volume is the band's area times the height less the holes, and a vertical ray
// through the band meets one top and one bottom face.
TEST(WallMesh3DTest, AWholeFloorIsCappedOnceAcrossItsStrips) {
  auto notched = [](float ox, float oz) {
    std::vector<Vector2> pts{{ox, oz}, {ox, oz + 6}, {ox + 6, oz + 6}, {ox + 6, oz}};
    for (int i = 8; i >= 0; --i) {
      const float x = ox + 0.4f + i * 0.6f;
      pts.insert(pts.end(), {{x + 0.3f, oz}, {x + 0.3f, oz + 0.25f}, {x, oz + 0.25f}, {x, oz}});
    }
    return pts;
  };
  std::vector<Paths2> rooms;
  std::vector<WallHole> doors;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 8; ++c) {
      rooms.push_back(BandOf(notched(c * 6.0f, r * 6.0f)));
      // A door in the middle of each room's right wall (shared, or the outside wall at the end).
      doors.push_back(Door({c * 6.0f + 6, r * 6.0f + 2}, {c * 6.0f + 6, r * 6.0f + 3}, 1.9f));
    }
  const IntPaths band = UnionRoomWallPaths(rooms);
  size_t corners = 0;
  double area = 0;
  for (const IntPath& p : band) {
    corners += p.size();
    area += ClipperLib::Area(p);
  }
  area = std::fabs(area) / (double(kIntPathScale) * kIntPathScale);
  ASSERT_GT(corners, 2000u);  // enough for several strips
  const MeshDraft body = HoledWallDraft(band, {}, kThickness, 2, 0);
  EXPECT_NEAR(Volume(body), area * 2, 1e-3);
  const MeshDraft holed = HoledWallDraft(band, doors, kThickness, 2, 0);
  EXPECT_NEAR(Volume(holed), area * 2 - doors.size() * 1.0 * 1.9 * kThickness, 1e-3);

  std::mt19937 rng(7);
  auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  int inside = 0;
  for (int i = 0; i < 400; ++i) {
    // Points along the rooms' top walls (z = 6k), across the whole width: every strip is met.
    const float x = uni(0.05f, 47.95f), z = 6.0f * (1 + i % 4) + uni(-0.03f, 0.03f);
    const auto hits = Hits(body, {x, 3, z}, {x, -1, z});
    ASSERT_EQ(hits.size(), 2u) << x << "," << z;
    EXPECT_LT(hits[0].facing, 0);
    EXPECT_GT(hits[1].facing, 0);
    ++inside;
  }
  EXPECT_EQ(inside, 400);
}

TEST(WallMesh3DTest, RandomFloorsAgreeWithTheMeshBoolean) {
  int open = 0, solid = 0, refused = 0;
  for (unsigned seed = 1; seed <= 10; ++seed) {
    std::mt19937 rng(seed);
    auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    std::vector<std::vector<Vector2>> outlines;
    std::vector<Paths2> rooms;
    // One or two rows of rooms over the same length, split at random: shared walls, T-junctions,
    // no rooms touching at a corner only.
    const float length = uni(6, 10);
    const int rows = 1 + pick(2);
    for (int row = 0; row < rows; ++row) {
      float x = 0;
      while (x < length) {
        float next = x + uni(2, 4);
        if (length - next < 2) next = length;
        outlines.push_back(Rect(x, 3.0f * row, next, 3.0f * row + 3));
        rooms.push_back(BandOf(outlines.back()));
        x = next;
      }
    }
    std::vector<WallHole> holes;
    const int holeCount = 2 + pick(5);
    for (int i = 0; i < holeCount; ++i) {
      const auto& outline = outlines[pick(int(outlines.size()))];
      const int edge = pick(4);
      const Vector2 a = outline[edge], b = outline[(edge + 1) % 4];
      const float len = (b - a).magnitude();
      const float w = uni(0.5f, 1.2f);
      const float s = pick(4) == 0 ? 0.0f : uni(0.02f, len - w - 0.2f);  // some cut into a corner
      const Vector2 u = (b - a) / len;
      const Vector2 p = a + u * s, q = a + u * (s + w);
      const int kind = pick(3);
      if (kind == 0) holes.push_back(Door(p, q, uni(1.7f, 2.0f)));
      else if (kind == 1) holes.push_back(Window(p, q, uni(0.5f, 1.2f), uni(0.4f, 0.7f)));
      else holes.push_back(Window(p, q, 1.3f, 0.7f));  // up to the wall top
      if (pick(4) == 0) {  // an overlapping neighbour on the same wall
        const Vector2 p2 = p + u * (w / 2);
        holes.push_back(Window(p2, p2 + u * 0.6f, uni(0.3f, 1.0f), uni(0.4f, 0.9f)));
      }
    }
    const IntPaths band = UnionRoomWallPaths(rooms);
    const MeshDraft ours = HoledWallDraft(band, holes, kThickness, 2, 0);

    std::optional<MeshDraft> boxes;
    for (const WallHole& h : holes) {
      const MeshDraft box = HoleBoxDraft(h, kThickness);
      boxes = boxes ? ComputeMeshOperation(MeshOperation::Union, *boxes, box) : box;
      ASSERT_TRUE(boxes) << "seed " << seed;
    }
    const std::optional<MeshDraft> oracle =
        ComputeMeshOperation(MeshOperation::Subtraction, SplitAtTJunctions(WallBodyDraft(band, 2, 0)), *boxes);
    // The exact boolean sometimes refuses a hole box flush with a corner's faces once its result is
    // rounded to floats: such a floor is not compared (at most one in ten).
    if (!oracle) {
      ++refused;
      continue;
    }
    EXPECT_NEAR(Volume(ours), Volume(*oracle), 1e-4) << "seed " << seed;

    for (const WallHole& h : holes) {
      const Vector3 c = (h.start + h.end) * 0.5f;
      const Vector3 along = (h.end - h.start).normalized();
      const Vector3 across{-along.z * 0.3f, 0, along.x * 0.3f};
      const float half = Vector3::Distance(h.start, h.end) / 2;
      const Vector3 jitter{0.0013f, 0.0017f, 0.0011f};
      const Vector3 probes[] = {c + jitter, c + Vector3{0, h.height / 2 + 0.03f, 0} + jitter,
                                c + along * (half + 0.03f) + jitter, c - along * (half + 0.03f) + jitter,
                                c - Vector3{0, h.height / 2 - 0.01f, 0} + jitter};
      for (const Vector3& probe : probes) {
        if (probe.y <= 0 || probe.y >= 2) continue;
        const size_t expected = Hits(*oracle, probe - across, probe + across).size();
        EXPECT_EQ(Hits(ours, probe - across, probe + across).size(), expected)
            << "seed " << seed << " at " << probe.x << "," << probe.y << "," << probe.z;
        (expected == 0 ? open : solid)++;
      }
    }
  }
  // Both kinds of probe were met: through holes and through wall.
  EXPECT_LE(refused, 1);
  EXPECT_GT(open, 20);
  EXPECT_GT(solid, 20);
}

}  // namespace
}  // namespace quill
