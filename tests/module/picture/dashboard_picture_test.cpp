// The dashboard of the module scene drawn by the GL back end at a phone's two sizes, as a home
// owner sees the sample home: the floor and a focused room fill the part of the screen the side
// menu and the edit button leave free, and the floors keep their colours (oak indoors with every
// lamp off) through floor switches and in the 3D preview.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_controller/app_controller.h"
#include "app_controller/dashboard_side_menu.h"
#include "app_controller/free_camera.h"
#include "app_controller/room_focus.h"
#include "desktop/sample_building.h"
#include "editor/floor2d_editor.h"
#include "engine/assets/freetype_font.h"
#include "engine/base/clock.h"
#include "engine/base/files.h"
#include "engine/base/json_record.h"
#include "engine/render/context.h"
#include "engine/render/image.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/touch/finger_sources.h"
#include "engine/touch/touch.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/draw_list.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/ui_system.h"
#include "floor_scene/floor_displayer.h"
#include "floor_scene/plan_interfaces.h"
#include "floor_scene/room_controller.h"
#include "host/desktop/desktop_host.h"
#include "host/desktop/sample_data.h"
#include "host/host_commands.h"
#include "host/native_invoke_quill_proxy.h"
#include "model/building_model.h"
#include "module/quill_module_scene.h"
#include "support/module_on_screen.h"
#include "support/temp_folder.h"

namespace quill::testing {
namespace {

using engine::Color32;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;

constexpr float kFrame = 1.0f / 30;

struct ScreenSize {
  int width, height;
};

// Hue in degrees and saturation (0 to 1) of an RGB colour.
void HueAndSaturation(float r, float g, float b, float& hue, float& saturation) {
  const float mx = std::max({r, g, b}), mn = std::min({r, g, b});
  saturation = mx > 0 ? (mx - mn) / mx : 0;
  if (mx == mn) {
    hue = 0;
  } else if (mx == r) {
    hue = 60 * std::fmod((g - b) / (mx - mn) + 6, 6.0f);
  } else if (mx == g) {
    hue = 60 * ((b - r) / (mx - mn) + 2);
  } else {
    hue = 60 * ((r - g) / (mx - mn) + 4);
  }
}

// The warm and green floor tones (oak, lawn): no white, grey, accent blue or alarm red.
bool FloorTone(Color32 c) {
  const bool oak = c.r > 100 && c.r > c.b + 25 && c.g > c.b + 12 && c.g > 0.7f * c.r && c.g < c.r + 10;
  const bool lawn = c.g > 100 && c.g > c.r + 10 && c.g > c.b + 25;
  return oak || lawn;
}

class DashboardPicture : public ModuleOnScreen<::testing::TestWithParam<ScreenSize>> {
 protected:
  void SetUp() override {
    const ScreenSize size = GetParam();
    StartModule(size.width, size.height);
    ASSERT_FALSE(HasFatalFailure());
    for (int i = 0; i < 300 && !FloorShown(); ++i) scene_->Step(kFrame);
    ASSERT_TRUE(FloorShown()) << "the start-up showed no floor";
    Run(1);
  }

  bool FloorShown() {
    AppController* c = module_->controller();
    if (!c || AppController::CurrentPage() != Page::Main) return false;
    const auto& building = c->abstractLayer.buildingModel();
    if (!building || building->selectedFloorIndex < 0 ||
        building->selectedFloorIndex >= static_cast<int>(c->floorDisplayers().size()))
      return false;
    return c->floorDisplayers()[static_cast<size_t>(building->selectedFloorIndex)]->gameObject().activeInHierarchy();
  }
  FloorDisplayer& View() { return *module_->controller()->currentDisplayer(); }
  Rect FreeArea() { return module_->freeCamera()->framingArea(); }

  // A finger's tap on the middle of a control.
  void Tap(engine::SceneObject* control) {
    ASSERT_NE(control, nullptr);
    auto* rect = dynamic_cast<engine::RectTransform*>(&control->transform());
    ASSERT_NE(rect, nullptr);
    const auto corners = rect->WorldCorners();
    const Vector2 middle{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    const int finger = fingers_->Down(middle);
    scene_->Step(kFrame);
    fingers_->Up(finger);
    scene_->Step(kFrame);
  }
  // Edit, then the editor's Preview button, by finger.
  void EditThenPreview() {
    Floor2DEditor* editor = module_->currentEditor();
    ASSERT_NE(editor, nullptr);
    Tap(editor->editBtn.get());
    Run(1);
    ASSERT_EQ(AppController::CurrentPage(), Page::EditRoom);
    Tap(editor->previewButton.get());
    Run(1.5f);
    ASSERT_EQ(AppController::CurrentPage(), Page::Preview);
  }
  // The side menu's item of floor `index`.
  void ChooseFloor(int index) {
    for (FloorMenueItem* item : module_->sideMenu()->floorItems())
      if (item->floorIndex() == index) Tap(&item->gameObject());
    Run(1.5f);
    ASSERT_EQ(module_->controller()->abstractLayer.buildingModel()->selectedFloorIndex, index);
  }

  // Screen points of a room as it stands: its floor outline and the same at its walls' tops.
  std::vector<Vector2> Outline(RoomController& room) {
    std::vector<Vector2> out;
    const Vector3 centre = View().FloorCenter;
    for (float y : {0.0f, IPlanController::wallsHeight})
      for (Vector2 p : room.FloorPoints()) {
        const Vector3 s = module_->camera3D()->WorldToScreenPoint({p.x - centre.x, y, p.y - centre.z});
        out.push_back({s.x, s.y});
      }
    return out;
  }
  std::vector<Vector2> FloorOutlines() {
    std::vector<Vector2> out;
    for (const auto& ref : View().roomControllers())
      if (RoomController* room = ref.get()) {
        const auto points = Outline(*room);
        out.insert(out.end(), points.begin(), points.end());
      }
    return out;
  }

  // The framed points span at least 80 % of the free area along its binding side, centred on it
  // within 5 %, all inside it (the walls' tops included: the model is framed as it stands).
  void ExpectFramed(const std::vector<Vector2>& points, const char* what) {
    ASSERT_FALSE(points.empty()) << what;
    const Rect area = FreeArea();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (Vector2 p : points) {
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    const float spanX = (x1 - x0) / area.width, spanY = (y1 - y0) / area.height;
    EXPECT_GE(std::max(spanX, spanY), 0.8f) << what << ": spans " << spanX << " x " << spanY << " of the free area";
    EXPECT_LE(std::fabs((x0 + x1) / 2 - area.center().x) / area.width, 0.05f) << what;
    EXPECT_LE(std::fabs((y0 + y1) / 2 - area.center().y) / area.height, 0.05f) << what;
    EXPECT_GE(x0, area.xMin() - 1) << what << " reaches under the side menu";
    EXPECT_LE(x1, area.xMax() + 1) << what;
    EXPECT_GE(y0, area.yMin() - 1) << what << " reaches under the edit button";
    EXPECT_LE(y1, area.yMax() + 1) << what;
  }

  // The screen as it is now, into the folder QUILL_PICTURE_SHOTS names (to look at), if set.
  void Keep(const std::string& name) {
    if (const char* folder = std::getenv("QUILL_PICTURE_SHOTS"))
      engine::WritePng(std::filesystem::path(folder) /
                           (name + "-" + std::to_string(GetParam().width) + ".png"),
                       engine::ReadPixels(*context_));
  }

  // Floor-tone pixels left of the free area (under and beside the side menu).
  int FloorPixelsUnderTheMenu() {
    const engine::RgbaImage shot = engine::ReadPixels(*context_);
    const int right = static_cast<int>(FreeArea().xMin()) - 2;
    int n = 0;
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < right; ++x) n += FloorTone(shot.At(x, y));
    return n;
  }

  // Each room's floor colour where the camera sees the floor itself: a strip along the back wall
  // (the near wall's 60 % white veils the floor as far behind it as the wall is high). The
  // per-channel median of a grid of points there, leaving out the ones on icons (blue, grey or
  // white discs). Rooms too shallow to show floor behind their near wall, or covered by icons,
  // give none.
  std::vector<std::optional<Color32>> RoomColours() {
    const engine::RgbaImage shot = engine::ReadPixels(*context_);
    std::vector<std::optional<Color32>> out;
    const Vector3 centre = View().FloorCenter;
    for (const auto& ref : View().roomControllers()) {
      RoomController* room = ref.get();
      if (!room) continue;
      float x0 = 1e9f, z0 = 1e9f, x1 = -1e9f, z1 = -1e9f;
      for (Vector2 p : room->FloorPoints()) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        z0 = std::min(z0, p.y), z1 = std::max(z1, p.y);
      }
      const float far = z1 - 0.3f, near = std::max(z0 + IPlanController::wallsHeight + 0.3f, far - 0.8f);
      std::vector<int> rs, gs, bs;
      for (int i = 0; i < 9 && near < far; ++i)
        for (int j = 0; j < 5; ++j) {
          const float x = x0 + (x1 - x0) * (0.25f + 0.5f * i / 8), z = near + (far - near) * j / 4;
          const Vector3 s = module_->camera3D()->WorldToScreenPoint({x - centre.x, 0, z - centre.z});
          const Color32 c = shot.At(static_cast<int>(s.x), static_cast<int>(s.y));
          const bool icon = c.b > c.r || std::abs(c.r - c.b) < 14;
          if (!icon) rs.push_back(c.r), gs.push_back(c.g), bs.push_back(c.b);
        }
      if (rs.size() < 5) {
        out.push_back(std::nullopt);
        continue;
      }
      auto median = [](std::vector<int>& v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return static_cast<uint8_t>(v[v.size() / 2]);
      };
      out.push_back(Color32{median(rs), median(gs), median(bs), 255});
    }
    return out;
  }

  // The host reports every lamp of the home off.
  void LampsOff() {
    InvokeQuillUpdateDeviceState update;
    for (const auto& [id, device] : module_->controller()->deviceListFetcher->newestCacheDeviceMap())
      if (device.state == DeviceState::ON) {
        NativeDevice off = device;
        off.state = DeviceState::OFF;
        update.devices.push_back(off);
      }
    NativeInvokeQuillProxy::Instance().NativeInvokeQuill("updateDeviceState", engine::json::ToJson(update));
    Run(1);
  }

  using Colours = std::vector<std::optional<Color32>>;
  // Every room showing its floor in both, within 6 levels per channel; at least three rooms (or
  // every room of a smaller floor) show it.
  static void ExpectSameColours(const Colours& a, const Colours& b, const char* what) {
    ASSERT_EQ(a.size(), b.size()) << what;
    size_t compared = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      if (!a[i] || !b[i]) continue;
      ++compared;
      EXPECT_LE(std::abs(a[i]->r - b[i]->r), 6) << what << " room " << i;
      EXPECT_LE(std::abs(a[i]->g - b[i]->g), 6) << what << " room " << i;
      EXPECT_LE(std::abs(a[i]->b - b[i]->b), 6) << what << " room " << i;
    }
    EXPECT_GE(compared, std::min<size_t>(a.size(), 3)) << what;
  }
  // Every indoor room showing its floor reads as oak; the lawn (outdoor) is left out by its hue.
  static void ExpectOak(const Colours& colours, const char* what) {
    float oakHue = 0, oakSaturation = 0, lawnHue = 0, lawnSaturation = 0;
    HueAndSaturation(0xD9, 0xC4, 0xA3, oakHue, oakSaturation);
    HueAndSaturation(0xA9, 0xC9, 0x8A, lawnHue, lawnSaturation);
    size_t oak = 0;
    for (size_t i = 0; i < colours.size(); ++i) {
      if (!colours[i]) continue;
      const Color32 c = *colours[i];
      float hue = 0, saturation = 0;
      HueAndSaturation(c.r, c.g, c.b, hue, saturation);
      if (std::fabs(hue - lawnHue) < 15 && saturation > lawnSaturation / 2) continue;
      ++oak;
      EXPECT_LE(std::fabs(hue - oakHue), 10) << what << " room " << i << ": rgb " << int(c.r) << " " << int(c.g) << " "
                                              << int(c.b);
      EXPECT_GE(saturation, oakSaturation / 2) << what << " room " << i << ": rgb " << int(c.r) << " " << int(c.g)
                                               << " " << int(c.b);
    }
    EXPECT_GE(oak, 1u) << what;
  }

};

// The floor's rooms, and then a double-tapped room, fill the free area beside the side menu.
TEST_P(DashboardPicture, FloorAndFocusedRoomFillTheFreeArea) {
  Keep("floor");
  ExpectFramed(FloorOutlines(), "the floor");
  EXPECT_EQ(FloorPixelsUnderTheMenu(), 0);

  // The largest room, double-tapped.
  RoomController* largest = nullptr;
  float largestArea = 0;
  for (const auto& ref : View().roomControllers())
    if (RoomController* room = ref.get()) {
      float x0 = 1e9f, z0 = 1e9f, x1 = -1e9f, z1 = -1e9f;
      for (Vector2 p : room->FloorPoints()) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        z0 = std::min(z0, p.y), z1 = std::max(z1, p.y);
      }
      if ((x1 - x0) * (z1 - z0) > largestArea) largestArea = (x1 - x0) * (z1 - z0), largest = room;
    }
  ASSERT_NE(largest, nullptr);
  OutLineTargetComponent* focus = nullptr;
  for (engine::SceneObject* o = &largest->gameObject(); o && !focus; o = o->parent())
    focus = o->GetComponent<OutLineTargetComponent>();
  ASSERT_NE(focus, nullptr);
  focus->OnPointerClick(0, 1);
  scene_->Step(0.1f);
  focus->OnPointerClick(0, 1);
  Run(1.5f);
  ASSERT_EQ(module_->freeCamera()->outlineTarget(), focus);
  Keep("room");
  ExpectFramed(Outline(*largest), "the focused room");
}

// With every lamp off the indoor floors read as oak, and they keep their colours through three
// floor switches and in the 3D preview.
TEST_P(DashboardPicture, FloorsKeepTheirColoursThroughSwitchesAndPreview) {
  LampsOff();
  Keep("lamps-off");
  const auto groundBefore = RoomColours();
  ExpectOak(groundBefore, "ground floor, lamps off");
  ChooseFloor(1);
  Keep("upper");
  const auto upperBefore = RoomColours();
  ExpectOak(upperBefore, "upper floor");
  ChooseFloor(0);
  ChooseFloor(1);
  ExpectSameColours(upperBefore, RoomColours(), "upper floor after three switches");
  ChooseFloor(0);
  ExpectSameColours(groundBefore, RoomColours(), "ground floor after four switches");

  EditThenPreview();
  ASSERT_FALSE(HasFatalFailure());
  Keep("preview");
  ExpectFramed(FloorOutlines(), "the preview's floor");
  ExpectSameColours(groundBefore, RoomColours(), "ground floor in the preview");
}

// The framing on phones and landscape tablets: the dashboard's floor and a focused room, and both
// previews, Preview's and Save's (whose hint across the top and Save at the bottom take room the
// dashboard gave: the floor stands between them, not beside the button).
class DashboardFraming : public DashboardPicture {};

TEST_P(DashboardFraming, FloorRoomAndPreviewsFillTheFreeArea) {
  ExpectFramed(FloorOutlines(), "the floor");
  EditThenPreview();
  ASSERT_FALSE(HasFatalFailure());
  Floor2DEditor* editor = module_->currentEditor();
  Keep("preview");
  ExpectFramed(FloorOutlines(), "the floor of Preview's preview");
  Tap(editor->leavePreviewBtn.get());
  Run(1);
  ASSERT_EQ(AppController::CurrentPage(), Page::EditRoom);
  Tap(&editor->saveButton->gameObject());
  Run(1.5f);
  ASSERT_EQ(AppController::CurrentPage(), Page::Preview);
  Keep("save-preview");
  ExpectFramed(FloorOutlines(), "the floor of Save's preview");
}

std::string SizeName(const ::testing::TestParamInfo<ScreenSize>& info) {
  return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

INSTANTIATE_TEST_SUITE_P(PhoneSizes, DashboardPicture, ::testing::Values(ScreenSize{1080, 2340}, ScreenSize{540, 1170}),
                         SizeName);
INSTANTIATE_TEST_SUITE_P(Sizes, DashboardFraming,
                         ::testing::Values(ScreenSize{1080, 2340}, ScreenSize{540, 1170}, ScreenSize{2560, 1600},
                                           ScreenSize{2340, 1080}),
                         SizeName);

}  // namespace
}  // namespace quill::testing
