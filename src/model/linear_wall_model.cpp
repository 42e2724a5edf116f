/*
 * Measures, moves and splits a wall. Reads go through start() and end(), which fill in for missing
 * points, so a wall stored with one point or none behaves as a zero-length wall instead of
 * failing. Splitting builds new walls from those two ends and leaves this one untouched.
 */
#include "model/linear_wall_model.h"

#include <cmath>

#include "engine/base/log.h"
#include "geometry/common_helper.h"

namespace quill {

namespace {

// Leaves height out: from (0, 0, 0) to (3, 7, 4) the result is 5.
float PlaneLength(Vector3 a, Vector3 b) {
  const float dx = b.x - a.x;
  const float dz = b.z - a.z;
  return std::sqrt(dx * dx + dz * dz);
}

void LogShortWall(const char* operation, size_t count) {
  engine::LogError(std::string("LinearWallModel.") + operation + ": the wall has " + std::to_string(count) +
                   " points, expected 2; nothing moved");
}

}  // namespace

// The ratio is set before the points exist, so it is taken as it stands, also on short walls.
LinearWallModel::LinearWallModel(Vector3 start, Vector3 end, bool isHidden)
    : breakpointRatio_(0.5f), points_{start, end} {
  setIsHidden(isHidden);
}

Vector3 LinearWallModel::start() const { return points_.empty() ? Vector3{} : points_.front(); }

Vector3 LinearWallModel::end() const { return points_.size() < 2 ? start() : points_.back(); }

Segment2 LinearWallModel::segment() const { return CommonHelper::Segment2OfWall(start(), end()); }

Line2 LinearWallModel::line2() const { return CommonHelper::Line2OfWall(start(), end()); }

engine::Bounds LinearWallModel::GetBounds() const {
  return engine::Bounds::FromMinMax(Vector3::Min(start(), end()), Vector3::Max(start(), end()));
}

void LinearWallModel::setBreakpointRatio(float value) {
  // Without points the length is 0 and the check below would refuse any ratio, so the value is
  // stored directly.
  if (points_.empty()) {
    breakpointRatio_ = value;
    return;
  }
  const float half = BuildingSizeToWorld2D(0.6f) / 2;
  const float length = PlaneLength(start(), end());
  // On a 2 m wall a ratio of 0.1 would leave a 0.2 m part and is ignored, while 0.2 leaves 0.4 m
  // and 1.6 m and is kept. A wall shorter than 0.6 m fails for any ratio and keeps its old one.
  if (length * value < half || length * (1 - value) < half) return;
  breakpointRatio_ = value;
}

bool LinearWallModel::canBreakpoint() const { return PlaneLength(start(), end()) > BuildingSizeToWorld2D(0.6f); }

void LinearWallModel::Translate(Vector3 delta) {
  for (Vector3& p : points_) p += delta;
}

void LinearWallModel::TranslateStartPoint(Vector3 delta) {
  if (points_.empty()) return LogShortWall("TranslateStartPoint", points_.size());
  points_.front() += delta;
}

void LinearWallModel::TranslateEndPoint(Vector3 delta) {
  if (points_.size() < 2) return LogShortWall("TranslateEndPoint", points_.size());
  points_.back() += delta;
}

std::shared_ptr<LinearWallModel> LinearWallModel::Copy() const {
  // The false given here does not last, since assigning the flags replaces all bits, the hidden
  // one included.
  auto copy = std::make_shared<LinearWallModel>(start(), end(), false);
  copy->flags = flags;
  return copy;
}

std::vector<std::shared_ptr<LinearWallModel>> LinearWallModel::BreakWallsAtBreakpoint(
    bool insertWallAtBreakpoint, const std::vector<float>* breakRations) const {
  const Vector3 s = start();
  const Vector3 d = end() - s;
  const bool hidden = isHidden();
  std::vector<std::shared_ptr<LinearWallModel>> pieces;
  Vector3 current = s;
  // Each ratio is measured from the wall's start, not from the previous cut, so the ratios must
  // increase or a piece would run backwards. For a wall from x 0 to 10, ratios 0.2 and 0.5 give 0
  // to 2, 2 to 5 and 5 to 10; with insertion, zero-length walls at 2 and 5 come between them.
  auto cut = [&](float ratio) {
    const Vector3 p = s + d * ratio;
    pieces.push_back(std::make_shared<LinearWallModel>(current, p, hidden));
    if (insertWallAtBreakpoint) pieces.push_back(std::make_shared<LinearWallModel>(p, p, hidden));
    current = p;
  };
  if (breakRations) {
    for (float r : *breakRations) cut(r);
  } else {
    cut(breakpointRatio_);
  }
  // Uses the stored end, not a computed point, so rounding cannot open a gap to the next wall. An
  // empty ratio list yields this one piece.
  pieces.push_back(std::make_shared<LinearWallModel>(current, end(), hidden));
  return pieces;
}

std::string LinearWallModel::ToString() const {
  return "Zent.DashBoard.LinearWallModel start: " + PointText(start()) + " end: " + PointText(end());
}

bool IWallSegment::shouldCombineToDisplay(const LinearWallModel* segment1, const LinearWallModel* segment2) {
  if (!segment1 || !segment2 || segment1->isHidden() || segment2->isHidden()) return false;
  return segment1->isSelected() == segment2->isSelected() && segment1->singleSelected == segment2->singleSelected;
}

}  // namespace quill
