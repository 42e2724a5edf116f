// The popup base: show and hide across animations, the slide and fade ends, arrows per edge, the
// dim background and shadow colours, stacked popups of one layer, and a popup destroyed while it
// animates.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/scheduler.h"
#include "engine/tween/tween.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/selectable.h"
#include "ui/support/toolkit_fixture.h"
#include "ui/base_popup_control.h"
#include "ui/popup_stack.h"

namespace quill::testing {
namespace {

using engine::RectEdge;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;
using Type = BasePopupControl::PopupAnimationType;

class TestPopup : public BasePopupControl {
 public:
  void ForceType(int value) { animationType = static_cast<PopupAnimationType>(value); }
  // What a subclass does after the base creation step: show and hide an inner root.
  void UseContent(SceneObject& inner) { contentGo = &inner; }
};

class PopupTest : public ToolkitTest {
 protected:
  // A 600 x 400 popup in the middle of the canvas; hidden, its first frame not yet run.
  TestPopup& MakePopup(Type type, bool dim = false, bool shadow = false, bool rectShadow = false) {
    SceneObject& o = Ui("Popup", nullptr, {600, 400}).gameObject();
    auto& popup = o.AddComponent<TestPopup>();
    popup.animationType = type;
    popup.showAlphaBackground = dim;
    popup.needShadow = shadow;
    popup.needDefaultRectShadow = rectShadow;
    popup.hideAction = [this] { ++hides; };
    return popup;
  }
  int hides = 0;
};

TEST_F(PopupTest, ShowAndHideRequestsAcrossAnimations) {
  struct Case {
    const char* name;
    Type type;
  };
  for (const Case c : {Case{"slide", Type::Slide}, Case{"fade", Type::Alpha}}) {
    SCOPED_TRACE(c.name);
    TestPopup& popup = MakePopup(c.type);
    Frame();  // first frame
    hides = 0;

    // Showing: hide requests are refused and do not call hideAction.
    popup.Show(true);
    EXPECT_TRUE(popup.animating());
    EXPECT_FALSE(popup.isShowing());
    popup.Hide(true);
    popup.Hide(false);
    EXPECT_EQ(hides, 0);
    Frames(0.2f);
    EXPECT_TRUE(popup.isShowing());
    EXPECT_FALSE(popup.animating());

    // Hiding: hideAction runs at once; a show request is refused; the content ends inactive.
    popup.Hide(true);
    EXPECT_EQ(hides, 1);
    popup.Show(true);
    popup.Show(false);
    Frames(0.2f);
    EXPECT_FALSE(popup.hasShowFlag());
    EXPECT_FALSE(popup.gameObject().activeSelf());

    // Show(false) during a show animation is shown at once; the completion keeps it shown.
    popup.Show(true);
    popup.Show(false);
    EXPECT_TRUE(popup.isShowing());
    Frames(0.2f);
    EXPECT_TRUE(popup.isShowing());

    // Hide(false) during a hide animation deactivates at once and the completion again.
    popup.Hide(true);
    popup.Hide(false);
    EXPECT_FALSE(popup.gameObject().activeSelf());
    EXPECT_EQ(hides, 3);
    Frames(0.2f);
    EXPECT_FALSE(popup.gameObject().activeSelf());
    EXPECT_FALSE(popup.animating());
    engine::DestroyUniversal(&popup.gameObject());
    Frame();
  }
}

TEST_F(PopupTest, InactiveObjectCountsAsNotShown) {
  TestPopup& popup = MakePopup(Type::None);
  Frame();
  popup.Show(false);
  EXPECT_TRUE(popup.isShowing());
  popup.gameObject().SetActive(false);
  EXPECT_FALSE(popup.isShowing());
  popup.Hide(false);
  EXPECT_EQ(hides, 0);  // nothing to hide
  popup.Show(false);
  EXPECT_TRUE(popup.isShowing());
  EXPECT_TRUE(popup.gameObject().activeSelf());
}

TEST_F(PopupTest, SlideRunsFromOffScreenToZeroAndBack) {
  TestPopup& popup = MakePopup(Type::Slide);
  Frame();
  auto& r = *engine::AsRect(popup.gameObject());
  popup.Show(true);
  const float off = 1080 * 0.5f + 600 * 0.5f;
  EXPECT_FLOAT_EQ(r.anchoredPosition().x, off);
  Frames(0.075f);
  EXPECT_GT(r.anchoredPosition().x, 0);
  EXPECT_LT(r.anchoredPosition().x, off);
  Frames(0.1f);
  EXPECT_FLOAT_EQ(r.anchoredPosition().x, 0);
  popup.Hide(true);
  Frames(0.2f);
  EXPECT_FLOAT_EQ(r.anchoredPosition().x, off);
  EXPECT_FALSE(popup.gameObject().activeSelf());
}

TEST_F(PopupTest, FadeAddsACanvasGroupAndStartsFromZero) {
  TestPopup& popup = MakePopup(Type::Alpha);
  Frame();
  ASSERT_EQ(popup.gameObject().GetComponent<engine::CanvasGroup>(), nullptr);
  popup.Show(true);
  auto* group = popup.gameObject().GetComponent<engine::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_FLOAT_EQ(group->alpha(), 0);
  Frames(0.2f);
  EXPECT_FLOAT_EQ(group->alpha(), 1);
  popup.Hide(true);
  Frames(0.2f);
  EXPECT_FLOAT_EQ(group->alpha(), 0);
  EXPECT_FALSE(popup.gameObject().activeSelf());
}

TEST_F(PopupTest, UnknownAnimationTypeIsAProgrammingError) {
  TestPopup& popup = MakePopup(Type::Slide);
  Frame();
  popup.ForceType(7);
  try {
    popup.Show(true);
    FAIL() << "no exception";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "not implement PopupAnimationType");
  }
}

TEST_F(PopupTest, ArrowPerEdgeSitsOnTheEdgeAndPointsAway) {
  struct Case {
    RectEdge edge;
    Vector2 anchor;
    float turn;
    bool horizontal;
    Vector2 points;
  };
  const Case cases[] = {
      {RectEdge::Left, {0, 0.5f}, 90, false, {-1, 0}},
      {RectEdge::Right, {1, 0.5f}, -90, false, {1, 0}},
      {RectEdge::Top, {0.5f, 1}, 0, true, {0, 1}},
      {RectEdge::Bottom, {0.5f, 0}, 180, true, {0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.edge));
    TestPopup& popup = MakePopup(Type::None);
    popup.EnableShowArrowAtContentEdge(c.edge);
    Frame();
    SceneObject* arrow = (c.horizontal ? popup.horizontalArrowRect : popup.verticalArrowRect).get();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ((c.horizontal ? popup.verticalArrowRect : popup.horizontalArrowRect).get(), nullptr);
    EXPECT_EQ(arrow->name(), "ArrowObject");
    auto& r = *engine::AsRect(*arrow);
    EXPECT_EQ(r.anchorMin(), c.anchor);
    EXPECT_EQ(r.size(), (Vector2{48, 16}));
    EXPECT_EQ(r.pivot(), (Vector2{0.5f, 0}));
    // The base's middle sits on the edge's middle; the tip points away from the content.
    const Vector3 base = r.TransformPoint({0, 0, 0});
    const Vector3 tip = r.TransformPoint({0, 16, 0});
    const Vector3 centre = popup.transform().position();
    EXPECT_NEAR(base.x, centre.x + c.anchor.x * 600 - 300, 1e-3);
    EXPECT_NEAR(base.y, centre.y + c.anchor.y * 400 - 200, 1e-3);
    EXPECT_NEAR((tip.x - base.x) / 16, c.points.x, 1e-4);
    EXPECT_NEAR((tip.y - base.y) / 16, c.points.y, 1e-4);
    EXPECT_NE(popup.arrowImage()->sprite(), nullptr);  // "menu_arrow"
    EXPECT_EQ(popup.arrowImage()->color(), BasePopupControl::kArrowColorWhite);
    engine::DestroyUniversal(&popup.gameObject());
    Frame();
  }
}

TEST_F(PopupTest, ArrowEdgeChangesRebuildOnlyExistingArrows) {
  TestPopup& popup = MakePopup(Type::None);
  popup.EnableShowArrowAtContentEdge(RectEdge::Top);
  Frame();
  SceneObject* first = popup.horizontalArrowRect.get();
  popup.EnableShowArrowAtContentEdge(RectEdge::Top);  // same edge: nothing built
  EXPECT_EQ(popup.horizontalArrowRect.get(), first);
  EXPECT_EQ(popup.gameObject().childCount(), 1);
  popup.EnableShowArrowAtContentEdge(RectEdge::Right);
  EXPECT_EQ(popup.horizontalArrowRect.get(), nullptr);
  ASSERT_NE(popup.verticalArrowRect.get(), nullptr);
  EXPECT_EQ(popup.gameObject().childCount(), 1);

  // Before the first frame no arrow exists: changing the edge only records it.
  TestPopup& later = MakePopup(Type::None);
  later.EnableShowArrowAtContentEdge(RectEdge::Bottom);
  EXPECT_EQ(later.gameObject().childCount(), 0);
  Frame();
  EXPECT_NE(later.horizontalArrowRect.get(), nullptr);
}

TEST_F(PopupTest, ArrowCentresOnItsTargetAndFollowsTurns) {
  engine::RectTransform& target = Ui("Target", nullptr, {120, 80});
  target.SetAnchoredPosition({150, -500});  // below the popup, right of its centre
  TestPopup& popup = MakePopup(Type::None);
  popup.EnableShowArrowAtContentEdge(RectEdge::Bottom);
  popup.AlignArrowTo(&target.gameObject());
  Frame();
  auto& arrow = *engine::AsRect(*popup.horizontalArrowRect);
  EXPECT_NEAR(arrow.position().x, target.position().x, 1e-3);
  // The target moves; a turn of the screen re-aligns the arrow.
  target.SetAnchoredPosition({-200, -500});
  controller.Turn(true);
  EXPECT_NEAR(arrow.position().x, target.position().x, 1e-3);

  engine::RectTransform& side = Ui("Side", nullptr, {80, 80});
  side.SetAnchoredPosition({-600, 90});
  TestPopup& left = MakePopup(Type::None);
  left.EnableShowArrowAtContentEdge(RectEdge::Left);
  left.AlignArrowTo(&side.gameObject());
  Frame();
  EXPECT_NEAR(engine::AsRect(*left.verticalArrowRect)->position().y, side.position().y, 1e-3);

  // A target that no longer exists is ignored: that arrow stays where it was, the others still
  // follow their targets through the turn.
  const float leftArrowY = engine::AsRect(*left.verticalArrowRect)->position().y;
  engine::DestroyUniversal(&side.gameObject());
  Frame();
  EXPECT_EQ(left.arrowAlignToRect.get(), nullptr);
  target.SetAnchoredPosition({250, -500});
  controller.Turn(false);
  EXPECT_FLOAT_EQ(engine::AsRect(*left.verticalArrowRect)->position().y, leftArrowY);
  EXPECT_NEAR(arrow.position().x, target.position().x, 1e-3);
}

TEST_F(PopupTest, ContentIsPlacedBesideItsTargetAndKeptOnScreen) {
  // The canvas is 1080 x 2340 around the origin; the popup 600 x 400, its arrow 16 long.
  struct Case {
    const char* name;
    RectEdge edge;
    engine::Vector2 target;  // centre of a 132 x 132 button
    engine::Vector2 centre;  // where the popup's centre ends
  };
  const Case cases[] = {
      {"right arrow, button at the bottom right", RectEdge::Right, {420, -800}, {420 - 66 - 24 - 300, -800}},
      {"left arrow, button at the left", RectEdge::Left, {-450, 300}, {-450 + 66 + 24 + 300, 300}},
      {"bottom arrow, above the button", RectEdge::Bottom, {0, -400}, {0, -400 + 66 + 24 + 200}},
      {"held inside the bottom margin", RectEdge::Right, {420, -1120}, {420 - 66 - 24 - 300, -1170 + 24 + 200}},
      {"held inside the top margin", RectEdge::Right, {420, 1120}, {420 - 66 - 24 - 300, 1170 - 24 - 200}},
  };
  for (const Case& c : cases) {
    engine::RectTransform& button = Ui("Button", nullptr, {132, 132});
    button.SetAnchoredPosition(c.target);
    TestPopup& popup = MakePopup(Type::None);
    popup.EnableShowArrowAtContentEdge(c.edge);
    popup.PlaceContentBeside(&button.gameObject());
    Frame();
    auto& r = engine::UseRect(popup.gameObject());
    EXPECT_NEAR(r.anchoredPosition().x, c.centre.x, 1e-3) << c.name;
    EXPECT_NEAR(r.anchoredPosition().y, c.centre.y, 1e-3) << c.name;
    // The arrow still points at the button's centre along its edge.
    if (c.edge == RectEdge::Bottom) {
      EXPECT_NEAR(engine::AsRect(*popup.horizontalArrowRect)->position().x, button.position().x, 1e-3) << c.name;
    } else if (std::abs(c.target.y) < 1000) {
      EXPECT_NEAR(engine::AsRect(*popup.verticalArrowRect)->position().y, button.position().y, 1e-3) << c.name;
    }
    engine::DestroyUniversal(&popup.gameObject());
    engine::DestroyUniversal(&button.gameObject());
    Frame();
  }
}

TEST_F(PopupTest, DimBackgroundAndShadowColoursFollowTheTheme) {
  struct Case {
    bool dim, needShadow, rectShadow;
    float lightBg, darkBg, lightShadow, darkShadow;
  };
  const Case cases[] = {
      {true, true, true, 0.40f, 0.64f, 0.16f, 0.64f},
      {true, false, true, 0.0f, 0.0f, 0.16f, 0.64f},  // transparent, but still catches taps
      {true, true, false, 0.40f, 0.64f, -1, -1},
  };
  for (const Case& c : cases) {
    SetDark(false);
    TestPopup& popup = MakePopup(Type::None, c.dim, c.needShadow, c.rectShadow);
    popup.EnableShowArrowAtContentEdge(RectEdge::Top);
    Frame();
    ASSERT_NE(popup.backImage.get(), nullptr);
    EXPECT_FLOAT_EQ(popup.backImage->color().a, c.lightBg);
    EXPECT_EQ(popup.backImage->color().r, 0);
    if (c.rectShadow) {
      ASSERT_NE(popup.rectShadowImage.get(), nullptr);
      EXPECT_FLOAT_EQ(popup.rectShadowImage->color().a, c.lightShadow);
      EXPECT_EQ(popup.rectShadowImage->gameObject().name(), "rectShadow");
      EXPECT_EQ(popup.rectShadowImage->gameObject().GetSiblingIndex(), 0);
      EXPECT_EQ(popup.rectShadowImage->rectTransform().size(), (Vector2{672, 472}));
      EXPECT_FALSE(popup.rectShadowImage->raycastTarget);
    } else {
      EXPECT_EQ(popup.rectShadowImage.get(), nullptr);
    }
    SetDark(true);
    EXPECT_FLOAT_EQ(popup.backImage->color().a, c.darkBg);
    if (c.rectShadow) {
      EXPECT_FLOAT_EQ(popup.rectShadowImage->color().a, c.darkShadow);
    }
    EXPECT_EQ(popup.arrowImage()->color(), BasePopupControl::kArrowColorDark);
    engine::DestroyUniversal(&popup.gameObject());
    Frame();
  }
  // Destroyed popups left the theme event.
  EXPECT_EQ(gui->uiLuminanceChangedAction.Count(), 0u);
}

TEST_F(PopupTest, DimBackgroundSitsJustBelowThePopupAndClosesIt) {
  Ui("Before");
  TestPopup& popup = MakePopup(Type::None, true, true);
  Frame();
  SceneObject* background = popup.backgroundObject();
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->name(), "_Popup_FullScreenButton");
  EXPECT_EQ(background->parent(), &canvasObject);
  const int n = canvasObject.childCount();
  EXPECT_EQ(popup.gameObject().GetSiblingIndex(), n - 1);
  EXPECT_EQ(background->GetSiblingIndex(), n - 2);
  EXPECT_EQ(engine::AsRect(*background)->size(), (Vector2{1080, 2340}));

  // Showing brings both back to the top after other objects were added.
  popup.Show(false);
  Ui("After");
  popup.Hide(false);
  EXPECT_FALSE(background->activeSelf());
  popup.Show(false);
  EXPECT_TRUE(background->activeSelf());
  EXPECT_EQ(popup.gameObject().GetSiblingIndex(), canvasObject.childCount() - 1);
  EXPECT_EQ(background->GetSiblingIndex(), canvasObject.childCount() - 2);

  // A tap on the background hides the popup; without hideSelfWhenClickBackground it does not.
  popup.hideSelfWhenClickBackground = false;
  background->GetComponent<engine::Button>()->Press();
  EXPECT_TRUE(popup.isShowing());
  popup.hideSelfWhenClickBackground = true;
  background->GetComponent<engine::Button>()->Press();
  EXPECT_FALSE(popup.isShowing());
  EXPECT_EQ(hides, 2);

  // The background goes with the popup.
  engine::Ref<SceneObject> bg(background);
  engine::DestroyUniversal(&popup.gameObject());
  Frame();
  EXPECT_FALSE(bg);
}

// Two dimmed popups of one layer, the second opened while the first shows (before or after the
// first one's first frame: an owner may open one from the other's button at once): the second is
// drawn on top with its dim just below it, only the top dim is tinted, a tap on the dim closes
// exactly the popup it belongs to, and Back closes the top one first.
TEST_F(PopupTest, StackedPopupsShowOneDimAndCloseTopFirst) {
  auto alpha = [](BasePopupControl& p) { return p.backImage ? p.backImage->color().a : -1.0f; };
  auto tap = [this](Vector2 at) {
    ui.PointerDown(0, at);
    Frame();
    ui.PointerUp(0, at);
    Frame();
  };
  const Vector2 outside{100, 100}, inside{540, 1170};
  for (bool sameFrame : {true, false}) {
    SCOPED_TRACE(sameFrame ? "opened in one frame" : "opened a frame apart");
    TestPopup& first = MakePopup(Type::None, true, true);
    first.gameObject().AddComponent<engine::Image>();  // the card catches taps
    first.Show(false);
    if (!sameFrame) Frame();
    TestPopup& second = MakePopup(Type::None, true, true);
    second.gameObject().AddComponent<engine::Image>();
    second.Show(false);
    Frame();
    ASSERT_NE(first.backgroundObject(), nullptr);
    ASSERT_NE(second.backgroundObject(), nullptr);
    const int dim1 = first.backgroundObject()->GetSiblingIndex(), card1 = first.gameObject().GetSiblingIndex();
    const int dim2 = second.backgroundObject()->GetSiblingIndex(), card2 = second.gameObject().GetSiblingIndex();
    EXPECT_TRUE(dim1 + 1 == card1 && card1 < dim2 && dim2 + 1 == card2) << dim1 << " " << card1 << " " << dim2 << " " << card2;
    EXPECT_FLOAT_EQ(alpha(second), 0.40f);
    EXPECT_FLOAT_EQ(alpha(first), 0.0f);  // one dim on screen, not two
    EXPECT_EQ(TopShowingPopupIn(canvasObject), &second);

    // The dim belongs to the top popup: it closes that one only, and the first's dim tints again.
    tap(outside);
    EXPECT_FALSE(second.isShowing());
    EXPECT_TRUE(first.isShowing());
    EXPECT_FLOAT_EQ(alpha(first), 0.40f);
    // The first popup's own card is above its dim: a tap on it closes nothing.
    tap(inside);
    EXPECT_TRUE(first.isShowing());

    // Back closes the top one first.
    second.Show(false);
    EXPECT_EQ(TopShowingPopupIn(canvasObject), &second);
    TopShowingPopupIn(canvasObject)->Hide(false);  // what the host's Back does to the top popup
    EXPECT_FALSE(second.isShowing());
    EXPECT_EQ(TopShowingPopupIn(canvasObject), &first);
    tap(outside);
    EXPECT_FALSE(first.isShowing());
    EXPECT_EQ(TopShowingPopupIn(canvasObject), nullptr);

    engine::DestroyUniversal(&first.gameObject());
    engine::DestroyUniversal(&second.gameObject());
    Frame();
  }
}

// Popups in two full-screen containers of one canvas: the one shown last is drawn on top, whichever
// container holds it, with the one tinted dim.
TEST_F(PopupTest, PopupShownLastIsOnTopAcrossContainersOfItsCanvas) {
  auto container = [this](const char* name) -> SceneObject& {
    SceneObject& o = scene.CreateObject(name, &canvasObject);
    engine::RectTransform& r = engine::UseRect(o);
    r.SetAnchors({0, 0}, {1, 1});
    r.SetSizeDelta({0, 0});
    return o;
  };
  SceneObject& main = container("Main");
  SceneObject& twoD = container("TwoD");
  TestPopup& lower = MakePopup(Type::None, true, true);
  lower.gameObject().SetParent(&twoD, false);
  lower.Show(false);
  Frame();
  TestPopup& upper = MakePopup(Type::None, true, true);
  upper.gameObject().SetParent(&main, false);  // the container drawn first
  upper.Show(false);
  Frame();
  EXPECT_GT(main.GetSiblingIndex(), twoD.GetSiblingIndex());
  EXPECT_EQ(TopShowingPopupIn(canvasObject), &upper);
  EXPECT_FLOAT_EQ(upper.backImage->color().a, 0.40f);
  EXPECT_FLOAT_EQ(lower.backImage->color().a, 0.0f);
  SetDark(true);
  EXPECT_FLOAT_EQ(upper.backImage->color().a, 0.64f);
  EXPECT_FLOAT_EQ(lower.backImage->color().a, 0.0f);
}

TEST_F(PopupTest, PopupWithoutDimBackgroundKeepsItsSiblingPlace) {
  TestPopup& popup = MakePopup(Type::None);
  Ui("Later");
  Frame();
  popup.Show(false);
  EXPECT_EQ(popup.gameObject().GetSiblingIndex(), 0);
  popup.ensureSelfAtTopSiblingIndex();  // owners that need it ask
  EXPECT_EQ(popup.gameObject().GetSiblingIndex(), canvasObject.childCount() - 1);
}

TEST_F(PopupTest, PopupDestroyedMidTweenRunsNoCompletion) {
  for (const Type type : {Type::Slide, Type::Alpha}) {
    TestPopup& popup = MakePopup(type, true, true, true);
    popup.EnableShowArrowAtContentEdge(RectEdge::Left);
    Frame();
    popup.Show(true);
    Frame();
    ASSERT_TRUE(popup.animating());
    engine::DestroyUniversal(&popup.gameObject());
    Frames(0.3f);
    EXPECT_EQ(engine::tween::ActiveCount(scene), 0);
  }
  // The same while hiding, with the content an inner object: the tween moves the inner object,
  // not the popup's own, and dies with the popup.
  TestPopup& popup = MakePopup(Type::Slide);
  SceneObject& inner = Ui("Inner", &popup.gameObject(), {600, 400}).gameObject();
  popup.UseContent(inner);
  Frame();
  popup.Show(false);
  popup.Hide(true);
  Frame();
  ASSERT_TRUE(popup.animating());
  EXPECT_GT(engine::tween::ActiveCount(scene), 0);
  EXPECT_GT(engine::AsRect(inner)->anchoredPosition().x, 0);  // sliding out to the right
  EXPECT_EQ(engine::AsRect(popup.gameObject())->anchoredPosition().x, 0);
  EXPECT_TRUE(inner.activeSelf());
  engine::DestroyUniversal(&popup.gameObject());
  Frames(0.3f);
  EXPECT_EQ(engine::tween::ActiveCount(scene), 0);
  EXPECT_EQ(gui->uiLuminanceChangedAction.Count(), 0u);
  EXPECT_EQ(controller.onScreenOrientationChangedAction.Count(), 0u);
}

}  // namespace
}  // namespace quill::testing
