// The 2D plan camera: zoom limits, screen mapping, the valid area, fit and align, the resize check
// and the edit grid.
#include <array>
#include <cmath>
#include <tuple>

#include "app_controller/controller_fixture.h"
#include "engine/scene/material.h"
#include "engine/scene/mesh.h"
#include "engine/scene/renderers.h"
#include "floor_scene/floor_displayer.h"
#include "model/room_model.h"
#include "model/support/building_fixtures.h"

namespace quill::testing {
namespace {

// 1080 x 2340 portrait, the plan camera looking down from 10 m with screen x along world x and
// screen y along world z. At zoom 1 the half height is 2340 / 280 m.
class Camera2DTest : public ControllerTest {
 protected:
  // Make() steps one frame, so the controller has started before the camera is aimed. The zoom
  // listener is added last and so records only the changes a test body makes.
  void SetUp() override {
    ControllerTest::SetUp();
    Make();
    cam = controller->camera2D();
    cam->orthographic = true;
    // 5 is only a starting value; after the fit the tests measure against 2340 / 280, about 8.357.
    cam->orthographicSize = 5;
    cam->transform().SetPosition({0, 10, 0});
    cam->transform().SetLocalEulerAngles({90, 0, 0});
    controller->AutoFitOrthographicSizeCamera2D();
    scaleEvents.clear();
    controller->onFloor2DScaleChangedAction.Add([this](float s) { scaleEvents.push_back(s); });
  }
  engine::Vector3 CamPos() const { return cam->transform().position(); }
  // A floor of one rectangular room per entry, made current.
  void LoadFloor(std::vector<std::array<float, 4>> rooms) {
    auto b = BuildingModel::CreateDefaultBuilding(0);
    auto floor = std::make_shared<FloorModel>();
    floor->name = "F1";
    int i = 0;
    // An empty list still gives a floor, one with no rooms, which the empty-floor case relies on.
    for (const auto& r : rooms) {
      floor->rooms.push_back(fixtures::MakeRectRoom(r[0], r[1], r[2], r[3], "Room", "loc-" + std::to_string(i++)));
    }
    b->floors.push_back(floor);
    ctx = Context();
    controller->UpdateDashboardContext(ctx);
    // Saving comes before the reload, so the path in the context already holds the new building
    // when the controller reloads.
    Save(ctx, *b);
    controller->ReloadBuilding(nullptr, true);
    // A failed ASSERT returns from LoadFloor only; the test that called it carries on.
    ASSERT_TRUE(controller->currentDisplayer());
  }
  // The current floor's bounds on the screen, through the floor view's own transform.
  std::pair<engine::Vector3, engine::Vector3> FloorOnScreen() {
    // The bounds are local to the floor view, so each corner goes through its transform to world
    // space and then to pixels. The pair holds the images of min and max, which need not be
    // ordered on the screen; callers take the absolute difference for a size. It needs a current
    // displayer, so LoadFloor comes first.
    const engine::Bounds b = controller->abstractLayer.GetFloorBounds();
    const engine::Transform& t = controller->currentDisplayer()->transform();
    return {cam->WorldToScreenPoint(t.TransformPoint(b.min())), cam->WorldToScreenPoint(t.TransformPoint(b.max()))};
  }

  engine::Camera* cam = nullptr;
  std::vector<float> scaleEvents;
  DashboardContext ctx;
};

// At 140 pixels to the metre, 2340 pixels show 16.71 m, and half of that is 8.357 m.
constexpr float kHalfHeightAtZoom1 = 2340.0f / 280.0f;
// The zoom at which 120 m, the width of the valid area, fills the long side of the screen: 120 *
// 140 * zoom = 2340 gives about 0.139.
constexpr float kMinForPortraitScreen = 2340.0f / (140.0f * 120.0f);

TEST_F(Camera2DTest, ActivationFitsOneMetreTo140PixelsAndTheFirstCheckSetsTheMinimum) {
  EXPECT_NEAR(controller->originOrthographicSize, kHalfHeightAtZoom1, 1e-4f);
  EXPECT_NEAR(controller->World2DSizeToScreen(1), 140, 1e-3f);
  // The first resize check ran before the first frame.
  EXPECT_NEAR(controller->floor2DScaleMin(), kMinForPortraitScreen, 1e-6f);
}

TEST_F(Camera2DTest, ZoomSetterTable) {
  AppController& c = *controller;
  struct Case {
    const char* name;
    float request, expected;
    bool event;
  };
  // The rows run in order and each starts from the zoom the one before left. The second row is an
  // equal request only because the first has already set 2.
  const Case cases[] = {
      {"inside the limits", 2, 2, true},
      {"equal: no event", 2, 2, false},
      {"above the maximum", 10, 4, true},
      {"below the minimum", 0.01f, kMinForPortraitScreen, true},
      {"back to 1", 1, 1, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    scaleEvents.clear();
    c.SetFloor2DScale(k.request);
    EXPECT_NEAR(c.floor2DScale(), k.expected, 1e-6f);
    // The half height is inverse to the zoom: 8.357 at zoom 1, 4.179 at zoom 2, 2.089 at the
    // maximum of 4.
    EXPECT_NEAR(cam->orthographicSize, c.originOrthographicSize / k.expected, 1e-3f);
    // A clamped request still raises one event when the resulting zoom differs from the last one,
    // as when 10 moves it from 2 to 4.
    EXPECT_EQ(scaleEvents.size(), k.event ? 1u : 0u);
  }
  {
    SCOPED_TRACE("an equal value does not move the camera, even outside the valid area");
    scaleEvents.clear();
    // At x = 70 the right edge is near 73.86, well past 60, so a setter that corrected the
    // position here would move the camera and fail the check. The last table row left the zoom at
    // 1, which makes the next request an equal one.
    cam->transform().SetPosition({70, 10, 0});
    c.SetFloor2DScale(1);
    EXPECT_FLOAT_EQ(CamPos().x, 70);
    EXPECT_TRUE(scaleEvents.empty());
  }
}

TEST_F(Camera2DTest, MinimumFromTheScreenRaisesTheZoomAndSkipsAZeroScreen) {
  AppController& c = *controller;
  scene.screen.width = 600;
  scene.screen.height = 840;
  // The step is long enough for the resize check to run. The longer side is now 840 pixels, so the
  // minimum becomes 840 / (140 * 120) = 0.05.
  scene.Step(0.35f);
  EXPECT_NEAR(c.floor2DScaleMin(), 0.05f, 1e-6f);
  c.SetFloor2DScale(0.01f);
  EXPECT_NEAR(c.floor2DScale(), 0.05f, 1e-6f);

  scaleEvents.clear();
  // Raising the minimum above the current zoom of 0.05 lifts the zoom with it and raises one
  // event.
  c.SetFloor2DScaleMin(0.5f);
  EXPECT_FLOAT_EQ(c.floor2DScale(), 0.5f);
  EXPECT_EQ(scaleEvents, std::vector<float>{0.5f});
  scaleEvents.clear();
  // Lowering the minimum leaves the zoom where it is, because 0.5 is still within the limits.
  c.SetFloor2DScaleMin(0.3f);
  EXPECT_FLOAT_EQ(c.floor2DScale(), 0.5f);
  EXPECT_TRUE(scaleEvents.empty());

  // A minimised window: the minimum is left alone until the screen has a size again.
  int resolutionEvents = 0;
  c.onScreenResolutionChangedAction.Add([&] { ++resolutionEvents; });
  // Worked out from a zero height the minimum would be 0; the check expects the 0.3 set above and
  // no resolution event.
  scene.screen.width = 0;
  scene.screen.height = 0;
  scene.Step(0.35f);
  EXPECT_FLOAT_EQ(c.floor2DScaleMin(), 0.3f);
  EXPECT_EQ(resolutionEvents, 0);
  scene.screen.width = 1080;
  scene.screen.height = 2340;
  scene.Step(0.35f);
  EXPECT_NEAR(c.floor2DScaleMin(), kMinForPortraitScreen, 1e-6f);
  // The step at zero size raised nothing, so the return from 600 x 840 to 1080 x 2340 counts as a
  // single change.
  EXPECT_EQ(resolutionEvents, 1);
}

TEST_F(Camera2DTest, ConversionsAtZoomOneAndTwo) {
  AppController& c = *controller;
  engine::SceneObject& scaled = scene.CreateObject("scaled");
  // At zoom 1, 140 pixels are one metre, which is 0.5 in an object scaled by 2. The loop expects
  // that same 0.5 at zoom 2, so this conversion, unlike ScreenSizeToWorld2D, leaves the zoom out.
  scaled.transform().SetLocalScale({2, 2, 2});
  for (float zoom : {1.0f, 2.0f}) {
    SCOPED_TRACE(zoom);
    c.SetFloor2DScale(zoom);
    EXPECT_NEAR(c.World2DSizeToScreen(1), 140 * zoom, 1e-2f);
    EXPECT_NEAR(c.ScreenSizeToWorld2D(140), 1 / zoom, 1e-5f);
    EXPECT_NEAR(c.ScreenSizeToWorld2D(30), 30.0f / 140 / zoom, 1e-5f);  // the snapping distance halves at zoom 2
    // The same local length at every zoom.
    EXPECT_NEAR(c.InverseTransformScreenSize(scaled.transform(), 140), 0.5f, 1e-5f);
  }
}

TEST_F(Camera2DTest, WallLineWidthNeverThinnerThanAtStartNorThanTwoPixels) {
  AppController& c = *controller;
  // Two pixels at zoom 1, about 0.0143 m.
  const float atStart = 2.0f / 140;
  EXPECT_NEAR(c.wall2DLineWidth(), atStart, 1e-6f);
  c.SetFloor2DScale(0.5f);
  // At half zoom two pixels cover twice the length, so the width grows to about 0.0286 m.
  EXPECT_NEAR(c.wall2DLineWidth(), 4.0f / 140, 1e-6f);
  c.SetFloor2DScale(2);
  // Two pixels at zoom 2 would be 1 / 140 m. The width stays at its starting value instead, so the
  // line is drawn four pixels wide.
  EXPECT_NEAR(c.wall2DLineWidth(), atStart, 1e-6f);
}

TEST_F(Camera2DTest, CorrectCamPositionPullsOneSideBackAndCentresAnOverflowingView) {
  AppController& c = *controller;
  // The width follows the screen's aspect: 8.357 * 1080 / 2340 is about 3.857 m.
  const float halfWidth = kHalfHeightAtZoom1 * 1080 / 2340;
  {
    SCOPED_TRACE("past x = 60: the right edge goes back to 60");
    cam->transform().SetPosition({70, 10, 0});
    c.CorrectCamPosition();
    // The camera ends at about x = 56.14, where its right edge is exactly on the limit.
    EXPECT_NEAR(CamPos().x + halfWidth, 60, 1e-3f);
    EXPECT_FLOAT_EQ(CamPos().z, 0);
  }
  {
    SCOPED_TRACE("past z = -60: the bottom edge goes back to -60");
    // The bottom edge starts at -58 - 8.357 = -66.36, so the camera has to move up to about z =
    // -51.64.
    cam->transform().SetPosition({0, 10, -58});
    c.CorrectCamPosition();
    EXPECT_NEAR(CamPos().z - kHalfHeightAtZoom1, -60, 1e-3f);
  }
  {
    SCOPED_TRACE("a view larger than 120 m on both axes is centred, not mirrored");
    // The minimum goes down first; otherwise the zoom request would be clamped to about 0.139. At
    // 0.05 the half sizes are 77.1 m and 167.1 m, so the view passes the limits on both sides.
    c.SetFloor2DScaleMin(0.05f);
    c.SetFloor2DScale(0.05f);
    // Pulling back only the right edge, at 87.1, would put the camera at x = -17.1 and leave the
    // left edge even further out. Centring gives a position that a second call leaves alone.
    cam->transform().SetPosition({10, 10, -5});
    c.CorrectCamPosition();
    EXPECT_NEAR(CamPos().x, 0, 1e-4f);
    EXPECT_NEAR(CamPos().z, 0, 1e-4f);
    EXPECT_FLOAT_EQ(CamPos().y, 10);
    c.CorrectCamPosition();  // and stays there
    EXPECT_NEAR(CamPos().x, 0, 1e-4f);
  }
  {
    SCOPED_TRACE("bounds");
    c.SetFloor2DScale(1);
    // The position is set after the zoom, since a zoom change may move the camera.
    cam->transform().SetPosition({1, 10, 2});
    // The four values are the top, bottom, right and left edges in that order, the first two along
    // world z and the last two along world x.
    const engine::Vector4 b = c.Camera2dBound();
    EXPECT_NEAR(b.x, 2 + kHalfHeightAtZoom1, 1e-3f);
    EXPECT_NEAR(b.y, 2 - kHalfHeightAtZoom1, 1e-3f);
    EXPECT_NEAR(b.z, 1 + halfWidth, 1e-3f);
    EXPECT_NEAR(b.w, 1 - halfWidth, 1e-3f);
    const engine::Vector4 d = c.CameraRectDiffWithValidArea();
    // Each difference is the edge minus its own limit. The top is 10.357 - 60 = -49.64 and the
    // left is -2.857 + 60 = 57.14, so a view inside the area has a negative top and a positive
    // left.
    EXPECT_NEAR(d.x, b.x - 60, 1e-3f);
    EXPECT_NEAR(d.w, b.w + 60, 1e-3f);
  }
}

TEST_F(Camera2DTest, FitAndAlignWideTallAndEmptyFloors) {
  AppController& c = *controller;
  {
    SCOPED_TRACE("wide: 0.7 of the screen width, centred after the floor view is shifted");
    LoadFloor({{{8, 3, 28, 7}}});
    controller->currentDisplayer()->LookAtCenter(false);
    // The fit sets the zoom and the alignment the centre, so the centre is checked only after both
    // have run.
    c.AdjustFloor2DToFitScreen();
    auto [lo, hi] = FloorOnScreen();
    EXPECT_NEAR(std::fabs(hi.x - lo.x), 0.7f * 1080, 0.5f);
    c.AdjustFloor2DToAlignScreenCenter();
    std::tie(lo, hi) = FloorOnScreen();
    EXPECT_NEAR((lo.x + hi.x) / 2, 540, 0.5f);
    EXPECT_NEAR((lo.y + hi.y) / 2, 1170, 0.5f);
  }
  {
    SCOPED_TRACE("tall: 0.7 of the screen height");
    // Back to zoom 1, so the result does not lean on the zoom the wide floor left.
    c.SetFloor2DScale(1);
    LoadFloor({{{0, 0, 2, 10}}, {{0, 10, 3, 30}}});
    c.AdjustFloor2DToFitScreen();
    auto [lo, hi] = FloorOnScreen();
    EXPECT_NEAR(std::fabs(hi.y - lo.y), 0.7f * 2340, 0.5f);
  }
  {
    SCOPED_TRACE("empty floor: zoom and camera stay");
    LoadFloor({});
    // Zoom and position are set after loading, and the events are cleared last, so anything seen
    // afterwards comes from the two calls under test.
    c.SetFloor2DScale(1.5f);
    cam->transform().SetPosition({3, 10, 4});
    scaleEvents.clear();
    c.AdjustFloor2DToFitScreen();
    c.AdjustFloor2DToAlignScreenCenter();
    EXPECT_FLOAT_EQ(c.floor2DScale(), 1.5f);
    EXPECT_EQ(CamPos(), (engine::Vector3{3, 10, 4}));
    EXPECT_TRUE(scaleEvents.empty());
  }
}

// With a free area the chrome leaves, the plan is framed in it: the floor fills 0.7 of its tighter
// direction and is centred in it, a metre keeps 140 pixels at zoom 1, the camera still draws the
// whole screen, and no free area (or one too small for a plan) is the whole screen again.
TEST_F(Camera2DTest, FitAndAlignInTheFreeArea) {
  AppController& c = *controller;
  LoadFloor({{{8, 3, 28, 7}}, {{8, 7, 14, 12}}});
  // In the clamped row x runs from -100 to 900 and is cut to 0..900, while y runs from 200 to 3200
  // and is cut to 200..2340, a height of 2140.
  const struct {
    const char* what;
    engine::Rect free, expected;
  } cases[] = {
      {"below the bars, right of a side menu", {300, 400, 780, 1600}, {300, 400, 780, 1600}},
      {"past the screen's edges: clamped", {-100, 200, 1000, 3000}, {0, 200, 900, 2140}},
      {"too small for a plan: the screen", {0, 0, 100, 100}, {0, 0, 1080, 2340}},
      {"unset: the screen", {}, {0, 0, 1080, 2340}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // A zero width stands for no callback at all. The callback refers to the current row, and the
    // last row clears it, so none is left pointing at the table when the test ends.
    if (k.free.width > 0) c.camera2DFreeArea = [&k] { return k.free; };
    else c.camera2DFreeArea = nullptr;
    c.AdjustFloor2DToFitScreen();
    c.AdjustFloor2DToAlignScreenCenter();
    EXPECT_EQ(cam->pixelRect(), (engine::Rect{0, 0, 1080, 2340}));
    const engine::Rect view = c.camera2DPlanArea();
    EXPECT_NEAR(view.x, k.expected.x, 0.5f);
    EXPECT_NEAR(view.y, k.expected.y, 0.5f);
    EXPECT_NEAR(view.width, k.expected.width, 0.5f);
    EXPECT_NEAR(view.height, k.expected.height, 0.5f);
    EXPECT_NEAR(c.World2DSizeToScreen(1), 140 * c.floor2DScale(), 0.05f);
    auto [lo, hi] = FloorOnScreen();
    const float w = std::fabs(hi.x - lo.x), h = std::fabs(hi.y - lo.y);
    // The larger of the two fractions belongs to the tighter direction; the other may fall
    // anywhere below 0.7.
    EXPECT_NEAR(std::max(w / view.width, h / view.height), 0.7f, 0.01f);
    EXPECT_NEAR((lo.x + hi.x) / 2, view.x + view.width / 2, 0.5f);
    EXPECT_NEAR((lo.y + hi.y) / 2, view.y + view.height / 2, 0.5f);
  }
}

TEST_F(Camera2DTest, GridValuesPerTheme) {
  AppController& c = *controller;
  engine::SceneObject& grid = scene.CreateObject("grid");
  grid.AddComponent<engine::MeshFilter>().sharedMesh = engine::MakeBoxMesh({240, 0.01f, 240});
  auto& gridRenderer = grid.AddComponent<engine::MeshRenderer>();
  gridRenderer.SetSharedMaterial(std::make_shared<engine::Material>());
  engine::SceneObject& bg = scene.CreateObject("bg");
  bg.AddComponent<engine::MeshRenderer>().SetSharedMaterial(std::make_shared<engine::Material>());
  c.fullScreenGridPlane = engine::Ref<engine::SceneObject>(&grid);
  c.fullWorldPlane = engine::Ref<engine::SceneObject>(&bg);
  // The controller and the renderer share one material instance, so values the controller writes
  // can be read back through c.material.
  c.material = gridRenderer.sharedMaterial();
  c.materialBg = bg.GetComponent<engine::MeshRenderer>()->sharedMaterial();
  c.SetupFullScreenGrid();
  // The 240 m plane is 33600 pixels at zoom 1, which makes 480 cells of 70 pixels.
  EXPECT_NEAR(c.material->GetFloat("_Scale"), 240 * 140 / 70.0f, 0.1f);  // one cell is 70 px, 0.5 m

  struct Theme {
    bool dark;
    float thickness;
    uint32_t gridBg, gridSecondary, planeBg;
  };
  for (const Theme& t : {Theme{true, 0.0004f, 0x303033, 0x3B3B3B, 0x000000}, Theme{false, 0.0002f, 0xF2F2F2, 0xE6E6E6, 0xE6E6E6}}) {
    SCOPED_TRACE(t.dark ? "dark" : "light");
    c.UpdateEditGridBgColor(t.dark);
    EXPECT_FLOAT_EQ(c.material->GetFloat("_Thickness"), t.thickness);
    EXPECT_EQ(c.material->GetColor("_BackgroundColor"), engine::Color::FromRgb(t.gridBg));
    EXPECT_EQ(c.material->GetColor("_SecondaryColor"), engine::Color::FromRgb(t.gridSecondary));
    // The background plane gets the same colour for both of its properties, unlike the grid, whose
    // two colours differ.
    EXPECT_EQ(c.materialBg->GetColor("_BackgroundColor"), engine::Color::FromRgb(t.planeBg));
    EXPECT_EQ(c.materialBg->GetColor("_SecondaryColor"), engine::Color::FromRgb(t.planeBg));
  }
}

}  // namespace
}  // namespace quill::testing
