// CommonHelper: floor-plane helpers tied to walls and rooms, room-name checks and mesh set
// operations. Walls and rooms come in as value types here (a wall as its 3D start and end, a
// room as its walls' floor segments in wall order); the model's own entry points wrap these.
// Main thread only.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/math.h"
#include "geometry/math_utils.h"
#include "geometry/mesh_draft.h"
#include "geometry/mesh_set_operations.h"
#include "geometry/segment2.h"

namespace quill::CommonHelper {

using engine::Vector2;
using engine::Vector3;

// Every 2D/3D conversion of this class goes through the floor plane.
inline constexpr MathUtils::PlanType defaultPlaneType = MathUtils::PlanType::XZ;

// The 3D wall thickness the facing-wall limit lengthens walls by.
inline constexpr float kWall3DThickness = 0.07f;

// (x, z); list form: a new list.
Vector2 ConvertVector3To2(Vector3 v);
std::vector<Vector2> ConvertVector3To2(std::span<const Vector3> points);
// (x, 0, y); list form: a new list.
Vector3 ConvertVector2To3(Vector2 v);
std::vector<Vector3> ConvertVector2To3(std::span<const Vector2> points);
// (x, 0, z): the point dropped onto the floor.
Vector3 ProjectToPlaneVector3(Vector3 v);

// Origin: the start's floor point; direction: the floor part of end - start, normalised (zero
// when its length is 1e-5 or less).
Line2 Line2OfWall(Vector3 start, Vector3 end);
// From the start's floor point to the end's.
Segment2 Segment2OfWall(Vector3 start, Vector3 end);

// The least distance from wall `targetIndex` to a facing wall of the same room, `walls` being the
// room's wall segments in order. Only walls of the same index parity count; a wall two places
// away is shortened by 0.001 per end and any other lengthened by `wallThickness` before the
// facing test (perpendiculars through the shorter wall's ends must meet the longer one). -1 when
// targetIndex is not a wall of the room; the largest float when no wall faces it. closestIndex is
// the index of the nearest facing wall, or -1.
float MinInnerDistanceToOppositeWall(std::span<const Segment2> walls, int targetIndex, int& closestIndex,
                                     float wallThickness = kWall3DThickness);

// Not missing, not empty, not only white space (Unicode), and 1 to 64 UTF-16 units long. Text
// that is not valid UTF-8 counts one unit per bad byte.
bool IsValidLocationName(std::string_view locationName);
bool IsValidLocationName(const std::optional<std::string>& locationName);
inline bool IsValidLocationName(const std::string& locationName) { return IsValidLocationName(std::string_view(locationName)); }
inline bool IsValidLocationName(const char* locationName) {
  return locationName != nullptr && IsValidLocationName(std::string_view(locationName));
}

// mesh1 (operation) mesh2 with the set-operation tolerance at 1e-5 during the call (restored
// after it, also on failure). The inputs are not changed. None, with a log line, when the
// library refuses the meshes (see ComputeMeshOperation).
std::optional<MeshDraft> PerfomOperationMeshs(MeshOperation operation, const MeshDraft& mesh1,
                                              const MeshDraft& mesh2);

}  // namespace quill::CommonHelper

namespace quill::GraphicUtil {

// Draft "ThreePrism": the closed triangular prism a wall element drags by. Base width (x) by
// length (z) centred on the origin at height 0, ridge along x at `height` above z = 0; faces in
// order: base, end at -x, end at +x, slope on +z, slope on -z.
MeshDraft CreatePanMeshDraftForWall(float width, float length, float height);

}  // namespace quill::GraphicUtil
