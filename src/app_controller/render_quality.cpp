// Render quality levels and the after-frame frame-rate monitor.
//
// The monitor counts frames in windows of at least one second and judges a window slow when it
// holds fewer frames than the target rate; each slow window is reported. After a period of as many
// windows as the target rate, a period with 70 % or more slow windows ends reporting for the rest
// of the process (the device is too slow to be worth hearing from).
#include <algorithm>
#include <iterator>
#include <string>

#include "app_controller/app_controller.h"
#include "engine/scene/camera.h"
#include "engine/scene/light.h"
#include "engine/scene/quality.h"
#include "engine/scene/scene.h"
#include "floor_scene/floor_displayer.h"
#include "host/multi_platform_api.h"
#include "services/zent_logger.h"

namespace quill {

namespace {

struct QualityPreset {
  int targetFrameRate;
  engine::RenderingPath path;
  engine::LightShadows shadows;
};

// Indexed by level; 5 and 6 are the phone-specific twins of 0 and 4.
constexpr QualityPreset kPresets[] = {
    {30, engine::RenderingPath::VertexLit, engine::LightShadows::None},
    {45, engine::RenderingPath::VertexLit, engine::LightShadows::None},
    {30, engine::RenderingPath::Forward, engine::LightShadows::Hard},
    {45, engine::RenderingPath::Forward, engine::LightShadows::Hard},
    {45, engine::RenderingPath::Forward, engine::LightShadows::Soft},
    {30, engine::RenderingPath::VertexLit, engine::LightShadows::None},
    {45, engine::RenderingPath::Forward, engine::LightShadows::Soft},
};

const char* LevelName(RenderQualityLevel level) {
  switch (level) {
    case RenderQualityLevel::VeryLow: return "VeryLow";
    case RenderQualityLevel::Low: return "Low";
    case RenderQualityLevel::Medium: return "Medium";
    case RenderQualityLevel::High: return "High";
    case RenderQualityLevel::VeryHigh: return "VeryHigh";
    case RenderQualityLevel::VeryLow_ios: return "VeryLow_ios";
    case RenderQualityLevel::VeryHigh_ios: return "VeryHigh_ios";
  }
  return "Unknown";
}

}  // namespace

void AppController::SetRenderQuality(RenderQualityLevel level, bool isRecommendLevel) {
  engine::Scene& s = scene();
  int cur = s.quality.level;
  if (cur == 5) cur = 0;
  if (cur == 6) cur = 4;
  const int index = static_cast<int>(level);
  if (isRecommendLevel) _recommendQualityLevel = level;
  ZentLogger::LogFormat("SetRenderQuality, cur:{0}, new:{1}", cur, index);
  if (cur == index) return;
  _qualityLevel = level;
  // The engine keeps its preset for a level it has none for (logged there).
  engine::SetQualityLevel(s, index);
  onRenderQualityChangedAction.Invoke(level);
  if (index >= 0 && index < static_cast<int>(std::size(kPresets))) {
    const QualityPreset& preset = kPresets[index];
    s.quality.targetFrameRate = preset.targetFrameRate;
    if (engine::Camera* camera = camera3DRef.get()) camera->renderingPath = preset.path;
    if (engine::Light* sun = DirectionalLight.get()) sun->shadows = preset.shadows;
  }
  _targetFrameRate = s.quality.targetFrameRate;
}

void AppController::MonitorFrame(float dt) {
  if (_targetFrameRate < 1) return;
  _time += dt;
  if (dt / (1.0f / static_cast<float>(_targetFrameRate)) > 2) ++_criticalStuckNum;
  ++_updateNum;
  if (_time < 1 || !_needReport) return;

  ++_totalTimes;
  if (_totalTimes >= _targetFrameRate) {
    if (_stuckTimes >= 0.7 * _targetFrameRate) {
      _needReport = false;
      ReportPerformanceFluency(true);
      _updateNum = 0;
      _criticalStuckNum = 0;
      _time = 0;
      return;
    }
    _totalTimes = 0;
    _stuckTimes = 0;
  }
  if (_updateNum < _targetFrameRate) {
    ReportPerformanceFluency(false);
    ++_stuckTimes;
  }
  _updateNum = 0;
  _criticalStuckNum = 0;
  _time = 0;
}

std::string AppController::PerformancePageName() const {
  const char* target = _editTarget == EditTarget::Floor ? "floor" : _editTarget == EditTarget::Decoration ? "decoration" : "device";
  switch (_previewMode) {
    case BuildingPreviewMode::Preview2D: return std::string("edit_") + target;
    case BuildingPreviewMode::Preview3D: return std::string("preview_") + target;
    case BuildingPreviewMode::Preview3DInteractable: return "main";
  }
  return "unknown";
}

void AppController::ReportPerformanceFluency(bool forceBreak) {
  auto analytics = MultiPlatformApiFactory::GetEngineBaseEventApi();
  if (!analytics) return;
  const FloorDisplayer* floor = FloorDisplayer::CurFloorDisplayer();
  const int lightNum = floor ? floor->GetNumOfLight(true) : 0;
  const AnalyticsDict dict = {
      {"quality", AnalyticsValue::Enum(LevelName(_qualityLevel))},
      {"page", PerformancePageName()},
      {"light_num", lightNum},
      {"target_frame", _targetFrameRate},
      {"real_frame", _updateNum},
      {"slight_stuck", std::max(0, _targetFrameRate - _updateNum - _criticalStuckNum)},
      {"critical_stuck", _criticalStuckNum},
      {"force_break", forceBreak},
  };
  analytics->ZentFIRAnalyticsQuill("3D_Dashboard", "performance_fluency", dict);
}

}  // namespace quill
