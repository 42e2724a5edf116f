// A text of the editor's chrome shown from the live string table by key: filled when it starts
// and again whenever the host replaces the table (checked each frame while it is shown, and when
// it is shown again), so a template built before the host's table arrived still ends up in the
// user's language.
//
// Main thread only.
#pragma once

#include <string>

#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/graphic.h"

namespace quill {

class GlobalLocalization;

class LiveText final : public engine::Component {
 public:
  // The string table field shown.
  std::string key;
  // The text filled; the first text on the object when unset.
  engine::Ref<engine::Text> text;

  // Fills the text from the table now.
  void Refresh();

 protected:
  void OnEnable() override { RefreshIfChanged(); }
  void Update() override { RefreshIfChanged(); }

 private:
  void RefreshIfChanged();
  const GlobalLocalization* shown_ = nullptr;
};

// Shows `key` in `text` from the live table, now and after every replacement of the table.
LiveText& BindLiveText(engine::Text& text, std::string key);

}  // namespace quill
