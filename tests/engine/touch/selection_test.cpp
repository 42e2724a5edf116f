/*
 * Checks how a tap becomes a selection: a query casts from a camera through a screen point, climbs
 * from the hit object to the wanted component, and a selector records it and notifies the object.
 * Taps go through the fixture's scripted finger and one frame, while some tests call Select
 * directly and so bypass the touch layer. Listeners append the object's name with "+" or "-" to
 * one shared log, so a test can compare the notices as well as their order. A tap selects nothing
 * unless the test has made a selector first.
 */
#include "engine/touch/screen_query.h"
#include "engine/touch/selection.h"
#include "touch_fixture.h"

namespace engine::testing_touch {
namespace {

// Carries no data; it only gives the query a component type that nothing else in the scene has.
struct Marker : Component {};

// Records the notices of the selectable on its object.
class Listener : public SelectableBehaviour {
 public:
  explicit Listener(std::vector<std::string>& log) : log_(log) {}

 protected:
  void OnSelected(FingerSelectable&) override { log_.push_back(gameObject().name() + "+"); }
  void OnDeselected(FingerSelectable&) override { log_.push_back(gameObject().name() + "-"); }

 private:
  std::vector<std::string>& log_;
};

class SelectionTest : public TouchTest {
 protected:
  // The box supplies the collider the ray needs, and the listener has to sit on the same object as
  // the selectable it reports on.
  FingerSelectable& Selectable(const std::string& name, float x, float y, int layer = 0) {
    SceneObject& o = Box(name, x, y, layer);
    auto& s = o.AddComponent<FingerSelectable>();
    o.AddComponent<Listener>(log);
    return s;
  }
  // Each call makes a separate object, so one test can hold several selectors with different
  // masks.
  FingerSelector& Selector(uint32_t mask) {
    auto& s = scene.CreateObject("Selector").AddComponent<FingerSelector>();
    s.query.layerMask = mask;
    return s;
  }
  // Down and up are both queued before the one frame that reads them, so the press has no duration
  // and counts as a tap. That frame also reads the lift, which frees finger 9 for the next call.
  void Tap(Vector2 p) {
    fingers->Down(9, p);
    fingers->Up(9);
    Frame();
  }
  std::vector<std::string> log;
};

TEST_F(SelectionTest, ScreenQueryFindsTheComponentOnTheHitObjectOrItsAncestors) {
  SceneObject& parent = scene.CreateObject("Element");
  parent.AddComponent<Marker>();
  Box("Child", 1, 1, 0, &parent);
  Box("Loose", -1, -1);
  Box("Hidden", 2, 2, kIgnoreRaycastLayer);
  ScreenQuery q;
  EXPECT_EQ(q.Query<Marker>(scene, ScreenOf(1, 1)), parent.GetComponent<Marker>());
  EXPECT_EQ(q.Query<Marker>(scene, ScreenOf(-1, -1)), nullptr);  // hit, but no marker up the chain
  EXPECT_EQ(q.Query<Marker>(scene, ScreenOf(3, -3)), nullptr);   // nothing hit
  RaycastHit hit;
  EXPECT_FALSE(q.Raycast(scene, ScreenOf(2, 2), hit));           // default mask skips layer 2
  // The mask is the only thing changed, so the hit now shows that the layer alone hid the box.
  q.layerMask = kAllLayers;
  EXPECT_TRUE(q.Raycast(scene, ScreenOf(2, 2), hit));

  // An explicit camera that is destroyed hits nothing; it does not fall back to the main one.
  SceneObject& other = scene.CreateObject("Other");
  // Same place and size as the fixture's main camera, so ScreenOf(1, 1), pixel (600, 600), meets
  // the same box through either one.
  other.transform().SetPosition({0, 0, -10});
  auto& cam = other.AddComponent<Camera>();
  cam.orthographic = true;
  cam.orthographicSize = 5;
  q.SetCamera(&cam);
  EXPECT_TRUE(q.Raycast(scene, ScreenOf(1, 1), hit));
  scene.DestroyImmediate(&other);
  EXPECT_FALSE(q.Raycast(scene, ScreenOf(1, 1), hit));
  // Null means no explicit camera, which brings the main one back; that is a different state from
  // holding a destroyed camera.
  q.SetCamera(nullptr);
  EXPECT_TRUE(q.Raycast(scene, ScreenOf(1, 1), hit));
}

TEST_F(SelectionTest, TapsSelectOneAtATimeAndTapsOnNothingDeselect) {
  auto& a = Selectable("A", 1, 1);
  auto& b = Selectable("B", -1, -1);
  auto& selector = Selector(kDefaultRaycastLayers);

  Tap(ScreenOf(1, 1));
  EXPECT_TRUE(a.isSelected());
  Tap(ScreenOf(1, 1));  // again, without re-select: nothing
  Tap(ScreenOf(-1, -1));
  EXPECT_FALSE(a.isSelected());
  EXPECT_TRUE(b.isSelected());
  Tap(ScreenOf(4, 4));
  // The old selection is let go before the new one is made, hence A- ahead of B+. The second tap
  // on A left no entry.
  EXPECT_EQ(log, (std::vector<std::string>{"A+", "A-", "B+", "B-"}));
  EXPECT_TRUE(selector.selection().empty());

  selector.deselectWithNothing = false;
  Tap(ScreenOf(1, 1));
  Tap(ScreenOf(4, 4));
  EXPECT_TRUE(a.isSelected());
}

TEST_F(SelectionTest, ReselectFlagsAndDisabledSelectables) {
  auto& a = Selectable("A", 1, 1);
  auto& selector = Selector(kDefaultRaycastLayers);
  Tap(ScreenOf(1, 1));
  // Either flag is enough: first the selectable's own, then the selector's. A re-selection repeats
  // the "+" without a "-" in between.
  a.reselect = true;
  Tap(ScreenOf(1, 1));
  a.reselect = false;
  selector.reselect = true;
  Tap(ScreenOf(1, 1));
  EXPECT_EQ(log, (std::vector<std::string>{"A+", "A+", "A+"}));

  log.clear();
  selector.DeselectAll();
  // The "-" in the log comes from DeselectAll just above. After that neither the tap nor a direct
  // Select may add an entry.
  a.SetEnabled(false);  // fingers may not select it
  Tap(ScreenOf(1, 1));
  EXPECT_FALSE(selector.Select(&a));
  EXPECT_FALSE(selector.Select(nullptr));
  EXPECT_EQ(log, (std::vector<std::string>{"A-"}));
}

TEST_F(SelectionTest, LayerMasksDecideWhichSelectorSelects) {
  auto& plan = Selectable("Plan", 1, 1, 8);
  auto& other = Selectable("Other", -1, -1, 9);
  auto& planSelector = Selector(1u << 8);
  auto& otherSelector = Selector(1u << 9);

  Tap(ScreenOf(1, 1));
  EXPECT_TRUE(planSelector.IsSelected(&plan));
  EXPECT_FALSE(otherSelector.IsSelected(&plan));

  // A tap on layer 9 is "nothing" for the layer-8 selector: it lets go of Plan.
  Tap(ScreenOf(-1, -1));
  EXPECT_TRUE(otherSelector.IsSelected(&other));
  EXPECT_FALSE(plan.isSelected());

  // Selecting by code through every selector whose mask holds the layer, as elements do.
  auto selectEverywhere = [&](FingerSelectable& s) {
    // For Plan on layer 8 the bit is 1u << 8, so only planSelector passes the test.
    for (FingerSelector* selector : FingerSelector::Instances(scene))
      if (selector->query.layerMask & (1u << s.gameObject().layer())) selector->Select(&s);
  };
  log.clear();
  selectEverywhere(plan);
  EXPECT_TRUE(planSelector.IsSelected(&plan));
  // Selecting by code touches just the selector it is called on, so Other stays selected here,
  // whereas a tap on Plan would have been "nothing" to the layer-9 selector.
  EXPECT_TRUE(otherSelector.IsSelected(&other));
  EXPECT_EQ(log, (std::vector<std::string>{"Plan+"}));
}

TEST_F(SelectionTest, SelectedByTwoSelectorsItHasOneSelectedAndOneDeselectedNotice) {
  auto& a = Selectable("A", 1, 1, 8);
  auto& first = Selector(1u << 8);
  auto& second = Selector(kAllLayers);
  first.Select(&a);
  second.Select(&a);
  EXPECT_EQ(a.selectors().size(), 2u);
  // Notices follow the change between selected by none and selected by some. The second Select
  // therefore added no "+", and this call clears both selectors with a single "-".
  a.Deselect();
  EXPECT_FALSE(a.isSelected());
  EXPECT_TRUE(first.selection().empty());
  EXPECT_TRUE(second.selection().empty());
  EXPECT_EQ(log, (std::vector<std::string>{"A+", "A-"}));
}

TEST_F(SelectionTest, AnInactiveObjectStillHearsItsDeselection) {
  auto& a = Selectable("A", 1, 1);
  auto& selector = Selector(kDefaultRaycastLayers);
  Tap(ScreenOf(1, 1));
  a.gameObject().SetActive(false);  // parked
  // The listener is on the inactive object as well, so the notice must be delivered without regard
  // to active state.
  selector.DeselectAll();
  EXPECT_EQ(log, (std::vector<std::string>{"A+", "A-"}));
}

TEST_F(SelectionTest, OnlyActiveEnabledSelectorsAreInstancesAndTapsIgnoreOthers) {
  auto& a = Selectable("A", 1, 1);
  auto& selector = Selector(kDefaultRaycastLayers);
  selector.gameObject().SetActive(false);
  EXPECT_TRUE(FingerSelector::Instances(scene).empty());
  Tap(ScreenOf(1, 1));
  EXPECT_FALSE(a.isSelected());
  // The selector returns to the instances with its object, without being created again.
  selector.gameObject().SetActive(true);
  ASSERT_EQ(FingerSelector::Instances(scene).size(), 1u);
  Tap(ScreenOf(1, 1));
  EXPECT_TRUE(a.isSelected());
}

TEST_F(SelectionTest, DestroyingEitherSideDropsTheLinkQuietly) {
  auto& a = Selectable("A", 1, 1);
  auto& b = Selectable("B", -1, -1);
  auto& selector = Selector(kDefaultRaycastLayers);
  auto& second = Selector(kDefaultRaycastLayers);
  selector.Select(&a);
  second.Select(&b);
  // One link is cut from each side: A is a selected object that goes away, and second is a
  // selector that goes away while its B lives on. Neither leaves a "-" in the log.
  DestroyUniversal(&a.gameObject());
  DestroyUniversal(&second.gameObject());
  Frame();
  EXPECT_TRUE(selector.selection().empty());
  EXPECT_FALSE(b.isSelected());
  EXPECT_EQ(log, (std::vector<std::string>{"A+", "B+"}));
  // B must be free of its dead selector, so that the remaining one can take it.
  Tap(ScreenOf(-1, -1));
  EXPECT_TRUE(selector.IsSelected(&b));
}

TEST_F(SelectionTest, UiFingersDoNotSelect) {
  auto& a = Selectable("A", 1, 1);
  Selector(kDefaultRaycastLayers);
  // Every point counts as UI, so the finger starts over it and its tap never reaches the selector,
  // though the box lies under it.
  touch().uiHitTest = [](Vector2) { return true; };
  Tap(ScreenOf(1, 1));
  EXPECT_FALSE(a.isSelected());
}

}  // namespace
}  // namespace engine::testing_touch
