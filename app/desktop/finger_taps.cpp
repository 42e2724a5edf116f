#include "desktop/finger_taps.h"

#include <cstdio>
#include <vector>

#include "engine/scene/scene.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/selectable.h"
#include "engine/widgets/ui_events.h"
#include "engine/widgets/ui_system.h"

namespace quill::desktop {
namespace {

using engine::SceneObject;
using engine::Vector2;

// Whether the object holds a pointer handler at all (on or off: an inactive control still counts,
// so that the message can say it is hidden rather than missing).
bool TakesPresses(const SceneObject& o) {
  for (const auto& c : o.components())
    if (dynamic_cast<engine::IPointerDownHandler*>(c.get()) || dynamic_cast<engine::IPointerClickHandler*>(c.get()))
      return true;
  return false;
}

SceneObject* PressableAround(SceneObject* o) {
  for (; o; o = o->parent())
    if (TakesPresses(*o)) return o;
  return nullptr;
}

// What a finger put down at `screen` presses, by the UI layer's own rule (UiSystem::PointerDown):
// the nearest down handler, else click handler, up from the topmost tap target there.
SceneObject* PressTarget(const engine::UiSystem& ui, Vector2 screen) {
  const engine::Graphic* hit = ui.Raycast(screen);
  SceneObject* from = hit ? &hit->gameObject() : nullptr;
  SceneObject* press = engine::FindHandlerObject<engine::IPointerDownHandler>(from);
  return press ? press : engine::FindHandlerObject<engine::IPointerClickHandler>(from);
}

std::string Point(Vector2 p) {
  char text[48];
  std::snprintf(text, sizeof text, "(%.0f, %.0f)", p.x, p.y);
  return text;
}

// One control to reach: `aim` is where the finger goes (the control, or the text that labels
// it), `control` what must get the press.
struct Candidate {
  SceneObject* aim;
  SceneObject* control;
};

// Where a finger reaches the candidate, or why it cannot.
FingerTarget Reach(engine::Scene& scene, engine::UiSystem& ui, const Candidate& c) {
  FingerTarget t;
  t.control = c.control;
  SceneObject& aim = *c.aim;
  if (!aim.activeInHierarchy()) {
    const SceneObject* off = &aim;  // the object whose switch hides it, nearest the root
    for (const SceneObject* o = &aim; o; o = o->parent())
      if (!o->activeSelf()) off = o;
    t.problem = off == &aim ? "hidden (inactive)" : "hidden (" + ObjectPath(*off) + " is inactive)";
    return t;
  }
  if (!engine::HandlerOn<engine::IPointerDownHandler>(*c.control) &&
      !engine::HandlerOn<engine::IPointerClickHandler>(*c.control)) {
    t.problem = "takes no taps (its control is switched off)";
    return t;
  }
  if (!engine::Canvas::Of(aim)) {
    t.problem = "not on a canvas";
    return t;
  }
  if (engine::GroupAlpha(aim) < 0.01f) {
    t.problem = "hidden (transparent)";
    return t;
  }
  if (!engine::GroupsBlockRaycasts(aim)) {
    t.problem = "takes no taps (a canvas group above lets them through)";
    return t;
  }
  const engine::Rect rect = engine::ScreenRectOf(engine::UseRect(aim));
  const Vector2 centre = rect.center();
  if (rect.width < 1 || rect.height < 1) {
    t.problem = "hidden (no size on screen)";
    return t;
  }
  const engine::Rect screen{0, 0, static_cast<float>(scene.screen.width), static_cast<float>(scene.screen.height)};
  if (!screen.Contains(centre)) {
    t.problem = "off screen (its centre " + Point(centre) + " is outside the " + std::to_string(scene.screen.width) +
                " x " + std::to_string(scene.screen.height) + " screen)";
    return t;
  }
  if (const auto clip = engine::ClipRectOf(aim); clip && !clip->Contains(centre)) {
    t.problem = "scrolled out of view (its centre " + Point(centre) + " is outside the view that clips it)";
    return t;
  }
  SceneObject* press = PressTarget(ui, centre);
  if (press == c.control) {
    t.point = centre;
    if (const auto* s = c.control->GetComponentOfKind<engine::Selectable>(); s && !s->IsInteractable()) t.disabled = true;
    return t;
  }
  const engine::Graphic* top = ui.Raycast(centre);
  if (!top) {
    t.problem = "hidden (nothing takes a tap at its centre " + Point(centre) + ")";
    return t;
  }
  t.problem = "covered by " + ObjectPath(top->gameObject()) + " at " + Point(centre);
  if (press && press != &top->gameObject()) t.problem += " (the tap goes to " + ObjectPath(*press) + ")";
  else if (!press) t.problem += " (which takes the tap and does nothing)";
  return t;
}

}  // namespace

std::string ObjectPath(const SceneObject& object) {
  std::string path = object.name();
  for (const SceneObject* o = object.parent(); o; o = o->parent()) path = o->name() + "/" + path;
  return path;
}

FingerTarget FindFingerTarget(engine::Scene& scene, std::string_view name) {
  engine::UiSystem& ui = engine::UiSystem::Of(scene);
  ui.RunLayoutPass();
  std::vector<Candidate> candidates;
  bool named = false;  // an object has the name, whether it takes presses or not
  for (SceneObject* root : scene.roots())
    for (SceneObject* o : root->Descendants(true))
      if (o->name() == name) {
        named = true;
        if (TakesPresses(*o)) candidates.push_back({o, o});
      }
  if (candidates.empty()) {
    // A shown label: what a user reads on the control (also when objects that take no taps bear
    // the name, as a device's 3D object bears the device's name that its list row shows).
    std::string label(name);
    for (char& ch : label)
      if (ch == '_') ch = ' ';
    for (SceneObject* root : scene.roots())
      for (SceneObject* o : root->Descendants(true)) {
        const auto* text = o->GetComponentOfKind<engine::Text>();
        if (!text || (text->text() != label && text->text() != name)) continue;
        if (SceneObject* control = PressableAround(o)) candidates.push_back({o, control});
      }
  }
  FingerTarget first;  // the reason to report: the first shown candidate's, else the first one's
  if (candidates.empty()) {
    first.problem = named ? "takes no taps (no button, toggle or other control of that name or label)"
                          : "no control of that name or label";
    return first;
  }
  bool shownFirst = false;
  for (size_t i = 0; i < candidates.size(); ++i) {
    FingerTarget t = Reach(scene, ui, candidates[i]);
    if (t.point) return t;
    const bool shown = candidates[i].aim->activeInHierarchy();
    if (i == 0 || (shown && !shownFirst)) first = std::move(t);
    shownFirst = shownFirst || shown;
  }
  if (candidates.size() > 1) first.problem += " (and " + std::to_string(candidates.size() - 1) + " more of that name)";
  return first;
}

}  // namespace quill::desktop
