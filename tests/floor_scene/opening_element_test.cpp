/*
 * Checks the 2D plan symbols of doors and windows, then the fitting of their 3D models. The symbol
 * tests create an element from an opening model, step the scene and call LazyUpdate, and only then
 * read the layout. Image rects are relative to the opening's centre, while arc points and the
 * touch centre are in world coordinates. The model tests scale a template's root before stepping
 * the scene, then measure the parts in world space to see which sizes survive the scaling.
 */
#include "floor_scene/opening_element.h"

#include <gtest/gtest.h>

#include <cmath>

#include "floor_scene/door_models.h"
#include "floor_scene/polygon_segments_renderer.h"
#include "floor_scene/selection_frames.h"
#include "floor_scene/support/element_fixture.h"
#include "floor_scene/support/log_records.h"
#include "model/opening_model.h"

namespace quill {
namespace {

using engine::Vector2;
using engine::Vector3;

// Failures are reported at these lines and not at the caller's, so loops rely on SCOPED_TRACE to
// tell which case failed.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class OpeningElementTest : public testing::ElementTest {
 protected:
  // Returns an element that is already laid out. Anything the layout reads, such as the zoom, must
  // be set before this call, or the caller has to run LazyUpdate again.
  OpeningElement& MakeOpening(const std::string& id, OpeningType type, Vector3 start, Vector3 end) {
    auto model = std::make_shared<OpeningModel>(type, start, end, 2.0f, id);
    OpeningElement* e = OpeningElement::Instantiate(scene, nullptr, model);
    // EXPECT is used because the ASSERT macros return without a value, which does not compile in a
    // function returning a reference.
    EXPECT_NE(e, nullptr) << id;
    e->setOpeningWithoutUpdate(model);
    scene.Step(0.02f);
    e->LazyUpdate();
    return *e;
  }
  // One pixel at zoom 1 is 0.01; the plan's line is two pixels.
  const float w = 0.02f;
};

TEST_F(OpeningElementTest, SingleDoorLeafArcAndTouchBoxFollowTheMirrors) {
  struct Case {
    bool along, across;
    float leafX;       // leaf centre on the canvas (the canvas mirrors it)
    Vector3 arc0, arc1, arc2;
    Vector2 touch;
    Vector3 canvasScale;
  };
  // The leaf's height is a fixed share of the opening's 0.9 m, and its width follows from the
  // sprite's proportions: 0.852 x 16 / 128 = 0.107.
  const float Hd = 0.9467456f * 0.9f;  // 0.852
  const float Wd = Hd * 16 / 128;      // the leaf sprite is 16 by 128
  // The arc starts at the leaf's tip, half a line width below its top, passes the corner and ends
  // on the wall's line. Flipping along the wall turns x into 0.9 - x, and flipping across it
  // negates z. The leaf's rect is the same in every row because the canvas scale does the
  // mirroring, whereas the arc points carry it themselves.
  const Case cases[] = {
      {false, false, -0.45f + Wd / 2, {Wd / 2, 1.2f, Hd - w / 2}, {0.9f, 1.2f, Hd}, {0.9f, 1.2f, 0}, {0.45f, Hd / 2}, {1, 1, 1}},
      {true, false, -0.45f + Wd / 2, {0.9f - Wd / 2, 1.2f, Hd - w / 2}, {0, 1.2f, Hd}, {0, 1.2f, 0}, {0.45f, Hd / 2}, {-1, 1, 1}},
      {false, true, -0.45f + Wd / 2, {Wd / 2, 1.2f, -(Hd - w / 2)}, {0.9f, 1.2f, -Hd}, {0.9f, 1.2f, 0}, {0.45f, -Hd / 2}, {1, -1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "along " << c.along << " across " << c.across);
    // The model is built here instead of through MakeOpening because the flips have to be set
    // before the element is laid out.
    auto model = std::make_shared<OpeningModel>(OpeningType::Door, Vector3{0, 0, 0}, Vector3{0.9f, 0, 0}, 2.0f, "single_door");
    model->SetIsFlipAlongDirection(c.along);
    model->SetIsFlipCrossDirection(c.across);
    OpeningElement* e = OpeningElement::Instantiate(scene, nullptr, model);
    ASSERT_NE(e, nullptr);
    scene.Step(0.02f);
    e->LazyUpdate();
    EXPECT_NEAR(e->symbolHeight(), 0.852f, 1e-3f);
    EXPECT_NEAR(e->sideImageRect(0).size.y, Hd, 1e-5f);
    EXPECT_NEAR(e->sideImageRect(0).size.x, Wd, 1e-5f);
    EXPECT_NEAR(e->sideImageRect(0).center.x, c.leafX, 1e-5f);
    EXPECT_NEAR(e->sideImageRect(0).center.y, Hd / 2, 1e-5f);
    ASSERT_EQ(e->curve(0)->points.size(), 3u);
    ExpectNear(e->curve(0)->points[0], c.arc0);
    ExpectNear(e->curve(0)->points[1], c.arc1);
    ExpectNear(e->curve(0)->points[2], c.arc2);
    EXPECT_NEAR(e->touchCenter().x, c.touch.x, 1e-4f);
    EXPECT_NEAR(e->touchCenter().y, c.touch.y, 1e-4f);
    ExpectNear(e->sideCanvas()->transform().localScale(), c.canvasScale);
    // The touch box: L along, 1.1 x the leaf across, on the swing side.
    const engine::Bounds b = e->meshCollider()->sharedMesh->bounds();
    // The box is deeper than the leaf but centred on half of it, so it reaches a little past both
    // ends: for the unflipped door, from z = -0.043 to z = 0.895.
    EXPECT_NEAR(b.size().x, 0.9f, 1e-4f);
    EXPECT_NEAR(b.size().z, 1.1f * Hd, 1e-4f);
    EXPECT_NEAR(b.size().y, 0.3f, 1e-4f);
    EXPECT_NEAR(b.center.z, c.touch.y, 1e-4f);
    EXPECT_EQ(e->meshCollider()->sharedMesh->name, "Opening-collider");
  }
}

TEST_F(OpeningElementTest, DoubleDoorArcsMeetAtTheCentreAndBothAreParked) {
  OpeningElement& e = MakeOpening("double_door", OpeningType::Door, {0, 0, 0}, {1.2f, 0, 0});
  // Each leaf is 0.575 high and 0.072 wide, and the two stand at opposite ends of the opening.
  const float Hd = 0.4790419f * 1.2f, Wd = Hd * 16 / 128;
  EXPECT_NEAR(e.sideImageRect(0).center.x, -0.6f + Wd / 2, 1e-5f);
  EXPECT_NEAR(e.sideImageRect(1).center.x, 0.6f - Wd / 2, 1e-5f);
  ExpectNear(e.curve(0)->points[0], {Wd / 2, 1.2f, Hd - w / 2});
  ExpectNear(e.curve(1)->points[0], {1.2f - Wd / 2, 1.2f, Hd - w / 2});
  for (int i = 0; i < 2; ++i) {
    // Both arcs share their corner and end point at x = 0.6, the middle of the 1.2 m opening.
    ExpectNear(e.curve(i)->points[1], {0.6f, 1.2f, Hd});
    ExpectNear(e.curve(i)->points[2], {0.6f, 1.2f, 0});
  }
  // Clearing moves whatever points the curves still hold to the origin.
  e.clearCurve();
  for (int i = 0; i < 2; ++i)
    for (const Vector3& p : e.curve(i)->points) ExpectNear(p, {});
}

TEST_F(OpeningElementTest, SymbolSizesFromTheSpritesPerKind) {
  struct Case {
    const char* id;
    OpeningType type;
    float H;  // type scale x sprite height over the widths
    std::vector<SymbolRect> rects;
    Vector2 drawn0;  // the first image's drawn size
  };
  const float L = 1.92f;
  // Zoomed in, every band is deeper on the screen than a window's least depth.
  controller.SetZoom(2);
  // At zoom 2 the least window depth is 14 x 0.01 / 2 = 0.07 m, below every window band here. The
  // casement's two panes and middle bar add up to the full width, 89 + 14 + 89 = 192, which puts
  // each pane's centre 14 / 2 + 89 / 2 = 51.5 from the middle. The bay window's centre is at half
  // its depth, so it stands to one side of the wall. The blinds' image is drawn at its rect's size
  // divided by 1.5.
  const Case cases[] = {
      {"sliding_door", OpeningType::Door, 1.2f * 24 / 192, {{{-L / 4, 0}, {L / 2, 0.15f}}, {{L / 4, 0}, {L / 2, 0.15f}}}, {L / 2, 0.15f}},
      {"casement_window", OpeningType::Window, 1.5f * 32 / 192,
       {{{-L * 51.5f / 192, 0}, {L * 89 / 192, 0.25f}}, {{L * 51.5f / 192, 0}, {L * 89 / 192, 0.25f}}, {{0, 0}, {L * 14 / 192, 0.25f}}},
       {L * 89 / 192, 0.25f}},
      {"blinds", OpeningType::Window, 0.8f / 6, {{{0, 0}, {L, 0.8f / 6}}}, {L / 1.5f, 0.8f / 6 / 1.5f}},
      {"bay_window", OpeningType::Window, 2.0f / 3, {{{0, 1.0f / 3}, {L, 2.0f / 3}}}, {L, 2.0f / 3}},
      {"archway", OpeningType::Door, 0.9f / 8, {{{0, 0}, {L, 0.9f / 8}}}, {L, 0.9f / 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // The opening is placed away from the origin, so rects still centred around 0 show that they
    // do not depend on its position.
    OpeningElement& e = MakeOpening(c.id, c.type, {1, 0, 1}, {1 + L, 0, 1});
    EXPECT_NEAR(e.sideCanvasRect().size.x, L, 1e-5f);
    EXPECT_NEAR(e.sideCanvasRect().size.y, c.H, 1e-5f);
    for (size_t i = 0; i < c.rects.size(); ++i) {
      EXPECT_NEAR(e.sideImageRect(static_cast<int>(i)).center.x, c.rects[i].center.x, 1e-5f) << i;
      EXPECT_NEAR(e.sideImageRect(static_cast<int>(i)).center.y, c.rects[i].center.y, 1e-5f) << i;
      EXPECT_NEAR(e.sideImageRect(static_cast<int>(i)).size.x, c.rects[i].size.x, 1e-5f) << i;
      EXPECT_NEAR(e.sideImageRect(static_cast<int>(i)).size.y, c.rects[i].size.y, 1e-5f) << i;
    }
    EXPECT_NEAR(e.sideImage(0)->size.x, c.drawn0.x, 1e-5f);
    EXPECT_NEAR(e.sideImage(0)->size.y, c.drawn0.y, 1e-5f);
  }
}

TEST_F(OpeningElementTest, AWindowBandKeepsItsLeastDepthOnTheScreenAndMasksTheWall) {
  // This length happens to equal the 0.8 in the blinds' depth, but the depth does not follow it:
  // the blinds are 0.8 / 6 deep at a length of 1.92 as well.
  const float L = 0.8f;
  struct Case {
    const char* id;
    OpeningType type;
    float zoom;
    float H;  // the canvas height: the sprites' band, or 14 pixels when that is deeper
  };
  // The least depth is 14 pixels of 0.01 / zoom metres: 0.56 m at zoom 0.25 and 0.28 m at 0.5. At
  // zoom 4 it is only 0.035 m, less than the blinds' 0.133 m. The sliding door stays at 0.15 m
  // although 14 pixels would be 0.56 m.
  const Case cases[] = {
      // Zoomed out a band of 0.133 m is a few pixels: it is drawn 14 pixels deep.
      {"blinds", OpeningType::Window, 0.25f, 14 * 0.01f / 0.25f},
      {"floor_to_ceiling_window", OpeningType::Window, 0.5f, 14 * 0.01f / 0.5f},
      // Zoomed in the band is deeper than that and keeps its own depth.
      {"blinds", OpeningType::Window, 4, 0.8f / 6},
      // A door keeps its sprites' depth at every zoom.
      {"sliding_door", OpeningType::Door, 0.25f, 1.2f * 24 / 192},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.id << " at zoom " << c.zoom);
    controller.SetZoom(c.zoom);
    OpeningElement& e = MakeOpening(c.id, c.type, {0, 0, 0}, {L, 0, 0});
    EXPECT_NEAR(e.sideCanvasRect().size.y, c.H, 1e-5f);
    EXPECT_NEAR(e.sideImageRect(0).size.y, c.H, 1e-5f);
    // The mask runs the opening's length, over the wall's line.
    ASSERT_NE(e.lineView, nullptr);
    EXPECT_NEAR(e.lineViewRect().size.x, L, 1e-5f);
    // Only a lower bound is checked: the mask must be at least as wide as the plan's line, with a
    // small allowance for float rounding.
    EXPECT_GE(e.lineViewRect().size.y, w - 1e-6f);
    EXPECT_FALSE(e.lineView->activeSelf());
    // The mask follows the adsorbed state in both directions, so an opening that is not adsorbed
    // leaves the wall's line visible.
    e.setIsAdsorb(true);
    EXPECT_TRUE(e.lineView->activeSelf());
    e.setIsAdsorb(false);
    EXPECT_FALSE(e.lineView->activeSelf());
  }
}

TEST_F(OpeningElementTest, WindowLineOnlyWhileSelectedAndTheFrameTurnsWithTheWall) {
  OpeningElement& e = MakeOpening("casement_window", OpeningType::Window, {0, 0, 0}, {0, 0, 1.2f});
  EXPECT_FALSE(e.windowLine()->activeSelf());
  // The dashed segment already exists while its object is inactive; selecting only switches the
  // object on.
  ASSERT_EQ(e.segmentsRenderer()->segments().size(), 1u);
  EXPECT_TRUE(e.segmentsRenderer()->segments()[0].isDash);
  e.setIsSelected(true);
  EXPECT_TRUE(e.windowLine()->activeSelf());
  EXPECT_TRUE(e._selectBox->gameObject().activeSelf());
  EXPECT_TRUE(e.startPanIconCanvas()->activeSelf());
  // Along z the frame is the symbol's height wide and the opening's width deep.
  EXPECT_NEAR(e._selectBox->boxBoundsRect->sizeDelta().x, e.symbolHeight(), 1e-5f);
  // The opening runs along z here, so its 1.2 m width is the frame's second dimension.
  EXPECT_NEAR(e._selectBox->boxBoundsRect->sizeDelta().y, 1.2f, 1e-5f);
  e.setIsSelected(false);
  EXPECT_FALSE(e.windowLine()->activeSelf());
  EXPECT_FALSE(e._selectBox->gameObject().activeSelf());
}

TEST_F(OpeningElementTest, ZoomStateWithinThirtyTwoPixelsOfAnEndWhileSelected) {
  OpeningElement& e = MakeOpening("single_door", OpeningType::Door, {0, 0, 0}, {0.9f, 0, 0});
  // At 0.01 m per pixel the reach of 32 pixels is 0.32 m.
  EXPECT_NEAR(e.sizeInWorldForScreenPerPixel, 0.01f, 1e-6f);
  // This point is within reach of the start, but an unselected opening ignores it.
  e.UpdateZoomState({0.2f, 0});
  EXPECT_EQ(e.zoomState, OpeningZoomState::Non);
  e.setIsSelected(true);
  e.UpdateZoomState({0.2f, 0});
  EXPECT_EQ(e.zoomState, OpeningZoomState::ZoomingStartPoint);
  // This is 0.15 m from the end at 0.9. The next point, 0.45, is 0.45 m from both ends and so
  // resets the state.
  e.UpdateZoomState({0.75f, 0});
  EXPECT_EQ(e.zoomState, OpeningZoomState::ZoomingEndPoint);
  e.UpdateZoomState({0.45f, 0});
  EXPECT_EQ(e.zoomState, OpeningZoomState::Non);
}

TEST_F(OpeningElementTest, ZeroLengthOpeningCollapsesWithoutNaN) {
  // Start and end coincide, so there is no direction to normalise and no length to divide by. The
  // arc has to collapse onto the opening's position at its drawing height of 1.2.
  OpeningElement& e = MakeOpening("single_door", OpeningType::Door, {1, 0, 1}, {1, 0, 1});
  EXPECT_EQ(e.sideCanvasRect().size.x, 0);
  for (const Vector3& p : e.curve(0)->points) {
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
    ExpectNear(p, {1, 1.2f, 1});
  }
  EXPECT_NEAR(e.touchCenter().x, 1, 1e-6f);
  const engine::Rect r = e.GetRect();
  EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.width));
}

TEST_F(OpeningElementTest, MissingSpriteHidesTheSymbolAndLogsOnce) {
  // The capture starts before the element is made, so the count below covers every layout in this
  // test.
  testing::LogRecords logs;
  OpeningElement& e = MakeOpening("sliding_door", OpeningType::Door, {0, 0, 0}, {1, 0, 0});
  EXPECT_TRUE(e.sideCanvas()->activeSelf());
  e.sideImage(0)->sprite.reset();
  e.sideImage(1)->sprite.reset();
  // Calling LazyUpdate directly lays the symbol out again with no other change to the element. The
  // second call has the same missing sprites and must not log again.
  e.LazyUpdate();
  e.LazyUpdate();
  EXPECT_FALSE(e.symbolShown());
  EXPECT_FALSE(e.sideCanvas()->activeSelf());
  EXPECT_EQ(logs.Count("symbol sprite missing"), 1);
  // With no sprite there are no proportions to derive the height from, yet the rect must not
  // become NaN or infinite.
  EXPECT_TRUE(std::isfinite(e.sideCanvasRect().size.y));
}

TEST_F(OpeningElementTest, UnknownKindFromAFileIsSkippedAndTheModelKept) {
  testing::LogRecords logs;
  auto model = std::make_shared<OpeningModel>(OpeningType::Door, Vector3{0, 0, 0}, Vector3{1, 0, 0}, 2.0f, "revolving_door");
  EXPECT_EQ(OpeningElement::Instantiate(scene, nullptr, model), nullptr);
  EXPECT_EQ(logs.Count("no 2D template for revolving_door"), 1);
  // A failed Instantiate leaves the model as it was: it keeps its id and gets no bound element.
  EXPECT_EQ(model->prefabID(), "revolving_door");
  EXPECT_EQ(model->bindingElement().get(), nullptr);
  // Windows without a template of their own use the shared one.
  auto window = std::make_shared<OpeningModel>(OpeningType::Window, Vector3{0, 0, 0}, Vector3{1, 0, 0}, 2.0f, "floor_to_ceiling_window");
  OpeningElement* e = OpeningElement::Instantiate(scene, nullptr, window);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->gameObject().name(), "OpeningWindowTemplate");
  scene.Step(0.02f);
  e->LazyUpdate();
  ASSERT_NE(e->sideImage(0)->sprite, nullptr);
  // The shared template takes its sprite from the opening's id, so one template can serve several
  // windows.
  EXPECT_EQ(e->sideImage(0)->sprite->name, "floor_to_ceiling_window_icon");
  // Its symbol is the plan's band in the wall, not a square icon standing across it.
  const engine::Rect r = e->sideImage(0)->sprite->rect;
  // A square icon would have a ratio of 1, and a band in the wall is much flatter.
  EXPECT_LT(r.height / r.width, 0.2f);
}

TEST_F(OpeningElementTest, EveryTemplateCarriesItsNamedParts) {
  struct Case {
    const char* name;
    int images, arcs;
  };
  for (const Case& c : {Case{"single_door_2d_template", 1, 1}, Case{"double_door_2d_template", 2, 2},
                        Case{"sliding_door_2d_template", 2, 0}, Case{"archway_2d_template", 1, 0},
                        Case{"bay_window_2d_template", 1, 0}, Case{"blinds_2d_template", 1, 0},
                        Case{"casement_window_2d_template", 3, 0}, Case{"OpeningWindowTemplate", 1, 0}}) {
    SCOPED_TRACE(c.name);
    // The template is made directly, without an opening model, so these checks see its parts
    // before any layout has run.
    engine::SceneObject* o = Make(c.name);
    ASSERT_NE(o, nullptr);
    auto* e = o->GetComponent<OpeningElement>();
    ASSERT_NE(e, nullptr);
    // Images fill the indices from 0 upwards, and an index past the last one yields null.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(e->sideImage(i) != nullptr, i < c.images) << i;
    for (int i = 0; i < c.images; ++i) EXPECT_NE(e->sideImage(i)->sprite, nullptr) << i;
    EXPECT_EQ(e->curve(0) != nullptr, c.arcs >= 1);
    EXPECT_EQ(e->curve(1) != nullptr, c.arcs >= 2);
    // Doors and windows alike hide the wall's line where they stand in it.
    EXPECT_NE(e->lineView, nullptr);
    EXPECT_NE(e->sideCanvasObject(), nullptr);
    EXPECT_NE(e->otherSideObject(), nullptr);
    EXPECT_NE(e->_selectBox, nullptr);
    EXPECT_NE(e->startPanIconCanvas(), nullptr);
    EXPECT_NE(e->endPanIconCanvas(), nullptr);
    EXPECT_NE(e->windowLine(), nullptr);
    EXPECT_FALSE(e->sideCanvas()->activeSelf());  // hidden until the first layout
  }
}

// ---- 3D models ------------------------------------------------------------------------------

struct Span {
  float min, max;
};
// Returns a part's extent in world space, along x or else along z, so the scale and rotation of
// its parents are included.
Span SpanAlong(const engine::Transform& t, bool x) {
  const engine::Bounds b = PartWorldBounds(t);
  return x ? Span{b.min().x, b.max().x} : Span{b.min().z, b.max().z};
}

class DoorModelTest : public testing::ElementTest {};

TEST_F(DoorModelTest, SingleDoorKeepsItsJambsFlushAndFillsTheMiddle) {
  struct Case {
    float s;
    bool horizontal;
  };
  // The cases cover stretching, shrinking, mirroring and a door turned to run along z.
  for (const Case& c : {Case{2, true}, Case{0.5f, true}, Case{-2, true}, Case{2, false}}) {
    SCOPED_TRACE(::testing::Message() << "s " << c.s << " horizontal " << c.horizontal);
    engine::SceneObject* o = Make("single_door");
    auto* fit = o->GetComponent<SingleDoor>();
    ASSERT_NE(fit, nullptr);
    fit->IsHorizontal = c.horizontal;
    // The turn and the scale must both be set before the step, because the fit happens during it.
    if (!c.horizontal) o->transform().SetLocalEulerAngles({0, 90, 0});
    o->transform().SetLocalScale({c.s, 1, 1});
    // The unscaled model is 0.9 m wide, and the absolute value is needed for the mirrored case: a
    // scale of -2 gives a half width of 0.9.
    const float half = 0.45f * std::fabs(c.s);
    scene.Step(0.02f);
    ASSERT_TRUE(fit->fitted());
    const Span L = SpanAlong(*fit->left, c.horizontal), R = SpanAlong(*fit->right, c.horizontal);
    const Span M = SpanAlong(*fit->middle, c.horizontal);
    // The jambs keep their 5 cm and end at the opening's ends.
    EXPECT_NEAR(L.max - L.min, 0.05f, 1e-4f);
    EXPECT_NEAR(R.max - R.min, 0.05f, 1e-4f);
    // A negative scale swaps the jambs' sides, so the outer ends are taken over both parts and not
    // from a fixed one.
    const Span outer{std::min(L.min, R.min), std::max(L.max, R.max)};
    EXPECT_NEAR(outer.min, -half, 1e-4f);
    EXPECT_NEAR(outer.max, half, 1e-4f);
    // The middle covers the rest plus 0.1.
    EXPECT_NEAR(M.max - M.min, 2 * half - 0.1f + 0.1f, 1e-3f);
    // Removing the model at once keeps later cases from stepping a scene that still holds it.
    scene.DestroyImmediate(o);
  }
}

TEST_F(DoorModelTest, DoubleDoorKeepsItsPostAndSharesTheRest) {
  engine::SceneObject* o = Make("double_door");
  auto* fit = o->GetComponent<DoubleDoor>();
  ASSERT_NE(fit, nullptr);
  o->transform().SetLocalScale({2, 1, 1});
  scene.Step(0.02f);
  const Span L = SpanAlong(*fit->left, true), R = SpanAlong(*fit->right, true), M = SpanAlong(*fit->middle, true);
  EXPECT_NEAR(M.max - M.min, 0.04f, 1e-4f);
  // The unscaled model is 1.5 m wide, doubled by the root's scale. Each leaf becomes (3 - 0.04) /
  // 2 + 0.01 = 1.49 m, so measured from the outer end at 1.5 its inner edge lies at 0.01.
  const float T = 3.0f;
  EXPECT_NEAR(L.max - L.min, (T - 0.04f) / 2 + 0.01f, 1e-3f);
  EXPECT_NEAR(R.max - R.min, (T - 0.04f) / 2 + 0.01f, 1e-3f);
  EXPECT_NEAR(L.max, 1.5f, 1e-3f);
  EXPECT_NEAR(R.min, -1.5f, 1e-3f);
}

TEST_F(DoorModelTest, ArchwayStretchesItsTurnedLintelAlongItsOwnY) {
  engine::SceneObject* o = Make("archway");
  auto* fit = o->GetComponent<SingleDoor>();
  ASSERT_TRUE(fit->IsMiddleRotate);
  o->transform().SetLocalScale({2, 1, 1});
  scene.Step(0.02f);
  const Span M = SpanAlong(*fit->middle, true);
  EXPECT_NEAR(M.max - M.min, 2.0f, 2e-3f);  // 2 m less two 5 cm jambs, plus 0.1
  // The lintel is turned so that its own y runs along the opening. The stretch goes into y, and x
  // keeps its scale.
  EXPECT_NEAR(fit->middle->localScale().x, 1, 1e-6f);
}

TEST_F(DoorModelTest, ZeroLengthOpeningSkipsTheFit) {
  engine::SceneObject* o = Make("single_door");
  auto* fit = o->GetComponent<SingleDoor>();
  // Stored before the root is scaled to 0, so the comparison shows that the step left the jamb
  // alone. At zero width, a ratio of wanted to actual size would divide by zero.
  const Vector3 before = fit->left->localScale();
  o->transform().SetLocalScale({0, 1, 1});
  scene.Step(0.02f);
  ExpectNear(fit->left->localScale(), before);
  EXPECT_TRUE(std::isfinite(fit->middle->localScale().x));
}

TEST_F(DoorModelTest, EveryOpeningModelHasItsThreeParts) {
  for (const char* id : {"single_door", "double_door", "archway", "sliding_door", "floor_to_ceiling_window", "casement_window",
                         "blinds", "bay_window"}) {
    SCOPED_TRACE(id);
    engine::SceneObject* o = Make(id);
    ASSERT_NE(o, nullptr);
    for (const char* part : {"left", "middle", "right"}) EXPECT_NE(o->FindChild(part), nullptr) << part;
    // The blinds and the archway are fitted by the same component as the single door. The sliding
    // door and the other three windows carry neither component, though they have the same three
    // named parts.
    const bool single = std::string(id) == "single_door" || std::string(id) == "blinds" || std::string(id) == "archway";
    EXPECT_EQ(o->GetComponent<SingleDoor>() != nullptr, single);
    EXPECT_EQ(o->GetComponent<DoubleDoor>() != nullptr, std::string(id) == "double_door");
    // "left" lies on the +x side.
    EXPECT_GT(PartWorldBounds(o->FindChild("left")->transform()).center.x, PartWorldBounds(o->FindChild("right")->transform()).center.x);
  }
}

}  // namespace
}  // namespace quill
