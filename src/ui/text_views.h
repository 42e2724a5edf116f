// Small views of the UI templates: a text filled from the string table by key, the title bar of a
// popup, and the retry view shown in place of a list that failed to load.
//
// Texts these views show come from the host or the user, so they are drawn as written: rich-text
// tags are never parsed. Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "engine/scene/ref.h"
#include "engine/scene/renderers.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/selectable.h"

namespace quill {

class LiveStringTable;

// The string table the toolkit's texts read: the controller's, or the process-wide live table
// while no controller is registered (the desktop gallery, tests).
const LiveStringTable& UiStrings();

// Fills the UI text (or, without one, the 3D text mesh) on its object from the string table by
// key when it starts and when the key changes; a later swap of the table does not refresh it.
class TextLocalization : public engine::Component {
 public:
  TextLocalization() { SetTicks(false); }

  // The string table field shown (a template value).
  std::string TextKey;
  // Optional: an object whose layout is rebuilt at once after the text changed.
  engine::Ref<engine::SceneObject> TextContainer;
  // Found on the component's own object when it starts.
  engine::Ref<engine::Text> text;
  engine::Ref<engine::TextMesh> textMesh;

  // Stores the key and refreshes the text.
  void UpdateTextKey(std::string newTextKey);

 protected:
  void Start() override;

 private:
  void Refresh();
};

// The title bar of a popup: the owning popup sets the title and wires the buttons.
class PopupNavigationBar : public engine::Component {
 public:
  PopupNavigationBar() { SetTicks(false); }
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Button> backButton;
  engine::Ref<engine::Button> rightButton;
};

// Shown in place of a list that failed to load: an error text and, when a retry is possible, a
// retry image. The owning list wires `reloadButton`.
class LoadErrorRetryView : public engine::Component {
 public:
  LoadErrorRetryView() { SetTicks(false); }
  engine::Ref<engine::Button> reloadButton;
  engine::Ref<engine::Image> reloadImage;
  engine::Ref<engine::Text> errorTitle;

  // Sets the error text; the retry image's object is active exactly when `canRetry`. The
  // button's wiring is left as the owner made it.
  void Setup(std::string_view errorTitle, bool canRetry);
};

}  // namespace quill
