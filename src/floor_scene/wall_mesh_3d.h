// The 3D wall mesh of a floor: the union of the rooms' wall bands, extruded to the wall height,
// with a box-shaped hole through the wall for every door and window.
//
// The holes are cut by layers rather than by a general mesh boolean. The height is cut at every hole
// box's bottom and top; in each layer the wall is the band minus the union of the footprints of the
// boxes spanning that layer, computed on the clipper's integer grid, so neighbouring layers share
// their edges exactly. Each layer's contours are extruded; a horizontal face is added wherever the
// layers above and below differ (both ways), plus the top cap and the bottom cap. The result is the
// solid "unite the hole boxes, subtract them from the walls" gives, in a few milliseconds.
#pragma once

#include <span>
#include <vector>

#include "engine/scene/math.h"
#include "geometry/int_path.h"
#include "geometry/mesh_draft.h"

namespace quill {

class OpeningModel;

// The wall height, the bottom cap's lift above the floor (the side faces start at 0), and how much
// deeper than the wall a hole box is, so that it cuts through both faces.
inline constexpr float kWallMeshHeight = 2.0f;
inline constexpr float kWallMeshBottomCapHeight = 0.001f;
inline constexpr float kHoleBoxDepthFactor = 1.35f;

// The box of one door or window: its start and end points carry the opening's vertical middle.
struct WallHole {
  engine::Vector3 start;
  engine::Vector3 end;
  float height = 0;
};

WallHole WallHoleOf(const OpeningModel& opening);

// The hole box's extent: width = |end - start|, depth = wall thickness x 1.35, height = height +
// 0.0002, centred on the opening's middle and lowered by 0.0001 (so it reaches 0.0002 below the
// opening's bottom and exactly to its top). False for a box that cuts nothing (no width, no height,
// or a coordinate that is not finite).
struct WallHoleExtent {
  engine::Vector2 corners[4];  // footprint on the floor plane (x, z)
  float bottom = 0;
  float top = 0;
};
bool HoleExtentOf(const WallHole& hole, float wallThickness, WallHoleExtent& extent);

// The hole box as a closed mesh draft (the toolkit's hexahedron, turned onto the opening).
MeshDraft HoleBoxDraft(const WallHole& hole, float wallThickness);

// The union (non-zero fill) of every room's wall band; each element of roomWallPaths is one room's
// closed paths. Gives outer contours and hole contours; empty for no room.
IntPaths UnionRoomWallPaths(std::span<const std::vector<std::vector<engine::Vector2>>> roomWallPaths);

// The walls without holes: side faces from 0 to height, the bottom cap at bottomCapHeight facing
// down and the top cap at height facing up (caps tessellated with the odd rule).
MeshDraft WallBodyDraft(const IntPaths& band, float height, float bottomCapHeight = kWallMeshBottomCapHeight);

// The walls with every hole cut, as described above. Faces point out of the wall material. With
// bottomCapHeight 0 the surface is closed.
MeshDraft HoledWallDraft(const IntPaths& band, std::span<const WallHole> holes, float wallThickness,
                         float height = kWallMeshHeight, float bottomCapHeight = kWallMeshBottomCapHeight);

}  // namespace quill
