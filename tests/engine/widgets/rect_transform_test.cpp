/*
 * Checks the arithmetic that turns anchors, pivot, size delta and anchored position into a
 * rectangle, and the scale a canvas takes from its screen. The tests build small trees under a 200
 * x 100 parent, set layout values and compare the derived ones at once, without running a frame;
 * the tween test alone steps frames, since tweens advance with time. The scaler tests work on the
 * canvas root and the scene's screen size instead. Expected numbers are sums from the parent's
 * rectangle or the 1080 x 2340 screen, so changing either size means working them out again.
 */
#include <gtest/gtest.h>

#include "widgets_fixture.h"

namespace engine::testing_widgets {
namespace {

// One row of layout inputs and the results they must give; the table fills it by position, so the
// field order matters. The size is the anchor span times the parent's size plus sizeDelta, and
// offsetMin is anchored - sizeDelta * pivot. For the bottom strip that is 200 - 40 = 160 wide,
// with offsetMin.x = 0 + 40 * 0.5 = 20.
struct AnchorCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
  Vector2 size, local, offsetMin, offsetMax;
};

// Parent: 200 x 100 with a centred pivot, so its rectangle runs from (-100, -50) to (100, 50).
// Offsets are the corners relative to the anchor corners (insets count inwards).
const AnchorCase kCases[] = {
    {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {50, 40}, {50, 40}, {10, 20}, {-15, 0}, {35, 40}},
    {"stretched with inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {180, 90}, {0, 0}, {10, 5}, {-10, -5}},
    {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {5, -5}, {30, 20}, {30, 20}, {-95, 45}, {5, -25}, {35, -5}},
    {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-40, 30}, {160, 30}, {0, -40}, {20, 10}, {-20, 40}},
    {"right edge", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-10, 0}, {20, 20}, {20, 20}, {90, 0}, {-30, -10}, {-10, 10}},
};

class RectTransformTest : public WidgetsTest {
 protected:
  // Initialised after the base constructor has made the canvas, so there is already something to
  // attach it to.
  RectTransform& parent = Ui("Parent", nullptr, {200, 100});
};

TEST_F(RectTransformTest, AnchorAndPivotArithmetic) {
  for (const AnchorCase& c : kCases) {
    SCOPED_TRACE(c.name);
    RectTransform& r = Ui(c.name, &parent.gameObject());
    r.SetAnchors(c.anchorMin, c.anchorMax);
    r.SetPivot(c.pivot);
    r.SetSizeDelta(c.sizeDelta);
    r.SetAnchoredPosition(c.anchored);
    EXPECT_EQ(r.size(), c.size);
    EXPECT_EQ(r.localPosition(), ToVector3(c.local));
    EXPECT_EQ(r.offsetMin(), c.offsetMin);
    EXPECT_EQ(r.offsetMax(), c.offsetMax);

    // Offsets written back give the same rectangle.
    RectTransform& copy = Ui(std::string(c.name) + " copy", &parent.gameObject());
    // Anchors and pivot go in first because the offsets are measured from the anchor corners. The
    // copy starts with a 100 x 100 size delta, so the right size can only come from the offsets:
    // the centred row gives 35 - (-15) = 50 wide, with its pivot halfway at x = 10.
    copy.SetAnchors(c.anchorMin, c.anchorMax);
    copy.SetPivot(c.pivot);
    copy.SetOffsetMin(c.offsetMin);
    copy.SetOffsetMax(c.offsetMax);
    EXPECT_EQ(copy.size(), c.size);
    EXPECT_EQ(copy.localPosition(), ToVector3(c.local));
  }
}

TEST_F(RectTransformTest, ParentResizeKeepsAnchoredPositionAndNotifiesStretchedChildren) {
  RectTransform& stretched = Ui("Stretched", &parent.gameObject());
  stretched.SetAnchors({0, 0}, {1, 1});
  stretched.SetSizeDelta({0, 0});
  RectTransform& corner = Ui("Corner", &parent.gameObject(), {10, 10});
  corner.SetAnchors({1, 1}, {1, 1});
  corner.SetAnchoredPosition({-5, -5});
  RectTransform& grandchild = Ui("Grandchild", &stretched.gameObject());
  grandchild.SetAnchors({0, 0}, {0.5f, 1});
  grandchild.SetSizeDelta({0, 0});
  int stretchedNotices = 0, cornerNotices = 0, grandNotices = 0;
  // Listeners are added after the setup, so the counts hold only what the parent's resize causes.
  stretched.dimensionsChanged.Add([&] { ++stretchedNotices; });
  corner.dimensionsChanged.Add([&] { ++cornerNotices; });
  grandchild.dimensionsChanged.Add([&] { ++grandNotices; });

  parent.SetSizeDelta({400, 300});

  EXPECT_EQ(stretched.size(), (Vector2{400, 300}));
  EXPECT_EQ(grandchild.size(), (Vector2{200, 300}));
  EXPECT_EQ(corner.anchoredPosition(), (Vector2{-5, -5}));
  // The top-right anchor moves out to (200, 150), and the kept (-5, -5) is added to it.
  EXPECT_EQ(corner.localPosition(), (Vector3{195, 145, 0}));
  // Anchors 0 to 0.5 with a centred pivot put the reference point a quarter across: -200 + 0.25 *
  // 400 = -100.
  EXPECT_EQ(grandchild.localPosition(), (Vector3{-100, 0, 0}));
  // One resize gives one notice per stretched level. The corner's anchors meet in a point, so it
  // moves but stays 10 x 10 and hears nothing.
  EXPECT_EQ(stretchedNotices, 1);
  EXPECT_EQ(grandNotices, 1);
  EXPECT_EQ(cornerNotices, 0);
}

TEST_F(RectTransformTest, SetSizeWithCurrentAnchorsAndParentEdges) {
  RectTransform& r = Ui("R", &parent.gameObject());
  r.SetAnchors({0, 0}, {1, 1});
  // Solves for the size delta: the anchors span 200, so a width of 50 needs 50 - 200 = -150. The
  // other axis is left alone.
  r.SetSizeWithCurrentAnchors(Axis::Horizontal, 50);
  EXPECT_EQ(r.size().x, 50);
  EXPECT_EQ(r.sizeDelta().x, -150);
  EXPECT_EQ(r.size().y, 200);  // 100 from the anchors + the 100 default sizeDelta

  // The inset counts inwards from the parent's edge: the top is 50 - 10 = 40 and the bottom 40 -
  // 30 = 10. For the left edge below, -100 + 5 = -95 and -95 + 20 = -75.
  r.SetInsetAndSizeFromParentEdge(RectEdge::Top, 10, 30);
  EXPECT_EQ(InParent(r).yMax(), 40);
  EXPECT_EQ(InParent(r).yMin(), 10);
  r.SetInsetAndSizeFromParentEdge(RectEdge::Left, 5, 20);
  EXPECT_EQ(InParent(r).xMin(), -95);
  EXPECT_EQ(InParent(r).xMax(), -75);
}

TEST_F(RectTransformTest, TransformMovesFollowAndDepthIsKept) {
  RectTransform& r = Ui("R", &parent.gameObject(), {20, 20});
  r.SetAnchors({0, 0}, {0, 0});
  // The anchor is the parent's bottom-left corner (-100, -50), so 10 in on both axes gives (-90,
  // -40). Depth has no anchor and passes straight through.
  r.SetAnchoredPosition3D({10, 10, -3});
  EXPECT_EQ(r.localPosition(), (Vector3{-90, -40, -3}));
  r.SetLocalPosition({0, 0, -3});  // a tween or a keep-world reparent moves the transform
  // Worked back from the moved transform: 0 - (-100) = 100 and 0 - (-50) = 50.
  EXPECT_EQ(r.anchoredPosition(), (Vector2{100, 50}));
  EXPECT_EQ(r.anchoredPosition3D().z, -3);
}

TEST_F(RectTransformTest, WorldCornersFollowScaleAndCanvasPixels) {
  parent.SetAnchoredPosition({0, 0});
  parent.SetLocalScale({2, 2, 1});
  RectTransform& r = Ui("R", &parent.gameObject(), {10, 20});
  r.SetAnchoredPosition({5, 0});
  const auto corners = r.WorldCorners();
  // Canvas centre (540, 1170) + 2 x (5 +- 5, 0 +- 10).
  EXPECT_EQ(corners[0], (Vector3{540, 1150, 0}));
  // Corners run clockwise from the bottom left.
  EXPECT_EQ(corners[1], (Vector3{540, 1190, 0}));
  EXPECT_EQ(corners[2], (Vector3{560, 1190, 0}));
  EXPECT_EQ(corners[3], (Vector3{560, 1150, 0}));
}

TEST_F(RectTransformTest, CanvasScalerFitsTheScreen) {
  auto& scaler = canvasObject.AddComponent<CanvasScaler>();
  scaler.referenceResolution = {540, 1170};
  scaler.matchWidthOrHeight = 0;
  canvas().FitToScreen();
  EXPECT_FLOAT_EQ(canvas().scaleFactor(), 2);
  // The root is measured in reference units, while its position below stays in pixels.
  EXPECT_EQ(root().size(), (Vector2{540, 1170}));
  EXPECT_EQ(root().localScale(), (Vector3{2, 2, 2}));
  EXPECT_EQ(root().localPosition(), (Vector3{540, 1170, 0}));

  scene.screen.width = 2160;  // matching the width only
  // The size is passed in, so no refit is needed. The width ratio is 2160 / 540 = 4 and the height
  // ratio 2340 / 1170 = 2; a match of 0.5 gives their geometric mean, sqrt(4 * 2), not 3.
  EXPECT_FLOAT_EQ(scaler.ScaleFor(2160, 2340), 4);
  scaler.matchWidthOrHeight = 1;
  EXPECT_FLOAT_EQ(scaler.ScaleFor(2160, 2340), 2);
  scaler.matchWidthOrHeight = 0.5f;
  EXPECT_NEAR(scaler.ScaleFor(2160, 2340), 2.828427f, 1e-4f);
  // An empty screen falls back to 1 instead of a zero scale.
  EXPECT_FLOAT_EQ(scaler.ScaleFor(0, 0), 1);
}

// Held either way, a screen's shorter side keeps the reference's units (a width match against a
// portrait reference matches the height in landscape); a square screen or scaler, or one told not
// to turn, scales as the reference says.
TEST_F(RectTransformTest, CanvasScalerTurnsWithTheScreen) {
  auto& scaler = canvasObject.AddComponent<CanvasScaler>();
  scaler.referenceResolution = {1080, 2340};
  struct Case {
    float w, h, match;
    bool turns;
    float factor;
  };
  // With turning on, 2560 x 1600 pairs short side with short side for a width match (1600 / 1080)
  // and long with long for a height match (2560 / 2340). With it off, the width is used as it
  // stands: 2560 / 1080.
  const Case cases[] = {
      {1080, 2340, 0, true, 1},          {2340, 1080, 0, true, 1},       {2560, 1600, 0, true, 1600.0f / 1080},
      {720, 1280, 0, true, 720.0f / 1080}, {1280, 720, 0, true, 720.0f / 1080}, {1600, 2560, 1, true, 2560.0f / 2340},
      {2560, 1600, 1, true, 2560.0f / 2340}, {2560, 1600, 0, false, 2560.0f / 1080}, {1500, 1500, 0, true, 1500.0f / 1080},
  };
  for (const Case& c : cases) {
    scaler.matchWidthOrHeight = c.match;
    scaler.turnsWithScreen = c.turns;
    EXPECT_NEAR(scaler.ScaleFor(c.w, c.h), c.factor, 1e-4f) << c.w << " x " << c.h << " match " << c.match;
  }
  scene.screen.width = 2560;
  scene.screen.height = 1600;
  scaler.matchWidthOrHeight = 0;
  scaler.turnsWithScreen = true;
  canvas().FitToScreen();
  // The scale is 1600 / 1080, so the long side is 2560 * 1080 / 1600 = 1728 units.
  EXPECT_NEAR(root().size().x, 1728, 0.01f);
  EXPECT_NEAR(root().size().y, 1080, 0.01f);
}

}  // namespace
}  // namespace engine::testing_widgets

#include "engine/tween/tween.h"

namespace engine::testing_widgets {
namespace {

TEST_F(RectTransformTest, TweensMoveAnchoredPositionAndGroupAlpha) {
  RectTransform& r = Ui("Slide", &parent.gameObject(), {20, 20});
  auto& group = r.gameObject().AddComponent<CanvasGroup>();
  tween::AnchoredY(r, 100.0f, 0.15f);
  tween::Alpha(group, 0.0f, 0.15f);
  // 20 frames of 0.01 s make 0.2 s, past the 0.15 s of both tweens, so the end values must be
  // reached and then held.
  for (int i = 0; i < 20; ++i) Frame(0.01f);
  EXPECT_FLOAT_EQ(r.anchoredPosition().y, 100);
  EXPECT_FLOAT_EQ(group.alpha(), 0);
}

}  // namespace
}  // namespace engine::testing_widgets
