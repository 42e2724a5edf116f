// Where a finger would tap a named control, as the screen shows it now.
//
// A script's "tapui NAME" does not press the control from code: it asks for the control's centre
// on screen and puts a finger down there, so the topmost thing under that point gets the press,
// as on a phone. The lookup refuses (with a reason naming what is in the way) when no finger
// could reach the control: it is hidden (inactive, transparent, of no size, scrolled out of its
// list's view), its centre is off screen, or another control covers that point.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/math.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace quill::desktop {

struct FingerTarget {
  // Where to put the finger down (screen pixels from the bottom left); none when no finger can
  // reach the control, `problem` then says why.
  std::optional<engine::Vector2> point;
  std::string problem;
  engine::SceneObject* control = nullptr;  // what the finger presses (or the refused control)
  bool disabled = false;                   // reached, but not interactable: the tap does nothing
};

// The control named `name`: an object of that name that takes presses (a button, toggle, list row
// or any pointer handler), else the pressable control around a shown text that reads `name`
// (underscores stand for spaces: "Single_Door"; a label with its own underscores, "Map_1", reads
// as written too). Among several, the first a finger can reach.
// Brings the layout up to date first, as the screen a finger sees has been laid out.
FingerTarget FindFingerTarget(engine::Scene& scene, std::string_view name);

// "Canvas/Bar/Button": the object's path from its root, for messages.
std::string ObjectPath(const engine::SceneObject& object);

}  // namespace quill::desktop
