// The script runner: lines that do not parse are errors of their lines; a step nothing knows stops
// the run with status 2; the long press then drag plays press, hold, move and lift.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "desktop/script.h"
#include "engine/touch/finger_sources.h"

namespace quill::desktop {
namespace {

using engine::Vector2;

// A frame hook that keeps what the fingers report each frame.
std::function<void()> RecordFrames(engine::ScriptedFingers& fingers, std::vector<std::vector<engine::FingerInput>>& frames) {
  return [&fingers, &frames] {
    engine::FingerFrame f;
    fingers.Poll(f);
    frames.push_back(f.fingers);
  };
}

TEST(ScriptTest, LinesThatDoNotParseAreErrorsWithTheirNumbers) {
  const char* bad[] = {
      "tapui",                          // no control
      "tapui Edit more",                // trailing words
      "longdrag 1 2 3",                 // a point and half
      "longdrag 1 2 3 4 -1",            // negative seconds
      "longdrag 1 2 3 4 0.5 0.5 9",     // too many numbers
      "longdrag Edit 3",                // a control and half a point
      "longdrag Edit x y",              // words for numbers
      "tap 1",                          // half a point
      "wait forever",                   // not seconds
      "shot ../escape",                 // a picture outside the folder
      "tap plan 1",                     // half a plan point
      "drag plan 1 2 plan",             // a second plan point without numbers
      "longdrag 1 2 3 4 plan",          // "plan" after both points
  };
  for (const char* line : bad) {
    const ParsedScript script = ParseScript(std::string("wait 0.1\n\n# fine\n") + line + "\nwait 0.1\n");
    ASSERT_EQ(script.errors.size(), 1u) << line;
    EXPECT_EQ(script.errors[0].line, 4) << line;
    EXPECT_EQ(script.errors[0].message, std::string("cannot read \"") + line + "\"");
    EXPECT_EQ(script.steps.size(), 2u) << line;
  }
  const ParsedScript good = ParseScript("tapui Edit # the editor\nlongdrag 1 2 3 4\nlongdrag Room11 300 400 0.8 0.3\n");
  ASSERT_TRUE(good.errors.empty());
  EXPECT_EQ(good.steps[0].kind, ScriptStep::Kind::TapUi);
  EXPECT_EQ(good.steps[0].name, "Edit");
  EXPECT_EQ(good.steps[1].kind, ScriptStep::Kind::LongDrag);
  EXPECT_EQ(good.steps[1].seconds, 0.5f);
  EXPECT_EQ(good.steps[1].hold, 0.5f);
  EXPECT_EQ(good.steps[2].name, "Room11");
  EXPECT_EQ(good.steps[2].to, (Vector2{300, 400}));
  EXPECT_EQ(good.steps[2].seconds, 0.8f);
  EXPECT_EQ(good.steps[2].hold, 0.3f);
}

// The page knows "known"; "unknown x" stops the run there: nothing after it runs.
TEST(ScriptTest, AStepNothingKnowsStopsTheRunWithStatusTwo) {
  const ParsedScript script = ParseScript("known\nwait 0.1\nunknown x\nknown\nwait 1\n");
  ASSERT_TRUE(script.errors.empty());
  int known = 0, frames = 0;
  ScriptHooks hooks;
  hooks.frame = [&] { ++frames; };
  hooks.command = [&](const std::vector<std::string>& words) { return words[0] == "known" && ++known; };
  engine::ScriptedFingers fingers;
  const ScriptOutcome outcome = PlayScript(script.steps, fingers, hooks, 0.05f);
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.line, 3);
  EXPECT_EQ(outcome.message, "unknown step \"unknown x\"");
  EXPECT_EQ(known, 1);
  EXPECT_EQ(outcome.frames, 2);
  EXPECT_EQ(frames, 2);
}

// Down at the start, still for the hold, then moved in even steps to the end, lifted there; from a
// named control the finger starts where the finger lookup says, and a control no finger reaches
// stops the run with status 1 before any finger goes down.
TEST(ScriptTest, LongDragPressesHoldsMovesAndLifts) {
  engine::ScriptedFingers fingers;
  std::vector<std::vector<engine::FingerInput>> frames;
  ScriptHooks hooks;
  hooks.frame = RecordFrames(fingers, frames);
  hooks.locate = [](const std::string& name) {
    FingerTarget t;
    if (name == "Sofa") t.point = Vector2{100, 100};
    else t.problem = "covered by Bar";
    return t;
  };
  const ParsedScript script = ParseScript("longdrag 10 20 110 20 0.2 0.3\nlongdrag Sofa 100 300 0.1 0.1\n");
  ASSERT_TRUE(script.errors.empty());
  const ScriptOutcome outcome = PlayScript(script.steps, fingers, hooks, 0.1f);
  ASSERT_EQ(outcome.status, 0) << outcome.message;
  // First: down, 3 still frames (0.3 s), 2 moves (0.2 s), the lift.
  ASSERT_EQ(frames.size(), 7u + 4u);
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(frames[i].size(), 1u);
    EXPECT_EQ(frames[i][0].screenPosition, (Vector2{10, 20})) << i;
    EXPECT_TRUE(frames[i][0].pressed);
  }
  EXPECT_EQ(frames[4][0].screenPosition, (Vector2{60, 20}));
  EXPECT_EQ(frames[5][0].screenPosition, (Vector2{110, 20}));
  EXPECT_FALSE(frames[6][0].pressed);
  EXPECT_EQ(frames[6][0].screenPosition, (Vector2{110, 20}));
  // Second: from the control's point.
  EXPECT_EQ(frames[7][0].screenPosition, (Vector2{100, 100}));
  EXPECT_EQ(frames[9][0].screenPosition, (Vector2{100, 300}));
  EXPECT_FALSE(frames[10][0].pressed);

  frames.clear();
  const ScriptOutcome refused = PlayScript(ParseScript("longdrag Lamp 1 1\ntap 5 5\n").steps, fingers, hooks, 0.1f);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.line, 1);
  EXPECT_EQ(refused.message, "longdrag Lamp: covered by Bar");
  EXPECT_TRUE(frames.empty());
}

// Plan points (metres) go where the page says the plan draws them when their step starts, mixed
// freely with pixel points; a command naming a point to tap is played as a tap (down one frame,
// lifted the next); with no plan on the screen the run stops with status 1 before any finger
// goes down.
TEST(ScriptTest, PlanPointsAndCommandTapsPlayAsFingers) {
  engine::ScriptedFingers fingers;
  std::vector<std::vector<engine::FingerInput>> frames;
  ScriptHooks hooks;
  hooks.frame = RecordFrames(fingers, frames);
  bool planShown = true;
  float pixelsPerMetre = 10;
  hooks.planPoint = [&](Vector2 m) -> std::optional<Vector2> {
    if (!planShown) return std::nullopt;
    return Vector2{100 + m.x * pixelsPerMetre, 200 + m.y * pixelsPerMetre};
  };
  std::optional<Vector2> asked;
  hooks.command = [&](const std::vector<std::string>& words) {
    if (words[0] == "zoom") pixelsPerMetre = 20;
    if (words[0] == "tapthing") asked = Vector2{7, 8};
    return true;
  };
  hooks.commandTap = [&] { return std::exchange(asked, std::nullopt); };
  const ParsedScript script =
      ParseScript("tap plan 1 2\ndrag plan 0 0 50 60 0.1\nzoom\nlongdrag Sofa plan 1 1 0.1 0.1\nhold plan -1 0 0.1\ntapthing\nzoom\n");
  ASSERT_TRUE(script.errors.empty()) << script.errors[0].message;
  hooks.locate = [](const std::string&) { return FingerTarget{Vector2{5, 5}, "", nullptr, false}; };
  const ScriptOutcome outcome = PlayScript(script.steps, fingers, hooks, 0.1f);
  ASSERT_EQ(outcome.status, 0) << outcome.message;
  // tap (2) + drag (down, 1 move, up) + longdrag (down, 1 still, 1 move, up) + hold (down, 1, up) + tapthing (2).
  ASSERT_EQ(frames.size(), 2u + 3u + 4u + 3u + 2u);
  EXPECT_EQ(frames[0][0].screenPosition, (Vector2{110, 220}));
  EXPECT_EQ(frames[2][0].screenPosition, (Vector2{100, 200}));
  EXPECT_EQ(frames[3][0].screenPosition, (Vector2{50, 60}));
  // After the zoom the same metre is twice the pixels.
  EXPECT_EQ(frames[5][0].screenPosition, (Vector2{5, 5}));
  EXPECT_EQ(frames[7][0].screenPosition, (Vector2{120, 220}));
  EXPECT_EQ(frames[9][0].screenPosition, (Vector2{80, 200}));
  EXPECT_TRUE(frames[12][0].pressed);
  EXPECT_EQ(frames[12][0].screenPosition, (Vector2{7, 8}));
  EXPECT_FALSE(frames[13][0].pressed);

  frames.clear();
  planShown = false;
  const ScriptOutcome refused = PlayScript(ParseScript("wait 0.1\ndrag 1 1 plan 2 3\ntap 5 5\n").steps, fingers, hooks, 0.1f);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.line, 2);
  EXPECT_EQ(refused.message, "plan 2 3: no plan shows");
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_TRUE(frames[0].empty());
}

// A finger kept down between steps, so a journey can look at the screen mid-drag; a move or lift
// without a finger down, or a second "down", is a script fault.
TEST(ScriptTest, DownMoveUpKeepTheFingerDownBetweenSteps) {
  engine::ScriptedFingers fingers;
  std::vector<std::vector<engine::FingerInput>> frames;
  ScriptHooks hooks;
  int shots = 0;
  hooks.frame = RecordFrames(fingers, frames);
  hooks.shot = [&](const std::string&) { ++shots; };
  const ParsedScript script = ParseScript("down 10 20\nmove 30 20 0.2\nshot mid\nmove 30 60 0.1\nup\n");
  ASSERT_TRUE(script.errors.empty());
  const ScriptOutcome outcome = PlayScript(script.steps, fingers, hooks, 0.1f);
  ASSERT_EQ(outcome.status, 0) << outcome.message;
  EXPECT_EQ(shots, 1);
  // Down, two moves, one move, the lift.
  ASSERT_EQ(frames.size(), 5u);
  EXPECT_EQ(frames[0][0].screenPosition, (Vector2{10, 20}));
  EXPECT_EQ(frames[1][0].screenPosition, (Vector2{20, 20}));
  EXPECT_EQ(frames[2][0].screenPosition, (Vector2{30, 20}));
  EXPECT_TRUE(frames[2][0].pressed);
  EXPECT_EQ(frames[3][0].screenPosition, (Vector2{30, 60}));
  EXPECT_FALSE(frames[4][0].pressed);

  const struct {
    const char* script;
    int line;
  } faults[] = {{"move 1 1\n", 1}, {"up\n", 1}, {"down 1 1\ndown 2 2\n", 2}};
  for (const auto& f : faults) {
    const ScriptOutcome o = PlayScript(ParseScript(f.script).steps, fingers, hooks, 0.1f);
    EXPECT_EQ(o.status, 2) << f.script;
    EXPECT_EQ(o.line, f.line) << f.script;
  }
  EXPECT_FALSE(ParseScript("down 1\n").errors.empty());
  EXPECT_FALSE(ParseScript("up 1\n").errors.empty());
  EXPECT_FALSE(ParseScript("move 1 2 -1\n").errors.empty());
}

}  // namespace
}  // namespace quill::desktop
