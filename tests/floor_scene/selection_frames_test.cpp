/*
 * Exercises the selection frames drawn around floor-plan elements, and the Bezier line renderer,
 * inside a real scene with only the plan controller faked. The furniture tests share a helper that
 * builds a sofa, makes its frame from the registered template, then calls StartUp and
 * UpdateHandlePosition, in that order, before anything is measured. They then read back world
 * positions, hint lengths, activity flags and collider meshes. The door frame is wired together by
 * hand instead. The curve tests set control points and look at the 31 line positions, either
 * through Refresh or by stepping the scene.
 */
#include <gtest/gtest.h>

#include "engine/assets/template_registry.h"
#include "engine/scene/physics.h"
#include "engine/scene/scene.h"
#include "floor_scene/floor_scene_templates.h"
#include "floor_scene/length_hints.h"
#include "floor_scene/selection_frames.h"
#include "floor_scene/support/plan_fakes.h"

namespace quill {
namespace {

using engine::SceneObject;
using engine::Vector3;

class FrameTest : public ::testing::Test {
 protected:
  // The members declared below are already built when this body runs. Both registrations have to
  // come before Sofa, which dereferences the result of registry.Find without checking it.
  FrameTest() {
    controller.Register();
    RegisterFloorSceneTemplates(registry);
  }

  // A sofa 2 wide and 1 deep at (5, 0.1, 3), turned by `turn` about the vertical, with its frame.
  DecorationSelectBox& Sofa(float turn, bool mirrored = false) {
    // The collider goes on before the frame is started because it is the source of the frame's 2
    // by 1 size. StartUp comes before UpdateHandlePosition, and the turn passed there matches the
    // element's own, so tests that need a mismatch call UpdateHandlePosition again.
    SceneObject& element = scene.CreateObject("Sofa");
    element.transform().SetLocalPosition({5, 0.1f, 3});
    element.transform().SetLocalEulerAngles({0, turn, 0});
    const Vector3 mirror{1, 1, mirrored ? -1.0f : 1.0f};
    element.transform().SetLocalScale(mirror);
    element.AddComponent<engine::BoxCollider>().size = {2, 0.8f, 1};
    SceneObject* frame = (*registry.Find("DecorationSelectBoxLeftTemplate"))(scene, &element);
    frame->transform().SetLocalScale(mirror);  // the element hands the frame its mirroring
    auto& box = *frame->GetComponent<DecorationSelectBox>();
    box.StartUp();
    box.UpdateHandlePosition(turn);
    return box;
  }

  static Vector3 At(SceneObject* o) { return o->transform().position(); }

  engine::Scene scene;
  testing::FakePlanController controller;
  engine::TemplateRegistry registry;
};

// At each quarter turn a different named corner is the upper left one seen from above, and the
// hint edges turn so that they still start there. Lengths stay 2 and 1 because they follow the
// sofa's own sides, not the world axes.
TEST_F(FrameTest, MainCornerAndHintEdgesByTurn) {
  struct Row {
    float turn;
    const char* main;
    float horizonTurn, verticalTurn;
  };
  // The -90 row must agree with 270. In the 359.99 row rt is already about 0.0003 higher in z than
  // lt, yet lt is expected, so a strict comparison of z would fail it.
  for (const Row& r : {Row{0, "lt", 0, 0}, Row{90, "lb", 180, 0}, Row{180, "rb", 180, 180}, Row{270, "rt", 0, 180},
                       Row{-90, "rt", 0, 180}, Row{359.99f, "lt", 0, 0}}) {
    SCOPED_TRACE(r.turn);
    DecorationSelectBox& box = Sofa(r.turn);
    // fmod(-90, 90) is negative zero, which still equals 0, so that row counts as aligned. 359.99
    // leaves 89.99 and takes the unaligned path.
    const bool axisAligned = std::fmod(r.turn, 90.0f) == 0;
    SceneObject* main = box.MainCorner(axisAligned);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->name(), r.main);
    // Adding 360 before the fmod brings a negative angle into range, so -180 and 180 both compare
    // as 180.
    EXPECT_NEAR(std::fmod(box.HorizonRect->localEulerAngles().y + 360, 360.0f), r.horizonTurn, 1e-3);
    EXPECT_NEAR(std::fmod(box.VerticalRect->localEulerAngles().y + 360, 360.0f), r.verticalTurn, 1e-3);
    EXPECT_FLOAT_EQ(box.HorizonHintView->length, 2);
    EXPECT_FLOAT_EQ(box.VerticalHintView->length, 1);
    // The frame's parent is the sofa itself. Every row builds another at the same spot, so the old
    // one is destroyed and the scene stepped first.
    scene.Destroy(box.gameObject().parent());
    scene.Step(0.02f);
  }
}

// The expected corner follows from the centre (5, 3) and half sizes 1 and 0.5: lt is at x = 5 - 1
// = 4 and z = 3 + 0.5 = 3.5. Both hints run away from lt, the width along +x and the depth along
// -z.
TEST_F(FrameTest, UnturnedFrameHintsLieOnTheEdgesFromLt) {
  DecorationSelectBox& box = Sofa(0);
  const Vector3 lt = At(box.lt), rt = At(box.rt), lb = At(box.lb);
  EXPECT_NEAR(lt.x, 4, 1e-5);
  EXPECT_NEAR(lt.z, 3.5f, 1e-5);
  const Vector3 c{(lt.x + rt.x) / 2, lt.y, (lt.z + rt.z) / 2};
  EXPECT_EQ(box.HorizonHintView->positionIn2D(), c);  // not mirrored: on the edge
  EXPECT_EQ(box.HorizonHintView->center, c);
  EXPECT_EQ(box.HorizonHintView->direction, (Vector3{1, 0, 0}));
  const Vector3 d{(lt.x + lb.x) / 2, lt.y, (lt.z + lb.z) / 2};
  EXPECT_EQ(box.VerticalHintView->positionIn2D(), d);
  EXPECT_NEAR(box.VerticalHintView->direction.z, -1, 1e-6);
  EXPECT_NEAR(box.VerticalHintView->direction.x, 0, 1e-6);
  // Handles: pan at rb, scale at lb, rotate at rt, each 3 above the frame.
  EXPECT_NEAR(At(box.panHandler).x, At(box.rb).x, 1e-5);
  EXPECT_NEAR(At(box.panHandler).z, At(box.rb).z, 1e-5);
  EXPECT_NEAR(At(box.enlargeHandler).x, lb.x, 1e-5);
  EXPECT_NEAR(At(box.rotationHandler).z, rt.z, 1e-5);
  // The frame lies flat on the floor, so its local -z points up in the world. A local z of -3 is
  // therefore the same offset as the 3 in y checked next.
  EXPECT_FLOAT_EQ(box.panHandler->transform().localPosition().z, -3);
  EXPECT_NEAR(At(box.panHandler).y - lt.y, 3, 1e-5);
}

TEST_F(FrameTest, MirroredFramePushesTheWidthHintOut) {
  DecorationSelectBox& box = Sofa(0, true);
  ASSERT_TRUE(box.mirrored());
  EXPECT_EQ(box.MainCorner(true), box.lt);
  const Vector3 c = box.HorizonHintView->center;
  // The edge lies at z = 3.5 and the sofa's centre at z = 3, so a positive offset of 0.2 moves the
  // width hint outwards, to 3.7. The depth hint stays on its edge.
  EXPECT_NEAR(box.HorizonHintView->positionIn2D().z - c.z, 0.2f, 1e-5);  // away from the centre
  EXPECT_EQ(box.VerticalHintView->positionIn2D(), box.VerticalHintView->center);
}

// Relative to the centre, lt lands at about (-0.62, 0.93) and lb at (-1.12, 0.07). The highest
// corner is thus not the leftmost one, and the last check makes sure the case really separates the
// two.
TEST_F(FrameTest, ThirtyDegreesTakesTheHighestCornerWhateverItsX) {
  DecorationSelectBox& box = Sofa(30);
  SceneObject* main = box.MainCorner(false);
  for (SceneObject* c : {box.lt, box.lb, box.rt, box.rb}) EXPECT_LE(At(c).z, At(main).z + 1e-6f);
  EXPECT_EQ(main, box.lt);  // Ry(30) lifts the left end
  EXPECT_FALSE(At(main).x == std::min({At(box.lt).x, At(box.lb).x, At(box.rt).x, At(box.rb).x}));
}

// An axis-aligned angle with corners off axis (a turned parent): no corner passes both tests, and
// the hints still take the corner of largest z.
TEST_F(FrameTest, NoMatchingCornerFallsBackToLargestZ) {
  // The sofa is turned by 10 while the frame is told 0. Relative to the centre, lt is then highest
  // at z of about 0.67, but lb is leftmost at x of about -1.07 against -0.90.
  DecorationSelectBox& box = Sofa(10);
  box.UpdateHandlePosition(0);
  SceneObject* main = box.MainCorner(true);
  ASSERT_NE(main, nullptr);
  for (SceneObject* c : {box.lt, box.lb, box.rt, box.rb}) EXPECT_LE(At(c).z, At(main).z + 1e-6f);
  EXPECT_GT(box.HorizonHintView->length, 0);
}

// One frame goes through all the rows, so each state has to switch parts back on as well as off.
// Panning hides the scale handle, for example, and EnLarging must show it again.
TEST_F(FrameTest, BeSelectedTable) {
  DecorationSelectBox& box = Sofa(0);
  struct Row {
    DecorationOperateState state;
    bool line, back, pan, scale, rotate, hints;
  };
  for (const Row& r : {Row{DecorationOperateState::Panning, true, false, true, false, false, false},
                       Row{DecorationOperateState::EnLarging, false, false, false, true, false, true},
                       Row{DecorationOperateState::Rotating, false, false, false, false, true, false},
                       Row{DecorationOperateState::Non, false, true, true, true, true, true}}) {
    SCOPED_TRACE(static_cast<int>(r.state));
    box.beSelected(r.state);
    EXPECT_EQ(box.lineView->activeSelf(), r.line);
    EXPECT_EQ(box.backView->activeSelf(), r.back);
    EXPECT_EQ(box.panHandler->activeSelf(), r.pan);
    EXPECT_EQ(box.enlargeHandler->activeSelf(), r.scale);
    EXPECT_EQ(box.rotationHandler->activeSelf(), r.rotate);
    EXPECT_EQ(box.HorizonHintView->gameObject().activeSelf(), r.hints);
    EXPECT_EQ(box.VerticalHintView->gameObject().activeSelf(), r.hints);
  }
  // Any other value changes no activity, but the line width still follows the controller.
  controller.SetZoom(0.25f);
  // The last row left the frame in Non, so a back view that is still active shows that the value 7
  // switched nothing.
  box.beSelected(static_cast<DecorationOperateState>(7));
  EXPECT_TRUE(box.backView->activeSelf());
  EXPECT_FLOAT_EQ(box.HorizonHintView->width_line(), controller.wall2DLineWidth());
}

// Sofa has already called StartUp once. The test changes what that call set, then starts the frame
// again by hand and through the scene step. A repeated setup would hide the line view, restore the
// 2 by 1 size or replace the mesh.
TEST_F(FrameTest, SecondStartUpChangesNothingAndTouchBoxes) {
  DecorationSelectBox& box = Sofa(0);
  EXPECT_FALSE(box.lineView->activeSelf());
  EXPECT_EQ(box.boxBoundsRect->size(), (engine::Vector2{2, 1}));
  ASSERT_TRUE(box.backMesh->sharedMesh);
  EXPECT_EQ(box.backMesh->sharedMesh->name, "Decoration-collider");
  EXPECT_EQ(box.PanMesh->sharedMesh->name, "DecorationHandle-collider");
  EXPECT_EQ(box.ScaleMesh->sharedMesh->name, "DecorationScaleHandle-collider");
  EXPECT_EQ(box.RotationMesh->sharedMesh->name, "DecorationRotationHandle-collider");
  // Extents are half sizes, hence the doubling. The touch box takes the sofa's width and depth,
  // while its thickness is 0.3 and not the sofa's height of 0.8.
  const engine::Bounds b = box.backMesh->sharedMesh->bounds();
  EXPECT_NEAR(b.extents.x * 2, 2, 1e-5);
  EXPECT_NEAR(b.extents.y * 2, 1, 1e-5);
  EXPECT_NEAR(b.extents.z * 2, 0.3f, 1e-5);
  EXPECT_EQ(box.backMesh->sharedMesh->colors.front(), (engine::Color{1, 0, 0, 1}));

  box.lineView->SetActive(true);
  box.boxBoundsRect->SetSizeDelta({7, 7});
  const auto mesh = box.backMesh->sharedMesh;
  box.StartUp();
  scene.Step(0.02f);  // the frame's own start
  EXPECT_TRUE(box.lineView->activeSelf());
  EXPECT_EQ(box.boxBoundsRect->sizeDelta(), (engine::Vector2{7, 7}));
  EXPECT_EQ(box.backMesh->sharedMesh, mesh);
}

// Mirroring moves the arrow by 1 plus twice its height and turns it over; an arrow 0.5 high would
// move by 2. Unmirroring must take back exactly that amount, which is why the last adjustment is
// remembered.
TEST_F(FrameTest, ArrowMirrorAdjustRoundTrip) {
  DecorationSelectBox& box = Sofa(0);
  auto& arrow = box.arrowImage->rectTransform();
  const float origin = box.originArrowPositionY;
  box.transform().SetLocalScale({1, 1, -1});
  box.UpdateArrowImage();
  const float adjust = 1 + 2 * arrow.size().y;
  EXPECT_FLOAT_EQ(box.lastArrowImageAdjustY, adjust);
  EXPECT_FLOAT_EQ(arrow.anchoredPosition().y, origin + adjust);
  EXPECT_NEAR(arrow.localEulerAngles().z, 180, 1e-3);
  // Called while the arrow is still displaced, so the adjustment has to be left out of the stored
  // origin. Storing the raw position would leave the arrow off by that amount after unmirroring.
  box.UpdateOriginArrowPositionY();
  EXPECT_NEAR(box.originArrowPositionY, origin, 1e-6);
  box.transform().SetLocalScale({1, 1, 1});
  box.UpdateArrowImage();
  EXPECT_NEAR(arrow.anchoredPosition().y, origin, 1e-6);
  EXPECT_FLOAT_EQ(box.lastArrowImageAdjustY, 0);
  EXPECT_NEAR(arrow.localEulerAngles().z, 0, 1e-3);
}

// With a zero collider all four corners coincide and the edges have no length to normalise. The
// direction must come out as zero, the hint stays hidden, and no NaN may reach the positions.
TEST_F(FrameTest, ZeroSizeAndCoplanarFramesStayFinite) {
  SceneObject& element = scene.CreateObject("Flat");
  element.AddComponent<engine::BoxCollider>().size = {0, 0, 0};
  SceneObject* frame = (*registry.Find("DecorationSelectBoxLeftTemplate"))(scene, &element);
  auto& box = *frame->GetComponent<DecorationSelectBox>();
  box.StartUp();
  box.UpdateHandlePosition(0);
  EXPECT_EQ(box.HorizonHintView->direction, Vector3::zero);
  EXPECT_FALSE(box.HorizonHintView->shown());
  for (float v : {box.HorizonHintView->positionIn2D().x, box.VerticalHintView->positionIn2D().z,
                  At(box.panHandler).x})
    EXPECT_TRUE(std::isfinite(v));
}

// Doors differing in width, height and depth must both get a touch box 0.3 thick, with only its
// width following the door. StartUp alone also places the pan handle: for the first door at x = 1
// + 0.45 and z = 1 - 0.05.
TEST_F(FrameTest, OpeningFrameTouchBoxIsThinWhateverTheDoor) {
  for (Vector3 size : {Vector3{0.9f, 2, 0.1f}, Vector3{3, 2.4f, 0.5f}}) {
    SceneObject& door = scene.CreateObject("Door");
    door.transform().SetPosition({1, 0, 1});
    door.AddComponent<engine::BoxCollider>().size = size;
    SceneObject& frame = scene.CreateObject("OpeningSelectBox", &door);
    auto& box = frame.AddComponent<OpeningSelectBox>();
    SceneObject& canvas = scene.CreateObject("Canvas", &frame);
    // Pitching the canvas by 90 degrees lays its rects on the floor, so a rect's height runs along
    // world z.
    canvas.transform().SetLocalEulerAngles({90, 0, 0});
    auto& bounds = engine::UseRect(scene.CreateObject("Bounds", &canvas));
    box.boxBoundsRect = &bounds;
    auto& back = engine::UseRect(scene.CreateObject("Back", &bounds.gameObject()));
    // Stretched anchors with a zero size delta make this rect as large as the bounds, whatever
    // size StartUp gives them.
    back.SetAnchors({0, 0}, {1, 1});
    back.SetSizeDelta({0, 0});
    box.backPanRect = &back;
    box.backMesh = &back.gameObject().AddComponent<engine::MeshCollider>();
    auto& lineView = scene.CreateObject("LineView", &bounds.gameObject());
    auto& backView = scene.CreateObject("BackView", &bounds.gameObject());
    box.lineView = &lineView;
    box.backView = &backView;
    // Each corner is pinned to one anchor point, so it follows the bounds when they are resized.
    // The names are plain character pointers, so they go through string_view to compare text and
    // not addresses.
    for (auto [name, at] : {std::pair{"lt", engine::Vector2{0, 1}}, {"rt", {1, 1}}, {"lb", {0, 0}}, {"rb", {1, 0}}}) {
      auto& c = engine::UseRect(scene.CreateObject(name, &bounds.gameObject()));
      c.SetAnchors(at, at);
      c.SetSizeDelta({0, 0});
      (std::string_view(name) == "lt" ? box.lt : std::string_view(name) == "rt" ? box.rt
                                                 : std::string_view(name) == "lb" ? box.lb : box.rb) = &c.gameObject();
    }
    auto& pan = engine::UseRect(scene.CreateObject("Pan", &canvas));
    box.panHandler = &pan.gameObject();
    box.StartUp();
    ASSERT_TRUE(box.backMesh->sharedMesh);
    EXPECT_EQ(box.backMesh->sharedMesh->name, "Opening-collider");
    EXPECT_NEAR(box.backMesh->sharedMesh->bounds().extents.z * 2, 0.3f, 1e-5);
    EXPECT_NEAR(box.backMesh->sharedMesh->bounds().extents.x * 2, size.x, 1e-5);
    EXPECT_FALSE(lineView.activeSelf());
    EXPECT_NEAR(pan.position().x, 1 + size.x / 2, 1e-5);  // largest x
    EXPECT_NEAR(pan.position().z, 1 - size.z / 2, 1e-5);  // smallest z
    box.beSelected(true);
    EXPECT_TRUE(lineView.activeSelf());
    EXPECT_FALSE(backView.activeSelf());
    box.beSelected(false);
    EXPECT_FALSE(lineView.activeSelf());
    EXPECT_TRUE(backView.activeSelf());
  }
}

// Members are initialised in the order declared, and each one here uses an earlier one. The line
// renderer is on the object before the curve, which is expected to pick it up by itself.
class CurveTest : public ::testing::Test {
 protected:
  engine::Scene scene;
  SceneObject& object = scene.CreateObject("Arc");
  engine::LineRenderer& line = object.AddComponent<engine::LineRenderer>();
  BezierCurve& curve = object.AddComponent<BezierCurve>();
};

TEST_F(CurveTest, PointCountsAndEnds) {
  EXPECT_EQ(curve.lineRenderer, &line);
  EXPECT_EQ(line.positionCount(), 31);
  struct Row {
    std::vector<Vector3> points;
    bool curve;
  };
  // Three points give a quadratic and four a cubic; two or five give no curve. The five-point row
  // follows a drawn one, so the old positions must be overwritten with zeros and not just left
  // alone.
  for (const Row& r : {Row{{{1, 0, 0}, {2, 0, 0}}, false},
                       Row{{{1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, true},
                       Row{{{1, 0, 0}, {1, 0, 0.5f}, {0.5f, 0, 1}, {0, 0, 1}}, true},
                       Row{{{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}}, false}}) {
    SCOPED_TRACE(r.points.size());
    curve.points = r.points;
    curve.Refresh();
    ASSERT_EQ(line.positionCount(), 31);
    if (!r.curve) {
      for (const Vector3& p : line.positions) EXPECT_EQ(p, Vector3::zero);
      continue;
    }
    EXPECT_EQ(line.positions.front(), r.points.front());  // t = 0
    EXPECT_EQ(line.positions.back(), r.points.back());    // t = 1
  }
  // The quadratic's middle point is the average of the two lerps.
  EXPECT_EQ(BezierCurve::quardaticBezier({0, 0, 0}, {1, 0, 1}, {2, 0, 0}, 0.5f), (Vector3{1, 0, 0.5f}));
  // At t = 0.5 the four weights are 1/8, 3/8, 3/8 and 1/8, so x = 3/8 + 1/8 = 0.5 and z = 3/8 +
  // 3/8 = 0.75.
  EXPECT_EQ(BezierCurve::cubicBezier({0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}, 0.5f), (Vector3{0.5f, 0, 0.75f}));
}

TEST_F(CurveTest, RedrawsOnlyWhenThePointsChange) {
  curve.points = {{1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
  scene.Step(0.02f);
  scene.Step(0.02f);
  // The second step saw the same points and must not count as a redraw.
  EXPECT_EQ(curve.redrawCount(), 1);
  // The vector keeps its size and storage here, so the change can be noticed only by comparing the
  // point values with those drawn last.
  curve.points[1] = {2, 0, 2};  // written in place, as the door element does
  scene.Step(0.02f);
  EXPECT_EQ(curve.redrawCount(), 2);
  // Index 15 of 0 to 30 is t = 0.5, where the moved control point has weight 1/2: x = 1/4 + 1 =
  // 1.25, and z is the same.
  EXPECT_EQ(line.positions[15], BezierCurve::quardaticBezier({1, 0, 0}, {2, 0, 2}, {0, 0, 1}, 0.5f));
  curve.points.assign(3, Vector3::zero);  // collapses the arc to a point
  scene.Step(0.02f);
  for (const Vector3& p : line.positions) EXPECT_EQ(p, Vector3::zero);
}

}  // namespace
}  // namespace quill
