// A furniture item from the catalogue.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/json_record.h"
#include "model/interactable_model.h"
#include "model/model_common.h"

namespace quill {

struct DecorationCategory {
  DecorationCategory() = default;
  explicit DecorationCategory(std::string name) : categoryName(std::move(name)) {}
  std::string categoryName;
  QUILL_RECORD(categoryName)
};

// `scale` holds mirror signs; `changedScale` the user's resize of the footprint (x and z in
// [0.3, 3], y 1; (0, 0, 0) means never resized). Items are equal when their model IDs are equal.
class DecorationModel final : public InteractableModel {
 public:
  // The reading form: every field empty, so changedScale and scale (0, 0, 0).
  DecorationModel() = default;
  // changedScale and scale (1, 1, 1); position and rotationEuler (0, 0, 0).
  DecorationModel(std::string name, std::string prefabID, DecorationCategory category);

  const std::string& name() const { return name_; }
  const std::string& prefabID() const { return prefabID_; }
  const DecorationCategory& category() const { return category_; }

  void Translate(Vector3 delta) override { position += delta; }
  // rotationEuler.y lies in [45, 135] or [225, 315].
  bool IsOddRotate90() const;
  // Negates scale.z when IsOddRotate90, else scale.x.
  void FlipHorizontal();
  // Negates scale.x when IsOddRotate90, else scale.z.
  void FlipVertical();
  // Brings rotationEuler.y into [0, 360).
  void NormalizeRotationEuler();
  void RotateLeft90();
  // Normalises the turn; true when it lies strictly within 5 degrees of 0, 90, 180 or 270, and
  // then, with needAdsorb, snaps it there.
  bool IsWithinAdsorbAngle(bool needAdsorb);
  // changedScale.x (isRight) or .z minus expand, limited to [0.3, 3]; changedScale.y 1.
  // maxHeightScale is not used.
  void ZoomPoint(float expand, bool isRight, float maxHeightScale);

  // Same name, template ID, category, position, scale, rotation and changedScale; no model ID,
  // no parent room, no outline.
  std::shared_ptr<DecorationModel> Copy() const;
  // Same name, template ID, category, position, scale, rotation and outline, model ID
  // "decoration" followed by a new GUID text; changedScale is not carried (1, 1, 1).
  std::shared_ptr<DecorationModel> CopyForNewFloor() const;

  bool Equals(const DecorationModel& other) const { return modelID == other.modelID; }
  size_t GetHashCode() const { return std::hash<std::string>{}(modelID); }

  std::string parentRoom;
  Vector3 changedScale;
  Vector3 position;
  Vector3 scale;
  Vector3 rotationEuler;
  std::vector<Segment2> display2DSegments;
  // A footprint size the robot-map import asks the item to be fitted to once; not stored.
  Vector2 widthHeight;

  QUILL_RECORD_KEYS(("modelID", modelID), ("_name", name_), ("_prefabID", prefabID_), ("_category", category_),
                    ("parentRoom", parentRoom), ("changedScale", changedScale), ("position", position),
                    ("scale", scale), ("rotationEuler", rotationEuler), ("display2DSegments", display2DSegments))

 private:
  std::string name_;
  std::string prefabID_;
  DecorationCategory category_;
};

}  // namespace quill
