// --page robot-map:N|FILE (or --robot-map N|FILE): a robot map's grid with the parser's room
// outlines and names over it, and the parser's tuning panel below; Create parses again with the
// panel's values. N is one of the fake host's maps (0, 1, 2); FILE a map record (.json) or a grid
// image (.png or .pgm, grey level = cell byte).
//
// Scripts reach the panel by finger: "tapui FIELD" (as the panel names it), "type", "key", and
// "tapui Create".
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "desktop/pages.h"
#include "module/quill_module_scene.h"
#include "engine/assets/template_registry.h"
#include "engine/base/json_record.h"
#include "engine/base/log.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/scene/texture.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/rect_transform.h"
#include "host/map_data_codec.h"
#include "robot_import/robot_bit_map_parser.h"
#include "robot_import/test_robot_map_parser.h"
#include "robot_map_rooms/grid_image.h"
#include "robot_map_rooms/map_families.h"

namespace quill::desktop {
namespace {

using namespace engine;

constexpr float kMapBoxWidth = 1000, kMapBoxHeight = 880, kMapBoxCentreY = 590;

std::optional<NativeRobotMap> LoadMap(const std::string& arg) {
  if (arg.size() == 1 && arg[0] >= '0' && arg[0] <= '2') {
    if (auto m = robotmap::SampleMap(static_cast<size_t>(arg[0] - '0'))) return m->record;
    return std::nullopt;
  }
  if (arg.ends_with(".json")) {
    std::ifstream in(arg, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    NativeRobotMap map;
    std::string error;
    if (!in || !json::FromJson(text.str(), map, &error)) {
      LogError("robot-map: cannot read the map record " + arg + ": " + error);
      return std::nullopt;
    }
    return map;
  }
  std::string error;
  const auto image = robotmap::ReadGridImage(arg, error);
  if (!image) {
    LogError("robot-map: " + error);
    return std::nullopt;
  }
  NativeRobotMap map;
  map.mapID = map.mapName = arg;
  map.mapSize = {static_cast<float>(image->width), static_cast<float>(image->height)};
  map.mapData = EncodeMapData(image->cells);
  map.areaInfo = std::vector<std::optional<RobotAreaInfo>>{};
  return map;
}

Color32 AreaColour(int v) {
  if (v == 0) return {255, 255, 255, 255};
  const uint32_t h = static_cast<uint32_t>(v) * 2654435761u;
  return {static_cast<uint8_t>(150 + (h >> 8) % 90), static_cast<uint8_t>(150 + (h >> 16) % 90),
          static_cast<uint8_t>(150 + (h >> 24) % 90), 255};
}

class RobotMapPage final : public DesktopPage {
 public:
  RobotMapPage(PageEnv& env, NativeRobotMap map) : scene_(env.scene), source_(std::move(map)) {
    SceneObject& camObject = scene_.CreateObject("Camera");
    Camera& camera = camObject.AddComponent<Camera>();
    camera.backgroundColor = Color::FromRgb(0xF4F5F7);
    scene_.SetMainCamera(&camera);

    canvas_ = &scene_.CreateObject("Canvas");
    Canvas& canvas = canvas_->AddComponent<Canvas>();
    canvas_->AddComponent<CanvasScaler>();
    canvas.FitToScreen();
    title_ = &Label(*canvas_, "Title", {0, 1170 - 70}, {984, 60}, 42);

    SceneObject& box = scene_.CreateObject("Map", canvas_);
    RectTransform& r = UseRect(box);
    r.SetAnchoredPosition({0, kMapBoxCentreY});
    map_ = &box.AddComponent<Image>();

    RegisterModuleTemplates(TemplateRegistry::Global());
    panelObject_ = (*TemplateRegistry::Global().Find(kDebugPanelRobotTemplate))(scene_, canvas_);
    UseRect(*panelObject_).SetAnchoredPosition({0, -510});
    panel_ = panelObject_->GetComponent<TestRobotMapParser>();
    panel_->OnCreateBtnClickAction.Add([this] { reparse_ = true; });
    Parse();
  }

  void AppendUi(std::vector<UiCanvasDraw>&) override {
    // A click on Create hides the panel and asks for a parse: done here, between frames.
    if (reparse_) Reparse();
  }

 private:
  Text& Label(SceneObject& parent, const std::string& name, Vector2 at, Vector2 size, int fontSize) {
    SceneObject& o = scene_.CreateObject(name, &parent);
    RectTransform& r = UseRect(o);
    r.SetSizeDelta(size);
    r.SetAnchoredPosition(at);
    Text& t = o.AddComponent<Text>();
    t.SetFontSize(fontSize);
    t.SetColor(Color::FromRgb(0x1D2529));
    t.alignment = TextAnchor::MiddleCenter;
    t.horizontalOverflow = HorizontalWrapMode::Overflow;
    t.richText = false;
    return t;
  }

  void Reparse() {
    reparse_ = false;
    Parse();
    // The panel hides itself after Create; on this page it stays at hand for the next try.
    panelObject_->SetActive(true);
  }

  void Parse() {
    for (SceneObject* o : names_) scene_.Destroy(o);
    names_.clear();
    NativeRobotMap input = source_, record = source_;
    RobotBitMapParser view, parser;
    std::vector<std::shared_ptr<RoomModel>> rooms;
    std::string status;
    try {
      view.DecodeAndTurn(input);
      rooms = parser.ParseRobotMap(record, nullptr, "Room");
      status = source_.mapName + ": " + std::to_string(rooms.size()) + " rooms";
    } catch (const std::exception& e) {
      status = source_.mapName + ": parse failed (" + e.what() + ")";
      LogError("robot-map: " + status);
    }
    title_->SetText(status);
    const RobotBitMapParser::Grid& grid = view.grid();
    if (grid.rows == 0) return;

    // The part of the grid the map covers (the margin mostly left out), k pixels a cell, outlines
    // on the cell corners.
    int x0 = grid.cols, y0 = grid.rows, x1 = -1, y1 = -1;
    for (int y = 0; y < grid.rows; ++y)
      for (int x = 0; x < grid.cols; ++x)
        if (grid.at(y, x)) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    if (x1 < 0) x0 = y0 = 0, x1 = grid.cols - 1, y1 = grid.rows - 1;
    x0 = std::max(0, x0 - 8), y0 = std::max(0, y0 - 8);
    x1 = std::min(grid.cols - 1, x1 + 8), y1 = std::min(grid.rows - 1, y1 + 8);
    const int cols = x1 - x0 + 1, rows = y1 - y0 + 1;
    const int k = std::clamp(1600 / std::max(rows, cols), 1, 4);
    auto texture = std::make_shared<Texture>();
    texture->width = cols * k;
    texture->height = rows * k;
    texture->filterMode = FilterMode::Point;
    texture->pixels.resize(static_cast<size_t>(texture->width) * texture->height * 4);
    auto put = [&](int x, int yDown, Color32 c) {
      if (x < 0 || yDown < 0 || x >= texture->width || yDown >= texture->height) return;
      const size_t i = (static_cast<size_t>(texture->height - 1 - yDown) * texture->width + x) * 4;
      texture->pixels[i] = c.r, texture->pixels[i + 1] = c.g, texture->pixels[i + 2] = c.b, texture->pixels[i + 3] = c.a;
    };
    for (int y = 0; y < texture->height; ++y)
      for (int x = 0; x < texture->width; ++x) put(x, y, AreaColour(grid.at(y0 + y / k, x0 + x / k)));
    const float toCorner = 1000.f / source_.resolution;
    const Color32 line{29, 37, 41, 255};
    for (const auto& room : rooms)
      for (const auto& wall : room->linearWalls()) {
        // Rooms stand at z = -row (the plan faces the way the map does): -z is the grid row again.
        const float ax = (wall->start().x * toCorner + 1 - x0) * k - 1, ay = (-wall->start().z * toCorner + 1 - y0) * k - 1;
        const float bx = (wall->end().x * toCorner + 1 - x0) * k - 1, by = (-wall->end().z * toCorner + 1 - y0) * k - 1;
        const int steps = static_cast<int>(std::max(std::fabs(bx - ax), std::fabs(by - ay))) + 1;
        for (int s = 0; s <= steps; ++s) {
          const float t = static_cast<float>(s) / static_cast<float>(steps);
          const int px = static_cast<int>(std::lround(ax + (bx - ax) * t));
          const int py = static_cast<int>(std::lround(ay + (by - ay) * t));
          put(px, py, line), put(px + 1, py, line), put(px, py + 1, line), put(px + 1, py + 1, line);
        }
      }
    ++texture->version;
    map_->SetSprite(Sprite::Create(texture, "robot-map"));

    const float scale = std::min(kMapBoxWidth / texture->width, kMapBoxHeight / texture->height);
    UseRect(map_->gameObject()).SetSizeDelta({texture->width * scale, texture->height * scale});
    // Names at the rooms' centres: image pixel (px, py from the top) is at local
    // ((px - w / 2) * scale, (h / 2 - py) * scale).
    for (const auto& room : rooms) {
      const Vector3 c = room->GetBounds().center;
      const float px = (c.x * toCorner + 0.5f - x0) * k, py = (-c.z * toCorner + 0.5f - y0) * k;
      names_.push_back(&Label(map_->gameObject(), "Name", {(px - texture->width / 2.f) * scale, (texture->height / 2.f - py) * scale},
                              {300, 48}, 32)
                            .gameObject());
      names_.back()->GetComponent<Text>()->SetText(room->name());
    }
  }

  Scene& scene_;
  NativeRobotMap source_;
  SceneObject* canvas_ = nullptr;
  SceneObject* panelObject_ = nullptr;
  TestRobotMapParser* panel_ = nullptr;
  Image* map_ = nullptr;
  Text* title_ = nullptr;
  std::vector<SceneObject*> names_;
  bool reparse_ = false;
};

const PageRegistrar kRegistrar("robot-map", "N|FILE: a robot map's rooms (fake host map 0-2, a record .json or a grid .png/.pgm) and the parser's tuning panel",
                               [](PageEnv& env, const std::vector<std::string>& args) -> std::unique_ptr<DesktopPage> {
                                 const std::string arg = args.empty() ? "0" : args[0];
                                 auto map = LoadMap(arg);
                                 if (!map) return nullptr;
                                 return std::make_unique<RobotMapPage>(env, std::move(*map));
                               });

}  // namespace
}  // namespace quill::desktop
