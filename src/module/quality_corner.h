// The dashboard's corner text on the desktop: the render quality level, the frame rate it aims at
// and the frame rate the scene reaches (averaged over half-second windows).
#pragma once

#include "app_controller/app_controller.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/graphic.h"

namespace quill {

class QualityCornerText final : public engine::Component {
 public:
  engine::Ref<engine::Text> text;
  static constexpr float kWindowSeconds = 0.5f;

  // The line for a level, its target and a measured rate (negative: not measured yet).
  static std::string Line(RenderQualityLevel level, int targetFrameRate, float measured);

 protected:
  void Update() override;

 private:
  float elapsed_ = 0;
  int frames_ = 0;
  float measured_ = -1;
};

// A screen canvas (sorting order `sortingOrder`) with the corner text at the top right, below the
// status bar's height.
QualityCornerText& AddQualityCorner(engine::Scene& scene, int sortingOrder);

}  // namespace quill
