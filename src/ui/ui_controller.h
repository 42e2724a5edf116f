// What the UI toolkit reads of the scene's controller: the screen orientation and its change
// event, and the live string table texts are looked up in. AppController implements it; the
// toolkit's tests and the desktop gallery use small stand-ins.
//
// Main thread only. Subscribers add themselves when they start and remove themselves at teardown.
#pragma once

#include "engine/base/events.h"

namespace quill {

class LiveStringTable;

class IUiController {
 public:
  virtual ~IUiController() = default;

  // Raised with the new orientation after it changed (the flag already holds the new value).
  engine::Event<bool> onScreenOrientationChangedAction;

  virtual bool isOrientationLandscape() const = 0;
  // The string table texts are looked up in; never null while the controller lives.
  virtual const LiveStringTable& strings() const = 0;

  // The scene's one controller as the toolkit sees it; null before it registers and after it is
  // destroyed.
  static IUiController* instance() { return instance_; }
  static void SetInstance(IUiController* controller) { instance_ = controller; }

 private:
  static inline IUiController* instance_ = nullptr;
};

}  // namespace quill
