// Script lines that read the screen's layout, for journeys to check every screen at every size.
// Nothing here acts on the scene: every line only reads and reports.
//
//   expect layout [ALLOW...]   the controls a finger can reach now (buttons, toggles, triggers of
//                              the module's screen canvases above the plan's overlays, shown and
//                              not cut off by a scroll viewport; under a dim only those above it)
//                              lie inside the screen, no two of them overlap (a popover, that is a
//                              popup with a dim or an arrow, may lie over what it points at;
//                              children of one parent, such as a bar's segments, are left out),
//                              and no text of theirs draws a glyph outside its own box or its
//                              control's. ALLOW names a text or control (PARENT/NAME as printed)
//                              whose overflow is known and reported only.
//   expect planclear           every room of the floor shown in 2D editing lies inside the screen
//                              and clear of the editor's chrome (the reachable controls above).
//
// An unmet expectation fails the run; each fault is printed with the boxes concerned (screen
// pixels from the bottom left).
#pragma once

#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace quill {
class AppController;
}

namespace quill::desktop {

class LayoutChecks {
 public:
  // A script line; false when it is not one of these.
  bool Command(engine::Scene& scene, AppController& controller, const std::vector<std::string>& words);
  bool failed() const { return failed_; }

 private:
  bool failed_ = false;
};

}  // namespace quill::desktop
