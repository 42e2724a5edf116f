/*
 * Pins down how scene objects nest, how components are found through that nesting and how
 * transforms turn local values into world ones. The fixture gives each of its cases a fresh scene,
 * in which the case builds a small tree, changes it and reads the result back, so later
 * expectations often rest on earlier changes. World values are read straight after a change, with
 * no scene step in between. The expected numbers assume that a yaw of +90 degrees turns +z to +x
 * and +x to -z.
 */
#include <gtest/gtest.h>

#include "engine/scene/camera.h"
#include "engine/scene/light.h"
#include "engine/scene/quality.h"
#include "engine/scene/renderers.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Compares component by component but prints both whole vectors, so one failing axis still shows
// the full result.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol) << ToString(a) << " vs " << ToString(b);
  EXPECT_NEAR(a.y, b.y, tol) << ToString(a) << " vs " << ToString(b);
  EXPECT_NEAR(a.z, b.z, tol) << ToString(a) << " vs " << ToString(b);
}

class HierarchyTest : public ::testing::Test {
 protected:
  Scene scene;
};

TEST_F(HierarchyTest, FindChildIsDirectAndFindDescendantIsDepthFirst) {
  SceneObject& root = scene.CreateObject("Root");
  SceneObject& a = scene.CreateObject("A", &root);
  // Two objects share the name "Floor" under different parents, so the one a search returns
  // reveals its order.
  SceneObject& deep = scene.CreateObject("Floor", &a);
  SceneObject& b = scene.CreateObject("B", &root);
  SceneObject& direct = scene.CreateObject("Floor", &b);
  EXPECT_EQ(root.FindChild("Floor"), nullptr) << "direct children only";
  EXPECT_EQ(b.FindChild("Floor"), &direct);
  EXPECT_EQ(root.FindDescendant("Floor"), &deep) << "depth first, children in order";
  EXPECT_EQ(root.FindDescendant("Root"), nullptr) << "not itself";
  EXPECT_EQ(root.FindChild("floor"), nullptr) << "exact name";
  EXPECT_EQ(root.transform().Find("A"), &a.transform());
  EXPECT_EQ(scene.Find("Floor"), &deep);
  // Deactivating A also hides the Floor below it, so the default search moves on to the one under
  // B; passing true brings inactive objects back in.
  a.SetActive(false);
  EXPECT_EQ(scene.Find("Floor"), &direct);
  EXPECT_EQ(scene.Find("Floor", true), &deep);
  EXPECT_TRUE(deep.IsChildOf(&root));
  EXPECT_FALSE(root.IsChildOf(&deep));
}

TEST_F(HierarchyTest, SiblingOrderAndReparenting) {
  SceneObject& p = scene.CreateObject("P");
  SceneObject& a = scene.CreateObject("a", &p);
  SceneObject& b = scene.CreateObject("b", &p);
  SceneObject& c = scene.CreateObject("c", &p);
  EXPECT_EQ(c.GetSiblingIndex(), 2);
  c.SetAsFirstSibling();
  EXPECT_EQ(p.children(), (std::vector<SceneObject*>{&c, &a, &b}));
  // An index past the end is clamped to the last place.
  a.SetSiblingIndex(99);
  EXPECT_EQ(p.children(), (std::vector<SceneObject*>{&c, &b, &a}));
  EXPECT_EQ(p.GetChild(3), nullptr);
  EXPECT_EQ(p.GetChild(-1), nullptr);

  // The console switch is a global function rather than part of the scene, so it has to be turned
  // back on after the refused calls.
  SetConsoleEnabled(false);
  p.SetParent(&a);  // a cycle: refused
  p.SetParent(&p);
  SetConsoleEnabled(true);
  EXPECT_EQ(p.parent(), nullptr);
  b.SetParent(nullptr);
  // An object that loses its parent joins the end of the scene's root list.
  EXPECT_EQ(scene.roots().back(), &b);
  EXPECT_EQ(p.childCount(), 2);
}

TEST_F(HierarchyTest, SetParentKeepsWorldOrLocal) {
  SceneObject& parent = scene.CreateObject("Parent");
  parent.transform().SetLocalPosition({10, 0, 0});
  parent.transform().SetLocalEulerAngles({0, 90, 0});
  parent.transform().SetLocalScale({2, 2, 2});
  SceneObject& child = scene.CreateObject("Child");
  child.transform().SetLocalPosition({1, 2, 3});

  // With true the world placement is kept, so the local values must absorb the parent's offset,
  // turn and scale: world scale stays 1 under a parent scaled by 2.
  child.SetParent(&parent, true);
  ExpectNear(child.transform().position(), {1, 2, 3});
  ExpectNear(child.transform().lossyScale(), {1, 1, 1});
  EXPECT_LT(Quaternion::Angle(child.transform().rotation(), Quaternion::identity), 0.01f);

  // Detaching with the world placement kept leaves the child unturned and at scale 1, a plain
  // start for the local mode below.
  child.SetParent(nullptr, true);
  child.transform().SetLocalPosition({0, 0, 1});
  child.SetParent(&parent, false);
  ExpectNear(child.transform().localPosition(), {0, 0, 1});
  // Forward one unit, turned right and doubled: 2 units along +x from the parent.
  ExpectNear(child.transform().position(), {12, 0, 0});
  ExpectNear(child.transform().forward(), Vector3::right);
}

TEST_F(HierarchyTest, CreatedUnderAParentSitsAtItsOrigin) {
  SceneObject& parent = scene.CreateObject("Parent");
  parent.transform().SetPosition({5, 1, 2});
  SceneObject& child = scene.CreateObject("Child", &parent);
  ExpectNear(child.transform().position(), {5, 1, 2});
  // Live world values: moving the parent moves the child at once.
  parent.transform().SetPosition({0, 0, 0});
  ExpectNear(child.transform().position(), {0, 0, 0});
}

TEST_F(HierarchyTest, ComponentsByExactTypeOnSelfAncestorsAndDescendants) {
  SceneObject& root = scene.CreateObject("Root");
  SceneObject& mid = scene.CreateObject("Mid", &root);
  SceneObject& leaf = scene.CreateObject("Leaf", &mid);
  MeshRenderer& rootRenderer = root.AddComponent<MeshRenderer>();
  Light& leafLight = leaf.AddComponent<Light>();
  SpriteRenderer& midSprite = mid.AddComponent<SpriteRenderer>();

  EXPECT_EQ(root.GetComponent<MeshRenderer>(), &rootRenderer);
  EXPECT_EQ(root.GetComponent<Renderer>(), nullptr) << "exact type only";
  // Asking by kind accepts a base class, unlike the exact lookup above.
  EXPECT_EQ(root.GetComponentOfKind<Renderer>(), &rootRenderer);
  EXPECT_EQ(leaf.GetComponentInParent<MeshRenderer>(), &rootRenderer);
  EXPECT_EQ(leaf.GetComponentInParent<Light>(), &leafLight) << "self first";
  EXPECT_EQ(root.GetComponentInChildren<Light>(), &leafLight);
  // The light's own object is not switched off here; an inactive ancestor is enough to leave it
  // out of the default search.
  mid.SetActive(false);
  EXPECT_EQ(root.GetComponentInChildren<Light>(), nullptr);
  EXPECT_EQ(root.GetComponentInChildren<Light>(true), &leafLight);
  EXPECT_EQ(root.GetComponentsInChildren<SpriteRenderer>(true), (std::vector<SpriteRenderer*>{&midSprite}));
  EXPECT_EQ(scene.FindComponents<Light>(true).size(), 1u);

  EXPECT_EQ(leafLight.ToString(), "Leaf (Light)");
  EXPECT_EQ(leaf.ToString(), "Leaf (SceneObject)");
}

TEST_F(HierarchyTest, LayersStayInRange) {
  SceneObject& o = scene.CreateObject("O");
  SceneObject& c = scene.CreateObject("C", &o);
  SetConsoleEnabled(false);
  // The highest layer is 31, so 40 is clamped to it rather than ignored.
  o.SetLayer(40);
  SetConsoleEnabled(true);
  EXPECT_EQ(o.layer(), 31);
  o.SetLayerRecursively(5);
  EXPECT_EQ(c.layer(), 5);
}

// ---- Transforms

class CountingTransform : public Transform {
 public:
  using Transform::Transform;
  int changes = 0;

 protected:
  void OnTransformChanged() override { ++changes; }
};

TEST_F(HierarchyTest, ReplacedTransformKeepsPlacementAndMovesChildren) {
  SceneObject& o = scene.CreateObject("Panel");
  SceneObject& child = scene.CreateObject("Label", &o);
  child.transform().SetLocalPosition({1, 0, 0});
  o.transform().SetLocalPosition({5, 0, 0});
  ExpectNear(child.transform().position(), {6, 0, 0});
  // Swaps the object's transform for another type while a child hangs from it; the child must
  // follow the new one, so moving it to x = 7 puts the child at 7 + 1 = 8.
  CountingTransform& rt = o.UseTransform<CountingTransform>();
  EXPECT_EQ(&o.transform(), &rt);
  ExpectNear(rt.localPosition(), {5, 0, 0});
  rt.SetLocalPosition({7, 0, 0});
  // A lower bound, because the exact number of notifications is not part of what is tested.
  EXPECT_GE(rt.changes, 1);
  ExpectNear(child.transform().position(), {8, 0, 0});
  EXPECT_EQ(child.transform().parent(), &rt);
}

TEST_F(HierarchyTest, TransformPointsDirectionsAndVectorsWithMirroredScale) {
  SceneObject& parent = scene.CreateObject("Parent");
  parent.transform().SetLocalScale({-1, 1, 1});  // mirrored in x
  SceneObject& o = scene.CreateObject("O", &parent);
  o.transform().SetLocalPosition({1, 0, 0});
  o.transform().SetLocalEulerAngles({0, 90, 0});
  o.transform().SetLocalScale({2, 2, 2});
  Transform& t = o.transform();

  // The parent's mirror takes local x = 1 to world x = -1.
  ExpectNear(t.position(), {-1, 0, 0});
  // World scale is the product of the scales axis by axis, (-1 * 2, 1 * 2, 1 * 2), ignoring the
  // turn between them. Measured along the object's own turned axes, the minus would fall on z
  // instead.
  ExpectNear(t.lossyScale(), {-2, 2, 2});
  const Vector3 p{0.5f, 1, -2};
  // Each inverse must undo its partner even under the mirror, turn and scale combined.
  ExpectNear(t.InverseTransformPoint(t.TransformPoint(p)), p);
  ExpectNear(t.InverseTransformVector(t.TransformVector(p)), p);
  ExpectNear(t.InverseTransformDirection(t.TransformDirection(p)), p);
  // Local +z turned right by the 90 degree yaw, then mirrored by the parent: points left.
  ExpectNear(t.TransformVector(Vector3::forward), {-2, 0, 0});
  // A point also takes the object's position: -1 for the position and -2 for the vector make -3.
  ExpectNear(t.TransformPoint(Vector3::forward), {-3, 0, 0});
  // Directions ignore scale (and so the mirror): rotation only.
  ExpectNear(t.TransformDirection(Vector3::forward), Vector3::right);
  // One mirrored axis makes the determinant negative, here -1 * 2 * 2 * 2 = -8.
  EXPECT_LT(t.localToWorldMatrix().determinant(), 0.0f);
}

TEST_F(HierarchyTest, WorldSettersUnderTurnedParents) {
  SceneObject& parent = scene.CreateObject("Parent");
  parent.transform().SetPositionAndRotation({3, 0, 0}, Quaternion::Euler(0, 90, 0));
  SceneObject& o = scene.CreateObject("O", &parent);
  o.transform().SetPosition({3, 0, 5});
  // The target lies 5 along world +z from the parent, whose local +x points to world -z after its
  // yaw, hence -5 on local x.
  ExpectNear(o.transform().localPosition(), {-5, 0, 0});
  o.transform().SetRotation(Quaternion::Euler(0, 180, 0));
  // World yaw 180 less the parent's 90 leaves 90 locally.
  ExpectNear(o.transform().localEulerAngles(), {0, 90, 0}, 1e-3f);
  ExpectNear(o.transform().forward(), Vector3::back);
  // The target is straight overhead, in line with the world's up axis, so just the forward
  // direction is checked and not the roll.
  o.transform().LookAt({3, 10, 5});
  ExpectNear(o.transform().forward(), Vector3::up);
  // A zero turn must leave the orientation as it was.
  o.transform().Rotate({0, 0, 0});
  ExpectNear(o.transform().forward(), Vector3::up);
  // Lying flat: Euler (90, 0, 0) makes a face-forward quad face up... its +z points down.
  o.transform().SetEulerAngles({90, 0, 0});
  ExpectNear(o.transform().forward(), Vector3::down);
  ExpectNear(o.transform().up(), Vector3::forward);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The object starts one unit along +x from the pivot, facing it along -x. A quarter turn about +y
// carries the offset to -z, so it ends at (1, 1, -1) facing +z.
TEST(TransformRotateAround, OrbitsThePositionAndTurnsTheRotationWithIt) {
  Scene scene;
  SceneObject& o = scene.CreateObject("o");
  o.transform().SetPosition({2, 1, 0});
  o.transform().LookAt({1, 1, 0});
  o.transform().RotateAround({1, 1, 0}, {0, 2, 0}, 90);  // the axis need not be unit length
  const Vector3 p = o.transform().position();
  EXPECT_NEAR(p.x, 1, 1e-5f);
  EXPECT_NEAR(p.z, -1, 1e-5f);
  EXPECT_NEAR(p.y, 1, 1e-5f);
  // Still facing the point it orbits.
  const Vector3 f = o.transform().forward();
  EXPECT_NEAR(f.z, 1, 1e-5f);
  o.transform().RotateAround({}, {}, 45);  // a zero axis: nothing
  EXPECT_NEAR(o.transform().position().z, -1, 1e-5f);
}

TEST(QualityLevel, OnlyTheSevenPresets) {
  Scene scene;
  SetConsoleEnabled(false);
  for (int i = 0; i < kQualityPresetCount; ++i) {
    EXPECT_TRUE(SetQualityLevel(scene, i));
    EXPECT_EQ(scene.quality.level, i);
  }
  // These values lie just below, just above and far above the valid range. A refused level must
  // leave the setting alone, so it stays at 6, the last one the loop above accepted.
  for (int bad : {-1, 7, 100}) {
    EXPECT_FALSE(SetQualityLevel(scene, bad));
    EXPECT_EQ(scene.quality.level, 6);
  }
  SetConsoleEnabled(true);
}

}  // namespace
}  // namespace engine
