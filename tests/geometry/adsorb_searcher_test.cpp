/*
 * Tests a search that takes one group of segments and finds parallel segments of other groups
 * within a tolerance of it. The tests climb in steps: first the check of two single segments, then
 * the filter that keeps one candidate per direction, then whole searches over groups. A search
 * gets its groups from a callback assigned beforehand and finds nothing without one. Results are
 * mostly checked by comparing shared pointers, so the tests hold on to the segments they expect
 * back.
 */
#include "geometry/adsorb_searcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace quill {
namespace {

// Makes a new element at each call, so two edges with equal ends still differ as pointers. The
// direction from a to b matters too, because it decides which side is left.
std::shared_ptr<SegmentAdsorbElement> Edge(Vector2 a, Vector2 b, bool inPerpendicularRange = false) {
  auto element = std::make_shared<SegmentAdsorbElement>(Segment2{a, b});
  element->shouldInPerpendicularRange = inPerpendicularRange;
  return element;
}

AdsorbableGroupPtr Group(std::vector<AdsorbableElementPtr> elements, std::string tag = {}) {
  return std::make_shared<AdsorbableGroup>(std::move(elements), std::move(tag));
}

// ---------------------------------------------------------------------------------------------
// Candidate test

struct CandidateCase {
  const char* name;
  Segment2 self;
  Segment2 other;
  // Reach of the band to both sides, limit included. The sign does not count: -0.2 still finds an
  // edge 0.1 away.
  float tolerance;
  // Goes to the self edge only. When set, the centre of self must also lie across from the inner
  // part of other.
  bool inPerpendicularRange;
  bool found;
  // Distance and side are compared only in rows with found set; elsewhere the zeros are fillers.
  float distance;
  // Side of the other edge, seen along its own direction, on which self lies: +1 right, -1 left, 0
  // on its line. If other runs from (0, 0.1) to (4, 0.1), left is up, so a wall at y = 0 gives +1.
  int nearSide;
};

TEST(AdsorbCandidate, ParallelEdgesWithinTheBand) {
  const Segment2 wall{{0, 0}, {4, 0}};
  // Distance is measured square to the other edge's endless line: an edge starting 7 units back
  // still gives 0.15. Only the perpendicular range limits the position along it. A door from 2.5
  // to 3.5 has its centre at 3, which is 100 % of a wall 3 long and fails, but 75 % of a wall 4
  // long and passes.
  const CandidateCase cases[] = {
      {"right band", wall, {{0, 0.1f}, {4, 0.1f}}, 0.2f, false, true, 0.1f, +1},
      {"left band", wall, {{0, -0.1f}, {4, -0.1f}}, 0.2f, false, true, 0.1f, -1},
      {"too far", wall, {{0, 0.3f}, {4, 0.3f}}, 0.2f, false, false, 0, 0},
      {"band edge included", wall, {{0, 0.2f}, {4, 0.2f}}, 0.2f, false, true, 0.2f, +1},
      // The other edge runs the other way: its left normal points down, so the dragged edge
      // below it is on its left.
      {"reversed other", wall, {{4, 0.1f}, {0, 0.1f}}, 0.2f, false, true, 0.1f, -1},
      {"on the line, far along it", wall, {{10, 0}, {12, 0}}, 0.2f, false, true, 0, 0},
      {"right angle", wall, {{0, 0}, {0, 4}}, 0.2f, false, false, 0, 0},
      {"right angle, touching", wall, {{4, 0}, {4, 4}}, 0.2f, false, false, 0, 0},
      {"slightly turned", wall, {{0, 0.1f}, {4, 0.2f}}, 0.2f, false, false, 0, 0},
      {"tiny other", wall, {{0, 0.1f}, {5e-6f, 0.1f}}, 0.2f, false, false, 0, 0},
      {"point self", {{0, 0}, {0, 0}}, {{0, 0.1f}, {4, 0.1f}}, 0.2f, false, false, 0, 0},
      // 1e-5 long has no direction: without the check it would be parallel to everything.
      {"self exactly 1e-5 long", {{0, 0}, {1e-5f, 0}}, {{0, 0.1f}, {0.1f, 0.2f}}, 0.2f, false, false, 0, 0},
      {"negative tolerance", wall, {{0, 0.1f}, {4, 0.1f}}, -0.2f, false, true, 0.1f, +1},
      {"distance from the other start", {{0, 0}, {4, 0}}, {{-7, 0.15f}, {9, 0.15f}}, 0.2f, false, true, 0.15f, +1},
      // Doors: the centre must lie across from the inner 98 % of the wall.
      {"door centre past 99 %", {{2.5f, 0.05f}, {3.5f, 0.05f}}, {{0, 0}, {3, 0}}, 0.2f, true, false, 0, 0},
      {"door centre inside", {{2.5f, 0.05f}, {3.5f, 0.05f}}, {{0, 0}, {4, 0}}, 0.2f, true, true, 0.05f, -1},
      {"door before 1 %", {{-0.45f, 0.05f}, {0.45f, 0.05f}}, {{0, 0}, {4, 0}}, 0.2f, true, false, 0, 0},
      {"door past the end without range", {{2.5f, 0.05f}, {3.5f, 0.05f}}, {{0, 0}, {3, 0}}, 0.2f, false, true, 0.05f, -1},
  };
  for (const CandidateCase& c : cases) {
    const auto self = Edge(c.self.a, c.self.b, c.inPerpendicularRange);
    const AdsorbableElementPtr other = Edge(c.other.a, c.other.b);
    const std::optional<AdsorbingResult> r = self->CaculateAdsorbOther(other, c.tolerance);
    ASSERT_EQ(r.has_value(), c.found) << c.name;
    // Past the assertion above, an empty result means that the row expected none.
    if (!r) continue;
    EXPECT_NEAR(r->distance, c.distance, 1e-6f) << c.name;
    EXPECT_EQ(r->nearSide, c.nearSide) << c.name;
    EXPECT_EQ(r->self, self) << c.name;
    EXPECT_EQ(r->matched, other) << c.name;
    // The pair check sees two elements and no groups; a whole search fills the groups in.
    EXPECT_EQ(r->selfGroup, nullptr) << c.name;
  }
}

TEST(AdsorbCandidate, NeverItselfOrNothing) {
  const auto wall = Edge({0, 0}, {4, 0});
  EXPECT_FALSE(wall->CaculateAdsorbOther(wall, 0.2f));
  EXPECT_FALSE(wall->CaculateAdsorbOther(nullptr, 0.2f));
  // A twin with the same ends is another element: it matches and shares the key.
  const auto twin = Edge({0, 0}, {4, 0});
  EXPECT_TRUE(wall->CaculateAdsorbOther(twin, 0.2f));
  EXPECT_EQ(wall->uniqueKey(), twin->uniqueKey());
  // Negative zero equals zero but has different bits, so a key taken from the raw bits would tell
  // these two edges apart.
  EXPECT_EQ(Edge({-0.0f, 0}, {4, 0})->uniqueKey(), wall->uniqueKey());
  EXPECT_FALSE(Edge({0, 0}, {4, 1e-3f})->uniqueKey() == wall->uniqueKey());
  EXPECT_FALSE(wall->IsParallelOther(nullptr));
  // Opposite directions count as parallel: this edge runs toward -x, the wall toward +x.
  EXPECT_TRUE(wall->IsParallelOther(Edge({4, 3}, {1, 3}).get()));
  EXPECT_FALSE(wall->IsParallelOther(Edge({0, 0}, {0, 1}).get()));
}

// ---------------------------------------------------------------------------------------------
// One-per-direction filter

AdsorbingResult Candidate(float distance, Vector2 matchedDirection) {
  // Each call makes a new matched edge, so its pointer tells which input survived the filter.
  return AdsorbingResult(Edge({0, 0}, {1, 0}), Edge({0, 0}, matchedDirection), distance, 1);
}

TEST(AdsorbFilter, KeepsTheFirstOfEachDirection) {
  const Vector2 x{1, 0}, z{0, 1}, minusX{-1, 0};
  struct Case {
    const char* name;
    std::vector<AdsorbingResult> input;
    bool sort;
    // Positions in input of the survivors, in output order. In the first case sorting gives z at
    // 0.05, x at 0.10 and x at 0.15; the last repeats x and goes, which leaves 1 and 2. Unsorted,
    // input 0 is the first x, so input 2 goes instead.
    std::vector<int> keptIndices;
  } cases[] = {
      {"sorted", {Candidate(0.15f, x), Candidate(0.05f, z), Candidate(0.10f, x)}, true, {1, 2}},
      {"unsorted", {Candidate(0.15f, x), Candidate(0.05f, z), Candidate(0.10f, x)}, false, {0, 1}},
      {"antiparallel is one direction", {Candidate(0.1f, x), Candidate(0.1f, minusX)}, true, {0}},
      {"equal distances keep input order", {Candidate(0.1f, z), Candidate(0.1f, x), Candidate(0.1f, z)}, true, {0, 1}},
      {"empty", {}, true, {}},
  };
  for (const Case& c : cases) {
    const std::vector<AdsorbingResult> kept = AdsorbSearcher::SortAndSelectNotParallelResults(c.input, c.sort);
    // Has to stop on a wrong size, because the loop below indexes keptIndices by the number kept.
    ASSERT_EQ(kept.size(), c.keptIndices.size()) << c.name;
    for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i].matched, c.input[c.keptIndices[i]].matched) << c.name;
  }
}

// ---------------------------------------------------------------------------------------------
// Search

TEST(AdsorbSearch, LoopOrderGroupsAndTags) {
  const auto bottom = Edge({0, 0}, {4, 0});
  const auto top = Edge({4, 4}, {0, 4});
  const auto a1 = Edge({0, 4.1f}, {4, 4.1f});
  const auto a2 = Edge({0, -0.05f}, {4, -0.05f});
  const auto b1 = Edge({0, 0.15f}, {4, 0.15f});
  const AdsorbableGroupPtr self = Group({bottom, top});
  const AdsorbableGroupPtr roomA = Group({a1, a2}, "A");
  const AdsorbableGroupPtr roomB = Group({b1}, "B");
  AdsorbSearcher searcher(0.2f);
  // The null group must be skipped without ending the walk, since room B behind it still has a
  // candidate to give.
  searcher.dataSourceDelegate = [&] { return AdsorbTranslateDataSource{self, {roomA, nullptr, roomB}}; };

  // Groups outside, own elements next, the group's elements inside.
  std::vector<AdsorbingResult> all = searcher.SearchAdsorbedElements(false, true);
  // The bottom edge at y = 0 is 4.1 from a1 and 0.05 from a2, so a2 comes first although a1 stands
  // before it in the group. The top edge at y = 4 then finds a1, and room B follows with b1.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].self, bottom); EXPECT_EQ(all[0].matched, a2);
  EXPECT_EQ(all[1].self, top);    EXPECT_EQ(all[1].matched, a1);
  EXPECT_EQ(all[2].self, bottom); EXPECT_EQ(all[2].matched, b1);
  // Both matched edges run toward +x. The bottom edge lies above a2, on its left, and the top edge
  // lies below a1, on its right.
  EXPECT_EQ(all[0].nearSide, -1);
  EXPECT_EQ(all[1].nearSide, +1);
  EXPECT_NEAR(all[1].distance, 0.1f, 1e-6f);
  EXPECT_EQ(all[0].selfGroup, self);
  EXPECT_EQ(all[0].matchedGroup, roomA);
  EXPECT_EQ(all[2].matchedGroup, roomB);

  // All matched edges run along x: the filter keeps the nearest.
  std::vector<AdsorbingResult> nearest = searcher.SearchAdsorbedElements(true, true);
  ASSERT_EQ(nearest.size(), 1u);
  EXPECT_EQ(nearest[0].matched, a2);

  // With no tags set both rooms were searched; now only groups whose tag is listed take part.
  searcher.tags = {"B"};
  all = searcher.SearchAdsorbedElements(false, false);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].matched, b1);
  // A tag that no group carries gives an empty result, not a search of all groups.
  searcher.tags = {"C"};
  EXPECT_TRUE(searcher.SearchAdsorbedElements(false, false).empty());
}

TEST(AdsorbSearch, CornerGivesTheNearestEdgePerDirection) {
  // A 4 x 4 room 0.05 and 0.08 off the walls of an L corner, and farther copies of those walls.
  const Vector2 o{0.05f, 0.08f};
  const AdsorbableGroupPtr room = Group({Edge(o + Vector2{0, 0}, o + Vector2{4, 0}), Edge(o + Vector2{4, 0}, o + Vector2{4, 4}),
                                         Edge(o + Vector2{4, 4}, o + Vector2{0, 4}), Edge(o + Vector2{0, 4}, o + Vector2{0, 0})});
  const auto floorNear = Edge({-5, 0}, {5, 0});
  const auto floorFar = Edge({-5, 0.2f}, {5, 0.2f});
  const auto wallNear = Edge({0, -5}, {0, 5});
  const auto wallFar = Edge({-0.1f, -5}, {-0.1f, 5});
  AdsorbSearcher searcher(0.25f);
  searcher.dataSourceDelegate = [&] {
    // The far copies stand in the first group, so keeping the first hit per direction without
    // sorting would pick them.
    return AdsorbTranslateDataSource{room, {Group({floorFar, wallFar}), Group({floorNear, wallNear})}};
  };
  // Four candidates lie within 0.25: the room's left edge is 0.05 and 0.15 from the walls, its
  // bottom edge 0.08 and 0.12 from the floors. After sorting, 0.05 and 0.08 lead, and the other
  // two repeat their directions.
  const std::vector<AdsorbingResult> kept = searcher.SearchAdsorbedElements(true, true);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].matched, wallNear);
  EXPECT_NEAR(kept[0].distance, 0.05f, 1e-6f);
  EXPECT_EQ(kept[1].matched, floorNear);
  EXPECT_NEAR(kept[1].distance, 0.08f, 1e-6f);
}

TEST(AdsorbSearch, ReadsTheDataSourceOncePerSearch) {
  int reads = 0;
  AdsorbSearcher searcher(0.2f);
  // A callback that builds new groups at every read, as the floor scene's does.
  searcher.dataSourceDelegate = [&] {
    ++reads;
    AdsorbTranslateDataSource source;
    source.selfAdsorbableGroup = Group({Edge({0, 0}, {4, 0})});
    // These edges lie 0, 0.1 and 0.2 away, so all three match, the last one exactly at the
    // tolerance.
    for (int i = 0; i < 3; ++i) source.otherAdsorbableGroups.push_back(Group({Edge({0, 0.1f * i}, {4, 0.1f * i})}));
    return source;
  };
  const std::vector<AdsorbingResult> all = searcher.SearchAdsorbedElements(false, false);
  // Must come before the getters below, which call the callback again and raise the count.
  EXPECT_EQ(reads, 1);
  ASSERT_EQ(all.size(), 3u);
  // Every candidate refers to the same own element and group.
  EXPECT_EQ(all[0].self, all[2].self);
  EXPECT_EQ(all[0].selfGroup, all[2].selfGroup);
  // The plain getters ask afresh.
  EXPECT_NE(searcher.selfAdsorbableGroup(), searcher.selfAdsorbableGroup());
  EXPECT_EQ(searcher.otherAdsorbableGroups().size(), 3u);
}

// The search's fast pair loop against the plain per-pair test, and its one-per-direction pass
// against the sort-and-walk filter, on random floors with edges on a 0.05 grid (so that many lie
// exactly on band edges) and a few slanted ones.
TEST(AdsorbSearch, FastPathAgreesWithThePlainTest) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> grid(-40, 40);
  std::uniform_int_distribution<int> kind(0, 5);
  const auto randomEdge = [&] {
    const Vector2 a{grid(random) * 0.05f, grid(random) * 0.05f};
    // The remainder keeps the sign of the draw, so it spans -19 to 19 and the length -0.9 to 1.0.
    // A negative length turns the edge round, and a remainder of -1 gives a point, so edges
    // without direction are covered too.
    const float length = (1 + grid(random) % 20) * 0.05f;
    switch (kind(random)) {
      case 0: return Edge(a, a + Vector2{length, 0});
      case 1: return Edge(a, a + Vector2{-length, 0});
      case 2: return Edge(a, a + Vector2{0, length});
      case 3: return Edge(a, a + Vector2{0, -length});
      case 4: return Edge(a, a + Vector2{length, length});
      default: return Edge(a, a + Vector2{length * 0.5f, -length});
    }
  };
  // Two empty lists would agree as well, so this total shows at the end that the rounds compared
  // something.
  size_t found = 0;
  for (int round = 0; round < 40; ++round) {
    std::vector<AdsorbableElementPtr> own;
    for (int i = 0; i < 6; ++i) {
      auto edge = randomEdge();
      edge->shouldInPerpendicularRange = round % 3 == 0;
      own.push_back(edge);
    }
    const AdsorbableGroupPtr self = Group(own);
    std::vector<AdsorbableGroupPtr> others;
    for (int g = 0; g < 5; ++g) {
      std::vector<AdsorbableElementPtr> walls;
      for (int i = 0; i < 30; ++i) walls.push_back(randomEdge());
      // The other own edges may still match this one, so the search has to skip the pair and not
      // the element.
      walls.push_back(own[0]);  // never matches itself
      others.push_back(Group(walls));
    }
    // The tolerance cycles through 0.05 to 0.30 in grid steps. Rounds with the perpendicular range
    // get 0.05 or 0.20, because round % 6 is 0 or 3 there.
    AdsorbSearcher searcher((round % 6 + 1) * 0.05f);
    searcher.dataSourceDelegate = [&] { return AdsorbTranslateDataSource{self, others}; };

    // The loops nest as the search does, group, own edge, other edge, so both lists can be
    // compared index by index.
    std::vector<AdsorbingResult> expected;
    for (const AdsorbableGroupPtr& group : others)
      for (const AdsorbableElementPtr& s : own)
        for (const AdsorbableElementPtr& o : group->elements)
          if (auto r = s->CaculateAdsorbOther(o, searcher.adsorbTolerance)) expected.push_back(*r);
    const std::vector<AdsorbingResult> all = searcher.SearchAdsorbedElements(false, false);
    ASSERT_EQ(all.size(), expected.size()) << "round " << round;
    for (size_t i = 0; i < all.size(); ++i) {
      EXPECT_EQ(all[i].self, expected[i].self);
      EXPECT_EQ(all[i].matched, expected[i].matched);
      // Compared without a margin: the fast loop must arrive at the very same float as the pair
      // check.
      EXPECT_EQ(all[i].distance, expected[i].distance);
      EXPECT_EQ(all[i].nearSide, expected[i].nearSide);
    }
    const std::vector<AdsorbingResult> filtered = searcher.SearchAdsorbedElements(true, true);
    // Starts from the list just checked against the pair test. Grid distances often tie, so both
    // passes must also break ties alike.
    const std::vector<AdsorbingResult> reference = AdsorbSearcher::SortAndSelectNotParallelResults(all, true);
    ASSERT_EQ(filtered.size(), reference.size()) << "round " << round;
    for (size_t i = 0; i < filtered.size(); ++i) {
      EXPECT_EQ(filtered[i].self, reference[i].self);
      EXPECT_EQ(filtered[i].matched, reference[i].matched);
    }
    found += all.size();
  }
  EXPECT_GT(found, 400u);  // the rounds do find candidates
}

TEST(AdsorbSearch, NothingToSearch) {
  AdsorbSearcher searcher(0.2f);
  EXPECT_TRUE(searcher.SearchAdsorbedElements(true, true).empty());
  EXPECT_EQ(searcher.selfAdsorbableGroup(), nullptr);
  EXPECT_TRUE(searcher.otherAdsorbableGroups().empty());
  const auto wall = Edge({0, 0.1f}, {4, 0.1f});
  // A null own group gives an empty result even though there is a wall to match.
  searcher.dataSourceDelegate = [&] { return AdsorbTranslateDataSource{nullptr, {Group({wall})}}; };
  EXPECT_TRUE(searcher.SearchAdsorbedElements(true, true).empty());
  // Null own and other elements are skipped.
  searcher.dataSourceDelegate = [&] {
    return AdsorbTranslateDataSource{Group({nullptr, Edge({0, 0}, {4, 0})}), {Group({nullptr, wall})}};
  };
  EXPECT_EQ(searcher.SearchAdsorbedElements(false, false).size(), 1u);
  // With 0.05 in place of 0.2, the wall 0.1 away falls outside the band and the single match is
  // gone.
  searcher.changeAdsorbSearcher(0.05f);
  EXPECT_TRUE(searcher.SearchAdsorbedElements(false, false).empty());
}

// A caller's own group type comes back through the candidates.
struct RoomGroup : AdsorbableGroup {
  // Starts at 0, so reading 7 back shows that the value travelled with the object.
  int roomIndex = 0;
};

TEST(AdsorbSearch, DerivedGroupsComeBack) {
  auto room = std::make_shared<RoomGroup>();
  room->elements = {Edge({0, 0.1f}, {4, 0.1f})};
  room->roomIndex = 7;
  AdsorbSearcher searcher(0.2f);
  searcher.dataSourceDelegate = [&] { return AdsorbTranslateDataSource{Group({Edge({0, 0}, {4, 0})}), {room}}; };
  const std::vector<AdsorbingResult> found = searcher.SearchAdsorbedElements(true, true);
  ASSERT_EQ(found.size(), 1u);
  // The cast gives null unless the candidate still points to a RoomGroup; a copy made as a plain
  // AdsorbableGroup would fail here.
  const auto back = std::dynamic_pointer_cast<RoomGroup>(found[0].matchedGroup);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->roomIndex, 7);
}

}  // namespace
}  // namespace quill
