// The plan overlays drawn by the GL renderer (Mesa's software rasteriser, headless): what a user
// sees of a dashed and a solid line, a selected sofa's frame with its hints, and a door arc.
// Each picture is also written to floor_scene_pictures/ in the build folder.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/assets/template_registry.h"
#include "engine/render/context.h"
#include "engine/render/image.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/camera.h"
#include "engine/scene/physics.h"
#include "engine/scene/scene.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/draw_list.h"
#include "floor_scene/floor_scene_templates.h"
#include "floor_scene/length_hints.h"
#include "floor_scene/polygon_segments_renderer.h"
#include "floor_scene/selection_frames.h"
#include "floor_scene/support/plan_fakes.h"

namespace quill {
namespace {

using engine::Color32;
using engine::Vector3;

// The picture is square, and SetUp's orthographic size of 2 shows 4 units of height, so one world
// unit covers 256 / 4 = 64 pixels both ways.
constexpr int kSize = 256;

// Weighs the channels as perceived brightness on the 0 to 255 scale: the white background gives
// 255 and counts as light, black gives 0.
bool Dark(Color32 c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b < 110; }
bool Accent(Color32 c) { return c.b > 150 && c.r < 120 && c.b > c.r + 60; }

class OverlaysPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = engine::HeadlessContext::Create(kSize, kSize);
    // A fatal failure here ends SetUp and skips the test body, but TearDown still runs, which is
    // why it checks renderer_ for null.
    ASSERT_NE(context_, nullptr) << "no headless GL (Mesa's surfaceless EGL)";
    scene_.screen.width = kSize;
    scene_.screen.height = kSize;
    auto& camObject = scene_.CreateObject("Camera2D");
    // Looks straight down from a height of 50, with +x to the right and +z up the picture. The
    // clip planes take in heights from 49.9 down to -50, so the floor and the door arc at height 3
    // are both seen.
    camObject.transform().SetPositionAndRotation({0, 50, 0}, engine::Quaternion::Euler(90, 0, 0));
    camera_ = &camObject.AddComponent<engine::Camera>();
    camera_->orthographic = true;
    camera_->orthographicSize = 2;
    camera_->nearClipPlane = 0.1f;
    camera_->farClipPlane = 100;
    camera_->backgroundColor = engine::Color::white;
    scene_.SetMainCamera(camera_);
    controller_.plan2DCamera = camera_;
    controller_.RecordInitialLineWidth();
    controller_.Register();
    RegisterFloorSceneTemplates(registry_);
    renderer_ = engine::SceneRenderer::Create(*context_);
    ASSERT_NE(renderer_, nullptr);
    renderer_->SetUiSource(engine::BuildUiDrawList);
    renderer_->groupAlpha = engine::GroupAlpha;
    renderer_->Attach(scene_);
  }
  void TearDown() override {
    // The renderer lets go of the scene first, while scene_ is still alive, and is destroyed
    // before the context it was created from.
    if (renderer_) renderer_->Detach();
    renderer_.reset();
    context_.reset();
  }

  // Runs one scene step, in which the lines rebuild their objects and the attached renderer draws,
  // then reads the result back. Whatever should be in the picture has to be set up before the
  // call.
  engine::RgbaImage Frame(const std::string& name) {
    scene_.Step(1 / 30.0f);
    engine::RgbaImage image = engine::ReadPixels(*context_);
    const std::filesystem::path dir = "floor_scene_pictures";
    std::filesystem::create_directories(dir);
    engine::WritePng(dir / (name + ".png"), image);
    return image;
  }
  // True when a pixel within `radius` pixels of the world point passes `test`.
  template <class F>
  bool Near(const engine::RgbaImage& image, Vector3 world, int radius, F test) const {
    // Searches a square of 2 * radius + 1 pixels a side, 25 pixels for radius 2, so a thin line a
    // pixel or two off its exact place is still found.
    const Vector3 s = camera_->WorldToScreenPoint(world);
    for (int dy = -radius; dy <= radius; ++dy)
      for (int dx = -radius; dx <= radius; ++dx)
        if (test(image.At(static_cast<int>(s.x) + dx, static_cast<int>(s.y) + dy))) return true;
    return false;
  }
  Color32 At(const engine::RgbaImage& image, Vector3 world) const {
    const Vector3 s = camera_->WorldToScreenPoint(world);
    return image.At(static_cast<int>(s.x), static_cast<int>(s.y));
  }

  std::unique_ptr<engine::HeadlessContext> context_;
  engine::Scene scene_;
  engine::Camera* camera_ = nullptr;
  testing::FakePlanController controller_;
  engine::TemplateRegistry registry_;
  std::unique_ptr<engine::SceneRenderer> renderer_;
};

TEST_F(OverlaysPicture, DashedLineBreaksWhereTheSolidOneRunsOn) {
  auto& lines = scene_.CreateObject("Lines").AddComponent<PolygonSegmentsRenderer>();
  PolygonSegment solid;
  solid.points = {{-1.8f, 0, 1}, {1.8f, 0, 1}};
  solid.color = engine::Color::FromRgb(kPlanTextColor);
  solid.width = 0.08f;
  // Copied from the solid one, so colour and width (0.08, about 5 pixels) are equal and the two
  // differ only in place and dashing.
  PolygonSegment dashed = solid;
  dashed.points = {{-1.8f, 0, -1}, {1.8f, 0, -1}};
  dashed.isDash = true;
  dashed.dashLength = 0.25f;
  lines.SetSegments({solid, dashed});
  const auto image = Frame("lines");
  int solidDark = 0, dashedDark = 0, transitions = 0, samples = 0;
  bool last = false;
  // Walks about 160 points, 1.28 pixels apart, and stays 0.2 away from the line ends at -1.8 and
  // 1.8.
  for (float x = -1.6f; x <= 1.6f; x += 0.02f, ++samples) {
    solidDark += Dark(At(image, {x, 0, 1}));
    const bool d = Dark(At(image, {x, 0, -1}));
    dashedDark += d;
    if (samples > 0 && d != last) ++transitions;
    last = d;
  }
  EXPECT_EQ(solidDark, samples);
  // Dash and gap are equally long, so about half the samples should be dark; the band leaves room
  // for where the pattern happens to start and stop.
  EXPECT_GT(dashedDark, samples * 3 / 10);
  EXPECT_LT(dashedDark, samples * 7 / 10);
  EXPECT_GE(transitions, 10);  // 3.2 m of 0.25 m dashes and gaps
  EXPECT_FALSE(Dark(At(image, {0, 0, 0})));
}

TEST_F(OverlaysPicture, SelectedSofaFrameWithHints) {
  auto& element = scene_.CreateObject("Sofa");
  element.transform().SetPosition({0, 0.1f, 0});
  // Centred on the object, so in plan its edges lie at x = -1 and 1 and at z = -0.5 and 0.5, where
  // the pixels are checked below.
  element.AddComponent<engine::BoxCollider>().size = {2, 0.8f, 1};
  auto* frame = (*registry_.Find("DecorationSelectBoxLeftTemplate"))(scene_, &element)->GetComponent<DecorationSelectBox>();
  frame->StartUp();
  frame->beSelected(DecorationOperateState::Non);
  frame->UpdateHandlePosition(0);
  const auto image = Frame("sofa_frame");
  // The frame's outline in the accent colour, its light fill inside, a handle at the right-bottom
  // corner.
  EXPECT_TRUE(Near(image, {0.4f, 0, -0.5f}, 2, Accent)) << "bottom edge";
  EXPECT_TRUE(Near(image, {1, 0, 0}, 2, Accent)) << "right edge";
  EXPECT_TRUE(Accent(At(image, {1 - 0.1f, 0, -0.5f}))) << "pan handle";
  EXPECT_FALSE(Near(image, {0.4f, 0, -0.3f}, 2, Accent)) << "inside";
  const Color32 fill = At(image, {0.3f, 0, 0.2f});
  EXPECT_GT(fill.b, fill.r);
  EXPECT_GT(fill.r, 200);
  // The width hint's number ("2") sits on the top edge: dark text pixels near its middle, on
  // the hint's white plate.
  int dark = 0;
  // Steps of 0.01 are 0.64 pixel, so one pixel can be counted more than once; the count only shows
  // that some dark text is there.
  for (float x = -0.15f; x <= 0.15f; x += 0.01f)
    for (float z = 0.4f; z <= 0.6f; z += 0.01f) dark += Dark(At(image, {x, 0, z}));
  EXPECT_GT(dark, 5);
  // The width hint's end line at the left-top corner runs down across the frame (the right one
  // lies under the rotate handle).
  EXPECT_TRUE(Near(image, {-1, 0, 0.5f - 0.1f}, 2, Dark));
}

TEST_F(OverlaysPicture, DoorArcSwingsRoundItsHinge) {
  auto& arcObject = scene_.CreateObject("Arc");
  auto& line = arcObject.AddComponent<engine::LineRenderer>();
  line.startWidth = line.endWidth = 0.05f;
  line.startColor = line.endColor = engine::Color::FromRgb(kPlanTextColor);
  auto& curve = arcObject.AddComponent<BezierCurve>();
  // With k = 0.5523 as handle length per radius, one cubic Bezier follows a quarter circle
  // closely.
  const float r = 1.5f, k = 0.5523f;
  const Vector3 hinge{-0.75f, 3, -0.75f};
  // The line gets no positions from the test, so what is drawn comes from the curve on the same
  // object: from the closed end along +x round to the open end along +z.
  curve.points = {hinge + Vector3{r, 0, 0}, hinge + Vector3{r, 0, k * r}, hinge + Vector3{k * r, 0, r},
                  hinge + Vector3{0, 0, r}};
  const auto image = Frame("door_arc");
  const float c = std::cos(0.785398f) * r;
  EXPECT_TRUE(Dark(At(image, hinge + Vector3{c, 0, c}))) << "the arc's middle";
  EXPECT_TRUE(Dark(At(image, hinge + Vector3{r, 0, 0.02f}))) << "closed end";
  EXPECT_TRUE(Dark(At(image, hinge + Vector3{0.02f, 0, r}))) << "open end";
  // At 0.75 along both axes the point is 1.06 from the hinge, 0.44 short of the arc's radius of
  // 1.5.
  EXPECT_FALSE(Dark(At(image, hinge + Vector3{r / 2, 0, r / 2}))) << "inside the swing";
}

}  // namespace
}  // namespace quill
