/*
 * Checks that themed controls show the right sprite and colour for each mix of theme, selection
 * and pointer state. Theme changes go in through the manager's luminance mode and reach the
 * controls by its change event; the other inputs are set on the controls directly. Test colours
 * encode their origin, so one colour read back tells both the theme and the state that were
 * applied. Controls are configured before the first frame, which starts them, and the last test
 * covers the order in which controls and manager are destroyed.
 */
#include "ui/themed_controls.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ui/support/ui_test.h"

namespace quill::testing {
namespace {

using engine::Color;
using engine::SelectionState;

// The name is the sprite's only content here; tests compare it to see which sprite was chosen.
std::shared_ptr<engine::Sprite> NamedSprite(const std::string& name) {
  auto s = std::make_shared<engine::Sprite>();
  s->name = name;
  return s;
}

// Red holds the base and green rises by 0.1 in the order normal, highlighted, pressed, selected,
// disabled. ExpectState multiplies the enum value by 0.1, so this order has to match
// SelectionState: Selected is 3 and gives 0.3.
engine::ColorBlock Block(float base) {
  engine::ColorBlock b;
  b.normalColor = {base, 0, 0, 1};
  b.highlightedColor = {base, 0.1f, 0, 1};
  b.pressedColor = {base, 0.2f, 0, 1};
  b.selectedColor = {base, 0.3f, 0, 1};
  b.disabledColor = {base, 0.4f, 0, 1};
  return b;
}

class ThemedControlsTest : public UiTest {
 protected:
  engine::Image& Graphic(const std::string& name, engine::SceneObject* parent = nullptr) {
    return Ui(name, parent).gameObject().AddComponent<engine::Image>();
  }
  // A group coloured red-channel 0.5 in light and 0.9 in dark, green by state.
  ColorBindGraphic Group(engine::Graphic& g) {
    // The group refers to the graphic without owning it, so the graphic has to outlive the control
    // that uses the group.
    ColorBindGraphic group;
    group.colors = Block(0.5f);
    group.colorsDark = Block(0.9f);
    group.graphics.push_back(&g);
    return group;
  }
  // Red tells the theme and green the state: a control selected in dark must read 0.9 and 0.3, and
  // one pressed in light 0.5 and 0.2.
  static void ExpectState(const engine::Graphic& g, float red, SelectionState state, const std::string& what) {
    EXPECT_FLOAT_EQ(g.color().r, red) << what;
    EXPECT_FLOAT_EQ(g.color().g, 0.1f * static_cast<int>(state)) << what;
  }
};

TEST_F(ThemedControlsTest, ZentTriggerStatesOverSelectionAndTheme) {
  auto& object = Ui("Trigger").gameObject();
  auto& icon = Graphic("Icon", &object);
  auto& label = Graphic("Label", &object);
  auto& trigger = object.AddComponent<ZentTrigger>();
  trigger.lightSprites = {{&icon, NamedSprite("light normal"), NamedSprite("light select")}};
  trigger.darkSprites = {{&icon, NamedSprite("dark normal"), NamedSprite("dark select")}};
  trigger.lightColors = {{&label, {0.1f, 0, 0, 1}, {0.3f, 0, 0, 1}}};
  trigger.darkColors = {{&label, {0.2f, 0, 0, 1}, {0.4f, 0, 0, 1}}};
  Frame();
  struct Step {
    bool dark, selected;
    int state;
    const char* sprite;
    float red;
  };
  // After the starting state, each step changes either the theme or the selection, never both, so
  // each input is seen to repaint on its own. The states are 1 light, 2 dark, 3 light selected and
  // 4 dark selected.
  const Step steps[] = {
      {false, false, 1, "light normal", 0.1f}, {true, false, 2, "dark normal", 0.2f},
      {true, true, 4, "dark select", 0.4f},    {false, true, 3, "light select", 0.3f},
      {false, false, 1, "light normal", 0.1f},
  };
  for (const Step& s : steps) {
    gui.SetSystemLuminanceMode(s.dark);
    trigger.SetIsTriggerSelected(s.selected);
    EXPECT_EQ(trigger.state(), s.state) << s.sprite;
    EXPECT_EQ(icon.sprite()->name, s.sprite);
    EXPECT_FLOAT_EQ(label.color().r, s.red) << s.sprite;
  }
  // Setting the current value again changes nothing, even after an outside change.
  label.SetColor(Color::green);
  // The trigger is already unselected, so the call returns without repainting; a repaint would put
  // red 0.1 back over the green.
  trigger.SetIsTriggerSelected(false);
  EXPECT_EQ(label.color(), Color::green);

  int clicks = 0;
  trigger.clickDelegate = [&clicks](ZentTrigger&) { ++clicks; };
  // A click is only reported to the delegate. Selection stays with the owner, which has to call
  // SetIsTriggerSelected itself.
  trigger.SelfClicked();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(trigger.isTriggerSelected());
}

TEST_F(ThemedControlsTest, ZentTriggerWithoutDarkListsUsesTheLightOnes) {
  auto& object = Ui("Trigger").gameObject();
  auto& icon = Graphic("Icon", &object);
  auto& label = Graphic("Label", &object);
  auto& trigger = object.AddComponent<ZentTrigger>();
  trigger.lightSprites = {{&icon, NamedSprite("normal"), NamedSprite("select")}};
  trigger.lightColors = {{&label, {0.1f, 0, 0, 1}, {0.3f, 0, 0, 1}}};
  Frame();
  gui.SetSystemLuminanceMode(true);
  // The state still reports dark although the sprites and colours come from the light lists; the
  // fallback affects what is drawn, not the state.
  EXPECT_EQ(trigger.state(), ZentTrigger::STATE_NORMAL_DARK);
  EXPECT_EQ(icon.sprite()->name, "normal");
  trigger.SetIsTriggerSelected(true);
  EXPECT_EQ(trigger.state(), ZentTrigger::STATE_SELECTED_DARK);
  EXPECT_EQ(icon.sprite()->name, "select");
  EXPECT_FLOAT_EQ(label.color().r, 0.3f);

  // An empty light colour list colours nothing, whatever the dark list holds.
  auto& other = Ui("Other").gameObject();
  auto& otherLabel = Graphic("OtherLabel", &other);
  otherLabel.SetColor(Color::blue);
  auto& noLight = other.AddComponent<ZentTrigger>();
  noLight.darkColors = {{&otherLabel, Color::red, Color::red}};
  Frame();
  // The manager is already dark here, so it goes to light first; the second call is then a real
  // change to dark that the new trigger has to handle.
  gui.SetSystemLuminanceMode(false);
  gui.SetSystemLuminanceMode(true);
  EXPECT_EQ(otherLabel.color(), Color::blue);
}

TEST_F(ThemedControlsTest, SimpleToggleShowsSelectedWhileOn) {
  auto& object = Ui("Toggle").gameObject();
  auto& knob = Graphic("Knob", &object);
  // Has to be added before the toggle, which has collected the groups by the time AddComponent
  // returns, as the size check before the first frame shows.
  object.AddComponent<MultiTargetGraphics>().graphics = {ColorBindGraphic{}, Group(knob)};
  auto& toggle = object.AddComponent<SimpleToggle>();
  EXPECT_EQ(toggle.colorBindGraphics.size(), 1u);  // the empty group is left out
  Frame();
  ExpectState(knob, 0.5f, SelectionState::Normal, "started off");
  toggle.SetIsOn(true);
  ExpectState(knob, 0.5f, SelectionState::Selected, "switched on");
  // Pressing or pointing at it while on keeps the Selected colours.
  engine::PointerEventData pointer;
  toggle.OnPointerDown(pointer);
  ExpectState(knob, 0.5f, SelectionState::Selected, "pressed while on");
  toggle.OnPointerUp(pointer);
  gui.SetSystemLuminanceMode(true);
  ExpectState(knob, 0.9f, SelectionState::Selected, "dark while on");
  // Skipping the notification does not skip the repaint: the knob goes back to the normal colours
  // of the dark theme.
  toggle.SetIsOnWithoutNotify(false);
  ExpectState(knob, 0.9f, SelectionState::Normal, "off without notify");
  toggle.SetInteractable(false);
  toggle.RefreshAppearance();
  ExpectState(knob, 0.9f, SelectionState::Disabled, "not interactable");
}

TEST_F(ThemedControlsTest, MultiGraphicsButtonStatesIconAndForcedDisable) {
  // Holds sprites under both icon names, so the button can load either one. The archive stays open
  // until the test body ends.
  TestBundle bundle({"tool_delete", "tool_delete_dark"});
  auto& object = Ui("Button").gameObject();
  auto& back = Graphic("Back", &object);
  // Placed one level further down and after another image, to show that the button finds its icon
  // among deeper descendants and does not take the first image.
  auto& icon = Graphic("IconImage", &Ui("Inner", &object).gameObject());
  object.AddComponent<MultiTargetGraphics>().graphics = {Group(back)};
  auto& button = object.AddComponent<MultiGraphicsButton>();
  button.iconImageName = "tool_delete";
  button.iconImageNameDark = "tool_delete_dark";
  EXPECT_EQ(button.iconImage.get(), &icon);
  Frame();
  ExpectState(back, 0.5f, SelectionState::Normal, "start");
  EXPECT_EQ(icon.sprite()->name, "tool_delete");

  engine::PointerEventData pointer;
  button.OnPointerEnter(pointer);
  // A hovered button is painted as Normal, green 0 rather than the 0.1 of the highlighted colour.
  ExpectState(back, 0.5f, SelectionState::Normal, "highlighted is never shown");
  button.OnPointerDown(pointer);
  ExpectState(back, 0.5f, SelectionState::Pressed, "pressed");
  // Releasing and leaving clears the pointer state, so the checks that follow depend on selection
  // alone.
  button.OnPointerUp(pointer);
  button.OnPointerExit(pointer);

  button.SetIsSelected(true);
  ExpectState(back, 0.5f, SelectionState::Selected, "selected");
  gui.SetSystemLuminanceMode(true);
  ExpectState(back, 0.9f, SelectionState::Selected, "selected, dark");
  EXPECT_EQ(icon.sprite()->name, "tool_delete_dark");

  int clicks = 0;
  button.onClick.Add([&clicks] { ++clicks; });
  // The button is still selected at this point, so the forced disabled look takes precedence over
  // Selected. It changes the appearance only: the press below still raises onClick.
  button.SetForceDisabledUI(true);
  ExpectState(back, 0.9f, SelectionState::Disabled, "forced disabled");
  button.Press();
  EXPECT_EQ(clicks, 1);  // still works as a button
  // Both flags are cleared before the check; with the selection left on, the button would show
  // green 0.3 instead of Normal.
  button.SetForceDisabledUI(false);
  button.SetIsSelected(false);
  ExpectState(back, 0.9f, SelectionState::Normal, "back to normal");

  // With one icon name only, the icon stays.
  auto& single = Ui("Single").gameObject();
  auto& singleIcon = Graphic("IconImage", &single);
  singleIcon.SetSprite(NamedSprite("template icon"));
  auto& singleButton = single.AddComponent<MultiGraphicsButton>();
  // This sprite exists in the archive, so if the button did use its single name, the icon's name
  // would change and the check would fail.
  singleButton.iconImageName = "tool_delete";
  Frame();
  gui.SetSystemLuminanceMode(false);
  EXPECT_EQ(singleIcon.sprite()->name, "template icon");
}

// Starting in dark must record the graphic's own colour as the light one before painting the dark
// one over it. Otherwise white would be stored and the blue lost when the theme returns to light.
TEST_F(ThemedControlsTest, GraphicColorMgrStartedInDarkKeepsTheTemplateColoursAsLight) {
  gui.SetSystemLuminanceMode(true);
  auto& object = Ui("Panel").gameObject();
  auto& text = Graphic("Text", &object);
  text.SetColor(Color::blue);
  auto& mgr = object.AddComponent<GraphicColorMgr>();
  mgr.darkColors = {{&text, Color::white}, {nullptr, Color::red}};
  Frame();
  EXPECT_EQ(text.color(), Color::white);
  // The entry with a null graphic is skipped, so two dark entries give one light entry.
  ASSERT_EQ(mgr.lightColors.size(), 1u);
  gui.SetSystemLuminanceMode(false);
  EXPECT_EQ(text.color(), Color::blue);
}

TEST_F(ThemedControlsTest, AlphaAnimPulsesAndWrapsItsTime) {
  auto& object = Ui("Dot").gameObject();
  auto& dot = Graphic("DotImage", &object);
  auto& anim = object.AddComponent<AlphaAnim>();
  anim.graphic = &dot;
  // The values are the lowest alpha, the highest alpha and the period. The alpha follows 0.2 +
  // |0.6 * sin(t * 5 / 2)|, so it moves between 0.2 and 0.8.
  anim.lightMode = {0.2f, 0.8f, 2};
  anim.darkMode = {0.1f, 0.5f, 0};  // a period of 0 becomes 1
  const float step = scene.time().fixedDeltaTime;
  // Summed in double, so the reference time drifts less over 3,000 additions than a float sum
  // would.
  double t = 0;
  for (int i = 0; i < 3000; ++i) {
    Frame(step);
    t += step;
  }
  ASSERT_TRUE(anim.canDo());
  // The absolute sine repeats each time its argument grows by pi: t * 5 / 2 = pi gives t = 2 * pi
  // / 5, about 1.257. Wrapping the time there leaves the output continuous.
  const float cycle = std::numbers::pi_v<float> * 2 / 5;
  EXPECT_LT(anim.time(), cycle);
  // The same output as the unwrapped time (up to float rounding of the long sum).
  EXPECT_NEAR(dot.color().a, 0.2f + std::fabs(0.6f * std::sin(static_cast<float>(t) * 5 / 2)), 0.02f);
  EXPECT_GE(dot.color().a, 0.2f - 1e-5f);
  EXPECT_LE(dot.color().a, 0.8f + 1e-5f);

  // Invalid dark parameters: no pulse in either theme.
  auto& other = Ui("Other").gameObject();
  auto& still = Graphic("Still", &other);
  still.SetColor({1, 1, 1, 0.7f});
  auto& bad = other.AddComponent<AlphaAnim>();
  bad.graphic = &still;
  // The lowest alpha, 0.6, lies above the highest, 0.4. The theme is light during these frames,
  // yet the animation stays off and the alpha keeps its 0.7.
  bad.darkMode = {0.6f, 0.4f, 1};
  for (int i = 0; i < 10; ++i) Frame(step);
  EXPECT_FALSE(bad.canDo());
  EXPECT_FLOAT_EQ(still.color().a, 0.7f);
}

TEST_F(ThemedControlsTest, ControlsDestroyedBeforeOrAfterTheManagerStayQuiet) {
  // Destroyed before the manager: their handlers go, and a theme change reaches nothing of them.
  auto& object = Ui("Trigger").gameObject();
  auto& label = Graphic("Label", &object);
  label.SetColor({0.1f, 0, 0, 1});
  auto& trigger = object.AddComponent<ZentTrigger>();
  trigger.lightColors = {{&label, {0.1f, 0, 0, 1}, {0.3f, 0, 0, 1}}};
  auto& colours = object.AddComponent<GraphicColorMgr>();
  colours.darkColors = {{&label, {0.2f, 0, 0, 1}}};
  Frame();
  // One handler from the trigger and one from the colour manager, both registered once the frame
  // has started them.
  EXPECT_EQ(gui.uiLuminanceChangedAction.Count(), 2u);
  engine::DestroyUniversal(&object);
  // A frame runs after the destroy before the handlers are counted.
  Frame();
  EXPECT_EQ(gui.uiLuminanceChangedAction.Count(), 0u);
  int reached = 0;
  gui.uiLuminanceChangedAction.Add([&reached](bool) { ++reached; });
  gui.SetSystemLuminanceMode(true);
  EXPECT_EQ(reached, 1);  // only the handler still registered

  // Destroyed after the manager: the control's unsubscribe must not reach a manager that took the
  // old one's place, whose own handlers may carry the same ids.
  auto& late = Ui("Late").gameObject();
  late.AddComponent<ZentTrigger>();
  late.AddComponent<GraphicColorMgr>().darkColors = {{&Graphic("LateLabel", &late), {0.2f, 0, 0, 1}}};
  Frame();
  // From here on the fixture's gui must not be used, as its object is being destroyed; the rest of
  // the test works through next.
  engine::DestroyUniversal(&gui.gameObject());
  Frame();
  EXPECT_EQ(GUIManager::instance(), nullptr);
  GUIManager& next = scene.CreateObject("NextGUIManager").AddComponent<GUIManager>();
  int nextReached = 0;
  // None of these handlers belongs to the late controls, so a count below 3 after their
  // destruction means that one of them removed a handler that was not its own.
  for (int i = 0; i < 3; ++i) next.uiLuminanceChangedAction.Add([&nextReached](bool) { ++nextReached; });
  engine::DestroyUniversal(&late);
  Frame();
  EXPECT_EQ(next.uiLuminanceChangedAction.Count(), 3u);
  next.SetSystemLuminanceMode(true);
  EXPECT_EQ(nextReached, 3);
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty vector.
  EXPECT_TRUE(logs.lines.empty()) << logs.lines.front();
}

}  // namespace
}  // namespace quill::testing
