/*
 * Draws a door or window on the 2D plan and keeps its touch area, selection frame and resize
 * handles in step with the model. Instantiate picks a template and binds the opening; Awake then
 * relies on the template's child names and remembers their original poses. Changes of the model or
 * of the selection end in LayoutSymbol, which recomputes everything from the opening and those
 * stored poses, so it can be repeated without drift. Theme changes take a shorter path and only
 * recolour. Images are placed inside a canvas that is turned and mirrored as a whole, whereas the
 * swing arcs are computed point by point in plan coordinates.
 */
#include "floor_scene/opening_element.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/scene.h"
#include "floor_scene/floor_displayer.h"
#include "floor_scene/polygon_segments_renderer.h"
#include "floor_scene/selection_frames.h"
#include "floor_scene/wall_element.h"
#include "geometry/mesh_draft.h"
#include "model/opening_model.h"
#include "resources/resource_getter.h"
#include "resources/resource_manager.h"
#include "services/zent_logger.h"
#include "ui/style.h"

namespace quill {

using engine::Vector2;
using engine::Vector3;

namespace {

// May be null, so the callers here test it and fall back to a fixed value or skip the step.
IPlanController* Ctrl() { return IPlanController::instance(); }
float LineWidth() { return Ctrl() ? Ctrl()->wall2DLineWidth() : 0.02f; }

// Depth of the images on the canvas (the canvas faces down: a smaller depth lies higher, nearer
// the plan's camera), and the arcs' lift. The images lie just above the walls' lines (drawn 0.1 to
// 0.2 above the element's origin), so that a mask can hide the wall where the opening stands.
constexpr float kImageDepth = -0.3f;
constexpr float kArcLift = 1.2f;
// The mask lies just behind the symbol, so the leaves, the band's lines and its end caps draw over it.
constexpr float kMaskDepth = kImageDepth + 0.02f;
// The least depth of a window's band on the screen: below it the band's two lines run into one
// and into the wall's line.
constexpr float kWindowLeastDepthPixels = 14;
// The mask covers the wall's line with a little to spare for its soft edges.
constexpr float kWindowMaskLineWidths = 1.6f;

// What the mask takes: the plan's background under a room's floor tint, so that the wall's line
// seems to stop where the opening stands in it.
engine::Color MaskColor(bool isDark) {
  const engine::Color back = Ctrl() ? Ctrl()->planBackdropColor(isDark) : style::ColorOf(style::Role::PlanBackground, isDark);
  const engine::Color tint = ResourceManager::sharedInstance().FloorUnSelectedColor();
  const float a = tint.a;
  // The tint is mixed in by its own alpha and the result is opaque, since a see-through mask would
  // let the wall's line show. A channel of 1.0 under a tint of 0.5 with alpha 0.2 becomes 0.9.
  return {back.r + (tint.r - back.r) * a, back.g + (tint.g - back.g) * a, back.b + (tint.b - back.b) * a, 1};
}

// The walls' lines draw in the queue just above the blended one; the symbols' sprites (and their
// masks) draw after them, and a window's dashed selection line after those.
constexpr int kSymbolQueue = engine::render_queue::kTransparent + 101;
constexpr int kWindowLineQueue = kSymbolQueue + 1;
// The resize handles draw over all of it.
constexpr int kHandleQueue = kSymbolQueue + 2;

// Makes a new material on each call; the callers keep the result in a static so that all openings
// share it.
std::shared_ptr<engine::Material> BlendedInQueue(const char* name, int queue) {
  auto m = std::make_shared<engine::Material>("Quill/Unlit");
  m->name = name;
  m->renderQueue = queue;
  return m;
}

const std::shared_ptr<engine::Material>& SymbolMaterial() {
  static const std::shared_ptr<engine::Material> material = BlendedInQueue("OpeningSymbol", kSymbolQueue);
  return material;
}

void UseSymbolMaterial(engine::SpriteRenderer* r) {
  // The comparison works because SymbolMaterial returns the same object each time, and it spares a
  // new assignment at every layout.
  if (r && r->sharedMaterial() != SymbolMaterial()) r->SetSharedMaterial(SymbolMaterial());
}

// The rect is in the canvas's own x and y, so the canvas's turn and mirroring apply to it
// afterwards.
void Place(engine::SpriteRenderer* image, const SymbolRect& rect) {
  if (!image) return;
  image->transform().SetLocalPosition({rect.center.x, rect.center.y, kImageDepth});
  image->size = rect.size;
}

}  // namespace

// Only the two doors carry a fixed aspect; an aspect of 0 tells LayoutSymbol to derive it from the
// sprites. The last value moves the touch area to the swing side, as doors and bay windows need.
// An unknown id gets scale 1 and a touch area centred on the wall.
OpeningSymbolKind OpeningSymbolKindOf(const std::string& id) {
  if (id == "single_door") return {2, 0.9467456f, 1, true};
  if (id == "double_door") return {1.2f, 0.4790419f, 2, true};
  if (id == "sliding_door") return {1.2f, 0, 0, false};
  if (id == "casement_window") return {1.5f, 0, 0, false};
  if (id == "archway") return {0.9f, 0, 0, false};
  if (id == "blinds") return {0.8f, 0, 0, false};
  if (id == "floor_to_ceiling_window") return {0.8f, 0, 0, false};
  if (id == "bay_window") return {2, 0, 0, true};
  return {1, 0, 0, false};
}

OpeningElement::OpeningElement() { setCanSelect(true); }

const engine::TemplateBuilder* OpeningElement::TemplateFor(const OpeningModel& opening) {
  const std::string& id = opening.prefabID();
  // These three ids are tested before the type, because a window would otherwise get the shared
  // window template.
  if (id == "bay_window" || id == "blinds" || id == "casement_window") return ResourceGetter::LoadTemplate(id + "_2d_template");
  if (opening.type() == OpeningType::Window) return ResourceManager::sharedInstance().windowTemplate();
  return ResourceGetter::LoadTemplate(id + "_2d_template");
}

// Returns null for a null opening or an unusable template. The new element is bound without a
// layout request, so it shows the opening only after a later update.
OpeningElement* OpeningElement::Instantiate(engine::Scene& scene, engine::SceneObject* parent,
                                            const std::shared_ptr<OpeningModel>& opening) {
  if (!opening) return nullptr;
  engine::SceneObject* object = InstantiateTemplate(TemplateFor(*opening), scene, parent);
  OpeningElement* element = object ? object->GetComponent<OpeningElement>() : nullptr;
  if (!element) {
    ZentLogger::LogError("OpeningElement, no 2D template for " + opening->prefabID() + ", skipped");
    // A template that lacks the component must not stay behind in the scene as an empty object.
    if (object) scene.DestroyImmediate(object);
    return nullptr;
  }
  element->setOpeningWithoutUpdate(opening);
  return element;
}

void OpeningElement::setOpening(std::shared_ptr<OpeningModel> opening) {
  if (opening == _opening) return;
  setOpeningWithoutUpdate(std::move(opening));
  SetNeedUpdate(true);
}

void OpeningElement::setOpeningWithoutUpdate(std::shared_ptr<OpeningModel> opening) {
  _opening = std::move(opening);
  // The model keeps a reference back to its element, so the binding has to be renewed whenever the
  // opening is replaced.
  if (_opening) _opening->bindingElement() = engine::Ref<ModelElement>(this);
}

Vector3 OpeningElement::start() const { return _opening ? _opening->start() : Vector3(); }
Vector3 OpeningElement::end() const { return _opening ? _opening->end() : Vector3(); }

// While the opening is adsorbed the mask is shown and hides the wall's line beneath it; otherwise
// the mask stays off.
void OpeningElement::setIsAdsorb(bool value) {
  if (value == _isAdsorb) return;
  _isAdsorb = value;
  if (lineView) lineView->SetActive(value);
  SetNeedUpdate(true);
}

void OpeningElement::Translate(Vector3 translate) {
  if (_opening) _opening->Translate(translate);
  SetNeedUpdate(false);
}

// The rect is that of the touch area from the last layout, so it is somewhat deeper than the drawn
// symbol. Without a collider mesh the base class answers.
engine::Rect OpeningElement::GetRect() {
  engine::MeshCollider* collider = meshCollider_.get();
  if (!collider || !collider->sharedMesh) return BaseActionElement::GetRect();
  const engine::Bounds b = collider->bounds();
  // The collider's bounds are world values; the valid area is one of model points.
  const FloorDisplayer* view = gameObject().GetComponentInParent<FloorDisplayer>();
  const Vector3 min = view ? view->WorldToModel(b.min()) : b.min();
  // Plan coordinates: the world's x and z become the rect's x and y.
  return {min.x, min.z, b.size().x, b.size().z};
}

// Decides which end a drag will resize. The state is reset first, so a press on an unselected
// opening, or away from both ends, leaves it at Non.
void OpeningElement::UpdateZoomState(Vector2 clickPosition) {
  zoomState = OpeningZoomState::Non;
  if (!isSelected() || !_opening) return;
  // The reach is fixed in pixels and converted to plan units, so it feels the same on the screen
  // at different scales.
  const float reach = kZoomTouchPixels * sizeInWorldForScreenPerPixel;
  const Vector2 s{_opening->start().x, _opening->start().z};
  const Vector2 e{_opening->end().x, _opening->end().z};
  // The start is tested first and wins when a very narrow opening puts both ends within reach.
  if (Vector2::Distance(clickPosition, s) < reach) {
    zoomState = OpeningZoomState::ZoomingStartPoint;
  } else if (Vector2::Distance(clickPosition, e) < reach) {
    zoomState = OpeningZoomState::ZoomingEndPoint;
  }
}

engine::Color OpeningElement::CurrentColor(bool isDark) const {
  // Selection outranks the theme: a selected opening has the same colour in light and dark.
  if (isSelected()) return _colorSelected;
  return isDark ? _colorDark : _colorNormal;
}

void OpeningElement::UpdateViewColor(bool isDark) {
  const engine::Color color = CurrentColor(isDark);
  for (const auto& image : _sideImages)
    if (engine::SpriteRenderer* r = image.get()) r->color = color;
  for (BezierCurve* c : {curve_.get(), curve2_.get()})
    if (c && c->lineRenderer) c->lineRenderer->startColor = c->lineRenderer->endColor = color;
  // The mask takes the background's colour and not the symbol's, or it would appear as a bar
  // across the wall.
  if (lineView)
    if (auto* r = lineView->GetComponent<engine::SpriteRenderer>()) r->color = MaskColor(isDark);
}

void OpeningElement::clearCurve() {
  if (!_opening) return;
  const std::string& id = _opening->prefabID();
  // Both arcs of a double door are parked: leaving the first one drawn would show a stale swing
  // when the element is reused.
  if (id == "single_door" || id == "double_door") {
    for (BezierCurve* c : {curve_.get(), id == "double_door" ? curve2_.get() : nullptr}) {
      if (!c) continue;
      // Three equal points keep the curve's point count and shrink the arc to nothing.
      c->points.assign(3, Vector3());
      c->Refresh();
    }
  }
}

void OpeningElement::Awake() {
  BaseActionElement::Awake();
  // Only the height matters here; the position along the plan is carried by the children, which
  // are laid out from the model's coordinates.
  transform().SetLocalPosition({0, IPlanController::floatingHeight, 0});
  if (!meshCollider_) meshCollider_ = &gameObject().AddComponent<engine::MeshCollider>();
  engine::SceneObject& line = scene().CreateObject("WindowLine", &gameObject());
  windowLine_ = &line;
  segmentsRenderer_ = &line.AddComponent<PolygonSegmentsRenderer>();
  {
    std::shared_ptr<engine::Material> dash = ResourceManager::sharedInstance().CreateDashLineMaterial();
    // A missing dash material is replaced by one made from the shader, so the queue can be set on
    // it in either case.
    if (!dash) dash = std::make_shared<engine::Material>(kDashLineShader);
    dash->renderQueue = kWindowLineQueue;
    segmentsRenderer_->dashLineMaterialTemplate = std::move(dash);
  }
  // Hidden until LayoutSymbol finds a selected window.
  line.SetActive(false);

  if (engine::SceneObject* canvas = gameObject().FindDescendant("SideCanvas")) {
    _sideCanvas = canvas;
    // The template's angles are kept because each layout adds the wall's turn to them. Reading
    // them back from the canvas would add the turn again every time.
    _sideCanvasEulerAngles = canvas->transform().localEulerAngles();
    const char* names[3] = {"Image", "Image2", "Image3"};
    for (size_t i = 0; i < 3; ++i) {
      if (engine::SceneObject* o = canvas->FindDescendant(names[i])) {
        _sideImages[i] = o->GetComponent<engine::SpriteRenderer>();
        const Vector3 p = o->transform().localPosition();
        // LayoutSymbol replaces the images' positions but still needs the template's offsets,
        // mainly y, so they are saved before the first layout.
        imageTemplatePositions_[i] = {p.x, p.y};
      }
    }
    // The canvas stays hidden until a layout has given it a place and a size.
    canvas->SetActive(false);
  }
  if (engine::SceneObject* c = gameObject().FindDescendant("Curve")) curve_ = c->GetComponent<BezierCurve>();
  if (engine::SceneObject* c = gameObject().FindDescendant("Curve2")) curve2_ = c->GetComponent<BezierCurve>();
  if (engine::SceneObject* h = gameObject().FindDescendant("StartPanIconCanvas")) {
    startPanIcon_ = h;
    _startPanIconCanvasEulerAngles = h->transform().localEulerAngles();
  }
  if (engine::SceneObject* h = gameObject().FindDescendant("EndPanIconCanvas")) {
    endPanIcon_ = h;
    _endPanIconCanvasEulerAngles = h->transform().localEulerAngles();
  }
  // Plan units covered by one screen pixel, with 0.01 as the stand-by value when there is no
  // controller.
  sizeInWorldForScreenPerPixel = Ctrl() ? Ctrl()->InverseTransformScreenSize(transform(), 1) : 0.01f;
  const float side = kZoomTouchPixels * sizeInWorldForScreenPerPixel;
  for (engine::SceneObject* h : {startPanIcon_.get(), endPanIcon_.get()}) {
    if (!h) continue;
    // The search includes inactive children, since the handles may be switched off in the
    // template.
    if (auto* sprite = h->GetComponentInChildren<engine::SpriteRenderer>(true)) {
      sprite->size = {side, side};
      static const std::shared_ptr<engine::Material> handles = BlendedInQueue("OpeningHandle", kHandleQueue);
      sprite->SetSharedMaterial(handles);
    }
    h->SetActive(false);
  }
  // Brings the mask in line with the flag at the start, because setIsAdsorb does nothing when the
  // value is unchanged.
  if (lineView) lineView->SetActive(_isAdsorb);
}

void OpeningElement::Start() {
  if (_selectBox) {
    if (_selectBox->backView) _selectBox->backView->SetActive(false);
    _selectBox->gameObject().SetActive(isSelected());
  }
  // Fetched before the theme listener is set up, because UpdateViewColor uses it for a selected
  // opening.
  _colorSelected = ResourceManager::sharedInstance().mainTintColor();
  themeListener_.Subscribe([this](bool isDark) { UpdateViewColor(isDark); });
}

void OpeningElement::OnDestroy() {
  // The callback holds this element's address, so it has to be removed before the element goes
  // away.
  themeListener_.Unsubscribe();
  BaseActionElement::OnDestroy();
}

// Selection changes the colour, frame, handles and dashed line, so the whole symbol is laid out
// again at once.
void OpeningElement::SelfSelectDidChange(bool) { LazyUpdate(); }

void OpeningElement::LazyUpdate() {
  if (!_opening) return;
  LayoutSymbol();
}

// Works in a fixed order: the depth of the symbol first, then images and arcs, then the mask and
// the canvas's turn, and last the touch area, frame and handles, which depend on the final depth.
// The caller makes sure that _opening is set.
void OpeningElement::LayoutSymbol() {
  OpeningModel& o = *_opening;
  const std::string& id = o.prefabID();
  const OpeningSymbolKind kind = OpeningSymbolKindOf(id);
  const float L = o.width();
  const Vector3 c = o.center();
  const Vector3 d = o.direction();
  const float w = LineWidth();
  // Unit direction towards the swing side, at right angles to the wall. For d = (1, 0, 0) it is
  // +z, or -z when the opening is flipped across the wall.
  const Vector3 n = o.IsFlipCrossDirection() ? Vector3{d.z, 0, -d.x} : Vector3{-d.z, 0, d.x};

  engine::SpriteRenderer* image1 = _sideImages[0].get();
  // The sprite is set before the sizes are read below, because the aspect is taken from it.
  if (id == "floor_to_ceiling_window" && image1) image1->sprite = ResourceManager::sharedInstance().GetIconSpriteWithName(id + "_icon");

  engine::SceneObject* canvas = _sideCanvas.get();
  if (canvas) canvas->SetActive(true);
  for (const auto& image : _sideImages) UseSymbolMaterial(image.get());
  if (lineView) UseSymbolMaterial(lineView->GetComponent<engine::SpriteRenderer>());
  UpdateViewColor(CurrentThemeIsDark());
  for (BezierCurve* arc : {curve_.get(), curve2_.get()})
    if (arc && arc->lineRenderer) arc->lineRenderer->startWidth = arc->lineRenderer->endWidth = w * 0.7f;

  int imageCount = 0;
  float spriteWidths = 0;
  for (const auto& image : _sideImages) {
    engine::SpriteRenderer* r = image.get();
    if (!r) continue;
    ++imageCount;
    // The images stand side by side, so their widths add up while the first one's height serves
    // for all.
    if (r->sprite) spriteWidths += r->sprite->rect.width;
  }
  const float spriteHeight = image1 && image1->sprite ? image1->sprite->rect.height : 0;
  float A = kind.aspect;
  if (A == 0) {
    if (spriteWidths <= 0 || spriteHeight <= 0) {
      // Without its sprites the symbol has no shape: hide it rather than divide by zero.
      if (!missingSpriteLogged_) {
        ZentLogger::LogError("OpeningElement, symbol sprite missing: " + id);
        missingSpriteLogged_ = true;
      }
      symbolShown_ = false;
      if (canvas) canvas->SetActive(false);
      A = 0;
    } else {
      // Height over total width: sprites 96 wide in all and 12 high give 0.125.
      A = spriteHeight / spriteWidths;
      symbolShown_ = true;
    }
  }
  // Depth for openings that are not doors. It depends on the kind and the plan's scale but not on
  // the opening's width, so a wider window grows longer and not deeper.
  float H = A * kind.typeScale * IPlanController::BuildingSizeToWorld2D(1);
  // A window's band keeps a least depth on the screen, so its double line reads at any zoom.
  const bool isWindow = o.type() == OpeningType::Window;
  // The A > 0 test keeps a symbol without sprites at depth 0 instead of giving it the least depth.
  if (isWindow && A > 0 && Ctrl()) H = std::max(H, Ctrl()->ScreenSizeToWorld2D(kWindowLeastDepthPixels));
  canvasRect_ = {{c.x, c.z}, {L, H}};
  if (canvas) canvas->transform().SetLocalPosition({c.x, 0, c.z});
  if (lineView) lineView->transform().SetLocalPosition({0, 0, kMaskDepth});

  float symbolHeight = H;
  const bool isDoor = id == "single_door" || id == "double_door";
  if (isDoor) {
    // A door's depth follows its width, as a swinging leaf must: a single door 0.9 wide reaches
    // 0.9 * 0.9467456, about 0.852, from the wall.
    const float Hd = A * L;
    const float spriteAspect = image1 && image1->sprite && image1->sprite->rect.height > 0
                                   ? image1->sprite->rect.width / image1->sprite->rect.height
                                   : 1.0f;
    // The leaf's width keeps the sprite's proportions; without a sprite it is taken as square.
    const float Wd = Hd * spriteAspect;
    symbolHeight = Hd;
    // The leaves stand on the wall line at the ends (hinge sides) of the opening.
    imageRects_[0] = {{-L / 2 + Wd / 2, Hd / 2}, {Wd, Hd}};
    Place(image1, imageRects_[0]);
    const Vector3 lift{0, kArcLift, 0};
    if (id == "single_door") {
      const bool along = o.IsFlipAlongDirection();
      // P is the hinge end and Q the end the leaf closes on. The canvas mirrors the images by its
      // scale, but the arc lies outside that canvas, so the flip is worked out here.
      const Vector3 P = along ? o.end() : o.start();
      const Vector3 Q = along ? o.start() : o.end();
      // d runs from start to end, so the sign makes the offset from P point into the opening in
      // both cases.
      const float s = along ? -1.0f : 1.0f;
      // The arc runs from the tip of the open leaf to the wall line at Q; the middle point,
      // straight out from Q at the leaf's depth, pulls it into a swing.
      if (BezierCurve* arc = curve_.get())
        arc->points = {P + d * (s * Wd / 2) + n * (Hd - w / 2) + lift, Q + n * Hd + lift, Q + lift};
    } else {
      imageRects_[1] = {{L / 2 - Wd / 2, Hd / 2}, {Wd, Hd}};
      Place(_sideImages[1].get(), imageRects_[1]);
      const bool horizontal = o.IsFlipHorizontal();
      const Vector3 P = horizontal ? o.end() : o.start();
      const Vector3 Q = horizontal ? o.start() : o.end();
      // Both arcs of a double door finish at the opening's centre c, where the two leaves meet.
      if (BezierCurve* arc = curve_.get()) arc->points = {P + d * (Wd / 2) + n * (Hd - w / 2) + lift, c + n * Hd + lift, c + lift};
      if (BezierCurve* arc = curve2_.get()) arc->points = {Q - d * (Wd / 2) + n * (Hd - w / 2) + lift, c + n * Hd + lift, c + lift};
    }
  } else if (imageCount == 1) {
    // A bay window stands out from the wall line, so its centre lies half its depth away; the
    // others keep the offset from their template.
    const float y = id == "bay_window" ? H / 2 : imageTemplatePositions_[0].y;
    imageRects_[0] = {{0, y}, {L, H}};
    Place(image1, imageRects_[0]);
    // Only the drawn size shrinks; imageRects_ keeps the full length and depth.
    if (id == "blinds" && image1) image1->size = {L / 1.5f, H / 1.5f};
  } else if (imageCount == 2) {
    for (size_t i = 0; i < 2; ++i) {
      // Two equal halves: for a length of 2 the centres lie at -0.5 and 0.5, each image being 1
      // wide.
      imageRects_[i] = {{(i == 0 ? -L : L) / 4, imageTemplatePositions_[i].y}, {L / 2, H}};
      Place(_sideImages[i].get(), imageRects_[i]);
    }
  } else if (imageCount == 3) {
    // The length is split into 192 parts: 89 for each outer image and 14 for the middle one. The
    // outer centres lie 89/2 + 14/2 = 51.5 parts from the middle, so the three meet without a gap.
    const float x = L * 51.5f / 192;
    imageRects_[0] = {{-x, imageTemplatePositions_[0].y}, {L * 89 / 192, H}};
    imageRects_[1] = {{x, imageTemplatePositions_[1].y}, {L * 89 / 192, H}};
    imageRects_[2] = {imageTemplatePositions_[2], {L * 14 / 192, H}};
    for (size_t i = 0; i < 3; ++i) Place(_sideImages[i].get(), imageRects_[i]);
  }
  symbolHeight_ = symbolHeight;

  // A window's mask is wider than the line it covers: a line width of 0.02 gives 0.032. Doors use
  // the line width itself.
  if (lineView) {
    // The mask hides the wall's line under the door or window: it takes the plan's background.
    lineViewRect_ = {{0, 0}, {L, isWindow ? w * kWindowMaskLineWidths : w}};
    if (auto* r = lineView->GetComponent<engine::SpriteRenderer>()) {
      r->size = lineViewRect_.size;
      r->color = MaskColor(CurrentThemeIsDark());
    }
  }

  if (canvas) {
    // The turn is added to the template's angles, which already lay the canvas flat on the plan.
    canvas->transform().SetLocalRotation(engine::Quaternion::Euler(_sideCanvasEulerAngles + WallElement::TurnXOnto(d).eulerAngles()));
    // A scale of -1 mirrors the images along or across the wall, so the rects above are computed
    // once for the unflipped symbol.
    canvas->transform().SetLocalScale({o.IsFlipAlongDirection() ? -1.0f : 1.0f, o.IsFlipCrossDirection() ? -1.0f : 1.0f, 1});
  }

  // The line is rebuilt at every layout but shown only while the window is selected, so its ends
  // are right as soon as it appears.
  if (o.type() == OpeningType::Window) {
    if (PolygonSegmentsRenderer* line = segmentsRenderer_.get()) {
      PolygonSegment segment;
      segment.points = {o.start(), o.end()};
      segment.color = ResourceManager::sharedInstance().mainTintColor();
      segment.width = w;
      segment.isDash = true;
      line->SetSegments({segment});
    }
    if (engine::SceneObject* lineObject = windowLine_.get()) lineObject->SetActive(isSelected());
  }

  Vector3 m = c;
  // These symbols lie wholly on one side of the wall, so the middle of the touch area and frame
  // moves out by half the depth. With a depth of 0.8 that is 0.4 along n.
  if (kind.touchOnSwingSide) m += n * (symbolHeight / 2);
  LayoutTouchArea(m, symbolHeight, d);
  LayoutSelectBox(m, symbolHeight);
  LayoutChildren(d);
}

void OpeningElement::LayoutTouchArea(Vector3 m, float symbolHeight, Vector3 d) {
  touchCenter_ = {m.x, m.z};
  engine::MeshCollider* collider = meshCollider_.get();
  if (!collider) return;
  // The box is as long as the opening and a tenth deeper than the symbol, which makes it easier to
  // hit; a depth of 0.8 becomes 0.88.
  MeshDraft draft = MeshDraft::Hexahedron(_opening->width(), 1.1f * symbolHeight, 0.3f);
  // Turned while still at the origin and moved afterwards; the other way round, the turn would
  // swing the box away from its place.
  draft.Rotate(WallElement::TurnXOnto(d));
  draft.Move({m.x, 0, m.z});
  auto mesh = draft.ToMesh();
  mesh->name = "Opening-collider";
  mesh->colors.assign(mesh->vertices().size(), engine::Color::red);
  collider->sharedMesh = mesh;
  // An opening that cannot be selected keeps its mesh, which GetRect still reads, but the collider
  // is switched off.
  collider->SetEnabled(canSelect());
}

void OpeningElement::LayoutSelectBox(Vector3 m, float symbolHeight) {
  if (!_selectBox) return;
  engine::Transform& frame = _selectBox->transform();
  const engine::Transform* own = transform().parent();
  // The frame may hang under a different parent than the element, so the point goes through world
  // space and back into the frame's parent. A missing parent means the coordinates are already
  // world ones.
  const Vector3 world = own ? own->TransformPoint({m.x, 2, m.z}) : Vector3{m.x, 2, m.z};
  const engine::Transform* frameParent = frame.parent();
  const Vector3 local = frameParent ? frameParent->InverseTransformPoint(world) : world;
  frame.SetLocalPosition(local - Vector3{0, 1.5f, 0});
  const float width = _opening->width();
  // The frame is not turned with the wall. Its sides are swapped instead: width first on a
  // horizontal wall, depth first otherwise.
  if (_opening->IsHorizontal()) {
    _selectBox->SetBoxSize(width, symbolHeight);
  } else {
    _selectBox->SetBoxSize(symbolHeight, width);
  }
  _selectBox->gameObject().SetActive(isSelected());
  // The frame also learns whether the opening is being dragged, which is separate from its being
  // shown.
  _selectBox->beSelected(isPanning);
}

void OpeningElement::LayoutChildren(Vector3 d) {
  // As with the canvas, the handles start from the angles saved in Awake, so repeated layouts do
  // not add up.
  const engine::Quaternion turn = WallElement::TurnXOnto(d);
  const engine::Vector3 yaw = turn.eulerAngles();
  if (engine::SceneObject* h = startPanIcon_.get()) {
    h->SetActive(isSelected());
    const Vector3 s = _opening->start();
    // The handle sits on the opening's end in plan coordinates, raised by 0.5 above the element's
    // origin.
    h->transform().SetLocalPosition({s.x, 0.5f, s.z});
    h->transform().SetLocalEulerAngles(_startPanIconCanvasEulerAngles - yaw);
  }
  if (engine::SceneObject* h = endPanIcon_.get()) {
    h->SetActive(isSelected());
    const Vector3 e = _opening->end();
    h->transform().SetLocalPosition({e.x, 0.5f, e.z});
    h->transform().SetLocalEulerAngles(_endPanIconCanvasEulerAngles + yaw);
  }
}

}  // namespace quill
