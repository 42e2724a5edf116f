/*
 * These tests drive an executor through a simulated drag and compare the exact, ordered log of the
 * callbacks it makes. The Drag fixture closes the loop: the executor reads the edges at the
 * current offset, its callbacks move that offset, and the next step starts from the result.
 * Held-back movement therefore carries over between steps on one fixture, so the order of steps
 * within a test matters. The tables build a new fixture for each case to keep that state apart.
 * Fixtures derived from Drag only set up the starting geometry.
 */
#include "geometry/adsorb_translate_executor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace quill {
namespace {

using State = AdsorbTranslateExecutor::TranslateState;

// Adding 0.0f turns negative zero into plain zero, so a tiny negative part cannot show as "-0.000"
// and break a log comparison: -0.0004 rounds to -0 and prints as "0.000".
std::string Text(float v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3f", std::round(v * 1000.0f) / 1000.0f + 0.0f);
  return buffer;
}
std::string Text(Vector3 v) { return "(" + Text(v.x) + "," + Text(v.y) + "," + Text(v.z) + ")"; }

// Tests also build a second wall with the same ends just to look up its uniqueKey, so the key has
// to be equal for separate objects with equal geometry.
AdsorbableElementPtr Wall(Vector2 a, Vector2 b) { return std::make_shared<SegmentAdsorbElement>(Segment2{a, b}); }

// The caller's side of a drag: the dragged object's edges at their current offset, rebuilt at
// every read as the floor scene does, other objects' walls, and callbacks that move the object
// and write what they were told into a log.
struct Drag {
  std::vector<Segment2> edges;  // at offset zero
  bool opening = false;         // doors and windows: both flags on every edge
  // After setup only the away, remain and do callbacks change this, so it shows what the executor
  // asked for and not what the pointer did.
  Vector2 offset;
  std::vector<AdsorbableGroupPtr> others;
  std::vector<std::string> log;
  AdsorbTranslateExecutor executor{0.25f};

  // The callbacks capture this, so a Drag has to stay where it was built; copying or moving it
  // would leave them working on the old object.
  Drag() {
    executor.SetDataSourceDelegate([this] {
      std::vector<AdsorbableElementPtr> own;
      for (const Segment2& e : edges) {
        auto element = std::make_shared<SegmentAdsorbElement>(Segment2{e.a + offset, e.b + offset});
        element->shouldInPerpendicularRange = opening;
        element->setShouldAdsorbToEndPoint(opening);
        own.push_back(element);
      }
      return AdsorbTranslateDataSource{std::make_shared<AdsorbableGroup>(own), others};
    });
    // Callbacks speak in world space, where the floor is x and z; the height is dropped. The
    // lambda is captured by value below because this local ends with the constructor.
    const auto move = [this](Vector3 v) { offset += Vector2{v.x, v.z}; };
    executor.awayAdsorbTranslateAction = [this, move](Vector3 v) { log.push_back("away " + Text(v)); move(v); };
    executor.adsorbRemainTranslateAction = [this, move](Vector3 v) { log.push_back("remain " + Text(v)); move(v); };
    executor.doAdsorbTranslateAction = [this, move](Vector3 v, const AdsorbingResult& r) {
      log.push_back("do " + Text(v));
      EXPECT_NE(r.matched, nullptr);
      move(v);
    };
    // Staying is only a notice, so it logs the side and leaves the offset alone.
    executor.stayAdsorbTranslateAction = [this](int side) { log.push_back("stay " + std::to_string(side)); };
    executor.showAdsorbingElementsAction = [this](const std::vector<AdsorbableElementPtr>& shown) {
      log.push_back("show " + std::to_string(shown.size()));
    };
  }

  // The first edge is the bottom wall on y = 0 and the last is the left wall on x = 0; the sticky
  // and corner tests place other walls on these two.
  void Room() { edges = {{{0, 0}, {4, 0}}, {{4, 0}, {4, 4}}, {{4, 4}, {0, 4}}, {{0, 4}, {0, 0}}}; }
  void AddWall(Vector2 a, Vector2 b) { others.push_back(std::make_shared<AdsorbableGroup>(std::vector{Wall(a, b)})); }

  // Clearing the log first makes the returned copy cover this call alone, while the offset and the
  // executor's accumulators carry on from earlier calls.
  std::vector<std::string> Step(State state, Vector2 step, bool doAdsorbWhenExecuting = false, bool dontNeedAdsorb = false) {
    log.clear();
    executor.UpdateTranslate({step.x, 0, step.y}, state, doAdsorbWhenExecuting, dontNeedAdsorb);
    return log;
  }
};

using Log = std::vector<std::string>;

// A 4 x 4 room whose bottom wall lies on another room's wall.
struct StuckRoom : Drag {
  StuckRoom() {
    Room();
    AddWall({0, 0}, {4, 0});
  }
};

TEST(AdsorbExecutor, DraggedAwayBreaksFreeAtTheTolerance) {
  StuckRoom drag;
  // The wall runs along x, so the y part is held: sums of 0.1 and 0.2 stay under the 0.25
  // tolerance, and the third step brings it to 0.3.
  EXPECT_EQ(drag.Step(State::Executing, {0, 0.1f}), (Log{"show 1", "stay 1", "remain (0.000,0.000,0.000)"}));
  EXPECT_EQ(drag.Step(State::Executing, {0, 0.1f}), (Log{"show 1", "stay 1", "remain (0.000,0.000,0.000)"}));
  EXPECT_EQ(drag.offset, (Vector2{0, 0}));
  // The held-back 0.3 is released at once; the accumulator is gone.
  EXPECT_EQ(drag.Step(State::Executing, {0, 0.1f}), (Log{"show 1", "away (0.000,0.000,0.300)", "remain (0.000,0.000,0.000)"}));
  EXPECT_NEAR(drag.offset.y, 0.3f, 1e-6f);
  EXPECT_EQ(drag.executor.FindAdsorbCaculator(Wall({0, 0}, {4, 0})->uniqueKey()), nullptr);
  // Out of the band now: the drag goes through.
  EXPECT_EQ(drag.Step(State::Executing, {0, 0.1f}), (Log{"show 0", "remain (0.000,0.000,0.100)"}));
}

TEST(AdsorbExecutor, StickyLimitTable) {
  struct Case {
    const char* name;
    std::vector<Vector2> steps;
    Log lastStep;
    float accumulated;  // across the wall, after the steps
  } cases[] = {
      {"along the wall", {{0.1f, 0}}, {"show 1", "stay 0", "remain (0.100,0.000,0.000)"}, 0},
      {"slanted: only the across part is held", {{0.1f, 0.1f}}, {"show 1", "stay 1", "remain (0.100,0.000,0.000)"}, 0.1f},
      {"towards the other room", {{0, -0.2f}}, {"show 1", "stay -1", "remain (0.000,0.000,0.000)"}, -0.2f},
      {"dragging back cancels", {{0, 0.1f}, {0, -0.1f}, {0, 0.1f}, {0, 0.1f}}, {"show 1", "stay 1", "remain (0.000,0.000,0.000)"}, 0.2f},
      {"no move", {{0, 0}}, {"show 1", "stay 0", "remain (0.000,0.000,0.000)"}, 0},
  };
  for (const Case& c : cases) {
    StuckRoom drag;
    Log last;
    // Only the last step's log is compared; the earlier ones build up the sum. Dragging back gives
    // 0.1 - 0.1 + 0.1 + 0.1 = 0.2, still held, although the steps cover 0.4 in total.
    for (Vector2 step : c.steps) last = drag.Step(State::Executing, step);
    EXPECT_EQ(last, c.lastStep) << c.name;
    const AdsorbCaculator* caculator = drag.executor.FindAdsorbCaculator(Wall({0, 0}, {4, 0})->uniqueKey());
    ASSERT_NE(caculator, nullptr) << c.name;
    EXPECT_NEAR(caculator->accumulated().y, c.accumulated, 1e-6f) << c.name;
    // Each sum is below the threshold, so the result stays zero even where the accumulated value
    // is not.
    EXPECT_EQ(caculator->result(), (Vector2{0, 0})) << c.name;
  }
}

TEST(AdsorbExecutor, HeldBackDragOutlivesTheDragAndItsTolerance) {
  StuckRoom drag;
  drag.Step(State::Executing, {0, 0.1f});
  drag.Step(State::Executing, {0, 0.1f});
  EXPECT_EQ(drag.Step(State::Ended, {0, 0}), (Log{"show 0"}));
  // A new drag at a wider zoom: the accumulator keeps its sum and the threshold it was made with.
  drag.executor.adsorbTolerance = 0.5f;
  // The step of Began is not counted: the release below is 0.2 + 0.06 = 0.26, and would be 0.32 if
  // it were.
  EXPECT_EQ(drag.Step(State::Began, {0, 0.06f}), Log{});
  EXPECT_EQ(drag.Step(State::Executing, {0, 0.06f}), (Log{"show 1", "away (0.000,0.000,0.260)", "remain (0.000,0.000,0.000)"}));
  // A new accumulator takes the tolerance of its time.
  EXPECT_FLOAT_EQ(drag.executor.GetOrCreateAdsorbCaculator(Wall({0, 0}, {4, 0})->uniqueKey()).adsorbThreshold, 0.5f);
}

// A room in an L corner: the bottom wall on a floor edge (y = 0), the left wall on a side edge
// (x = 0), each its own object.
struct CornerRoom : Drag {
  explicit CornerRoom(Vector2 start) {
    Room();
    offset = start;
    // Both walls reach far past the room, so shifting its start by a few tenths still leaves its
    // edges facing them.
    AddWall({-10, 0}, {10, 0});
    AddWall({0, -10}, {0, 10});
  }
};

TEST(AdsorbExecutor, TwoStickyEdgesHoldBothParts) {
  CornerRoom drag({0, 0});
  // The bottom wall holds the y part and the side wall the x part, so nothing remains. The signs
  // differ with the wall's direction: moving +y off a wall running along +x logs 1, moving +x off
  // one running along +y logs -1.
  EXPECT_EQ(drag.Step(State::Executing, {0.1f, 0.1f}),
            (Log{"show 2", "stay 1", "stay -1", "remain (0.000,0.000,0.000)"}));
  // A break-away ends the candidate loop: the side wall's accumulator keeps its 0.1.
  EXPECT_EQ(drag.Step(State::Executing, {0, 0.2f}), (Log{"show 2", "away (0.000,0.000,0.300)", "remain (0.000,0.000,0.000)"}));
  const AdsorbCaculator* side = drag.executor.FindAdsorbCaculator(Wall({0, -10}, {0, 10})->uniqueKey());
  ASSERT_NE(side, nullptr);
  EXPECT_NEAR(side->accumulated().x, 0.1f, 1e-6f);
}

TEST(AdsorbExecutor, SnapTable) {
  struct Case {
    const char* name;
    // Offsets of up to 0.2 lie within the 0.25 tolerance and snap; 0.3 lies outside it.
    Vector2 start;
    State state;
    bool doAdsorbWhenExecuting;
    Log expected;
    Vector2 end;
  } cases[] = {
      {"released near both walls: one move per direction", {0.05f, 0.08f}, State::Ended, false,
       {"do (-0.050,0.000,0.000)", "do (0.000,0.000,-0.080)", "show 0"}, {0, 0}},
      {"released on the lines: nothing moves", {0, 0}, State::Ended, false, {"show 0"}, {0, 0}},
      {"released inside the room's walls", {-0.1f, -0.2f}, State::Ended, false,
       {"do (0.100,0.000,0.000)", "do (0.000,0.000,0.200)", "show 0"}, {0, 0}},
      {"snapping while dragged", {0.05f, 0.1f}, State::Executing, true,
       {"show 2", "remain (0.000,0.000,0.000)", "do (-0.050,0.000,0.000)", "do (0.000,0.000,-0.100)"}, {0, 0}},
      {"no snapping while dragged unless asked", {0.05f, 0.1f}, State::Executing, false,
       {"show 2", "remain (0.000,0.000,0.000)"}, {0.05f, 0.1f}},
      {"out of the band", {0.3f, 0.3f}, State::Ended, false, {"show 0"}, {0.3f, 0.3f}},
  };
  for (const Case& c : cases) {
    CornerRoom drag(c.start);
    // The step is zero, so every logged move other than the zero remain comes from snapping, and
    // the end offset is the start plus those moves.
    EXPECT_EQ(drag.Step(c.state, {0, 0}, c.doAdsorbWhenExecuting), c.expected) << c.name;
    EXPECT_NEAR(drag.offset.x, c.end.x, 1e-6f) << c.name;
    EXPECT_NEAR(drag.offset.y, c.end.y, 1e-6f) << c.name;
  }
}

TEST(AdsorbExecutor, ReleasedWallSnapsOnce) {
  Drag drag;
  drag.executor.adsorbTolerance = 0.2f;
  drag.edges = {{{0, 0}, {4, 0}}};
  drag.AddWall({0, 0.05f}, {4, 0.05f});
  // The step of the release itself is not passed on.
  EXPECT_EQ(drag.Step(State::Ended, {1, 1}), (Log{"do (0.000,0.000,0.050)", "show 0"}));
  EXPECT_NEAR(drag.offset.y, 0.05f, 1e-6f);
}

// A window 0.8 long on a 3 m wall.
struct WindowDrag : Drag {
  // The start goes into the edge itself and offset stays zero, so the logged moves are measured
  // from the coordinates given here.
  explicit WindowDrag(float x0, float y0) {
    opening = true;
    edges = {{{x0, y0}, {x0 + 0.8f, y0}}};
    AddWall({0, 0}, {3, 0});
  }
};

// The wall spans 0 to 3. A window starting at 2.4 ends at 3.2 and is pulled back by 0.2; one
// starting at -0.3 is pushed forward by 0.3.
TEST(AdsorbExecutor, WindowIsPulledWithinTheWall) {
  struct Case {
    const char* name;
    Vector2 start;
    State state;
    Log expected;
  } cases[] = {
      {"released overhanging the end by 0.2", {2.4f, 0}, State::Ended, {"do (-0.200,0.000,0.000)", "show 0"}},
      {"released overhanging the start", {-0.3f, 0}, State::Ended, {"do (0.300,0.000,0.000)", "show 0"}},
      {"released inside, on the line", {1, 0}, State::Ended, {"do (0.000,0.000,0.000)", "show 0"}},
      {"released inside, off the line", {1, 0.1f}, State::Ended, {"do (0.000,0.000,-0.100)", "show 0"}},
      // Dragged on the line: the window sticks; the pull waits for the release.
      {"dragged on the line", {2.4f, 0}, State::Executing, {"show 1", "stay 0", "remain (0.000,0.000,0.000)"}},
      // Dragged off the line: the snap onto the line also slides it within the wall.
      {"dragged off the line", {2.4f, 0.1f}, State::Executing, {"show 1", "remain (0.000,0.000,0.000)", "do (-0.200,0.000,-0.100)"}},
  };
  for (const Case& c : cases) {
    WindowDrag drag(c.start.x, c.start.y);
    // Snapping while dragging is switched on for all cases, so the sticky case without a "do"
    // shows that sticking takes precedence over the pull.
    EXPECT_EQ(drag.Step(c.state, {0, 0}, true), c.expected) << c.name;
  }
}

TEST(AdsorbExecutor, WindowLongerThanTheWallOnlySnapsAcross) {
  Drag drag;
  drag.opening = true;
  // The window is 3 long and the wall 2, so no slide could fit it; only the 0.1 across is
  // corrected.
  drag.edges = {{{-1, 0.1f}, {2, 0.1f}}};
  drag.AddWall({0, 0}, {2, 0});
  EXPECT_EQ(drag.Step(State::Ended, {0, 0}), (Log{"do (0.000,0.000,-0.100)", "show 0"}));
}

TEST(AdsorbExecutor, NoAdsorbPassesTheStepAndHidesTheGuides) {
  StuckRoom drag;
  // Both flags are set and dontNeedAdsorb wins: the 0.3 across the wall goes straight through
  // remain instead of being held or released by an accumulator.
  EXPECT_EQ(drag.Step(State::Executing, {0.3f, 0.3f}, true, true), (Log{"show 0", "remain (0.300,0.000,0.300)"}));
  EXPECT_EQ(drag.Step(State::Ended, {0.3f, 0.3f}, true, true), (Log{"show 0"}));
  for (State state : {State::Began, State::Unknow, static_cast<State>(9)}) {
    EXPECT_EQ(drag.Step(state, {0.3f, 0.3f}), Log{});
  }
}

TEST(AdsorbExecutor, MissingCallbacksAndDataSourceAreSkipped) {
  CornerRoom drag({0.05f, 0.05f});
  AdsorbTranslateExecutor& executor = drag.executor;
  executor.awayAdsorbTranslateAction = nullptr;
  executor.adsorbRemainTranslateAction = nullptr;
  executor.doAdsorbTranslateAction = nullptr;
  executor.stayAdsorbTranslateAction = nullptr;
  executor.showAdsorbingElementsAction = nullptr;
  for (State state : {State::Began, State::Executing, State::Ended}) executor.UpdateTranslate({0, 0, 0.3f}, state, true, false);
  EXPECT_EQ(drag.offset, (Vector2{0.05f, 0.05f}));

  // Without a data source there is nothing to stick to, so Executing passes the whole step on,
  // while Ended passes none; hence one remain for two calls.
  AdsorbTranslateExecutor bare(0.25f);
  int remains = 0;
  bare.adsorbRemainTranslateAction = [&](Vector3 v) {
    ++remains;
    EXPECT_EQ(v, (Vector3{0.1f, 0, 0.2f}));
  };
  bare.UpdateTranslate({0.1f, 0, 0.2f}, State::Executing, true, false);
  bare.UpdateTranslate({0.1f, 0, 0.2f}, State::Ended, true, false);
  EXPECT_EQ(remains, 1);
}

TEST(AdsorbCaculator, ReachesTheThresholdOnLength) {
  AdsorbCaculator caculator(-0.25f);
  EXPECT_FLOAT_EQ(caculator.adsorbThreshold, 0.25f);
  caculator.Translate({0.15f, 0});
  EXPECT_EQ(caculator.result(), (Vector2{0, 0}));
  // The sum (0.15, 0.25) has a length of about 0.29, past the threshold, and the result is then
  // the whole sum, not just the excess.
  caculator.Translate({0, 0.25f});  // neither part alone reaches it
  EXPECT_NEAR(caculator.result().x, 0.15f, 1e-6f);
  EXPECT_NEAR(caculator.result().y, 0.25f, 1e-6f);
  // The result follows the current sum, so falling back to a length of 0.15 makes it zero again.
  caculator.Translate({0, -0.25f});
  EXPECT_EQ(caculator.result(), (Vector2{0, 0}));
  caculator.Reset();
  EXPECT_EQ(caculator.accumulated(), (Vector2{0, 0}));
  EXPECT_EQ(caculator.result(), (Vector2{0, 0}));
}

}  // namespace
}  // namespace quill
