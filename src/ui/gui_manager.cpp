/*
 * Holds the theme, lamp, pad and orientation flags and applies each change to the scene's lighting
 * or passes it on as an event. A setter returns early when its flag would not change, so listeners
 * hear of real changes only.
 */
#include "ui/gui_manager.h"

#include "engine/scene/scene.h"
#include "resources/resource_manager.h"

namespace quill {

void GUIManager::Awake() {
  instance_ = this;
  IThemeManager::SetInstance(this);
}

void GUIManager::OnDestroy() {
  // A manager that woke later may have taken over the instance; it must stay registered when this
  // one goes.
  if (instance_.get() == this) instance_.reset();
  if (IThemeManager::instance() == this) IThemeManager::SetInstance(nullptr);
}

void GUIManager::SetSunColor(engine::Color c) {
  if (engine::Light* sun = sunLight.get()) sun->color = c;
}

void GUIManager::SetSystemLuminanceMode(bool isDark) {
  if (isDark == _isDarkMode) return;
  _isDarkMode = isDark;
  ResourceManager::sharedInstance().SetUiLuminanceMode(isDark);
  scene().renderSettings.ambientLight =
      isDark ? kEnvColorNight : (_hasLightOn ? _envColorDayWithLight : _envColorDayWithoutLight);
  if (engine::Image* bg = background.get()) bg->SetColor(isDark ? engine::Color{0, 0, 0, 1} : engine::Color{1, 1, 1, 1});
  SetSunColor(isDark ? _sunColorNight : (_hasLightOn ? _sunColorDayWithLight : _sunColorDayWithoutLight));
  // Raised last, so handlers find the flag, icons and lights already switched.
  uiLuminanceChangedAction.Invoke(isDark);
}

void GUIManager::SetLightExist(bool hasLightOn) {
  if (hasLightOn == _hasLightOn) return;
  _hasLightOn = hasLightOn;
  // In the dark theme a lamp changes no light, but the flag set above decides the values of the
  // next switch to light.
  if (_isDarkMode) {
    SetSunColor(_sunColorNight);
    return;
  }
  SetSunColor(hasLightOn ? _sunColorDayWithLight : _sunColorDayWithoutLight);
  scene().renderSettings.ambientLight = hasLightOn ? _envColorDayWithLight : _envColorDayWithoutLight;
}

void GUIManager::SetSystemDeviceStatusMode(bool isPad, bool isLandscape) {
  if (isPad != _isPad) {
    _isPad = isPad;
    if (isPad) isLandscape = true;
  }
  // A pad that stays a pad asks for what the host says; SetSystemCanvasMode keeps it landscape.
  SetSystemCanvasMode(isLandscape);
}

void GUIManager::SetSystemCanvasMode(bool isLandscape) {
  // Blocks only a pad that is already landscape. A portrait phone that becomes a pad still gets
  // past this and turns.
  if (_isPad && _isLandscape) return;
  if (isLandscape == _isLandscape) return;
  _isLandscape = isLandscape;
  uiCanvasChangedAction.Invoke(isLandscape);
}

}  // namespace quill
