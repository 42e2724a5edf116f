/*
 * Measures text against a box to find the largest whole font size that fits. TextFitsBox splits
 * the text at line breaks and, when wrapping, passes the paragraphs to ParagraphFits;
 * FittedFontSize repeats that test at falling sizes. Refit remembers the text, box and size of its
 * last fit, so an unchanged text costs no new search.
 */
#include "ui/text_fit.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/utf.h"

namespace quill {

namespace {

// Tolerance for float rounding: a line measured at 100.005 still fits a width of 100.
constexpr float kSlack = 0.01f;

// Characters a line may break beside without a space (CJK ideographs, kana and their marks).
bool BreaksFreely(char32_t c) { return c >= 0x2E80 && c <= 0x9FFF; }

// The paragraph's lines at `width` each fit it and every break falls on a space or beside a CJK
// character, never inside a word.
bool ParagraphFits(const engine::FontMetrics& metrics, const std::u32string& paragraph, float size, float width,
                   size_t& lineCount) {
  const std::string utf8 = engine::EncodeUtf8(paragraph);
  const std::vector<std::string> lines = metrics.WrapLines(utf8, size, width);
  lineCount += lines.size();
  // Index into the paragraph, in code points, just past the lines walked so far. "ab cd" wrapped
  // as "ab", "cd" puts it at 2, on the space, so that break passes. "abcd" cut as "abc", "d" puts
  // it at 3, between two letters, and fails.
  size_t at = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (metrics.LineWidth(lines[i], size) > width + kSlack) return false;
    const std::u32string line = engine::DecodeUtf8(lines[i]);
    while (at < paragraph.size() && paragraph[at] == U' ' && (line.empty() || line[0] != U' ')) ++at;
    at += line.size();
    if (i + 1 == lines.size() || at >= paragraph.size()) continue;
    if (paragraph[at] == U' ') continue;
    const char32_t before = line.empty() ? U' ' : line.back();
    if (!BreaksFreely(before) && !BreaksFreely(paragraph[at])) return false;
  }
  return true;
}

}  // namespace

bool TextFitsBox(const engine::FontMetrics& metrics, std::string_view text, float size, engine::Vector2 box, bool wrap) {
  if (box.x <= 0 || box.y <= 0) return text.empty();
  const std::u32string all = engine::DecodeUtf8(text);
  size_t lineCount = 0;
  size_t begin = 0;
  // With `<=` an empty text still has one empty paragraph, and "a\n" counts as two lines when
  // unwrapped.
  while (begin <= all.size()) {
    size_t end = all.find(U'\n', begin);
    if (end == std::u32string::npos) end = all.size();
    const std::u32string paragraph = all.substr(begin, end - begin);
    if (wrap) {
      if (!ParagraphFits(metrics, paragraph, size, box.x, lineCount)) return false;
    } else {
      if (metrics.LineWidth(engine::EncodeUtf8(paragraph), size) > box.x + kSlack) return false;
      ++lineCount;
    }
    begin = end + 1;
  }
  return static_cast<float>(lineCount) * metrics.LineHeight(size) <= box.y + kSlack;
}

int FittedFontSize(const engine::FontMetrics& metrics, std::string_view text, int nominal, int minimum,
                   engine::Vector2 box, bool wrap) {
  // The minimum itself is not tested: from 20 with a floor of 16 this tries 20 to 17, then settles
  // for 16.
  for (int size = nominal; size > minimum; --size)
    if (TextFitsBox(metrics, text, static_cast<float>(size), box, wrap)) return size;
  // A nominal size already below the floor is kept: 12 with a floor of 16 stays 12.
  return std::min(minimum, nominal);
}

void FitTextInBox::Start() {
  if (!text_) text_ = engine::Ref<engine::Text>(gameObject().GetComponent<engine::Text>());
  Refit();
}

void FitTextInBox::LateUpdate() { Refit(); }

void FitTextInBox::Refit() {
  if (!text_) text_ = engine::Ref<engine::Text>(gameObject().GetComponent<engine::Text>());
  engine::Text* text = text_.get();
  if (!text) return;
  // A size set by the owner since the last fit is the new size to show.
  if (nominal_ == 0 || text->fontSize() != applied_) nominal_ = text->fontSize();
  const std::string plain = text->PlainText();
  const bool wrap = text->horizontalOverflow == engine::HorizontalWrapMode::Wrap;
  // Done before the box is read, since the text's rectangle may follow the control's width.
  if (engine::SceneObject* g = grow.get()) {
    engine::RectTransform& r = engine::UseRect(*g);
    const float want = text->metrics().PreferredWidth(plain, static_cast<float>(nominal_)) + growPadding;
    // std::clamp needs ordered bounds, hence the inner max.
    const float width = std::clamp(want, growMin, std::max(growMin, growMax));
    if (std::fabs(r.rect().width - width) > 0.5f) r.SetSizeWithCurrentAnchors(engine::Axis::Horizontal, width);
  }
  const engine::Vector2 box = text->rectTransform().rect().size();
  if (plain == fitted_ && box == box_ && text->fontSize() == applied_) return;
  const float lineSpacing = text->lineSpacing > 0 ? text->lineSpacing : 1;
  // Shrinking the box by the spacing equals stretching the lines: height 120 at spacing 1.5
  // becomes 80, room for four lines of 20.
  const engine::Vector2 measured{box.x, box.y / lineSpacing};
  // Kept to tell this size from one the owner sets: after 40 shrank to 30, finding 30 leaves the
  // nominal at 40, while finding 36 makes it 36.
  applied_ = FittedFontSize(text->metrics(), plain, nominal_, minimumSize, measured, wrap);
  fitted_ = plain;
  box_ = box;
  text->SetFontSize(applied_);
}

void FieldTextShowsEnd::LateUpdate() {
  engine::Text* text = gameObject().GetComponent<engine::Text>();
  if (!text) return;
  const float width = text->metrics().PreferredWidth(text->PlainText(), static_cast<float>(text->fontSize()));
  const bool longer = width > text->rectTransform().rect().width + kSlack;
  const engine::TextAnchor want = longer ? engine::TextAnchor::MiddleRight : engine::TextAnchor::MiddleLeft;
  if (text->alignment != want) {
    text->alignment = want;
    text->SetLayoutDirty();
  }
}

FitTextInBox& FitInBox(engine::Text& text, int minimumSize) {
  FitTextInBox* fit = text.gameObject().GetComponent<FitTextInBox>();
  if (!fit) fit = &text.gameObject().AddComponent<FitTextInBox>();
  fit->minimumSize = minimumSize;
  return *fit;
}

}  // namespace quill
