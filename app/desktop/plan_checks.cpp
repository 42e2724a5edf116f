/*
 * Takes one script line, already split into words, finds what it names on the floor shown now and
 * prints whether the plan agrees. Command chooses the check from the words; the helpers above it
 * look elements up and work out their room or their middle. Outcomes of expectations pass through
 * Report, which remembers a failure in failed_. The return value tells only whether the line
 * belongs here, so a failed expectation still returns true and the verdict has to be read from
 * failed().
 */
#include "desktop/plan_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <span>

#include "app_controller/app_controller.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "floor_scene/decoration_element.h"
#include "floor_scene/device_element.h"
#include "floor_scene/floor_displayer.h"
#include "floor_scene/opening_element.h"
#include "floor_scene/room_controller.h"
#include "geometry/math_utils.h"
#include "model/decoration_model.h"
#include "model/device_model.h"
#include "model/linear_wall_model.h"
#include "model/location_model.h"
#include "model/opening_model.h"
#include "model/room_model.h"

namespace quill::desktop {
namespace {

// The first match wins when two rooms share a name. The pointer is borrowed from the displayer,
// and null when no room with a model has that name.
RoomController* RoomNamed(FloorDisplayer& view, const std::string& name) {
  for (const auto& r : view.roomControllers())
    if (r && r->room() && r->room()->name() == name) return r.get();
  return nullptr;
}

// An element by kind and name (rooms by name, devices by ID, doors, windows and furniture by
// their index in the floor's lists).
BaseActionElement* Element(FloorDisplayer& view, const std::string& kind, const std::string& name) {
  // strtoul stops at the first character it cannot read, so "2" counts as a number and "2a" does
  // not. An empty name also leaves `end` at the terminator, hence the separate test. "-1" wraps to
  // a huge index and is turned away by the size checks below.
  char* end = nullptr;
  const size_t index = std::strtoul(name.c_str(), &end, 10);
  const bool numbered = end && *end == '\0' && !name.empty();
  if (kind == "room") return RoomNamed(view, name);
  if (kind == "opening" && numbered && index < view.openingElements().size()) return view.openingElements()[index].get();
  if (kind == "decoration" && numbered && index < view.All3dDecorationElements().size())
    return view.All3dDecorationElements()[index].get();
  if (kind == "device") return view.FindDeviceElement(name);
  return nullptr;
}

// Goes from the ID the element's model stores to the room whose location carries that ID, and
// returns that room's name. An empty ID, or one that matches no room here, gives "-", the word a
// script uses for "in no room".
std::string RoomOf(FloorDisplayer& view, BaseActionElement& e) {
  std::string id;
  if (auto* o = dynamic_cast<OpeningElement*>(&e)) id = o->opening()->parentRoom;
  if (auto* d = dynamic_cast<DecorationElement*>(&e)) id = d->decoration()->parentRoom;
  if (auto* d = dynamic_cast<DeviceElement*>(&e)) id = d->device()->locationID();
  if (id.empty()) return "-";
  for (const auto& r : view.roomControllers())
    if (r && r->room() && r->room()->associatedLocation() && r->room()->associatedLocation()->ID() == id) return r->room()->name();
  return "-";
}

// The element's middle in world space: a room's floor centre, else its object's position.
engine::Vector3 Middle(FloorDisplayer& view, BaseActionElement& e) {
  // The floor points are 2D in the room's own space, so their y becomes z before the room's
  // transform takes the centre to world space.
  if (auto* room = dynamic_cast<RoomController*>(&e)) {
    const auto points = room->FloorPoints();
    const engine::Vector2 c = MathUtils::GetCenterPosition(std::span<const engine::Vector2>(points));
    return room->transform().TransformPoint({c.x, 0, c.y});
  }
  // The midpoint of the opening's segment, placed through the floor's transform: ends (1, 4) and
  // (3, 4) give x = 2, z = 4 on the plan.
  if (auto* o = dynamic_cast<OpeningElement*>(&e)) {
    const Segment2 s = o->opening()->segment();
    const engine::Vector2 m = (s.a + s.b) * 0.5f;
    return view.transform().TransformPoint({m.x, 0, m.y});
  }
  return e.transform().position();
}

}  // namespace

// Returns true whatever `ok` is, so Command can return it directly to say the line was recognised.
// Once set, failed_ stays set.
bool PlanChecks::Report(bool ok, const std::string& what) {
  std::printf("%s: %s\n", ok ? "expected" : "expectation failed", what.c_str());
  if (!ok) failed_ = true;
  return true;
}

bool PlanChecks::Command(AppController& controller, const std::vector<std::string>& words) {
  // words must hold at least one word, since words[0] is read before any size is checked.
  const bool expect = words[0] == "expect" && words.size() >= 3;
  const bool where = words[0] == "where" && (words.size() == 3 || words.size() == 4);
  if (!expect && !where) return false;
  const std::string& what = expect ? words[1] : words[0];
  static const char* const kKnown[] = {"walls", "minx", "lines", "openings", "pieces", "clear", "room", "angle", "where"};
  // Unknown words are turned away before the floor is looked up, so another handler's "expect"
  // line is passed on instead of failing here when no floor is shown.
  if (std::none_of(std::begin(kKnown), std::end(kKnown), [&](const char* k) { return what == k; })) return false;
  FloorDisplayer* view = controller.currentDisplayer();
  if (!view) return Report(false, what + ": no floor shown");
  char text[160];
  if (where) {
    BaseActionElement* e = Element(*view, words[1], words[2]);
    // The camera of the current mode is used, so the same element gives different pixels in 2D and
    // in 3D.
    engine::Camera* camera = controller.is2D() ? controller.camera2D() : controller.camera3D();
    if (!e || !camera) return Report(false, "where " + words[1] + " " + words[2] + ": not on this floor");
    const engine::Vector3 s = camera->WorldToScreenPoint(Middle(*view, *e));
    std::printf("where %s %s: %.0f %.0f\n", words[1].c_str(), words[2].c_str(), s.x, s.y);
    // MARK is ignored when no shots folder was given. The error_code overload keeps a folder that
    // cannot be made from throwing. The file gets the coordinates as the stream writes them, while
    // the line printed above rounds to whole pixels.
    if (words.size() == 4 && shots_) {
      std::error_code ec;
      std::filesystem::create_directories(*shots_, ec);
      std::ofstream(*shots_ / (words[3] + ".point")) << s.x << " " << s.y << "\n";
    }
    return true;
  }
  if (what == "walls" && (words.size() == 4 || words.size() == 5)) {
    RoomController* room = RoomNamed(*view, words[2]);
    if (!room) return Report(false, "no room " + words[2]);
    int hidden = 0;
    // Hidden walls are part of N as well: "expect walls A 5 1" wants five walls in all, one of
    // them hidden. Without H the hidden count is printed but not judged.
    for (const auto& w : room->room()->linearWalls()) hidden += w->isHidden() ? 1 : 0;
    const int n = static_cast<int>(room->room()->linearWalls().size());
    std::snprintf(text, sizeof text, "%s has %d walls, %d hidden", words[2].c_str(), n, hidden);
    const bool hiddenAsSaid = words.size() == 4 || hidden == std::atoi(words[4].c_str());
    return Report(n == std::atoi(words[3].c_str()) && hiddenAsSaid, text);
  }
  if (what == "minx" && words.size() == 4) {
    RoomController* room = RoomNamed(*view, words[2]);
    if (!room) return Report(false, "no room " + words[2]);
    // A room without walls keeps this start value, so it fails against any ordinary X.
    float minX = 1e9f;
    for (const auto& w : room->room()->linearWalls()) minX = std::min({minX, w->start().x, w->end().x});
    std::snprintf(text, sizeof text, "%s starts at x = %.4f", words[2].c_str(), minX);
    // With X = 1.2, a room starting at 1.2004 passes and one at 1.202 fails.
    return Report(std::fabs(minX - static_cast<float>(std::atof(words[3].c_str()))) < 1e-3f, text);
  }
  if ((what == "lines" || what == "openings" || what == "pieces") && words.size() == 3) {
    // Guide lines are counted on the controller, the other two on the floor. An N that is not a
    // number reads as 0.
    const size_t n = what == "lines" ? controller.adsorbingLineGOs().size()
                     : what == "openings" ? view->openingElements().size()
                                          : view->All3dDecorationElements().size();
    std::snprintf(text, sizeof text, "%zu %s", n, what == "lines" ? "guide lines" : what == "openings" ? "doors and windows" : "pieces of furniture");
    return Report(n == std::strtoul(words[2].c_str(), nullptr, 10), text);
  }
  if (what == "clear" && words.size() == 4) {
    // A bad index gives null from Element, and dynamic_cast passes null through, so the one test
    // below covers both a missing and a mistyped element.
    auto* a = dynamic_cast<OpeningElement*>(Element(*view, "opening", words[2]));
    auto* b = dynamic_cast<OpeningElement*>(Element(*view, "opening", words[3]));
    if (!a || !b) return Report(false, "no openings " + words[2] + " and " + words[3]);
    const bool overlap = MathUtils::TwoSegmentIsCollinearAndIntersect(a->opening()->segment(), b->opening()->segment());
    return Report(!overlap, "openings " + words[2] + " and " + words[3] + (overlap ? " overlap" : " are clear"));
  }
  if (what == "room" && words.size() == 5) {
    BaseActionElement* e = Element(*view, words[2], words[3]);
    if (!e) return Report(false, "no " + words[2] + " " + words[3]);
    const std::string room = RoomOf(*view, *e);
    return Report(room == words[4], words[2] + " " + words[3] + " lies in " + room);
  }
  if (what == "angle" && words.size() == 4) {
    auto* piece = dynamic_cast<DecorationElement*>(Element(*view, "decoration", words[2]));
    if (!piece) return Report(false, "no decoration " + words[2]);
    // Compared as the model stores it, without wrapping: -90 and 270 count as different angles.
    const float angle = piece->decoration()->rotationEuler.y;
    std::snprintf(text, sizeof text, "decoration %s turned %.2f", words[2].c_str(), angle);
    return Report(std::fabs(angle - static_cast<float>(std::atof(words[3].c_str()))) < 0.01f, text);
  }
  // A known word with the wrong number of arguments ends up here and is reported as not one of
  // these lines.
  return false;
}

}  // namespace quill::desktop
