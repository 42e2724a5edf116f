#include "desktop/pick_menu_commands.h"

#include <cmath>
#include <cstdio>

#include "app_controller/app_controller.h"
#include "editor/drag_to_add.h"
#include "editor/floor2d_editor.h"
#include "editor/pick_menu.h"
#include "engine/base/files.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/ui_system.h"
#include "model/building_json.h"
#include "model/building_model.h"
#include "model/decoration_model.h"
#include "model/floor_model.h"
#include "model/linear_wall_model.h"
#include "model/location_model.h"
#include "model/opening_model.h"
#include "model/room_model.h"
#include "ui/gui_manager.h"

namespace quill::desktop {

namespace {

// A pointer the scripted fingers never use.
constexpr int kPointer = 9;
constexpr float kFrame = 1.0f / 60;

Floor2DEditor* Editor(AppController& controller) { return dynamic_cast<Floor2DEditor*>(controller.CurrentFloor2DEditor()); }

std::string Spaced(std::string name) {
  for (char& ch : name)
    if (ch == '_') ch = ' ';
  return name;
}

// The screen centre of the shown item named `name`, scrolling its row into view; none when the
// menu does not list it.
std::optional<engine::Vector2> ItemCenter(engine::Scene& scene, PickMenu& menu, const std::string& name) {
  const auto items = menu.dataSource->Items();
  for (size_t i = 0; i < items.size(); ++i) {
    const auto* row = dynamic_cast<const PickMenuRowItem*>(items[i].get());
    if (!row) continue;
    for (size_t k = 0; k < row->subItems.size(); ++k) {
      if (row->subItems[k]->name != name) continue;
      engine::RecyclingListView* list = menu.listView.get();
      if (!list) return std::nullopt;
      if (!list->ShownItemOf(static_cast<int>(i))) {
        list->MovePanelToItemIndex(static_cast<int>(i));
        scene.Step(kFrame);
      }
      engine::ListItem* shown = list->ShownItemOf(static_cast<int>(i));
      auto* cell = shown ? shown->gameObject().GetComponent<PickMenuRowCell>() : nullptr;
      if (!cell || k >= cell->subCells.size() || !cell->subCells[k]) return std::nullopt;
      const auto corners = engine::UseRect(cell->subCells[k]->gameObject()).WorldCorners();
      return engine::Vector2{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    }
  }
  return std::nullopt;
}

engine::Vector2 PlanToScreen(AppController& controller, float x, float z) {
  engine::Camera* camera = controller.camera2D();
  const engine::Vector3 p = camera ? camera->WorldToScreenPoint({x, 0, z}) : engine::Vector3{};
  return {p.x, p.y};
}

void Frames(engine::Scene& scene, int n) {
  for (int i = 0; i < n; ++i) scene.Step(kFrame);
}

bool Drag(engine::Scene& scene, AppController& controller, PickMenu& menu, const std::string& name, float x, float z) {
  const auto from = ItemCenter(scene, menu, name);
  if (!from) {
    std::printf("pick drag %s: skipped, the menu does not list it\n", name.c_str());
    return true;
  }
  engine::UiSystem& ui = engine::UiSystem::Of(scene);
  ui.PointerDown(kPointer, *from);
  Frames(scene, 16);  // held past 0.2 s
  const engine::Vector2 to = PlanToScreen(controller, x, z);
  const int steps = std::max(4, static_cast<int>((to - *from).magnitude() / 24));
  for (int i = 1; i <= steps; ++i) {
    ui.PointerMove(kPointer, engine::Vector2::Lerp(*from, to, static_cast<float>(i) / static_cast<float>(steps)));
    scene.Step(kFrame);
  }
  ui.PointerUp(kPointer, to);
  Frames(scene, 2);
  std::printf("pick dragged %s to (%.2f, %.2f)\n", name.c_str(), x, z);
  return true;
}

bool Tap(engine::Scene& scene, PickMenu& menu, const std::string& name) {
  const auto at = ItemCenter(scene, menu, name);
  if (!at) {
    std::printf("pick tap %s: skipped, the menu does not list it\n", name.c_str());
    return true;
  }
  engine::UiSystem& ui = engine::UiSystem::Of(scene);
  ui.PointerDown(kPointer, *at);
  Frames(scene, 3);
  ui.PointerUp(kPointer, *at);
  std::printf("pick tapped %s\n", name.c_str());
  return true;
}

float DistanceToSegment(engine::Vector2 p, engine::Vector2 a, engine::Vector2 b) {
  const engine::Vector2 ab = b - a;
  const float len2 = ab.x * ab.x + ab.y * ab.y;
  float t = len2 > 0 ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2 : 0;
  t = std::clamp(t, 0.0f, 1.0f);
  return (a + ab * t - p).magnitude();
}

// The saved plan holds the room of that host location, a door on one of its walls and a sofa
// inside it.
bool Saved(AppController& controller, const std::string& roomName, bool& failed) {
  const auto& path = controller.abstractLayer.dashboardContext.floorPlanPath;
  const auto text = path ? engine::ReadFileText(*path) : std::nullopt;
  const auto building = text ? ReadBuildingJson(*text) : nullptr;
  std::string why = "no saved plan";
  bool ok = false;
  if (building) {
    why = "no room " + roomName;
    for (const auto& floor : building->floors) {
      if (!floor) continue;
      for (const auto& room : floor->rooms) {
        if (!room || room->associatedLocation()->name() != roomName) continue;
        const std::string id = room->associatedLocation()->ID();
        if (room->associatedLocation()->isCustomCreate()) {
          why = "room " + roomName + " has an app-made ID " + id;
          break;
        }
        bool door = false, sofa = false;
        for (const auto& o : floor->openings) {
          if (!o || o->type() != OpeningType::Door || o->parentRoom != id) continue;
          const engine::Vector2 c{o->center().x, o->center().z};
          for (const auto& wall : room->linearWalls())
            if (DistanceToSegment(c, {wall->start().x, wall->start().z}, {wall->end().x, wall->end().z}) < 0.05f) door = true;
        }
        for (const auto& d : floor->decorations)
          if (d && d->parentRoom == id && d->prefabID().find("Sofa") != std::string::npos) sofa = true;
        ok = door && sofa;
        why = "room " + roomName + " (" + id + ")" + (door ? "" : " without a door on its walls") + (sofa ? "" : " without its sofa");
      }
    }
  }
  if (ok) {
    std::printf("expected saved %s with its host ID, the door on its wall and the sofa inside\n", roomName.c_str());
  } else {
    std::printf("expectation failed: saved %s (%s)\n", roomName.c_str(), why.c_str());
    failed = true;
  }
  return true;
}

}  // namespace

bool PickMenuCommand(engine::Scene& scene, AppController& controller, const std::vector<std::string>& words, bool& failed) {
  Floor2DEditor* editor = Editor(controller);
  if (words.size() < 2 || !editor) return false;
  const std::string& what = words[1];
  if (what == "saved" && words.size() == 3) return Saved(controller, Spaced(words[2]), failed);
  if (what == "theme" && words.size() == 3) {
    if (GUIManager* gui = GUIManager::instance()) gui->SetSystemLuminanceMode(words[2] == "dark");
    return true;
  }
  PickMenu* menu = editor->pickMenu.get();
  if (what == "target" && words.size() == 3) {
    const EditTarget target = words[2] == "decoration" ? EditTarget::Decoration
                              : words[2] == "device"   ? EditTarget::Device
                                                       : EditTarget::Floor;
    editor->EditMenuClicked(target);
    return true;
  }
  if (!menu) {
    std::printf("pick %s: skipped, no pick menu\n", what.c_str());
    return true;
  }
  if (what == "tab" && words.size() == 3) {
    if (ZentTrigger* tab = words[2] == "opening" ? menu->opening_btn.get() : menu->room_btn.get()) menu->TriggerClicked(*tab);
    return true;
  }
  if (what == "expand" && words.size() == 2) {
    if (ZentTrigger* t = menu->expand_btn.get()) menu->TriggerClicked(*t);
    return true;
  }
  if (what == "tap" && words.size() == 3) return Tap(scene, *menu, Spaced(words[2]));
  if (what == "drag" && words.size() == 5 && (words[3] == "wall" || words[3] == "in")) {
    // Onto the middle of the named room's first wall, or into the middle of its floor.
    const auto floor = controller.abstractLayer.currentFloorModel();
    std::shared_ptr<RoomModel> room;
    if (floor)
      for (const auto& r : floor->rooms)
        if (r && r->associatedLocation()->name() == Spaced(words[4])) room = r;
    if (!room || room->linearWalls().empty()) {
      std::printf("pick drag %s: skipped, no room %s\n", words[2].c_str(), words[4].c_str());
      return true;
    }
    engine::Vector3 p = room->center();
    if (words[3] == "wall") {
      const auto& wall = room->linearWalls().front();
      p = (wall->start() + wall->end()) * 0.5f;
    }
    return Drag(scene, controller, *menu, Spaced(words[2]), p.x, p.z);
  }
  if (what == "drag" && words.size() == 5)
    return Drag(scene, controller, *menu, Spaced(words[2]), std::strtof(words[3].c_str(), nullptr),
                std::strtof(words[4].c_str(), nullptr));
  return false;
}

}  // namespace quill::desktop
