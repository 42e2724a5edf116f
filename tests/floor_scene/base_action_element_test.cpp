#include "floor_scene/base_action_element.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/scene/camera.h"
#include "engine/scene/physics.h"
#include "engine/scene/scene.h"
#include "engine/touch/finger_sources.h"
#include "engine/touch/touch.h"

namespace quill {
namespace {

using engine::Vector2;
using engine::Vector3;

// An element that counts what the base calls on it.
class CountingElement final : public BaseActionElement {
 public:
  bool registerFingers = true;
  engine::Rect rect{-1, -1, 2, 2};
  int taps = 0, longPresses = 0, others = 0, layouts = 0;
  std::vector<bool> selectionChanges;
  std::vector<Vector3> corrections;

  bool shouldRegisterFingerEvents() const override { return registerFingers; }
  engine::Rect GetRect() override { return rect; }
  void CorrectPosition(Vector3 c) override { corrections.push_back(c); }
  void OnTouchOther(const engine::ScreenQuery&, engine::Finger&) override { ++others; }
  void LazyUpdate() override { ++layouts; }
  void SelfFingerTaped() override { ++taps; }
  void SelfFingerLongPressed() override { ++longPresses; }
  void SelfSelectDidChange(bool s) override { selectionChanges.push_back(s); }
};

// A top-down orthographic camera over the floor: 1080 x 2340 pixels show 10 units of height, so
// 234 pixels a unit, the origin at the screen centre (540, 1170).
class ElementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& camObject = scene.CreateObject("Camera");
    camObject.transform().SetPositionAndRotation({0, 20, 0}, engine::Quaternion::Euler(90, 0, 0));
    auto& cam = camObject.AddComponent<engine::Camera>();
    cam.orthographic = true;
    cam.orthographicSize = 5;
    scene.SetMainCamera(&cam);
    fingers = std::make_shared<engine::ScriptedFingers>();
    engine::Touch::Of(scene).SetSource(fingers);
    scene.CreateObject("Selector").AddComponent<engine::FingerSelector>();
  }

  // An element with a 1 x 1 box collider at floor point (x, z), at `height`.
  CountingElement& MakeElement(const char* name, float x, float z, float height = 0) {
    auto& o = scene.CreateObject(name);
    o.transform().SetPosition({x, height, z});
    o.AddComponent<engine::BoxCollider>().size = {1, 0.1f, 1};
    return o.AddComponent<CountingElement>();
  }

  static Vector2 ScreenOf(float x, float z) { return {540 + 234 * x, 1170 + 234 * z}; }

  void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) scene.Step(dt);
  }

  engine::Scene scene;
  std::shared_ptr<engine::ScriptedFingers> fingers;
};

TEST_F(ElementTest, TapsNeedOneFingerOnTheElementItself) {
  CountingElement& a = MakeElement("A", 0, 0);
  CountingElement& b = MakeElement("B", 3, 0);
  Frames(1);
  // One finger on A: A taps, B hears a touch elsewhere.
  fingers->Down(0, ScreenOf(0, 0));
  Frames(1);
  fingers->Up(0);
  Frames(1);
  EXPECT_EQ(a.taps, 1);
  EXPECT_EQ(a.others, 0);
  EXPECT_EQ(b.others, 1);
  // A tap on A while a second finger rests elsewhere raises nothing on A, not even a touch
  // elsewhere.
  fingers->Down(1, ScreenOf(-3, -3));
  Frames(1);
  fingers->Down(0, ScreenOf(0, 0));
  Frames(1);
  fingers->Up(0);
  Frames(1);
  EXPECT_EQ(a.taps, 1);
  EXPECT_EQ(a.others, 0);
  // Nothing under the finger counts as elsewhere.
  fingers->UpAll();
  Frames(2);
  const int aOthers = a.others, bOthers = b.others;
  fingers->Down(0, ScreenOf(-3, 3));
  Frames(1);
  fingers->Up(0);
  Frames(1);
  EXPECT_EQ(a.others, aOthers + 1);
  EXPECT_EQ(b.others, bOthers + 1);
}

TEST_F(ElementTest, ElementsShareOneScreenQueryPerFingerAndFrame) {
  std::vector<CountingElement*> elements;
  for (int i = 0; i < 8; ++i) elements.push_back(&MakeElement("E", -3.0f + i, -3));
  Frames(1);
  fingers->Down(0, ScreenOf(-3, -3));
  Frames(1);
  const int64_t before = BaseActionElement::elementQueryCount();
  fingers->Up(0);
  Frames(1);
  EXPECT_EQ(BaseActionElement::elementQueryCount() - before, 1);
  EXPECT_EQ(elements[0]->taps, 1);
  EXPECT_EQ(elements[1]->others, 1);
}

TEST_F(ElementTest, LongPressNeedsHalfASecondStillOnOneElement) {
  CountingElement& a = MakeElement("A", 0, 0);
  Frames(1);
  // 0.4 s and lifted: nothing.
  fingers->Down(0, ScreenOf(0, 0));
  Frames(4);
  fingers->Up(0);
  Frames(1);
  EXPECT_EQ(a.longPresses, 0);
  Frames(1);
  // Held on: exactly one long press.
  fingers->Down(0, ScreenOf(0, 0));
  Frames(10);
  EXPECT_EQ(a.longPresses, 1);
  fingers->Up(0);
  Frames(2);
  EXPECT_EQ(a.longPresses, 1);
}

TEST_F(ElementTest, LongPressMeasuresFromTheStartNotThePath) {
  CountingElement& a = MakeElement("A", 0, 0);
  Frames(1);
  const Vector2 start = ScreenOf(0, 0);
  fingers->Down(0, start);
  Frames(1);
  fingers->Move(0, start + Vector2{20, 0});  // wandered 20 pixels...
  Frames(2);
  fingers->Move(0, start + Vector2{4, 0});  // ...and came back within 5
  Frames(6);
  EXPECT_EQ(a.longPresses, 1);
  fingers->UpAll();
  Frames(2);
  // Still 6 pixels away: never.
  fingers->Down(0, start);
  Frames(1);
  fingers->Move(0, start + Vector2{6, 0});
  Frames(8);
  EXPECT_EQ(a.longPresses, 1);
}

TEST_F(ElementTest, HeldOverAnOverlappingElementLongPressesNeither) {
  // B lies over A's right half and above it (nearer the camera).
  CountingElement& a = MakeElement("A", 0, 0, 0);
  CountingElement& b = MakeElement("B", 0.6f, 0, 1);
  Frames(1);
  // Down on A only, then slid 4 pixels onto B: the start belongs to A, the current point to B.
  const Vector2 start = ScreenOf(0.1f - 2.0f / 234, 0);
  fingers->Down(0, start);
  Frames(1);
  fingers->Move(0, start + Vector2{4, 0});
  Frames(8);
  EXPECT_EQ(a.longPresses, 0);
  EXPECT_EQ(b.longPresses, 0);
}

TEST_F(ElementTest, PanStepsArePulledBackIntoTheValidArea) {
  CountingElement& e = MakeElement("E", 0, 0);
  std::vector<Vector3> steps;
  std::vector<FingerGestureState> states;
  e.panGestureHandleDelegate = [&](BaseActionElement*, const FingerGesture& g, Vector3 d) {
    steps.push_back(d);
    states.push_back(g.state);
    e.rect.y += d.z;
    e.rect.x += d.x;
  };
  e.rect = {-1, 38, 2, 2};
  e.HandlePanGesture({FingerGestureState::Executing, nullptr}, {0, 0, 3});
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0], (Vector3{0, 0, 3}));
  EXPECT_EQ(steps[1], (Vector3{0, 0, -3}));
  EXPECT_EQ(states[1], FingerGestureState::Executing);

  // A rectangle wider than the area on both sides gets both terms.
  Vector3 c;
  e.rect = {-45, -1, 100, 2};
  EXPECT_TRUE(e.IsOutsideValidArea(c));
  EXPECT_FLOAT_EQ(c.x, (40 - 55) + (-40 + 45));
  EXPECT_EQ(c.z, 0);
  // No handler: nothing, not even the pull-back.
  e.panGestureHandleDelegate = nullptr;
  e.HandlePanGesture({FingerGestureState::Began, nullptr}, {0, 0, 3});
  EXPECT_EQ(steps.size(), 2u);
  // The base rectangle is the area itself, never outside.
  BaseActionElement& plain = scene.CreateObject("Plain").AddComponent<BaseActionElement>();
  EXPECT_FALSE(plain.IsOutsideValidArea(c));
}

TEST_F(ElementTest, CorrectionWaitsForTheNextFrameUnlessImmediate) {
  CountingElement& e = MakeElement("E", 0, 0);
  Frames(1);
  e.rect = {41, 0, 2, 2};
  e.CorrectPositionIfNeed(false);
  EXPECT_TRUE(e.corrections.empty());
  Frames(1);
  ASSERT_EQ(e.corrections.size(), 1u);
  EXPECT_EQ(e.corrections[0], (Vector3{-3, 0, 0}));
  Frames(1);
  EXPECT_EQ(e.corrections.size(), 1u);
  e.CorrectPositionIfNeed(true);
  EXPECT_EQ(e.corrections.size(), 2u);
}

TEST_F(ElementTest, SelectionRaisesOneEventPerChange) {
  CountingElement& e = MakeElement("E", 0, 0);
  int events = 0;
  e.selectable()->selectChangeEvent().Add([&](engine::SceneObject* o, bool, bool byFinger) {
    EXPECT_EQ(o, &e.gameObject());
    EXPECT_FALSE(byFinger);
    ++events;
  });
  e.setIsSelected(true);
  e.setIsSelected(true);
  EXPECT_TRUE(e.isSelected());
  EXPECT_EQ(events, 1);
  EXPECT_EQ(e.selectionChanges, std::vector<bool>{true});
  // Parked (inactive), it can still be deselected.
  e.gameObject().SetActive(false);
  e.setIsSelected(false);
  EXPECT_FALSE(e.isSelected());
  EXPECT_EQ(events, 2);
  EXPECT_EQ((e.selectionChanges), (std::vector<bool>{true, false}));
}

TEST_F(ElementTest, FingersSelectAndCanSelectGatesThem) {
  CountingElement& e = MakeElement("E", 0, 0);
  Frames(1);
  fingers->Down(0, ScreenOf(0, 0));
  Frames(1);
  fingers->Up(0);
  Frames(1);
  EXPECT_TRUE(e.isSelected());
  EXPECT_TRUE(e.lastSelectionByFinger());
  // A tap on nothing lets it go.
  fingers->Down(0, ScreenOf(-3, 3));
  Frames(1);
  fingers->Up(0);
  Frames(1);
  EXPECT_FALSE(e.isSelected());
  EXPECT_TRUE(e.lastSelectionByFinger());
  e.setIsSelected(true);
  EXPECT_FALSE(e.lastSelectionByFinger());
  e.setIsSelected(false);
  e.setCanSelect(false);
  fingers->Down(0, ScreenOf(0, 0));
  Frames(1);
  fingers->Up(0);
  Frames(1);
  EXPECT_FALSE(e.isSelected());
  EXPECT_FALSE(e.fingerSelectable()->enabled());
}

TEST_F(ElementTest, SelectionOnlyGoesThroughSelectorsWhoseMaskHoldsTheLayer) {
  CountingElement& e = MakeElement("E", 0, 0);
  e.gameObject().SetLayer(9);
  for (engine::FingerSelector* s : engine::FingerSelector::Instances(scene)) s->query.layerMask = 1u << 8;
  auto& second = scene.CreateObject("Selector2").AddComponent<engine::FingerSelector>();
  second.query.layerMask = 1u << 9;
  auto& third = scene.CreateObject("Selector3").AddComponent<engine::FingerSelector>();
  third.query.layerMask = 1u << 9;
  e.setIsSelected(true);
  EXPECT_EQ(e.fingerSelectable()->selectors().size(), 2u);
  EXPECT_TRUE(second.IsSelected(e.fingerSelectable()));
  EXPECT_TRUE(third.IsSelected(e.fingerSelectable()));
}

TEST_F(ElementTest, LayoutRunsOncePerFrameAndAtOnceWhenAsked) {
  CountingElement& e = MakeElement("E", 0, 0);
  Frames(1);
  e.SetNeedUpdate(false);
  e.SetNeedUpdate(false);
  e.SetNeedUpdate(false);
  EXPECT_EQ(e.layouts, 0);
  Frames(1);
  EXPECT_EQ(e.layouts, 1);
  Frames(1);
  EXPECT_EQ(e.layouts, 1);
  e.SetNeedUpdate(true);
  EXPECT_EQ(e.layouts, 2);
  Frames(1);
  EXPECT_EQ(e.layouts, 3);
}

TEST_F(ElementTest, TouchTargetsNameTheirElement) {
  CountingElement& e = MakeElement("E", 0, 0);
  auto& child = scene.CreateObject("Button", &e.gameObject());
  child.AddComponent<engine::BoxCollider>().size = {0.2f, 0.5f, 0.2f};
  auto& target = child.AddComponent<TouchTarget>();
  target.parent = &e.gameObject();
  target.targe = &child;
  TouchTarget* found = e.screenQuery().Query<TouchTarget>(scene, ScreenOf(0, 0));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->parent.get(), &e.gameObject());
  // The element is still what the element query finds under the child.
  EXPECT_EQ(BaseActionElement::ElementUnder(scene, e.screenQuery(), ScreenOf(0, 0)), &e);
}

}  // namespace
}  // namespace quill
