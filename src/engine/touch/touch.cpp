/*
 * Turns the reports of a polled finger source into per-scene finger state, events and taps. Of
 * makes a scene's layer and hooks Update into its input phase; Update polls into frame_, matches
 * the reports with fingers_ by index, refreshes the hover finger, then raises events over a copy
 * of the list. A finger that lifts stays in fingers_ until the next Update begins, so code later
 * in the frame can still see it. Handlers and selectors run through Guarded, which logs a throw
 * and lets the update go on.
 */
#include "engine/touch/touch.h"

#include <algorithm>
#include <exception>
#include <map>
#include <string>

#include "engine/base/log.h"
#include "engine/touch/gestures.h"
#include "engine/touch/selection.h"

namespace engine {
namespace {

// Age comparisons forgive float sums of frame steps (0.1 + 0.1 + 0.1 reads as 0.3).
constexpr double kTimeSlack = 1e-6;

// One touch layer per live scene. The input hook owns it, so it goes when the scene drops its
// hooks; the map only keeps weak links (a new scene at a reused address makes a fresh one).
std::map<const Scene*, std::weak_ptr<Touch>>& Layers() {
  static std::map<const Scene*, std::weak_ptr<Touch>> layers;
  return layers;
}

}  // namespace

Touch& Touch::Of(Scene& scene) {
  auto& layers = Layers();
  if (auto it = layers.find(&scene); it != layers.end())
    if (auto existing = it->second.lock()) return *existing;
  // Entries of scenes that are gone are swept when a new layer is made, so the map does not grow
  // with every scene change.
  std::erase_if(layers, [](const auto& entry) { return entry.second.expired(); });
  auto touch = std::make_shared<Touch>(scene);
  layers[&scene] = touch;
  // The captured pointer keeps the layer alive once this function returns; the reference handed
  // out is good while the scene holds the hook.
  scene.AddFrameHook(FramePhase::Input, [touch] { touch->Update(); });
  return *touch;
}

Touch* Touch::Current() {
  Scene* scene = Scene::Current();
  return scene ? &Of(*scene) : nullptr;
}

std::vector<std::shared_ptr<Finger>> Touch::GetFingers(bool ignoreStartedOverGui) const {
  std::vector<std::shared_ptr<Finger>> out;
  out.reserve(fingers_.size());
  for (const auto& f : fingers_)
    if (!ignoreStartedOverGui || !f->startedOverGui) out.push_back(f);
  return out;
}

std::vector<FingerSelector*> Touch::selectors() const {
  std::vector<FingerSelector*> out;
  for (const auto& s : selectors_)
    if (FingerSelector* selector = s.get()) out.push_back(selector);
  return out;
}

void Touch::AddSelector(FingerSelector& selector) {
  // Removing first keeps a selector listed once, and adding it again moves it to the end of the
  // tap order.
  RemoveSelector(selector);
  selectors_.emplace_back(&selector);
}

void Touch::RemoveSelector(FingerSelector& selector) {
  // Also sweeps entries whose Ref has gone null, which selectors() merely skips.
  std::erase_if(selectors_, [&](const Ref<FingerSelector>& s) { return !s || s.get() == &selector; });
}

std::shared_ptr<Finger> Touch::Find(int index) const {
  for (const auto& f : fingers_)
    if (f->index == index) return f;
  return nullptr;
}

// Guards one event at a time, so a throw in fingerDown does not cost the finger its fingerUp.
void Touch::Raise(Event<Finger&>& event, Finger& finger) {
  Guarded([&] { event.Invoke(finger); });
}

void Touch::Guarded(const std::function<void()>& action) {
  // A throwing handler must not leave the finger list half updated.
  try {
    action();
  } catch (const std::exception& e) {
    WriteLog(LogType::Exception, std::string("A touch handler threw: ") + e.what());
  } catch (...) {
    WriteLog(LogType::Exception, "A touch handler threw");
  }
}

void Touch::Update() {
  const double now = scene_->time().time;

  // 1. Drop last frame's lifts; age the rest.
  std::erase_if(fingers_, [](const auto& f) { return f->up; });
  // Age comes from downTime rather than from summed frame steps, so it gathers no error. The down
  // and tap flags last one frame.
  for (const auto& f : fingers_) {
    f->lastScreenPosition = f->screenPosition;
    f->age = static_cast<float>(now - f->downTime);
    f->down = false;
    f->tap = false;
  }

  // 2. Read the source and match its fingers by index.
  frame_.fingers.clear();
  frame_.hover.reset();
  // Without a source the list stays empty, and fingers still down are lifted below as missing.
  if (source_) source_->Poll(frame_);
  seen_.clear();
  for (const FingerInput& in : frame_.fingers) {
    if (std::find(seen_.begin(), seen_.end(), in.index) != seen_.end()) {
      LogError("Touch: finger " + std::to_string(in.index) + " reported twice in one frame; the second is ignored");
      continue;
    }
    seen_.push_back(in.index);
    std::shared_ptr<Finger> f = Find(in.index);
    // A finger first reported unpressed is made here and lifted below, so it goes down and up in
    // one frame. Lifted fingers were dropped above, so an index still reported in the frame after
    // its lift counts as a new finger.
    if (!f) {
      f = std::make_shared<Finger>();
      f->index = in.index;
      f->down = true;
      f->downTime = now;
      f->startScreenPosition = f->lastScreenPosition = in.screenPosition;
      f->startedOverGui = IsOverGui(in.screenPosition);
      fingers_.push_back(f);
    }
    f->screenPosition = in.screenPosition;
    if (!in.pressed) f->up = true;
  }
  // A finger missing from the report lifts at its last known position.
  for (const auto& f : fingers_)
    if (std::find(seen_.begin(), seen_.end(), f->index) == seen_.end()) f->up = true;

  if (useHover && frame_.hover) {
    if (!hover_) {
      hover_ = std::make_shared<Finger>();
      hover_->hover = true;
      hover_->index = -1;
      hover_->downTime = now;
      hover_->startScreenPosition = hover_->lastScreenPosition = *frame_.hover;
    } else {
      hover_->lastScreenPosition = hover_->screenPosition;
      hover_->age = static_cast<float>(now - hover_->downTime);
    }
    hover_->screenPosition = *frame_.hover;
    hover_->isOverGui = IsOverGui(hover_->screenPosition);
  } else {
    hover_.reset();
  }

  // 3. Per finger: snapshots and events. By index over a copy: handlers may read the list.
  const std::vector<std::shared_ptr<Finger>> frameFingers = fingers_;
  for (const auto& f : frameFingers) {
    f->isOverGui = IsOverGui(f->screenPosition);
    f->snapshots.push_back({f->age, f->screenPosition});
    const size_t limit = static_cast<size_t>(std::max(snapshotLimit, 1));
    // With a limit of 600, the 601st snapshot pushes out the oldest one; if the limit was lowered
    // meanwhile, the whole surplus goes at once.
    if (f->snapshots.size() > limit) f->snapshots.erase(f->snapshots.begin(), f->snapshots.end() - limit);

    if (f->down) Raise(fingerDown, *f);
    // With a threshold of 0.3, an age of 0.2999995 already counts as reached. The same result
    // decides both hold and tap, so a lift cannot raise the two together.
    const bool reachedThreshold = f->age + kTimeSlack >= tapThreshold;
    if (reachedThreshold && !f->held) {
      f->held = true;
      if (!f->startedOverGui) Raise(fingerHeld, *f);
    }
    if (!f->up) continue;
    if (!reachedThreshold && f->swipeScreenDelta().magnitude() <= tapSlop && !f->startedOverGui) {
      f->tap = true;
      // Each selector is guarded on its own, so one that throws does not keep the tap from the
      // others or from fingerTap.
      for (FingerSelector* selector : selectors()) Guarded([&] { selector->HandleTap(*f); });
      Raise(fingerTap, *f);
    }
    Raise(fingerUp, *f);
  }

  std::vector<std::shared_ptr<Finger>> gesture = GetFingers(true);
  // Left alone when no such finger is listed, so the last centre outlives the gesture.
  if (!gesture.empty()) lastGestureCenter_ = ScreenCenter(gesture);
}

}  // namespace engine
