/*
 * Measures what the screen shows right now and prints a line for each layout rule it finds broken.
 * Command takes one Screen snapshot of draw order and topmost dim, walks that snapshot's root
 * canvases, and keeps the controls that pass IsControl and Reachable. Those controls are then
 * compared with the projected rooms, or with the screen, each other and the texts. Measurements
 * are brought to the same four-number pixel box, so Inside and Overlap decide every geometric
 * question with one shared tolerance. Faults are counted per line and end up in failed_, which
 * stays set once raised.
 */
#include "desktop/layout_checks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app_controller/app_controller.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/selectable.h"
#include "engine/widgets/ui_system.h"
#include "floor_scene/floor_displayer.h"
#include "floor_scene/room_controller.h"
#include "module/quill_module_scene.h"
#include "ui/base_popup_control.h"
#include "ui/themed_controls.h"

namespace quill::desktop {

namespace {

using Box = std::array<float, 4>;  // x0 y0 x1 y1, screen pixels from the bottom left

constexpr float kSlack = 2;  // pixels: rounding of layouts and of borders drawn on an edge

// Corners 0 and 2 are opposite, so two points give the box; min and max keep it ordered even if
// the projection flips an axis. Without a canvas, world x and y are taken as pixels.
Box ScreenBox(engine::SceneObject& o) {
  const auto c = engine::UseRect(o).WorldCorners();
  engine::Canvas* canvas = engine::Canvas::Of(o);
  const engine::Vector2 a = canvas ? canvas->WorldToScreen(c[0]) : engine::Vector2{c[0].x, c[0].y};
  const engine::Vector2 b = canvas ? canvas->WorldToScreen(c[2]) : engine::Vector2{c[2].x, c[2].y};
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The slack widens the outer box: against 0 to 100, an inner span of -2 to 102 passes and -3 to
// 100 does not.
bool Inside(const Box& inner, const Box& outer) {
  return inner[0] >= outer[0] - kSlack && inner[1] >= outer[1] - kSlack && inner[2] <= outer[2] + kSlack &&
         inner[3] <= outer[3] + kSlack;
}

// The shared strip must be wider than the slack on both axes. Spans 0 to 10 and 8 to 20 share 2
// pixels and only touch; 7 to 20 shares 3 and counts. Separate boxes give a negative strip.
bool Overlap(const Box& a, const Box& b) {
  return std::min(a[2], b[2]) - std::max(a[0], b[0]) > kSlack && std::min(a[3], b[3]) - std::max(a[1], b[1]) > kSlack;
}

std::string Format(const Box& b) {
  char s[96];
  std::snprintf(s, sizeof s, "(%.0f %.0f %.0f %.0f)", b[0], b[1], b[2], b[3]);
  return s;
}

// Spaces become underscores so that a printed name can be given back as a single script word. Only
// the direct parent is included, so equally named pairs elsewhere share one name.
std::string NameOf(const engine::SceneObject& o) {
  std::string name = (o.parent() ? o.parent()->name() + "/" : std::string()) + o.name();
  std::replace(name.begin(), name.end(), ' ', '_');
  return name;
}

// The high alpha limit leaves out groups that are still fading in or out.
bool Shown(engine::SceneObject& o) { return o.activeInHierarchy() && engine::GroupAlpha(o) > 0.9f; }

bool IsControl(engine::SceneObject& o) {
  if (auto* s = o.GetComponentOfKind<engine::Selectable>(); s && s->isActiveAndEnabled() && s->IsInteractable())
    return true;
  // Also reached when a Selectable exists but is disabled or not interactable; the trigger can
  // still make the object a control.
  auto* trigger = o.GetComponentOfKind<ZentTrigger>();
  return trigger && trigger->isActiveAndEnabled() && engine::GroupsInteractable(o);
}

// The search starts at the object itself and returns the nearest popup, so a nested popup wins
// over the one around it.
BasePopupControl* PopupOf(engine::SceneObject& o) {
  for (engine::SceneObject* p = &o; p; p = p->parent())
    if (auto* popup = p->GetComponentOfKind<BasePopupControl>()) return popup;
  return nullptr;
}

// A popup that may lie over other controls: one with a dim (it takes the screen) or with an arrow
// (it points at what it covers).
bool IsPopover(BasePopupControl* popup) {
  if (!popup) return false;
  if (engine::SceneObject* dim = popup->backgroundObject(); dim && dim->activeInHierarchy()) return true;
  for (engine::SceneObject* arrow : {popup->horizontalArrowRect.get(), popup->verticalArrowRect.get()})
    if (arrow && arrow->activeInHierarchy()) return true;
  return false;
}

// A snapshot: order and dim are filled once in the constructor, so an instance describes the scene
// only while nothing in it changes. Places compare as pairs, sorting order first and index second.
struct Screen {
  engine::Scene& scene;
  float w, h;
  // Draw order of every graphic: canvas sorting order, then the order within its canvas.
  std::map<const engine::Graphic*, std::pair<int, size_t>> order;
  // Starts far below ordinary sorting orders, so when no catcher is found the comparisons with it
  // hold nothing back.
  std::pair<int, size_t> dim{-1000000, 0};  // the topmost shown full-screen tap catcher

  explicit Screen(engine::Scene& s)
      : scene(s), w(static_cast<float>(s.screen.width)), h(static_cast<float>(s.screen.height)) {
    engine::UiSystem& ui = engine::UiSystem::Of(scene);
    for (engine::Canvas* canvas : ui.canvases()) {
      const std::vector<engine::Graphic*> graphics = ui.GraphicsOf(*canvas);
      for (size_t i = 0; i < graphics.size(); ++i) {
        engine::Graphic* g = graphics[i];
        // Recorded before the filter below, because DrawnAt also needs the places of graphics that
        // catch no taps.
        order[g] = {canvas->sortingOrder, i};
        if (!g->raycastTarget || !g->isActiveAndEnabled() || !Shown(g->gameObject()) ||
            !engine::GroupsBlockRaycasts(g->gameObject()))
          continue;
        const Box b = ScreenBox(g->gameObject());
        // Two percent may be missing at each edge: on a 1000 by 2000 screen the box must start by
        // 20 and 40 and reach 980 and 1960. The highest such graphic wins.
        if (b[0] <= 0.02f * w && b[1] <= 0.02f * h && b[2] >= 0.98f * w && b[3] >= 0.98f * h && order[g] > dim) dim = order[g];
      }
    }
  }

  // Where `o` is drawn: its own graphic, else its first drawn descendant's.
  std::optional<std::pair<int, size_t>> DrawnAt(engine::SceneObject& o) const {
    for (engine::SceneObject* d : o.Descendants(false))
      if (auto* g = d->GetComponentOfKind<engine::Graphic>(); g && g->isActiveAndEnabled())
        if (auto it = order.find(g); it != order.end()) return it->second;
    return std::nullopt;
  }

  // The module's screen canvases above the plan's overlays (3D scene UI and plan labels are left
  // out).
  std::vector<engine::SceneObject*> Roots() const {
    // Canvases with a parent are skipped here; walking the descendants of their root would
    // otherwise meet the same objects twice.
    std::vector<engine::SceneObject*> roots;
    for (engine::Canvas* canvas : engine::UiSystem::Of(scene).canvases())
      if (canvas->renderMode == engine::CanvasRenderMode::ScreenSpace && canvas->sortingOrder > CanvasOrder::kPlanUi &&
          canvas->gameObject().activeInHierarchy() && !canvas->gameObject().parent())
        roots.push_back(&canvas->gameObject());
    return roots;
  }

  // Shown, above the top dim, and whole inside the scroll viewport it is in (if any).
  bool Reachable(engine::SceneObject& o, const Box& box) const {
    if (!Shown(o) || !engine::GroupsBlockRaycasts(o)) return false;
    if (box[2] - box[0] < 2 || box[3] - box[1] < 2) return false;
    const auto at = DrawnAt(o);
    // The comparison includes equality, so the catcher itself is not counted as a control above
    // the dim.
    if (!at || *at <= dim) return false;
    if (const std::optional<engine::Rect> clip = engine::ClipRectOf(o)) {
      const Box c{clip->xMin(), clip->yMin(), clip->xMax(), clip->yMax()};
      // A control partly scrolled out of view is dropped here rather than reported later as a
      // fault.
      if (!Inside(box, c)) return false;
    }
    return true;
  }
};

// One reachable control, measured once so that the later comparisons reuse its box and place. The
// object is borrowed from the scene.
struct Control {
  engine::SceneObject* object;
  Box box;
  std::pair<int, size_t> drawnAt;
};

// The glyphs' box of a text as laid out in its rectangle (screen pixels).
Box GlyphBox(const engine::Text& text, const Box& box) {
  const engine::Rect r = text.rectTransform().rect();
  // Pixels per layout unit: a rectangle 200 wide shown 100 pixels wide gives 0.5. A rectangle
  // without width falls back to 1 to avoid dividing by zero.
  const float s = r.width > 0 ? (box[2] - box[0]) / r.width : 1;
  const std::vector<std::string> lines = text.Lines();
  float widest = 0;
  for (const std::string& line : lines)
    widest = std::max(widest, text.metrics().LineWidth(line, static_cast<float>(text.fontSize())));
  // A line's height holds the leading too: the glyphs take about its lower 70 %.
  const float lh = text.lineHeight();
  // Two lines of height 40 give 1.7 * 40 = 68 units, which is 34 pixels at scale 0.5.
  const float tall = lines.empty() ? 0 : (static_cast<float>(lines.size()) - 0.3f) * lh;
  const float gw = widest * s, gh = tall * s;
  // Relies on the alignment values running row by row, three to a row: value 5 gives column 2 and
  // row 1, so right and middle.
  const int a = static_cast<int>(text.alignment);
  const int column = a % 3, row = a / 3;  // left, centre, right; upper, middle, lower
  // The glyphs may be larger than the box, and the excess then falls on the side away from the
  // anchor, or on both sides when centred. A centred width of 60 in 100 to 200 starts at 120.
  const float x0 = column == 0 ? box[0] : column == 1 ? (box[0] + box[2] - gw) / 2 : box[2] - gw;
  const float y1 = row == 0 ? box[3] : row == 1 ? (box[1] + box[3] + gh) / 2 : box[1] + gh;
  return {x0, y1 - gh, x0 + gw, y1};
}

bool Allowed(const std::vector<std::string>& allow, const std::string& name) {
  return std::find(allow.begin(), allow.end(), name) != allow.end();
}

}  // namespace

// The result says only whether the line was recognised; a line with faults still returns true, and
// the failure is read from failed().
bool LayoutChecks::Command(engine::Scene& scene, AppController& controller, const std::vector<std::string>& words) {
  if (words.size() < 2 || words[0] != "expect" || (words[1] != "layout" && words[1] != "planclear")) return false;
  const Screen screen(scene);
  const Box whole{0, 0, screen.w, screen.h};
  std::vector<Control> controls;
  for (engine::SceneObject* root : screen.Roots())
    for (engine::SceneObject* o : root->Descendants(false)) {
      if (!IsControl(*o)) continue;
      const Box box = ScreenBox(*o);
      if (!screen.Reachable(*o, box)) continue;
      // Reachable has already rejected objects without a drawn place, so the optional holds a
      // value here.
      controls.push_back({o, box, *screen.DrawnAt(*o)});
    }
  int faults = 0;
  // Only prints and counts; each branch below must still turn the count into failed_ before it
  // returns.
  auto fault = [&](const std::string& what) {
    std::printf("expectation failed: expect %s: %s\n", words[1].c_str(), what.c_str());
    ++faults;
  };

  if (words[1] == "planclear") {
    FloorDisplayer* view = controller.currentDisplayer();
    engine::Camera* camera = controller.camera2D();
    if (!view || !camera || !camera->isActiveAndEnabled()) {
      fault("no plan shows in 2D");
    } else {
      int rooms = 0;
      for (const auto& room : view->roomControllers()) {
        if (!room || !room->room()) continue;
        // Starting inside out lets the first point set all four sides. A room without points stays
        // inside out and is skipped by the check after the loop.
        float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        for (engine::Vector2 p : room->FloorPoints()) {
          // Floor points are flat, so their y becomes the room's local z before the step to world
          // and then to screen.
          const engine::Vector3 s = camera->WorldToScreenPoint(room->transform().TransformPoint({p.x, 0, p.y}));
          x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
        }
        if (!(x1 >= x0)) continue;
        ++rooms;
        const Box b{x0, y0, x1, y1};
        const std::string name = room->room()->name();
        if (!Inside(b, whole)) fault("room " + name + " " + Format(b) + " leaves the screen");
        for (const Control& c : controls)
          if (Overlap(b, c.box)) {
            fault("room " + name + " " + Format(b) + " lies under " + NameOf(*c.object) + " " + Format(c.box));
            // One covering control is enough; a room yields at most one such fault, besides the
            // one for leaving the screen.
            break;
          }
      }
      // Without this, a floor with nothing to measure would pass.
      if (rooms == 0) fault("the floor shown has no room");
      std::printf("expect planclear: %d room(s), %d fault(s)\n", rooms, faults);
    }
    if (faults) failed_ = true;
    return true;
  }

  const std::vector<std::string> allow(words.begin() + 2, words.end());
  for (const Control& c : controls)
    if (!Inside(c.box, whole) && !Allowed(allow, NameOf(*c.object)))
      fault(NameOf(*c.object) + " " + Format(c.box) + " leaves the screen");
  for (size_t i = 0; i < controls.size(); ++i)
    for (size_t j = i + 1; j < controls.size(); ++j) {
      const Control* a = &controls[i];
      const Control* b = &controls[j];
      if (!Overlap(a->box, b->box)) continue;
      engine::SceneObject& oa = *a->object;
      engine::SceneObject& ob = *b->object;
      // Nested controls overlap by design, so a control and its ancestor are skipped along with
      // siblings.
      if (oa.IsChildOf(&ob) || ob.IsChildOf(&oa) || oa.parent() == ob.parent()) continue;
      // Only the pointers swap; oa and ob keep their first meaning, which does not matter to the
      // symmetric checks that use them.
      if (a->drawnAt > b->drawnAt) std::swap(a, b);  // b is drawn above a
      BasePopupControl* over = PopupOf(*b->object);
      // The exemption covers only what lies outside the popover: two overlapping controls within
      // the same popup are still compared. A null popup fails IsPopover first, so it is not
      // dereferenced.
      if (IsPopover(over) && !a->object->IsChildOf(&over->gameObject())) continue;
      if (Allowed(allow, NameOf(oa)) || Allowed(allow, NameOf(ob))) continue;
      fault(NameOf(*a->object) + " " + Format(a->box) + " and " + NameOf(*b->object) + " " + Format(b->box) +
            " overlap");
    }
  // Texts: every text shown above the dim (titles too), inside its own box and its control's.
  int texts = 0;
  for (engine::SceneObject* root : screen.Roots())
    for (engine::SceneObject* o : root->Descendants(false)) {
      auto* text = o->GetComponent<engine::Text>();
      // Empty and nearly transparent texts draw nothing worth measuring.
      if (!text || text->PlainText().empty() || !text->isActiveAndEnabled() || text->color().a < 0.3f) continue;
      const Box box = ScreenBox(*o);
      if (!Shown(*o) || box[2] - box[0] < 2) continue;
      const auto at = screen.DrawnAt(*o);
      if (!at || *at <= screen.dim) continue;
      std::optional<Box> clipBox;
      if (const std::optional<engine::Rect> clip = engine::ClipRectOf(*o)) {
        const Box c{clip->xMin(), clip->yMin(), clip->xMax(), clip->yMax()};
        if (!Overlap(box, c) || !Inside(box, c)) continue;  // scroll content outside its viewport
        clipBox = c;
      }
      // Counted before the allow list is consulted, so the printed total includes allowed texts.
      ++texts;
      const std::string name = NameOf(*o);
      if (Allowed(allow, name)) continue;
      // Under a mask only what the mask lets through is drawn.
      Box glyphs = GlyphBox(*text, box);
      if (clipBox)
        glyphs = {std::max(glyphs[0], (*clipBox)[0]), std::max(glyphs[1], (*clipBox)[1]),
                  std::min(glyphs[2], (*clipBox)[2]), std::min(glyphs[3], (*clipBox)[3])};
      if (!Inside(glyphs, box)) {
        fault("text \"" + text->PlainText() + "\" " + name + " draws " + Format(glyphs) + " outside its box " + Format(box));
        // A text that overflows its own box is reported once and not measured against its controls
        // as well.
        continue;
      }
      for (const Control& c : controls)
        if (o->IsChildOf(c.object) && !Inside(glyphs, c.box)) {
          fault("text \"" + text->PlainText() + "\" " + name + " draws " + Format(glyphs) + " outside " +
                NameOf(*c.object) + " " + Format(c.box));
          break;
        }
    }
  std::printf("expect layout: %zu control(s), %d text(s), %d fault(s)\n", controls.size(), texts, faults);
  if (faults) failed_ = true;
  return true;
}

}  // namespace quill::desktop
