/*
 * Recolours controls and swaps their sprites when their own state or the theme changes. The
 * controls subscribe to the theme in Start, AlphaAnim only when its parameters are valid. Those
 * with states remember the last one shown and skip repeats, so a theme change needs a way past
 * that check: ZentTrigger counts the theme into its state number, SimpleToggle raises a force
 * flag, and MultiGraphicsButton colours its groups directly.
 */
#include "ui/themed_controls.h"

#include <cmath>
#include <numbers>

#include "engine/scene/scene.h"
#include "resources/resource_manager.h"
#include "ui/transform_extensions.h"

namespace quill {

using engine::Color;
using engine::SelectionState;

Color ColorOfState(const engine::ColorBlock& block, SelectionState state) {
  switch (state) {
    case SelectionState::Normal: return block.normalColor;
    case SelectionState::Highlighted: return block.highlightedColor;
    case SelectionState::Pressed: return block.pressedColor;
    case SelectionState::Selected: return block.selectedColor;
    case SelectionState::Disabled: return block.disabledColor;
  }
  return Color::white;
}

namespace {

void ColorGroup(const ColorBindGraphic& group, SelectionState state, bool isDarkMode) {
  const Color c = ColorOfState(isDarkMode ? group.colorsDark : group.colors, state);
  for (const auto& g : group.graphics)
    if (engine::Graphic* graphic = g.get()) graphic->SetColor(c);
}

bool Blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace

// Returns copies, so a later edit of this component's groups does not reach a control that has
// already taken them. The one empty group a new component starts with is dropped here.
std::vector<ColorBindGraphic> MultiTargetGraphics::GetValidGraphics() const {
  std::vector<ColorBindGraphic> valid;
  for (const auto& group : graphics)
    if (!group.graphics.empty()) valid.push_back(group);
  return valid;
}

// ---- ZentTrigger ---------------------------------------------------------------------------------

void ZentTrigger::Start() {
  theme_.Subscribe([this](bool dark) { UpdateColor(dark); });
  // Decided once, at start: a dark list that was empty then stays replaced by the light one, even
  // if entries are added later.
  darkColorsFromLight_ = darkColors.empty();
  darkSpritesFromLight_ = darkSprites.empty();
  RefreshStatus();
}

void ZentTrigger::SetIsTriggerSelected(bool selected) {
  if (selected == _isTriggerSelected) return;
  _isTriggerSelected = selected;
  RefreshStatus();
}

void ZentTrigger::RefreshStatus() {
  const bool dark = CurrentThemeIsDark();
  // Yields the STATE_ constants: light and unselected is 4 - 1 - 2 = 1, dark and unselected 2,
  // light and selected 3, dark and selected 4. `_state` begins at 0, which is none of them, so the
  // first call gets past the check below.
  const int state = 4 - (dark ? 0 : 1) - (_isTriggerSelected ? 0 : 2);
  if (state == _state) return;
  _state = state;

  const bool selected = state == STATE_SELECTED_LIGHT || state == STATE_SELECTED_DARK;
  const bool darkState = state == STATE_NORMAL_DARK || state == STATE_SELECTED_DARK;
  for (const StateImages& s : darkState ? DarkSprites() : lightSprites)
    if (engine::Image* image = s.image.get()) image->SetSprite(selected ? s.select : s.normal);
  // Colours only when the light list has entries, whatever the dark list holds.
  if (lightColors.empty()) return;
  for (const StateColors& c : darkState ? DarkColors() : lightColors)
    if (engine::Graphic* graphic = c.graphic.get()) graphic->SetColor(selected ? c.select : c.normal);
}

void ZentTrigger::SelfClicked() {
  if (clickDelegate) clickDelegate(*this);
}

// ---- SimpleToggle --------------------------------------------------------------------------------

void SimpleToggle::Awake() {
  engine::Toggle::Awake();
  multiTargetGraphics = gameObject().GetComponent<MultiTargetGraphics>();
  // When the component is present its groups replace those set on the toggle; otherwise the
  // toggle's own stay.
  if (MultiTargetGraphics* m = multiTargetGraphics.get()) colorBindGraphics = m->GetValidGraphics();
  // The id is kept so that OnDestroy can remove the handler, which captures `this`.
  valueHandler_ = onValueChanged.Add([this](bool) { RefreshAppearance(); });
}

void SimpleToggle::Start() {
  engine::Toggle::Start();
  theme_.Subscribe([this](bool dark) { UpdateColor(dark); });
  // `_state` begins as Normal, so without the flag a first transition to Normal would be skipped
  // as a repeat and the groups would keep their template colours.
  _forceUpdate = true;
  DoStateTransition(_state, true);
}

void SimpleToggle::OnDestroy() {
  theme_.Unsubscribe();
  onValueChanged.Remove(valueHandler_);
  engine::Toggle::OnDestroy();
}

void SimpleToggle::SetIsOnWithoutNotify(bool value) {
  engine::Toggle::SetIsOnWithoutNotify(value);
  // No change event is raised here, so the handler added in Awake does not run and the refresh
  // must be called directly.
  RefreshAppearance();
}

void SimpleToggle::RefreshAppearance() {
  const SelectionState state =
      !IsInteractable() ? SelectionState::Disabled : (isOn() ? SelectionState::Selected : SelectionState::Normal);
  DoStateTransition(state, true);
}

void SimpleToggle::UpdateColor(bool) {
  _forceUpdate = true;
  DoStateTransition(_state, true);
}

void SimpleToggle::DoStateTransition(SelectionState state, bool instant) {
  // Being on outranks the requested state, Disabled included: a toggle that is on shows its
  // Selected colours even while it is not interactable.
  if (isOn()) state = SelectionState::Selected;
  if (state == _state && !_forceUpdate) return;
  // The flag lets one repeat through and is then used up.
  _forceUpdate = false;
  _state = state;
  engine::Toggle::DoStateTransition(state, instant);
  const bool dark = CurrentThemeIsDark();
  for (const auto& group : colorBindGraphics) ColorGroup(group, state, dark);
}

// ---- MultiGraphicsButton -------------------------------------------------------------------------

void MultiGraphicsButton::Awake() {
  engine::Button::Awake();
  multiTargetGraphics = gameObject().GetComponent<MultiTargetGraphics>();
  if (MultiTargetGraphics* m = multiTargetGraphics.get()) colorBindGraphics = m->GetValidGraphics();
  if (engine::SceneObject* icon = TransformExtensions::FindChildRecursive(gameObject(), "IconImage"))
    iconImage = icon->GetComponent<engine::Image>();
}

void MultiGraphicsButton::Start() {
  engine::Button::Start();
  theme_.Subscribe([this](bool dark) { UpdateColor(dark); });
  // Colours directly, because a transition to the initial Normal state would be dropped as a
  // repeat.
  UpdateColor(CurrentThemeIsDark());
}

void MultiGraphicsButton::SetIsSelected(bool selected) {
  if (selected == _isSelected) return;
  // Stored before the transition, which reads it: with the old value still true, a change to
  // Normal would be turned back into Selected.
  _isSelected = selected;
  DoStateTransition(selected ? SelectionState::Selected : SelectionState::Normal, true);
}

// While `_isSelected` is set, passing false still shows Selected, since the transition below
// replaces the state.
void MultiGraphicsButton::DoStateTransition(bool isSelected) {
  DoStateTransition(isSelected ? SelectionState::Selected : SelectionState::Normal, true);
}

void MultiGraphicsButton::SetForceDisabledUI(bool disabled) {
  if (disabled == _forceDisabledUI) return;
  _forceDisabledUI = disabled;
  // Recolours without a transition: `_state` is untouched, so clearing the flag brings its colours
  // back.
  UpdateColor();
}

void MultiGraphicsButton::UpdateColor(bool isDarkMode) {
  ColorGroups(IsInteractable() ? _state : SelectionState::Disabled, isDarkMode);
  engine::Image* icon = iconImage.get();
  if (!icon || Blank(iconImageName) || Blank(iconImageNameDark)) return;
  icon->SetSprite(ResourceManager::sharedInstance().GetIconSpriteWithName(isDarkMode ? iconImageNameDark : iconImageName));
}

void MultiGraphicsButton::DoStateTransition(SelectionState state, bool instant) {
  if (_isSelected) state = SelectionState::Selected;
  // Highlighted is never shown, not even by the base transition.
  if (state == _state || state == SelectionState::Highlighted) return;
  // A Highlighted request has returned above without changing `_state`, so a following return to
  // Normal from Normal is also a repeat and does nothing.
  engine::Button::DoStateTransition(state, instant);
  _state = state;
  if (!colorBindGraphics.empty()) ColorGroups(state, CurrentThemeIsDark());
}

void MultiGraphicsButton::ColorGroups(SelectionState state, bool isDarkMode) {
  const SelectionState shown = _forceDisabledUI ? SelectionState::Disabled : state;
  for (const auto& group : colorBindGraphics) ColorGroup(group, shown, isDarkMode);
}

// ---- GraphicColorMgr -----------------------------------------------------------------------------

void GraphicColorMgr::Start() {
  const bool dark = CurrentThemeIsDark();
  for (const UIColor& entry : darkColors) {
    engine::Graphic* graphic = entry.graphic.get();
    if (!graphic) continue;
    // The template colour has to be read before the dark one is applied on the next line, or the
    // light theme would get the dark colour back.
    lightColors.push_back({entry.graphic, graphic->color()});
    if (dark) graphic->SetColor(entry.color);
  }
  theme_.Subscribe([this](bool isDark) { UpdateColor(isDark); });
}

void GraphicColorMgr::UpdateColor(bool isDarkMode) {
  for (const UIColor& entry : isDarkMode ? darkColors : lightColors)
    if (engine::Graphic* graphic = entry.graphic.get()) graphic->SetColor(entry.color);
}

// ---- AlphaAnim -----------------------------------------------------------------------------------

bool AlphaAnim::AlphaAnimData::IsValide() {
  // Corrected in place, before UpdateColor copies the parameters and FixedUpdate divides by the
  // period.
  if (period <= 0) period = 1;
  return alphaMin >= 0 && alphaMin <= 1 && alphaMax >= 0 && alphaMax <= 1 && alphaMin < alphaMax;
}

void AlphaAnim::Start() {
  const bool lightValid = lightMode.IsValide();
  const bool darkValid = darkMode.IsValide();
  // One invalid theme stops the pulse in both, and no theme handler is subscribed.
  if (!lightValid || !darkValid) {
    _canDo = false;
    return;
  }
  UpdateColor(CurrentThemeIsDark());
  theme_.Subscribe([this](bool dark) { UpdateColor(dark); });
}

void AlphaAnim::UpdateColor(bool isDarkMode) {
  _useMode = isDarkMode ? darkMode : lightMode;
  // The graphic may be in mid-pulse here; its alpha does not matter, as FixedUpdate puts its own
  // in place.
  if (engine::Graphic* g = graphic.get()) _color = g->color();
  _range = _useMode.alphaMax - _useMode.alphaMin;
}

void AlphaAnim::FixedUpdate() {
  if (!_canDo) return;
  _time += scene().time().fixedDeltaTime;
  // |sin(5t / period)| repeats every pi x period / 5: wrapping keeps the pulse smooth however long
  // the app runs (a float that only grows loses its fraction).
  const float cycle = std::numbers::pi_v<float> * _useMode.period / 5;
  if (cycle > 0 && _time >= cycle) _time = std::fmod(_time, cycle);
  // The absolute sine swings from alphaMin up to alphaMax and back. With 0.2, 1 and period 1, time
  // 0 gives 0.2, time 0.314 gives 0.2 + 0.8 = 1, and the pulse starts again at about 0.628, so
  // `period` scales the pulse but is not its length in seconds.
  const float alpha = _useMode.alphaMin + std::fabs(_range * std::sin(_time * 5 / _useMode.period));
  if (engine::Graphic* g = graphic.get()) g->SetColor(_color.WithAlpha(alpha));
}

}  // namespace quill
