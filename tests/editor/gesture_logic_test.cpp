// The editor's finger gestures with scripted fingers: taps start nothing, drags begin and end
// once on the element under the finger, a second finger or switching the gestures off ends the
// drag once, and a drag from an empty spot pans the 2D view at its height.
#include <string>
#include <vector>

#include "app_controller/controller_fixture.h"
#include "editor/floor2d_editor.h"
#include "editor/floor2d_editor_gesture_logic.h"
#include "engine/scene/physics.h"
#include "engine/touch/finger_sources.h"
#include "engine/touch/touch.h"
#include "floor_scene/base_action_element.h"

namespace quill::testing {
namespace {

// Scripted fingers are fed to the scene's touch input, and each stepped frame lets the editor's
// gesture logic react to them. Results are seen from three sides: the states a probe element
// receives, the begin and end callbacks that fill a trace, and the camera or zoom of the
// controller. A test places its elements, turns plan points into screen points, then alternates
// finger changes with frames, since a change counts once a frame has run.
class ProbeElement final : public BaseActionElement {
 public:
  std::vector<FingerGestureState> states;
  // Read at every CanHandlePanGesture call, so a test can flip it while a finger is down.
  bool accepts = true;
  bool CanHandlePanGesture() override { return accepts; }
  void HandlePanGesture(const FingerGesture& gesture, engine::Vector3) override { states.push_back(gesture.state); }
};

class GestureTest : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    object = &scene.CreateObject("AppController");
    // The controller is added to an inactive object so that its camera, its editor and the finger
    // source are in place before activation starts it.
    object->SetActive(false);
    controller = &object->AddComponent<AppController>();
    auto& camObject = scene.CreateObject("Camera2D");
    camObject.transform().SetPositionAndRotation({0, 20, 0}, engine::Quaternion::Euler(90, 0, 0));
    camera = &camObject.AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 5;
    controller->camera2DRef = engine::Ref<engine::Camera>(camera);
    auto& editorObject = scene.CreateObject("Floor2DEditor_Vertical");
    editor = &editorObject.AddComponent<Floor2DEditor>();
    controller->floor2DEditor = controller->floor2DEditor_Vertical = editor;
    fingers = std::make_shared<engine::ScriptedFingers>();
    engine::Touch::Of(scene).SetSource(fingers);
    object->SetActive(true);
    scene.Step(0.02f);
    logic = editor->gestureLogic();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
    // pointer unchecked.
    ASSERT_NE(logic, nullptr);
    logic->traceElementPanBeginAction = [this](BaseActionElement*) { trace.push_back("begin"); };
    logic->traceElementPanEndAction = [this](BaseActionElement*) { trace.push_back("end"); };
    logic->SetupAllGestureEnable(true);
  }
  // The returned reference belongs to the scene object; the collider is what gives the finger
  // something to hit.
  ProbeElement& MakeElement(float x, float z) {
    auto& o = scene.CreateObject("Probe");
    o.transform().SetPosition({x, 0, z});
    o.AddComponent<engine::BoxCollider>().size = {1, 0.1f, 1};
    return o.AddComponent<ProbeElement>();
  }
  // Tests take this point before a drag and keep it, because panning moves the camera and would
  // change the result.
  engine::Vector2 ScreenOf(float x, float z) const {
    const engine::Vector3 s = camera->WorldToScreenPoint({x, 0, z});
    return {s.x, s.y};
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Step(0.05f);
  }

  engine::Camera* camera = nullptr;
  Floor2DEditor* editor = nullptr;
  Floor2DEditorGestureLogic* logic = nullptr;
  std::shared_ptr<engine::ScriptedFingers> fingers;
  std::vector<std::string> trace;
};

TEST_F(GestureTest, TapStartsNoDragAndADragBeginsAndEndsOnce) {
  ProbeElement& element = MakeElement(0, 0);
  const engine::Vector2 p = ScreenOf(0, 0);
  // The finger rests for two frames, 0.1 s, without moving, so neither the element nor the trace
  // may see a drag.
  fingers->Down(0, p);
  Frames(2);
  fingers->Up(0);
  Frames(2);
  EXPECT_TRUE(element.states.empty());
  EXPECT_TRUE(trace.empty());

  fingers->Down(0, p);
  Frames(1);
  for (int i = 1; i <= 3; ++i) {
    fingers->Move(0, {p.x + 10.0f * i, p.y});
    Frames(1);
  }
  fingers->Up(0);
  Frames(2);
  // Fatal, because front() and back() on an empty vector would be undefined.
  ASSERT_GE(element.states.size(), 3u);
  EXPECT_EQ(element.states.front(), FingerGestureState::Began);
  EXPECT_EQ(element.states.back(), FingerGestureState::Ended);
  EXPECT_EQ(trace, (std::vector<std::string>{"begin", "end"}));
}

TEST_F(GestureTest, SecondFingerOrSwitchingOffEndsTheDragOnce) {
  ProbeElement& element = MakeElement(0, 0);
  const engine::Vector2 p = ScreenOf(0, 0);
  fingers->Down(0, p);
  Frames(1);
  fingers->Move(0, {p.x + 10, p.y});
  Frames(1);
  // Finger 0 stays down, so the end must come from the second finger alone; the three frames leave
  // time for a wrong second end to show.
  fingers->Down(1, {p.x + 200, p.y});
  Frames(3);
  EXPECT_EQ(trace, (std::vector<std::string>{"begin", "end"}));
  EXPECT_EQ(std::count(element.states.begin(), element.states.end(), FingerGestureState::Ended), 1);
  // Both fingers must be up before the next drag. The trace is cleared for it but the element's
  // states are not, which is why Ended is counted above.
  fingers->UpAll();
  Frames(2);

  trace.clear();
  fingers->Down(0, p);
  Frames(1);
  fingers->Move(0, {p.x + 10, p.y});
  Frames(1);
  logic->SetupAllGestureEnable(false);
  // The finger keeps moving after the switch-off, which must neither start a new drag nor report
  // another end.
  fingers->Move(0, {p.x + 20, p.y});
  Frames(2);
  EXPECT_EQ(trace, (std::vector<std::string>{"begin", "end"}));
}

TEST_F(GestureTest, DragFromAnEmptySpotPansTheViewAtItsHeight) {
  MakeElement(3, 3);
  const engine::Vector3 before = camera->transform().position();
  const engine::Vector2 p = ScreenOf(-2, 0);
  fingers->Down(0, p);
  Frames(1);
  for (int i = 1; i <= 4; ++i) {
    fingers->Move(0, {p.x + 20.0f * i, p.y});
    Frames(1);
  }
  fingers->Up(0);
  Frames(1);
  const engine::Vector3 after = camera->transform().position();
  EXPECT_FLOAT_EQ(after.y, before.y);
  // Summing both absolute shifts accepts a pan in either direction along either axis.
  EXPECT_GT(std::abs(after.x - before.x) + std::abs(after.z - before.z), 0.05f);
  EXPECT_TRUE(trace.empty());
}

// Two fingers spreading to twice their distance double the zoom; pinching far in stops at the
// controller's limit.
TEST_F(GestureTest, PinchScalesTheZoomWithinItsRange) {
  const float before = controller->floor2DScale();
  const engine::Vector2 c = ScreenOf(0, 0);
  fingers->Down(0, {c.x - 50, c.y});
  fingers->Down(1, {c.x + 50, c.y});
  Frames(1);
  fingers->Move(0, {c.x - 100, c.y});
  fingers->Move(1, {c.x + 100, c.y});
  Frames(1);
  EXPECT_NEAR(controller->floor2DScale(), std::min(before * 2, AppController::floor2DScaleMax), 1e-3f);
  for (int i = 0; i < 20; ++i) {
    // Each finger moves in by 4.5 px a frame, 90 px in 20 frames, so the distance falls from 200
    // to 20 px. That is a fifth of the starting 100 px, enough to end below the starting zoom.
    fingers->Move(0, {c.x - 100.0f + 4.5f * static_cast<float>(i + 1), c.y});
    fingers->Move(1, {c.x + 100.0f - 4.5f * static_cast<float>(i + 1), c.y});
    Frames(1);
  }
  fingers->UpAll();
  Frames(1);
  EXPECT_GE(controller->floor2DScale(), controller->floor2DScaleMin() - 1e-6f);
  EXPECT_LT(controller->floor2DScale(), before);
}

}  // namespace
}  // namespace quill::testing

namespace quill::testing {
namespace {

TEST_F(GestureTest, ARecordOpenedIsClosedEvenWhenTheElementStopsAcceptingDrags) {
  ProbeElement& element = MakeElement(0, 0);
  const engine::Vector2 p = ScreenOf(0, 0);
  fingers->Down(0, p);
  Frames(1);
  fingers->Move(0, {p.x + 10, p.y});
  Frames(1);
  element.accepts = false;  // e.g. deselected while the finger is still down
  fingers->Move(0, {p.x + 20, p.y});
  Frames(1);
  fingers->Up(0);
  Frames(2);
  EXPECT_EQ(trace, (std::vector<std::string>{"begin", "end"}));

  // An element that starts accepting mid-drag opened no record and closes none.
  trace.clear();
  // The element still refuses drags here, left so by the first half, so this drag starts without a
  // record.
  fingers->Down(0, p);
  Frames(1);
  fingers->Move(0, {p.x + 10, p.y});
  Frames(1);
  element.accepts = true;
  fingers->Move(0, {p.x + 20, p.y});
  Frames(1);
  fingers->Up(0);
  Frames(2);
  EXPECT_TRUE(trace.empty());
}

}  // namespace
}  // namespace quill::testing
