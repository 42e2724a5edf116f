/*
 * Answers a script check on the plan saved to disk: does it hold a given room with a door on its
 * wall and a sofa inside? The file is read and parsed afresh for each check, so the result
 * reflects what was written, not the model in memory. The outcome is printed and a failure is
 * reported through the caller's flag.
 */
#include "desktop/pick_menu_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app_controller/app_controller.h"
#include "engine/base/files.h"
#include "model/building_json.h"
#include "model/building_model.h"
#include "model/decoration_model.h"
#include "model/floor_model.h"
#include "model/linear_wall_model.h"
#include "model/location_model.h"
#include "model/opening_model.h"
#include "model/room_model.h"

namespace quill::desktop {

namespace {

// Projects p onto the line and clamps to the segment's ends. For p (5, 4) and a segment from (0,
// 0) to (2, 0), t is 2.5, clamped to 1, so the distance is 5. A segment of no length counts as its
// start point.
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
  // A missing path, an unreadable file or a plan that gives no building all end as null and keep
  // the reason "no saved plan".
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
        // A room made in the app does not count, even under the right name. The break leaves this
        // floor only; later floors are still searched.
        if (room->associatedLocation()->isCustomCreate()) {
          why = "room " + roomName + " has an app-made ID " + id;
          break;
        }
        bool door = false, sofa = false;
        for (const auto& o : floor->openings) {
          // A door must name this room as its parent and also have its centre within 0.05 of one
          // of the room's walls, measured on the floor plane.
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
    // Only ever set to true, so a later check that passes cannot hide an earlier failure.
    failed = true;
  }
  return true;
}

}  // namespace

// The result says whether the words were understood, not whether the check passed. words[0] is not
// examined here, so matching it is left to the caller.
bool PickMenuCommand(AppController& controller, const std::vector<std::string>& words, bool& failed) {
  if (words.size() == 3 && words[1] == "saved") return Saved(controller, words[2], failed);
  return false;
}

}  // namespace quill::desktop
