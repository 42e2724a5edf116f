// Small scenes rendered headless; each test checks the pixels that show one rule.
#include <gtest/gtest.h>

#include "picture_support.h"

namespace engine::test {
namespace {

// ---- Lighting

struct LitSideCase {
  const char* name;
  Vector3 lightTravels;  // the direction the light shines
  Vector3 brightFace;    // centre of the face that must be the brighter one
  // Centre of a face the camera also sees but the light runs along, which leaves it the ambient
  // light.
  Vector3 darkFace;
};

// gtest calls this to describe the parameter in its messages; without it they would show the
// struct's raw bytes.
void PrintTo(const LitSideCase& c, std::ostream* os) { *os << c.name; }

class LitBoxTest : public PictureTest, public ::testing::WithParamInterface<LitSideCase> {};

TEST_P(LitBoxTest, TheFaceTowardTheLightIsBrighter) {
  const LitSideCase& c = GetParam();
  // From (3, 3, -4) the camera sees the +x, +y and -z faces, the three that the cases sample. A
  // new case must name faces from that set.
  Camera& cam = LookingCamera({3, 3, -4}, {0, 0, 0});
  AddMesh("Box", BoxMesh(), LitMaterial(Color::white));
  AddLight(LightType::Directional, {}, c.lightTravels);
  const RgbaImage image = Frame();
  const float bright = Luma(PixelAt(image, cam, c.brightFace));
  const float dark = Luma(PixelAt(image, cam, c.darkFace));
  EXPECT_GT(bright, dark + 60) << c.name;
  // Faces turned from the light still show the ambient light, not the background.
  EXPECT_GT(dark, 10) << c.name;
}

// The light strikes the face opposite to its travel: moving along -x it lights the +x face head
// on. The dark face is at right angles to that direction, so its diffuse share is zero.
INSTANTIATE_TEST_SUITE_P(Sides, LitBoxTest,
                         ::testing::Values(LitSideCase{"FromPlusX", {-1, 0, 0}, {0.5f, 0, 0}, {0, 0, -0.5f}},
                                           LitSideCase{"FromMinusZ", {0, 0, 1}, {0, 0, -0.5f}, {0.5f, 0, 0}},
                                           LitSideCase{"FromAbove", {0, -1, 0}, {0, 0.5f, 0}, {0.5f, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PictureTest, PointLightFadesWithDistanceAndSpotLightStaysInItsCone) {
  scene_->quality.level = 4;  // both lamps per pixel
  Camera& cam = TopDownCamera(5, Color::black);
  AddMesh("Floor", FloorMesh(10, 10), LitMaterial(Color::white));
  // The lamp hangs 1 above the floor, so the three samples lie 1, 1.8 and 4.6 away from it; the
  // last is past the range of 4.
  Light& point = AddLight(LightType::Point, {-2.5f, 1, 0}, {0, -1, 0});
  point.range = 4;
  // The spot's samples are more than 5 from the point light, outside its range of 4, so the point
  // light can't blur the cone comparison.
  Light& spot = AddLight(LightType::Spot, {2.5f, 2, 0}, {0, -1, 0});
  spot.range = 6;
  spot.spotAngle = 40;
  const RgbaImage image = Frame();
  const float underPoint = Luma(PixelAt(image, cam, {-2.5f, 0, 0}));
  const float nearPoint = Luma(PixelAt(image, cam, {-2.5f, 0, 1.5f}));
  const float beyondRange = Luma(PixelAt(image, cam, {-2.5f, 0, 4.5f}));
  EXPECT_GT(underPoint, nearPoint);
  EXPECT_GT(nearPoint, beyondRange);
  // Cone radius at the floor: 2 * tan(20 deg) = 0.73.
  const float inCone = Luma(PixelAt(image, cam, {2.5f, 0, 0.2f}));
  const float outsideCone = Luma(PixelAt(image, cam, {2.5f, 0, 1.5f}));
  EXPECT_GT(inCone, outsideCone + 40);
}

TEST_F(PictureTest, LampsBeyondThePixelLightCountLightByVertex) {
  scene_->quality.level = 0;  // no pixel lights
  Camera& cam = TopDownCamera(5, Color::black);
  AddMesh("Box", BoxMesh({4, 0.1f, 4}), LitMaterial(Color::white));
  // The box has its top corners about 3 from the lamp, inside the range of 10. Light worked out at
  // the vertices reaches the middle by interpolation, and the intensity of 3 makes up for the
  // slanting angle at the corners.
  Light& lamp = AddLight(LightType::Point, {0, 1, 0}, {0, -1, 0}, Color::white, 3);
  lamp.range = 10;
  const float lit = Luma(PixelAt(Frame(), cam, {0, 0.05f, 0}));
  // The second frame keeps everything but the lamp, so the difference in brightness is the lamp's
  // own share.
  lamp.SetEnabled(false);
  const float dark = Luma(PixelAt(Frame(), cam, {0, 0.05f, 0}));
  EXPECT_GT(lit, dark + 20);
}

// ---- Shadows

TEST_F(PictureTest, SunShadowFallsUnderABoxWhenTheQualityAllowsIt) {
  for (const int level : {2, 0}) {
    SCOPED_TRACE(level);
    // gtest has already run SetUp once. Rebuilding the fixture gives each pass an empty scene;
    // otherwise the second would add another camera, floor, box and sun to the first one's.
    TearDown();
    SetUp();
    scene_->quality.level = level;
    Camera& cam = TopDownCamera(5, Color::black);
    AddMesh("Floor", FloorMesh(10, 10), LitMaterial(Color::white));
    SceneObject& box = AddMesh("Box", BoxMesh({1, 0.2f, 1}), LitMaterial(Color::white), {0, 2, 0});
    (void)box;
    // Slanted so the shadow lands beside the box, where the camera sees the floor.
    Light& sun = AddLight(LightType::Directional, {}, Vector3{1, -1, 0}.normalized());
    sun.shadows = LightShadows::Hard;
    const RgbaImage image = Frame();
    // At 45 degrees a point at height y casts its shadow y further along +x. The box spans x
    // -0.5..0.5 and y 1.9..2.1, so its shadow covers x from 1.4 to 2.6, with 2 in the middle. The
    // floor at x = -2 has nothing between it and the sun.
    const float shadowed = Luma(PixelAt(image, cam, {2, 0, 0}));
    const float open = Luma(PixelAt(image, cam, {-2, 0, 0}));
    // Without shadows the two floor points get the same directional light, so they must agree to
    // within 3 levels.
    if (level == 2) EXPECT_LT(shadowed, open - 60);
    else EXPECT_NEAR(shadowed, open, 3);
  }
}

TEST_F(PictureTest, AVertexLitCameraDrawsNoShadowAtAQualityThatAllowsThem) {
  // The passes differ in nothing but the camera's path, so the forward pass proves that this scene
  // and quality do give a shadow, and the vertex-lit pass that the path turns it off.
  for (const RenderingPath path : {RenderingPath::Forward, RenderingPath::VertexLit}) {
    SCOPED_TRACE(path == RenderingPath::Forward ? "forward" : "vertex-lit");
    TearDown();
    SetUp();
    scene_->quality.level = 4;
    Camera& cam = TopDownCamera(5, Color::black);
    cam.renderingPath = path;
    AddMesh("Floor", FloorMesh(10, 10), LitMaterial(Color::white));
    AddMesh("Box", BoxMesh({1, 0.2f, 1}), LitMaterial(Color::white), {0, 2, 0});
    Light& sun = AddLight(LightType::Directional, {}, Vector3{1, -1, 0}.normalized());
    sun.shadows = LightShadows::Soft;
    const RgbaImage image = Frame();
    // The sample lies 0.6 inside either edge of the shadow in x, which leaves room for a soft
    // border.
    const float shadowed = Luma(PixelAt(image, cam, {2, 0, 0}));
    const float open = Luma(PixelAt(image, cam, {-2, 0, 0}));
    if (path == RenderingPath::Forward) EXPECT_LT(shadowed, open - 60);
    else EXPECT_NEAR(shadowed, open, 3);
  }
}

TEST_F(PictureTest, CasterOutsideTheViewStillShadowsWhatIsInIt) {
  scene_->quality.level = 2;
  Camera& cam = TopDownCamera(2, Color::black);  // sees x and z from -2 to 2
  AddMesh("Floor", FloorMesh(10, 10), LitMaterial(Color::white));
  // The box spans x from -3.5 to -2.5, wholly outside the view, while its shadow falls on x from
  // -1.6 to -0.4. Culling casters by the camera's view would lose it.
  AddMesh("Box", BoxMesh({1, 0.2f, 1}), LitMaterial(Color::white), {-3, 2, 0});
  Light& sun = AddLight(LightType::Directional, {}, Vector3{1, -1, 0}.normalized());
  sun.shadows = LightShadows::Hard;
  const RgbaImage image = Frame();
  EXPECT_LT(Luma(PixelAt(image, cam, {-1, 0, 0})), Luma(PixelAt(image, cam, {1, 0, 0})) - 60);
}

// ---- Winding and handedness

TEST_F(PictureTest, MirroredBoxShowsItsOutsideLikeTheUnmirroredOne) {
  Camera& cam = LookingCamera({3, 3, -4}, {0, 0, 0});
  // The light meets the three visible faces at different angles, in the proportion 1 : 0.5 : 0.3,
  // so a face shaded with the wrong normal changes its brightness.
  AddLight(LightType::Directional, {}, Vector3{-1, -0.5f, 0.3f}.normalized());
  SceneObject& box = AddMesh("Box", BoxMesh(), LitMaterial(Color::white));
  const RgbaImage plain = Frame();
  // A negative scale on an odd number of axes reverses the winding of the triangles. Both mirrored
  // frames do this, with one axis and with three; culling that ignored it would show the inside of
  // the box. The box is symmetric, so its picture should stay the same.
  box.transform().SetLocalScale({-1, 1, 1});
  const RgbaImage mirrored = Frame();
  box.transform().SetLocalScale({-1, -1, -1});
  const RgbaImage allMirrored = Frame();
  for (const Vector3 face : {Vector3{0.5f, 0, 0}, Vector3{0, 0.5f, 0}, Vector3{0, 0, -0.5f}}) {
    SCOPED_TRACE(ToString(face));
    const float want = Luma(PixelAt(plain, cam, face));
    EXPECT_NEAR(Luma(PixelAt(mirrored, cam, face)), want, 4);
    EXPECT_NEAR(Luma(PixelAt(allMirrored, cam, face)), want, 4);
  }
}

TEST_F(PictureTest, PlanViewShowsXRightAndZUp) {
  TopDownCamera(5);
  AddMesh("North", FloorMesh(1, 1), UnlitMaterial(Color::red), {0, 0, 3});
  AddMesh("East", FloorMesh(1, 1), UnlitMaterial(Color::blue), {3, 0, 0});
  // The checks use fixed pixels instead of PixelAt, whose projection could share a flip with the
  // renderer and hide it. They also pin the row order: larger y in the image is further up the
  // screen.
  const RgbaImage image = Frame();
  // 128 px over 10 m: 12.8 px per m, the origin at the centre.
  const Color32 north = image.At(64, 64 + 38);
  // 3 m is 38.4 px, and the 1 m quad covers about 32 to 45 px from the centre, so 38 is well
  // inside it.
  const Color32 east = image.At(64 + 38, 64);
  EXPECT_EQ(north, (Color32{255, 0, 0, 255}));
  EXPECT_EQ(east, (Color32{0, 0, 255, 255}));
  EXPECT_EQ(image.At(64, 64 - 38), (Color32{255, 255, 255, 255}));  // nothing at -z
  EXPECT_EQ(image.At(64 - 38, 64), (Color32{255, 255, 255, 255}));  // nothing at -x
}

// ---- Transparency

TEST_F(PictureTest, TransparentFloorBlendsOverWhatIsBelow) {
  Camera& cam = TopDownCamera(5);
  // Slightly lower than the floor, so that the two planes don't compete at equal depth.
  AddMesh("Ground", FloorMesh(10, 10), UnlitMaterial(Color::red), {0, -0.01f, 0});
  AddMesh("Floor", FloorMesh(4, 4), UnlitMaterial({0, 0, 1, 0.5f}, render_queue::kTransparent));
  const RgbaImage image = Frame();
  const Color32 blended = PixelAt(image, cam, {0, 0, 0});
  // Half blue over full red leaves 0.5 * 255 = 127.5 in both channels.
  EXPECT_NEAR(blended.r, 128, 3);
  EXPECT_NEAR(blended.b, 128, 3);
  // The blue floor ends at 2, so this point shows the ground with no blending.
  EXPECT_EQ(PixelAt(image, cam, {3.5f, 0, 3.5f}), (Color32{255, 0, 0, 255}));
}

TEST_F(PictureTest, TransparentLayersDrawFarToNearWhateverTheirCreationOrder) {
  Camera& cam = TopDownCamera(5);
  // Made top first: drawing in creation order would put green over blue.
  AddMesh("High", FloorMesh(4, 4), UnlitMaterial({0, 0, 1, 0.5f}, render_queue::kTransparent), {0, 3, 0});
  AddMesh("Low", FloorMesh(4, 4), UnlitMaterial({0, 1, 0, 0.5f}, render_queue::kTransparent), {0, 0.1f, 0});
  const RgbaImage image = Frame();
  // White, then green at half, then blue at half: (64, 128+64... ) = (0.25, 0.5*0.75.. ) exactly:
  // after green: (0.5, 1, 0.5); after blue: (0.25, 0.5, 0.75).
  const Color32 c = PixelAt(image, cam, {0, 0, 0});
  // The opposite order would end at (0.25, 0.75, 0.5): green and blue would trade their values of
  // 128 and 191, while red would be 64 either way. The last two checks are therefore the ones that
  // prove the order.
  EXPECT_NEAR(c.r, 64, 3);
  EXPECT_NEAR(c.g, 128, 3);
  EXPECT_NEAR(c.b, 191, 3);
}

TEST_F(PictureTest, BlendModesComeFromTheMaterial) {
  Camera& cam = TopDownCamera(5, Color::black);
  auto additive = UnlitMaterial({0.5f, 0, 0, 1}, render_queue::kTransparent);
  additive->SetInt("_SrcBlend", 1);
  additive->SetInt("_DstBlend", 1);
  AddMesh("Ground", FloorMesh(10, 10), UnlitMaterial({0, 0.5f, 0, 1}));
  // The glow's alpha is 1, so ordinary alpha blending would cover the ground and leave green at 0.
  // Its height of 1 doesn't shift it on screen, because the camera is orthographic and looks
  // straight down.
  AddMesh("Glow", FloorMesh(4, 4), additive, {0, 1, 0});
  const Color32 c = PixelAt(Frame(), cam, {0, 0, 0});
  // The sum of the two colours is (0.5, 0.5, 0), so both channels stay near 128.
  EXPECT_NEAR(c.r, 128, 2);
  EXPECT_NEAR(c.g, 128, 2);
}

// ---- Lines

int CountRuns(const RgbaImage& image, int row, int x0, int x1) {
  int runs = 0;
  bool inside = false;
  for (int x = x0; x < x1; ++x) {
    const bool dark = Luma(image.At(x, row)) < 128;
    if (dark && !inside) ++runs;
    inside = dark;
  }
  return runs;
}

struct DashCase {
  const char* name;
  Vector3 from, to;
  float length, gap;
  // Direction in the ground plane: the first component goes with world x and the second with world
  // z, as the AlongZ case passes it.
  Vector4 dir;
  int runs;  // dark runs along the line
};

void PrintTo(const DashCase& c, std::ostream* os) { *os << c.name; }

class DashLineTest : public PictureTest, public ::testing::WithParamInterface<DashCase> {};

TEST_P(DashLineTest, DashesAndGapsFollowTheMaterial) {
  const DashCase& c = GetParam();
  TopDownCamera(5);
  SceneObject& o = scene_->CreateObject("Segment-0");
  LineRenderer& line = o.AddComponent<LineRenderer>();
  line.positions = {c.from, c.to};
  // 0.4 m is about 5 px, so row 64, or column 64 for the line along z, runs inside the line for
  // its whole length.
  line.startWidth = line.endWidth = 0.4f;
  line.startColor = line.endColor = Color::black;
  line.textureMode = LineTextureMode::Tile;
  auto dash = std::make_shared<Material>("Quill/DashLine");
  dash->renderQueue = 3100;
  dash->SetColor(Color::black);
  dash->SetFloat("_DashLength", c.length);
  dash->SetFloat("_DashGap", c.gap);
  dash->SetVector("_DashDir", c.dir);
  line.SetSharedMaterial(dash);
  RgbaImage image = Frame();
  const bool alongX = std::fabs(c.to.x - c.from.x) > 0.5f;
  if (!alongX) {
    // Read the column as a row.
    RgbaImage turned = image;
    // Pixel (x, y) moves to (y, x), which turns column 64 into row 64. Using image.width as the
    // stride on both sides relies on the frame being square.
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        for (int k = 0; k < 4; ++k)
          turned.pixels[(static_cast<size_t>(x) * image.width + y) * 4 + k] =
              image.pixels[(static_cast<size_t>(y) * image.width + x) * 4 + k];
    image = turned;
  }
  // The line spans -4..4 m: pixels 13..115.
  EXPECT_EQ(CountRuns(image, 64, 10, 118), c.runs) << c.name;
}

// A dash and a gap of 1 repeat every 2 m, so the 8 m line shows 4 dark runs. With no gap the
// dashes join into 1. A zero direction must give the same 4 as the direction along the line.
INSTANTIATE_TEST_SUITE_P(
    Cases, DashLineTest,
    ::testing::Values(DashCase{"AlongX", {-4, 0, 0}, {4, 0, 0}, 1, 1, {1, 0, 0, 0}, 4},
                      DashCase{"AlongZ", {0, 0, -4}, {0, 0, 4}, 1, 1, {0, 1, 0, 0}, 4},
                      DashCase{"NoDirectionAlongTheLine", {-4, 0, 0}, {4, 0, 0}, 1, 1, {0, 0, 0, 0}, 4},
                      DashCase{"Solid", {-4, 0, 0}, {4, 0, 0}, 1, 0, {1, 0, 0, 0}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The edit grid: "_Scale" cells across the mesh's UV square (here 1 m cells on a 10 m plane),
// lines in "_SecondaryColor" over "_BackgroundColor"; a clear background shows what lies below,
// and a thickness of nothing still draws a pixel-wide line.
TEST_F(PictureTest, GridDrawsCellsOfItsScaleInItsColours) {
  struct Case {
    const char* name;
    float thickness;
    Color background;
    Color32 cellMiddle;
  };
  // The expected bytes are the background times 255: 0.2, 0.4 and 0.8 give 51, 102 and 204. The
  // clear background shows the camera's white instead.
  const Case cases[] = {{"Opaque", 0.01f, Color{0.2f, 0.4f, 0.8f, 1}, Color32{51, 102, 204, 255}},
                        {"ClearBackground", 0.01f, Color::clear, Color32{255, 255, 255, 255}},
                        {"HairLine", 0, Color{0.2f, 0.4f, 0.8f, 1}, Color32{51, 102, 204, 255}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Camera& cam = TopDownCamera(5);  // 12.8 px a metre
    auto grid = std::make_shared<Material>("Quill/Grid");
    grid->renderQueue = 2900;
    grid->SetFloat("_Scale", 10);
    grid->SetFloat("_Thickness", c.thickness);
    grid->SetColor("_BackgroundColor", c.background);
    grid->SetColor("_SecondaryColor", Color::black);
    AddMesh("Grid", FloorMesh(10, 10), grid);
    const RgbaImage image = Frame();
    // The plane spans -5..5 with ten cells, so grid lines fall on whole coordinates and cell
    // middles on halves.
    for (const Vector3 middle : {Vector3{0.5f, 0, 0.5f}, Vector3{-2.5f, 0, 3.5f}}) {
      const Color32 p = PixelAt(image, cam, middle);
      EXPECT_NEAR(p.r, c.cellMiddle.r, 2);
      EXPECT_NEAR(p.g, c.cellMiddle.g, 2);
      EXPECT_NEAR(p.b, c.cellMiddle.b, 2);
    }
    const float cell = Luma(PixelAt(image, cam, {0.5f, 0, 0.5f}));
    // Each point has one coordinate on a line and the other in the middle of a cell, so two test
    // lines across x and two across z. The limit allows for a line pixel that isn't fully black: a
    // white cell of 255 gives 153, the blue one of about 98 gives 59.
    for (const Vector3 line : {Vector3{1, 0, 0.5f}, Vector3{-3, 0, 0.5f}, Vector3{0.5f, 0, 2}, Vector3{2.5f, 0, -4}})
      EXPECT_LT(Luma(PixelAt(image, cam, line)), cell * 0.6f) << line.x << " " << line.z;
  }
}

TEST_F(PictureTest, LineWidthIsInWorldUnits) {
  Camera& cam = TopDownCamera(5);
  SceneObject& o = scene_->CreateObject("Wall");
  LineRenderer& line = o.AddComponent<LineRenderer>();
  line.positions = {{-4, 0, 0}, {4, 0, 0}};
  line.startWidth = line.endWidth = 1;  // 12.8 px
  line.startColor = line.endColor = Color::black;
  const RgbaImage image = Frame();
  int dark = 0;
  // Column 64 crosses the wall at its middle, and each dark pixel adds 1, so the sum is the wall's
  // thickness in pixels.
  for (int y = 0; y < image.height; ++y) dark += Luma(image.At(64, y)) < 128;
  EXPECT_NEAR(dark, 13, 1);
  EXPECT_EQ(PixelAt(image, cam, {4.5f, 0, 0}), (Color32{255, 255, 255, 255}));  // no caps asked for
}

// ---- Text

TEST_F(PictureTest, TextMeshInkLiesInsideItsBlock) {
  TopDownCamera(5);
  ASSERT_NE(renderer_->atlas(), nullptr);
  SceneObject& o = scene_->CreateObject("Title");
  o.transform().SetEulerAngles({90, 0, 0});  // lying flat, readable from above
  TextMesh& text = o.AddComponent<TextMesh>();
  // The tag should colour the second word without being drawn itself; drawn tags would also push
  // the two words from their expected sides.
  text.text = "Living <color=#FF0000FF>room</color>";
  text.characterSize = 1;
  text.fontSize = 10;  // 1 m em
  text.anchor = TextAnchor::MiddleCenter;
  text.alignment = TextAlignment::Center;
  text.color = Color::black;
  const RgbaImage image = Frame();
  int ink = 0, red = 0, outside = 0, leftInk = 0, rightRed = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const Color32 c = image.At(x, y);
      // Whatever isn't pure white counts as ink, including the blended edges of the strokes.
      if (c == Color32{255, 255, 255, 255}) continue;
      const bool inBlock = std::abs(y - 64) <= 10;  // about one em tall
      if (!inBlock) ++outside;
      ++ink;
      // Accepts strongly red pixels. A half-covered edge, about (255, 128, 128), fails the green
      // limit and falls through to the other branch.
      if (c.r > 150 && c.g < 100) {
        ++red;
        rightRed += x > 64;
      } else if (x < 64) {
        ++leftInk;
      }
    }
  EXPECT_GT(ink, 150);
  EXPECT_EQ(outside, 0);
  // "Living" (black) on the left, "room" (red) on the right: not mirrored.
  EXPECT_GT(leftInk, 50);
  EXPECT_GT(red, 30);
  // Leaves up to a tenth of the red for strokes that reach the centre column or beyond it.
  EXPECT_GT(rightRed, red * 9 / 10);
}

TEST_F(PictureTest, DegreeSignsAndCjkHaveGlyphs) {
  ASSERT_NE(renderer_->atlas(), nullptr);
  GlyphAtlas& atlas = *renderer_->atlas();
  for (const char32_t c : {U'\u2103', U'\u2109', U'\u5BA2'}) {
    const auto shaped = atlas.fonts().Shape(std::u32string(1, c));
    // The next line indexes the first run, so the test must stop here if there is none.
    ASSERT_EQ(shaped->runs.size(), 1u);
    const ShapedGlyph& g = shaped->runs[0].glyphs.at(0);
    // Glyph index 0 is the font's own "missing glyph" box, so a nonzero index means that a font
    // really has the character.
    EXPECT_NE(g.index, 0u) << static_cast<int>(c);
    EXPECT_TRUE(atlas.Glyph(g.face, g.index).drawn) << static_cast<int>(c);
  }
}

// ---- Batching and stats

TEST_F(PictureTest, ObjectsSharingAMaterialDrawInOneCall) {
  TopDownCamera(5);
  auto material = LitMaterial(Color::white);
  // The integer division i / 10 gives five rows, at z from -2 to 2, and i % 10 gives ten columns,
  // at x from -4.5 to 4.5. The boxes stay inside the view of -5..5, so culling can't lower the
  // counts.
  for (int i = 0; i < 50; ++i) AddMesh("Box", BoxMesh({0.2f, 0.2f, 0.2f}), material, {i % 10 - 4.5f, 0, i / 10 - 2.0f});
  // Per-renderer copies that read the same batch too.
  for (int i = 0; i < 10; ++i) {
    // A separate Material object with equal contents: batching must go by what the materials hold,
    // not by their pointers.
    auto copy = std::make_shared<Material>(*material);
    AddMesh("Copy", BoxMesh({0.2f, 0.2f, 0.2f}), copy, {i - 4.5f, 0, 3});
  }
  AddLight(LightType::Directional, {}, {0, -1, 0});
  Frame();
  const RenderStats& stats = renderer_->lastStats();
  // 50 boxes with the shared material plus 10 with copies.
  EXPECT_EQ(stats.drawItems, 60);
  EXPECT_EQ(stats.drawCalls, 1);
  // A box has 6 faces of 2 triangles, so 60 boxes make 720.
  EXPECT_EQ(stats.triangles, 60u * 12u);
}

TEST_F(PictureTest, CamerasHonourCullingMaskAndViewport) {
  Camera& cam = TopDownCamera(5);
  cam.rect = {0, 0, 0.5f, 1};
  // The mask has one bit per layer; this one clears bit 5 and keeps the rest.
  cam.cullingMask = ~(1u << 5);
  SceneObject& hidden = AddMesh("Hidden", FloorMesh(10, 10), UnlitMaterial(Color::red));
  hidden.SetLayer(5);
  AddMesh("Shown", FloorMesh(1, 1), UnlitMaterial(Color::blue));
  const RgbaImage image = Frame();
  EXPECT_EQ(PixelAt(image, cam, {0, 0, 0}), (Color32{0, 0, 255, 255}));
  // The blue quad ends at 0.5, while the red one would cover this point, so white shows that the
  // mask left it out.
  EXPECT_EQ(PixelAt(image, cam, {1.5f, 0, 1.5f}), (Color32{255, 255, 255, 255}));
}

TEST_F(PictureTest, SceneWithoutCameraClearsAndStillRenders) {
  const RgbaImage image = Frame();
  ASSERT_TRUE(image.valid());
  EXPECT_EQ(renderer_->lastStats().cameras, 0);
  // A dark corner shows that the frame was cleared, and not to the white that the top-down camera
  // uses by default.
  EXPECT_LT(Luma(image.At(5, 5)), 60);
}

}  // namespace
}  // namespace engine::test
