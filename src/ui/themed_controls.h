// Controls that follow the light and dark theme and their own pressed, selected or disabled state:
// each recolours or swaps its graphics itself when the theme changes, so no screen has to.
//
//   ZentTrigger          two-state button; sprites and colours by (selected, theme)
//   SimpleToggle         toggle; colour groups by selection state and theme (Selected while on)
//   MultiGraphicsButton  button; colour groups by state and theme, a themed "IconImage" sprite
//   GraphicColorMgr      graphics' template colours in light, configured colours in dark
//   AlphaAnim            one graphic's alpha pulsing, with parameters per theme
//
// Each subscribes to the theme event when it starts and unsubscribes when destroyed. The graphics,
// colours, sprites and names are template values. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/ref.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/selectable.h"
#include "ui/gui_manager.h"

namespace quill {

// The block's colour for `state`; a value outside the five states gives white.
engine::Color ColorOfState(const engine::ColorBlock& block, engine::SelectionState state);

// Graphics coloured together, with a colour block per theme (multiplier and fade unused).
struct ColorBindGraphic {
  engine::ColorBlock colors;
  engine::ColorBlock colorsDark;
  std::vector<engine::Ref<engine::Graphic>> graphics;
};

// The colour groups of a toggle or button on the same object.
class MultiTargetGraphics : public engine::Component {
 public:
  MultiTargetGraphics() { SetTicks(false); }
  std::vector<ColorBindGraphic> graphics{1};

  const std::vector<ColorBindGraphic>& GetTargetGraphics() const { return graphics; }
  // The groups that have graphics, in order.
  std::vector<ColorBindGraphic> GetValidGraphics() const;
};

// ---- ZentTrigger

class ZentTrigger : public engine::Component {
 public:
  static constexpr int STATE_NORMAL_LIGHT = 1;
  static constexpr int STATE_NORMAL_DARK = 2;
  static constexpr int STATE_SELECTED_LIGHT = 3;
  static constexpr int STATE_SELECTED_DARK = 4;

  struct StateColors {
    engine::Ref<engine::Graphic> graphic;
    engine::Color normal = engine::Color::white;
    engine::Color select = engine::Color::white;
  };
  struct StateImages {
    engine::Ref<engine::Image> image;
    std::shared_ptr<engine::Sprite> normal;
    std::shared_ptr<engine::Sprite> select;
  };

  ZentTrigger() { SetTicks(false); }

  // The owner's one click handler; a click does not change the selected state.
  std::function<void(ZentTrigger& trigger)> clickDelegate;
  // For the owner's use.
  engine::Ref<engine::Text> title;
  std::vector<StateColors> lightColors, darkColors;
  std::vector<StateImages> lightSprites, darkSprites;
  // Template values the logic does not read.
  std::shared_ptr<engine::Sprite> spriteNormal, spriteDrak, spriteSelectedNormal, spriteSelectedDark;

  bool isTriggerSelected() const { return _isTriggerSelected; }
  // A change stores the value and re-applies sprites and colours.
  void SetIsTriggerSelected(bool selected);
  // Applies the sprites and colours of the (selected, theme) state when it changed.
  void RefreshStatus();
  // Theme handler.
  void UpdateColor(bool isDarkMode) { RefreshStatus(); }
  // Bound to the trigger's button.
  void SelfClicked();

  int state() const { return _state; }

 protected:
  void Start() override;
  void OnDestroy() override { theme_.Unsubscribe(); }

 private:
  const std::vector<StateColors>& DarkColors() const { return darkColorsFromLight_ ? lightColors : darkColors; }
  const std::vector<StateImages>& DarkSprites() const { return darkSpritesFromLight_ ? lightSprites : darkSprites; }

  int _state = 0;
  bool _isTriggerSelected = false;
  // Empty dark lists stand for the light ones from the start on.
  bool darkColorsFromLight_ = false;
  bool darkSpritesFromLight_ = false;
  ThemeListener theme_;
};

// ---- SimpleToggle

class SimpleToggle : public engine::Toggle {
 public:
  // Sets the on state without the change event, then shows it.
  void SetIsOnWithoutNotify(bool value);
  // Shows Disabled when not interactable, else Selected when on, else Normal (instant).
  void RefreshAppearance();
  // Theme handler: shows the stored state again in the theme's colours.
  void UpdateColor(bool isDarkMode);

  engine::SelectionState state() const { return _state; }
  std::vector<ColorBindGraphic> colorBindGraphics;
  engine::Ref<MultiTargetGraphics> multiTargetGraphics;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void DoStateTransition(engine::SelectionState state, bool instant) override;

 private:
  engine::SelectionState _state = engine::SelectionState::Normal;
  bool _forceUpdate = false;
  engine::Event<bool>::Id valueHandler_ = 0;
  ThemeListener theme_;
};

// ---- MultiGraphicsButton

class MultiGraphicsButton : public engine::Button {
 public:
  std::vector<ColorBindGraphic> colorBindGraphics;
  engine::Ref<MultiTargetGraphics> multiTargetGraphics;
  // The child image "IconImage", found when the button is created.
  engine::Ref<engine::Image> iconImage;
  // Themed icon names; the icon swaps only when both are set.
  std::string iconImageName, iconImageNameDark;

  bool isSelected() const { return _isSelected; }
  // A change stores it and shows Selected or Normal at once.
  void SetIsSelected(bool selected);
  // Shows Selected or Normal at once without storing it.
  void DoStateTransition(bool isSelected);
  bool ForceDisabledUI() const { return _forceDisabledUI; }
  // A change stores it and recolours: Disabled colours while the button still works.
  void SetForceDisabledUI(bool disabled);
  void UpdateColor() { UpdateColor(CurrentThemeIsDark()); }
  // Theme handler: colours for the shown state and swaps the icon.
  void UpdateColor(bool isDarkMode);

  engine::SelectionState state() const { return _state; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override { theme_.Unsubscribe(); }
  void DoStateTransition(engine::SelectionState state, bool instant) override;

 private:
  void ColorGroups(engine::SelectionState state, bool isDarkMode);

  bool _isSelected = false;
  bool _forceDisabledUI = false;
  engine::SelectionState _state = engine::SelectionState::Normal;
  ThemeListener theme_;
};

// ---- GraphicColorMgr

class GraphicColorMgr : public engine::Component {
 public:
  struct UIColor {
    engine::Ref<engine::Graphic> graphic;
    engine::Color color = engine::Color::white;
  };
  GraphicColorMgr() { SetTicks(false); }

  // Filled at start with each dark entry's graphic and its template colour.
  std::vector<UIColor> lightColors;
  std::vector<UIColor> darkColors{1};

  void UpdateColor(bool isDarkMode);

 protected:
  void Start() override;
  void OnDestroy() override { theme_.Unsubscribe(); }

 private:
  ThemeListener theme_;
};

// ---- AlphaAnim

class AlphaAnim : public engine::Component {
 public:
  struct AlphaAnimData {
    float alphaMin = 0;
    float alphaMax = 1;
    float period = 1;
    // A period of 0 or less becomes 1; then 0 <= alphaMin < alphaMax <= 1.
    bool IsValide();
  };

  engine::Ref<engine::Graphic> graphic;
  AlphaAnimData lightMode, darkMode;

  // Theme handler: takes the theme's parameters and the graphic's current colour.
  void UpdateColor(bool isDarkMode);

  bool canDo() const { return _canDo; }
  float time() const { return _time; }

 protected:
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override { theme_.Unsubscribe(); }

 private:
  AlphaAnimData _useMode;
  engine::Color _color = engine::Color::white;
  bool _canDo = true;
  float _range = 1;
  float _time = 0;
  ThemeListener theme_;
};

}  // namespace quill
