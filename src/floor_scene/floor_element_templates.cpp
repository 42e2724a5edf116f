/*
 * Builds the scene objects for a room and for a wall in code and registers a builder for each by
 * name. A room gets a flat title canvas and a copy of the wall builder, with which it can make its
 * own walls later. A wall gets its drag icon, its split marker and menu, and a length hint.
 * Builders look up the other templates they need when they run, not when they are registered, so
 * the order of registration does not matter as long as all are registered before the first build.
 * Canvases and sizes draw on the registered plan controller, which should be in place by then.
 */
#include "floor_scene/floor_element_templates.h"

#include <cmath>
#include <algorithm>
#include <memory>

#include "engine/scene/scene.h"
#include "engine/scene/texture.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/rect_transform.h"
#include "floor_scene/floor_scene_templates.h"
#include "floor_scene/length_hints.h"
#include "floor_scene/room_controller.h"
#include "floor_scene/wall_element.h"
#include "floor_scene/zent_2d_alert.h"

namespace quill {

using engine::RectTransform;
using engine::Scene;
using engine::SceneObject;

namespace {

// A plan canvas lying on the floor, drawn by the plan camera.
RectTransform& FlatCanvas(Scene& scene, const char* name, SceneObject* parent) {
  SceneObject& o = scene.CreateObject(name, parent);
  RectTransform& rect = engine::UseRect(o);
  rect.SetSizeDelta({1, 1});
  rect.SetLocalEulerAngles({90, 0, 0});
  auto& canvas = o.AddComponent<engine::Canvas>();
  canvas.renderMode = engine::CanvasRenderMode::WorldSpace;
  // The camera is read once, at build time; without a controller the canvas is left with no camera
  // of its own.
  if (IPlanController* controller = IPlanController::instance()) canvas.worldCamera = controller->camera2D();
  return rect;
}

RectTransform& FillRect(Scene& scene, const char* name, SceneObject* parent) {
  SceneObject& o = scene.CreateObject(name, parent);
  RectTransform& rect = engine::UseRect(o);
  // Anchors on the parent's opposite corners with no extra size make the rectangle follow the
  // parent whenever it is resized.
  rect.SetAnchorMin({0, 0});
  rect.SetAnchorMax({1, 1});
  rect.SetSizeDelta({0, 0});
  return rect;
}

// The drag icon: an accent disc with a white two-headed arrow across it.
std::shared_ptr<engine::Sprite> PanIconSprite() {
  // The static's initialiser draws the texture on the first call; all walls then share the one
  // sprite.
  static const std::shared_ptr<engine::Sprite> sprite = [] {
    constexpr int n = 72;
    auto texture = std::make_shared<engine::Texture>();
    texture->name = "plan_wall_pan";
    texture->width = texture->height = n;
    texture->pixels.assign(n * n * 4, 0);
    // The centre of 72 pixels lies between two of them, at 35.5; the radius of 35 leaves a margin
    // of one pixel for the soft edge.
    const float c = (n - 1) / 2.0f, r = n / 2.0f - 1;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const float dx = x - c, dy = y - c;
        const float d = std::sqrt(dx * dx + dy * dy);
        // Coverage falls from 1 to 0 over one pixel at the rim: 0.5 at distance 35 and 0 from 35.5
        // on. Pixels skipped below keep the transparent black they were filled with.
        const float disc = std::clamp(r - d + 0.5f, 0.0f, 1.0f);
        if (disc <= 0) continue;
        // Shaft and arrow heads, along the canvas's x (the room turns it across the wall).
        const float ax = std::abs(dx);
        const bool shaft = std::abs(dy) <= 2.5f && ax <= 20;
        // Each head narrows outwards: at 10 pixels from the centre it reaches 10.8 to either side,
        // at 22 it ends in a point. Working with the absolute x draws both heads at once.
        const bool head = ax >= 10 && ax <= 22 && std::abs(dy) <= (22 - ax) * 0.9f;
        const size_t i = (static_cast<size_t>(y) * n + x) * 4;
        if (shaft || head) {
          texture->pixels[i] = texture->pixels[i + 1] = texture->pixels[i + 2] = 255;
        } else {
          texture->pixels[i] = 0x00, texture->pixels[i + 1] = 0x88, texture->pixels[i + 2] = 0xE3;
        }
        texture->pixels[i + 3] = static_cast<uint8_t>(disc * 255);
      }
    return engine::Sprite::Create(texture, "plan_wall_pan", 100);
  }();
  return sprite;
}

// Never returns null: if the template is not registered or builds nothing, a bare object with the
// right name stands in. BuildWall relies on this when it calls SetActive on the result directly.
SceneObject* Hint(engine::TemplateRegistry& registry, Scene& scene, SceneObject* parent, const char* name) {
  const engine::TemplateBuilder* builder = registry.Find("WallLengthHintView");
  SceneObject* hint = builder ? (*builder)(scene, parent) : nullptr;
  if (!hint) hint = &scene.CreateObject(name, parent);
  hint->SetName(name);
  return hint;
}

SceneObject* BuildWall(engine::TemplateRegistry& registry, Scene& scene, SceneObject* parent) {
  SceneObject& root = scene.CreateObject("Wall", parent);
  RectTransform& pan = FlatCanvas(scene, "PanIconCanvas", &root);
  RectTransform& icon = FillRect(scene, "Icon", &pan.gameObject());
  auto& image = icon.gameObject().AddComponent<engine::Image>();
  image.SetSprite(PanIconSprite());
  // The icon is only a picture and must not take pointer hits from what lies under it.
  image.raycastTarget = false;
  RectTransform& breakpoint = FlatCanvas(scene, "BreakpointCanvas", &root);
  RectTransform& marker = FillRect(scene, "Marker", &breakpoint.gameObject());
  auto& dot = marker.gameObject().AddComponent<engine::Image>();
  dot.SetColor(engine::Color::FromRgb(kPlanAccentColor));
  dot.raycastTarget = false;
  SceneObject& menu = scene.CreateObject("BreakPointMenuController", &breakpoint.gameObject());
  menu.AddComponent<BreakPointMenuController>();
  // Hiding the canvas also hides the marker and the split menu below it.
  breakpoint.gameObject().SetActive(false);
  // A wall's length shows while a neighbouring wall is dragged (the room shows and hides it).
  Hint(registry, scene, &root, "WallLengthHintView")->SetActive(false);
  // The split's part hints are made on the first split. Each is anchored at its part's start and
  // drawn from there, so its number sits mid-part.
  if (const engine::TemplateBuilder* builder = registry.Find("WallLengthHintView"))
    root.AddComponent<WallPartHintSource>().build = [build = *builder](Scene& scene, SceneObject* parent) -> SceneObject* {
      SceneObject* hint = build(scene, parent);
      // The closure holds its own copy of the builder, so it does not depend on the pointer that
      // Find returned. A hint that is null or has no view is passed on unchanged.
      if (auto* view = hint ? hint->GetComponent<WallLengthHintView>() : nullptr) view->drawFromSide = true;
      return hint;
    };
  return &root;
}

SceneObject* BuildRoom(engine::TemplateRegistry& registry, Scene& scene, SceneObject* parent) {
  SceneObject& root = scene.CreateObject("Room", parent);
  SceneObject& anchor = scene.CreateObject("RoomTitle", &root);
  RectTransform& canvas = FlatCanvas(scene, "RoomTitleCanvas", &anchor);
  // Undoes the 1 by 1 size FlatCanvas gives; the text keeps its own 600 by 60 rectangle around the
  // canvas's origin.
  canvas.SetSizeDelta({0, 0});
  // UI units are screen pixels at zoom 1, so the title's size reads in pixels.
  IPlanController* controller = IPlanController::instance();
  // Without a controller a pixel counts as 0.01 world units, which makes the 600 by 60 text
  // rectangle 6 by 0.6 units.
  const float perPixel = controller ? controller->ScreenSizeToWorld2D(1) * controller->floor2DScale() : 0.01f;
  canvas.SetLocalScale({perPixel, perPixel, perPixel});
  RectTransform& textRect = engine::UseRect(scene.CreateObject("Text", &canvas.gameObject()));
  textRect.SetSizeDelta({600, 60});
  auto& text = textRect.gameObject().AddComponent<engine::Text>();
  text.richText = false;
  text.alignment = engine::TextAnchor::MiddleCenter;
  text.SetColor(engine::Color::FromRgb(kPlanTextColor));
  auto& room = root.AddComponent<RoomController>();
  room.roomTitleCanvas = &canvas.gameObject();
  // The canvas starts hidden; the room holds it in roomTitleCanvas and can show it from there.
  canvas.gameObject().SetActive(false);
  if (const engine::TemplateBuilder* wall = registry.Find("WallTemplate")) room.wallSegmentTemplate = *wall;
  return &root;
}

}  // namespace

// The builders keep a pointer to the registry, so it must stay at the same address for as long as
// they can be called.
void RegisterFloorElementTemplates(engine::TemplateRegistry& registry) {
  engine::TemplateRegistry* r = &registry;
  registry.Register("WallTemplate", [r](Scene& scene, SceneObject* parent) { return BuildWall(*r, scene, parent); });
  registry.Register("RoomTemplate", [r](Scene& scene, SceneObject* parent) { return BuildRoom(*r, scene, parent); });
  RegisterZent2DAlertTemplates(registry);
}

}  // namespace quill
