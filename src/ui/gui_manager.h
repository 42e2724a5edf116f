// The scene's one theme and screen-mode manager: light or dark theme, whether a lamp is on in the
// shown floor, and the device kind and canvas form (pad or phone, landscape or portrait). It sets
// the scene's ambient light, the sun's colour and the full-screen background's colour to match,
// and raises an event after every theme change and after every canvas change.
//
// Lighting by state (ambient, sun, background):
//   light, no lamp   0.78 grey   0.7 grey   white
//   light, lamp on   0.6 grey    0.3 grey   white
//   dark             0.65 grey   0.5 grey   black
// The sun and ambient light keep the scene's own values until the first theme change or lamp
// report.
//
// A component on a scene object: it becomes the instance when it wakes (the last one wins) and
// the instance reads null once it is destroyed. It is also the host commands' IThemeManager.
// Main thread only.
#pragma once

#include <functional>

#include "engine/base/events.h"
#include "engine/scene/light.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/graphic.h"
#include "host/app_interfaces.h"

namespace quill {

class GUIManager : public engine::Component, public IThemeManager {
 public:
  GUIManager() { SetTicks(false); }

  // The full-screen background image and the sun, wired by the scene (either may be unset).
  engine::Ref<engine::Image> background;
  engine::Ref<engine::Light> sunLight;

  // The live instance, or null before one wakes and after it is destroyed.
  static GUIManager* instance() { return instance_.get(); }

  // Raised with the new theme after every theme change.
  engine::Event<bool> uiLuminanceChangedAction;
  // Raised with the new form after every canvas change (the flag already holds it).
  engine::Event<bool> uiCanvasChangedAction;

  bool IsDrakMode() const { return _isDarkMode; }
  bool IsPad() const { return _isPad; }
  bool IsLandscape() const { return _isLandscape; }
  bool HasLightOn() const { return _hasLightOn; }

  // Switches the theme: icons, ambient light, background, sun; then the event. Nothing when it
  // is the current theme.
  void SetSystemLuminanceMode(bool isDark) override;
  // Records whether a lamp is on in the shown floor and relights; raises nothing.
  void SetLightExist(bool hasLightOn);
  // Records the device kind (a device that became a pad goes landscape) and asks for the canvas.
  void SetSystemDeviceStatusMode(bool isPad, bool isLandscape) override;
  // Switches the canvas form; a pad stays landscape. Nothing when unchanged.
  void SetSystemCanvasMode(bool isLandscape);

  // Lighting values (the defaults of the table above).
  engine::Color _sunColorDayWithLight{0.3f, 0.3f, 0.3f, 1};
  engine::Color _sunColorDayWithoutLight{0.7f, 0.7f, 0.7f, 1};
  engine::Color _sunColorNight{0.5f, 0.5f, 0.5f, 1};
  engine::Color _envColorDayWithLight{0.6f, 0.6f, 0.6f, 1};
  engine::Color _envColorDayWithoutLight{0.78f, 0.78f, 0.78f, 1};
  static constexpr engine::Color kEnvColorNight{0.65f, 0.65f, 0.65f, 1};

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void SetSunColor(engine::Color c);

  static inline engine::Ref<GUIManager> instance_;
  bool _isDarkMode = false;
  bool _isPad = true;
  bool _isLandscape = true;
  bool _hasLightOn = false;
};

// True when a theme manager lives and shows the dark theme.
inline bool CurrentThemeIsDark() {
  const GUIManager* gui = GUIManager::instance();
  return gui && gui->IsDrakMode();
}

// One handler on the theme event, removed again by Unsubscribe or destruction; harmless when the
// manager is gone first. Views keep one and subscribe when they start.
class ThemeListener {
 public:
  ThemeListener() = default;
  ThemeListener(const ThemeListener&) = delete;
  ThemeListener& operator=(const ThemeListener&) = delete;
  ~ThemeListener() { Unsubscribe(); }

  // Replaces an earlier handler; nothing when there is no manager.
  void Subscribe(std::function<void(bool isDarkMode)> handler) {
    Unsubscribe();
    GUIManager* gui = GUIManager::instance();
    if (!gui) return;
    gui_ = gui;
    id_ = gui->uiLuminanceChangedAction.Add(std::move(handler));
  }
  void Unsubscribe() {
    if (GUIManager* gui = gui_.get()) gui->uiLuminanceChangedAction.Remove(id_);
    gui_.reset();
    id_ = 0;
  }
  bool subscribed() const { return gui_.get() != nullptr && id_ != 0; }

 private:
  engine::Ref<GUIManager> gui_;
  engine::Event<bool>::Id id_ = 0;
};

}  // namespace quill
