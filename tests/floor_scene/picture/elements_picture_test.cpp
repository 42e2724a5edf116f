// Doors, windows and furniture drawn by the GL renderer (Mesa, headless): every opening's plan
// symbol from above and its 3D model at a slant, every furniture kind from above and at a slant.
// Each cell is drawn alone and must cover a fair share of its frame in its own colours. The
// pictures are written to floor_scene_pictures/ in the build folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/archive.h"
#include "engine/assets/built_bundle.h"
#include "engine/assets/template_registry.h"
#include "engine/render/context.h"
#include "engine/render/image.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/camera.h"
#include "engine/scene/light.h"
#include "engine/scene/renderers.h"
#include "engine/scene/scene.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/draw_list.h"
#include "floor_scene/decoration_element.h"
#include "floor_scene/floor_scene_templates.h"
#include "floor_scene/furniture_models.h"
#include "floor_scene/opening_element.h"
#include "floor_scene/support/plan_fakes.h"
#include "model/decoration_model.h"
#include "model/opening_model.h"
#include "resources/resource_manager.h"

namespace quill {
namespace {

using engine::Color32;
using engine::Vector3;

constexpr int kSize = 128;

// Anything but the white background (the calm off-white tones count).
bool Drawn(Color32 c) { return c.r < 250 || c.g < 250 || c.b < 250; }

// The coverage tests place one piece at a time, aim the camera with Look and let Coverage step,
// read and measure the frame. The piece must then be destroyed, since Coverage counts whatever is
// left in view.
class ElementsPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = engine::HeadlessContext::Create(kSize, kSize);
    ASSERT_NE(context_, nullptr) << "no headless GL (Mesa's surfaceless EGL)";
    ResourceManager::mainBundle = engine::Archive::Open(engine::kBuiltMainBundlePath);
    ResourceManager::ResetForTests();
    RegisterFloorSceneTemplates(engine::TemplateRegistry::Global());
    scene_.screen.width = kSize;
    scene_.screen.height = kSize;
    auto& camObject = scene_.CreateObject("Camera");
    camera_ = &camObject.AddComponent<engine::Camera>();
    camera_->nearClipPlane = 0.1f;
    camera_->farClipPlane = 100;
    // White matters to the measurement: Drawn tells ink from background by a channel falling under
    // 250.
    camera_->backgroundColor = engine::Color::white;
    scene_.SetMainCamera(camera_);
    auto& sun = scene_.CreateObject("Sun");
    sun.transform().SetEulerAngles({55, -35, 0});
    sun.AddComponent<engine::Light>().type = engine::LightType::Directional;
    controller_.plan2DCamera = camera_;
    controller_.RecordInitialLineWidth();
    controller_.Register();
    renderer_ = engine::SceneRenderer::Create(*context_);
    ASSERT_NE(renderer_, nullptr);
    renderer_->SetUiSource(engine::BuildUiDrawList);
    renderer_->groupAlpha = engine::GroupAlpha;
    renderer_->Attach(scene_);
  }
  void TearDown() override {
    // gtest runs TearDown even when an ASSERT in SetUp has returned early, so the renderer may
    // still be null. It goes before the context it was created from.
    if (renderer_) renderer_->Detach();
    renderer_.reset();
    context_.reset();
    ResourceManager::mainBundle.reset();
    ResourceManager::ResetForTests();
  }

  // From above (the plan) or at a slant (the 3D views), framing `half` metres round the origin.
  void Look(bool slanted, float half) {
    // The camera sits 2.6 times half up and back, aimed 0.4 m above the floor. For half = 1.2 that
    // is 3.12 m each way, about 4.1 m from the target, where 40 degrees show some 1.5 m to either
    // side of the centre.
    if (slanted) {
      camera_->orthographic = false;
      camera_->fieldOfView = 40;
      camera_->transform().SetPosition({0, half * 2.6f, -half * 2.6f});
      camera_->transform().LookAt({0, 0.4f, 0});
    } else {
      camera_->orthographic = true;
      camera_->orthographicSize = half;
      // Turned 90 degrees about x, the camera looks straight down. The frame is square, so half
      // metres fit both across and up.
      camera_->transform().SetPositionAndRotation({0, 50, 0}, engine::Quaternion::Euler(90, 0, 0));
    }
  }
  // The share of pixels that are not background.
  double Coverage(const std::string& name) {
    // The step comes first, so that the pose set by Look is in the pixels read back.
    scene_.Step(1 / 30.0f);
    const engine::RgbaImage image = engine::ReadPixels(*context_);
    const std::filesystem::path dir = "floor_scene_pictures";
    std::filesystem::create_directories(dir);
    engine::WritePng(dir / (name + ".png"), image);
    int drawn = 0;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) drawn += Drawn(image.At(x, y));
    return static_cast<double>(drawn) / (image.width * image.height);
  }

  std::unique_ptr<engine::HeadlessContext> context_;
  engine::Scene scene_;
  engine::Camera* camera_ = nullptr;
  testing::FakePlanController controller_;
  std::unique_ptr<engine::SceneRenderer> renderer_;
};

TEST_F(ElementsPicture, EveryOpeningDrawsItsSymbolAndItsModel) {
  struct Item {
    const char* id;
    OpeningType type;
  };
  for (const Item& item : {Item{"single_door", OpeningType::Door}, Item{"double_door", OpeningType::Door},
                           Item{"sliding_door", OpeningType::Door}, Item{"archway", OpeningType::Door},
                           Item{"casement_window", OpeningType::Window}, Item{"blinds", OpeningType::Window},
                           Item{"bay_window", OpeningType::Window}, Item{"floor_to_ceiling_window", OpeningType::Window}}) {
    SCOPED_TRACE(item.id);
    auto model = std::make_shared<OpeningModel>(item.type, Vector3{-0.6f, 0, 0}, Vector3{0.6f, 0, 0}, 2.0f, item.id);
    OpeningElement* symbol = OpeningElement::Instantiate(scene_, nullptr, model);
    ASSERT_NE(symbol, nullptr);
    symbol->setOpeningWithoutUpdate(model);
    scene_.Step(1 / 30.0f);
    symbol->LazyUpdate();
    // The opening is 1.2 m wide in a frame of 1.6 m, so it spans 96 of the 128 pixels.
    Look(false, 0.8f);
    const double plan = Coverage(std::string("opening_2d_") + item.id);
    EXPECT_GT(plan, 0.01) << "plan symbol";
    // Gone before the model is made, or the symbol would count towards the model's coverage too.
    scene_.DestroyImmediate(&symbol->gameObject());

    // Made straight from the template registered for the id, without the OpeningModel, so this
    // picture checks the template's own geometry.
    engine::SceneObject* model3D = (*ResourceManager::sharedInstance().Decoration3DTemplateByName(item.id))(scene_, nullptr);
    Look(true, 1.2f);
    const double slant = Coverage(std::string("opening_3d_") + item.id);
    EXPECT_GT(slant, 0.02) << "3D model";
    scene_.DestroyImmediate(model3D);
  }
}

TEST_F(ElementsPicture, MirroredDoorSymbolsStillDraw) {
  // The two low bits of mirror give the four cases: 0 no flip, 1 along the wall, 2 across it, 3
  // both.
  for (int mirror = 0; mirror < 4; ++mirror) {
    SCOPED_TRACE(mirror);
    auto model = std::make_shared<OpeningModel>(OpeningType::Door, Vector3{-0.6f, 0, 0}, Vector3{0.6f, 0, 0}, 2.0f, "single_door");
    model->SetIsFlipAlongDirection(mirror & 1);
    model->SetIsFlipCrossDirection(mirror & 2);
    OpeningElement* symbol = OpeningElement::Instantiate(scene_, nullptr, model);
    ASSERT_NE(symbol, nullptr);
    scene_.Step(1 / 30.0f);
    symbol->LazyUpdate();
    // A wider frame than the 0.8 used for the plan symbols above: at 1.4 a metre is about 46
    // pixels, so the leaf's 38 pixels are some 0.83 m, which would run past the edge of a 0.8
    // frame.
    Look(false, 1.4f);
    scene_.Step(1 / 30.0f);
    const engine::RgbaImage image = engine::ReadPixels(*context_);
    engine::WritePng(std::filesystem::path("floor_scene_pictures") / ("door_mirror_" + std::to_string(mirror) + ".png"), image);
    // The leaf stands at the hinge end on the swing side: look for ink in that quarter.
    const bool right = mirror & 1, below = mirror & 2;
    int ink = 0;
    for (int y = 0; y < kSize / 2; ++y)
      for (int x = 0; x < kSize / 2; ++x) {
        // Row 0 is the bottom of the picture, so a leaf below the wall is sought in the low rows.
        // For mirror = 1, right is true and below false: px and py both run from 64 to 127, the
        // upper right quarter.
        const int px = right ? kSize / 2 + x : x, py = below ? y : kSize / 2 + y;
        const Color32 c = image.At(px, py);
        ink += c.r < 120 && c.g < 120 && c.b < 120;
      }
    EXPECT_GT(ink, 80) << "leaf in its quarter";  // the leaf is about 4 x 38 pixels; arcs are hairlines
    scene_.DestroyImmediate(&symbol->gameObject());
  }
}

TEST_F(ElementsPicture, EveryFurnitureKindShowsFromAboveAndAtASlant) {
  for (const std::string& id : FurnitureKinds()) {
    SCOPED_TRACE(id);
    auto model = std::make_shared<DecorationModel>(id, id, DecorationCategory("Others"));
    DecorationElement* piece = DecorationElement::Instantiate(scene_, nullptr, model);
    ASSERT_NE(piece, nullptr);
    scene_.Step(1 / 30.0f);
    piece->LazyUpdate();
    const Vector3 size = FurnitureSize(id);
    // The factor 0.6 leaves a margin: a piece 2 m long gives half = 1.2, a frame of 2.4 m, and
    // fills five sixths of it.
    const float half = std::max(size.x, size.z) * 0.6f;
    Look(false, half);
    EXPECT_GT(Coverage("furniture_2d_" + id), 0.08) << "from above";
    controller_.mode = BuildingPreviewMode::Preview3DInteractable;
    piece->LazyUpdate();
    // Height counts here as well, or a tall narrow piece would stick out of the frame: 0.6 m wide,
    // 0.4 m deep and 2 m high gives 0.36 from above but 1.2 at a slant.
    Look(true, std::max(half, size.y * 0.6f));
    EXPECT_GT(Coverage("furniture_3d_" + id), 0.04) << "at a slant";
    // The controller outlives the loop pass, so the mode goes back to 2D for the next kind's view
    // from above.
    controller_.mode = BuildingPreviewMode::Preview2D;
    scene_.DestroyImmediate(&piece->gameObject());
  }
}

}  // namespace
}  // namespace quill
