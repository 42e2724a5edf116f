// The engine's quality presets: one per index, seven in all.
#pragma once

namespace engine {

class Scene;

inline constexpr int kQualityPresetCount = 7;

// Sets the scene's quality index. An index outside the presets is ignored with a log line, so the
// engine never runs on a preset that does not exist. True when the index was taken.
bool SetQualityLevel(Scene& scene, int index);

}  // namespace engine
