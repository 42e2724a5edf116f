#include "engine/touch/pointer_raycaster.h"

#include "touch_fixture.h"

namespace engine::testing_touch {
namespace {

struct Clicks final : Component, IPhysicsPointerClickHandler {
  struct Entry {
    std::string object;
    std::string collider;
    PointerButton button;
    int fingerCount;
    Vector2 position;
  };
  explicit Clicks(std::vector<Entry>& log) : log_(&log) { SetTicks(false); }
  void OnPointerClick(const PhysicsPointerEventData& d) override {
    log_->push_back({gameObject().name(), d.hit.object ? d.hit.object->name() : "", d.button,
                     d.fingerCount, d.position});
  }
  std::vector<Entry>* log_;
};

class PointerRaycasterTest : public TouchTest {
 protected:
  PointerRaycasterTest() { caster = &camera->gameObject().AddComponent<PointerRaycaster>(); }
  Clicks& Handler(SceneObject& o) { return o.AddComponent<Clicks>(log); }
  void Tap(Vector2 p) {
    fingers->Down(9, p);
    fingers->Up(9);
    Frame();
  }
  PointerRaycaster* caster = nullptr;
  std::vector<Clicks::Entry> log;
};

TEST_F(PointerRaycasterTest, ATapGoesToTheNearestAncestorHandlerOfTheHitCollider) {
  SceneObject& room = scene.CreateObject("Room");
  Handler(room);
  SceneObject& middle = scene.CreateObject("Middle", &room);
  Box("Floor", 1, 1, 0, &middle);
  Box("Loose", -1, -1);
  Tap(ScreenOf(1, 1));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].object, "Room");
  EXPECT_EQ(log[0].collider, "Floor");
  EXPECT_EQ(log[0].button, PointerButton::Left);
  EXPECT_EQ(log[0].fingerCount, 1);
  EXPECT_EQ(log[0].position, ScreenOf(1, 1));
  // A hit without a handler up its chain, and a tap on nothing, click nothing.
  Tap(ScreenOf(-1, -1));
  Tap(ScreenOf(3, -3));
  EXPECT_EQ(log.size(), 1u);

  // A handler on the hit object itself is nearer than the one on the room.
  Handler(*room.Descendants(false).back());
  Tap(ScreenOf(1, 1));
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].object, "Floor");
}

TEST_F(PointerRaycasterTest, TheNearestHitTakesTheTapEvenWithoutAHandler) {
  SceneObject& far = Box("Far", 0, 0);
  far.transform().SetPosition({0, 0, 5});
  Handler(far);
  Tap(ScreenOf(0, 0));
  ASSERT_EQ(log.size(), 1u);
  SceneObject& cover = Box("Cover", 0, 0);  // between the camera and Far, no handler
  Tap(ScreenOf(0, 0));
  EXPECT_EQ(log.size(), 1u);
  cover.SetLayer(kIgnoreRaycastLayer);       // outside the default mask: Far again
  Tap(ScreenOf(0, 0));
  EXPECT_EQ(log.size(), 2u);
  caster->eventMask = kAllLayers;
  Tap(ScreenOf(0, 0));
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(PointerRaycasterTest, EnableFlagsOfTheCasterAndItsCamera) {
  Handler(Box("Target", 0, 0));
  struct Case {
    bool caster, camera, object;
    size_t clicks;
  };
  for (const Case c : {Case{true, true, true, 1}, Case{false, true, true, 0}, Case{true, false, true, 0},
                       Case{true, true, false, 0}}) {
    log.clear();
    caster->SetEnabled(c.caster);
    camera->SetEnabled(c.camera);
    camera->gameObject().SetActive(c.object);
    EXPECT_EQ(PointerRaycaster::Instances(scene).size(), c.caster && c.object ? 1u : 0u);
    Tap(ScreenOf(0, 0));
    EXPECT_EQ(log.size(), c.clicks) << c.caster << c.camera << c.object;
    caster->SetEnabled(true);
    camera->SetEnabled(true);
    camera->gameObject().SetActive(true);
  }
  // A destroyed caster is dropped.
  scene.DestroyImmediate(&camera->gameObject());
  EXPECT_TRUE(PointerRaycaster::Instances(scene).empty());
  EXPECT_EQ(PointerRaycaster::Click(scene, ScreenOf(0, 0)), nullptr);
}

TEST_F(PointerRaycasterTest, TapsOverTheUiAreLeftToTheUi) {
  Handler(Box("Target", 0, 0));
  Handler(Box("Beside", 2, 0));
  // The UI claims the left half of the screen.
  touch().uiHitTest = [](Vector2 p) { return p.x < 550; };
  Tap(ScreenOf(0, 0));
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(PointerRaycaster::Click(scene, ScreenOf(0, 0)), nullptr);
  Tap(ScreenOf(2, 0));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].object, "Beside");
  // A finger that went down off the UI but lifts over it is not a click here either.
  fingers->Down(9, ScreenOf(2, 0));
  Frame();
  touch().uiHitTest = [](Vector2) { return true; };
  fingers->Up(9);
  Frame();
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(PointerRaycasterTest, ClickCarriesTheButtonAndTheFingerCount) {
  SceneObject& target = Box("Target", 0, 0);
  Handler(target);
  EXPECT_EQ(PointerRaycaster::Click(scene, ScreenOf(0, 0), PointerButton::Right, 3, 1), &target);
  // Two fingers tapping together: each tap reports the two fingers on the screen.
  fingers->Down(1, ScreenOf(0, 0));
  fingers->Down(2, ScreenOf(0.1f, 0));
  fingers->Up(1);
  fingers->Up(2);
  Frame();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].button, PointerButton::Right);
  EXPECT_EQ(log[1].fingerCount, 2);
  EXPECT_EQ(log[2].fingerCount, 2);
}

TEST_F(PointerRaycasterTest, TheFlatKindSeesOnlyFlatShapesAndTheNearerHitOfBothKindsWins) {
  caster->kind = PointerRaycasterKind::Physics2D;
  auto flat = [&](const std::string& name, float x, float z, Vector2 size) -> SceneObject& {
    SceneObject& o = scene.CreateObject(name);
    o.transform().SetPosition({x, 0, z});
    o.AddComponent<BoxCollider2D>().size = size;
    Handler(o);
    return o;
  };
  flat("Back", 0, 4, {2, 2});
  SceneObject& front = flat("Front", 0.5f, 2, {1, 1});
  Handler(Box("Box", -0.8f, 0));  // a 3D collider: the flat kind does not see it
  Tap(ScreenOf(0.5f, 0));
  Tap(ScreenOf(-0.8f, 0));
  Tap(ScreenOf(1.5f, 1.5f));
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].object, "Front");
  EXPECT_EQ(log[1].object, "Back");
  // Turned edge-on to the camera, a flat shape is not hit; disabled, neither.
  front.transform().SetRotation(Quaternion::Euler(0, 90, 0));
  Tap(ScreenOf(0.5f, 0));
  EXPECT_EQ(log.back().object, "Back");
  front.transform().SetRotation(Quaternion::identity);
  front.GetComponent<BoxCollider2D>()->SetEnabled(false);
  Tap(ScreenOf(0.5f, 0));
  EXPECT_EQ(log.back().object, "Back");
  ASSERT_EQ(log.size(), 4u);

  // A 3D caster beside it: the nearer hit of the two wins, whichever kind it is.
  SceneObject& cam3 = scene.CreateObject("Camera3D");
  cam3.transform().SetPosition({0, 0, -10});
  auto& c3 = cam3.AddComponent<Camera>();
  c3.orthographic = true;
  c3.orthographicSize = 5;
  cam3.AddComponent<PointerRaycaster>();
  Tap(ScreenOf(-0.8f, 0));
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[4].object, "Box");   // the box (z 0) is nearer than Back (z 4)
  SceneObject& behind = Box("Behind", 0.5f, 0);
  behind.transform().SetPosition({0.5f, 0, 6});
  Handler(behind);
  Tap(ScreenOf(0.5f, 0));
  EXPECT_EQ(log.back().object, "Back");
}

}  // namespace
}  // namespace engine::testing_touch
