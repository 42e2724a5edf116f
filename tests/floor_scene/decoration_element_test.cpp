/*
 * Checks how a furniture piece is built from its template, placed, drawn, resized and picked up by
 * its handles. A typical test changes the piece's model or the fixture's controller (mode, target,
 * quality), runs a layout with LazyUpdate or calls the update method under test, and reads the
 * result back from the transform, the meshes, the collider or the model. A piece has to live
 * through one scene step before a layout has any effect, so the helpers step the scene before they
 * hand a piece out. Footprints are 2D: the y of a segment is the z of the floor.
 */
#include "floor_scene/decoration_element.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <set>

#include "engine/assets/archive.h"
#include "engine/scene/renderers.h"
#include "floor_scene/furniture_models.h"
#include "floor_scene/support/element_fixture.h"
#include "floor_scene/support/log_records.h"
#include "model/decoration_model.h"
#include "resources/resource_getter.h"

namespace quill {
namespace {

using engine::Vector2;
using engine::Vector3;

// Offers two ways to a piece: MakePiece goes through Instantiate and the real template, MakeBox
// assembles a bare object whose size the test picks freely.
class DecorationElementTest : public testing::ElementTest {
 protected:
  DecorationElement& MakePiece(const std::string& id, Vector3 position = {}, Vector3 euler = {}) {
    auto model = std::make_shared<DecorationModel>(id, id, DecorationCategory("LivingRoom"));
    model->position = position;
    model->rotationEuler = euler;
    DecorationElement* e = DecorationElement::Instantiate(scene, nullptr, model);
    EXPECT_NE(e, nullptr) << id;
    // The step must come before the layout: a LazyUpdate ahead of the first frame leaves the
    // transform at zero and the footprint empty, as the last test shows.
    scene.Step(0.02f);
    e->LazyUpdate();
    return *e;
  }
  // A unit box piece, for the fitting rules.
  DecorationElement& MakeBox(Vector3 size, Vector2 widthHeight) {
    engine::SceneObject& o = scene.CreateObject("box");
    auto& c = o.AddComponent<engine::BoxCollider>();
    c.size = size;
    // Stands in for the child a real template brings along. It has to exist before FindChild looks
    // it up two lines further down, or modelTransform would be taken from a null object.
    scene.CreateObject("modelTransform", &o);
    auto& e = o.AddComponent<DecorationElement>();
    e.modelTransform = &o.FindChild("modelTransform")->transform();
    auto model = std::make_shared<DecorationModel>("box", "box", DecorationCategory("Others"));
    model->widthHeight = widthHeight;
    e.setDecorationWithoutUpdate(model);
    scene.Step(0.02f);
    return e;
  }
};

// Holds the catalogue file and the list of built-in kinds to the same set of ids, then builds each
// kind and checks that its visible parts stay inside its box collider.
TEST_F(DecorationElementTest, EveryCatalogueKindHasATemplateWithinItsRealSize) {
  auto text = ResourceGetter::LoadTextAsset("model_resource_config");
  ASSERT_NE(text, nullptr);
  const auto json = nlohmann::json::parse(text->text);
  std::set<std::string> catalogue;
  // The id is prefabID, or name where an entry has no prefabID. Collecting into a set folds
  // entries that share a prefab, so the 33 below counts distinct ids and not catalogue rows.
  for (const auto& category : json["categories"])
    for (const auto& kind : category["resources"]) catalogue.insert(kind.value("prefabID", kind.value("name", "")));
  EXPECT_EQ(catalogue.size(), 33u);
  // Compared as sets, so order does not matter, but a kind found on one side only fails the test.
  EXPECT_EQ(catalogue, std::set<std::string>(FurnitureKinds().begin(), FurnitureKinds().end()));
  for (const std::string& id : FurnitureKinds()) {
    SCOPED_TRACE(id);
    engine::SceneObject* o = Make(id);
    ASSERT_NE(o, nullptr);
    auto* element = o->GetComponent<DecorationElement>();
    auto* collider = o->GetComponent<engine::BoxCollider>();
    ASSERT_NE(element, nullptr);
    ASSERT_NE(collider, nullptr);
    ASSERT_NE(element->modelTransform, nullptr);
    EXPECT_EQ(element->modelTransform->gameObject().name(), "modelTransform");
    const Vector3 size = FurnitureSize(id);
    EXPECT_EQ(collider->size, size);
    // Real sizes: between a cat's box and a staircase.
    EXPECT_GE(size.x, 0.3f);
    EXPECT_LE(size.x, 3.0f);
    EXPECT_LE(size.y, 2.1f);
    // Both boxes come from bounds(), so they can be compared axis by axis. The 2e-3 of slack
    // absorbs rounding; a part that sticks out further names itself and its axis in the failure
    // message.
    const engine::Bounds box = collider->bounds();
    int parts = 0;
    for (engine::MeshRenderer* r : o->GetComponentsInChildren<engine::MeshRenderer>(true)) {
      ++parts;
      const engine::Bounds b = r->bounds();
      for (int axis = 0; axis < 3; ++axis) {
        EXPECT_GE(b.min()[axis], box.min()[axis] - 2e-3f) << r->gameObject().name() << " axis " << axis;
        EXPECT_LE(b.max()[axis], box.max()[axis] + 2e-3f) << r->gameObject().name() << " axis " << axis;
      }
    }
    EXPECT_GE(parts, 1);
    // Clears the piece away before the next kind is built, so that the pieces do not pile up at
    // the same spot.
    scene.DestroyImmediate(o);
  }
}

// The height depends on mode and selection: 0.1 when unselected in the starting mode, 10 when
// selected there, and 0 in the interactable 3D view.
TEST_F(DecorationElementTest, PlacementAndHeightsPerModeAndSelection) {
  DecorationElement& e = MakePiece("decorationDesk1", {1, 0, 2}, {0, 90, 0});
  EXPECT_NEAR(e.transform().localPosition().y, 0.1f, 1e-6f);
  EXPECT_NEAR(e.transform().localPosition().x, 1, 1e-6f);
  EXPECT_NEAR(e.transform().localEulerAngles().y, 90, 1e-3f);
  e.setIsSelected(true);
  // Run by hand so that the new height and the select box can be read without waiting for a frame.
  e.LazyUpdate();
  EXPECT_NEAR(e.transform().localPosition().y, 10, 1e-5f);
  ASSERT_NE(e.selectBox(), nullptr);
  EXPECT_TRUE(e.selectBox()->gameObject().activeSelf());
  // The piece is still selected here, so the 0 below shows that the 3D mode wins over the
  // selection's height of 10.
  controller.mode = BuildingPreviewMode::Preview3DInteractable;
  e.LazyUpdate();
  EXPECT_NEAR(e.transform().localPosition().y, 0, 1e-6f);
  // The collider answers touches only while furniture is being edited.
  EXPECT_FALSE(e.boxCollider()->enabled());
  controller.target = EditTarget::Decoration;
  e.LazyUpdate();
  EXPECT_TRUE(e.boxCollider()->enabled());
}

// In the plan a piece is its plan drawing, light outlines over a faint fill in the theme's line
// colour (the accent while selected), dimmed with the piece; in 3D it is the model again.
TEST_F(DecorationElementTest, PlanShowsTheOutlineDrawingInPlaceOfTheModel) {
  DecorationElement& e = MakePiece("decorationDiningTable");
  ASSERT_NE(e.planDrawing, nullptr);
  engine::SceneObject* outline = e.planDrawing->FindChild("Outline");
  engine::SceneObject* fill = e.planDrawing->FindChild("Fill");
  ASSERT_NE(outline, nullptr);
  ASSERT_NE(fill, nullptr);
  auto colorOf = [](engine::SceneObject* o) { return o->GetComponent<engine::MeshRenderer>()->sharedMaterial()->color(); };
  // Counts the model's renderers that can be seen. The plan drawing hangs below modelTransform too
  // and has to be skipped, or its outline and fill would count as model parts. The check on the
  // total keeps a result of 0 honest: it must mean hidden parts, not that none were found.
  auto partsShown = [&] {
    int shown = 0, all = 0;
    for (engine::MeshRenderer* r : e.modelTransform->gameObject().GetComponentsInChildren<engine::MeshRenderer>(true)) {
      if (r->gameObject().IsChildOf(e.planDrawing)) continue;
      ++all;
      shown += r->enabled() && r->gameObject().activeInHierarchy();
    }
    EXPECT_GT(all, 4);
    return shown;
  };
  // The outline stays on the piece's footprint, over the fill and under a room's name.
  const auto& lines = outline->GetComponent<engine::MeshFilter>()->sharedMesh->vertices();
  // Without this an empty mesh would pass the loop below unchecked.
  ASSERT_FALSE(lines.empty());
  const Vector3 size = FurnitureSize("decorationDiningTable");
  // The vertices are in the mesh's own space, centred on the piece, so half the furniture size is
  // the limit on either side of zero.
  for (const Vector3& v : lines) {
    EXPECT_LE(std::fabs(v.x), size.x / 2 + 1e-4f);
    EXPECT_LE(std::fabs(v.z), size.z / 2 + 1e-4f);
    EXPECT_LT(v.y, 0.1f);
  }
  // The rows run one after another on the same piece, so each sets selection, theme and dimming
  // anew. Dimming changes only the alpha: the last row expects the colour of the first with 0.4 of
  // its alpha. That row also leaves the piece dimmed to 0.4, which the check after the loop relies
  // on.
  const struct {
    bool selected, dark;
    float dim;
    engine::Color ink;
  } cases[] = {
      {false, false, 1, engine::Color::FromRgb(0x1D2529)}, {false, true, 1, engine::Color::white},
      {true, false, 1, engine::Color::FromRgb(0x0088E3)},  {false, false, 0.4f, engine::Color::FromRgb(0x1D2529)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.selected) + std::to_string(c.dark) + std::to_string(c.dim));
    e.setIsSelected(c.selected);
    e.LazyUpdate();
    e.SetDimAlpha(c.dim);
    e.UpdatePlanColors(c.dark);
    EXPECT_TRUE(e.planDrawing->activeInHierarchy());
    EXPECT_EQ(partsShown(), 0);
    const engine::Color line = colorOf(outline), under = colorOf(fill);
    for (const engine::Color& got : {line, under}) {
      EXPECT_NEAR(got.r, c.ink.r, 1e-3f);
      EXPECT_NEAR(got.g, c.ink.g, 1e-3f);
      EXPECT_NEAR(got.b, c.ink.b, 1e-3f);
    }
    EXPECT_NEAR(line.a, DecorationElement::kPlanOutlineAlpha * c.dim, 1e-4f);
    EXPECT_NEAR(under.a, DecorationElement::kPlanFillAlpha * c.dim, 1e-4f);
  }
  // Dimming reaches the model's own materials too.
  bool dimmed = false;
  // The model's parts are hidden in the plan, but their materials can still be read. One part with
  // alpha 0.4 is enough.
  for (engine::MeshRenderer* r : e.modelTransform->gameObject().GetComponentsInChildren<engine::MeshRenderer>(true))
    if (!r->gameObject().IsChildOf(e.planDrawing) && r->sharedMaterial()) dimmed |= std::fabs(r->sharedMaterial()->color().a - 0.4f) < 1e-3f;
  EXPECT_TRUE(dimmed);
  e.SetDimAlpha(1);
  e.setIsSelected(false);
  controller.mode = BuildingPreviewMode::Preview3DInteractable;
  e.LazyUpdate();
  EXPECT_FALSE(e.planDrawing->activeInHierarchy());
  EXPECT_GT(partsShown(), 4);
}

// The footprint is the upright rectangle around the turned desk, not a turned rectangle. At 30
// degrees (0.5236 rad) the half width is 0.6 * 0.866 + 0.3 * 0.5 = 0.670 and the half depth 0.6 *
// 0.5 + 0.3 * 0.866 = 0.560.
TEST_F(DecorationElementTest, FootprintFollowsTheTurnedPiece) {
  struct Case {
    float turn;
    float hx, hz;  // half sizes of the turned 1.2 x 0.6 desk
  };
  // The footprint lies this far outside the piece on all four sides.
  const float off = 0.035f;
  for (const Case& c : {Case{0, 0.6f, 0.3f}, Case{90, 0.3f, 0.6f},
                        Case{30, 0.6f * std::cos(0.5236f) + 0.3f * std::sin(0.5236f), 0.6f * std::sin(0.5236f) + 0.3f * std::cos(0.5236f)}}) {
    SCOPED_TRACE(c.turn);
    DecorationElement& e = MakePiece("decorationDesk1", {2, 0, 1});
    // The controller's rotate step: the model turns, the element follows, then the footprint.
    e.decoration()->rotationEuler = {0, c.turn, 0};
    e.transform().SetLocalEulerAngles({0, c.turn, 0});
    e.updateSegmentsForRotate();
    const auto& s = e.decoration()->display2DSegments;
    ASSERT_EQ(s.size(), 4u);
    // Segment 0 starts at the low corner and segment 2 at the opposite one. For the unturned desk
    // at (2, 1) the low corner is (2 - 0.6 - 0.035, 1 - 0.3 - 0.035) = (1.365, 0.665).
    EXPECT_NEAR(s[0].a.x, 2 - c.hx - off, 1e-3f);
    EXPECT_NEAR(s[0].a.y, 1 - c.hz - off, 1e-3f);
    EXPECT_NEAR(s[2].a.x, 2 + c.hx + off, 1e-3f);
    EXPECT_NEAR(s[2].a.y, 1 + c.hz + off, 1e-3f);
    const engine::Rect r = e.GetRect();
    EXPECT_NEAR(r.width, 2 * (c.hx + off), 1e-3f);
    EXPECT_NEAR(r.height, 2 * (c.hz + off), 1e-3f);
    scene.DestroyImmediate(&e.gameObject());
  }
}

// A 3D move is applied to 2D segments: its x goes to x, its z to y, and the height of 3 is
// dropped. The old segments are kept as a copy, since the call changes the model's own.
TEST_F(DecorationElementTest, TranslatedSegmentsMoveAllFour) {
  DecorationElement& e = MakePiece("decorationSingleSofa");
  const auto before = e.decoration()->display2DSegments;
  e.translateSegments({0.5f, 3, -1});
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(e.decoration()->display2DSegments[i].a, before[i].a + (Vector2{0.5f, -1}));
    EXPECT_EQ(e.decoration()->display2DSegments[i].b, before[i].b + (Vector2{0.5f, -1}));
  }
}

// The scale on an axis is the wanted size over the collider's, at most 3: a width of 4 on a unit
// box gives 3. In the second row both factors are 2, but a height of 3 may only reach 2, so the
// height gets 2 / 3.
TEST_F(DecorationElementTest, FittingToAGivenSizeIsCappedAndHappensOnce) {
  struct Case {
    Vector3 size;
    Vector2 wh;
    Vector3 expected;  // changedScale; zero: untouched (then shown at 1)
  };
  const Case cases[] = {
      {{1, 1, 1}, {4, 0.5f}, {3, 1, 0.5f}},            // one grows, one shrinks: height stays
      {{0.5f, 3, 0.5f}, {1, 1}, {2, 2.0f / 3, 2}},      // never taller than 2
      {{1, 1, 1}, {1.5f, 1.2f}, {1.5f, 1.2f, 1.2f}},  // the one nearer to 1 sets the height
      {{1, 1, 1}, {0, 2}, {1, 1, 1}},                  // no size: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.wh.x << " x " << c.wh.y);
    DecorationElement& e = MakeBox(c.size, c.wh);
    e.UpdateScaleSize();
    const Vector3 s = e.decoration()->changedScale;
    EXPECT_NEAR(s.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(s.y, c.expected.y, 1e-5f);
    EXPECT_NEAR(s.z, c.expected.z, 1e-5f);
    // A finished fit sets the wanted size back to zero, and a zero width means no fitting, so a
    // second call has nothing left to do. The row with zero width is left out, as nothing is
    // fitted there.
    if (c.wh.x != 0) {
      EXPECT_EQ(e.decoration()->widthHeight, Vector2());
    }
    // The collider follows the resize.
    EXPECT_NEAR(e.boxCollider()->size.x, c.size.x * c.expected.x, 1e-5f);
  }
}

// A zero vector, in either scale, is shown as 1. The negative and the very large scale are not
// replaced and reach the transform as they are.
TEST_F(DecorationElementTest, SavedScalesThatCannotShowAreShownAtOne) {
  struct Case {
    Vector3 scale, changed;
    Vector3 shownScale, shownChanged;
  };
  const Case cases[] = {
      {{1, 1, 1}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}},
      {{0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}},
      {{-1, 1, 1}, {1, 1, 1}, {-1, 1, 1}, {1, 1, 1}},
      {{1e3f, 1, 1}, {1, 1, 1}, {1e3f, 1, 1}, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    DecorationElement& e = MakePiece("decorationSquareTable");
    e.decoration()->scale = c.scale;
    e.decoration()->changedScale = c.changed;
    e.LazyUpdate();
    EXPECT_EQ(e.transform().localScale(), c.shownScale);
    EXPECT_EQ(e.modelTransform->localScale(), c.shownChanged);
    // For changedScale the replacement is also written back to the model, so the model and the
    // shown transform agree.
    EXPECT_EQ(e.decoration()->changedScale, c.shownChanged);
    for (const Segment2& s : e.decoration()->display2DSegments) EXPECT_TRUE(std::isfinite(s.a.x) && std::isfinite(s.b.y));
    scene.DestroyImmediate(&e.gameObject());
  }
}

TEST_F(DecorationElementTest, ShadowsOnlyAtTheVeryHighLevels) {
  for (auto [level, on] : {std::pair{RenderQualityLevel::High, false}, std::pair{RenderQualityLevel::VeryHigh, true},
                           std::pair{RenderQualityLevel::VeryHigh_ios, true}, std::pair{RenderQualityLevel::Low, false}}) {
    // Set before the piece is made, so this covers how a new piece starts out, not a change of
    // level under a standing one.
    controller.quality = level;
    DecorationElement& e = MakePiece("decorationWardrobe");
    for (engine::MeshRenderer* r : e.gameObject().GetComponentsInChildren<engine::MeshRenderer>(true))
      EXPECT_EQ(r->shadowCastingMode == engine::ShadowCastingMode::On, on) << static_cast<int>(level);
    scene.DestroyImmediate(&e.gameObject());
  }
}

TEST_F(DecorationElementTest, RotateHandleNearTheTouchSetsRotating) {
  DecorationElement& e = MakePiece("decorationDoubleBed");
  // Not selected yet, so there are no handles to hit and the state stays Non.
  e.UpdateOperateState({0, 0});
  EXPECT_EQ(e.zoomState, DecorationOperateState::Non);
  e.setIsSelected(true);
  e.LazyUpdate();
  ASSERT_NE(e.selectBox(), nullptr);
  ASSERT_NE(e.selectBox()->rotationHandler, nullptr);
  const Vector3 p = e.selectBox()->rotationHandler->transform().position();
  // The touch is given as a floor point, so the handle's world x and z become the x and y of the
  // argument.
  e.UpdateOperateState({p.x + 0.2f, p.z});  // 20 pixels away
  EXPECT_EQ(e.zoomState, DecorationOperateState::Rotating);
  const Vector3 q = e.selectBox()->enlargeHandler->transform().position();
  // Moves straight from Rotating to EnLarging: the state follows the handle nearest to the latest
  // touch without a reset in between.
  e.UpdateOperateState({q.x, q.z});
  EXPECT_EQ(e.zoomState, DecorationOperateState::EnLarging);
}

// A model whose template cannot be found gives a null element and one log line. The model keeps
// its position and stays unbound, so its data is not lost with the missing piece.
TEST_F(DecorationElementTest, UnknownOrEmptyPrefabFromAFileIsSkippedAndTheModelKept) {
  testing::LogRecords logs;
  for (const char* id : {"decorationHovercraft", ""}) {
    auto model = std::make_shared<DecorationModel>("x", id, DecorationCategory("Others"));
    model->position = {1, 0, 1};
    EXPECT_EQ(DecorationElement::Instantiate(scene, nullptr, model), nullptr);
    EXPECT_EQ(model->position, (Vector3{1, 0, 1}));
    EXPECT_EQ(model->bindingElement().get(), nullptr);
  }
  EXPECT_EQ(logs.Count("AddDecoration template is null"), 2);
}

TEST_F(DecorationElementTest, LayoutBeforeTheFirstFrameDoesNothing) {
  auto model = std::make_shared<DecorationModel>("d", "decorationToilet", DecorationCategory("ShowerRoom"));
  model->position = {3, 0, 3};
  DecorationElement* e = DecorationElement::Instantiate(scene, nullptr, model);
  ASSERT_NE(e, nullptr);
  // No scene step has run yet, so this returns without moving the piece to (3, 0, 3) or filling in
  // its footprint.
  e->LazyUpdate();
  EXPECT_EQ(e->transform().localPosition(), Vector3());
  EXPECT_TRUE(model->display2DSegments.empty());
}

}  // namespace
}  // namespace quill
