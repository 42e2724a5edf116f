#include <gtest/gtest.h>

#include "engine/scene/camera.h"
#include "engine/scene/physics.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol) << ToString(a) << " vs " << ToString(b);
  EXPECT_NEAR(a.y, b.y, tol) << ToString(a) << " vs " << ToString(b);
  EXPECT_NEAR(a.z, b.z, tol) << ToString(a) << " vs " << ToString(b);
}

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene.screen.width = 1000;
    scene.screen.height = 2000;
  }
  Scene scene;
};

// The 2D view: a camera above the floor looking straight down; +x right and +z up on screen.
TEST_F(CameraTest, TopDownOrthographicMapsPlanAxesToScreen) {
  SceneObject& o = scene.CreateObject("Camera2D");
  o.transform().SetPositionAndRotation({10, 50, 20}, Quaternion::Euler(90, 0, 0));
  Camera& cam = o.AddComponent<Camera>();
  cam.orthographic = true;
  cam.orthographicSize = 10;  // 20 m tall, 10 m wide
  ExpectNear(cam.WorldToScreenPoint({10, 0, 20}), {500, 1000, 50});
  ExpectNear(cam.WorldToScreenPoint({15, 0, 20}), {1000, 1000, 50});
  ExpectNear(cam.WorldToScreenPoint({10, 0, 30}), {500, 2000, 50});
  ExpectNear(cam.WorldToScreenPoint({5, 3, 10}), {0, 0, 47});

  ExpectNear(cam.ScreenToWorldPoint({0, 0, 50}), {5, 0, 10});
  const Ray ray = cam.ScreenPointToRay(Vector2{750, 500});
  ExpectNear(ray.direction, Vector3::down);
  ExpectNear(ray.origin, {12.5f, 50 - cam.nearClipPlane, 15});

  // Round trips through the whole viewport.
  for (Vector3 s : {Vector3{1, 1, 5}, Vector3{999, 1999, 30}, Vector3{123, 456, 0.3f}})
    ExpectNear(cam.WorldToScreenPoint(cam.ScreenToWorldPoint(s)), s, 1e-2f);
}

TEST_F(CameraTest, PerspectiveProjectsBothWays) {
  SceneObject& o = scene.CreateObject("Camera3D");
  o.transform().SetPosition({0, 0, -10});
  Camera& cam = o.AddComponent<Camera>();
  cam.fieldOfView = 90;  // tan(45) = 1: at 10 m the view is 20 m tall and 10 m wide
  ExpectNear(cam.WorldToScreenPoint({0, 0, 0}), {500, 1000, 10});
  ExpectNear(cam.WorldToScreenPoint({5, 10, 0}), {1000, 2000, 10});
  ExpectNear(cam.WorldToScreenPoint({0, 10, 10}), {500, 1500, 20});
  ExpectNear(cam.ScreenToWorldPoint({1000, 2000, 10}), {5, 10, 0});

  const Ray ray = cam.ScreenPointToRay(Vector2{1000, 1000});
  ExpectNear(ray.direction, Vector3{0.5f, 0, 1}.normalized());
  EXPECT_NEAR(Vector3::Dot(ray.origin - o.transform().position(), Vector3::forward), cam.nearClipPlane, 1e-4f);

  // The projection matrix agrees with the screen mapping.
  const Matrix4x4 vp = cam.projectionMatrix() * cam.worldToCameraMatrix();
  const Vector3 ndc = vp.MultiplyPoint({5, 10, 0});
  EXPECT_NEAR(ndc.x, 1, 1e-4f);
  EXPECT_NEAR(ndc.y, 1, 1e-4f);

  // A viewport on the right half of the screen.
  cam.rect = {0.5f, 0, 0.5f, 1};
  ExpectNear(cam.WorldToScreenPoint({0, 0, 0}), {750, 1000, 10});
}

// A lens shift moves the view axis off the viewport's centre; the screen mapping, its inverse, the
// rays and the projection matrix all move with it, and the field of view keeps its size.
TEST_F(CameraTest, LensShiftCentresThePictureOffTheViewportsMiddle) {
  SceneObject& o = scene.CreateObject("Camera3D");
  o.transform().SetPosition({0, 0, -10});
  Camera& cam = o.AddComponent<Camera>();
  cam.fieldOfView = 90;
  cam.lensShift = {0.1f, -0.25f};  // the axis at (600, 500) of 1000 x 2000
  ExpectNear(cam.WorldToScreenPoint({0, 0, 0}), {600, 500, 10});
  ExpectNear(cam.WorldToScreenPoint({5, 10, 0}), {1100, 1500, 10});  // the same 1000 x 2000 pixels for 10 x 20 m
  ExpectNear(cam.ScreenToWorldPoint({1100, 1500, 10}), {5, 10, 0});
  ExpectNear(cam.ScreenPointToRay(Vector2{600, 500}).direction, Vector3::forward);

  const Matrix4x4 vp = cam.projectionMatrix() * cam.worldToCameraMatrix();
  for (const Vector3 world : {Vector3{0, 0, 0}, Vector3{-3, 4, 5}, Vector3{2, -7, 20}}) {
    const Vector3 ndc = vp.MultiplyPoint(world);
    const Vector3 screen = cam.WorldToScreenPoint(world);
    EXPECT_NEAR((ndc.x + 1) * 500, screen.x, 0.05f);
    EXPECT_NEAR((ndc.y + 1) * 1000, screen.y, 0.05f);
  }
  cam.orthographic = true;
  cam.orthographicSize = 10;
  ExpectNear(cam.WorldToScreenPoint({0, 0, 0}), {600, 500, 10});
  const Vector3 ndc = (cam.projectionMatrix() * cam.worldToCameraMatrix()).MultiplyPoint({2, 3, 0});
  ExpectNear(cam.WorldToScreenPoint({2, 3, 0}), {(ndc.x + 1) * 500, (ndc.y + 1) * 1000, 10}, 0.05f);
}

TEST_F(CameraTest, MainCameraMustBeAliveActiveAndEnabled) {
  EXPECT_EQ(scene.mainCamera(), nullptr);
  SceneObject& o = scene.CreateObject("Cam");
  Camera& cam = o.AddComponent<Camera>();
  scene.SetMainCamera(&cam);
  EXPECT_EQ(scene.mainCamera(), &cam);
  cam.SetEnabled(false);
  EXPECT_EQ(scene.mainCamera(), nullptr);
  cam.SetEnabled(true);
  DestroyUniversal(&o);
  scene.Step(0.016f);
  EXPECT_EQ(scene.mainCamera(), nullptr);
  EXPECT_TRUE(scene.cameras().empty());
}

// ---- Ray casts

std::shared_ptr<Mesh> Quad() {
  // A 2 x 2 quad on the floor plane, front facing up (clockwise seen from above).
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices({{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}});
  mesh->SetTriangles(std::vector<uint32_t>{0, 1, 2, 0, 2, 3});
  return mesh;
}

class RaycastTest : public ::testing::Test {
 protected:
  BoxCollider& Box(const char* name, Vector3 pos, int layer = 0) {
    SceneObject& o = scene.CreateObject(name);
    o.transform().SetPosition(pos);
    o.SetLayer(layer);
    return o.AddComponent<BoxCollider>();
  }
  Scene scene;
};

TEST_F(RaycastTest, NearestUnderMaskAndAllInOrder) {
  BoxCollider& near = Box("near", {0, 0, 5}, 3);
  BoxCollider& mid = Box("mid", {0, 0, 10});
  BoxCollider& far = Box("far", {0, 0, 15}, kIgnoreRaycastLayer);
  Box("aside", {5, 0, 10});
  const Ray ray = Ray::Make({0, 0, 0}, Vector3::forward);

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(scene, ray, hit));
  EXPECT_EQ(hit.collider, &near);
  EXPECT_FLOAT_EQ(hit.distance, 4.5f);
  ExpectNear(hit.point, {0, 0, 4.5f});
  ExpectNear(hit.normal, Vector3::back);
  EXPECT_EQ(hit.gameObject()->name(), "near");

  ASSERT_TRUE(Physics::Raycast(scene, ray, hit, Mathf::Infinity, ~(1u << 3) & kDefaultRaycastLayers));
  EXPECT_EQ(hit.collider, &mid);
  EXPECT_FALSE(Physics::Raycast(scene, ray, hit, 4.0f)) << "beyond the distance";

  const auto all = Physics::RaycastAll(scene, ray, Mathf::Infinity, kAllLayers);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].collider, &near);
  EXPECT_EQ(all[1].collider, &mid);
  EXPECT_EQ(all[2].collider, &far);
  EXPECT_EQ(Physics::RaycastAll(scene, ray).size(), 2u) << "the ignore layer is left out by default";

  near.SetEnabled(false);
  mid.gameObject().SetActive(false);
  ASSERT_TRUE(Physics::Raycast(scene, ray, hit, Mathf::Infinity, kAllLayers));
  EXPECT_EQ(hit.collider, &far);

  EXPECT_FALSE(Physics::Raycast(scene, Ray{{0, 0, 0}, Vector3::zero}, hit, Mathf::Infinity, kAllLayers));
  EXPECT_FALSE(Physics::Raycast(scene, ray, hit, -1.0f, kAllLayers));
}

TEST_F(RaycastTest, BoundsAreLiveAndMirroredScalesHit) {
  BoxCollider& box = Box("box", {0, 0, 10});
  box.center = {1, 0, 0};
  box.size = {2, 2, 2};
  Transform& t = box.transform();
  t.SetLocalScale({-1, 1, 1});  // mirrored: the box now sits at x = -1
  ExpectNear(box.bounds().center, {-1, 0, 10});
  RaycastHit hit;
  EXPECT_TRUE(box.Raycast(Ray::Make({-1, 0, 0}, Vector3::forward), hit));
  ExpectNear(hit.point, {-1, 0, 9});
  ExpectNear(hit.normal, Vector3::back);
  EXPECT_FALSE(box.Raycast(Ray::Make({1, 0, 0}, Vector3::forward), hit));
  // Moved: the next query sees the new place at once.
  t.SetPosition({0, 0, 20});
  EXPECT_TRUE(box.Raycast(Ray::Make({-1, 0, 0}, Vector3::forward), hit));
  EXPECT_NEAR(hit.distance, 19.0f, 1e-4f);
  // A ray starting inside does not hit the box.
  EXPECT_FALSE(box.Raycast(Ray::Make({-1, 0, 20}, Vector3::forward), hit));
  // Zero scale: no surface.
  t.SetLocalScale({0, 1, 1});
  EXPECT_FALSE(box.Raycast(Ray::Make({0, 0, 0}, Vector3::forward), hit));
}

TEST_F(RaycastTest, MeshCollidersTwoSidedAndOneSided) {
  SceneObject& o = scene.CreateObject("Floor");
  MeshCollider& mc = o.AddComponent<MeshCollider>();
  mc.sharedMesh = Quad();
  RaycastHit hit;
  const Ray down = Ray::Make({0.5f, 5, 0.5f}, Vector3::down);
  const Ray up = Ray::Make({0.5f, -5, 0.5f}, Vector3::up);
  ASSERT_TRUE(mc.Raycast(down, hit));
  ExpectNear(hit.point, {0.5f, 0, 0.5f});
  ExpectNear(hit.normal, Vector3::up);
  ASSERT_TRUE(mc.Raycast(up, hit)) << "two-sided by default";
  ExpectNear(hit.normal, Vector3::down);
  mc.twoSided = false;
  EXPECT_TRUE(mc.Raycast(down, hit));
  EXPECT_FALSE(mc.Raycast(up, hit));
  // Mirroring the object in x keeps the face up (the renderer flips the winding with it).
  o.transform().SetLocalScale({-3, 1, 1});
  EXPECT_TRUE(mc.Raycast(Ray::Make({2.5f, 5, 0.5f}, Vector3::down), hit));
  EXPECT_FALSE(mc.Raycast(Ray::Make({2.5f, -5, 0.5f}, Vector3::up), hit));
  // Flipped upside down, the front faces down.
  o.transform().SetLocalScale({1, -1, 1});
  EXPECT_FALSE(mc.Raycast(down, hit));
  EXPECT_TRUE(mc.Raycast(up, hit));
  // Unlimited length, as for the full-screen floor plane.
  o.transform().SetLocalScale({1000, 1, 1000});
  mc.twoSided = true;
  EXPECT_TRUE(mc.Raycast(Ray::Make({0, 1e6f, 0}, Vector3::down), hit));
  mc.sharedMesh = nullptr;
  EXPECT_FALSE(mc.Raycast(down, hit));
}

}  // namespace
}  // namespace engine
