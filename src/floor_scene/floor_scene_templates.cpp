/*
 * Builds the plan's length hints and the furniture selection frame out of nested rectangles,
 * images, texts and line renderers, and registers them together with the other floor templates.
 * Each builder creates a root, adds the view component, and fills that component's pointers with
 * the children it makes, so the component never has to search for them by name. Small helpers
 * carry the shared work: world-space canvases, tinted images, stretched rectangles, edge strips
 * and sprites drawn in memory. Handle and frame sizes are given in pixels and multiplied by the
 * plan's pixel size once, when the object is built. The selection frame reuses the wall hint's
 * builder for its width and depth.
 */
#include "floor_scene/floor_scene_templates.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/scene.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/graphic.h"
#include "floor_scene/floor_element_templates.h"
#include "floor_scene/device_template.h"
#include "floor_scene/furniture_models.h"
#include "floor_scene/length_hints.h"
#include "floor_scene/opening_templates.h"
#include "floor_scene/plan_interfaces.h"
#include "floor_scene/selection_frames.h"
#include "floor_scene/tool_menu_templates.h"
#include "ui/style.h"

namespace quill {

using namespace style;

using engine::Vector3;

namespace {

// World units, unlike the pixel constants below, which are multiplied by PixelSize before use.
constexpr float kHintPanelHeight = 0.4f;
constexpr float kHandlePixels = 44;
constexpr float kHandleTouchPixels = 132;
constexpr float kFrameLinePixels = 2;

Color TextColor(float alpha = 1) { return LightOf(Role::Text).WithAlpha(alpha); }
Color AccentColor(float alpha = 1) { return LightOf(Role::Accent).WithAlpha(alpha); }

float PixelSize(SceneObject* parent) { return PlanPixelSize(parent ? &parent->transform() : nullptr); }

RectTransform& Rect(Scene& scene, const char* name, SceneObject* parent) {
  SceneObject& o = scene.CreateObject(name, parent);
  return engine::UseRect(o);
}

// A world-space canvas drawn by the plan camera (the main camera until the controller has one).
RectTransform& WorldCanvas(Scene& scene, const char* name, SceneObject* parent) {
  RectTransform& rect = Rect(scene, name, parent);
  // A canvas of no size is just an origin: its children are laid out by their own sizes around it.
  rect.SetSizeDelta({0, 0});
  auto& canvas = rect.gameObject().AddComponent<engine::Canvas>();
  canvas.renderMode = engine::CanvasRenderMode::WorldSpace;
  if (IPlanController* controller = IPlanController::instance()) canvas.worldCamera = controller->camera2D();
  return rect;
}

Image& AddImage(RectTransform& rect, Color color) {
  Image& image = rect.gameObject().AddComponent<Image>();
  image.SetColor(color);
  // Images here are for show; touches go to separate rectangles with mesh colliders, so an image
  // must not catch them first.
  image.raycastTarget = false;
  return image;
}

// Fills the part of the parent between the two anchor fractions, the whole of it by default. It
// resets the size and position, so any margin has to be set after this call.
void Stretch(RectTransform& rect, Vector2 min = {0, 0}, Vector2 max = {1, 1}) {
  rect.SetAnchors(min, max);
  rect.SetSizeDelta({0, 0});
  rect.SetAnchoredPosition({0, 0});
}

// Four edge strips of `thickness` inside `parent`'s rectangle.
void Outline(Scene& scene, SceneObject* parent, float thickness, Color color) {
  // Each strip's pivot sits on the edge it belongs to, so its thickness grows inwards and the
  // outline never goes beyond the parent. The zero in a size means "as long as the edge", through
  // the stretched anchors.
  struct Edge {
    const char* name;
    Vector2 min, max, pivot, size;
  };
  for (const Edge& e : {Edge{"Top", {0, 1}, {1, 1}, {0.5f, 1}, {0, thickness}},
                        Edge{"Bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, thickness}},
                        Edge{"Left", {0, 0}, {0, 1}, {0, 0.5f}, {thickness, 0}},
                        Edge{"Right", {1, 0}, {1, 1}, {1, 0.5f}, {thickness, 0}}}) {
    RectTransform& r = Rect(scene, e.name, parent);
    r.SetAnchors(e.min, e.max);
    r.SetPivot(e.pivot);
    r.SetSizeDelta(e.size);
    r.SetAnchoredPosition({0, 0});
    AddImage(r, color);
  }
}

// A white triangle pointing up (+y), drawn once: the front arrow's sprite.
std::shared_ptr<engine::Sprite> ArrowSprite() {
  // The static is filled on the first call, and every later frame gets the same sprite.
  static const std::shared_ptr<engine::Sprite> sprite = [] {
    auto texture = std::make_shared<engine::Texture>();
    texture->name = "plan_front_arrow";
    texture->width = 48;
    texture->height = 32;
    texture->pixels.assign(48 * 32 * 4, 0);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 48; ++x) {
        // Coverage of a 4x4 sub-sample grid inside the triangle (0,0)-(48,0)-(24,32).
        int inside = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx) {
            // Samples sit at the middle of their sub-cells: for x = 0 at 0.125, 0.375, 0.625 and
            // 0.875.
            const float px = x + (sx + 0.5f) / 4, py = y + (sy + 0.5f) / 4;
            // The slope of both sides in one test: the limit is 32 at the middle (px = 24), 16 at
            // px = 12 and 0 at the two lower corners.
            if (py <= 32 * (1 - std::abs(px - 24) / 24)) ++inside;
          }
        const size_t i = (static_cast<size_t>(y) * 48 + x) * 4;
        // All pixels are white and the shape lives in alpha alone, so the image's colour can tint
        // the arrow.
        texture->pixels[i] = texture->pixels[i + 1] = texture->pixels[i + 2] = 255;
        // Of 16 samples, all inside gives 255, 8 gives 127 and none gives 0.
        texture->pixels[i + 3] = static_cast<uint8_t>(inside * 255 / 16);
      }
    return engine::Sprite::Create(texture, "plan_front_arrow", 100);
  }();
  return sprite;
}

// A white disc, drawn once: the handles' rings and dots.
std::shared_ptr<engine::Sprite> DiscSprite() {
  static const std::shared_ptr<engine::Sprite> sprite = [] {
    constexpr int n = 64;
    auto texture = std::make_shared<engine::Texture>();
    texture->name = "plan_handle_disc";
    texture->width = texture->height = n;
    // Starts as opaque white; the loop below replaces only the alpha of each pixel.
    texture->pixels.assign(n * n * 4, 255);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const float d = std::hypot(x + 0.5f - n / 2.0f, y + 0.5f - n / 2.0f);
        // A soft rim one pixel wide. In the corner pixel the distance is about 44.5 against a
        // radius of 32, so coverage clamps to 0; at the centre it clamps to 1.
        const float coverage = std::clamp(n / 2.0f - d + 0.5f, 0.0f, 1.0f);
        texture->pixels[(static_cast<size_t>(y) * n + x) * 4 + 3] = static_cast<uint8_t>(coverage * 255);
      }
    return engine::Sprite::Create(texture, "plan_handle_disc", 100);
  }();
  return sprite;
}

// ---- Hints ----------------------------------------------------------------------------------

SceneObject* BuildWallLengthHint(Scene& scene, SceneObject* parent, const char* name) {
  // Only the anchor below is switched off at the end. The root stays active, so the view component
  // on it is not disabled along with what it draws.
  SceneObject& root = scene.CreateObject(name, parent);
  auto& hint = root.AddComponent<WallLengthHintView>();
  hint.width = kHintPanelHeight;

  RectTransform& anchor = WorldCanvas(scene, "Anchor", &root);
  anchor.SetLocalEulerAngles({90, 0, 0});
  // The view's fields are wired up here by hand; a child that is renamed keeps working, but one
  // that is rebuilt has to be assigned again.
  hint._anchor = &anchor;
  RectTransform& panel = Rect(scene, "PanelContent", &anchor.gameObject());
  panel.SetSizeDelta({1, kHintPanelHeight});
  hint._panelContent = &panel;

  RectTransform& body = Rect(scene, "BodyLine", &panel.gameObject());
  // Anchored from the left to the right edge at half height, so the line grows with the panel's
  // width and only its thickness of 0.02 is fixed.
  body.SetAnchors({0, 0.5f}, {1, 0.5f});
  body.SetSizeDelta({0, 0.02f});
  AddImage(body, TextColor());
  hint._bodyLine = &body;

  RectTransform& plate = Rect(scene, "TextBackground", &panel.gameObject());
  // Created after the line and before the text: later siblings draw over earlier ones, so the
  // plate interrupts the line behind the number.
  plate.SetSizeDelta({0.4f, kHintPanelHeight});
  hint._textBackground = &AddImage(plate, Color::white);

  RectTransform& textRect = Rect(scene, "Text", &panel.gameObject());
  textRect.SetSizeDelta({600, 60});
  auto& text = textRect.gameObject().AddComponent<engine::Text>();
  text.SetFontSize(kHintFontPixels);
  text.SetColor(TextColor());
  text.alignment = engine::TextAnchor::MiddleCenter;
  // Overflow in both directions lets a long number run past its rectangle instead of being wrapped
  // or cut.
  text.horizontalOverflow = engine::HorizontalWrapMode::Overflow;
  text.verticalOverflow = engine::VerticalWrapMode::Overflow;
  text.richText = false;
  hint._text_view = &text;

  // The end marks hang under the anchor, not the panel, so a change of the panel's size does not
  // stretch them. The name also decides which field of the view receives the rectangle, so the two
  // strings must stay in step with the test at the end of the loop.
  for (const char* endName : {"HeadLine", "TailLine"}) {
    RectTransform& end = Rect(scene, endName, &anchor.gameObject());
    auto& line = end.gameObject().AddComponent<engine::LineRenderer>();
    line.startColor = line.endColor = TextColor();
    line.numCapVertices = 5;
    (std::string_view(endName) == "HeadLine" ? hint._headLine : hint._tailLine) = &end;
  }
  // Hidden until its first refresh decides.
  anchor.gameObject().SetActive(false);
  return &root;
}

SceneObject* BuildRoomLengthHint(Scene& scene, SceneObject* parent) {
  // The same idea as the wall hint, but with one line renderer for the whole line and a separate
  // canvas for the number. Both children start hidden while the root with its view stays active.
  SceneObject& root = scene.CreateObject("RoomLengthHintView", parent);
  auto& hint = root.AddComponent<RoomLengthHintView>();
  SceneObject& lineObject = scene.CreateObject("line_body", &root);
  auto& line = lineObject.AddComponent<engine::LineRenderer>();
  // Points are read in the object's own space, so the line moves along when the hint is moved.
  line.useWorldSpace = false;
  line.startColor = line.endColor = TextColor();
  line.numCapVertices = 5;
  line.numCornerVertices = 2;
  RectTransform& container = WorldCanvas(scene, "text_container", &root);
  RectTransform& textRect = Rect(scene, "Text", &container.gameObject());
  textRect.SetSizeDelta({600, 60});
  auto& text = textRect.gameObject().AddComponent<engine::Text>();
  text.SetFontSize(kHintFontPixels);
  text.SetColor(TextColor());
  text.alignment = engine::TextAnchor::MiddleCenter;
  text.horizontalOverflow = engine::HorizontalWrapMode::Overflow;
  text.verticalOverflow = engine::VerticalWrapMode::Overflow;
  text.richText = false;
  hint.text_view = &text;
  // Hidden until its first refresh decides.
  lineObject.SetActive(false);
  // The canvas goes off as well as the line, so a new hint shows neither a stray line nor an empty
  // number.
  container.gameObject().SetActive(false);
  return &root;
}

// ---- Furniture frame ------------------------------------------------------------------------

SceneObject* Corner(Scene& scene, SceneObject* parent, const char* name, Vector2 at) {
  // A marker without size, pinned to a fraction of the parent: {0, 1} is the upper left corner. It
  // follows the frame when the bounds are resized, so its position can be read as the corner's.
  RectTransform& r = Rect(scene, name, parent);
  r.SetAnchors(at, at);
  r.SetSizeDelta({0, 0});
  r.SetAnchoredPosition({0, 0});
  return &r.gameObject();
}

// A round handle: a white ring round an accent disc, over a larger touch rectangle with its
// touch box.
SceneObject* Handle(Scene& scene, SceneObject* parent, const char* name, float px, RectTransform*& touchRect,
                    engine::MeshCollider*& touchMesh) {
  // Touch rectangle and collider are handed back through the two reference parameters, so each
  // call fills the caller's own fields. The touch area is three times as wide as the visible
  // handle, 132 pixels against 44.
  RectTransform& handle = Rect(scene, name, parent);
  handle.SetSizeDelta({kHandlePixels * px, kHandlePixels * px});
  RectTransform& ring = Rect(scene, "Ring", &handle.gameObject());
  Stretch(ring);
  AddImage(ring, Color::white).SetSprite(DiscSprite());
  RectTransform& disc = Rect(scene, "Disc", &handle.gameObject());
  Stretch(disc);
  // Must follow Stretch, which sets the size back to zero. Taking 8 pixels off the full size
  // leaves a disc of 36 in a ring of 44, so 4 pixels of white show all round.
  disc.SetSizeDelta({-8 * px, -8 * px});
  AddImage(disc, AccentColor()).SetSprite(DiscSprite());
  RectTransform& dot = Rect(scene, "Dot", &handle.gameObject());
  dot.SetSizeDelta({12 * px, 12 * px});
  AddImage(dot, Color::white).SetSprite(DiscSprite());
  RectTransform& touch = Rect(scene, "TouchRect", &handle.gameObject());
  touch.SetSizeDelta({kHandleTouchPixels * px, kHandleTouchPixels * px});
  touchRect = &touch;
  // The collider gets no mesh here; the selection box receives the pointer along with the
  // rectangle.
  touchMesh = &touch.gameObject().AddComponent<engine::MeshCollider>();
  return &handle.gameObject();
}

SceneObject* BuildDecorationSelectBox(Scene& scene, SceneObject* parent) {
  SceneObject& root = scene.CreateObject("DecorationSelectBox", parent);
  auto& box = root.AddComponent<DecorationSelectBox>();
  RectTransform& canvas = WorldCanvas(scene, "Canvas", &root);
  canvas.SetLocalEulerAngles({90, 0, 0});
  // Measured once for the canvas, so all pixel sizes below belong to the same scale.
  const float px = PixelSize(&canvas.gameObject());

  RectTransform& bounds = Rect(scene, "BoxBounds", &canvas.gameObject());
  // The 1 by 1 size is a start value. Frame, pan area, arrow and corner markers are anchored to
  // these bounds and follow when they change.
  bounds.SetSizeDelta({1, 1});
  box.boxBoundsRect = &bounds;
  SceneObject* b = &bounds.gameObject();

  RectTransform& back = Rect(scene, "BackView", b);
  Stretch(back);
  // A faint fill with a full-strength outline as its child, so switching backView shows or hides
  // both together; lineView below is an outline alone.
  AddImage(back, AccentColor(0.08f));
  Outline(scene, &back.gameObject(), kFrameLinePixels * px, AccentColor());
  box.backView = &back.gameObject();

  RectTransform& lineView = Rect(scene, "LineView", b);
  Stretch(lineView);
  Outline(scene, &lineView.gameObject(), kFrameLinePixels * px, AccentColor(0.6f));
  box.lineView = &lineView.gameObject();

  RectTransform& backPan = Rect(scene, "BackPanRect", b);
  // The pan area has no image, just a rectangle over the whole bounds with a collider to receive
  // drags.
  Stretch(backPan);
  box.backPanRect = &backPan;
  box.backMesh = &backPan.gameObject().AddComponent<engine::MeshCollider>();

  RectTransform& arrow = Rect(scene, "ArrowImage", b);
  arrow.SetAnchors({0.5f, 0}, {0.5f, 0});
  arrow.SetSizeDelta({20 * px, 12 * px});
  // Anchored to the middle of the lower edge and moved 12 pixels outwards. The canvas lies flat,
  // so this lower edge is the piece's front.
  arrow.SetAnchoredPosition({0, -12 * px});
  Image& arrowImage = AddImage(arrow, AccentColor());
  arrowImage.SetSprite(ArrowSprite());
  // The sprite points up, away from the front edge below it.
  box.arrowImage = &arrowImage;

  box.lt = Corner(scene, b, "lt", {0, 1});
  box.lb = Corner(scene, b, "lb", {0, 0});
  box.rt = Corner(scene, b, "rt", {1, 1});
  box.rb = Corner(scene, b, "rb", {1, 0});
  // A second name for the same object as rb, not another marker.
  box.rightBottomCorner = box.rb;

  // The handles hang under the canvas and not under the bounds, so resizing the bounds does not
  // stretch them. They are given no position here.
  box.panHandler = Handle(scene, &canvas.gameObject(), "PanHandler", px, box.panHandlerRect, box.PanMesh);
  box.enlargeHandler = Handle(scene, &canvas.gameObject(), "EnlargeHandler", px, box.enlargeHandlerRect, box.ScaleMesh);
  box.rotationHandler =
      Handle(scene, &canvas.gameObject(), "RotationHandler", px, box.rotationHandlerRect, box.RotationMesh);

  // The hints' containers lie in the frame's own plane; the depth hint runs along local z.
  SceneObject& horizon = scene.CreateObject("HorizonRect", &root);
  SceneObject& vertical = scene.CreateObject("VerticalRect", &root);
  box.HorizonRect = &horizon.transform();
  box.VerticalRect = &vertical.transform();
  // Two ordinary wall hints under other names; the lookups below rely on that builder putting its
  // view on the root.
  SceneObject* width = BuildWallLengthHint(scene, &horizon, "HorizonHintView");
  SceneObject* depth = BuildWallLengthHint(scene, &vertical, "VerticalHintView");
  depth->transform().SetLocalEulerAngles({0, -90, 0});
  box.HorizonHintView = width->GetComponent<WallLengthHintView>();
  box.VerticalHintView = depth->GetComponent<WallLengthHintView>();
  return &root;
}

}  // namespace

// Registers plain functions that capture nothing, then lets the other template groups add theirs
// to the same registry. A room or wall can be built once this has run, since it finds its hint
// template here by name.
void RegisterFloorSceneTemplates(engine::TemplateRegistry& registry) {
  registry.Register("RoomLengthHintView", [](Scene& scene, SceneObject* parent) { return BuildRoomLengthHint(scene, parent); });
  registry.Register("WallLengthHintView", [](Scene& scene, SceneObject* parent) {
    return BuildWallLengthHint(scene, parent, "WallLengthHintView");
  });
  registry.Register("DecorationSelectBoxLeftTemplate",
                    [](Scene& scene, SceneObject* parent) { return BuildDecorationSelectBox(scene, parent); });
  RegisterFloorElementTemplates(registry);
  RegisterToolMenuTemplates(registry);
  RegisterOpeningTemplates(registry);
  RegisterFurnitureTemplates(registry);
  RegisterDeviceTemplate(registry);
}

}  // namespace quill
