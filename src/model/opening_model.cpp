/*
 * Moves, turns, mirrors and resizes an opening held as two 3D end points, from which centre, width
 * and direction are worked out anew on each call. Mirroring changes only signs in modelScale, and
 * a horizontal or vertical flip is first mapped through IsHorizontal to one along or across the
 * wall. The width setters and zooms clamp to limits picked by template ID, then push one end along
 * direction(); AbsorbPaningPoint ignores an out-of-range result instead.
 */
#include "model/opening_model.h"

#include <cmath>

#include "engine/base/guid.h"

namespace quill {

namespace {

// Negates `value` when its sign differs from the wanted one.
void SetNegative(float& value, bool negative) {
  // Keeps the magnitude: -2 with false becomes 2. A zero cannot hold a mirror, since -0 still
  // reads as not negative.
  if ((value < 0) != negative) value = -value;
}

}  // namespace

OpeningModel::OpeningModel(OpeningType type, Vector3 start, Vector3 end, float height, std::string prefabID)
    : height(height), modelScale{1, 1, 1}, prefabID_(std::move(prefabID)), start_(start), end_(end), type_(type) {}

Vector3 OpeningModel::direction() const {
  const Vector3 d = end_ - start_;
  const float length = d.magnitude();
  if (length <= 1e-5f) return {};
  return d / length;
}

Segment2 OpeningModel::perpendicularSegment() const {
  const Vector3 c = center();
  auto turn = [&](Vector3 p) {
    const float x = p.x - c.x;
    const float z = p.z - c.z;
    // The result's y holds world z: ends (0, 0, 0) and (2, 0, 0) give (1, 1) and (1, -1).
    return Vector2{c.x + z, c.z - x};
  };
  return {turn(start_), turn(end_)};
}

void OpeningModel::Translate(Vector3 delta) {
  start_ += delta;
  end_ += delta;
}

void OpeningModel::MoveTo(Vector3 position) {
  const Vector3 c = center();
  Translate({position.x - c.x, 0, position.z - c.z});
}

void OpeningModel::Rotate(Vector3 euler) {
  // Callers turn only about the vertical; the other angles are not used.
  const float a = euler.y * engine::Mathf::Deg2Rad;
  const float cs = std::cos(a);
  const float sn = std::sin(a);
  // Taken once before either end changes, because center() is computed from both ends and would
  // shift after the first assignment.
  const Vector3 c = center();
  auto turn = [&](Vector3 p) {
    const float x = p.x - c.x;
    const float z = p.z - c.z;
    return Vector3{c.x + x * cs + z * sn, p.y, c.z - x * sn + z * cs};
  };
  start_ = turn(start_);
  end_ = turn(end_);
}

bool OpeningModel::IsHorizontal() const { return std::fabs(direction().x) == 1.0f; }

void OpeningModel::SetIsFlipAlongDirection(bool value) { SetNegative(modelScale.x, value); }
void OpeningModel::SetIsFlipCrossDirection(bool value) { SetNegative(modelScale.z, value); }

void OpeningModel::SetIsFlipHorizontal(bool value) {
  // Uses the same test as IsFlipHorizontal, so FlipHorizontal toggles the scale it has just read.
  // A slanted wall counts as not horizontal and gets its z scale changed.
  if (IsHorizontal()) SetIsFlipAlongDirection(value);
  else SetIsFlipCrossDirection(value);
}

void OpeningModel::SetIsFlipVertical(bool value) {
  if (IsHorizontal()) SetIsFlipCrossDirection(value);
  else SetIsFlipAlongDirection(value);
}

float OpeningModel::GetMaxOpeningLength() const {
  return BuildingSizeToWorld2D(prefabID_ == "single_door" ? 2.5f : 5.0f);
}

float OpeningModel::GetMinOpeningLength() const {
  return BuildingSizeToWorld2D(prefabID_ == "double_door" ? 1.0f : 0.5f);
}

float OpeningModel::LimitWidth(float width) const {
  float w = std::fmin(GetMaxOpeningLength(), width);
  if (w < GetMinOpeningLength()) w = GetMinOpeningLength();  // min wins when the limits cross
  return w;
}

float OpeningModel::LimitExpand(float expand) const {
  const float w = width();
  // A "single_door" of width 2 asked to grow by 1 grows by 0.5. One already 3 wide gets -0.5 even
  // for an expand of 0, which brings it back to the limit.
  if (expand > GetMaxOpeningLength() - w) return GetMaxOpeningLength() - w;
  if (expand < GetMinOpeningLength() - w) return GetMinOpeningLength() - w;
  return expand;
}

void OpeningModel::SetWidthFromStartPoint(float width) { end_ = start_ + direction() * LimitWidth(width); }

void OpeningModel::SetWidthFromEndPoint(float width) { start_ = end_ - direction() * LimitWidth(width); }

void OpeningModel::ZoomStartPoint(float expand) { start_ = start_ - direction() * LimitExpand(expand); }

void OpeningModel::ZoomEndPoint(float expand) { end_ = end_ + direction() * LimitExpand(expand); }

void OpeningModel::AbsorbPaningPoint(Vector2 target, bool isStartPoint) {
  const Vector3 fixed = isStartPoint ? end_ : start_;
  const float distance = Vector2::Distance({fixed.x, fixed.z}, target);
  // Measured on the floor plane from the end that stays; a window target 6 away is ignored, not
  // pulled back to 5.
  if (distance < GetMinOpeningLength() || distance > GetMaxOpeningLength()) return;
  Vector3& moved = isStartPoint ? start_ : end_;
  moved.x = target.x;
  moved.z = target.y;
}

std::shared_ptr<OpeningModel> OpeningModel::Copy() const {
  auto copy = std::make_shared<OpeningModel>(type_, start_, end_, height, prefabID_);
  // The constructor resets the scale to (1, 1, 1), so mirroring would be lost without this.
  copy->modelScale = modelScale;
  return copy;
}

std::shared_ptr<OpeningModel> OpeningModel::CopyForNewFloor() const {
  auto copy = Copy();
  // Equals and GetHashCode look only at modelID, so copies left without one would all count as the
  // same opening.
  copy->modelID = "opening" + engine::NewGuid();
  return copy;
}

std::string OpeningModel::ToString() const {
  return std::string(type_ == OpeningType::Door ? "Door" : "Window") + " start: " + PointText(start_) +
         " end: " + PointText(end_);
}

}  // namespace quill
