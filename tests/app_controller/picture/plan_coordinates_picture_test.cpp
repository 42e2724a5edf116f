// The module scene's plan on a centred floor (its model and world points differ by the floor's
// centre), drawn by the GL back end: the snapping guide line of a room a finger drags is drawn on
// the neighbour's wall, not a floor's centre away from it; a door and a new room pinned to the
// screen centre land under the middle of the screen, in the saved form too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <cmath>
#include <memory>
#include <optional>

#include "app_controller/app_controller.h"
#include "desktop/sample_building.h"
#include "editor/floor2d_editor.h"
#include "engine/assets/freetype_font.h"
#include "engine/base/clock.h"
#include "engine/base/files.h"
#include "engine/render/context.h"
#include "engine/render/image.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/camera.h"
#include "engine/scene/renderers.h"
#include "engine/scene/scene.h"
#include "engine/touch/finger_sources.h"
#include "engine/touch/touch.h"
#include "engine/widgets/draw_list.h"
#include "engine/widgets/ui_system.h"
#include "floor_scene/floor_displayer.h"
#include "floor_scene/room_controller.h"
#include "model/opening_model.h"
#include "model/location_model.h"
#include "model/floor_model.h"
#include "model/building_json.h"
#include "floor_scene/opening_element.h"
#include "geometry/math_utils.h"
#include "host/desktop/desktop_host.h"
#include "host/desktop/sample_data.h"
#include "model/linear_wall_model.h"
#include "model/room_model.h"
#include "module/quill_module_scene.h"
#include "support/module_on_screen.h"
#include "support/temp_folder.h"

namespace quill::testing {
namespace {

using engine::Vector2;
using engine::Vector3;

constexpr int kWidth = 540, kHeight = 1170;
constexpr float kFrame = 1.0f / 30;

// The guide lines' colours run from #FF8B8B to #FE6F6F.
bool GuideRed(engine::Color32 c) { return c.r > 235 && c.g > 90 && c.g < 160 && c.b > 90 && c.b < 160; }

class PlanCoordinatesPicture : public ModuleOnScreen<::testing::Test> {
 protected:
  void SetUp() override {
    StartModule(kWidth, kHeight, [](std::string_view) {});
    ASSERT_FALSE(HasFatalFailure());
    Run(2);
    ASSERT_EQ(AppController::CurrentPage(), Page::Main);
  }
  Vector2 ScreenOf(FloorDisplayer& view, Vector2 model) {
    const Vector3 s = module_->camera2D()->WorldToScreenPoint(view.ModelToWorld(Vector3{model.x, 0, model.y}));
    return {s.x, s.y};
  }

};

// Two rooms of the sample home that share a wall along z: the left one's right wall on the right
// one's left wall, over a stretch of z.
struct SharedWall {
  RoomController* left = nullptr;
  float x = 0, z0 = 0, z1 = 0;
};

std::optional<SharedWall> FindSharedWall(FloorDisplayer& view) {
  for (const auto& a : view.roomControllers())
    for (const auto& b : view.roomControllers()) {
      if (!a || !b || a == b || !a->room() || !b->room()) continue;
      const auto ba = a->room()->GetBounds(), bb = b->room()->GetBounds();
      if (std::fabs(ba.max().x - bb.min().x) > 1e-3f) continue;
      const float z0 = std::max(ba.min().z, bb.min().z), z1 = std::min(ba.max().z, bb.max().z);
      if (z1 - z0 < 1) continue;
      // The left room must hold the point a little off the wall (an L-shaped room may not).
      if (!MathUtils::IsInPolygon(Vector2{ba.max().x - 0.6f, (z0 + z1) / 2}, a->FloorPoints())) continue;
      return SharedWall{a.get(), ba.max().x, z0, z1};
    }
  return std::nullopt;
}

TEST_F(PlanCoordinatesPicture, GuideLineOfARoomDragLiesOnTheNeighboursWall) {
  module_->currentEditor()->EditButtonClicked();
  Run(0.5f);
  ASSERT_EQ(AppController::CurrentPage(), Page::EditRoom);
  // The floor chosen in the editor (as its floor list chooses it): its view is centred, at minus
  // the floor's centre.
  module_->controller()->OnChouseFloor(AreaType::FLOOR, 0);
  Run(0.3f);
  FloorDisplayer* view = module_->controller()->currentDisplayer();
  ASSERT_NE(view, nullptr);
  ASSERT_GT(view->FloorCenter.magnitude(), 1) << "the sample home's floor has its centre away from the origin";
  ASSERT_LT((view->transform().position() + view->FloorCenter).magnitude(), 1e-3f) << "the floor view is centred";
  const auto shared = FindSharedWall(*view);
  ASSERT_TRUE(shared) << "the sample home has two rooms side by side";
  // A point inside the left room, a little off the shared wall; the wall's point at the same height.
  const float zMid = (shared->z0 + shared->z1) / 2;
  const Vector2 insideModel{shared->x - 0.6f, zMid};
  const Vector2 inside = ScreenOf(*view, insideModel);
  const Vector2 wall = ScreenOf(*view, {shared->x, zMid});

  // A tap selects the room; a finger then drags it a few pixels to the left and stays down.
  fingers_->Down(0, inside);
  scene_->Step(kFrame);
  fingers_->Up(0);
  Run(0.4f);
  ASSERT_TRUE(shared->left->isSelected());
  fingers_->Down(0, inside);
  scene_->Step(kFrame);
  for (int i = 1; i <= 6; ++i) {
    fingers_->Move(0, inside - Vector2{2.0f * i, 0});
    scene_->Step(kFrame);
  }
  scene_->Step(kFrame);
  ASSERT_FALSE(module_->controller()->adsorbingLineGOs().empty()) << "the dragged room shows its guide lines";
  const engine::RgbaImage frame = engine::ReadPixels(*context_);
  ASSERT_TRUE(frame.valid());
  if (const char* dir = std::getenv("QUILL_PICTURE_OUT")) engine::WritePng(std::filesystem::path(dir) / "room_drag_guide_line.png", frame);
  fingers_->Up(0);
  Run(0.3f);

  // The wall's guide line runs through the screen (under the rooms' floors, over the plan's
  // background): within 2 px of the wall's column on most rows outside the rooms.
  const int column = static_cast<int>(std::lround(wall.x));
  int onWall = 0, offWall = 0;
  for (int y = 0; y < frame.height; ++y) {
    bool near = false, far = false;
    for (int x = 0; x < frame.width; ++x) {
      if (!GuideRed(frame.At(x, y))) continue;
      if (std::abs(x - column) <= 2) near = true;
      else if (std::abs(x - column) < 40) far = true;
    }
    onWall += near;
    offWall += far && !near;
  }
  EXPECT_GT(onWall, kHeight / 4) << "rows with guide red within 2 px of the wall at x " << wall.x;
  EXPECT_EQ(offWall, 0) << "rows with guide red beside the wall but not on it";
}

// On the centred floor of the module scene, a door and a new room pinned to the screen centre
// land under the middle of the plan's area (the part of the screen the editor's chrome leaves
// the plan, off the screen's middle), and the saved home holds them there.
TEST_F(PlanCoordinatesPicture, PinnedDoorsAndRoomsLandUnderTheScreenCentre) {
  module_->currentEditor()->EditButtonClicked();
  Run(0.5f);
  AppController& c = *module_->controller();
  c.OnChouseFloor(AreaType::FLOOR, 0);
  Run(0.3f);
  FloorDisplayer* view = c.currentDisplayer();
  ASSERT_NE(view, nullptr);
  ASSERT_GT((view->transform().position()).magnitude(), 1) << "the floor view is centred off the origin";
  const engine::Rect area = c.camera2DPlanArea();
  ASSERT_LT(area.width * area.height, 0.9f * kWidth * kHeight) << "the chrome leaves the plan the whole screen";
  const Vector2 middle = area.center();
  auto underTheMiddle = [&](Vector3 model) {
    const Vector2 s = ScreenOf(*view, {model.x, model.z});
    EXPECT_NEAR(s.x, middle.x, 2);
    EXPECT_NEAR(s.y, middle.y, 2);
  };
  auto model = std::make_shared<OpeningModel>(OpeningType::Door, Vector3{0, 0, 0}, Vector3{1, 0, 0}, 2.0f, "single_door");
  OpeningElement* door = view->AddOpening(model, true);
  ASSERT_NE(door, nullptr);
  underTheMiddle(door->opening()->center());
  RoomController* room = view->AddRoomByLocation({{0, 0}, {0, 2}, {2, 2}, {2, 0}}, std::make_shared<LocationModel>("Study", "$_custom_temp_study"), true);
  ASSERT_NE(room, nullptr);
  const Vector2 centre = MathUtils::GetCenterPosition(room->room()->FloorPoints());
  underTheMiddle({centre.x, 0, centre.y});
  // The saved form is the model's: the same points.
  const auto saved = ReadBuildingJson(BuildingToJson(*c.abstractLayer.buildingModel()));
  ASSERT_TRUE(saved && !saved->floors.empty());
  const auto& openings = saved->floors[0]->openings;
  ASSERT_FALSE(openings.empty());
  underTheMiddle(openings.back()->center());
}

}  // namespace
}  // namespace quill::testing
