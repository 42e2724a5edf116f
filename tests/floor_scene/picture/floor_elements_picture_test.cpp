// Rooms and walls drawn by the GL renderer (Mesa, headless): a selected room with its wall tools,
// a dragged wall, and the merge suggestion beside its wall. Each picture is also written to
// floor_scene_pictures/ in the build folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/archive.h"
#include "engine/assets/built_bundle.h"
#include "engine/assets/freetype_font.h"
#include "engine/assets/template_registry.h"
#include "engine/render/context.h"
#include "engine/render/image.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/touch/selection.h"
#include "engine/widgets/draw_list.h"
#include "engine/widgets/ui_system.h"
#include "floor_scene/floor_scene_templates.h"
#include "floor_scene/length_hints.h"
#include "floor_scene/merge_walls.h"
#include "floor_scene/room_controller.h"
#include "floor_scene/support/plan_fakes.h"
#include "floor_scene/wall_element.h"
#include "floor_scene/zent_2d_alert.h"
#include "resources/resource_manager.h"
#include "ui/gui_manager.h"

namespace quill {
namespace {

using engine::Color32;
using engine::Vector2;
using engine::Vector3;

constexpr int kSize = 720;

bool Dark(Color32 c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b < 110; }
bool Accent(Color32 c) { return c.b > 150 && c.r < 120 && c.b > c.r + 60; }

std::shared_ptr<RoomModel> RoomOf(const std::vector<Vector2>& corners) {
  WallList walls;
  for (size_t i = 0; i < corners.size(); ++i) {
    const Vector2 a = corners[i], b = corners[(i + 1) % corners.size()];
    walls.push_back(std::make_shared<LinearWallModel>(Vector3{a.x, 0, a.y}, Vector3{b.x, 0, b.y}, false));
  }
  return std::make_shared<RoomModel>(walls, std::make_shared<LocationModel>("Kitchen", "Room1"));
}

class FloorElementsPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = engine::HeadlessContext::Create(kSize, kSize);
    ASSERT_NE(context_, nullptr) << "no headless GL (Mesa's surfaceless EGL)";
    // The built archive's materials (floor_2d, DashLine) and sprites, as the app has them.
    ResourceManager::mainBundle = engine::Archive::Open(engine::kBuiltMainBundlePath);
    scene_.screen.width = kSize;
    scene_.screen.height = kSize;
    auto& camObject = scene_.CreateObject("Camera2D");
    camObject.transform().SetPositionAndRotation({2, 50, 1.5f}, engine::Quaternion::Euler(90, 0, 0));
    camera_ = &camObject.AddComponent<engine::Camera>();
    camera_->orthographic = true;
    camera_->orthographicSize = 3;
    camera_->nearClipPlane = 0.1f;
    camera_->farClipPlane = 100;
    camera_->backgroundColor = engine::Color::white;
    scene_.SetMainCamera(camera_);
    controller_.plan2DCamera = camera_;
    controller_.RecordInitialLineWidth();
    controller_.Register();
    if (auto font = engine::FreeTypeFont::LoadDefault()) engine::UiSystem::Of(scene_).defaultFont = std::move(font);
    RegisterFloorSceneTemplates(engine::TemplateRegistry::Global());
    scene_.CreateObject("GUIManager").AddComponent<GUIManager>();
    scene_.CreateObject("Selector").AddComponent<engine::FingerSelector>();
    manager_ = &scene_.CreateObject("Alerts").AddComponent<Zent2DAlertManager>();
    renderer_ = engine::SceneRenderer::Create(*context_);
    ASSERT_NE(renderer_, nullptr);
    renderer_->SetUiSource(engine::BuildUiDrawList);
    renderer_->groupAlpha = engine::GroupAlpha;
    renderer_->Attach(scene_);
  }
  void TearDown() override {
    ResourceManager::mainBundle.reset();
    ResourceManager::ResetForTests();
    if (renderer_) renderer_->Detach();
    renderer_.reset();
    context_.reset();
  }

  RoomController& MakeRoom(std::shared_ptr<RoomModel> model) {
    engine::SceneObject* o = (*engine::TemplateRegistry::Global().Find("RoomTemplate"))(scene_, nullptr);
    auto* room = o->GetComponent<RoomController>();
    model->setIsSelected(true);
    room->setRoom(std::move(model));
    scene_.Step(1 / 30.0f);
    return *room;
  }

  engine::RgbaImage Frame(const std::string& name) {
    scene_.Step(1 / 30.0f);
    scene_.Step(1 / 30.0f);
    engine::RgbaImage image = engine::ReadPixels(*context_);
    const std::filesystem::path dir = "floor_scene_pictures";
    std::filesystem::create_directories(dir);
    engine::WritePng(dir / (name + ".png"), image);
    return image;
  }
  template <class F>
  bool Near(const engine::RgbaImage& image, Vector3 world, int radius, F test) const {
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
  // Pixels passing `test` in the world box (x0, z0)-(x1, z1).
  template <class F>
  int Count(const engine::RgbaImage& image, Vector2 from, Vector2 to, F test) const {
    int n = 0;
    for (float x = from.x; x <= to.x; x += 0.02f)
      for (float z = from.y; z <= to.y; z += 0.02f) {
        const Vector3 s = camera_->WorldToScreenPoint({x, 0, z});
        n += test(image.At(static_cast<int>(s.x), static_cast<int>(s.y)));
      }
    return n;
  }

  std::unique_ptr<engine::HeadlessContext> context_;
  engine::Scene scene_;
  engine::Camera* camera_ = nullptr;
  testing::FakePlanController controller_;
  Zent2DAlertManager* manager_ = nullptr;
  std::unique_ptr<engine::SceneRenderer> renderer_;
};

TEST_F(FloorElementsPicture, SelectedRoomWithHintsAndPanIcons) {
  RoomController& room = MakeRoom(RoomOf({{0, 3}, {4, 3}, {4, 0}, {0, 0}}));
  // As while the top wall is dragged: the side walls show their lengths.
  room.ShowNeighborWallLength(room.WallElements()[0].get(), true);
  const auto image = Frame("selected_room");
  // The highlighted outline in the accent colour where no length hint lies over it.
  EXPECT_TRUE(Near(image, {1, 0, 3}, 2, Accent)) << "top wall";
  EXPECT_TRUE(Near(image, {3, 0, 0}, 2, Accent)) << "bottom wall";
  // Pan icons: an accent disc at each wall's middle; on the side walls the lengths ("3") lie
  // over them, dark on the hints' white plates.
  for (Vector3 middle : {Vector3{2, 0, 3}, Vector3{2, 0, 0}, Vector3{4, 0, 1.5f}, Vector3{0, 0, 1.5f}})
    EXPECT_GT(Count(image, {middle.x - 0.2f, middle.z - 0.2f}, {middle.x + 0.2f, middle.z + 0.2f}, Accent), 10)
        << middle.x << ", " << middle.z;
  for (Vector3 middle : {Vector3{4, 0, 1.5f}, Vector3{0, 0, 1.5f}})
    EXPECT_GT(Count(image, {middle.x - 0.1f, middle.z - 0.1f}, {middle.x + 0.1f, middle.z + 0.1f}, Dark), 3)
        << middle.x << ", " << middle.z;
  // The floor tinted by its selection, the title in the accent colour in the middle.
  const Color32 floor = At(image, {1, 0, 0.5f});
  EXPECT_GT(floor.b, floor.r);
  EXPECT_GT(Count(image, {1.0f, 1.3f}, {3.0f, 1.7f}, Accent), 20);
}

TEST_F(FloorElementsPicture, DraggedWallDrawsWhereItWent) {
  RoomController& room = MakeRoom(RoomOf({{0, 3}, {4, 3}, {4, 0}, {0, 0}}));
  WallElement& right = *room.WallElements()[1].get();
  right.HandlePanGesture({FingerGestureState::Began, nullptr}, {0, 0, 0});
  right.HandlePanGesture({FingerGestureState::Executing, nullptr}, {-1, 0, 0});
  right.HandlePanGesture({FingerGestureState::Ended, nullptr}, {0, 0, 0});
  const auto image = Frame("dragged_wall");
  EXPECT_TRUE(Near(image, {2.8f, 0, 3}, 2, Accent)) << "the top wall now ends at x = 3";
  EXPECT_FALSE(Near(image, {3.6f, 0, 3}, 2, [](Color32 c) { return Dark(c) || Accent(c); })) << "nothing beyond";
  EXPECT_FALSE(Near(image, {4, 0, 0.6f}, 2, [](Color32 c) { return Dark(c) || Accent(c); })) << "the old place is empty";
  EXPECT_GT(Count(image, {2.9f, 1.4f}, {3.1f, 1.6f}, Accent), 10) << "its pan icon followed";
}

TEST_F(FloorElementsPicture, MergeSuggestionBesideItsWall) {
  // A collapsed step in the top wall: the right part (wall 2, toward +x) shows the suggestion
  // above the wall (48 pixels toward +z at zoom 1).
  RoomController& room = MakeRoom(RoomOf({{0, 1}, {2, 1}, {2, 1}, {4, 1}, {4, 0}, {0, 0}}));
  WallElement& w = *room.WallElements()[2].get();
  manager_->CheckNeedToMergeWalls(&w);
  scene_.Step(1 / 30.0f);
  ASSERT_NE(manager_->currentAlert(), nullptr);
  const auto image = Frame("merge_popup");
  // Title text and button fills above the wall, nothing of the popup below it.
  const int above = Count(image, {1.4f, 1.3f}, {4.4f, 3.6f}, [](Color32 c) { return Dark(c) || Accent(c); });
  const int below = Count(image, {1.4f, -1.5f}, {4.4f, -0.4f}, [](Color32 c) { return Dark(c) || Accent(c); });
  EXPECT_GT(above, 20);
  EXPECT_EQ(below, 0);
}

}  // namespace
}  // namespace quill
