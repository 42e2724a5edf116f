/*
 * Turns script text into steps and plays them against scripted fingers, one frame at a time.
 * ParseScript gathers unreadable lines as errors beside the good steps, and PlayScript never sees
 * those errors, so its caller has to look at them first. While playing, a step's plan points
 * become screen pixels just before it runs, and frames are stepped between finger changes so that
 * the scene meets each state. The first step that fails sets a nonzero status, which ends the run.
 * Only the outcome and the position of a finger left down carry over from step to step.
 */
#include "desktop/script.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <vector>

#include "desktop/keyboard.h"
#include "engine/touch/finger_sources.h"

namespace quill::desktop {

namespace {

// Keeps the name to a single path component. The cast to unsigned char matters where char is
// signed: UTF-8 bytes above 0x7F would be negative there and be refused as control characters.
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

// NaN fails the first comparison. The upper limit bounds how many frames one step can ask for.
bool Seconds(float s) { return s >= 0 && std::isfinite(s) && s < 3600; }

// A finite number: the whole word.
bool Number(const std::string& word, float& out) {
  // strtof stops at the first character it cannot use, so comparing `end` with the word's end
  // refuses "12px". An empty word would pass that comparison, hence its own test. `out` is written
  // even when the result is false.
  char* end = nullptr;
  out = std::strtof(word.c_str(), &end);
  return !word.empty() && end == word.c_str() + word.size() && std::isfinite(out);
}

// A point: "X Y" in screen pixels, or "plan X Z" in metres on the plan shown (`plan` set).
bool ReadPoint(std::istringstream& words, engine::Vector2& point, bool& plan) {
  // The first word is either "plan" or X itself. Words after the point stay in the stream, so a
  // drag can call this twice and then look for its time.
  std::string first;
  if (!(words >> first)) return false;
  plan = first == "plan";
  if (plan) return static_cast<bool>(words >> point.x >> point.y) && std::isfinite(point.x) && std::isfinite(point.y);
  return Number(first, point.x) && static_cast<bool>(words >> point.y) && std::isfinite(point.y);
}

// "longdrag X1 Y1 X2 Y2 [SECONDS [HOLD]]" or "longdrag NAME X2 Y2 [SECONDS [HOLD]]", either
// point may be "plan X Z".
bool ReadLongDrag(std::istringstream& words, ScriptStep& s) {
  // The words are collected first because their count decides which optional values are present.
  // "plan" is left out of the list, and the list's size at that moment tells which point it
  // belongs to: "plan 1 2 plan 3 4" meets it at sizes 0 and 2 and leaves 1 2 3 4.
  std::vector<std::string> w;
  for (std::string word; words >> word && word[0] != '#';) {
    if (word == "plan") {
      // Only before the first point (with no name) or before the second.
      if (w.empty()) s.fromPlan = true;
      else if ((w.size() == 1 && !s.fromPlan) || w.size() == 2) s.toPlan = true;
      else return false;
      continue;
    }
    w.push_back(word);
  }
  // The loop may have stopped at a '#', with the comment's other words still unread. ParseScript's
  // check for trailing words would refuse the line because of them.
  words.clear();
  words.str("");  // all read: nothing trails
  std::vector<float> n(w.size());
  size_t at = 0;
  if (w.empty()) return false;
  // A numeric first word means coordinates, so a control whose name is a number cannot be named
  // here. After a leading "plan" a number is required.
  if (s.fromPlan || Number(w[0], n[0])) {
    if (!Number(w[0], n[0])) return false;
    if (w.size() < 4 || !Number(w[1], n[1])) return false;
    s.from = {n[0], n[1]};
    at = 2;
  } else {
    s.name = w[0];
    at = 1;
  }
  for (size_t i = at; i < w.size(); ++i)
    if (!Number(w[i], n[i])) return false;
  // Two numbers for the end point, then up to two times: 4 to 6 words with coordinates, 3 to 5
  // with a name.
  if (w.size() < at + 2 || w.size() > at + 4) return false;
  s.to = {n[at], n[at + 1]};
  s.seconds = w.size() > at + 2 ? n[at + 2] : 0.5f;
  s.hold = w.size() > at + 3 ? n[at + 3] : 0.5f;
  return Seconds(s.seconds) && Seconds(s.hold);
}

}  // namespace

ParsedScript ParseScript(std::string_view text) {
  ParsedScript script;
  std::vector<ScriptStep>& steps = script.steps;
  std::istringstream in{std::string(text)};
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Blank and comment lines count too, so the numbers match the script as written.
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
      ok = ReadPoint(words, s.from, s.fromPlan);
      s.to = s.from, s.toPlan = s.fromPlan;
    } else if (verb == "drag") {
      s.kind = ScriptStep::Kind::Drag;
      s.seconds = 0.3f;
      ok = ReadPoint(words, s.from, s.fromPlan) && ReadPoint(words, s.to, s.toPlan);
      // Read into a local, since a failed read stores zero and would wipe out the default time.
      // Clearing the stream afterwards lets the trailing-word check run: in "drag 1 2 3 4 soon" it
      // then finds "soon" and refuses the line.
      float seconds = 0;
      if (ok && words >> seconds) s.seconds = seconds;
      else words.clear();
      ok = ok && s.seconds >= 0 && std::isfinite(s.seconds);
    } else if (verb == "hold") {
      s.kind = ScriptStep::Kind::Hold;
      ok = ReadPoint(words, s.from, s.fromPlan) && static_cast<bool>(words >> s.seconds) && s.seconds >= 0 && std::isfinite(s.seconds) &&
           s.seconds < 3600;
      s.to = s.from, s.toPlan = s.fromPlan;
    } else if (verb == "down") {
      s.kind = ScriptStep::Kind::Down;
      ok = ReadPoint(words, s.from, s.fromPlan);
    } else if (verb == "move") {
      s.kind = ScriptStep::Kind::Move;
      s.seconds = 0.3f;
      // Only the end point is read; the start is wherever the held finger is when the step plays.
      ok = ReadPoint(words, s.to, s.toPlan);
      float seconds = 0;
      if (ok && words >> seconds) s.seconds = seconds;
      else words.clear();
      ok = ok && Seconds(s.seconds);
    } else if (verb == "up") {
      s.kind = ScriptStep::Kind::Up;
      ok = true;
    } else if (verb == "longdrag") {
      s.kind = ScriptStep::Kind::LongDrag;
      ok = ReadLongDrag(words, s);
    } else if (verb == "tapui") {
      s.kind = ScriptStep::Kind::TapUi;
      ok = static_cast<bool>(words >> s.name) && s.name[0] != '#';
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
      // Only blanks can precede the verb, so the first "type" in the line is the verb. One
      // character after it is skipped: "type  hi" with two blanks types " hi".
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
      // A misspelled verb also lands here, so it is no parse error and shows up only when the step
      // plays and no page knows it.
      s.kind = ScriptStep::Kind::Command;
      s.words.push_back(verb);
      for (std::string w; words >> w && w[0] != '#';) s.words.push_back(w);
      ok = true;
    }
    if (ok && s.kind != ScriptStep::Kind::Command && s.kind != ScriptStep::Kind::Type && (words >> rest) && rest[0] != '#') ok = false;  // trailing words
    if (!ok) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // Parsing goes on after an error, so one pass reports every bad line.
      script.errors.push_back({number, "cannot read \"" + line + "\""});
      continue;
    }
    steps.push_back(s);
  }
  return script;
}

// `dt` must be above zero, as times are divided by it. `hooks.frame` must be set because it is
// called unchecked; the other hooks may be empty.
ScriptOutcome PlayScript(const std::vector<ScriptStep>& steps, engine::ScriptedFingers& fingers,
                         const ScriptHooks& hooks, float dt) {
  ScriptOutcome outcome;
  int& frames = outcome.frames;
  auto frame = [&] {
    hooks.frame();
    ++frames;
  };
  // Only records the failure. The caller still has to leave its case, and the step loop then sees
  // the status.
  auto stop = [&](const ScriptStep& s, int status, std::string message) {
    outcome.status = status;
    outcome.line = s.line;
    outcome.message = std::move(message);
  };
  // The control's point now, or none after stopping the run with the reason.
  auto locate = [&](const ScriptStep& s, const char* verb) -> std::optional<engine::Vector2> {
    FingerTarget t = hooks.locate ? hooks.locate(s.name) : FingerTarget{{}, "no screen to look at", nullptr, false};
    if (!t.point) {
      stop(s, 1, std::string(verb) + " " + s.name + ": " + t.problem);
      return std::nullopt;
    }
    std::printf("%s %s at %.0f %.0f%s\n", verb, s.name.c_str(), t.point->x, t.point->y,
                t.disabled ? " (disabled: the tap does nothing)" : "");
    return t.point;
  };
  // The small subtraction absorbs float rounding: 0.3 s at 1/60 s a frame may divide to slightly
  // over 18 and would otherwise round up to 19. Zero seconds gives zero frames.
  auto framesFor = [&](float seconds) { return static_cast<int>(std::ceil(seconds / dt - 1e-4f)); };
  // The step's points on the screen now (a plan point where the plan draws it), or false after
  // stopping the run with the reason.
  auto place = [&](const ScriptStep& step, ScriptStep& out) {
    // Works on a copy, so the script's own step keeps its metres. Both points are fixed before the
    // finger lands; a plan that moves during the gesture does not shift the target.
    out = step;
    for (auto [point, plan] : {std::pair{&out.from, step.fromPlan}, std::pair{&out.to, step.toPlan}}) {
      if (!plan) continue;
      const std::optional<engine::Vector2> at = hooks.planPoint ? hooks.planPoint(*point) : std::nullopt;
      if (!at) {
        char text[64];
        std::snprintf(text, sizeof text, "plan %g %g: no plan shows", point->x, point->y);
        stop(step, 1, text);
        return false;
      }
      std::printf("plan point %.2f %.2f at %.0f %.0f\n", point->x, point->y, at->x, at->y);
      *point = *at;
    }
    return true;
  };
  std::optional<engine::Vector2> held;  // where the finger of "down" is, while it is down
  for (const ScriptStep& step : steps) {
    if (outcome.status != 0) break;
    ScriptStep s;
    if (!place(step, s)) break;
    switch (s.kind) {
      case ScriptStep::Kind::Tap:
        // Press and release get a frame each, or the scene would meet both at once.
        fingers.Down(0, s.from);
        frame();
        fingers.Up(0);
        frame();
        break;
      case ScriptStep::Kind::Drag: {
        fingers.Down(0, s.from);
        frame();
        // At least one move, so a drag of zero seconds still reaches its end point before the
        // finger lifts.
        const int n = std::max(1, framesFor(s.seconds));
        for (int i = 1; i <= n; ++i) {
          fingers.Move(0, engine::Vector2::Lerp(s.from, s.to, static_cast<float>(i) / static_cast<float>(n)));
          frame();
        }
        fingers.Up(0);
        frame();
        break;
      }
      case ScriptStep::Kind::TapUi: {
        const auto at = locate(s, "tapui");
        if (!at) break;
        fingers.Down(0, *at);
        frame();
        fingers.Up(0);
        frame();
        break;
      }
      case ScriptStep::Kind::LongDrag: {
        engine::Vector2 from = s.from;
        if (!s.name.empty()) {
          const auto at = locate(s, "longdrag");
          if (!at) break;
          from = *at;
        }
        fingers.Down(0, from);
        frame();
        // The finger stays still for these frames, letting a long press register before the first
        // move.
        for (int i = framesFor(s.hold); i > 0; --i) frame();
        const int n = std::max(1, framesFor(s.seconds));
        for (int i = 1; i <= n; ++i) {
          fingers.Move(0, engine::Vector2::Lerp(from, s.to, static_cast<float>(i) / static_cast<float>(n)));
          frame();
        }
        fingers.Up(0);
        frame();
        break;
      }
      case ScriptStep::Kind::Down:
        if (held) {
          stop(s, 2, "down: a finger is down already (lift it with \"up\")");
          break;
        }
        held = s.from;
        fingers.Down(0, s.from);
        frame();
        break;
      case ScriptStep::Kind::Move: {
        if (!held) {
          stop(s, 2, "move: no finger is down (put one down with \"down X Y\")");
          break;
        }
        // Starts from the last held point and stores the new one below, so successive moves join
        // into one path without lifting.
        const engine::Vector2 from = *held;
        const int n = std::max(1, framesFor(s.seconds));
        for (int i = 1; i <= n; ++i) {
          fingers.Move(0, engine::Vector2::Lerp(from, s.to, static_cast<float>(i) / static_cast<float>(n)));
          frame();
        }
        held = s.to;
        break;
      }
      case ScriptStep::Kind::Up:
        if (!held) {
          stop(s, 2, "up: no finger is down");
          break;
        }
        held.reset();
        fingers.Up(0);
        frame();
        break;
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
          // The spread grows linearly from its start: with factor 2 it is 300 pixels halfway and
          // 400 at the end.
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
        // No frame is stepped here, so the picture is asked for in the state the previous step
        // left.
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
        // With no command hook, every command counts as unknown.
        if (!hooks.command || !hooks.command(s.words)) {
          std::string line;
          for (const std::string& w : s.words) line += (line.empty() ? "" : " ") + w;
          stop(s, 2, "unknown step \"" + line + "\"");
        } else if (const std::optional<engine::Vector2> at = hooks.commandTap ? hooks.commandTap() : std::nullopt) {
          fingers.Down(0, *at);
          frame();
          fingers.Up(0);
          frame();
        }
        break;
    }
  }
  return outcome;
}

}  // namespace quill::desktop
