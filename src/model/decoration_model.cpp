/*
 * Holds the edits a user makes to a furniture item: turning, snapping, mirroring, resizing and
 * copying. The mirror calls choose their axis from the current turn, so they depend on
 * rotationEuler.y being within [0, 360); RotateLeft90 and IsWithinAdsorbAngle both leave it there.
 */
#include "model/decoration_model.h"

#include <cmath>

#include "engine/base/guid.h"

namespace quill {

namespace {

float NormalizedDegrees(float y) {
  float r = std::fmod(y, 360.0f);
  // fmod keeps the sign of its input, so -90 stays -90 here and becomes 270.
  if (r < 0) r += 360.0f;
  // fmod of a tiny negative angle plus 360 rounds to 360 in float.
  if (r >= 360.0f) r = 0;
  return r;
}

}  // namespace

DecorationModel::DecorationModel(std::string name, std::string prefabID, DecorationCategory category)
    : changedScale{1, 1, 1},
      scale{1, 1, 1},
      name_(std::move(name)),
      prefabID_(std::move(prefabID)),
      category_(std::move(category)) {}

// Reads the angle as it stands: 270 counts as a quarter turn, -90 does not.
bool DecorationModel::IsOddRotate90() const {
  const float y = rotationEuler.y;
  return (y >= 45 && y <= 135) || (y >= 225 && y <= 315);
}

// A quarter turn swaps the item's own x and z axes against the plan, so the mirror sign moves to
// the other axis.
void DecorationModel::FlipHorizontal() {
  if (IsOddRotate90()) scale.z = -scale.z;
  else scale.x = -scale.x;
}

void DecorationModel::FlipVertical() {
  if (IsOddRotate90()) scale.x = -scale.x;
  else scale.z = -scale.z;
}

void DecorationModel::NormalizeRotationEuler() { rotationEuler.y = NormalizedDegrees(rotationEuler.y); }

void DecorationModel::RotateLeft90() { rotationEuler.y = NormalizedDegrees(rotationEuler.y - 90); }

bool DecorationModel::IsWithinAdsorbAngle(bool needAdsorb) {
  NormalizeRotationEuler();
  const float y = rotationEuler.y;
  float target;
  // The window around 0 wraps, so 357 and 3 both snap to 0, while exactly 5 or 355 is refused.
  if (y < 5 || y > 355) target = 0;
  else if (y > 85 && y < 95) target = 90;
  else if (y > 175 && y < 185) target = 180;
  else if (y > 265 && y < 275) target = 270;
  else return false;
  if (needAdsorb) rotationEuler.y = target;
  return true;
}

void DecorationModel::ZoomPoint(float expand, bool isRight, float /*maxHeightScale*/) {
  float& axis = isRight ? changedScale.x : changedScale.z;
  // A positive expand shrinks: 1 minus 0.2 gives 0.8, and 0.4 minus 0.3 stops at 0.3.
  axis = engine::Mathf::Clamp(axis - expand, 0.3f, 3.0f);
  changedScale.y = 1;
}

// Copies made here compare equal to one another until they get model IDs, because Equals looks at
// nothing else.
std::shared_ptr<DecorationModel> DecorationModel::Copy() const {
  auto copy = std::make_shared<DecorationModel>(name_, prefabID_, category_);
  copy->position = position;
  copy->scale = scale;
  copy->rotationEuler = rotationEuler;
  copy->changedScale = changedScale;
  return copy;
}

std::shared_ptr<DecorationModel> DecorationModel::CopyForNewFloor() const {
  auto copy = std::make_shared<DecorationModel>(name_, prefabID_, category_);
  copy->position = position;
  copy->scale = scale;
  copy->rotationEuler = rotationEuler;
  copy->display2DSegments = display2DSegments;
  copy->modelID = "decoration" + engine::NewGuid();
  return copy;
}

}  // namespace quill
