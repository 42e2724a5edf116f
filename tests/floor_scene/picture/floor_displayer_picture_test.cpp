// The floor view drawn by the GL back end: the plan in 2D, in 3D the wall mesh with the holes of
// its doors and windows, and the device icons with their badges and labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/assets/archive.h"
#include "engine/assets/built_bundle.h"
#include "engine/assets/freetype_font.h"
#include "engine/assets/template_registry.h"
#include "engine/render/context.h"
#include "engine/render/image.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/camera.h"
#include "engine/scene/light.h"
#include "engine/scene/scene.h"
#include "engine/touch/selection.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/draw_list.h"
#include "engine/widgets/ui_system.h"
#include "floor_scene/device_element.h"
#include "floor_scene/floor_displayer.h"
#include "floor_scene/floor_scene_templates.h"
#include "floor_scene/support/plan_fakes.h"
#include "model/device_model.h"
#include "model/opening_model.h"
#include "resources/resource_manager.h"
#include "ui/gui_manager.h"

namespace quill {
namespace {

using engine::Color32;
using engine::Vector2;
using engine::Vector3;

constexpr int kSize = 720;

float Luma(Color32 c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// The corners run clockwise seen from above, starting at the back left. One id serves for both
// arguments of the location, and the openings' parentRoom and the devices' locationID name the
// room by it.
std::shared_ptr<RoomModel> RoomOf(float x0, float z0, float x1, float z1, const std::string& id) {
  return std::make_shared<RoomModel>(FloorDisplayer::ConvertWallsByPoints({{x0, z1}, {x1, z1}, {x1, z0}, {x0, z0}}),
                                     std::make_shared<LocationModel>(id, id));
}

// SetUp leaves the camera without a pose: each test sets pose, size, background and, for 3D, the
// mode before MakeFloor builds the floor and Frame draws it. The checks then mostly read pixels at
// world points through At.
class FloorDisplayerPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = engine::HeadlessContext::Create(kSize, kSize);
    ASSERT_NE(context_, nullptr) << "no headless GL (Mesa's surfaceless EGL)";
    ResourceManager::mainBundle = engine::Archive::Open(engine::kBuiltMainBundlePath);
    ResourceManager::ResetForTests();
    scene_.screen.width = kSize;
    scene_.screen.height = kSize;
    auto& camObject = scene_.CreateObject("Camera");
    camera_ = &camObject.AddComponent<engine::Camera>();
    camera_->orthographic = true;
    camera_->nearClipPlane = 0.1f;
    camera_->farClipPlane = 100;
    scene_.SetMainCamera(camera_);
    auto& sun = scene_.CreateObject("Sun");
    sun.transform().SetRotation(engine::Quaternion::Euler(30, 20, 0));
    sun.AddComponent<engine::Light>().type = engine::LightType::Directional;
    controller_.plan2DCamera = camera_;
    controller_.Register();
    if (auto font = engine::FreeTypeFont::LoadDefault()) engine::UiSystem::Of(scene_).defaultFont = std::move(font);
    RegisterFloorSceneTemplates(engine::TemplateRegistry::Global());
    scene_.CreateObject("GUIManager").AddComponent<GUIManager>();
    scene_.CreateObject("Selector").AddComponent<engine::FingerSelector>();
    storage_ = &scene_.CreateObject("Storage");
    storage_->SetActive(false);
    controller_.editor.storageObject = storage_;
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

  // One room with a door through its front wall (z = 0, up to the wall top) and a window in its
  // back wall (z = 3) behind it, so that both holes line up seen from the front.
  FloorDisplayer& MakeFloor(const std::vector<std::shared_ptr<DeviceModel>>& devices = {}) {
    auto f = std::make_shared<FloorModel>();
    f->rooms = {RoomOf(0, 0, 4, 3, "Room0"), RoomOf(4, 0, 7, 3, "Room1")};
    // The rooms meet at x = 4, so a device's x picks its room: 3.71 goes to Room0, 4.13 to Room1.
    for (const auto& device : devices) f->rooms[device->center().x < 4 ? 0 : 1]->AddDevice(device);
    // An opening's y is its middle: the door at y = 1 with height 2 runs from 0 to 2, the window
    // at 1.1 with height 1.2 from 0.5 to 1.7.
    auto door = std::make_shared<OpeningModel>(OpeningType::Door, Vector3{1, 1, 0}, Vector3{2, 1, 0}, 2.0f, "single_door");
    door->parentRoom = "Room0";
    auto window = std::make_shared<OpeningModel>(OpeningType::Window, Vector3{0.8f, 1.1f, 3}, Vector3{2.2f, 1.1f, 3}, 1.2f,
                                                 "casement_window");
    window->parentRoom = "Room0";
    f->openings = {door, window};
    auto& o = scene_.CreateObject("Floor");
    auto& d = o.AddComponent<FloorDisplayer>();
    d.floor = f;
    scene_.Step(1 / 30.0f);
    return d;
  }

  engine::RgbaImage Frame(const std::string& name) {
    // Two steps, so that what the first one leaves for the next is in the picture as well.
    scene_.Step(1 / 30.0f);
    scene_.Step(1 / 30.0f);
    engine::RgbaImage image = engine::ReadPixels(*context_);
    const std::filesystem::path dir = "floor_scene_pictures";
    std::filesystem::create_directories(dir);
    engine::WritePng(dir / (name + ".png"), image);
    return image;
  }
  // Projects with the camera as it stands now, so the camera must not move between Frame and this
  // call, and the point must lie in view.
  Color32 At(const engine::RgbaImage& image, Vector3 world) const {
    const Vector3 s = camera_->WorldToScreenPoint(world);
    return image.At(static_cast<int>(s.x), static_cast<int>(s.y));
  }

  std::unique_ptr<engine::HeadlessContext> context_;
  engine::Scene scene_;
  engine::Camera* camera_ = nullptr;
  engine::SceneObject* storage_ = nullptr;
  testing::FakePlanController controller_;
  std::unique_ptr<engine::SceneRenderer> renderer_;
};

TEST_F(FloorDisplayerPicture, PlanIn2DShowsRoomsAndNoWallMesh) {
  camera_->transform().SetPositionAndRotation({3.5f, 50, 1.5f}, engine::Quaternion::Euler(90, 0, 0));
  // Six metres fit the frame, 120 pixels to the metre: x from 0.5 to 6.5 and z from -1.5 to 4.5.
  // The ground sampled at z = -1.2 is thus in view, yet outside the rooms, which start at z = 0.
  camera_->orthographicSize = 3;
  camera_->backgroundColor = engine::Color::white;
  controller_.RecordInitialLineWidth();
  FloorDisplayer& d = MakeFloor();
  const auto image = Frame("floor_2d");
  EXPECT_EQ(d._fullWall3D(), nullptr);
  ASSERT_EQ(d.openingElements().size(), 2u);
  // Room floors are filled, the ground outside is the background.
  EXPECT_LT(Luma(At(image, {2.5f, 0, 1.5f})), 250);
  EXPECT_GT(Luma(At(image, {3.5f, 0, -1.2f})), 250);
  // The shared wall's outline is drawn dark.
  int dark = 0;
  for (float z = 0.2f; z < 0.8f; z += 0.05f) dark += Luma(At(image, {4, 0, z})) < 120;
  EXPECT_GT(dark, 5);
}

TEST_F(FloorDisplayerPicture, WallsIn3DHaveTheirHoles) {
  // Seen from the front, level: the door and the window behind it line up.
  camera_->transform().SetPositionAndRotation({3, 1, -10}, engine::Quaternion::Euler(0, 0, 0));
  // An orthographic view along +z has no parallax: points at z = 0 and z = 3 with the same x and y
  // fall on the same pixel. So the z = 0 of the samples below also stands for the back wall.
  camera_->orthographicSize = 3.2f;
  camera_->backgroundColor = engine::Color{0.05f, 0.05f, 0.1f, 1};
  controller_.RecordInitialLineWidth();
  // The mode is set before MakeFloor, whose step builds the floor for it.
  controller_.mode = BuildingPreviewMode::Preview3D;
  FloorDisplayer& d = MakeFloor();
  const auto image = Frame("floor_3d_holes");
  ASSERT_NE(d._fullWall3D(), nullptr);
  const float wall = Luma(At(image, {3, 1, 0}));
  // At y = 1 the line of sight passes the door (0 to 2) and the window (0.5 to 1.7); a wall left
  // solid in either place would hide the background.
  const float throughBoth = Luma(At(image, {1.5f, 1.0f, 0}));
  const float aboveWindow = Luma(At(image, {1.5f, 1.9f, 0}));  // the back wall above the window
  const float background = Luma(At(image, {3.5f, 2.6f, 0}));   // above the walls
  EXPECT_GT(wall, background + 40);
  EXPECT_LT(std::abs(throughBoth - background), 15);
  EXPECT_GT(aboveWindow, background + 20);
}

// The largest gap in red, green or blue at any one pixel; alpha is left out. Both images must be
// the same size, since the loops run over a's. The channels widen to int before the subtraction,
// so 10 - 12 is -2 and counts as 2.
int MaxChannelDifference(const engine::RgbaImage& a, const engine::RgbaImage& b) {
  int worst = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const Color32 p = a.At(x, y), q = b.At(x, y);
      worst = std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
    }
  return worst;
}

TEST_F(FloorDisplayerPicture, DeviceIconsBadgesAndLabelsDrawnTogetherLookAsDrawnOneByOne) {
  // The main 3D view at a slant: the icons face the camera, their distances differ and
  // neighbours overlap.
  camera_->transform().SetPositionAndRotation({3.5f, 6, -2.8f}, engine::Quaternion::Euler(50, 0, 0));
  camera_->orthographicSize = 1.6f;
  camera_->backgroundColor = engine::Color{0.05f, 0.05f, 0.1f, 1};
  controller_.plan3DCamera = camera_;
  controller_.RecordInitialLineWidth();
  controller_.mode = BuildingPreviewMode::Preview3DInteractable;
  // The host's pictures: a blue disc for on, an orange one for off.
  const std::filesystem::path icons = std::filesystem::temp_directory_path() / "quill-device-icon-pictures";
  std::filesystem::create_directories(icons);
  for (const auto& [name, rgb] : {std::pair{"on.png", Color32{0, 136, 227, 255}}, std::pair{"off.png", Color32{240, 140, 20, 255}}}) {
    engine::RgbaImage disc;
    disc.width = disc.height = 96;
    disc.pixels.assign(96 * 96 * 4, 0);
    for (int y = 0; y < 96; ++y)
      for (int x = 0; x < 96; ++x) {
        // Four bytes a pixel, row after row. The colour is written outside the disc too, where
        // alpha is 0, so that filtering at the rim doesn't pull in black.
        uint8_t* p = &disc.pixels[(static_cast<size_t>(y) * 96 + x) * 4];
        p[0] = rgb.r, p[1] = rgb.g, p[2] = rgb.b;
        // The centre 47.5 is the middle of 0 to 95. In column 47, row 8 gives 0.25 + 1560.25,
        // under 1600 and opaque; row 7 gives 1640.5 and is clear.
        p[3] = (x - 47.5f) * (x - 47.5f) + (y - 47.5f) * (y - 47.5f) < 40 * 40 ? 255 : 0;
      }
    engine::WritePng(icons / name, disc);
  }
  // The lambda holds its own copy of the path. The source is static, so it is cleared again once
  // both pictures are taken, or it would live on into later tests.
  NativeDevice::SetIconFolderSource([icons] { return std::optional<std::filesystem::path>(icons); });
  // Sensors with their readings, charging and low batteries, an offline device, hub and
  // Bluetooth marks.
  std::vector<std::shared_ptr<DeviceModel>> devices;
  for (int i = 0; i < 12; ++i) {
    NativeDevice r;
    r.deviceID = "device-" + std::to_string(i);
    r.nickName = "Lamp " + std::to_string(i);
    // Columns 0 to 3 lie at x = 2.45 to 3.71, inside Room0; columns 4 and 5 at 4.13 and 4.55, past
    // the shared wall. This has to agree with the position set at the end of the loop.
    r.locationID = i % 6 < 4 ? "Room0" : "Room1";
    r.iconOn = "on.png";
    r.iconOff = "off.png";
    r.state = i % 3 == 1 ? DeviceState::OFF : DeviceState::ON;
    // Replaces the OFF that i % 3 == 1 has just given device 7, so it has to follow that line.
    if (i == 7) r.state = DeviceState::OFF_LINE;
    if (i % 3 == 0) {
      r.deviceType = DeviceType::Sensor;
      r.deviceData = R"({"supportTemperature":true,"supportHumidity":true,"temperature":21.5,"humidity":0.45})";
    }
    // The differing moduli mix the marks: device 6 is a sensor with a low battery and a Bluetooth
    // mark, while device 4 has none of these.
    if (i % 4 == 1) r.batteryInfo = BatteryInfo{0.4f, true, false};
    if (i % 4 == 2) r.batteryInfo = BatteryInfo{0.1f, false, true};
    if (i % 5 == 1) r.cornerMarkType = CornerMarkType::BlueTooth;
    if (i % 5 == 3) r.cornerMarkType = CornerMarkType::Remote;
    auto model = std::make_shared<DeviceModel>(r);
    model->ChangePosition({2.45f + (i % 6) * 0.42f, 1.0f + (i / 6) * 0.35f});
    devices.push_back(model);
  }
  FloorDisplayer& d = MakeFloor(devices);
  ASSERT_EQ(d.deviceElements().size(), devices.size());
  // Two name labels, as while an icon is dragged.
  d.deviceElements()[1]->SetDeviceNameActive(true);
  d.deviceElements()[10]->SetDeviceNameActive(true);

  // Only this flag changes between the two pictures, so a difference between them points to the
  // batching.
  renderer_->batchSprites = false;
  const auto apart = Frame("devices_apart");
  const int apartCalls = renderer_->lastStats().drawCalls;
  renderer_->batchSprites = true;
  const auto together = Frame("devices_together");
  const int togetherCalls = renderer_->lastStats().drawCalls;
  NativeDevice::SetIconFolderSource(nullptr);
  EXPECT_LT(togetherCalls, apartCalls - 10);
  EXPECT_LE(MaxChannelDifference(apart, together), 2);
  // The pictures show at the icons' centres: blue for on, orange for off.
  for (size_t i = 0; i < devices.size(); ++i) {
    const Vector2 c = devices[i]->center();
    // The point is taken at the icons' height: in the slanted view the floor below it would land
    // on another pixel.
    const Color32 p = At(together, {c.x, DeviceModel::height, c.y});
    // The blue disc has b - r = 227 and the orange one r - b = 220, far over the 60 asked. The
    // offline device 7 takes the else branch, so it must show the orange picture.
    if (devices[i]->deviceInfo().state == DeviceState::ON) EXPECT_GT(p.b, p.r + 60) << i;
    else EXPECT_GT(p.r, p.b + 60) << i;
  }
}

}  // namespace
}  // namespace quill
