// The toolkit gallery: every popup kind (an arrow on each edge, dim background, shadow), list rows
// of each corner kind, the themed controls in every state, the toasts, titles, the simple alert, a
// reorder list and an input field, on one screen of 1080 x 2340 UI units. The desktop page shows
// it; the picture tests and benchmarks build the same scene.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/scene.h"
#include "engine/widgets/input_field.h"
#include "engine/widgets/recycling_list.h"
#include "ui/base_popup_control.h"
#include "ui/gui_manager.h"

namespace quill::desktop {

class Gallery {
 public:
  // Builds the gallery into `scene` (its canvas, a theme manager and the toolkit's templates); the
  // resource archive must be open (ResourceManager::mainBundle) for sprites, else they are blank.
  static std::unique_ptr<Gallery> Build(engine::Scene& scene, bool dark);

  // "theme light|dark", "popup [show|hide]", "toast loading|result ok|result fail|text|dismiss",
  // "alert", "focus" (the input field): true when the words were a gallery command.
  bool Command(const std::vector<std::string>& words);
  void SetTheme(bool dark);
  bool dark() const;

  // Shows the simple alert directly (the desktop page goes through the fake host's alert service).
  void ShowAlert();
  void ToggleSlidePopup();

  // What the tests and benchmarks look at, in screen pixels from the bottom left.
  struct Spots {
    engine::Rect arrowPopups[4];  // Left, Right, Top, Bottom edge arrows
    engine::Vector2 arrowTips[4];
    engine::Rect dimPanel;        // the framed area the dim popup covers
    engine::Rect dimPopup;
    engine::Rect rows;            // the list of rounded rows
    engine::Rect field;
    engine::Rect reorder;
    engine::Rect controls;
  };
  Spots spots() const;

  engine::Scene& scene() const { return *scene_; }
  GUIManager& gui() const { return *gui_.get(); }
  engine::InputField* field() const { return field_.get(); }
  engine::RecyclingListView* rowsList() const { return rows_.get(); }
  BasePopupControl* slidePopup() const { return slide_.get(); }
  const std::vector<engine::Ref<BasePopupControl>>& arrowPopups() const { return arrows_; }
  const std::vector<std::string>& reorderLog() const { return reorderLog_; }

 private:
  explicit Gallery(engine::Scene& scene) : scene_(&scene) {}
  void BuildPopups();
  void BuildDimPanel();
  void BuildRows();
  void BuildControls();
  void BuildReorder();
  void BuildField();

  engine::Scene* scene_;
  engine::Ref<engine::SceneObject> canvas_;
  engine::Ref<GUIManager> gui_;
  std::vector<engine::Ref<BasePopupControl>> arrows_;
  std::vector<engine::Ref<engine::SceneObject>> targets_;
  engine::Ref<BasePopupControl> dim_;
  engine::Ref<BasePopupControl> slide_;
  engine::Ref<engine::SceneObject> dimPanel_;
  engine::Ref<engine::RecyclingListView> rows_;
  engine::Ref<engine::InputField> field_;
  engine::Ref<engine::SceneObject> reorder_;
  engine::Ref<engine::SceneObject> controls_;
  std::vector<std::string> reorderLog_;
  std::shared_ptr<void> rowsSource_;
};

}  // namespace quill::desktop
