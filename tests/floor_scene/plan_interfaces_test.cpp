/*
 * Runs the plan controller's interface through a fake and checks what plan code relies on: mode
 * flags, registration, size conversion, line width and events. What is set on the fake, such as
 * its mode, camera or zoom, is read back through the interface's own methods. Registration is
 * reached through a static instance(), so it has to end with the controller.
 */
#include <gtest/gtest.h>

#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "floor_scene/support/plan_fakes.h"

namespace quill {
namespace {

using engine::Vector3;
using testing::FakePlanController;

TEST(PlanInterfaces, ModeFlagsFollowThePreviewMode) {
  FakePlanController c;
  struct Row {
    BuildingPreviewMode mode;
    bool is2D, is3D, interactable, preview;
  };
  for (const Row& r : {Row{BuildingPreviewMode::Preview2D, true, false, false, false},
                       Row{BuildingPreviewMode::Preview3DInteractable, false, true, true, false},
                       Row{BuildingPreviewMode::Preview3D, false, true, false, true}}) {
    c.mode = r.mode;
    EXPECT_EQ(c.is2D(), r.is2D);
    EXPECT_EQ(c.is3D(), r.is3D);
    EXPECT_EQ(c.is3DInteractable(), r.interactable);
    EXPECT_EQ(c.isPreview(), r.preview);
  }
  EXPECT_EQ(IPlanController::floatingHeight, 3);
  EXPECT_EQ(IPlanController::BuildingSizeToWorld2D(2.5f), 2.5f);
}

TEST(PlanInterfaces, RegisteringAlsoRegistersTheToolkitsController) {
  {
    // The inner scope ends the fake's life before the null checks: its destruction has to clear
    // both instances, or they would point at a dead object.
    FakePlanController c;
    c.Register();
    EXPECT_EQ(IPlanController::instance(), &c);
    EXPECT_EQ(IUiController::instance(), &c);
  }
  EXPECT_EQ(IPlanController::instance(), nullptr);
  EXPECT_EQ(IUiController::instance(), nullptr);
}

// A 2340-pixel-high screen under an orthographic size of 5 shows 10 units: 234 pixels a unit.
TEST(PlanInterfaces, ConversionsGoThroughTheTopDownCamera) {
  engine::Scene scene;
  auto& camObject = scene.CreateObject("Camera2D");
  camObject.transform().SetPositionAndRotation({0, 10, 0}, engine::Quaternion::Euler(90, 0, 0));
  auto& cam = camObject.AddComponent<engine::Camera>();
  cam.orthographic = true;
  cam.orthographicSize = 5;
  FakePlanController c;
  c.plan2DCamera = &cam;
  EXPECT_NEAR(c.ScreenSizeToWorld2D(234), 1, 1e-4);
  EXPECT_NEAR(c.World2DSizeToScreen(1), 234, 1e-2);

  // Zoomed in twice (half the orthographic size): a pixel covers half the world, and the size at
  // zoom 1 is what it was.
  auto& item = scene.CreateObject("Item");
  item.transform().SetLocalScale({0.5f, 1, 0.5f});
  cam.orthographicSize = 2.5f;
  c.SetZoom(2);
  EXPECT_NEAR(c.ScreenSizeToWorld2D(234), 0.5f, 1e-4);
  // 234 pixels are 0.5 unit now; times the zoom of 2 that is 1 unit, and divided by the item's
  // scale of 0.5 it gives 2.
  EXPECT_NEAR(c.InverseTransformScreenSize(item.transform(), 234), 2, 1e-3);  // 1 unit in half-scale units
}

TEST(PlanInterfaces, LineWidthNeverThinnerThanAtStartAndEventsReachSubscribers) {
  FakePlanController c;
  c.worldPerPixel = 0.01f;
  c.RecordInitialLineWidth();
  std::vector<float> zooms;
  std::vector<bool> turns;
  c.onFloor2DScaleChangedAction.Add([&](float z) { zooms.push_back(z); });
  // Records true only if the controller already reports landscape while the handler runs, so the
  // state must change before the event is raised.
  c.onScreenOrientationChangedAction.Add([&](bool l) { turns.push_back(l && c.isOrientationLandscape()); });
  // The width at the start is 0.02. Zoom 4 would call for a thinner line but is held at 0.02; zoom
  // 0.5 doubles it to 0.04.
  c.SetZoom(4);
  EXPECT_FLOAT_EQ(c.wall2DLineWidth(), 0.02f);
  c.SetZoom(0.5f);
  EXPECT_FLOAT_EQ(c.wall2DLineWidth(), 0.04f);
  c.SetOrientation(true);
  EXPECT_EQ(zooms, (std::vector<float>{4, 0.5f}));
  EXPECT_EQ(turns, (std::vector<bool>{true}));

  int clicks = 0;
  auto wrapped = c.WrapStashCommandMenuClick([&](ToolMenu*, const ToolMenuItem&) { ++clicks; });
  wrapped(nullptr, ToolMenuItem{});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(c.wrappedMenuClicks, 1);
  // The delegate returns this snapped step in place of the 2 along z that was asked for, and the
  // call is still recorded.
  c.snappedWallMove = Vector3{1, 0, 0};
  EXPECT_EQ(c.WallPanningAdsorbDelegate(nullptr, nullptr, {0, 0, 2}, FingerGestureState::Began), (Vector3{1, 0, 0}));
  ASSERT_EQ(c.wallPanCalls.size(), 1u);
  EXPECT_EQ(c.wallPanCalls[0].state, FingerGestureState::Began);
}

}  // namespace
}  // namespace quill
