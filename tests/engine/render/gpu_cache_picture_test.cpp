// What the renderer keeps between frames (mesh buffers, world-space geometry, the shadow map) must
// never show a stale picture: edits, moves and static frames each checked in the pixels.
#include <gtest/gtest.h>

#include <cstdlib>

#include "picture_support.h"

namespace engine::test {
namespace {

int MaxChannelDifference(const RgbaImage& a, const RgbaImage& b) {
  int worst = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const Color32 p = a.At(x, y), q = b.At(x, y);
      worst = std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
    }
  return worst;
}

TEST_F(PictureTest, MeshEditedAfterItsFirstDrawShowsTheEdit) {
  Camera& cam = TopDownCamera(5);
  auto mesh = FloorMesh(2, 2);
  AddMesh("Tile", mesh, UnlitMaterial(Color::red));
  RgbaImage image = Frame();
  EXPECT_EQ(renderer_->lastStats().meshUploads, 1);
  EXPECT_EQ(PixelAt(image, cam, {0, 0, 0}), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(PixelAt(image, cam, {3, 0, 0}), (Color32{255, 255, 255, 255}));

  // Nothing changed: the buffers stay.
  Frame();
  EXPECT_EQ(renderer_->lastStats().meshUploads, 0);

  // Stretched to x = 4 through the mesh's own vertices.
  std::vector<Vector3> v = mesh->vertices();
  for (Vector3& p : v)
    if (p.x > 0) p.x = 4;
  mesh->SetVertices(v);
  image = Frame();
  EXPECT_EQ(renderer_->lastStats().meshUploads, 1);
  EXPECT_EQ(PixelAt(image, cam, {3, 0, 0}), (Color32{255, 0, 0, 255}));

  // Vertex colours set by replacing the array: seen without a version bump.
  mesh->colors.assign(mesh->vertices().size(), Color{0.5f, 0.5f, 0.5f, 1});
  image = Frame();
  EXPECT_NEAR(PixelAt(image, cam, {0, 0, 0}).r, 128, 2);
}

struct ShadowScene {
  Camera* cam;
  SceneObject* box;
};

class ShadowCacheTest : public PictureTest {
 protected:
  ShadowScene Build() {
    scene_->quality.level = 2;
    Camera& cam = TopDownCamera(5, Color::black);
    AddMesh("Floor", FloorMesh(10, 10), LitMaterial(Color::white));
    SceneObject& box = AddMesh("Box", BoxMesh({1, 0.2f, 1}), LitMaterial(Color::red), {0, 2, 0});
    // A second caster elsewhere keeps the shadow box from following the first one exactly.
    AddMesh("Post", BoxMesh({0.2f, 0.2f, 0.2f}), LitMaterial(Color::white), {-4, 0.1f, -4});
    Light& sun = AddLight(LightType::Directional, {}, Vector3{1, -1, 0}.normalized());
    sun.shadows = LightShadows::Hard;
    return {&cam, &box};
  }
  float At(const RgbaImage& image, const Camera& cam, Vector3 p) const { return Luma(PixelAt(image, cam, p)); }
};

TEST_F(ShadowCacheTest, ShadowStaysRightAcrossFramesWhereNothingMoves) {
  const ShadowScene s = Build();
  const RgbaImage first = Frame();
  EXPECT_TRUE(renderer_->lastStats().shadowMapDrawn);
  const float shadowed = At(first, *s.cam, {2, 0, 0}), open = At(first, *s.cam, {-2, 0, 0});
  EXPECT_LT(shadowed, open - 60);
  for (int i = 0; i < 3; ++i) {
    const RgbaImage again = Frame();
    EXPECT_FALSE(renderer_->lastStats().shadowMapDrawn) << i;
    EXPECT_EQ(MaxChannelDifference(first, again), 0) << i;
  }
  // Setting the placement it already has is no change either.
  s.box->transform().SetPosition({0, 2, 0});
  Frame();
  EXPECT_FALSE(renderer_->lastStats().shadowMapDrawn);
}

TEST_F(ShadowCacheTest, MovedBoxShowsAtItsNewPlaceAndItsShadowMovesWithIt) {
  const ShadowScene s = Build();
  RgbaImage image = Frame();
  ASSERT_LT(At(image, *s.cam, {2, 0, 0}), At(image, *s.cam, {-2, 0, 0}) - 60);
  s.box->transform().SetPosition({0, 2, 3});
  image = Frame();
  EXPECT_TRUE(renderer_->lastStats().shadowMapDrawn);
  // The (red) box seen from above at its new place, floor where it was; the old shadow gone, the
  // new one beside the box.
  const Color32 atNew = PixelAt(image, *s.cam, {0, 2, 3}), atOld = PixelAt(image, *s.cam, {0, 0, 0});
  EXPECT_GT(atNew.r, atNew.g + 60);
  EXPECT_NEAR(atOld.r, atOld.g, 3);
  EXPECT_GT(At(image, *s.cam, {2, 0, 0}), At(image, *s.cam, {2, 0, 3}) + 60);
}

TEST_F(ShadowCacheTest, LightTurnedOrShadowsSwitchedRedrawTheMap) {
  const ShadowScene s = Build();
  Frame();
  Light* sun = nullptr;
  for (Light* l : scene_->lights())
    if (l->type == LightType::Directional) sun = l;
  ASSERT_NE(sun, nullptr);
  sun->transform().SetForward(Vector3{-1, -1, 0}.normalized());
  const RgbaImage turned = Frame();
  EXPECT_TRUE(renderer_->lastStats().shadowMapDrawn);
  EXPECT_LT(At(turned, *s.cam, {-2, 0, 0}), At(turned, *s.cam, {2, 0, 0}) - 60);
  // A caster switched off casting: its mesh and placement are the same, its shadow must go.
  s.box->GetComponent<MeshRenderer>()->shadowCastingMode = ShadowCastingMode::Off;
  const RgbaImage off = Frame();
  EXPECT_TRUE(renderer_->lastStats().shadowMapDrawn);
  EXPECT_NEAR(At(off, *s.cam, {-2, 0, 0}), At(off, *s.cam, {2, 0, 0}), 3);
}

TEST_F(PictureTest, ThousandInstancedBoxesAreOneDrawAndMatchTheBoxesDrawnApart) {
  auto build = [&](bool apart) {
    TopDownCamera(5, Color::black);
    AddLight(LightType::Directional, {}, Vector3{0.3f, -1, 0.4f}.normalized());
    auto box = BoxMesh({0.2f, 0.3f, 0.2f});
    auto shared = LitMaterial(Color::FromRgb(0xC49A6C));
    for (int i = 0; i < 1000; ++i) {
      auto material = shared;
      if (apart) {  // an opaque queue of its own keeps every box in its own draw
        material = std::make_shared<Material>(*shared);
        material->renderQueue = 1000 + i;
      }
      SceneObject& o = AddMesh("Box", box, material, {(i % 40) * 0.25f - 4.9f, 0, (i / 40) * 0.38f - 4.6f});
      if (i % 7 == 0) o.transform().SetEulerAngles({0, 30, 0});  // turned ones among them
    }
  };
  build(false);
  const RgbaImage together = Frame();
  EXPECT_EQ(renderer_->lastStats().drawCalls, 1);
  EXPECT_EQ(renderer_->lastStats().drawItems, 1000);
  EXPECT_EQ(renderer_->lastStats().triangles, 12000u);
  TearDown();
  SetUp();
  build(true);
  const RgbaImage apart = Frame();
  EXPECT_EQ(renderer_->lastStats().drawCalls, 1000);
  EXPECT_LE(MaxChannelDifference(together, apart), 1);
}

TEST_F(PictureTest, MirroredInstancesAmongPlainOnesKeepTheirOutsideOut) {
  Camera& cam = LookingCamera({0, 4, -6}, {0, 0, 0});
  AddLight(LightType::Directional, {}, Vector3{-1, -0.5f, 0.3f}.normalized());
  auto box = BoxMesh();
  auto material = LitMaterial(Color::white);
  AddMesh("Plain", box, material, {-1.5f, 0, 0});
  SceneObject& mirrored = AddMesh("Mirrored", box, material, {1.5f, 0, 0});
  mirrored.transform().SetLocalScale({-1, 1, 1});
  const RgbaImage image = Frame();
  EXPECT_EQ(renderer_->lastStats().drawCalls, 2);  // plain and mirrored apart
  // The faces toward the camera show on both (culling the wrong side would show the background).
  EXPECT_GT(Luma(PixelAt(image, cam, {-1.5f, 0, -0.5f})), 10);
  EXPECT_GT(Luma(PixelAt(image, cam, {1.5f, 0, -0.5f})), 10);
  EXPECT_NEAR(Luma(PixelAt(image, cam, {-1.5f, 0.5f, 0})), Luma(PixelAt(image, cam, {1.5f, 0.5f, 0})), 3);
}

TEST_F(PictureTest, TextAndLinesRebuildOnlyWhenTheyChange) {
  Camera& cam = TopDownCamera(5);
  SceneObject& lineObject = scene_->CreateObject("Line");
  LineRenderer& line = lineObject.AddComponent<LineRenderer>();
  line.positions = {{-4, 0, -3}, {4, 0, -3}};
  line.startWidth = line.endWidth = 0.5f;
  line.SetSharedMaterial(UnlitMaterial(Color::blue, render_queue::kTransparent));
  const RgbaImage first = Frame();
  EXPECT_EQ(PixelAt(first, cam, {0, 0, -3}), (Color32{0, 0, 255, 255}));
  const RgbaImage same = Frame();
  EXPECT_EQ(MaxChannelDifference(first, same), 0);
  // Points edited in place: the ribbon follows.
  line.positions[0] = {-4, 0, 3};
  line.positions[1] = {4, 0, 3};
  const RgbaImage moved = Frame();
  EXPECT_EQ(PixelAt(moved, cam, {0, 0, -3}), (Color32{255, 255, 255, 255}));
  EXPECT_EQ(PixelAt(moved, cam, {0, 0, 3}), (Color32{0, 0, 255, 255}));
}

}  // namespace
}  // namespace engine::test
