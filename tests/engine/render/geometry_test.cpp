// The CPU side of drawing: mirrored meshes, ribbons, text layout.
#include <gtest/gtest.h>

#include "engine/render/geometry.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/material_state.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Gives the side from which the triangle looks clockwise. For (1,0,0), (1,1,0), (2,1,0) the edges
// are (0,1,0) and (1,1,0), and their cross product is (0,0,-1), toward a viewer on the -z side.
Vector3 FaceNormal(const GeometryBuffer& g, size_t tri) {
  const Vector3 a = g.vertices[g.indices[tri * 3]].position, b = g.vertices[g.indices[tri * 3 + 1]].position,
                c = g.vertices[g.indices[tri * 3 + 2]].position;
  return Vector3::Cross(b - a, c - a).normalized();
}

TEST(GeometryTest, MirroringKeepsFrontFacesOutward) {
  Mesh mesh;
  // One triangle facing -z (clockwise seen from -z), at x = 1.
  mesh.SetVertices({{1, 0, 0}, {1, 1, 0}, {2, 1, 0}});
  mesh.normals = {Vector3::back, Vector3::back, Vector3::back};
  mesh.SetTriangles(std::vector<uint32_t>{0, 1, 2});
  // The last three scales have a negative determinant, which reverses the winding. With x mirrored
  // the edges become (0,1,0) and (-1,1,0), whose cross product is +z while the normal stays -z, so
  // the dot product would be -1 unless AppendMesh also turned the index order round.
  for (const Vector3 scale : {Vector3{1, 1, 1}, Vector3{-1, 1, 1}, Vector3{1, 1, -1}, Vector3{-1, -1, -1}}) {
    SCOPED_TRACE(ToString(scale));
    GeometryBuffer g;
    AppendMesh(g, mesh, 0, Matrix4x4::Scale(scale), Color::white);
    ASSERT_EQ(g.indices.size(), 3u);
    // The winding's front and the transformed normal agree.
    EXPECT_GT(Vector3::Dot(FaceNormal(g, 0), g.vertices[0].normal), 0.99f);
  }
}

TEST(GeometryTest, MeshArraysOfTheWrongLengthAreIgnored) {
  Mesh mesh;
  mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  mesh.normals = {Vector3::back};  // wrong length
  mesh.colors = {Color::red, Color::red, Color::red};
  mesh.SetTriangles(std::vector<uint32_t>{0, 1, 2});
  GeometryBuffer g;
  // The return value is the number of indices added.
  EXPECT_EQ(AppendMesh(g, mesh, 0, Matrix4x4::identity, {1, 1, 1, 0.5f}), 3u);
  // One normal for three vertices cannot be matched up, so the array is passed over and each
  // vertex gets the up vector instead.
  EXPECT_EQ(g.vertices[1].normal, Vector3::up);
  // The colour array has the right length and is multiplied by the tint: red stays 255, and alpha
  // 1 * 0.5 gives 127.5, rounded to 128.
  EXPECT_EQ(g.vertices[1].color, (Color32{255, 0, 0, 128}));
  EXPECT_EQ(AppendMesh(g, mesh, 3, Matrix4x4::identity, Color::white), 0u);  // no such submesh
}

class RibbonTest : public ::testing::Test {
 protected:
  Scene scene;
  // The component belongs to the scene, and members are built in the order they are declared, so
  // `scene` has to stay above this reference.
  LineRenderer& line = scene.CreateObject("Line").AddComponent<LineRenderer>();
  RibbonView topDown{{0, 10, 0}, {0, -1, 0}, true, {0, 0, 1}};
};

TEST_F(RibbonTest, WidthIsAcrossTheLineInWorldUnits) {
  line.startWidth = 0.2f;
  line.endWidth = 0.6f;
  const std::vector<Vector3> pts{{0, 0, 0}, {4, 0, 0}};
  GeometryBuffer g;
  // Each point gives a pair of vertices, 0 and 1 at the start, 2 and 3 at the end. Two pairs make
  // one quad, which is two triangles or 6 indices.
  EXPECT_EQ(AppendRibbon(g, pts, line, topDown, Color::white), 6u);
  ASSERT_EQ(g.vertices.size(), 4u);
  EXPECT_NEAR((g.vertices[0].position - g.vertices[1].position).magnitude(), 0.2f, 1e-5f);
  EXPECT_NEAR((g.vertices[2].position - g.vertices[3].position).magnitude(), 0.6f, 1e-5f);
  EXPECT_NEAR(g.vertices[0].position.y, 0, 1e-6f);  // flat on the floor under a top-down view
  // Tiled: u is the distance in metres.
  line.textureMode = LineTextureMode::Tile;
  // AppendRibbon adds to what the buffer holds; without the clear, vertex 2 would still be the one
  // from the earlier call.
  g.Clear();
  AppendRibbon(g, pts, line, topDown, Color::white);
  EXPECT_FLOAT_EQ(g.vertices[2].uv.x, 4);
  line.textureMode = LineTextureMode::Stretch;
  g.Clear();
  AppendRibbon(g, pts, line, topDown, Color::white);
  // Stretch runs u from 0 to 1 over the line whatever its length, so the end that had 4 when tiled
  // now has 1.
  EXPECT_FLOAT_EQ(g.vertices[2].uv.x, 1);
}

TEST_F(RibbonTest, CornersAreMitredAndDegenerateLinesDrawNothing) {
  line.startWidth = line.endWidth = 1;
  // The line turns by 90 degrees at (2,0,0). With a half width of 0.5, the mitre lies 0.5 /
  // cos(45°) = 0.707 from the corner, which is sqrt(0.5).
  const std::vector<Vector3> corner{{0, 0, 0}, {2, 0, 0}, {2, 0, 2}};
  GeometryBuffer g;
  AppendRibbon(g, corner, line, topDown, Color::white);
  // The corner's two vertices lie on the diagonal, sqrt(2) half-widths out.
  EXPECT_NEAR((g.vertices[2].position - (Vector3{2, 0, 0})).magnitude(), std::sqrt(0.5f), 1e-4f);
  g.Clear();
  const std::vector<Vector3> same{{1, 0, 1}, {1, 0, 1}};
  // Two equal points have no direction to set a width across, so nothing is added, just as for an
  // empty list.
  EXPECT_EQ(AppendRibbon(g, same, line, topDown, Color::white), 0u);
  EXPECT_EQ(AppendRibbon(g, {}, line, topDown, Color::white), 0u);
}

TEST_F(RibbonTest, CapsAddHalfDiscsAtBothEnds) {
  line.numCapVertices = 5;
  const std::vector<Vector3> pts{{0, 0, 0}, {4, 0, 0}};
  GeometryBuffer g;
  const size_t indices = AppendRibbon(g, pts, line, topDown, Color::white);
  // The quad takes 6 indices. Each cap is a fan of numCapVertices + 1 = 6 triangles, or 18
  // indices, so the total is 42.
  EXPECT_EQ(indices, 6u + 2u * 6u * 3u);
  float minX = 0;
  for (const Vertex& v : g.vertices) minX = std::min(minX, v.position.x);
  // The line starts at x = 0 and its width is left at the default, so reaching -0.5 shows a cap
  // radius of half a width of 1.
  EXPECT_NEAR(minX, -0.5f, 1e-4f);
}

TEST_F(RibbonTest, ColourGradientKeysGetVerticesOfTheirOwn) {
  line.startWidth = line.endWidth = 0.2f;
  // Both ends are red and only the middle key is blue. Vertices at the two ends alone would blend
  // red into red and lose the blue, so a pair is needed at half of the 4 metres, x = 2.
  line.colorGradient = Gradient({{Color{1, 0, 0, 1}, 0}, {Color{0, 0, 1, 1}, 0.5f}, {Color{1, 0, 0, 1}, 1}}, {});
  const std::vector<Vector3> pts{{0, 0, 0}, {4, 0, 0}};
  GeometryBuffer g;
  EXPECT_EQ(AppendRibbon(g, pts, line, topDown, Color::white), 12u);  // two quads: a vertex pair at the middle key
  ASSERT_EQ(g.vertices.size(), 6u);
  EXPECT_NEAR(g.vertices[2].position.x, 2, 1e-5f);
  EXPECT_EQ(g.vertices[0].color, Color32::FromColor(Color{1, 0, 0, 1}));
  EXPECT_EQ(g.vertices[2].color, Color32::FromColor(Color{0, 0, 1, 1}));
  EXPECT_EQ(g.vertices[5].color, Color32::FromColor(Color{1, 0, 0, 1}));
  EXPECT_FLOAT_EQ(g.vertices[2].uv.x, 0.5f);
  // Keys on existing points add nothing; a loop keeps its points.
  line.colorGradient = Gradient({{Color{0, 1, 0, 1}, 0}, {Color{0, 1, 0, 1}, 1}}, {});
  g.Clear();
  EXPECT_EQ(AppendRibbon(g, pts, line, topDown, Color::white), 6u);
  EXPECT_EQ(g.vertices[3].color, Color32::FromColor(Color{0, 1, 0, 1}));
}

TEST(MaterialStateTest, ReadsQueueBlendAndDash) {
  Material opaque("Quill/Standard");
  EXPECT_FALSE(ReadMaterial(opaque, true).transparent);
  EXPECT_TRUE(ReadMaterial(opaque, true).cullBack);
  // The same material culls or not according to the second argument, so that choice comes from the
  // caller.
  EXPECT_FALSE(ReadMaterial(opaque, false).cullBack);

  // The see-through switch of the floor scene: float "_Mode", int blend factors, queue 3000.
  Material see("Quill/Standard");
  see.SetFloat("_Mode", 3);
  see.SetInt("_SrcBlend", 5);
  see.SetInt("_DstBlend", 10);
  see.renderQueue = 3000;
  const MaterialState s = ReadMaterial(see, true);
  EXPECT_TRUE(s.transparent);
  // No "_ZWrite" has been set yet, so this is what a transparent material gets by itself; the
  // explicit 1 below overrides it.
  EXPECT_FALSE(s.depthWrite);
  EXPECT_EQ(s.srcBlend, BlendFactor(5, 0));
  EXPECT_EQ(s.dstBlend, BlendFactor(10, 0));
  see.SetFloat("_ZWrite", 1);
  EXPECT_TRUE(ReadMaterial(see, true).depthWrite);

  Material dash("Quill/DashLine");
  dash.SetFloat("_DashLength", 0.1f);
  dash.SetFloat("_DashGap", 0.08f);
  dash.SetVector("_DashDir", {0, 1, 0, 0});
  const MaterialState d = ReadMaterial(dash, false);
  EXPECT_EQ(d.kind, ShaderKind::Dash);
  EXPECT_FLOAT_EQ(d.dashGap, 0.08f);
  // Only the first two components of the four-part vector are used.
  EXPECT_EQ(d.dashDir, (Vector2{0, 1}));

  Material grid("Quill/Grid");
  grid.SetFloat("_Scale", 40);
  grid.SetFloat("_Thickness", 0.0004f);
  grid.SetColor("_BackgroundColor", Color::black);
  grid.SetColor("_SecondaryColor", Color::white);
  const MaterialState g = ReadMaterial(grid, true);
  EXPECT_EQ(g.kind, ShaderKind::Grid);
  // The grid draws both sides even though the caller passed true, unlike the standard shader
  // above.
  EXPECT_FALSE(g.cullBack);
  EXPECT_FLOAT_EQ(g.gridScale, 40);
  EXPECT_FLOAT_EQ(g.gridThickness, 0.0004f);
  EXPECT_EQ(g.gridBackground, Color::black);
  EXPECT_EQ(g.gridLine, Color::white);

  // A shader name that is not known falls back to Lit instead of failing.
  EXPECT_EQ(ReadMaterial(Material("Something/Unknown"), true).kind, ShaderKind::Lit);
  EXPECT_EQ(ReadMaterial(Material("Sprites/Default"), false).kind, ShaderKind::Unlit);
}

TEST(TextLayoutTest, AnchorsAlignmentAndWrapping) {
  auto atlas = GlyphAtlas::CreateDefault();
  ASSERT_NE(atlas, nullptr);
  const std::vector<TextRun> runs{{"ab cd", Color::black}};
  TextLayout layout;
  layout.emSize = 10;
  Vector2 size;
  const auto quads = LayoutText(*atlas, runs, layout, &size);
  ASSERT_EQ(quads.size(), 4u);  // the blank draws nothing
  // Line height is in units of the em size, so one line at emSize 10 is ten times the atlas value.
  EXPECT_NEAR(size.y, atlas->lineHeight() * 10, 1e-4f);
  // Upper left: the block hangs below and right of the origin.
  for (const GlyphQuad& q : quads) {
    // The half unit of slack, a twentieth of the em, leaves room for glyph shapes that reach
    // slightly past the origin or the top of the line.
    EXPECT_GE(q.min.x, -0.5f);
    EXPECT_LE(q.max.y, 0.5f);
  }
  layout.anchor = TextAnchor::MiddleCenter;
  const auto centred = LayoutText(*atlas, runs, layout);
  // Centring moves every glyph left by half of the measured block width, so the first glyph shows
  // the whole shift.
  EXPECT_NEAR(centred.front().min.x, quads.front().min.x - size.x / 2, 1e-3f);
  // Wrapping at the space: two lines, "cd" starting again at the left.
  layout.anchor = TextAnchor::UpperLeft;
  // Seven tenths of the one-line width is too narrow for all of "ab cd" but wide enough for either
  // word.
  layout.wrapWidth = size.x * 0.7f;
  Vector2 wrapped;
  const auto two = LayoutText(*atlas, runs, layout, &wrapped);
  EXPECT_NEAR(wrapped.y, 2 * atlas->lineHeight() * 10, 1e-4f);
  // Quads follow the text and the blank has none, so index 2 is the "c". The tolerance is wide
  // because "a" and "c" may start at slightly different distances from the left edge.
  EXPECT_NEAR(two[2].min.x, quads[0].min.x, 1.0f);
  // y grows upward, so the second line's top must lie below the first line's bottom.
  EXPECT_LT(two[2].max.y, quads[0].min.y);
}

TEST(TextLayoutTest, MissingFontsGiveNoAtlas) {
  const std::vector<std::filesystem::path> none{"/nonexistent/font.ttf"};
  // With no font that can be opened, the result is null, which callers have to test before laying
  // out text.
  EXPECT_EQ(GlyphAtlas::Create(none), nullptr);
}

}  // namespace
}  // namespace engine
