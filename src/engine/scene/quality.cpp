/*
 * Stores a preset index from 0 to 6 in the scene; any other index leaves the current level in
 * place and returns false.
 */
#include "engine/scene/quality.h"

#include <string>

#include "engine/base/log.h"
#include "engine/scene/scene.h"

namespace engine {

bool SetQualityLevel(Scene& scene, int index) {
  if (index < 0 || index >= kQualityPresetCount) {
    LogWarning("SetQualityLevel: no quality preset " + std::to_string(index) + ", keeping " +
               std::to_string(scene.quality.level));
    return false;
  }
  scene.quality.level = index;
  return true;
}

}  // namespace engine
