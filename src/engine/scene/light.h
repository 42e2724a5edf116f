// Lights as data. A light shines along its object's local +z.
#pragma once

#include "engine/scene/math.h"
#include "engine/scene/scene_object.h"

namespace engine {

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
 public:
  Light() { SetTicks(false); }

  LightType type = LightType::Point;
  float range = 10;        // point and spot
  float intensity = 1;
  Color color = Color::white;  // may exceed 1 (HDR)
  float spotAngle = 30;    // full cone angle in degrees
  LightShadows shadows = LightShadows::None;
  float shadowStrength = 1;
  float shadowBias = 0.05f;
  float shadowNormalBias = 0.4f;
  uint32_t cullingMask = 0xFFFFFFFFu;

  Vector3 direction() const { return transform().forward(); }
};

}  // namespace engine
