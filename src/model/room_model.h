// One room of a floor: a closed outline of straight walls, the host location it stands for, its
// doors, windows, furniture and placed devices, a flag set and an indoor or outdoor type.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/json_record.h"
#include "geometry/math_utils.h"
#include "model/decoration_model.h"
#include "model/device_model.h"
#include "model/flags_model.h"
#include "model/interactable_model.h"
#include "model/linear_wall_model.h"
#include "model/location_model.h"
#include "model/opening_model.h"

namespace quill {

enum class RoomType : int { Indoor = 0, Outdoor = 1 };

// A rectangle of the room's split: its four sides.
using RectangleSegments = MathUtils::Rectangle;

// The outline is a cycle in list order: wall i ends where wall i+1 starts, the last ends where
// the first starts; zero-length walls are allowed. The current outline is the pending list of a
// break-through preview when one exists, else the stored list. Reads and the moves Translate and
// TranslateWall use the current outline; setType, the break-through steps, MergeWalls and Rotate
// change the stored one. Nothing here checks the outline's shape.
//
// Rooms are equal when their names and locations are equal.
class RoomModel final : public InteractableModel {
 public:
  using BreakToWallsAction = std::function<void(const WallList& pieces)>;

  // The reading form: an empty location, no walls.
  RoomModel() : associatedLocation_(std::make_shared<LocationModel>()) {}
  // The stored outline is the given walls in order (null entries are left out); indoor, no
  // flags, empty item lists.
  RoomModel(WallList walls, std::shared_ptr<LocationModel> associatedLocation);

  const std::shared_ptr<LocationModel>& associatedLocation() const { return associatedLocation_; }
  void setAssociatedLocation(std::shared_ptr<LocationModel> location) { associatedLocation_ = std::move(location); }
  // The location's name; "" without a location.
  std::string name() const;

  bool Equals(const RoomModel& other) const;
  size_t GetHashCode() const;
  // "{name}-Zent.DashBoard.RoomModel".
  std::string ToString() const;

  // A new room with a copy of every wall of the current outline, a copy of the location (a plain
  // copy, so stored rooms with an empty or missing location copy too), the same flags and type;
  // doors, windows, furniture and devices are not copied.
  std::shared_ptr<RoomModel> Copy() const;
  // As Copy, with a new app-made location (newName, a new custom location ID).
  std::shared_ptr<RoomModel> CopyForNewFloor(const std::string& newName) const;

  // ---- Outline
  // The current outline list itself.
  const WallList& linearWalls() const { return preBreakLinearWalls_ ? *preBreakLinearWalls_ : linearWalls_; }
  // Sets every given wall's IsHidden to (type is outdoor), then stores the list as the pending
  // outline during a preview, else as the stored outline.
  void setLinearWalls(WallList walls);
  // The stored outline, whatever preview is pending.
  const WallList& storedLinearWalls() const { return linearWalls_; }
  bool hasPendingBreak() const { return preBreakLinearWalls_.has_value(); }
  std::vector<std::shared_ptr<IWallSegment>> walls() const;
  std::vector<Segment2> linearWallSegments() const;
  // The start points of the current outline's walls; with getClockwise reversed when they are
  // not clockwise on the floor plane.
  std::vector<Vector3> RoomPoints(bool getClockwise) const;
  // The box of RoomPoints(true); zero size at the origin for a room without walls.
  engine::Bounds GetBounds() const;
  Vector3 center() const { return GetBounds().center; }
  // The two boxes intersect on all three axes, touching included.
  bool isOverlap(const RoomModel& other) const;
  // The outline's area on the floor plane, never negative.
  float PolygonArea() const;
  // The outline as one polygon without self-overlaps or degenerate parts (offset by 0 through
  // the polygon clipping library); empty when it falls apart into several polygons or none.
  std::vector<Vector2> FloorPoints();

  // Neighbours in the current outline; none when the wall is not in it or is its own neighbour.
  std::shared_ptr<LinearWallModel> TryFindPreWall(const std::shared_ptr<LinearWallModel>& wall) const;
  std::shared_ptr<LinearWallModel> TryFindNextWall(const std::shared_ptr<LinearWallModel>& wall) const;
  // [previous, next] without the wall itself and without a repeat; empty when it is absent.
  WallList TryFindNeighborWall(const std::shared_ptr<LinearWallModel>& wall) const;
  // The neighbour with the smallest 3D length, the previous one on a tie; none when none.
  std::shared_ptr<LinearWallModel> TryFindShortestNeighborWall(const std::shared_ptr<LinearWallModel>& wall) const;

  // ---- Rectangle split, cached; cleared only by the moves
  // Splits linearWallSegments into rectangles, largest first, and caches them.
  void MakeRectangleSegments();
  // The cache, rebuilt when missing or empty.
  const std::vector<RectangleSegments>& rectangleSegments();
  // Replaces the cache (none clears it).
  void setRectangleSegments(std::optional<std::vector<RectangleSegments>> rectangles) {
    rectangleSegments_ = std::move(rectangles);
  }
  bool hasRectangleCache() const { return rectangleSegments_.has_value(); }
  // Rebuilds the split, then sums each rectangle's icon capacity with radius deviceIconSize / 2.
  int GetMaxDisplayDeviceNum(float deviceIconSize);

  // ---- Devices
  std::vector<std::shared_ptr<DeviceModel>> GetDevices() const { return deviceModels; }
  // Nothing when the room holds a device with the same host device ID; else sets the device's
  // location to the room's location ID (recording the move for the host) and appends it.
  void AddDevice(const std::shared_ptr<DeviceModel>& device);
  void ClearDevices() { deviceModels.clear(); }

  // ---- Edits
  // Moves every wall of the current outline; clears the rectangle cache.
  void Translate(Vector3 delta) override;
  // Moves one wall and its neighbours' shared ends; nothing when the wall is not in the current
  // outline. Clears the rectangle cache.
  void TranslateWall(const std::shared_ptr<LinearWallModel>& wall, Vector3 delta);
  RoomType type() const { return type_; }
  // Sets the type alone; the walls keep their flags.
  void setTypeWithoutWalls(RoomType type) { type_ = type; }
  // Sets the type; every stored wall is then hidden for outdoor, shown for indoor.
  void setType(RoomType type);
  // Replaces a wall of the stored outline by its pieces (LinearWallModel::BreakWallsAtBreakpoint)
  // and passes them to the action; nothing when the wall is not in the stored outline.
  void BreakLinearWallModel(const std::shared_ptr<LinearWallModel>& linear, const std::vector<float>* breakRations,
                            bool insertWallAtBreakpoint, const BreakToWallsAction& breakToWallsAction = {});
  // The same on the pending outline, made as a copy of the stored list on first use.
  void PreBreakLinearWallModel(const std::shared_ptr<LinearWallModel>& linear, const std::vector<float>* breakRations,
                               bool insertWallAtBreakpoint, const BreakToWallsAction& breakToWallsAction = {});
  // Adopts the pending outline; every wall marked singleSelected becomes a hidden, unselected
  // open side.
  void ConfirmPreBreakLinearWallModel();
  // Clears singleSelected on the stored walls and drops the pending outline.
  void CancelPreBreakLinearWallModel();
  // Replaces 3 or 5 consecutive walls by one from the first's start to the last's end, at the
  // first's position; hidden when the long walls (even positions) all are. A wrong count, a wall
  // missing from the outline, or a pending preview is logged and changes nothing.
  void MergeWalls(const WallList& wallsToMerge, bool needSelectWall);
  // Turns the room a quarter counter-clockwise (seen from above) about the current outline's box
  // centre: the stored walls, furniture positions and turns, device centres (a centre moving by
  // less than 1e-5 stays). Doors and windows are turned by the caller.
  void Rotate();
  bool isSelected() const { return flags.HasFlag(BaseFlags::IsSelected); }
  void setIsSelected(bool value) { flags.SetFlag(value, BaseFlags::IsSelected); }

  std::vector<std::shared_ptr<OpeningModel>> openingModels;
  std::vector<std::shared_ptr<DecorationModel>> decorationsModels;
  std::vector<std::shared_ptr<DeviceModel>> deviceModels;
  FlagsModel flags;

  QUILL_RECORD_KEYS(("modelID", modelID), ("_associatedLocation", associatedLocation_), ("_linearWalls", linearWalls_),
                    ("openingModels", openingModels), ("decorationsModels", decorationsModels),
                    ("deviceModels", deviceModels), ("flags", flags), ("_type", type_))

 private:
  void BreakIn(WallList& list, const std::shared_ptr<LinearWallModel>& linear, const std::vector<float>* breakRations,
               bool insertWallAtBreakpoint, const BreakToWallsAction& breakToWallsAction);

  std::shared_ptr<LocationModel> associatedLocation_;
  WallList linearWalls_;
  std::optional<WallList> preBreakLinearWalls_;
  RoomType type_ = RoomType::Indoor;
  std::optional<std::vector<RectangleSegments>> rectangleSegments_;
  std::vector<Vector2> floorPointsOutput_;
};

}  // namespace quill
