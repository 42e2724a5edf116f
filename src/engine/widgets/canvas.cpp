/*
 * Keeps enabled canvases registered with the scene's UiSystem and converts between canvas space
 * and screen pixels. The scaler's factor feeds FitToScreen, so one world unit of a root
 * screen-space canvas is one pixel, while a world-space canvas projects through its camera. The
 * free functions walk up an object's parents to find its canvas, combined group state and combined
 * mask clip. Nothing is cached here, so an answer reflects the hierarchy at the time of the call.
 */
#include "engine/widgets/canvas.h"

#include <cmath>
#include <typeinfo>

#include "engine/scene/scene.h"
#include "engine/widgets/ui_system.h"

namespace engine {

Canvas::Canvas() { SetTicks(false); }

void Canvas::Awake() { UseRect(gameObject()); }
void Canvas::OnEnable() { UiSystem::Of(scene()).AddCanvas(*this); }
void Canvas::OnDisable() { UiSystem::Of(scene()).RemoveCanvas(*this); }

float Canvas::scaleFactor() const {
  if (renderMode == CanvasRenderMode::WorldSpace) return 1;
  const auto* scaler = gameObject().GetComponent<CanvasScaler>();
  if (!scaler || !scaler->enabled()) return 1;
  return scaler->ScaleFor(static_cast<float>(scene().screen.width), static_cast<float>(scene().screen.height));
}

Camera* Canvas::eventCamera() const {
  if (renderMode == CanvasRenderMode::ScreenSpace) return nullptr;
  if (Camera* c = worldCamera.get()) return c;
  return scene().mainCamera();
}

Vector2 Canvas::WorldToScreen(Vector3 world) const {
  if (renderMode == CanvasRenderMode::ScreenSpace) return {world.x, world.y};
  const Camera* cam = eventCamera();
  if (!cam) return {world.x, world.y};
  return ToVector2(cam->WorldToScreenPoint(world));
}

Ray Canvas::ScreenRay(Vector2 screen) const {
  if (const Camera* cam = eventCamera()) return cam->ScreenPointToRay(screen);
  // Starting 100000 units before z = 0 keeps the hit distance positive for planes beyond that
  // point; ScreenToLocalPoint rejects a negative t.
  return {{screen.x, screen.y, -100000.0f}, {0, 0, 1}};
}

// A 2160x4680 screen with factor 2 gives a 1080x2340 rectangle, scaled by 2 and centred at (1080,
// 2340). Values are compared first, so a canvas that already fits has no setter called.
void Canvas::FitToScreen() {
  if (renderMode != CanvasRenderMode::ScreenSpace) return;
  RectTransform& rt = UseRect(gameObject());
  const float scale = scaleFactor();
  const Vector2 screen{static_cast<float>(scene().screen.width), static_cast<float>(scene().screen.height)};
  const Vector2 size = scale > 0 ? screen / scale : screen;
  if (rt.anchorMin() != Vector2{0.5f, 0.5f} || rt.anchorMax() != Vector2{0.5f, 0.5f})
    rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  if (rt.pivot() != Vector2{0.5f, 0.5f}) rt.SetPivot({0.5f, 0.5f});
  if (rt.sizeDelta() != size) rt.SetSizeDelta(size);
  const Vector3 scaleVec{scale, scale, scale};
  if (rt.localScale() != scaleVec) rt.SetLocalScale(scaleVec);
  if (rt.parent()) return;  // a nested screen canvas stays where its parent puts it
  const Vector3 centre{screen.x * 0.5f, screen.y * 0.5f, 0};
  if (rt.localPosition() != centre) rt.SetLocalPosition(centre);
}

Canvas* Canvas::Of(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->parent())
    if (auto* c = o->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) return c;
  return nullptr;
}

float CanvasScaler::ScaleFor(float screenWidth, float screenHeight) const {
  if (mode == Mode::ConstantPixelSize) return constantScaleFactor > 0 ? constantScaleFactor : 1;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenWidth <= 0 || screenHeight <= 0) return 1;
  Vector2 reference = referenceResolution;
  float t = Mathf::Clamp01(matchWidthOrHeight);
  // A square reference or screen has no orientation to turn. With reference 1080x2340 and match 0,
  // a 2340x1080 screen swaps the reference and uses t = 1, giving factor 1; unturned it would give
  // about 2.17.
  if (turnsWithScreen && reference.x != reference.y && (screenWidth > screenHeight) != (reference.x > reference.y) &&
      screenWidth != screenHeight) {
    reference = {reference.y, reference.x};
    t = 1 - t;
  }
  // Blending logarithms gives a weighted geometric mean: ratios 4 and 1 at t = 0.5 give 2, not
  // 2.5.
  const float w = std::log2(screenWidth / reference.x);
  const float h = std::log2(screenHeight / reference.y);
  return std::exp2(w + (h - w) * t);
}

void CanvasGroup::SetAlpha(float a) { alpha_ = Mathf::Clamp01(a); }

namespace {
template <class F>
void ForGroups(const SceneObject& object, F&& f) {
  for (const SceneObject* o = &object; o; o = o->parent()) {
    bool stop = false;
    for (const auto& c : o->components()) {
      // The exact type test passes over classes derived from CanvasGroup.
      if (typeid(*c) != typeid(CanvasGroup) || !c->isActiveAndEnabled()) continue;
      const auto& g = static_cast<const CanvasGroup&>(*c);
      f(g);
      // The walk stops only after this object's remaining groups are visited: ignoreParentGroups
      // cuts off ancestors, not groups on the same object.
      stop = stop || g.ignoreParentGroups;
    }
    if (stop) return;
  }
}
}  // namespace

float GroupAlpha(const SceneObject& object) {
  float a = 1;
  ForGroups(object, [&](const CanvasGroup& g) { a *= g.alpha(); });
  return a;
}

bool GroupsInteractable(const SceneObject& object) {
  bool ok = true;
  ForGroups(object, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
  return ok;
}

bool GroupsBlockRaycasts(const SceneObject& object) {
  bool ok = true;
  ForGroups(object, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
  return ok;
}

// Intersects the screen point's ray with the rectangle's plane. On false `local` is left
// unwritten, and true does not mean the point lies inside the rectangle.
bool ScreenToLocalPoint(RectTransform& rect, Vector2 screen, Vector2& local) {
  rect.Sync();
  const Canvas* canvas = Canvas::Of(rect.gameObject());
  const Ray ray = canvas ? canvas->ScreenRay(screen) : Ray{{screen.x, screen.y, -100000.0f}, {0, 0, 1}};
  const Vector3 normal = rect.forward();
  const float denom = Vector3::Dot(normal, ray.direction);
  if (std::fabs(denom) < 1e-8f) return false;
  const float t = Vector3::Dot(rect.position() - ray.origin, normal) / denom;
  if (t < 0) return false;
  local = ToVector2(rect.InverseTransformPoint(ray.GetPoint(t)));
  return true;
}

// Corners are projected one by one, so a rotated rectangle yields the upright box around it.
Rect ScreenRectOf(RectTransform& rect) {
  const Canvas* canvas = Canvas::Of(rect.gameObject());
  Vector2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
  for (const Vector3& c : rect.WorldCorners()) {
    const Vector2 s = canvas ? canvas->WorldToScreen(c) : ToVector2(c);
    lo = Vector2::Min(lo, s);
    hi = Vector2::Max(hi, s);
  }
  return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

std::optional<Rect> ClipRectOf(const SceneObject& object) {
  std::optional<Rect> clip;
  for (const SceneObject* o = object.parent(); o; o = o->parent()) {
    const auto* mask = o->GetComponent<RectMask2D>();
    if (!mask || !mask->isActiveAndEnabled()) continue;
    RectTransform* rt = AsRect(*o);
    if (!rt) continue;
    const Rect r = ScreenRectOf(*rt);
    if (!clip) {
      clip = r;
      continue;
    }
    const float x0 = std::fmax(clip->xMin(), r.xMin()), y0 = std::fmax(clip->yMin(), r.yMin());
    // Holding the far edge at or past the near one turns disjoint masks into an empty rectangle:
    // 0..100 with 150..200 gives 150..150. That must stay distinct from no value, which means
    // unclipped.
    const float x1 = std::fmax(x0, std::fmin(clip->xMax(), r.xMax()));
    const float y1 = std::fmax(y0, std::fmin(clip->yMax(), r.yMax()));
    clip = Rect::MinMaxRect(x0, y0, x1, y1);
  }
  return clip;
}

}  // namespace engine
