/*
 * Checks the helpers that act on scene objects and engine meshes. Fading swaps the materials of
 * active renderers under a root for transparent copies and captures the originals in a
 * MaterialKeeper, and an alpha of 1 puts the captured ones back. The last test runs the mesh set
 * operations through engine meshes instead of drafts.
 */
#include "geometry/scene_helpers.h"

#include <gtest/gtest.h>

#include "engine/scene/renderers.h"
#include "engine/scene/scene.h"
#include "geometry/mesh_draft.h"

namespace quill {
namespace {

using engine::Color;
using engine::Material;
using engine::MeshRenderer;

// Makes a new material on each call, so pointer comparisons in the tests identify one particular
// instance.
std::shared_ptr<Material> Named(const char* name, Color color) {
  auto m = std::make_shared<Material>("Standard");
  m->name = name;
  m->SetColor(color);
  return m;
}

TEST(SeeThrough, TransparentMaterialSwitchesToAlphaBlending) {
  Material m("Standard");
  // Both keywords are switched on beforehand so that the checks below show them being cleared, not
  // merely absent.
  m.EnableKeyword("_ALPHATEST_ON");
  m.EnableKeyword("_ALPHAPREMULTIPLY_ON");
  CommonHelper::EnableTransparentMaterial(m);
  EXPECT_FLOAT_EQ(m.GetFloat("_Mode"), 3);
  EXPECT_EQ(m.GetInt("_SrcBlend"), 5);
  EXPECT_EQ(m.GetInt("_DstBlend"), 10);
  EXPECT_FALSE(m.IsKeywordEnabled("_ALPHATEST_ON"));
  EXPECT_TRUE(m.IsKeywordEnabled("_ALPHABLEND_ON"));
  EXPECT_FALSE(m.IsKeywordEnabled("_ALPHAPREMULTIPLY_ON"));
  EXPECT_EQ(m.renderQueue, 3000);
}

TEST(SeeThrough, FadeTakesTheFirstColourAndOneRestoresTheCapture) {
  engine::Scene scene;
  engine::SceneObject& root = scene.CreateObject("Sofa");
  engine::SceneObject& leg = scene.CreateObject("Leg", &root);
  engine::SceneObject& hidden = scene.CreateObject("Hidden", &root);
  hidden.SetActive(false);
  MeshRenderer& body = root.AddComponent<MeshRenderer>();
  // Two slots with different colours reveal whether a copy takes its colour from its own slot or
  // from the first.
  body.SetSharedMaterials({Named("Red", Color::red), Named("Blue", Color::blue)});
  MeshRenderer& legRenderer = leg.AddComponent<MeshRenderer>();
  legRenderer.SetSharedMaterial(Named("Wood", Color::green));
  MeshRenderer& hiddenRenderer = hidden.AddComponent<MeshRenderer>();
  const auto untouched = Named("Glass", Color::white);
  hiddenRenderer.SetSharedMaterial(untouched);

  CommonHelper::SetInChildrenRendererMaterialAlpha(root, 0.4f);
  ASSERT_EQ(body.sharedMaterials().size(), 2u);
  for (const auto& m : body.sharedMaterials()) {
    EXPECT_EQ(m->color(), Color::red.WithAlpha(0.4f)) << "every copy takes the first material's colour";
    EXPECT_EQ(m->renderQueue, 3000);
  }
  // The name comes from the slot's own material even though the colour comes from the first one.
  EXPECT_EQ(body.sharedMaterials()[1]->name, "BlueTransparent-Material");
  EXPECT_EQ(legRenderer.sharedMaterial()->color(), Color::green.WithAlpha(0.4f));
  // Compares pointers, so even an identical copy would fail.
  EXPECT_EQ(hiddenRenderer.sharedMaterial(), untouched) << "inactive objects are left alone";
  ASSERT_NE(root.GetComponent<MaterialKeeper>(), nullptr);

  // A second fade starts from what is shown; the capture stays the first one.
  CommonHelper::SetInChildrenRendererMaterialAlpha(root, 0.2f);
  // The suffix appears twice because the second fade copies the materials already faded. If it
  // also renewed the capture, the restore below would bring back a faded material.
  EXPECT_EQ(body.sharedMaterials()[0]->name, "RedTransparent-MaterialTransparent-Material");

  CommonHelper::SetInChildrenRendererMaterialAlpha(root, 1.0f);
  EXPECT_EQ(body.sharedMaterials()[0]->name, "Red");
  // Blue is blue again, so the fade changed copies and left the original's colour alone.
  EXPECT_EQ(body.sharedMaterials()[1]->color(), Color::blue);
  EXPECT_EQ(body.sharedMaterials()[0]->renderQueue, engine::render_queue::kGeometry);
  EXPECT_EQ(legRenderer.sharedMaterial()->name, "Wood");
}

TEST(MeshSetOperations, EngineMeshesInAndOut) {
  const std::shared_ptr<engine::Mesh> wall = MeshDraft::Hexahedron(4, 0.2f, 2).Move({0, 1, 0}).ToMesh();
  const std::shared_ptr<engine::Mesh> hole = MeshDraft::Hexahedron(1, 0.4f, 1).Move({0, 1, 0}).ToMesh();
  // Set only on the first operand, to show that the result takes its name from there.
  wall->name = "Wall";
  const size_t before = wall->triangleCount();
  const std::shared_ptr<engine::Mesh> cut = CommonHelper::PerfomOperationMeshs(MeshOperation::Subtraction, *wall, *hole);
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->name, "Wall");
  // The wall starts with 12 triangles, and the faces around the hole and its inner sides add more.
  EXPECT_GT(cut->triangleCount(), before);
  EXPECT_EQ(wall->triangleCount(), before);
  EXPECT_EQ(cut->normals.size(), static_cast<size_t>(cut->vertexCount()));
  // The hole lies inside the wall's outline, so the overall width stays 4.
  EXPECT_FLOAT_EQ(cut->bounds().size().x, 4);

  engine::Mesh empty;
  // Uniting with an empty mesh must return a mesh, not null, with the wall's triangle count
  // unchanged.
  EXPECT_EQ(CommonHelper::PerfomOperationMeshs(MeshOperation::Union, *wall, empty)->triangleCount(), before);
}

}  // namespace
}  // namespace quill
