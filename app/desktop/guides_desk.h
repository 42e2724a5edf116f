// The script lines of quill-desktop's dashboard page that drive the editor's guides and settings
// (the module scene builds them).
//
// Script lines (the guides, lists and toasts themselves are reached by finger: their buttons,
// rows and the drags that raise them): "theme dark|light", "expect key KEY VALUE" (the user's
// stored integer), "expect hint feet|metres" (the plan's length hints), "expect guide N" (pages on
// screen), "expect checklist N" (the save check's list), "expect toast TEXT" (the top toast).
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
class QuillModuleScene;
}  // namespace quill

namespace quill::desktop {

class GuidesDesk {
 public:
  GuidesDesk(engine::Scene& scene, QuillModuleScene& module);
  // A script line; false when it is not one of this desk's.
  bool Command(const std::vector<std::string>& words);
  bool failed() const { return failed_; }

 private:
  Floor2DEditor* editor() const;
  bool Expect(const std::vector<std::string>& words);
  void Check(bool ok, const std::string& what);

  engine::Scene& scene_;
  QuillModuleScene& module_;
  bool failed_ = false;
};

}  // namespace quill::desktop
