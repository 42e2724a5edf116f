// The plan's size conversions through the orthographic top-down 2D camera, shared by whatever
// implements IPlanController (the controller, the tests' fake, the desktop stand-in).
//
// Screen lengths are pixels on the scene's screen; world lengths are measured on the floor plane.
#pragma once

#include "engine/scene/camera.h"
#include "engine/scene/transform.h"

namespace quill {

// The world length `screenSize` pixels cover: the distance between the world points of the
// screen points (screenSize, 0) and (0, 0).
float ScreenSizeToWorld(const engine::Camera& camera, float screenSize);
// The pixels a world length covers: the distance between the screen points of the world points
// (worldSize, 0, 0) and the origin.
float WorldSizeToScreen(const engine::Camera& camera, float worldSize);
// A world length along x taken into `transform`'s local space (its x component), times `zoom`:
// what `worldSize` at the current zoom is at zoom 1 in the transform's own units.
float InverseTransformWorldSize(const engine::Transform& transform, float worldSize, float zoom);

}  // namespace quill
