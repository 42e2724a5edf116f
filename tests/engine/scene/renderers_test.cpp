/*
 * Checks the data behind the renderers without drawing a frame: when a material is copied, which
 * index lists a mesh accepts, how world bounds follow a transform, and how rich text splits into
 * coloured runs. Renderers live on objects of a Scene, while materials, meshes and textures are
 * held by shared_ptr so that several can use one. The console is switched off around a few calls,
 * such as those with refused input, and must be switched on again because the setting is not tied
 * to a scene.
 */
#include <gtest/gtest.h>

#include "engine/scene/renderers.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

TEST(Materials, SharedUntilARendererAsksForItsOwnCopy) {
  Scene scene;
  auto shared = std::make_shared<Material>("Custom/Dash");
  shared->SetFloat("_DashLength", 0.2f);
  shared->EnableKeyword("_ALPHABLEND_ON");
  shared->renderQueue = render_queue::kTransparent;
  MeshRenderer& a = scene.CreateObject("A").AddComponent<MeshRenderer>();
  MeshRenderer& b = scene.CreateObject("B").AddComponent<MeshRenderer>();
  a.SetSharedMaterial(shared);
  b.SetSharedMaterial(shared);

  // The first call to material() replaces the shared material of this renderer with a copy. Later
  // edits therefore reach neither "shared" nor b, which never asked for its own.
  Material& own = a.material();
  own.SetFloat("_DashLength", 0.5f);
  own.SetColor(Color::red);
  EXPECT_NE(a.sharedMaterial(), shared) << "the renderer now holds its copy";
  EXPECT_EQ(&a.material(), &own) << "one copy, made once";
  EXPECT_FLOAT_EQ(shared->GetFloat("_DashLength"), 0.2f);
  EXPECT_EQ(shared->color(), Color::white);
  EXPECT_EQ(b.sharedMaterial(), shared);
  // The copy carries the keywords, queue and shader name along, and not only the numeric
  // properties.
  EXPECT_TRUE(own.IsKeywordEnabled("_ALPHABLEND_ON"));
  EXPECT_EQ(own.renderQueue, 3000);
  EXPECT_EQ(own.shaderName, "Custom/Dash");
  EXPECT_EQ(own.GetInt("_Mode", 7), 7) << "fallback for unset properties";
  own.DisableKeyword("_ALPHABLEND_ON");
  EXPECT_FALSE(own.IsKeywordEnabled("_ALPHABLEND_ON"));

  // A renderer without materials gets a default one on first use.
  MeshRenderer& c = scene.CreateObject("C").AddComponent<MeshRenderer>();
  c.material().SetInt("_Mode", 3);
  EXPECT_EQ(c.sharedMaterials().size(), 1u);
}

TEST(Meshes, TrianglesAreCheckedAndBoundsFollowVertices) {
  Mesh m;
  m.name = "wall";
  // Bounds are right after this call alone, with no separate recalculation.
  m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 2}});
  EXPECT_EQ(m.bounds().min(), (Vector3{0, 0, 0}));
  EXPECT_EQ(m.bounds().max(), (Vector3{1, 1, 2}));
  EXPECT_TRUE(m.SetTriangles(std::vector<uint32_t>{0, 1, 2}));
  SetConsoleEnabled(false);
  // Refused in turn: index 3 where three vertices allow 0 to 2, a count that is not a multiple of
  // three, and a negative index.
  EXPECT_FALSE(m.SetTriangles(std::vector<uint32_t>{0, 1, 3}));
  EXPECT_FALSE(m.SetTriangles(std::vector<uint32_t>{0, 1}));
  EXPECT_FALSE(m.SetTriangles(std::vector<int>{0, -1, 2}));
  SetConsoleEnabled(true);
  EXPECT_EQ(m.GetTriangles(), (std::vector<uint32_t>{0, 1, 2})) << "refused lists leave the old one";
  EXPECT_TRUE(m.GetTriangles(5).empty());
  // The second argument picks the sub-mesh. Writing to index 1 brings the count to two, and
  // triangleCount() adds up both.
  EXPECT_TRUE(m.SetTriangles(std::vector<uint32_t>{2, 1, 0}, 1));
  EXPECT_EQ(m.subMeshCount(), 2);
  EXPECT_EQ(m.triangleCount(), 2u);

  Mesh big;
  // A 16-bit index reaches at most 65536 vertices, so 70000 must switch the mesh to 32-bit
  // indices.
  std::vector<Vector3> many(70000);
  SetConsoleEnabled(false);
  big.SetVertices(std::move(many));
  SetConsoleEnabled(true);
  EXPECT_EQ(big.indexFormat, IndexFormat::UInt32);

  // Floor quad built clockwise from above faces up.
  Mesh quad;
  quad.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}});
  quad.SetTriangles(std::vector<uint32_t>{0, 1, 2});
  // The edges from the first corner are (0, 0, 1) and (1, 0, 1); their cross product is (0, 1, 0),
  // which is up.
  quad.RecalculateNormals();
  EXPECT_EQ(quad.normals[0], Vector3::up);
}

TEST(Renderers, WorldBoundsFollowTheTransform) {
  Scene scene;
  SceneObject& o = scene.CreateObject("Piece");
  auto mesh = std::make_shared<Mesh>();
  // The local box has its centre at (0, 1, 0) and measures 2 each way. Moving the object gives
  // (10, 1, 0), and doubling the x scale makes the width 4.
  mesh->SetVertices({{-1, 0, -1}, {1, 2, 1}});
  o.AddComponent<MeshFilter>().sharedMesh = mesh;
  MeshRenderer& r = o.AddComponent<MeshRenderer>();
  o.transform().SetPosition({10, 0, 0});
  EXPECT_EQ(r.bounds().center, (Vector3{10, 1, 0}));
  o.transform().SetLocalScale({2, 1, 1});
  EXPECT_EQ(r.bounds().size(), (Vector3{4, 2, 2}));

  LineRenderer& line = scene.CreateObject("Line").AddComponent<LineRenderer>();
  line.transform().SetPosition({0, 3, 0});
  // The points are now relative to the object, so (2, 0, 0) is drawn at (2, 3, 0).
  line.useWorldSpace = false;
  line.positions = {{0, 0, 0}, {2, 0, 0}};
  line.startWidth = line.endWidth = 0.1f;
  EXPECT_EQ(line.WorldPositions()[1], (Vector3{2, 3, 0}));
  // The length of 2 grows by half the line width, 0.05, at either end.
  EXPECT_NEAR(line.bounds().size().x, 2.1f, 1e-5f);
  SetConsoleEnabled(false);
  line.SetPosition(5, {});  // out of range: ignored
  SetConsoleEnabled(true);
  EXPECT_EQ(line.positionCount(), 2);

  SpriteRenderer& sprite = scene.CreateObject("Icon").AddComponent<SpriteRenderer>();
  auto tex = std::make_shared<Texture>();
  // 200 x 100 pixels come out as 2 x 1 units, 100 pixels to the unit, and the sprite is centred on
  // its object, hence the lower corner at (-1, -0.5).
  tex->width = 200;
  tex->height = 100;
  tex->pixels.assign(200 * 100 * 4, 255);
  sprite.sprite = Sprite::Create(tex, "icon");
  EXPECT_EQ(sprite.drawnSize(), (Vector2{2, 1}));
  EXPECT_EQ(sprite.bounds().min(), (Vector3{-1, -0.5f, 0}));
}

TEST(RichText, ColourTagsSplitRuns) {
  const Color base = Color::white;
  auto runs = ParseRichText("Temp <color=#FF0000FF>23</color>℃", base);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].text, "Temp ");
  EXPECT_EQ(runs[1].text, "23");
  EXPECT_EQ(runs[1].color, Color::red);
  EXPECT_EQ(runs[2].text, "℃");
  EXPECT_EQ(runs[2].color, base);

  // Nesting, short form, and text that only looks like a tag.
  runs = ParseRichText("<color=#00ff00>a<color=#0000ff>b</color>c</color>", base);
  ASSERT_EQ(runs.size(), 3u);
  // Closing the inner tag returns to the enclosing colour, so "c" is green and not the base
  // colour.
  EXPECT_EQ(runs[2].color, Color::green);
  // A closing tag with nothing open, a colour name and a two-digit code are kept as plain text,
  // all in one run.
  runs = ParseRichText("a </color> <color=red>b <color=#12>", base);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].text, "a </color> <color=red>b <color=#12>");
  EXPECT_TRUE(ParseRichText("", base).empty());

  // Bold and italic tags are dropped, inside and outside colour runs; a lookalike stays.
  runs = ParseRichText("<i>...calculating <b>FPS</b>...</i>", base);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].text, "...calculating FPS...");
  runs = ParseRichText("<color=#E57373><b>FPS: 9</b> (100.0 ms)</color> <bold>", base);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text, "FPS: 9 (100.0 ms)");
  EXPECT_EQ(runs[1].text, " <bold>");

  Scene scene;
  TextMesh& text = scene.CreateObject("Label").AddComponent<TextMesh>();
  text.text = "<color=#FF0000>x</color>";
  text.richText = false;
  EXPECT_EQ(text.Runs().size(), 1u);
  // Runs() follows the flag as it stands at the call, so the text need not be assigned again.
  text.richText = true;
  EXPECT_EQ(text.Runs()[0].text, "x");
}

}  // namespace
}  // namespace engine
