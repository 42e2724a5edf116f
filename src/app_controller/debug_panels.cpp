/*
 * Turns frame timing into a coloured rate text, sends the device filter requests a host would
 * send, and drives theme, orientation, 2D zoom and a floor plane from buttons and a slider. Zoom
 * runs both ways: the slider's listener converts its value to a scale for the setter or the
 * controller, and the controller's zoom action returns through Floor2DScaleChanged, which writes
 * the slider without notifying. Both directions use the same two range helpers, so they stay
 * inverse to each other. The controller and the GUI manager are looked up at each use, and a
 * missing one is tolerated.
 */
#include "app_controller/debug_panels.h"

#include <cmath>
#include <algorithm>
#include <cstdio>

#include "app_controller/app_controller.h"
#include "engine/base/format.h"
#include "engine/scene/scene.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/selectable.h"
#include "host/host_commands.h"
#include "host/quill_support_func.h"
#include "services/zent_logger.h"
#include "ui/gui_manager.h"

namespace quill {

namespace {
const engine::Color kMarked{0, 1, 0, 1};
const engine::Color kUnmarked{1, 1, 1, 1};
const engine::Color kLabel{0, 0, 0, 1};
const engine::Color kLabelOn{1, 0, 0, 1};
}  // namespace

// ---- FPSDisplay

std::string FPSDisplay::FormatRate(const char* format, float fps, float msec) {
  // Whole frames rounded half away from zero; the frame time with one decimal.
  char rate[32], ms[32];
  // Rounding comes before printing because printf rounds an exact tie to even: 12.5 would print as
  // 12, while std::round makes it 13.
  std::snprintf(rate, sizeof rate, "%.0f", std::round(fps));
  std::snprintf(ms, sizeof ms, "%.1f", std::round(msec * 10) / 10);
  std::string out = format;
  const auto replace = [&out](const std::string& key, const std::string& value) {
    const size_t at = out.find(key);
    if (at != std::string::npos) out.replace(at, key.size(), value);
  };
  replace("{0:0.}", rate);
  replace("{1:0.0}", ms);
  return out;
}

void FPSDisplay::Update() { Tick(scene().time().deltaTime, scene().time().frameCount); }

void FPSDisplay::Tick(float dt, int64_t frameCount) {
  // Moves a tenth of the way to the newest frame time. The average starts at 0, so early rates
  // would read far too high; at 60 frames a second, one second of waiting shrinks that start error
  // to under 0.2%.
  deltaTime += (dt - deltaTime) * 0.1f;
  elapsedTime += dt;
  if (elapsedTime <= 1) {
    shown_ = wait;
  } else if (frameCount % std::max(1, FrameUpdate) == 0) {
    if (FPS) FPS->SetEnabled(true);
    msec = deltaTime * 1000;
    fps = deltaTime > 0 ? 1 / deltaTime : 0;
    // The colour is chosen from the unrounded rate, so 28.6 is shown as 29 but still in orange.
    shown_ = FormatRate(fps < 15 ? red : fps < 29 ? orange : green, fps, msec);
  } else {
    // Frames between two refreshes leave the text as it is.
    return;
  }
  if (FPS) FPS->SetText(shown_);
}

// ---- TestFilter

void TestFilter::Filter(int index) {
  // Group values start one above the button index: index 0 gives 1 and index 5 gives 6. Other
  // indexes give Unkonw.
  const BatchControlType group = index >= 0 && index <= 5 ? static_cast<BatchControlType>(index + 1) : BatchControlType::Unkonw;
  const bool named = index >= 0 && index < static_cast<int>(btnList.size()) && btnList[static_cast<size_t>(index)];
  if (!named) ZentLogger::LogWarning(engine::Format("TestFilter: no button label {0}", index));
  // Pressing the active group again takes the filter off and shows all devices. An index outside 0
  // to 5 also lands here while no filter is on, since both sides are then Unkonw.
  if (group == curType) {
    curType = BatchControlType::Unkonw;
    if (named) btnList[static_cast<size_t>(index)]->SetColor(kLabel);
    InvokeQuillSetAllDeviceShow show;
    show.allShow = true;
    QuillSupportFunc::Instance().SetAllDevicesShow(show);
    return;
  }
  curType = group;
  for (const auto& label : btnList)
    if (label) label->SetColor(kLabel);
  if (named) btnList[static_cast<size_t>(index)]->SetColor(kLabelOn);
  InvokeQuillFilterDevice filter;
  filter.batchControlType = group;
  filter.byLocation = "";
  QuillSupportFunc::Instance().FilterDevice(filter);
}

// ---- TestMain

float TestMain::Floor2DScaleToSliderValue(float floor2DScale) const {
  // A zoom limit of exactly 1 leaves that side no range: it maps to the middle.
  const float ratio = floor2DScale < 1 ? Floor2DScaleMinRation() : Floor2DScaleMaxRation();
  // With limits 0.25 and 4, a scale of 0.4 gives -0.6 / 0.75 = -0.8, and 2.5 gives 1.5 / 3 = 0.5.
  return ratio == 0 ? 0 : (floor2DScale - 1) / ratio;
}

float TestMain::SliderValueToFloor2DScale(float sliderValue) const {
  // The inverse mapping: -0.8 * 0.75 + 1 = 0.4 and 0.5 * 3 + 1 = 2.5. Each half of the slider has
  // its own step size, so 0 is zoom 1 whatever the limits.
  return sliderValue < 0 ? sliderValue * Floor2DScaleMinRation() + 1 : sliderValue * Floor2DScaleMaxRation() + 1;
}

float TestMain::Floor2DScaleMaxRation() const {
  const AppController* c = AppController::sharedInstance();
  return (c ? AppController::floor2DScaleMax : floor2DScaleMax) - 1;
}

float TestMain::Floor2DScaleMinRation() const {
  const AppController* c = AppController::sharedInstance();
  return 1 - (c ? c->floor2DScaleMin() : floor2DScaleMin);
}

void TestMain::Awake() {
  if (engine::Button* init = adjustToInitButton.get()) {
    init->onClick.Add([] {
      if (AppController* c = AppController::sharedInstance()) {
        c->SetFloor2DScale(1);
        c->AdjustFloor2DToAlignScreenCenter();
      }
    });
  }
  if (engine::Button* fit = adjustToFitButton.get()) {
    fit->onClick.Add([] {
      if (AppController* c = AppController::sharedInstance()) {
        c->AdjustFloor2DToFitScreen();
        c->AdjustFloor2DToAlignScreenCenter();
      }
    });
  }
  if (slider) {
    slider->minValue = -1;
    slider->maxValue = 1;
    const AppController* c = AppController::sharedInstance();
    slider->SetValueWithoutNotify(Floor2DScaleToSliderValue(c ? c->floor2DScale() : 1));
    // Added after the starting value is set, so the set-up itself sends no zoom. A setter, when
    // present, replaces the controller.
    slider->onValueChanged.Add([this](float v) {
      const float scale = SliderValueToFloor2DScale(v);
      if (setFloor2DScale) setFloor2DScale(scale);
      else if (AppController* ctl = AppController::sharedInstance()) ctl->SetFloor2DScale(scale);
    });
  }
  if (engine::Button* size = SizePanelBtn.get()) size->onClick.Add([this] { ToggleFloorPanel(); });
  const GUIManager* gui = GUIManager::instance();
  const bool dark = gui && gui->IsDrakMode();
  Mark(dark ? btnDarkImage.get() : btnLightImage.get(), dark ? btnLightImage.get() : btnDarkImage.get());
}

// The listener captures this component, so it must be removed again in OnDisable.
void TestMain::OnEnable() {
  if (AppController* c = AppController::sharedInstance())
    zoomHandler_ = c->onFloor2DScaleChangedAction.Add([this](float scale) { Floor2DScaleChanged(scale); });
  const GUIManager* gui = GUIManager::instance();
  const bool landscape = gui && gui->IsLandscape();
  Mark(landscape ? btnLandscapeImage.get() : btnVerticalImage.get(), landscape ? btnVerticalImage.get() : btnLandscapeImage.get());
}

void TestMain::OnDisable() {
  if (AppController* c = AppController::sharedInstance(); c && zoomHandler_) c->onFloor2DScaleChangedAction.Remove(zoomHandler_);
  zoomHandler_ = 0;
}

void TestMain::Floor2DScaleChanged(float newScale) {
  // Writing without notification keeps a zoom that came from the slider from being sent out a
  // second time.
  if (adjustViewMenu && slider) slider->SetValueWithoutNotify(Floor2DScaleToSliderValue(newScale));
}

void TestMain::Mark(engine::Image* on, engine::Image* off) {
  // Unmarking comes first, so an image passed as both ends up marked.
  if (off) off->SetColor(kUnmarked);
  if (on) on->SetColor(kMarked);
}

void TestMain::SetLightMode(bool useDarkMode) {
  if (GUIManager* gui = GUIManager::instance()) gui->SetSystemLuminanceMode(useDarkMode);
  Mark(useDarkMode ? btnDarkImage.get() : btnLightImage.get(), useDarkMode ? btnLightImage.get() : btnDarkImage.get());
}

void TestMain::SetScreenOrientationMode(bool useLandscapeMode) {
  if (GUIManager* gui = GUIManager::instance()) gui->SetSystemDeviceStatusMode(false, useLandscapeMode);
  Mark(useLandscapeMode ? btnLandscapeImage.get() : btnVerticalImage.get(),
       useLandscapeMode ? btnVerticalImage.get() : btnLandscapeImage.get());
}

void TestMain::ToggleFloorPanel() {
  if (!floorPanel) return;
  if (floorPanel->activeSelf()) {
    floorPanel->SetActive(false);
    return;
  }
  AppController* c = AppController::sharedInstance();
  IControllerEditor* editor = c ? c->CurrentFloor2DEditor() : nullptr;
  if (editor && editor->editorObject()) floorPanel->SetParent(editor->editorObject(), false);
  // Position and scale are local, so they are set after the parent is chosen. Without an editor
  // object the plane keeps the parent it has.
  floorPanel->transform().SetLocalPosition({0, -2.9f, 0});
  floorPanel->transform().SetLocalScale({12, 1, 12});
  floorPanel->SetActive(true);
}

}  // namespace quill
