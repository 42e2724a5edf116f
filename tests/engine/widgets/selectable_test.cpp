/*
 * Exercises buttons, toggles, a slider and a text field through scripted pointers, typing and
 * keys, much as a user would. Input goes into the UI system, which passes it to the widget under
 * the point or holding focus; the tests then read back states, tints, anchors and the values sent
 * to listeners. The order of steps matters, since hover, selection, focus and toggle state carry
 * over from one step to the next. Colour fades alone need frames to run; the other results are
 * checked straight after the input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/widgets/draw_list.h"
#include "engine/widgets/input_field.h"
#include "engine/widgets/selectable.h"
#include "widgets_fixture.h"

namespace engine::testing_widgets {
namespace {

class SelectableTest : public WidgetsTest {
 protected:
  // `at` is the centre in screen pixels, the same units the pointer calls use, so pressing at `at`
  // hits the button.
  Button& MakeButton(const std::string& name, Vector2 at) {
    Image& image = ImageAt(name, at, {100, 100});
    return image.gameObject().AddComponent<Button>();
  }
};

TEST_F(SelectableTest, StateMachineFollowsPointerSelectionAndInteractable) {
  Button& button = MakeButton("B", {300, 300});
  Button& other = MakeButton("Other", {700, 700});
  using S = SelectionState;
  struct Step {
    const char* what;
    std::function<void()> act;
    S expected;
  };
  // Each step starts from the state the one before left behind, so the rows can't be reordered.
  // Selected outranks Highlighted: after the release the pointer still hovers, and the hover shows
  // again only once the press elsewhere takes the selection away. The last row gives Normal
  // because a press on a disabled button doesn't select it.
  const Step steps[] = {
      {"start", [] {}, S::Normal},
      {"hover", [&] { ui.Hover(Vector2{300, 300}); }, S::Highlighted},
      {"press", [&] { ui.PointerDown(0, {300, 300}); }, S::Pressed},
      {"release (now selected)", [&] { ui.PointerUp(0, {300, 300}); }, S::Selected},
      {"press elsewhere", [&] { ui.PointerDown(0, {700, 700}); ui.PointerUp(0, {700, 700}); }, S::Highlighted},
      {"hover away", [&] { ui.Hover(std::nullopt); }, S::Normal},
      {"not interactable", [&] { button.SetInteractable(false); }, S::Disabled},
      {"press while disabled", [&] { ui.PointerDown(0, {300, 300}); ui.PointerUp(0, {300, 300}); }, S::Disabled},
      {"interactable again", [&] { button.SetInteractable(true); }, S::Normal},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    EXPECT_EQ(button.currentSelectionState(), s.expected);
  }
  // The press elsewhere had selected this one; the press on the disabled button has since cleared
  // that.
  EXPECT_EQ(other.currentSelectionState(), S::Normal);
}

TEST_F(SelectableTest, ColourTintFadesOverFrameTimeAndGroupsDisable) {
  Button& button = MakeButton("B", {300, 300});
  Graphic& g = *button.target();
  button.colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
  button.colors.fadeDuration = 0.1f;
  ui.PointerDown(0, {300, 300});
  // Pressing only starts the fade; the tint moves when a frame passes. Half of 0.1 s takes it
  // halfway from 1 to 0.5, which is 0.75.
  EXPECT_EQ(g.tint(), Color::white);
  Frame(0.05f);
  EXPECT_NEAR(g.tint().r, 0.75f, 1e-5f);
  Frame(0.05f);
  EXPECT_EQ(g.tint(), (Color{0.5f, 0.5f, 0.5f, 1}));
  ui.PointerUp(0, {300, 300});

  auto& group = button.gameObject().AddComponent<CanvasGroup>();
  group.interactable = false;
  // The group's flag is a plain field, so the button is told to look at it again. Passing true
  // skips the fade, and the disabled colour is there without a frame.
  button.RefreshState(true);
  EXPECT_EQ(button.currentSelectionState(), SelectionState::Disabled);
  EXPECT_EQ(g.tint(), button.colors.disabledColor);
  int clicks = 0;
  button.onClick.Add([&] { ++clicks; });
  // A press made from code obeys the group too.
  button.Press();
  EXPECT_EQ(clicks, 0);
}

// An overridden transition replaces the colour tint.
class CustomButton : public Button {
 public:
  std::vector<std::pair<SelectionState, bool>> calls;

 protected:
  // Records the call and leaves out the base version, so nothing tints the image.
  void DoStateTransition(SelectionState state, bool instant) override { calls.emplace_back(state, instant); }
};

TEST_F(SelectableTest, OverriddenTransitionSeesEveryStateChange) {
  Image& image = ImageAt("C", {300, 300}, {100, 100});
  auto& button = image.gameObject().AddComponent<CustomButton>();
  ui.PointerDown(0, {300, 300});
  ui.PointerUp(0, {300, 300});
  button.SetInteractable(false);
  using S = SelectionState;
  // The first entry comes from adding the component, and it reaches the override because the
  // object is fully constructed by then. One PointerDown gives two changes, Highlighted and then
  // Pressed. The first state and Disabled arrive as instant, the pointer's changes as fades.
  EXPECT_EQ(button.calls, (std::vector<std::pair<S, bool>>{
                              {S::Normal, true}, {S::Highlighted, false}, {S::Pressed, false}, {S::Selected, false},
                              {S::Disabled, true}}));
  EXPECT_EQ(image.tint(), Color::white);
}

TEST_F(SelectableTest, TogglesAndExclusiveGroups) {
  auto& groupObject = Ui("Group").gameObject();
  auto& group = groupObject.AddComponent<ToggleGroup>();
  std::vector<Toggle*> toggles;
  std::vector<std::string> log;
  for (int i = 0; i < 3; ++i) {
    Image& img = ImageAt("T" + std::to_string(i), {200.0f + 200 * i, 300}, {100, 100});
    auto& t = img.gameObject().AddComponent<Toggle>();
    auto& mark = Ui("Check", &img.gameObject()).gameObject().AddComponent<Image>();
    t.graphic = &mark;
    t.SetGroup(&group);
    // `i` is copied because the listener outlives the loop pass; `log` is shared by reference, so
    // the order across toggles is kept.
    t.onValueChanged.Add([&log, i](bool on) { log.push_back(std::to_string(i) + (on ? "+" : "-")); });
    toggles.push_back(&t);
  }
  auto tap = [&](int i) {
    ui.PointerDown(0, {200.0f + 200 * i, 300});
    ui.PointerUp(0, {200.0f + 200 * i, 300});
  };

  tap(0);
  tap(2);
  // The old toggle reports off before the new one reports on.
  EXPECT_EQ(log, (std::vector<std::string>{"0+", "0-", "2+"}));
  EXPECT_FALSE(toggles[0]->graphic->enabled());
  EXPECT_TRUE(toggles[2]->graphic->enabled());
  tap(2);  // the group needs one on
  EXPECT_TRUE(toggles[2]->isOn());
  EXPECT_EQ(group.ActiveToggles(), (std::vector<Toggle*>{toggles[2]}));

  log.clear();
  // Silent for the whole group: toggle 2 is switched off as a result, and its listener isn't
  // called either.
  toggles[1]->SetIsOnWithoutNotify(true);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(toggles[2]->isOn());

  // With this set, tapping the one toggle that is on may leave the group with none.
  group.allowSwitchOff = true;
  tap(1);
  EXPECT_FALSE(group.AnyTogglesOn());
  EXPECT_EQ(log, (std::vector<std::string>{"1-"}));

  toggles[0]->SetInteractable(false);
  tap(0);
  EXPECT_FALSE(toggles[0]->isOn());
}

TEST_F(SelectableTest, SliderFollowsThePointerAndMovesFillAndHandle) {
  Image& track = ImageAt("Slider", {540, 500}, {200, 20});
  auto& slider = track.gameObject().AddComponent<Slider>();
  slider.minValue = 0;
  slider.maxValue = 10;
  slider.wholeNumbers = true;
  RectTransform& fill = Ui("Fill", &track.gameObject());
  RectTransform& area = Ui("HandleArea", &track.gameObject());
  // Stretched over the track, so the handle's anchor fraction is the fraction of the track.
  area.SetAnchors({0, 0}, {1, 1});
  area.SetSizeDelta({0, 0});
  RectTransform& handle = Ui("Handle", &area.gameObject(), {20, 20});
  slider.fillRect = &fill.gameObject();
  slider.handleRect = &handle.gameObject();
  std::vector<float> values;
  slider.onValueChanged.Add([&](float v) { values.push_back(v); });

  // The track covers x 440 to 640. The three points give 50 / 200 * 10 = 2.5, then 160 / 200 * 10
  // = 8, then a clamped 10. The release at the same place adds no fourth value.
  ui.PointerDown(0, {540 - 50, 500});  // a quarter along
  ui.PointerMove(0, {540 + 60, 500});
  ui.PointerMove(0, {540 + 500, 500});  // past the end: clamped
  ui.PointerUp(0, {540 + 500, 500});
  EXPECT_EQ(values, (std::vector<float>{3, 8, 10}));  // 2.5 rounds half away from zero
  EXPECT_EQ(fill.anchorMax().x, 1);
  EXPECT_EQ(handle.anchorMin().x, 1);
  // No listener call, but the fill must still move to the new value.
  slider.SetValueWithoutNotify(5);
  EXPECT_EQ(values.size(), 3u);
  EXPECT_FLOAT_EQ(slider.normalizedValue(), 0.5f);
  EXPECT_EQ(fill.anchorMax().x, 0.5f);
}

class InputFieldTest : public WidgetsTest {
 protected:
  InputFieldTest() {
    Image& img = ImageAt("Field", {300, 300}, {400, 100});
    field = &img.gameObject().AddComponent<InputField>();
    text = &Ui("Text", &img.gameObject()).gameObject().AddComponent<Text>();
    field->textComponent = text;
    field->onValueChanged.Add([this](const std::string& s) { changes.push_back(s); });
    field->onEndEdit.Add([this](const std::string& s) { ends.push_back(s); });
    // Somewhere else to press, for taking the focus away from the field.
    ImageAt("Elsewhere", {800, 800}, {100, 100});
  }
  void Tap(Vector2 p) {
    ui.PointerDown(0, p);
    ui.PointerUp(0, p);
  }
  InputField* field = nullptr;
  Text* text = nullptr;
  std::vector<std::string> changes, ends;
};

TEST_F(InputFieldTest, TypingNeedsFocusAndEditsAtTheCaret) {
  ui.TypeText("ignored");
  EXPECT_EQ(field->text(), "");
  Tap({300, 300});
  EXPECT_TRUE(field->isFocused());
  ui.TypeText("Kitchn");
  // Puts the caret before the "n", so the "e" goes in there and makes "Kitchen".
  ui.PressKey(UiKey::Left);
  ui.TypeText("e");
  ui.PressKey(UiKey::End);
  ui.PressKey(UiKey::Backspace);
  ui.PressKey(UiKey::Home);
  ui.PressKey(UiKey::Delete);
  EXPECT_EQ(field->text(), "itche");
  EXPECT_EQ(text->text(), "itche");
  // One entry per edit: a typed string counts once however long it is, and moving the caret adds
  // nothing.
  EXPECT_EQ(changes, (std::vector<std::string>{"Kitchn", "Kitchen", "Kitche", "itche"}));
  EXPECT_EQ(field->caretPosition(), 0);

  // The caret is drawn last, at the start of the line (text rect 100 wide, left aligned).
  ui.PressKey(UiKey::Right);
  std::vector<UiCanvasDraw> draws;
  BuildUiDrawList(scene, draws);
  const auto& caret = std::get<UiQuad>(draws[0].items.back().shape);
  EXPECT_FLOAT_EQ(caret.min.x, -50 + 20 - 1);  // one 20-unit character in (font size 40)

  ui.PressKey(UiKey::Enter);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends, (std::vector<std::string>{"itche"}));
  // Uses the same vector again: the count of 3 shows the list is rebuilt, not added to.
  BuildUiDrawList(scene, draws);
  EXPECT_EQ(draws[0].items.size(), 3u);  // field, text, the other image: no caret
}

TEST_F(InputFieldTest, CharacterLimitCountsCodePointsAndSingleLineDropsNewlines) {
  field->SetCharacterLimit(4);
  Tap({300, 300});
  // The newline is dropped and the two characters, six bytes in UTF-8, use two of the four places.
  // Only "ab" of the next string fits.
  ui.TypeText("客厅\n");
  ui.TypeText("abc");
  EXPECT_EQ(field->text(), "客厅ab");
  EXPECT_EQ(field->caretPosition(), 4);
  // Lowering the limit cuts text that is already there.
  field->SetCharacterLimit(1);
  EXPECT_EQ(field->text(), "客");

  Tap({800, 800});  // pressing elsewhere ends the edit
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends, (std::vector<std::string>{"客"}));
  field->SetTextWithoutNotify("x");
  // Neither the cut to one character nor the silent set reached the listener, so the last typed
  // edit is still the latest change.
  EXPECT_EQ(changes.back(), "客厅ab");
}

}  // namespace
}  // namespace engine::testing_widgets
