#include "app_controller/free_camera.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app_controller/room_focus.h"
#include "engine/base/format.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/touch/touch.h"
#include "engine/tween/tween.h"
#include "floor_scene/floor_displayer.h"
#include "services/zent_logger.h"

namespace quill {

using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

namespace {

constexpr float kFingerScale = 0.05f;    // finger pixels to rotation units (RoteSensitivity degrees each)
constexpr float kPinchScale = 0.01f;     // metres per pixel of finger spread
constexpr float kPanScale = 0.01f;       // metres per pixel of two-finger movement
constexpr float kMinFingerMove = 1;      // pixels

Vector3 Flat(Vector3 v) {
  v.y = 0;
  return v.sqrMagnitude() > 1e-12f ? v.normalized() : Vector3{};
}

}  // namespace

void FreeCamera::Awake() { instance_ = engine::Ref<FreeCamera>(this); }

void FreeCamera::Start() { isLand = Landscape(); }

void FreeCamera::OnDestroy() {
  if (instance_.get() == this) instance_ = {};
}

bool FreeCamera::Landscape() const {
  const engine::ScreenInfo& s = scene().screen;
  return s.width > s.height;
}

Vector3 FreeCamera::InitDirection() const {
  // A zero direction would put the camera on its orbit centre with nothing to look along.
  const Vector3 d = CameraInitPos.sqrMagnitude() > 1e-12f ? CameraInitPos : kDefaultInitDirection;
  return d.normalized();
}

void FreeCamera::Update() {
  if (shootingStat_ == ShootingStat::Normal || shootingStat_ == ShootingStat::LookDown) {
    engine::Touch& touch = engine::Touch::Of(scene());
    const auto fingers = touch.GetFingers(true);
    _hasRoted = _hasMoved = _hasScaled = false;
    if (fingers.size() == 1) RotateByFinger(fingers[0]->screenDelta());
    if (fingers.size() == 2) {
      PinchAndPan(fingers[0]->screenPosition, fingers[0]->screenDelta(), fingers[1]->screenPosition,
                  fingers[1]->screenDelta());
    } else {
      EndPinch();
    }
    if (_hasRoted || _hasMoved || _hasScaled) RaiseChange();
  }
  ApplyFramingArea();
  CheckOrientation();
}

// ---- Gestures ---------------------------------------------------------------------------------

void FreeCamera::RotateByFinger(Vector2 deltaPixels) {
  _hasRoted = false;
  const Vector2 d = deltaPixels * kFingerScale;
  if (d.x == 0 && d.y == 0) return;
  _hasRoted = true;
  engine::Transform& t = cam();
  if (std::fabs(d.x) > std::fabs(d.y)) {
    t.RotateAround(cameraRoteCenter, Vector3::up, d.x * RoteSensitivity);
  } else if (shootingStat_ == ShootingStat::Normal) {
    const Vector3 position = t.position();
    const engine::Quaternion rotation = t.rotation();
    t.RotateAround(cameraRoteCenter, t.right(), -d.y * RoteSensitivity);
    // Under the floor or upside down: undone in the same frame.
    if (t.position().y <= 0 || t.up().y <= 0) t.SetPositionAndRotation(position, rotation);
  }
}

void FreeCamera::PinchAndPan(Vector2 p0, Vector2 d0, Vector2 p1, Vector2 d1) {
  _hasMoved = _hasScaled = false;
  engine::Transform& t = cam();
  Vector3 p = t.position();
  const float dist = (p0 - p1).magnitude();
  // Before any framing the distance is 0 and no ratio can be judged: no pinch.
  if (lastScalePointDistence != 0 && std::fabs(dist - lastScalePointDistence) > kMinFingerMove && modelDistance > 0) {
    const float diff = dist - lastScalePointDistence;
    const Vector3 v = cameraRoteCenter - p;
    const float ratio = v.magnitude() / modelDistance;
    if ((diff > 0 && ratio > MinDistanceScale) || (diff < 0 && ratio < MaxDistanceScale)) {
      p += v.normalized() * diff * kPinchScale;
      _hasScaled = true;
    }
  }
  lastScalePointDistence = dist;
  const Vector2 m = (d0 + d1) * 0.5f;
  if (d0.magnitude() > kMinFingerMove && d1.magnitude() > kMinFingerMove && m.magnitude() > kMinFingerMove) {
    const Vector3 w = (Flat(t.right()) * m.x + Flat(t.up()) * m.y) * kPanScale;
    p -= w;
    cameraRoteCenter -= Vector3{w.x, 0, w.z};
    _hasMoved = true;
  }
  if (_hasScaled || _hasMoved) t.SetPosition(p);
}

void FreeCamera::CheckOrientation() {
  const bool land = Landscape();
  if (land == isLand) return;
  isLand = land;
  engine::Transform& t = cam();
  Vector3 dir = t.position() - cameraRoteCenter;
  dir = dir.sqrMagnitude() > 1e-12f ? dir.normalized() : InitDirection();
  modelDistance = isLand ? modelDistancedLand : modelDistancedPort;
  t.SetPosition(cameraRoteCenter + dir * modelDistance);
  if (curFloor_) {
    const Vector4 a = curFloor_->FloorArea;
    lookDownHeight = calculateLookDownHeight(a.z - a.x, a.w - a.y, lookDownScaleFloor);
  }
  RaiseChange();
}

// ---- Framing area --------------------------------------------------------------------------------

void FreeCamera::ShiftViewTo(const engine::Rect& area) {
  const engine::ScreenInfo& s = scene().screen;
  engine::Camera* camera = gameObject().GetComponent<engine::Camera>();
  if (!camera || s.width <= 0 || s.height <= 0) return;
  camera->lensShift = {(area.center().x + boxShift_.x) / static_cast<float>(s.width) - 0.5f,
                       (area.center().y + boxShift_.y) / static_cast<float>(s.height) - 0.5f};
}

void FreeCamera::ApplyFramingArea() {
  if (!framingArea) return;
  const engine::ScreenInfo& s = scene().screen;
  if (s.width <= 0 || s.height <= 0) return;
  const float sw = static_cast<float>(s.width), sh = static_cast<float>(s.height);
  const engine::Rect whole{0, 0, sw, sh};
  engine::Rect area = framingArea();
  area = engine::Rect::MinMaxRect(std::clamp(area.xMin(), 0.0f, sw), std::clamp(area.yMin(), 0.0f, sh),
                                  std::clamp(area.xMax(), 0.0f, sw), std::clamp(area.yMax(), 0.0f, sh));
  // Less than a tenth of the screen either way is no place to frame in: the whole screen.
  if (area.width < sw * 0.1f || area.height < sh * 0.1f) area = whole;
  ShiftViewTo(area);
  const bool sameScreen = appliedWidth_ == s.width && appliedHeight_ == s.height;
  if (sameScreen && std::fabs(area.x - appliedArea_.x) < 0.5f && std::fabs(area.y - appliedArea_.y) < 0.5f &&
      std::fabs(area.width - appliedArea_.width) < 0.5f && std::fabs(area.height - appliedArea_.height) < 0.5f)
    return;
  if (appliedWidth_ == 0) {
    baseLookDownScaleFloor_ = lookDownScaleFloor;
    baseLookDownScaleRoom_ = lookDownScaleRoom;
  }
  appliedArea_ = area;
  appliedWidth_ = s.width;
  appliedHeight_ = s.height;

  // The 60-degree view's focal length in pixels and the part of the area the model may fill
  // (SetModelDistances fits the model's box into it).
  const float f = sh / kViewSpan;
  const float fill = std::clamp(framingFill, 0.1f, 1.0f);
  focal_ = f;
  halfAreaWidth_ = area.width * fill / 2;
  halfAreaHeight_ = area.height * fill / 2;
  acrossPerMetre_ = f / (area.width * fill);
  // The formula's distance is then StandardDistance x ((a - 1) / kViewSpan + 1) with a the model's
  // binding extent in metres (SetModelDistances sets the standard sizes to give that a).
  StandardDistanceLand = StandardDistancePort = acrossPerMetre_ * kViewSpan;
  // The look-down height fits the model to the whole screen: scaled by the share the area leaves.
  const float share = std::max(sw / area.width, sh / area.height);
  lookDownScaleFloor = baseLookDownScaleFloor_ * share;
  lookDownScaleRoom = baseLookDownScaleRoom_ * share;

  if (!(modelWith > 0) || !(modelHeight > 0)) return;
  const float before = modelDistance;
  const float lookDownBefore = lookDownHeight;
  SetModelDistances(modelWith, modelHeight);
  lookDownHeight = calculateLookDownHeight(modelWith, modelHeight, outlineTarget() ? lookDownScaleRoom : lookDownScaleFloor);
  // The camera keeps its direction and its zoom relative to the framing distance.
  engine::Transform& t = cam();
  if (shootingStat_ == ShootingStat::Normal && before > 0) {
    const Vector3 v = t.position() - cameraRoteCenter;
    if (v.sqrMagnitude() > 1e-12f) t.SetPosition(cameraRoteCenter + v * (modelDistance / before));
  } else if (shootingStat_ == ShootingStat::LookDown && lookDownBefore > 0) {
    Vector3 p = t.position();
    p.y *= lookDownHeight / lookDownBefore;
    t.SetPosition(p);
  }
  RaiseChange();
}

// ---- Framing ----------------------------------------------------------------------------------

float FreeCamera::calculateLookDownHeight(float width, float height, float scale) const {
  const engine::ScreenInfo& s = scene().screen;
  const float sw = static_cast<float>(std::max(1, s.width));
  const float sh = static_cast<float>(std::max(1, s.height));
  const float h = width / sw >= height / sh ? width / (sw * kViewSpan / sh) : height / kViewSpan;
  return (h + IPlanController::wallsHeight) * scale;
}

void FreeCamera::ResetModelParamForArea(Vector4 area, Vector3 center, float lookDownScale) {
  // The settings follow the framing area before they are used (its first frame may not have run).
  // The look-down scale passed is one of the settings the area may have just changed.
  const bool floorScale = lookDownScale == lookDownScaleFloor;
  const bool roomScale = lookDownScale == lookDownScaleRoom;
  ApplyFramingArea();
  if (floorScale) lookDownScale = lookDownScaleFloor;
  else if (roomScale) lookDownScale = lookDownScaleRoom;
  const float width = area.z - area.x;
  const float depth = area.w - area.y;
  modelWith = width;
  modelHeight = depth;
  if (!(width > 0) || !(depth > 0)) return;
  cameraRoteCenter = modelCenter = center;
  // The area is in the floor's own coordinates and the floor view stands shifted by minus its
  // centre: the box about the orbit centre (not centred on it when the centre is the rooms'
  // mean point).
  const Vector3 floorCentre = curFloor_ ? curFloor_->FloorCenter : Vector3{};
  boxMin_ = {area.x - floorCentre.x - center.x, area.y - floorCentre.z - center.z};
  boxMax_ = {area.z - floorCentre.x - center.x, area.w - floorCentre.z - center.z};
  SetModelDistances(width, depth);
  lookDownHeight = calculateLookDownHeight(width, depth, lookDownScale);
}

void FreeCamera::SetModelDistances(float width, float depth) {
  if (framingArea && focal_ > 0 && halfAreaWidth_ > 0 && halfAreaHeight_ > 0 && width > 0 && depth > 0) {
    // The least distance at which the model's box (its floor and its walls' height) seen from the
    // start direction spans no more than `framingFill` of the area either way, and the shift of
    // the view's centre that puts the box's middle on the area's: a corner q about the orbit
    // centre at depth z + d lands focal x / (z + d) from the view's centre.
    const Vector3 fwd = InitDirection() * -1.0f;
    Vector3 right = Vector3::Cross(Vector3{0, 1, 0}, fwd);
    right = right.sqrMagnitude() > 1e-8f ? right.normalized() : Vector3{1, 0, 0};
    const Vector3 up = Vector3::Cross(fwd, right);
    // The box kept from the area when it has these sizes, else one centred on the orbit centre.
    const bool kept = std::fabs(boxMax_.x - boxMin_.x - width) < 1e-3f && std::fabs(boxMax_.y - boxMin_.y - depth) < 1e-3f;
    const Vector2 lo = kept ? boxMin_ : Vector2{-width / 2, -depth / 2};
    const Vector2 hi = kept ? boxMax_ : Vector2{width / 2, depth / 2};
    struct Corner {
      float x, y, z;
    };
    std::array<Corner, 8> corners{};
    size_t n = 0;
    float nearest = 0;
    for (float x : {lo.x, hi.x})
      for (float zc : {lo.y, hi.y})
        for (float y : {0.0f, IPlanController::wallsHeight}) {
          const Vector3 q{x, y, zc};
          corners[n] = {Vector3::Dot(q, right), Vector3::Dot(q, up), Vector3::Dot(q, fwd)};
          nearest = std::max(nearest, -corners[n++].z);
        }
    struct Extent {
      float x0, x1, y0, y1;
    };
    auto extent = [&](float d) {
      Extent e{1e30f, -1e30f, 1e30f, -1e30f};
      for (const Corner& c : corners) {
        const float sx = focal_ * c.x / (c.z + d), sy = focal_ * c.y / (c.z + d);
        e.x0 = std::min(e.x0, sx), e.x1 = std::max(e.x1, sx), e.y0 = std::min(e.y0, sy), e.y1 = std::max(e.y1, sy);
      }
      return e;
    };
    auto fits = [&](float d) {
      const Extent e = extent(d);
      return e.x1 - e.x0 <= 2 * halfAreaWidth_ && e.y1 - e.y0 <= 2 * halfAreaHeight_;
    };
    // The spans shrink as the camera backs away: bisect between a distance in front of the
    // nearest corner and one that fits.
    float near = nearest + 0.01f, far = near + 1;
    while (!fits(far) && far < 1e6f) far *= 2;
    for (int i = 0; i < 40; ++i) {
      const float mid = (near + far) / 2;
      (fits(mid) ? far : near) = mid;
    }
    const float need = far;
    const Extent e = extent(need);
    boxShift_ = {-(e.x0 + e.x1) / 2, -(e.y0 + e.y1) / 2};
    ShiftViewTo(appliedArea_);
    // The standard sizes that make the formula below give that distance: its binding extent a
    // solves StandardDistance x ((a - 1) / kViewSpan + 1) = need.
    const float standard = StandardDistanceLand;
    const float binding = standard > 0 ? std::max(1e-3f, (need / standard - 1) * kViewSpan + 1) : 1.0f;
    StandardModelWidth = width / binding;
    StandardModelHeight = depth / binding;
  }
  const float a = width > depth ? width / StandardModelWidth : depth / StandardModelHeight;
  const float c = (a - 1) / kViewSpan + 1;
  modelDistancedLand = c * StandardDistanceLand;
  modelDistancedPort = c * StandardDistancePort;
  modelDistance = Landscape() ? modelDistancedLand : modelDistancedPort;
}

void FreeCamera::ResetCameraPosition(std::optional<Vector3> direction, bool needAnim) {
  Vector3 target;
  if (shootingStat_ == ShootingStat::LookDown) {
    target = {cameraRoteCenter.x, lookDownHeight, cameraRoteCenter.z};
  } else if (shootingStat_ == ShootingStat::Normal) {
    const Vector3 dir = direction ? *direction : -cam().forward();
    target = cameraRoteCenter + dir * modelDistance;
  } else {
    return;
  }
  if (needAnim) {
    MoveCameraWithAnim(target, switchAnimTime, nullptr);
    return;
  }
  cam().SetPosition(target);
  cam().LookAt(cameraRoteCenter);
  RaiseChange();
}

void FreeCamera::MoveCameraWithAnim(Vector3 position, float animTime, std::function<void()> onCoplete) {
  engine::Transform& t = cam();
  if (animTime <= 0) {
    t.SetPosition(position);
    RaiseChange();
    if (onCoplete) onCoplete();
    return;
  }
  auto handle = engine::tween::To<Vector3>(
      engine::TweenTarget::Of(t), [&t] { return t.position(); }, [&t](Vector3 v) { t.SetPosition(v); }, position, animTime);
  handle.SetEase(engine::Ease::Linear).OnUpdate([this] { RaiseChange(); });
  if (onCoplete) handle.OnComplete(std::move(onCoplete));
}

void FreeCamera::SetFloor(FloorDisplayer* floor, bool resetPos) {
  ZentLogger::Log(engine::Format("SetFloor resetPos: {0}", resetPos));
  if (!floor) return;
  curFloor_ = floor;
  houseArea = floor->FloorArea;
  if (OutLineTargetComponent* target = outlineTarget()) {
    target->SetFoucused(false, false);  // frames the floor again
    if (!outlineTarget()) return;
    outlineTarget_ = {};  // a room that could not unfocus itself: the floor is framed below
  }
  ResetModelParamForArea(houseArea, Vector3{}, lookDownScaleFloor);
  if (resetPos) ResetCameraPosition(InitDirection(), false);
}

void FreeCamera::EnterRoom(OutLineTargetComponent* target, Vector3 roomCenter, Vector4 roomArea) {
  outlineTarget_ = engine::Ref<OutLineTargetComponent>(target);
  // Floor views sit shifted by minus their centre.
  const Vector3 centre = roomCenter - (curFloor_ ? curFloor_->FloorCenter : Vector3{});
  ResetModelParamForArea(roomArea, centre, lookDownScaleRoom);
  if (shootingStat_ == ShootingStat::LookDown) {
    MoveCameraWithAnim({centre.x, lookDownHeight, centre.z}, switchAnimTime, nullptr);
  } else if (shootingStat_ == ShootingStat::Normal) {
    ResetCameraPosition(std::nullopt, true);
  }
}

void FreeCamera::OnExitRoom(bool needAnim) {
  if (!outlineTarget()) {
    ZentLogger::Log("ExitRoom return");
    return;
  }
  ZentLogger::Log(engine::Format("ExitRoom: {0}", needAnim));
  outlineTarget_ = {};
  ResetModelParamForArea(houseArea, Vector3{}, lookDownScaleFloor);
  ResetCameraPosition(std::nullopt, needAnim);
}

void FreeCamera::ExitRoom() {
  if (OutLineTargetComponent* target = outlineTarget()) target->SetFoucused(false, false);
}

void FreeCamera::ResetScene() {
  cameraRoteCenter = modelCenter;
  ResetCameraPosition(std::nullopt, true);
}

// ---- Top-down view and poses ------------------------------------------------------------------

bool FreeCamera::SwitchLookDown(bool setLookDown, bool needAnim) {
  if (shootingStat_ == ShootingStat::SwitchingLookDown || shootingStat_ == ShootingStat::SwitchingNormal) return false;
  const float duration = needAnim ? switchAnimTime : 0;
  engine::Transform& t = cam();
  engine::tween::Kill(t, false);
  if (setLookDown) {
    if (needAnim) CachePositionInfo();
    shootingStat_ = ShootingStat::SwitchingLookDown;
    const Vector3 to{modelCenter.x, lookDownHeight, modelCenter.z};
    if (duration > 0) {
      engine::tween::LocalRotate(t, {90, 0, 0}, duration);
    } else {
      t.SetRotation(engine::Quaternion::Euler(90, 0, 0));
    }
    MoveCameraWithAnim(to, duration, [this] { shootingStat_ = ShootingStat::LookDown; });
    return true;
  }
  if (!hasCachedPose_) {
    // No pose was ever cached (every switch down was instant): the zero pose means nothing, so
    // the camera goes back to the framing of the current model.
    shootingStat_ = ShootingStat::Normal;
    cameraRoteCenter = modelCenter;
    ResetCameraPosition(InitDirection(), false);
    return true;
  }
  shootingStat_ = ShootingStat::SwitchingNormal;
  cameraRoteCenter = orgRoteCenter;
  if (duration > 0) {
    engine::tween::LocalRotateQuaternion(t, orgRote, duration);
  } else {
    t.SetRotation(orgRote);
  }
  MoveCameraWithAnim(orgPosition, duration, [this] { shootingStat_ = ShootingStat::Normal; });
  return true;
}

void FreeCamera::CachePositionInfo() {
  orgPosition = cam().position();
  orgRoteCenter = cameraRoteCenter;
  orgRote = cam().rotation();
  hasCachedPose_ = true;
}

void FreeCamera::saveCurrentPosition() {
  if (!curFloor_ || curFloor_->roomControllers().empty()) return;
  hasSavedPosition_ = true;
  savedstate = shootingStat_;
  savedPosition = cam().position();
  savedRoteCenter = cameraRoteCenter;
  savedRote = cam().rotation();
  savedModelDistance_ = modelDistance;
}

void FreeCamera::applySavedPosition() {
  if (!hasSavedPosition_) return;
  shootingStat_ = savedstate;
  cameraRoteCenter = savedRoteCenter;
  cam().SetRotation(savedRote);
  // The pose keeps its zoom relative to the framing distance: the screen's free area may have
  // changed since it was saved (the preview's hint and Save take room the dashboard gave).
  Vector3 position = savedPosition;
  if (savedstate == ShootingStat::Normal && savedModelDistance_ > 0 && modelDistance > 0)
    position = savedRoteCenter + (savedPosition - savedRoteCenter) * (modelDistance / savedModelDistance_);
  MoveCameraWithAnim(position, 0, [this] { shootingStat_ = savedstate; });
}

}  // namespace quill
