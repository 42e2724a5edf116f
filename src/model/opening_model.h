// A door or window set in a wall.
#pragma once

#include <memory>
#include <string>

#include "engine/base/json_record.h"
#include "model/interactable_model.h"
#include "model/model_common.h"

namespace quill {

enum class OpeningType : int { Door = 0, Window = 1 };

// The model is built along its wall: its own x runs along the wall, its own z across it, so a
// negative modelScale.x mirrors it along the wall and a negative modelScale.z across it.
// Doors and windows are equal when their model IDs are equal.
class OpeningModel final : public InteractableModel {
 public:
  // The reading form: every field empty, modelScale (0, 0, 0).
  OpeningModel() = default;
  // modelScale (1, 1, 1), canvasRotation (0, 0, 0), isflip false, no parent room, no model ID.
  OpeningModel(OpeningType type, Vector3 start, Vector3 end, float height, std::string prefabID);

  const std::string& prefabID() const { return prefabID_; }
  Vector3 start() const { return start_; }
  Vector3 end() const { return end_; }
  OpeningType type() const { return type_; }
  Vector3 center() const { return (start_ + end_) * 0.5f; }
  // Unit vector from start to end; (0, 0, 0) when the width is 1e-5 or less.
  Vector3 direction() const;
  float width() const { return Vector3::Distance(start_, end_); }
  Segment2 segment() const { return {{start_.x, start_.z}, {end_.x, end_.z}}; }
  // Start and end turned +90 degrees about the vertical around the centre ((x, z) -> (z, -x)).
  Segment2 perpendicularSegment() const;

  void Translate(Vector3 delta) override;
  // Moves both ends so the centre has the position's x and z; heights stay.
  void MoveTo(Vector3 position);
  // Turns both ends about the centre by the Euler angles (degrees; only the turn about the
  // vertical is used by callers: (x, z) -> (x cos a + z sin a, -x sin a + z cos a)).
  void Rotate(Vector3 euler);
  void RotateLeft90() { Rotate({0, -90, 0}); }
  // |direction.x| is exactly 1.
  bool IsHorizontal() const;

  bool IsFlipAlongDirection() const { return modelScale.x < 0; }
  void SetIsFlipAlongDirection(bool value);
  bool IsFlipCrossDirection() const { return modelScale.z < 0; }
  void SetIsFlipCrossDirection(bool value);
  bool IsFlipHorizontal() const { return IsHorizontal() ? IsFlipAlongDirection() : IsFlipCrossDirection(); }
  void SetIsFlipHorizontal(bool value);
  bool IsFlipVertical() const { return IsHorizontal() ? IsFlipCrossDirection() : IsFlipAlongDirection(); }
  void SetIsFlipVertical(bool value);
  void FlipHorizontal() { SetIsFlipHorizontal(!IsFlipHorizontal()); }
  void FlipVertical() { SetIsFlipVertical(!IsFlipVertical()); }

  // Width limits: min 1 for "double_door", else 0.5; max 2.5 for "single_door", else 5. A zero
  // width opening has no direction, so these leave it in place.
  void SetWidthFromStartPoint(float width);
  void SetWidthFromEndPoint(float width);
  void ZoomStartPoint(float expand);
  void ZoomEndPoint(float expand);
  // Snaps one end to a floor-plane point when the resulting width stays within the limits.
  void AbsorbPaningPoint(Vector2 target, bool isStartPoint);

  // Same type, ends, height, template ID and modelScale; no model ID, no parent room.
  std::shared_ptr<OpeningModel> Copy() const;
  // As Copy, with model ID "opening" followed by a new GUID text.
  std::shared_ptr<OpeningModel> CopyForNewFloor() const;

  bool Equals(const OpeningModel& other) const { return modelID == other.modelID; }
  size_t GetHashCode() const { return std::hash<std::string>{}(modelID); }
  // "Door start: (..) end: (..)".
  std::string ToString() const;

  float height = 0;
  std::string parentRoom;
  Vector3 canvasRotation;  // obsolete; (0, 0, 0) after the floor-data migration
  bool isflip = false;     // obsolete mirror flag of floor data version 0
  Vector3 modelScale;

  QUILL_RECORD_KEYS(("modelID", modelID), ("_prefabID", prefabID_), ("_start", start_), ("_end", end_), ("_type", type_),
                    ("height", height), ("parentRoom", parentRoom), ("canvasRotation", canvasRotation),
                    ("isflip", isflip), ("modelScale", modelScale))

 private:
  float GetMaxOpeningLength() const;
  float GetMinOpeningLength() const;
  float LimitWidth(float width) const;
  float LimitExpand(float expand) const;

  std::string prefabID_;
  Vector3 start_;
  Vector3 end_;
  OpeningType type_ = OpeningType::Door;
};

}  // namespace quill
