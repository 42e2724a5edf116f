#include "desktop/script.h"

#include <cmath>
#include <sstream>

#include "engine/base/log.h"
#include "desktop/keyboard.h"
#include "engine/touch/finger_sources.h"

namespace quill::desktop {

namespace {

bool ValidName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

// Words of a line before a '#' comment.
size_t WordCount(const std::string& line) {
  std::istringstream words(line);
  size_t n = 0;
  for (std::string w; words >> w && w[0] != '#';) ++n;
  return n;
}

}  // namespace

std::vector<ScriptStep> ParseScript(std::string_view text, std::string_view label) {
  std::vector<ScriptStep> steps;
  std::istringstream in{std::string(text)};
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::istringstream words(line);
    std::string verb;
    if (!(words >> verb) || verb[0] == '#') continue;
    ScriptStep s;
    s.line = number;
    bool ok = false;
    std::string rest;
    if (verb == "tap") {
      s.kind = ScriptStep::Kind::Tap;
      ok = static_cast<bool>(words >> s.from.x >> s.from.y);
      s.to = s.from;
    } else if (verb == "drag") {
      s.kind = ScriptStep::Kind::Drag;
      s.seconds = 0.3f;
      ok = static_cast<bool>(words >> s.from.x >> s.from.y >> s.to.x >> s.to.y);
      float seconds = 0;
      if (ok && words >> seconds) s.seconds = seconds;
      else words.clear();
      ok = ok && s.seconds >= 0 && std::isfinite(s.seconds);
    } else if (verb == "hold") {
      s.kind = ScriptStep::Kind::Hold;
      ok = static_cast<bool>(words >> s.from.x >> s.from.y >> s.seconds) && s.seconds >= 0 && std::isfinite(s.seconds) &&
           s.seconds < 3600;
      s.to = s.from;
    } else if (verb == "pinch" && WordCount(line) == 4) {  // "pinch D" is the page's own two-finger step
      s.kind = ScriptStep::Kind::Pinch;
      s.seconds = 0.3f;
      ok = static_cast<bool>(words >> s.from.x >> s.from.y >> s.factor) && s.factor > 0 && std::isfinite(s.factor);
    } else if (verb == "wait") {
      s.kind = ScriptStep::Kind::Wait;
      ok = static_cast<bool>(words >> s.seconds) && s.seconds >= 0 && std::isfinite(s.seconds) && s.seconds < 3600;
    } else if (verb == "shot") {
      s.kind = ScriptStep::Kind::Shot;
      ok = static_cast<bool>(words >> s.name) && ValidName(s.name);
    } else if (verb == "back") {
      s.kind = ScriptStep::Kind::Back;
      ok = true;
    } else if (verb == "type") {
      // Everything after one blank following the verb, as written (spaces and '#' included).
      s.kind = ScriptStep::Kind::Type;
      const size_t at = line.find("type") + 4;
      s.name = at < line.size() ? line.substr(at + 1) : std::string();
      if (!s.name.empty() && s.name.back() == '\r') s.name.pop_back();
      ok = !s.name.empty();
    } else if (verb == "key") {
      s.kind = ScriptStep::Kind::Key;
      std::string name;
      const auto key = (words >> name) ? UiKeyForName(name) : std::nullopt;
      ok = key.has_value();
      if (key) s.key = *key;
    } else {
      s.kind = ScriptStep::Kind::Command;
      s.words.push_back(verb);
      for (std::string w; words >> w && w[0] != '#';) s.words.push_back(w);
      ok = true;
    }
    if (ok && s.kind != ScriptStep::Kind::Command && s.kind != ScriptStep::Kind::Type && (words >> rest) && rest[0] != '#') ok = false;  // trailing words
    if (!ok) {
      engine::LogError(std::string(label) + ":" + std::to_string(number) + ": cannot read \"" + line +
                       "\"; skipped");
      continue;
    }
    steps.push_back(s);
  }
  return steps;
}

int PlayScript(const std::vector<ScriptStep>& steps, engine::ScriptedFingers& fingers, const ScriptHooks& hooks,
               float dt) {
  int frames = 0;
  auto frame = [&] {
    hooks.frame();
    ++frames;
  };
  auto framesFor = [&](float seconds) { return static_cast<int>(std::ceil(seconds / dt - 1e-4f)); };
  for (const ScriptStep& s : steps) {
    switch (s.kind) {
      case ScriptStep::Kind::Tap:
        fingers.Down(0, s.from);
        frame();
        fingers.Up(0);
        frame();
        break;
      case ScriptStep::Kind::Drag: {
        fingers.Down(0, s.from);
        frame();
        const int n = std::max(1, framesFor(s.seconds));
        for (int i = 1; i <= n; ++i) {
          fingers.Move(0, engine::Vector2::Lerp(s.from, s.to, static_cast<float>(i) / static_cast<float>(n)));
          frame();
        }
        fingers.Up(0);
        frame();
        break;
      }
      case ScriptStep::Kind::Hold:
        fingers.Down(0, s.from);
        frame();
        for (int i = framesFor(s.seconds); i > 0; --i) frame();
        fingers.Up(0);
        frame();
        break;
      case ScriptStep::Kind::Pinch: {
        // A spread a phone screen holds at either end of the gesture.
        constexpr float kSpread = 200;
        fingers.Pinch(s.from, kSpread);
        frame();
        const int n = std::max(1, framesFor(s.seconds));
        for (int i = 1; i <= n; ++i) {
          const float t = static_cast<float>(i) / static_cast<float>(n);
          fingers.Pinch(s.from, kSpread * (1 + (s.factor - 1) * t));
          frame();
        }
        fingers.EndPinch();
        frame();
        break;
      }
      case ScriptStep::Kind::Wait:
        for (int i = framesFor(s.seconds); i > 0; --i) frame();
        break;
      case ScriptStep::Kind::Shot:
        if (hooks.shot) hooks.shot(s.name);
        break;
      case ScriptStep::Kind::Back:
        if (hooks.back) hooks.back();
        frame();
        break;
      case ScriptStep::Kind::Type:
        if (hooks.type) hooks.type(s.name);
        frame();
        break;
      case ScriptStep::Kind::Key:
        if (hooks.key) hooks.key(s.key);
        frame();
        break;
      case ScriptStep::Kind::Command:
        if (!hooks.command || !hooks.command(s.words))
          engine::LogError("script:" + std::to_string(s.line) + ": unknown step \"" + s.words.front() + "\"; skipped");
        break;
    }
  }
  return frames;
}

}  // namespace quill::desktop
