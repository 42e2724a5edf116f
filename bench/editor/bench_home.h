// The editor benchmarks' start: the controller (built inactive by the bench) woken on the scene,
// then handed a dashboard context naming the bench's saved home, a frame after each.
#pragma once

#include <filesystem>

#include "app_controller/app_controller.h"
#include "engine/scene/scene.h"

namespace quill::bench {

inline void OpenBenchHome(engine::Scene& scene, AppController& controller, const std::filesystem::path& file) {
  controller.gameObject().SetActive(true);
  scene.Step(0.02f);
  DashboardContext context;
  context.userId = "bench";
  context.familyId = "bench";
  context.floorPlanPath = file.string();
  controller.UpdateDashboardContext(context);
  scene.Step(0.02f);
}

}  // namespace quill::bench
