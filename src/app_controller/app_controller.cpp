// Construction, activation, start, frames, pause/resume and teardown; the engine log hook; the
// furniture catalogue; the host's dashboard contexts.
#include "app_controller/app_controller.h"

#include <cmath>

#include "engine/base/clock.h"
#include "engine/base/format.h"
#include "engine/base/json_record.h"
#include "engine/base/main_thread_queue.h"
#include "engine/scene/application.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/assets/archive.h"
#include "engine/touch/touch.h"
#include "resources/resource_getter.h"
#include "resources/resource_manager.h"
#include "services/user_cache.h"
#include "services/zent_logger.h"
#include "ui/gui_manager.h"

namespace quill {

engine::AnimationCurve AppController::animCurve() {
  return engine::AnimationCurve({{0, 0, 0, 3.5f}, {1, 1, 0, 0}});
}

AppController::AppController() {
  SetUpdateOrder(-100);  // the orientation check runs before the views that read it
}

AppController::~AppController() {
  if (aTimer_) aTimer_->Dispose();
}

// Without a current scene the answer is false, the same as for portrait.
bool AppController::IsLandscapeOrientation() {
  engine::Scene* scene = engine::Scene::Current();
  if (!scene) return false;
  const auto o = scene->screen.orientation;
  return o == engine::ScreenOrientation::LandscapeLeft || o == engine::ScreenOrientation::LandscapeRight;
}

void AppController::Awake() {
  ZentLogger::Log("AppController Awake");
  _isAppEnable = true;
  // The controller registers itself in all three places before the rest of the set-up, so code
  // called from here on can already find it. OnDestroy undoes each registration.
  shared_ = engine::Ref<AppController>(this);
  IAppController::SetSharedInstance(this);
  IPlanController::SetInstance(this);
  abstractLayer.SetController(this);
  SetCurrentPage(Page::Main);

  logHook_ = engine::AddLogHook(&AppController::HandleApplicationLog);
  InitAndroidInterface();
  engine::MainThreadQueue::Instance();  // made before any host thread can enqueue
  ResourceManager::LoadMainBundle();
  AutoFitOrthographicSizeCamera2D();
  // Two screen pixels as a world width. This comes after the camera is fitted, because the
  // conversion depends on the 2D zoom.
  _wall2DLineWidth = ScreenSizeToWorld2D(2);
  scene().quality.targetFrameRate = kActivationTargetFrameRate;
  // Touch only: a hovering pointer (a desktop mouse) neither selects nor highlights.
  engine::Touch& touch = engine::Touch::Of(scene());
  touch.tapThreshold = kTapThresholdSeconds;
  touch.useHover = false;
  ZentLogger::Log(engine::Format("Set tap threshold:{0}", kTapThresholdSeconds));
  ZentLogger::Log("AppController.sharedInstance." + ToString());
  // Stored here so that the first Update compares against the real orientation and raises no
  // change event unless the screen has turned since.
  _isOrientationLandscape = IsLandscapeOrientation();

  lifcycleObserver = MultiPlatformApiFactory::GetLifecycleSubscriber();
  if (lifcycleObserver) lifcycleObserver->onAwake();
  LoadModelResourceConfig();
  FindCamera3DRaycasters();

  // The handler captures this object, so OnDestroy must remove it by the stored handle; the same
  // holds for the handlers and the frame hook added in Start.
  pauseHandler_ = engine::Application::pauseChanged().Add([this](bool paused) { OnApplicationPause(paused); });
}

void AppController::InitAndroidInterface() {
  if (hostInterfaceInit) {
    // When hostInterfaceInit is set, its result alone decides; otherwise a host counts as present
    // if the factory gives a business API.
    hasHost_ = hostInterfaceInit();
  } else {
    hasHost_ = MultiPlatformApiFactory::GetBusinessApi() != nullptr;
  }
  // A host whose objects are missing is no reason to stop: the module runs without one.
  if (!hasHost_) ZentLogger::LogError("AppController InitAndroidInterface: no host objects, running without a host");
}

void AppController::LoadModelResourceConfig() {
  // A missing archive or asset gives the empty catalogue (the getter logs the miss).
  const auto asset = ResourceGetter::LoadTextAsset(engine::kModelResourceConfigName);
  _modelResourceConfig = asset ? engine::ParseModelResourceConfig(asset->text) : engine::ModelResourceConfig{};
  ZentLogger::Log("ModelResourceConfig" + engine::json::ToJson(_modelResourceConfig));
}

void AppController::Start() {
  if (GUIManager* gui = GUIManager::instance()) {
    canvasHandler_ = gui->uiCanvasChangedAction.Add([this](bool isLandscape) { UpdateCanvas(isLandscape); });
  }
  scaleHandler_ = onFloor2DScaleChangedAction.Add([this](float scale) { Floor2DScaleChanged(scale); });
  StartCamera2D();
  // Start of the interval that ZentfirbaseUseTime measures; a resume moves it forward.
  recordTime_ = engine::GetClock().Seconds();
  engine::Camera* main = scene().mainCamera();
  ZentLogger::Log(std::string("Start main camera: ") + (main ? main->ToString() : "null"));
  CheckForResize();
  monitorHook_ = scene().AddFrameHook(engine::FramePhase::AfterFrame, [this] { MonitorFrame(scene().time().deltaTime); });
  if (lifcycleObserver) lifcycleObserver->onStart();
}

void AppController::Update() {
  const bool landscape = IsLandscapeOrientation();
  if (landscape == _isOrientationLandscape) return;
  // Stored before the event is raised, so a listener that reads the field sees the new
  // orientation, and the next frame doesn't raise the event again.
  _isOrientationLandscape = landscape;
  onScreenOrientationChangedAction.Invoke(landscape);
}

void AppController::OnApplicationPause(bool pause) {
  // Without an observer the method stops here, so no use time is reported either.
  if (!lifcycleObserver) {
    ZentLogger::Log(engine::Format("OnApplicationPause:{0}, no lifecycle observer", pause));
    return;
  }
  ZentLogger::Log(engine::Format("OnApplicationPause:{0}", pause));
  if (pause) {
    // Use time is reported on each pause and the start time is reset on resume, so time in the
    // background isn't counted. Started at 10.0 s and paused at 72.9 s, it reports 62; after a
    // resume at 100 s the next count begins from there.
    ZentfirbaseUseTime();
    lifcycleObserver->onPause();
  } else {
    recordTime_ = engine::GetClock().Seconds();
    lifcycleObserver->onResume();
  }
}

void AppController::ZentfirbaseUseTime() {
  // The fraction is cut off, not rounded, so an interval under one second is reported as 0.
  const auto seconds = static_cast<int64_t>(std::trunc(std::fabs(engine::GetClock().Seconds() - recordTime_)));
  auto analytics = MultiPlatformApiFactory::GetEngineBaseEventApi();
  if (!analytics) return;
  analytics->ZentFIRAnalyticsQuill("3D_Dashboard", "interaction_time", {{"page", "all"}, {"time", seconds}});
}

void AppController::OnDestroy() {
  ZentLogger::Log("AppController OnDestroy");
  if (logHook_) engine::RemoveLogHook(logHook_);
  // Each handle is zeroed once its hook is removed, so a repeated call finds nothing left to
  // remove.
  logHook_ = 0;
  if (GUIManager* gui = GUIManager::instance(); gui && canvasHandler_) gui->uiCanvasChangedAction.Remove(canvasHandler_);
  canvasHandler_ = 0;
  if (scaleHandler_) onFloor2DScaleChangedAction.Remove(scaleHandler_);
  scaleHandler_ = 0;
  if (monitorHook_) scene().RemoveFrameHook(monitorHook_);
  monitorHook_ = 0;
  if (pauseHandler_) engine::Application::pauseChanged().Remove(pauseHandler_);
  pauseHandler_ = 0;
  // The observer is told while the shared instances still point here; they are cleared further
  // down.
  if (lifcycleObserver) lifcycleObserver->onDestory();
  ResourceManager::sharedInstance().releaseIconCache();
  if (aTimer_) aTimer_->Dispose();
  _isAppEnable = false;
  _stay = false;
  // Cleared only if it still points to this object: another controller may have registered itself
  // in its Awake by now, and its registration must stay.
  if (IAppController::sharedInstance() == this) IAppController::SetSharedInstance(nullptr);
  if (IPlanController::instance() == this) IPlanController::SetInstance(nullptr);
  abstractLayer.SetController(nullptr);
  if (shared_.get() == this) shared_ = {};
}

void AppController::HandleApplicationLog(std::string_view condition, std::string_view stackTrace, engine::LogType type) {
  // Plain logs and warnings are dropped here; only errors, asserts and exceptions go on to the
  // logger.
  if (type != engine::LogType::Error && type != engine::LogType::Assert && type != engine::LogType::Exception) return;
  // Any thread: format and hand to the logger, which writes straight to the host's sink (never
  // back into the engine's stream, so one engine error is one host record).
  std::string text = "Quill Application LogHandler ";
  text += engine::LogTypeName(type);
  text += ' ';
  text += condition;
  text += ' ';
  text += stackTrace;
  text += ' ';
  ZentLogger::LogError(text);
}

void AppController::UpdateDashboardContext(const DashboardContext& info) {
  // Copied before the overwrite, since the callback receives both the old and the new context.
  const DashboardContext previous = abstractLayer.dashboardContext;
  abstractLayer.dashboardContext = info;
  // The cache is reset after the new context is in place and before the callback, so a listener
  // that asks for the user cache doesn't get the one from before the change.
  abstractLayer.ResetUserCache();
  if (onDashboardContextUpdate) onDashboardContextUpdate(previous, info);
  // The user's stored render choice is applied once, by the host bridge right after this call.
}

void AppController::UpdateOldContext(const DashboardContext& info) {
  abstractLayer.oldDashboardContext = info;
  if (oldDashboardContextUpdate) oldDashboardContextUpdate(info);
}

// Not held in a field: each call asks the user cache, which UpdateDashboardContext resets.
int AppController::UserRenderSelected() { return abstractLayer.userCache().IntForKey("cacheKeyUserRenderSelected"); }

}  // namespace quill
