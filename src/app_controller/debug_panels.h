// Development aids the desktop program adds behind --debug-panels; nothing else creates, calls or
// depends on them:
//   FPSDisplay   the frame rate as a coloured text;
//   TestFilter   a row of group buttons that filter the dashboard's devices as the host would;
//   TestMain     theme and orientation buttons, a 2D zoom slider and a floor-size plane.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "host/native_device.h"

namespace engine {
class Button;
class Image;
class Slider;
class Text;
}  // namespace engine

namespace quill {

class FPSDisplay final : public engine::Component {
 public:
  static constexpr const char* wait = "<i>...calculating <b>FPS</b>...</i>";
  static constexpr const char* red = "<color=#E57373><b>FPS: {0:0.}</b> ({1:0.0} ms)</color>";
  static constexpr const char* orange = "<color=#FFB74D><b>FPS: {0:0.}</b> ({1:0.0} ms)</color>";
  static constexpr const char* green = "<color=#81C784><b>FPS: {0:0.}</b> ({1:0.0} ms)</color>";

  engine::Ref<engine::Text> FPS;
  int FrameUpdate = 5;
  float deltaTime = 0;
  float elapsedTime = 0;
  float msec = 0;
  float fps = 0;

  // One frame of `dt` seconds, the scene's frame count `frameCount`.
  void Tick(float dt, int64_t frameCount);
  // The text of a rate and a frame time in one of the formats above.
  static std::string FormatRate(const char* format, float fps, float msec);
  // The text currently shown (without a text component, what it would show).
  const std::string& shownText() const { return shown_; }

 protected:
  void Update() override;

 private:
  std::string shown_;
};

class TestFilter final : public engine::Component {
 public:
  TestFilter() { SetTicks(false); }
  std::vector<engine::Ref<engine::Text>> btnList;
  BatchControlType curType = BatchControlType::Unkonw;

  // Button `index` of btnList (Security, Light, Power, Switch, Environment, Other in that order).
  void Filter(int index);
};

class TestMain final : public engine::Component {
 public:
  TestMain() { SetTicks(false); }

  engine::Ref<engine::Image> btnLightImage, btnDarkImage, btnLandscapeImage, btnVerticalImage;
  // The adjust-view popup: "init" (zoom 1, centred), "fit" (fitted, then centred) and the zoom
  // slider (-1 the smallest zoom, 0 zoom 1, 1 the largest).
  engine::Ref<engine::SceneObject> adjustViewMenu;
  engine::Ref<engine::Button> adjustToInitButton, adjustToFitButton;
  engine::Ref<engine::Slider> slider;
  // Shows or hides the floor-size plane.
  engine::Ref<engine::Button> SizePanelBtn;
  engine::SceneObject* floorPanel = nullptr;
  // Zoom limits without a controller; with one its live limits hold (the smallest zoom follows
  // the screen size).
  float floor2DScaleMin = 0.25f;
  float floor2DScaleMax = 4;  // AppController::floor2DScaleMax
  // The zoom setter; unset, the controller's.
  std::function<void(float scale)> setFloor2DScale;

  float Floor2DScaleMaxRation() const;
  float Floor2DScaleMinRation() const;
  float Floor2DScaleToSliderValue(float floor2DScale) const;
  float SliderValueToFloor2DScale(float sliderValue) const;
  void Floor2DScaleChanged(float newScale);
  void SetLightMode(bool useDarkMode);
  void SetScreenOrientationMode(bool useLandscapeMode);
  // Hides a shown floor plane; puts a hidden one under the current editor and shows it.
  void ToggleFloorPanel();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Mark(engine::Image* on, engine::Image* off);
  uint64_t zoomHandler_ = 0;
};

}  // namespace quill
