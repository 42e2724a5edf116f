/*
 * Checks how typed characters, editing keys and script lines become text, UI keys and finger
 * touches. The first two tests call the lookups directly with tables of inputs. The script tests
 * go through two stages: ParseScript turns text into steps and line-numbered errors, then
 * PlayScript runs the steps against ScriptedFingers and a set of hooks that record what reaches
 * them. The frame hook has to poll the fingers itself for their positions to be seen.
 */
#include "desktop/keyboard.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "desktop/script.h"
#include "engine/base/log.h"
#include "engine/touch/finger_sources.h"

namespace quill::desktop {
namespace {

using engine::UiKey;

TEST(KeyboardTest, TypedCharactersBecomeUtf8) {
  struct Case {
    unsigned int codepoint;
    const char* utf8;
  };
  // The encodings run from one to four bytes: 0xE9 takes two, 0x5BA2 three and 0x1F600 four. Among
  // the other rows, 0xD800 and 0xDFFF are the first and last surrogates, and 0x110000 is one past
  // the highest code point.
  const Case cases[] = {
      {'a', "a"},          {' ', " "},          {0xE9, "\xC3\xA9"},         {0x5BA2, "\xE5\xAE\xA2"},
      {0x1F600, "\xF0\x9F\x98\x80"}, {'\n', ""},  {0x7F, ""},                 {0x9B, ""},
      {0xD800, ""},        {0xDFFF, ""},        {0x110000, ""},             {0xFFFFFFFFu, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TypedCharToUtf8(c.codepoint), c.utf8) << std::hex << c.codepoint;
}

TEST(KeyboardTest, EditingKeysMapToUiKeys) {
  struct Case {
    int glfw;
    std::optional<UiKey> key;
  };
  const Case cases[] = {
      {GLFW_KEY_BACKSPACE, UiKey::Backspace}, {GLFW_KEY_DELETE, UiKey::Delete}, {GLFW_KEY_LEFT, UiKey::Left},
      {GLFW_KEY_RIGHT, UiKey::Right},         {GLFW_KEY_HOME, UiKey::Home},     {GLFW_KEY_END, UiKey::End},
      {GLFW_KEY_ENTER, UiKey::Enter},         {GLFW_KEY_KP_ENTER, UiKey::Enter}, {GLFW_KEY_A, std::nullopt},
      {GLFW_KEY_ESCAPE, std::nullopt},        {GLFW_KEY_UP, std::nullopt},      {GLFW_KEY_UNKNOWN, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(UiKeyForGlfwKey(c.glfw), c.key) << c.glfw;
  EXPECT_EQ(UiKeyForName("Backspace"), UiKey::Backspace);
  EXPECT_EQ(UiKeyForName("ENTER"), UiKey::Enter);
  EXPECT_EQ(UiKeyForName("escape"), std::nullopt);
}

TEST(KeyboardTest, ScriptsTypeTextAndPressKeys) {
  const ParsedScript script = ParseScript("type Living room #2\n  type  two spaces\ntype\nkey backspace\nkey Home\nkey up\n"
                                          "key enter extra\n");
  const auto& steps = script.steps;
  ASSERT_EQ(steps.size(), 4u);
  ASSERT_EQ(script.errors.size(), 3u);
  EXPECT_EQ(script.errors[0].line, 3);
  EXPECT_EQ(script.errors[1].line, 6);
  EXPECT_EQ(script.errors[2].line, 7);
  EXPECT_EQ(script.errors[2].message, "cannot read \"key enter extra\"");
  EXPECT_EQ(steps[0].kind, ScriptStep::Kind::Type);
  EXPECT_EQ(steps[0].name, "Living room #2");
  // The indent before the word is dropped and one space after it is the separator, so the second
  // space belongs to the text.
  EXPECT_EQ(steps[1].name, " two spaces");
  EXPECT_EQ(steps[2].kind, ScriptStep::Kind::Key);
  EXPECT_EQ(steps[2].key, UiKey::Backspace);
  EXPECT_EQ(steps[3].key, UiKey::Home);

  std::string typed;
  std::vector<UiKey> keys;
  int frames = 0;
  ScriptHooks hooks;
  hooks.frame = [&frames] { ++frames; };
  hooks.type = [&typed](const std::string& text) { typed += text; };
  hooks.key = [&keys](UiKey key) { keys.push_back(key); };
  engine::ScriptedFingers fingers;
  // Each type or key step takes one frame here, so four steps give four.
  EXPECT_EQ(PlayScript(steps, fingers, hooks, 1.0f / 30).frames, 4);
  EXPECT_EQ(typed, "Living room #2 two spaces");
  EXPECT_EQ(keys, (std::vector<UiKey>{UiKey::Backspace, UiKey::Home}));
}

// hold keeps one finger still for its time; pinch spreads two fingers about the point by the
// factor; bad numbers are errors of their lines.
TEST(KeyboardTest, ScriptsHoldAndPinch) {
  const ParsedScript script =
      ParseScript("hold 100 200 0.1\npinch 300 400 2\nhold 1 2\npinch 1 2 0\npinch 1 2 -1\nhold 1 2 -1\n");
  const auto& steps = script.steps;
  ASSERT_EQ(steps.size(), 2u);
  ASSERT_EQ(script.errors.size(), 4u);
  EXPECT_EQ(script.errors.front().line, 3);
  EXPECT_EQ(script.errors.back().line, 6);
  EXPECT_EQ(steps[0].kind, ScriptStep::Kind::Hold);
  EXPECT_EQ(steps[1].kind, ScriptStep::Kind::Pinch);
  EXPECT_EQ(steps[1].factor, 2);

  engine::ScriptedFingers fingers;
  std::vector<std::vector<engine::Vector2>> frames;
  ScriptHooks hooks;
  hooks.frame = [&] {
    engine::FingerFrame f;
    fingers.Poll(f);
    std::vector<engine::Vector2> down;
    // A lifted finger can still be reported with pressed false; keeping only pressed ones makes
    // the lift an empty frame.
    for (const auto& input : f.fingers)
      if (input.pressed) down.push_back(input.screenPosition);
    frames.push_back(down);
  };
  const int n = PlayScript(steps, fingers, hooks, 1.0f / 20).frames;
  ASSERT_EQ(n, static_cast<int>(frames.size()));
  // Hold: down, two frames of 0.05 s still, lifted.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(frames[i], (std::vector<engine::Vector2>{{100, 200}})) << i;
  EXPECT_TRUE(frames[3].empty());
  // Pinch: two fingers about the point, the spread doubled by the end, then lifted.
  auto spread = [](const std::vector<engine::Vector2>& f) { return (f[1] - f[0]).magnitude(); };
  ASSERT_EQ(frames[4].size(), 2u);
  EXPECT_EQ((frames[4][0] + frames[4][1]) * 0.5f, (engine::Vector2{300, 400}));
  // The last frame is the lift, so the one before it holds the final spread.
  const auto& last = frames[frames.size() - 2];
  ASSERT_EQ(last.size(), 2u);
  EXPECT_NEAR(spread(last) / spread(frames[4]), 2, 1e-4);
  EXPECT_TRUE(frames.back().empty());
}

}  // namespace
}  // namespace quill::desktop
