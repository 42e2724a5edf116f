/*
 * Keeps the colour, size and text state of UI graphics and answers the questions that layout, hit
 * testing and drawing ask of it. An enabled graphic is registered with its scene's UiSystem, and a
 * timed tint fade is handed there too, to be moved on by AdvanceFade. Setters that affect a
 * measured size mark the layout dirty, and only when the value really changes. Public fields such
 * as the image type or line spacing have no such hook, so code that changes them has to call
 * SetLayoutDirty itself if the layout should follow.
 */
#include "engine/widgets/graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/scene.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/layout.h"
#include "engine/widgets/ui_system.h"

namespace engine {

// ---- Graphic -----------------------------------------------------------------------------------

Graphic::Graphic() { SetTicks(false); }

void Graphic::Awake() { UseRect(gameObject()); }
void Graphic::OnEnable() { UiSystem::Of(scene()).AddGraphic(*this); }
void Graphic::OnDisable() { UiSystem::Of(scene()).RemoveGraphic(*this); }

RectTransform& Graphic::rectTransform() const { return UseRect(gameObject()); }

// A positive fadeDuration_ is what marks a fade as running. The instant path zeroes it, which also
// cancels a fade already under way, and sets fadeTo_ so that fadeTarget() agrees with the tint.
void Graphic::CrossFadeTint(Color target, float duration, bool instant) {
  if (instant || duration <= 0) {
    tint_ = fadeTo_ = target;
    fadeDuration_ = 0;
    return;
  }
  // Starting from the current tint lets a new fade interrupt an old one without a jump in colour.
  fadeFrom_ = tint_;
  fadeTo_ = target;
  fadeTime_ = 0;
  fadeDuration_ = duration;
  UiSystem::Of(scene()).AddFading(*this);
}

void Graphic::AdvanceFade(float dt) {
  if (fadeDuration_ <= 0) return;
  fadeTime_ += dt;
  const float t = Mathf::Clamp01(fadeTime_ / fadeDuration_);
  // The last step assigns the target itself, so no rounding from the interpolation stays in the
  // tint.
  tint_ = t >= 1 ? fadeTo_ : Color::Lerp(fadeFrom_, fadeTo_, t);
  if (t >= 1) fadeDuration_ = 0;
}

Color Graphic::DrawColor() const {
  Color c = color_ * tint_;
  c.a *= GroupAlpha(gameObject());
  return c;
}

void Graphic::SetLayoutDirty() {
  MarkLayoutForRebuild(rectTransform());
}

// Edges count as inside. The rectangle is tested in local space, the clip in screen space.
bool Graphic::Contains(Vector2 screen) const {
  RectTransform& rt = rectTransform();
  Vector2 local;
  if (!ScreenToLocalPoint(rt, screen, local)) return false;
  const Rect r = rt.rect();
  if (local.x < r.xMin() || local.x > r.xMax() || local.y < r.yMin() || local.y > r.yMax()) return false;
  const auto clip = ClipRectOf(gameObject());
  return !clip || clip->Contains(screen);
}

// ---- Image -------------------------------------------------------------------------------------

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
  if (sprite == sprite_) return;
  sprite_ = std::move(sprite);
  SetLayoutDirty();
}

void Image::SetFillAmount(float amount) { fillAmount_ = Mathf::Clamp01(amount); }

// fmax also turns a NaN radius into 0. The layout stays untouched because no size method reads the
// radii.
void Image::SetCornerRadii(CornerRadii radii) {
  radii.topLeft = std::fmax(0.0f, radii.topLeft);
  radii.topRight = std::fmax(0.0f, radii.topRight);
  radii.bottomRight = std::fmax(0.0f, radii.bottomRight);
  radii.bottomLeft = std::fmax(0.0f, radii.bottomLeft);
  radii_ = radii;
}

// Each side may shrink the shared factor, and the tightest one wins. With radii of 30 in a 40 x
// 100 rectangle, the top sum 60 exceeds 40, so f = 40 / 60 and every corner becomes 20.
CornerRadii Image::EffectiveRadii(Vector2 size) const {
  CornerRadii r = radii_;
  if (!r.any()) return r;
  const float w = std::fmax(0.0f, size.x), h = std::fmax(0.0f, size.y);
  // One factor for all corners keeps the shape's proportions (the CSS rule).
  float f = 1;
  auto limit = [&](float sum, float side) {
    if (sum > side && sum > 0) f = std::fmin(f, side / sum);
  };
  limit(r.topLeft + r.topRight, w);
  limit(r.bottomLeft + r.bottomRight, w);
  limit(r.topLeft + r.bottomLeft, h);
  limit(r.topRight + r.bottomRight, h);
  r.topLeft *= f;
  r.topRight *= f;
  r.bottomRight *= f;
  r.bottomLeft *= f;
  return r;
}

// A sprite 64 pixels wide at 200 pixels per unit gives 64 * 100 / 200 = 32 units. The guard avoids
// dividing by zero.
Vector2 Image::SpriteSize() const {
  if (!sprite_ || sprite_->pixelsPerUnit <= 0) return {};
  // UI units are reference pixels: a sprite at 100 pixels per unit is drawn at its pixel size.
  return Vector2{sprite_->rect.width, sprite_->rect.height} * (100.0f / sprite_->pixelsPerUnit);
}

float Image::preferredWidth() const {
  if (!sprite_) return 0;
  if (type == ImageType::Sliced || type == ImageType::Tiled) return minWidth();
  return SpriteSize().x;
}

float Image::preferredHeight() const {
  if (!sprite_) return 0;
  if (type == ImageType::Sliced || type == ImageType::Tiled) return minHeight();
  return SpriteSize().y;
}

// Left plus right border, the width at which a sliced image's middle has shrunk to nothing. Simple
// and filled images report 0, so they set no lower bound.
float Image::minWidth() const {
  if (!sprite_ || (type != ImageType::Sliced && type != ImageType::Tiled) || sprite_->pixelsPerUnit <= 0) return 0;
  return (sprite_->border.x + sprite_->border.z) * (100.0f / sprite_->pixelsPerUnit);
}

float Image::minHeight() const {
  if (!sprite_ || (type != ImageType::Sliced && type != ImageType::Tiled) || sprite_->pixelsPerUnit <= 0) return 0;
  return (sprite_->border.y + sprite_->border.w) * (100.0f / sprite_->pixelsPerUnit);
}

// ---- Text --------------------------------------------------------------------------------------

void Text::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  SetLayoutDirty();
}

void Text::SetFontSize(int size) {
  size = std::max(1, size);
  if (size == fontSize_) return;
  fontSize_ = size;
  SetLayoutDirty();
}

const FontMetrics& Text::metrics() const { return font ? *font : UiSystem::Of(scene()).font(); }

std::vector<TextRun> Text::Runs() const {
  return richText ? ParseRichText(text_, color()) : std::vector<TextRun>{{text_, color()}};
}

// Joins the parsed runs, so measuring sees the same characters that are drawn.
std::string Text::PlainText() const {
  if (!richText) return text_;
  std::string out;
  for (const TextRun& r : Runs()) out += r.text;
  return out;
}

float Text::lineHeight() const { return metrics().LineHeight(static_cast<float>(fontSize_)) * lineSpacing; }

std::vector<std::string> Text::Lines() const {
  const Rect r = rectTransform().rect();
  // A wrap width of 0 means no wrapping, so an empty rectangle in Wrap mode passes a tiny positive
  // width instead.
  const float wrap = horizontalOverflow == HorizontalWrapMode::Wrap ? std::fmax(r.width, 1e-3f) : 0;
  std::vector<std::string> lines = metrics().WrapLines(PlainText(), static_cast<float>(fontSize_), wrap);
  if (verticalOverflow == VerticalWrapMode::Truncate && lineHeight() > 0) {
    // A height of 100 with 40-unit lines gives floor(2.5) = 2 lines. The small addition keeps a
    // height of exactly three lines from rounding down to two.
    const auto fit = static_cast<size_t>(std::max(1.0f, std::floor(r.height / lineHeight() + 1e-4f)));
    if (lines.size() > fit) lines.resize(fit);
  }
  return lines;
}

float Text::preferredWidth() const { return metrics().PreferredWidth(PlainText(), static_cast<float>(fontSize_)); }

// Counts all wrapped lines, ignoring truncation, so a layout can grow the rectangle to fit the
// text. The result depends on the current width, which therefore has to be settled first.
float Text::preferredHeight() const {
  const float wrap = horizontalOverflow == HorizontalWrapMode::Wrap ? rectTransform().rect().width : 0;
  const auto lines = metrics().WrapLines(PlainText(), static_cast<float>(fontSize_), wrap);
  return static_cast<float>(lines.size()) * lineHeight();
}

}  // namespace engine
