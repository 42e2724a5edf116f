// The tool menus drawn by the GL renderer (Mesa, headless) at the bottom of a 1080 x 1170 2D
// canvas: the room bar with its shape submenu in the light and the dark theme, the wall bar of a
// short wall (Split drawn disabled), and the split menu beside a wall running along +z. The
// pictures are written to editor_pictures/ in the build folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "app_controller/controller_fixture.h"
#include "editor/editor_menus.h"
#include "editor/floor2d_editor.h"
#include "engine/assets/archive.h"
#include "engine/assets/built_bundle.h"
#include "engine/assets/freetype_font.h"
#include "engine/assets/template_registry.h"
#include "engine/render/context.h"
#include "engine/render/image.h"
#include "engine/render/scene_renderer.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/draw_list.h"
#include "engine/widgets/ui_system.h"
#include "floor_scene/break_point_menu_controller.h"
#include "floor_scene/floor_scene_templates.h"
#include "floor_scene/tool_menu.h"
#include "model/linear_wall_model.h"
#include "resources/resource_manager.h"
#include "ui/themed_controls.h"
#include "ui/ui_templates.h"

namespace quill::testing {
namespace {

using engine::Color32;
using engine::SceneObject;

constexpr int kWidth = 1080, kHeight = 1170;

bool Near(Color32 c, int r, int g, int b, int tolerance = 24) {
  return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}

class ToolMenuPicture : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    context_ = engine::HeadlessContext::Create(kWidth, kHeight);
    ASSERT_NE(context_, nullptr) << "no headless GL (Mesa's surfaceless EGL)";
    ResourceManager::mainBundle = engine::Archive::Open(engine::kBuiltMainBundlePath);
    ResourceManager::ResetForTests();
    RegisterUiTemplates(engine::TemplateRegistry::Global());
    RegisterFloorSceneTemplates(engine::TemplateRegistry::Global());
    if (auto font = engine::FreeTypeFont::LoadDefault()) engine::UiSystem::Of(scene).defaultFont = std::move(font);
    scene.screen.width = kWidth;
    scene.screen.height = kHeight;
    gui = &scene.CreateObject("GUIManager").AddComponent<GUIManager>();
    object = &scene.CreateObject("AppController");
    object->SetActive(false);
    controller = &object->AddComponent<AppController>();
    auto& cam2 = scene.CreateObject("Camera2D").AddComponent<engine::Camera>();
    cam2.orthographic = true;
    cam2.backgroundColor = engine::Color::white;
    cam2.transform().SetPositionAndRotation({0, 50, 0}, engine::Quaternion::Euler(90, 0, 0));
    scene.SetMainCamera(&cam2);
    controller->camera2DRef = engine::Ref<engine::Camera>(&cam2);
    SceneObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>().FitToScreen();
    container = &scene.CreateObject("canvas2DContainer", &canvas);
    engine::RectTransform& r = engine::UseRect(*container);
    r.SetAnchorMin({0, 0});
    r.SetAnchorMax({1, 1});
    r.SetSizeDelta({0, 0});
    editor = &scene.CreateObject("Floor2DEditor_Vertical").AddComponent<Floor2DEditor>();
    editor->canvas2DContainer = container;
    controller->floor2DEditor = editor;
    controller->floor2DEditor_Vertical = editor;
    object->SetActive(true);
    renderer_ = engine::SceneRenderer::Create(*context_);
    ASSERT_NE(renderer_, nullptr);
    renderer_->SetUiSource(engine::BuildUiDrawList);
    renderer_->groupAlpha = engine::GroupAlpha;
    renderer_->Attach(scene);
    scene.Step(0.02f);
  }
  void TearDown() override {
    if (renderer_) renderer_->Detach();
    renderer_.reset();
    ControllerTest::TearDown();
    context_.reset();
    ResourceManager::mainBundle.reset();
    ResourceManager::ResetForTests();
  }
  void Frames(float seconds) {
    for (float t = 0; t < seconds + 1e-3f; t += 1.0f / 30) scene.Step(1.0f / 30);
  }
  engine::RgbaImage Shot(const std::string& name) {
    scene.Step(1.0f / 30);
    engine::RgbaImage image = engine::ReadPixels(*context_);
    const std::filesystem::path dir = "editor_pictures";
    std::filesystem::create_directories(dir);
    engine::WritePng(dir / (name + ".png"), image);
    return image;
  }
  // Pixels inside a rectangle of the screen (bottom-left origin, UI units at scale 1) that pass.
  template <class F>
  int Count(const engine::RgbaImage& image, float x0, float y0, float x1, float y1, F pass) {
    int n = 0;
    for (int y = std::max(0, int(y0)); y < std::min(image.height, int(y1)); ++y)
      for (int x = std::max(0, int(x0)); x < std::min(image.width, int(x1)); ++x)
        n += pass(image.At(x, y));  // rows run bottom up, as the screen's y
    return n;
  }
  // The screen rectangle of an object (UI units are pixels here).
  engine::Rect ScreenRect(SceneObject* o) {
    const auto c = engine::UseRect(*o).WorldCorners();
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
  }
  void RoomBarWithShapeMenu() {
    editor->ShowMenu(ToolMenuCategory::RoomOperation);
    Frames(0.2f);
    ToolMenu* room = editor->menus().cached(ToolMenuCategory::RoomOperation);
    room->SelectButton(room->ButtonAtIndex(1), true);
    editor->ShowMenu(ToolMenuCategory::RoomChangeShape);
    Frames(0.1f);
  }

  std::unique_ptr<engine::HeadlessContext> context_;
  std::unique_ptr<engine::SceneRenderer> renderer_;
  GUIManager* gui = nullptr;
  SceneObject* container = nullptr;
  Floor2DEditor* editor = nullptr;
};

TEST_F(ToolMenuPicture, RoomBarWithItsShapeMenuLightAndDark) {
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    gui->SetSystemLuminanceMode(dark);
    RoomBarWithShapeMenu();
    const engine::RgbaImage image = Shot(dark ? "room-shape-dark" : "room-shape-light");
    ToolMenu* room = editor->menus().cached(ToolMenuCategory::RoomOperation);
    ToolMenu* shape = editor->menus().cached(ToolMenuCategory::RoomChangeShape);
    ASSERT_TRUE(room && shape);
    // The cards carry the theme's surface (in dark the popup arrow's grey, which submenus point
    // with) and the icons its ink.
    const engine::Rect bar = ScreenRect(&room->gameObject());
    const int surface = Count(image, bar.x, bar.y, bar.x + bar.width, bar.y + bar.height, [dark](Color32 c) {
      return dark ? Near(c, 0x2D, 0x2D, 0x30, 6) : Near(c, 255, 255, 255, 2);
    });
    EXPECT_GT(surface, bar.width * bar.height * 0.4f);
    const engine::Rect sub = ScreenRect(&shape->gameObject());
    const int ink = Count(image, sub.x, sub.y, sub.x + sub.width, sub.y + sub.height, [dark](Color32 c) {
      return dark ? Near(c, 255, 255, 255, 40) : Near(c, 0x1D, 0x25, 0x29, 40);
    });
    EXPECT_GT(ink, 200);  // five shape icons
    // The submenu stands above the bar.
    EXPECT_GT(sub.y, bar.y + bar.height);
    editor->HideAllMenu();
    Frames(0.2f);
  }
}

TEST_F(ToolMenuPicture, WallBarOfAShortWallDrawsSplitDisabled) {
  auto wall = std::make_shared<LinearWallModel>(engine::Vector3{0, 0, 0}, engine::Vector3{0.5f, 0, 0}, false);
  editor->ShowMenu(ToolMenuCategory::WallOperation);
  editor->RefreshWallOperationMenu(wall);
  Frames(0.2f);
  const engine::RgbaImage image = Shot("wall-short");
  ToolMenu* menu = editor->menus().cached(ToolMenuCategory::WallOperation);
  ASSERT_NE(menu, nullptr);
  auto darkInk = [](Color32 c) { return c.r < 80 && c.g < 80 && c.b < 80; };
  auto paleInk = [](Color32 c) { return c.r > 120 && c.r < 220 && std::abs(c.r - c.b) < 30; };
  const engine::Rect split = ScreenRect(menu->ButtonAtIndex(0));
  const engine::Rect remove = ScreenRect(menu->ButtonAtIndex(1));
  // Split is drawn at half ink: pale strokes, no full-ink ones; Delete Wall in full ink.
  EXPECT_LT(Count(image, split.x, split.y, split.x + split.width, split.y + split.height, darkInk), 20);
  EXPECT_GT(Count(image, split.x, split.y, split.x + split.width, split.y + split.height, paleInk), 100);
  EXPECT_GT(Count(image, remove.x, remove.y, remove.x + remove.width, remove.y + remove.height, darkInk), 100);
}

TEST_F(ToolMenuPicture, SplitMenuBesideAPlusZWall) {
  // A breakpoint canvas as the wall lays it out: 48 units square in the middle of the screen.
  SceneObject& breakpoint = scene.CreateObject("BreakpointCanvas", container);
  engine::RectTransform& b = engine::UseRect(breakpoint);
  b.SetSizeDelta({48, 48});
  auto& dot = breakpoint.AddComponent<engine::Image>();
  dot.SetColor(engine::Color::FromRgb(0x0088E3));
  dot.SetCornerRadius(24);
  SceneObject& holder = scene.CreateObject("BreakPointMenuController", &breakpoint);
  auto& controllerOfMenu = holder.AddComponent<BreakPointMenuController>();
  controllerOfMenu.breakPointMenuPadding = 24;
  Frames(0.05f);
  auto wall = std::make_shared<LinearWallModel>(engine::Vector3{0, 0, -2}, engine::Vector3{0, 0, 2}, false);
  wall->setIsBkPtEditing(true);
  controllerOfMenu.RefreshWithWallModel(wall);
  ToolMenu* menu = controllerOfMenu.breakPointMenu.get();
  ASSERT_NE(menu, nullptr);
  // Drawn at the UI's own scale here (the plan's zoom is not part of this picture).
  menu->transform().SetLocalScale({1, 1, 1});
  Frames(0.05f);
  const engine::RgbaImage image = Shot("split-beside-plus-z");
  const engine::Rect m = ScreenRect(&menu->gameObject());
  const engine::Rect dotRect = ScreenRect(&breakpoint);
  // Left of the breakpoint, level with it, its arrow on the right edge.
  EXPECT_LT(m.x + m.width, dotRect.x);
  EXPECT_NEAR(m.y + m.height / 2, dotRect.y + dotRect.height / 2, 1);
  EXPECT_EQ(menu->arrowAdsorbAtContentEdge, engine::RectEdge::Right);
  ASSERT_NE(menu->verticalArrowRect.get(), nullptr);
  const engine::Rect arrow = ScreenRect(menu->verticalArrowRect.get());
  EXPECT_GE(arrow.x + arrow.width / 2, m.x + m.width - 1);
  // Split and Cancel in ink on the card.
  auto ink = [](Color32 c) { return c.r < 90 && c.g < 90 && c.b < 90; };
  EXPECT_GT(Count(image, m.x, m.y, m.x + m.width, m.y + m.height, ink), 150);
}

}  // namespace
}  // namespace quill::testing
