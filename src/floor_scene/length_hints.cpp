/*
 * Turns measured lengths into number text and lays out the lines and text that show them on the 2D
 * plan. Free functions do the conversion and the pixel sizing, and both views call them. A view's
 * RefreshUI rebuilds its display from the stored geometry and ends by showing or hiding it. The
 * room view refreshes in the Update after a request, the wall view at once or, while its object is
 * inactive, later in OnEnable.
 */
#include "floor_scene/length_hints.h"

#include <cmath>

#include "engine/base/format.h"
#include "floor_scene/plan_interfaces.h"
#include "services/user_cache.h"

namespace quill {

using engine::Vector3;

namespace {

// Degrees brought into [0, 360).
float Wrap360(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  // fmod keeps the sign, so -90 becomes 270 here. A tiny negative angle can round up to exactly
  // 360, which the next line turns into 0.
  if (a < 0) a += 360;
  return a >= 360 ? 0 : a;
}

std::string WholeText(float value) {
  // Far beyond any floor, but never an out-of-range integer conversion.
  if (!std::isfinite(value) || std::abs(value) >= 1e15f) return engine::FloatText(value);
  return std::to_string(static_cast<long long>(value));
}

// Sizes the number so that its font pixels are screen pixels at zoom 1, whatever the turn of its
// parent (a length taken along the parent's own x axis, not the world's).
void ScaleTextToPixels(engine::Transform& text) {
  const float s = PlanPixelSize(text.parent());
  text.SetLocalScale({s, s, 1});
}

}  // namespace

float PlanPixelSize(const engine::Transform* parent) {
  IPlanController* controller = IPlanController::instance();
  if (!controller) return 0.01f;
  const float world = controller->ScreenSizeToWorld2D(1) * controller->floor2DScale();
  float s = world;
  // Undoes the parent's scale: if a pixel covers 0.02 world units, a parent scaled by 2 gets 0.01.
  if (parent) s = parent->InverseTransformVector(parent->right() * world).magnitude();
  return s > 0 && std::isfinite(s) ? s : 0.01f;
}

float LengthInMetres(float length) {
  // Example: 2.675 is held in float as slightly less, so it scales to 267.49999 and gives 2.67.
  const float quotient = length / IPlanController::BuildingSizeToWorld2D(1);
  return static_cast<float>(std::nearbyint(static_cast<double>(quotient) * 100.0) / 100.0);
}

std::string LengthText(float length, bool unitIsFeet) {
  if (unitIsFeet) {
    // Single precision throughout, as the unit has always been computed: 0.9144 m is 3'.
    const float feet = length / 0.3048f;
    const float whole = std::trunc(feet);
    const float inches = (feet - whole) * 12.0f;
    // Inches are cut, not rounded: a length of 1 is 3.28 feet, leaving 3.37 inches, so 3'3". The
    // negated test also catches NaN, which an infinite length produces, and prints the feet alone.
    if (!(inches >= 1)) return WholeText(whole) + "'";
    return WholeText(whole) + "'" + WholeText(std::trunc(inches)) + "\"";
  }
  return engine::FloatText(LengthInMetres(length));
}

std::string LengthTextForCurrentUser(float length) {
  IPlanController* controller = IPlanController::instance();
  const bool feet = controller && controller->userCache().FlagForKey(UserCache::cacheKeyUserUnitIsFeet);
  return LengthText(length, feet);
}

// ---- RoomLengthHintView ---------------------------------------------------------------------

void RoomLengthHintView::FindParts() {
  // Only parts that are still null are looked up, so preset ones are kept and each refresh retries
  // the missing ones.
  if (!line_body)
    if (engine::SceneObject* o = gameObject().FindChild("line_body")) line_body = o->GetComponent<engine::LineRenderer>();
  if (!text_container) text_container = gameObject().FindChild("text_container");
  if (!text_view && text_container) text_view = text_container->GetComponentInChildren<engine::Text>(true);
}

void RoomLengthHintView::Start() {
  FindParts();
  if (text_view) ScaleTextToPixels(text_view->transform());
}

void RoomLengthHintView::Update() {
  if (!needUpdate) return;
  // Cleared before the refresh, so a request made during it survives to the next frame. Several
  // requests within one frame cost a single refresh.
  needUpdate = false;
  RefreshUI();
}

void RoomLengthHintView::ShowView(bool show) {
  // The state starts as false, so hiding a hint that was never shown leaves its objects as they
  // were.
  if (show == _showView) return;
  _showView = show;
  if (line_body) line_body->gameObject().SetActive(show);
  if (text_container) text_container->SetActive(show);
}

void RoomLengthHintView::RefreshUI() {
  FindParts();
  const float L = length, lp = length_padding, w = width, wp = width_padding;
  if (line_body) {
    line_body->startWidth = line_body->endWidth = width_line;
    line_body->useWorldSpace = false;
    line_body->positions = {{wp, lp, 0}, {wp + w, lp, 0}, {wp + w, L - 2 * lp, 0}, {wp, L - 2 * lp, 0}};
  }
  // (L - lp) / 2 is the midpoint between the bracket's ends at lp and L - 2 * lp. With the default
  // fields these are 0.1 and 0.8, and the number sits at 0.45.
  if (text_container) text_container->transform().SetLocalPosition({(wp + w) + 0.16f, (L - lp) / 2, 0});
  if (text_view) {
    text_view->SetText(LengthTextForCurrentUser(L));
    // Wrapped first so that -90 counts as 270 and takes the -90 degree turn.
    const float own = Wrap360(transform().localEulerAngles().y);
    text_view->transform().SetLocalEulerAngles({0, 0, own < 180 ? 90.0f : -90.0f});
  }
  ShowView(L > 2 * lp);
}

// ---- WallLengthHintView ---------------------------------------------------------------------

void WallLengthHintView::FindParts() {
  // The lookup happens once, so the text and both end line rects must be assigned before Start or
  // the first refresh; later assignments get no renderer or scale.
  if (_partsFound) return;
  _partsFound = true;
  if (_text_view) {
    _text_view->alignment = engine::TextAnchor::MiddleCenter;
    ScaleTextToPixels(_text_view->transform());
  }
  if (_headLine) _headLineRenderer = _headLine->gameObject().GetComponent<engine::LineRenderer>();
  if (_tailLine) _tailLineRenderer = _tailLine->gameObject().GetComponent<engine::LineRenderer>();
}

void WallLengthHintView::Start() { FindParts(); }

void WallLengthHintView::SetWidthLine(float value) {
  _width_line = value;
  RefreshUI();
}

void WallLengthHintView::SetRotateAngle(float degrees) {
  if (_anchor) _anchor->SetLocalEulerAngles({90, 0, degrees});
}

void WallLengthHintView::QuickSetUI(Vector3 position, float wallLength, float rotateAngle, Vector3 dir, Vector3 centre) {
  _positionIn2D = position;
  length = wallLength;
  // Must precede RefreshUI, which reads the anchor's angle to decide which way up the number goes.
  SetRotateAngle(rotateAngle);
  direction = dir;
  center = centre;
  RefreshUI();
}

void WallLengthHintView::QuickSetUIWhenShown(Vector3 position, float wallLength, float rotateAngle, Vector3 dir,
                                             Vector3 centre) {
  if (gameObject().activeInHierarchy()) {
    QuickSetUI(position, wallLength, rotateAngle, dir, centre);
    return;
  }
  // Only the latest values are kept, so repeated calls on a hidden hint lead to one refresh. The
  // angle waits in pendingAngle_ because the anchor is not touched yet.
  _positionIn2D = position;
  length = wallLength;
  direction = dir;
  center = centre;
  pendingAngle_ = rotateAngle;
  refreshWhenShown_ = true;
}

void WallLengthHintView::OnEnable() {
  if (!refreshWhenShown_) return;
  SetRotateAngle(pendingAngle_);
  RefreshUI();
}

std::pair<Vector3, Vector3> WallLengthHintView::EndLinePoints(Vector3 end) const {
  // `direction` turned by +90 degrees about the vertical: (x, z) -> (z, -x).
  const Vector3 r{direction.z, 0, -direction.x};
  // The height is 0.15 plus the end's offset from the centre, so a level direction gives 0.15
  // whatever the centre's own height. The mark's length is right only if the direction is a unit
  // vector.
  const Vector3 t0{end.x, 0.15f + (end.y - center.y), end.z};
  return {t0, t0 + r * (length_mark + width_padding)};
}

void WallLengthHintView::RefreshUI() {
  refreshWhenShown_ = false;
  FindParts();
  const float L = length;
  const float a = _anchor ? Wrap360(_anchor->localEulerAngles().y) : 0;
  if (_anchor) _anchor->SetPosition(_positionIn2D);
  if (_panelContent) {
    _panelContent->SetAnchoredPosition3D({drawFromSide ? L / 2 : 0, -width_padding, 0});
    _panelContent->SetSizeDelta({L, width});
  }
  const float metres = LengthInMetres(L);
  if (_text_view) {
    _text_view->SetText(LengthTextForCurrentUser(L));
    // The number is upright for angles from 225 up to 360 and from 0 up to 45, and turned by 180
    // degrees for the rest: 90 + 135 = 225 is not below 180, so it flips.
    _text_view->transform().SetLocalEulerAngles({0, 0, std::fmod(a + 135, 360.0f) < 180 ? 0.0f : 180.0f});
    if (_textBackground) {
      const Vector3 s = _text_view->transform().localScale();
      // Text units times the text's scale give the parent's units, so FindParts must have set that
      // scale. Half a font size is added as margin, and the plate is then capped to the panel's
      // length and width.
      const float w = (_text_view->preferredWidth() + kHintFontPixels * 0.5f) * s.x;
      const float h = _text_view->lineHeight() * s.y;
      _textBackground->rectTransform().SetSizeDelta({std::min(w, std::abs(L)), std::min(h, width)});
    }
  }
  if (_bodyLine) _bodyLine->SetSizeDelta({0, _width_line});
  const Vector3 half = direction * (L / 2);
  for (engine::LineRenderer* line : {_tailLineRenderer, _headLineRenderer}) {
    if (!line) continue;
    // With the centre at 0, direction (1, 0, 0) and length 4, the tail is at x = 2 and the head at
    // x = -2.
    const Vector3 end = line == _tailLineRenderer ? center + half : center - half;
    line->startWidth = line->endWidth = _width_line;
    line->numCapVertices = 5;
    line->widthMultiplier = 1;
    line->textureMode = engine::LineTextureMode::Stretch;
    line->useWorldSpace = true;
    const auto [t0, t1] = EndLinePoints(end);
    line->positions = {t0, t1};
  }
  // Tests the rounded value, so a length that rounds to 0.00 metres hides the hint even when the
  // unit is feet.
  ShowView(metres > 0);
}

void WallLengthHintView::ShowView(bool show) {
  if (show == _showView) return;
  _showView = show;
  if (_anchor) _anchor->gameObject().SetActive(show);
}

}  // namespace quill
