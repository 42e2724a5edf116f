// Graphics: what a canvas draws. Image and Text derive from Graphic.
//
// A graphic's drawn colour is color x its selectable tint x the canvas-group alpha above it.
// One graphic per object (a second one on the same object is not drawn or hit).
// `raycastTarget` makes it a tap target: only tap targets are hit by pointers, and the topmost
// (last drawn) hit takes the pointer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/font_metrics.h"
#include "engine/scene/renderers.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/texture.h"
#include "engine/widgets/layout_element.h"
#include "engine/widgets/rect_transform.h"

namespace engine {

class Graphic : public Component, public ILayoutElement {
 public:
  Graphic();

  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  bool raycastTarget = true;

  // The tint selectables fade between; white by default.
  Color tint() const { return tint_; }
  // Where the running fade ends (the tint when none runs).
  Color fadeTarget() const { return fadeTo_; }
  // Fades the tint to `target` over `duration` seconds of frame time (0 or instant: now).
  void CrossFadeTint(Color target, float duration, bool instant);
  // Advances a running fade (the UI layer's layout phase calls it each frame).
  void AdvanceFade(float dt);

  // color x tint x group alpha.
  Color DrawColor() const;
  RectTransform& rectTransform() const;
  // Marks the layout of this graphic's object for the frame's layout pass.
  void SetLayoutDirty();
  // Whether `screen` hits this graphic (inside its rectangle and its clip), ignoring raycastTarget.
  bool Contains(Vector2 screen) const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Color color_ = Color::white;
  Color tint_ = Color::white;
  Color fadeFrom_ = Color::white, fadeTo_ = Color::white;
  float fadeTime_ = 0, fadeDuration_ = 0;
};

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// Corner radii in UI units: top-left, top-right, bottom-right, bottom-left.
struct CornerRadii {
  float topLeft = 0, topRight = 0, bottomRight = 0, bottomLeft = 0;
  bool any() const { return topLeft > 0 || topRight > 0 || bottomRight > 0 || bottomLeft > 0; }
  friend bool operator==(const CornerRadii&, const CornerRadii&) = default;
};

class Image : public Graphic {
 public:
  std::shared_ptr<Sprite> sprite() const { return sprite_; }
  // Null draws a plain colour rectangle. Marks the layout dirty.
  void SetSprite(std::shared_ptr<Sprite> sprite);
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  // 0: from the left / bottom / top for radial; 1: from the right / top.
  int fillOrigin = 0;
  bool fillClockwise = true;
  // Clamped to 0..1.
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);
  // Simple images: drawn at the sprite's aspect, centred in the rectangle.
  bool preserveAspect = false;

  // Rounded corners (drawn as a rounded rectangle mask over the image). Negative radii count as 0;
  // radii are scaled down together when two on one side would overlap.
  CornerRadii cornerRadii() const { return radii_; }
  void SetCornerRadii(CornerRadii radii);
  void SetCornerRadius(float radius) { SetCornerRadii({radius, radius, radius, radius}); }
  // The radii as drawn in a rectangle of this size.
  CornerRadii EffectiveRadii(Vector2 size) const;
  // The sprite (or a white mask) with the rounded corners cut out, for the current size; kept
  // until the sprite, its pixels, the size or the radii change. Null without rounded corners.
  std::shared_ptr<Texture> RoundedTexture() const;

  // Layout: the sprite's size in UI units (sliced and tiled: the border sum); no sprite: 0.
  float preferredWidth() const override;
  float preferredHeight() const override;
  float minWidth() const override;
  float minHeight() const override;

 private:
  Vector2 SpriteSize() const;
  std::shared_ptr<Sprite> sprite_;
  float fillAmount_ = 1;
  CornerRadii radii_;
  struct RoundedCache {
    std::shared_ptr<const Texture> source;
    uint64_t version = 0;
    Vector2 size;
    CornerRadii radii;
    std::shared_ptr<Texture> result;
  };
  mutable RoundedCache rounded_;
};

// A copy of `texture`'s `pixelRect` whose pixels outside the rounded rectangle are transparent;
// radii are in UI units of a rectangle `size` large. Null texture: a white mask texture at most
// 256 pixels on its long side. Null for an empty size.
std::shared_ptr<Texture> RoundedCopy(const Texture* texture, Rect pixelRect, Vector2 size, CornerRadii radii);

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }
  const std::string& text() const { return text_; }
  // Marks the layout dirty when the text changes.
  void SetText(std::string text);
  int fontSize() const { return fontSize_; }
  // Sizes below 1 are clamped to 1.
  void SetFontSize(int size);
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  float lineSpacing = 1;
  // <color=#rrggbb> tags colour runs; off draws the tags as text.
  bool richText = true;
  // The metrics used; null: the UI layer's default font.
  std::shared_ptr<const FontMetrics> font;

  const FontMetrics& metrics() const;
  // The text without rich tags (what is measured).
  std::string PlainText() const;
  // The coloured runs (tags parsed when richText).
  std::vector<TextRun> Runs() const;
  float lineHeight() const;
  // The lines drawn in the current rectangle: wrapped at its width (Wrap), cut to the lines that
  // fit its height (Truncate; at least one).
  std::vector<std::string> Lines() const;

  // Layout: preferred width unwrapped; preferred height wrapped at the current width.
  float preferredWidth() const override;
  float preferredHeight() const override;

 private:
  std::string text_;
  int fontSize_ = 40;
};

}  // namespace engine
