// The guides and settings on quill-desktop's dashboard page: a canvas for the editor's guide
// pages, lists, cards and toasts, the guide, check and icon-size buttons, the side menu's render
// button, and the script lines that drive them.
//
// Script lines: "drawfloor" (the create-floor entry's manual drawing: a new floor in 2D floor
// editing, then the tab guide), "emptyfloor" (adds a floor without rooms, so a save fails its
// check), "guide next|back|close" (the page in front; close: the guide's close button), "unit feet|meters" (the unit page), "theme
// dark|light", "expect key KEY VALUE" (the user's stored integer), "expect hint feet|metres" (the
// plan's length hints), "expect guide N" (pages on screen), "expect toast TEXT".
#pragma once

#include <string>
#include <vector>

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace quill {
class AppController;
class Floor2DEditor;
class LeftSideMenuneMgr;
}  // namespace quill

namespace quill::desktop {

class GuidesDesk {
 public:
  GuidesDesk(engine::Scene& scene, AppController& controller, std::vector<Floor2DEditor*> editors,
             LeftSideMenuneMgr* sideMenu);
  // A script line; false when it is not one of this desk's.
  bool Command(const std::vector<std::string>& words);
  bool failed() const { return failed_; }

 private:
  Floor2DEditor* editor() const;
  bool Expect(const std::vector<std::string>& words);
  void Check(bool ok, const std::string& what);

  engine::Scene& scene_;
  AppController& controller_;
  std::vector<Floor2DEditor*> editors_;
  bool failed_ = false;
};

}  // namespace quill::desktop
