// The editor of the module scene drawn by the GL back end, at a phone's two sizes in both themes,
// as a user furnishes the sample home by finger: the pick menu's room tiles show their icons, and
// a sofa dragged over a room's name leaves the name readable on the room's floor.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app_controller/app_controller.h"
#include "desktop/sample_building.h"
#include "editor/guide_views.h"
#include "editor/pick_menu.h"
#include "engine/assets/freetype_font.h"
#include "engine/base/clock.h"
#include "engine/base/files.h"
#include "engine/render/context.h"
#include "engine/render/image.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/touch/finger_sources.h"
#include "engine/touch/touch.h"
#include "engine/widgets/draw_list.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/ui_system.h"
#include "floor_scene/decoration_element.h"
#include "floor_scene/floor_displayer.h"
#include "floor_scene/room_controller.h"
#include "host/desktop/desktop_host.h"
#include "host/desktop/sample_data.h"
#include "model/building_model.h"
#include "model/decoration_model.h"
#include "module/quill_module_scene.h"
#include "services/live_string_table.h"
#include "support/module_on_screen.h"
#include "support/temp_folder.h"
#include "ui/gui_manager.h"

namespace quill::testing {
namespace {

using engine::Color32;
using engine::Vector2;
using engine::Vector3;

constexpr float kFrame = 1.0f / 30;

struct Look {
  int width, height;
  bool dark;
};

std::string LookName(const Look& look) { return std::to_string(look.width) + (look.dark ? "Dark" : "Light"); }
std::string Name(const ::testing::TestParamInfo<Look>& info) { return LookName(info.param); }

int Distance(Color32 a, Color32 b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}
double Channel(int c) {
  const double v = c / 255.0;
  return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double Contrast(Color32 a, Color32 b) {
  const double la = 0.2126 * Channel(a.r) + 0.7152 * Channel(a.g) + 0.0722 * Channel(a.b);
  const double lb = 0.2126 * Channel(b.r) + 0.7152 * Channel(b.g) + 0.0722 * Channel(b.b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A screen box (pixels, from the bottom left).
struct Box {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  void Add(Vector2 p) { x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y); }
  float w() const { return x1 - x0; }
  float h() const { return y1 - y0; }
  bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// The most common colour of a box (colours within 6 levels count as one).
Color32 CommonColour(const engine::RgbaImage& shot, const Box& box) {
  std::map<std::array<int, 3>, int> counts;
  std::map<std::array<int, 3>, Color32> sample;
  for (int y = static_cast<int>(box.y0); y < static_cast<int>(box.y1); ++y)
    for (int x = static_cast<int>(box.x0); x < static_cast<int>(box.x1); ++x) {
      const Color32 c = shot.At(x, y);
      const std::array<int, 3> key{c.r / 6, c.g / 6, c.b / 6};
      ++counts[key];
      sample[key] = c;
    }
  if (counts.empty()) return {};
  return sample[std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first];
}

class PlanSymbolsPicture : public ModuleOnScreen<::testing::TestWithParam<Look>> {
 protected:
  void SetUp() override {
    const Look look = GetParam();
    StartModule(look.width, look.height);
    ASSERT_FALSE(HasFatalFailure());
    for (int i = 0; i < 300 && AppController::CurrentPage() != Page::Main; ++i) scene_->Step(kFrame);
    Run(1);
    // Switched there from the other theme: the resource manager keeps the last theme from one scene
    // to the next, and a theme set again unchanged tells no one.
    module_->gui()->SetSystemLuminanceMode(!look.dark);
    Run(0.1f);
    module_->gui()->SetSystemLuminanceMode(look.dark);
    Run(0.3f);
    Tap(scene_->Find("editBtn"));
    Run(1);
    ASSERT_EQ(AppController::CurrentPage(), Page::EditRoom);
  }

  FloorDisplayer& View() { return *module_->controller()->currentDisplayer(); }

  static Vector2 Middle(engine::SceneObject& o) {
    const auto c = engine::UseRect(o).WorldCorners();
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
  }
  void Tap(engine::SceneObject* control) {
    ASSERT_NE(control, nullptr);
    const int finger = fingers_->Down(Middle(*control));
    scene_->Step(kFrame);
    fingers_->Up(finger);
    Run(0.5f);
  }
  // A long press on `from` held half a second, then a drag to `to` over half a second.
  void LongDrag(Vector2 from, Vector2 to) {
    const int finger = fingers_->Down(from);
    Run(0.6f);
    for (int i = 1; i <= 15; ++i) {
      fingers_->Move(finger, Vector2::Lerp(from, to, static_cast<float>(i) / 15));
      scene_->Step(kFrame);
    }
    fingers_->Up(finger);
    Run(1);
  }

  // The first furniture drop opens its guide once: its OK closes it.
  void CloseGuide() {
    for (engine::Text* text : scene_->FindComponents<engine::Text>())
      if (text->text() == "OK" && text->gameObject().activeInHierarchy()) {
        Tap(&text->gameObject());
        Run(0.5f);
        return;
      }
  }

  // The shown pick-menu tile whose name reads `name`.
  engine::SceneObject* Tile(const std::string& name) {
    for (PickMenuRowSubCell* cell : scene_->FindComponents<PickMenuRowSubCell>())
      if (cell->gameObject().activeInHierarchy() && cell->nameText && cell->nameText->text() == name)
        return &cell->gameObject();
    return nullptr;
  }

  // A plan point (model metres) on the screen.
  Vector2 OnScreen(Vector2 model) {
    const Vector3 world = View().ModelToWorld(Vector3{model.x, 0, model.y});
    const Vector3 s = module_->camera2D()->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  Vector2 WorldOnScreen(Vector3 world) {
    const Vector3 s = module_->camera2D()->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  // Clear of the pick menu and of the bars: the middle 60 % of the height, right of the menu.
  bool InPlanArea(Vector2 p) {
    const Look look = GetParam();
    const auto menu = engine::UseRect(*scene_->Find("PickMenu")).WorldCorners();
    return p.x > menu[2].x + 24 && p.x < look.width - 24 && p.y > 0.2f * look.height && p.y < 0.8f * look.height;
  }

  // The screen, into the folder QUILL_PICTURE_SHOTS names (to look at), if set.
  engine::RgbaImage Shot(const std::string& name) {
    engine::RgbaImage shot = engine::ReadPixels(*context_);
    if (const char* folder = std::getenv("QUILL_PICTURE_SHOTS"))
      engine::WritePng(std::filesystem::path(folder) / (name + "-" + LookName(GetParam()) + ".png"), shot);
    return shot;
  }

};

// Every shown room tile carries its room's icon, drawn in the theme's ink over the tile: its icon
// area holds a fair share of pixels apart from the tile's own colour.
TEST_P(PlanSymbolsPicture, RoomTilesShowTheirIcons) {
  const engine::RgbaImage shot = Shot("room-tiles");
  // The list's shown part (clear of the menu's strips) and the guide cards over it.
  Box list;
  for (const Vector3& c : engine::UseRect(*scene_->Find("PickMenu")).WorldCorners()) list.Add({c.x, c.y});
  list.y0 += 0.12f * list.h(), list.y1 -= 0.12f * list.h();
  std::vector<Box> cards;
  for (LeftUserGuideCard* card : scene_->FindComponents<LeftUserGuideCard>()) {
    Box box;
    if (card->contentViewRect)
      for (const Vector3& c : engine::UseRect(*card->contentViewRect).WorldCorners()) box.Add({c.x, c.y});
    cards.push_back(box);
  }
  int tiles = 0;
  for (PickMenuRowSubCell* cell : scene_->FindComponents<PickMenuRowSubCell>()) {
    if (!cell->gameObject().activeInHierarchy() || !cell->nameText) continue;
    Box shown;
    for (const Vector3& c : engine::UseRect(cell->gameObject()).WorldCorners()) shown.Add({c.x, c.y});
    if (shown.y0 < list.y0 || shown.y1 > list.y1) continue;
    if (std::any_of(cards.begin(), cards.end(), [&](const Box& b) { return b.Overlaps(shown); })) continue;
    const std::string name = cell->nameText->text();
    SCOPED_TRACE(name);
    ++tiles;
    ASSERT_TRUE(cell->iconImage) << "a room tile without an icon";
    ASSERT_TRUE(cell->iconImage->gameObject().activeInHierarchy());
    ASSERT_NE(cell->iconImage->sprite(), nullptr);
    EXPECT_EQ(cell->iconImage->sprite()->name, RoomTileIconName(name) + (GetParam().dark ? "_Dark" : ""));
    Box icon, tile;
    for (const Vector3& c : engine::UseRect(cell->iconImage->gameObject()).WorldCorners()) icon.Add({c.x, c.y});
    for (const Vector3& c : engine::UseRect(cell->gameObject()).WorldCorners()) tile.Add({c.x, c.y});
    // The icon lies in its tile, above the name.
    EXPECT_GE(icon.x0, tile.x0 - 1);
    EXPECT_LE(icon.x1, tile.x1 + 1);
    EXPECT_LE(icon.y1, tile.y1 + 1);
    Box nameBox;
    for (const Vector3& c : engine::UseRect(cell->nameText->gameObject()).WorldCorners()) nameBox.Add({c.x, c.y});
    const auto lines = cell->nameText->Lines();
    const float textHeight = static_cast<float>(lines.size()) * cell->nameText->fontSize() * 1.3f * nameBox.h() /
                             std::max(1.0f, engine::UseRect(cell->nameText->gameObject()).rect().height);
    EXPECT_GE(icon.y0 + 1, (nameBox.y0 + nameBox.y1) / 2 + textHeight / 2 - 2) << "the icon runs into the name";
    const Color32 surface = CommonColour(shot, tile);
    int ink = 0, all = 0;
    for (int y = static_cast<int>(icon.y0); y < static_cast<int>(icon.y1); ++y)
      for (int x = static_cast<int>(icon.x0); x < static_cast<int>(icon.x1); ++x, ++all)
        ink += Distance(shot.At(x, y), surface) > 80;
    EXPECT_GT(ink, all / 12) << "the icon area is plain: " << ink << " of " << all << " pixels differ";
  }
  EXPECT_GE(tiles, 1) << "no room tile shows";
}

// A sofa dropped over a room's name: the name stays on the room's own floor colour (the sofa's fill
// is faint) and reads against it, while the sofa's outline shows.
TEST_P(PlanSymbolsPicture, RoomNameReadsThroughFurniture) {
  // The room whose name box lies clear of the chrome, the largest first.
  RoomController* target = nullptr;
  Box nameBox;
  for (const auto& ref : View().roomControllers()) {
    RoomController* room = ref.get();
    if (!room || !room->roomTitleText() || !room->roomTitleText()->gameObject().activeInHierarchy()) continue;
    Box box;
    for (const Vector3& c : engine::UseRect(room->roomTitleText()->gameObject()).WorldCorners()) box.Add(WorldOnScreen(c));
    if (!InPlanArea({box.x0, box.y0}) || !InPlanArea({box.x1, box.y1})) continue;
    if (!target || box.w() > nameBox.w()) target = room, nameBox = box;
  }
  ASSERT_NE(target, nullptr) << "no room name clear of the chrome";
  const Color32 floorBefore = CommonColour(Shot("name-before"), nameBox);
  Tap(scene_->Find("editDecorationToggle"));
  ASSERT_EQ(AppController::CurrentPage(), Page::EditDecoration);
  engine::SceneObject* tile = Tile(LiveStringTable::Instance().Get()->decorationSectionalSofa);
  if (!tile) {
    Tap(scene_->Find("ExpandButton"));
    tile = Tile(LiveStringTable::Instance().Get()->decorationSectionalSofa);
  }
  ASSERT_NE(tile, nullptr) << "no sectional sofa tile";
  LongDrag(Middle(*tile), {(nameBox.x0 + nameBox.x1) / 2, (nameBox.y0 + nameBox.y1) / 2});
  CloseGuide();
  ASSERT_FALSE(View().All3dDecorationElements().empty()) << "the sofa was not placed";
  DecorationElement* sofa = View().All3dDecorationElements().back().get();
  ASSERT_NE(sofa, nullptr);
  // Leave the furniture target so the sofa is neither selected nor lifted; it stays over the name.
  Tap(scene_->Find("editFloorToggle"));
  Run(0.5f);
  Box sofaBox;
  const engine::Bounds bounds = sofa->boxCollider()->bounds();
  for (float x : {bounds.min().x, bounds.max().x})
    for (float z : {bounds.min().z, bounds.max().z}) sofaBox.Add(WorldOnScreen({x, 0, z}));
  ASSERT_TRUE(sofaBox.Overlaps(nameBox)) << "the sofa missed the name";
  const engine::RgbaImage shot = Shot("name-over-sofa");
  // Only the part of the name's box the sofa covers, inset from the sofa's outline.
  Box covered{std::max(nameBox.x0, sofaBox.x0 + 6), std::max(nameBox.y0, sofaBox.y0 + 6), std::min(nameBox.x1, sofaBox.x1 - 6),
              std::min(nameBox.y1, sofaBox.y1 - 6)};
  ASSERT_GT(covered.w(), 4);
  ASSERT_GT(covered.h(), 4);
  const Color32 behind = CommonColour(shot, covered);
  EXPECT_LE(Distance(behind, floorBefore), 16) << "the sofa covers the room's floor under the name";
  double strongest = 0;
  for (int y = static_cast<int>(covered.y0); y < static_cast<int>(covered.y1); ++y)
    for (int x = static_cast<int>(covered.x0); x < static_cast<int>(covered.x1); ++x)
      strongest = std::max(strongest, Contrast(shot.At(x, y), behind));
  EXPECT_GE(strongest, 4.5) << "the name does not read over the sofa";
  // The sofa's outline: ink along its footprint's edge, apart from the floor.
  int outline = 0, probes = 0;
  for (float t = 0.1f; t < 0.9f; t += 0.05f, ++probes) {
    const int x = static_cast<int>(sofaBox.x0 + t * sofaBox.w());
    bool found = false;
    for (int y = static_cast<int>(sofaBox.y1) - 8; y <= static_cast<int>(sofaBox.y1) + 2 && !found; ++y)
      found = Distance(shot.At(x, y), floorBefore) > 30;
    outline += found;
  }
  EXPECT_GE(outline, probes * 2 / 3) << "no outline along the sofa's edge";
}

INSTANTIATE_TEST_SUITE_P(PhoneSizesAndThemes, PlanSymbolsPicture,
                         ::testing::Values(Look{1080, 2340, false}, Look{1080, 2340, true}, Look{540, 1170, false},
                                           Look{540, 1170, true}),
                         Name);

}  // namespace
}  // namespace quill::testing
