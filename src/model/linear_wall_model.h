// One straight wall of a room's outline.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/json_record.h"
#include "model/flags_model.h"
#include "model/model_common.h"

namespace quill {

class LinearWallModel;

// How the room, the wall element and the geometry helpers see a wall.
class IWallSegment {
 public:
  virtual ~IWallSegment() = default;
  virtual const std::vector<Vector3>& points() const = 0;
  virtual Vector3 start() const = 0;
  virtual Vector3 end() const = 0;
  virtual bool isHidden() const = 0;
  virtual void setIsHidden(bool value) = 0;
  virtual bool isSelected() const = 0;
  virtual void setIsSelected(bool value) = 0;
  virtual void Translate(Vector3 delta) = 0;
  virtual void TranslateStartPoint(Vector3 delta) = 0;
  virtual void TranslateEndPoint(Vector3 delta) = 0;
  virtual std::shared_ptr<IWallSegment> CopySegment() const = 0;

  // False when either is missing or hidden; else true when their isSelected and singleSelected
  // agree: two neighbouring walls that pass are drawn as one line.
  static bool shouldCombineToDisplay(const LinearWallModel* segment1, const LinearWallModel* segment2);
};

// Walls are compared by identity: lists of walls find the very record.
//
// A wall always has exactly two points, [start, end], except when a stored file says otherwise:
// such data is kept as read, a missing end reads as the start, and moves that need the missing
// point do nothing (logged).
class LinearWallModel final : public IWallSegment {
 public:
  // The reading form: no points, ratio 0, no flags.
  LinearWallModel() = default;
  // Flags: only IsHidden from the argument; breakpoint ratio 0.5.
  LinearWallModel(Vector3 start, Vector3 end, bool isHidden);

  const std::vector<Vector3>& points() const override { return points_; }
  std::vector<Vector3>& points() { return points_; }
  void setPoints(std::vector<Vector3> points) { points_ = std::move(points); }
  // The first point; (0, 0, 0) for a wall without points.
  Vector3 start() const override;
  // The last point; the start when the wall has fewer than two points.
  Vector3 end() const override;
  Vector3 center() const { return (start() + end()) * 0.5f; }
  // The wall on the floor plane: (start.x, start.z) to (end.x, end.z).
  Segment2 segment() const;
  Segment3 segment3() const { return {start(), end()}; }
  // The floor-plane line through start with the unit floor direction of end - start (zero for
  // a wall shorter than 1e-5).
  Line2 line2() const;
  engine::Bounds GetBounds() const;

  float breakpointRatio() const { return breakpointRatio_; }
  // Accepted only when both parts are at least 0.3 m long on the floor plane (always accepted
  // for a wall without points); otherwise ignored without report.
  void setBreakpointRatio(float value);
  // The floor-plane length is greater than 0.6 m.
  bool canBreakpoint() const;

  void Translate(Vector3 delta) override;
  // Nothing (logged) for a wall without points.
  void TranslateStartPoint(Vector3 delta) override;
  // Nothing (logged) for a wall with fewer than two points.
  void TranslateEndPoint(Vector3 delta) override;

  // A new wall with the same start, end and flag bits; ratio 0.5, singleSelected false.
  std::shared_ptr<LinearWallModel> Copy() const;
  std::shared_ptr<IWallSegment> CopySegment() const override { return Copy(); }

  // The pieces of a split, from start to end, cut at each ratio of `breakRations` (fractions of
  // the whole wall, increasing) or, when it is null, at breakpointRatio; each cut is followed by
  // a zero-length wall when insertWallAtBreakpoint. Pieces keep only this wall's IsHidden bit.
  // This wall is not changed.
  std::vector<std::shared_ptr<LinearWallModel>> BreakWallsAtBreakpoint(bool insertWallAtBreakpoint,
                                                                       const std::vector<float>* breakRations) const;

  bool isHidden() const override { return flags.HasFlag(BaseFlags::IsHidden); }
  void setIsHidden(bool value) override { flags.SetFlag(value, BaseFlags::IsHidden); }
  bool isSelected() const override { return flags.HasFlag(BaseFlags::IsSelected); }
  void setIsSelected(bool value) override { flags.SetFlag(value, BaseFlags::IsSelected); }
  bool isGestureEnable() const { return flags.HasFlag(BaseFlags::IsGestureEnable); }
  void setIsGestureEnable(bool value) { flags.SetFlag(value, BaseFlags::IsGestureEnable); }
  bool isPanEnable() const { return flags.HasFlag(BaseFlags::IsPanEnable); }
  void setIsPanEnable(bool value) { flags.SetFlag(value, BaseFlags::IsPanEnable); }
  bool isBkPtEditing() const { return flags.HasFlag(BaseFlags::IsBkPtEditing); }
  void setIsBkPtEditing(bool value) { flags.SetFlag(value, BaseFlags::IsBkPtEditing); }
  bool isMerging() const { return flags.HasFlag(BaseFlags::IsMerging); }
  void setIsMerging(bool value) { flags.SetFlag(value, BaseFlags::IsMerging); }

  // "Zent.DashBoard.LinearWallModel start: (..) end: (..)".
  std::string ToString() const;

  // Marks a piece of a pending break-through.
  bool singleSelected = false;
  FlagsModel flags;

  QUILL_RECORD_KEYS(("_breakpointRatio", breakpointRatio_), ("_points", points_), ("singleSelected", singleSelected),
                    ("flags", flags))

 private:
  float breakpointRatio_ = 0;
  std::vector<Vector3> points_;
};

using WallList = std::vector<std::shared_ptr<LinearWallModel>>;

}  // namespace quill
