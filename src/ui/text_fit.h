// Texts that keep inside their box: the font shrinks, in whole units down to a floor, until every
// word stands whole on its line and the lines fit the box's height; a pill or chip can instead
// widen, within its bounds, to hold its text at the size it was made with.
//
// Main thread only.
#pragma once

#include <string_view>

#include "engine/assets/font_metrics.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/rect_transform.h"

namespace quill {

// Whether `text` at `size` fits a box of `box`: wrapped at its width when `wrap` (each word
// no wider than the box, so no line breaks inside a word) or on one line no wider than it
// otherwise, and its lines no taller than the box. Explicit line breaks are kept.
bool TextFitsBox(const engine::FontMetrics& metrics, std::string_view text, float size, engine::Vector2 box, bool wrap);

// The largest size from `nominal` down to `minimum` at which the text fits the box; `minimum` when
// none does.
int FittedFontSize(const engine::FontMetrics& metrics, std::string_view text, int nominal, int minimum,
                   engine::Vector2 box, bool wrap);

// Keeps the text on its own object inside its rectangle. The size the text is given (before this
// starts, or later by its owner) is the size it shows when it fits; it shrinks when it does not.
// With `grow` set, the control `grow` names first widens to the text's width at that size plus
// `growPadding`, between `growMin` and `growMax` (a pill sized to its text), and the text shrinks
// only past `growMax`.
class FitTextInBox : public engine::Component {
 public:
  int minimumSize = 16;
  engine::Ref<engine::SceneObject> grow;
  float growPadding = 0;
  float growMin = 0;
  float growMax = 1e9f;

  // Fits the text now (a frame also does when its text or box changed).
  void Refit();
  // The size the text shows when it fits.
  int nominalSize() const { return nominal_; }

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  engine::Ref<engine::Text> text_;
  int nominal_ = 0;
  int applied_ = 0;
  std::string fitted_;
  engine::Vector2 box_;
};

// On a one-line field's text (inside a clipping area): a text longer than its box is aligned to
// its right end, so the end, where typing goes, shows; a text that fits keeps the left alignment.
class FieldTextShowsEnd : public engine::Component {
 protected:
  void LateUpdate() override;
};

// Adds the fitting to `text`'s object (or returns the one there) with that floor.
FitTextInBox& FitInBox(engine::Text& text, int minimumSize = 16);

}  // namespace quill
