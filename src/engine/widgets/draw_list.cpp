/*
 * Flattens the scene's UI into one list of quads and text items per canvas. BuildUiDrawList visits
 * the canvases and hands each graphic to AppendDrawItems, which fills a base item with matrix,
 * group alpha and clip, then copies it for every quad it emits. Rounded corners come from
 * generated textures, kept in a static map for plain rectangles and in the Image itself otherwise.
 * The focused field's caret goes in after its canvas's graphics. Item order is draw order, so code
 * that appends must keep it back to front.
 */
#include "engine/widgets/draw_list.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/widgets/canvas.h"
#include "engine/widgets/input_field.h"
#include "engine/widgets/ui_system.h"

namespace engine {

namespace {

// The text's runs, cut into the lines the layout measured and joined with '\n'.
std::vector<TextRun> LinedRuns(const Text& text) {
  const std::vector<std::string> lines = text.Lines();
  const std::string plain = text.PlainText();
  const std::vector<TextRun> runs = text.Runs();
  // starts[i] is the byte offset of run i in the joined run text, so a line found in the plain
  // text can be cut along run boundaries.
  std::vector<size_t> starts;
  size_t at = 0;
  for (const TextRun& r : runs) {
    starts.push_back(at);
    at += r.text.size();
  }
  std::vector<TextRun> out;
  // Tints the colour before comparing, and merges a piece into the previous run when the colours
  // match, which keeps the run count low.
  auto add = [&](std::string s, Color c) {
    c = c * text.tint();
    if (!out.empty() && out.back().color == c)
      out.back().text += s;
    else
      out.push_back({std::move(s), c});
  };
  size_t cursor = 0;
  for (size_t n = 0; n < lines.size(); ++n) {
    if (n > 0) add("\n", out.empty() ? text.color() : runs.empty() ? text.color() : out.back().color);
    const std::string& line = lines[n];
    // Searching from the cursor keeps repeated lines apart: the second of two identical lines
    // matches the later occurrence. It also skips characters that lie between lines in the plain
    // text but belong to neither.
    const size_t begin = line.empty() ? cursor : plain.find(line, cursor);
    // A line that cannot be found takes the text's base colour. The cursor stays put, so the
    // following lines can still be matched.
    if (begin == std::string::npos) {
      add(line, text.color());
      continue;
    }
    const size_t end = begin + line.size();
    for (size_t i = 0; i < runs.size(); ++i) {
      const size_t rs = starts[i], re = rs + runs[i].text.size();
      // Overlap of the run and the line. With runs "ab" and "cd", the line "bc" spans 1..3 and
      // yields "b" in the first colour and "c" in the second.
      const size_t s = std::max(rs, begin), e = std::min(re, end);
      if (s < e) add(runs[i].text.substr(s - rs, e - s), runs[i].color);
    }
    cursor = end;
  }
  return out;
}

// Four cuts bound three slices: slice i runs from index i to i + 1, and indices 0 and 3 are the
// outer edges.
struct Cut {
  float pos[4];  // positions along one axis (local units)
  float uv[4];   // matching texture coordinates
};

// Quads without area are dropped here, so callers can pass zero-width borders or an empty fill
// without testing for them. `base` is copied, which lets one base serve many quads.
void PushQuad(std::vector<UiDrawItem>& out, const UiDrawItem& base, Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax,
              const std::shared_ptr<Texture>& texture, Color color) {
  if (max.x <= min.x || max.y <= min.y) return;
  UiDrawItem item = base;
  item.shape = UiQuad{min, max, uvMin, uvMax, texture, color};
  out.push_back(std::move(item));
}

// A plain rounded rectangle drawn as nine slices of a mask that holds only its corners, one mask
// pixel per unit: the arcs stay smooth however large the rectangle is (a mask of the whole
// rectangle would be capped in size and blur a large card's corners into chamfers). False when the
// corners take the whole rectangle (a circle), which the whole-rectangle mask draws.
bool PushRoundedSlices(std::vector<UiDrawItem>& out, const UiDrawItem& base, Rect r, CornerRadii radii, Color color) {
  // Two units beyond the rounded-up radius leave solid pixels next to the arcs for the middle
  // slices to stretch. Radius 8 on every corner gives 10 per side and a 20x20 mask.
  const float left = std::ceil(std::fmax(radii.topLeft, radii.bottomLeft)) + 2;
  const float right = std::ceil(std::fmax(radii.topRight, radii.bottomRight)) + 2;
  const float bottom = std::ceil(std::fmax(radii.bottomLeft, radii.bottomRight)) + 2;
  const float top = std::ceil(std::fmax(radii.topLeft, radii.topRight)) + 2;
  const Vector2 size{left + right, bottom + top};
  // Past 256 units RoundedCopy would shrink the mask and lose the one pixel per unit. Each false
  // return comes before the first quad is pushed, so the caller can draw another way without
  // drawing twice.
  if (size.x > r.width || size.y > r.height || size.x > 256 || size.y > 256) return false;
  struct Key {
    float w, h, tl, tr, br, bl;
    auto operator<=>(const Key&) const = default;
  };
  // Main thread only, like every draw list; a handful of distinct corner sets in practice.
  static std::map<Key, std::shared_ptr<Texture>> masks;
  // The key holds the corners and not the rectangle or colour, so cards of different sizes with
  // the same corners share one mask.
  const Key key{size.x, size.y, radii.topLeft, radii.topRight, radii.bottomRight, radii.bottomLeft};
  auto found = masks.find(key);
  if (found == masks.end()) {
    // Dropping the whole map at 256 entries bounds its size, for example while a radius is
    // animated; masks still needed are rebuilt on their next use.
    if (masks.size() >= 256) masks.clear();
    found = masks.emplace(key, RoundedCopy(nullptr, {}, size, radii)).first;
  }
  const std::shared_ptr<Texture>& mask = found->second;
  if (!mask) return false;
  // Both inner cuts share one texture coordinate, so the middle slice stretches a single solid
  // line of the mask. A 100-unit width with radius 8 cuts at 0, 10, 90, 100 with coordinates 0,
  // 0.5, 0.5, 1.
  const Cut cx{{r.xMin(), r.xMin() + left, r.xMax() - right, r.xMax()}, {0, left / size.x, left / size.x, 1}};
  const Cut cy{{r.yMin(), r.yMin() + bottom, r.yMax() - top, r.yMax()}, {0, bottom / size.y, bottom / size.y, 1}};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      PushQuad(out, base, {cx.pos[i], cy.pos[j]}, {cx.pos[i + 1], cy.pos[j + 1]}, {cx.uv[i], cy.uv[j]},
               {cx.uv[i + 1], cy.uv[j + 1]}, mask, color);
  return true;
}

}  // namespace

// With a valid texture the result is a copy of `pixelRect` at its own pixel size with the corners
// faded out; otherwise it is a white mask whose longer side is capped at 256. Null when the size
// is not positive.
std::shared_ptr<Texture> RoundedCopy(const Texture* texture, Rect pixelRect, Vector2 size, CornerRadii radii) {
  if (size.x <= 0 || size.y <= 0) return nullptr;
  int w, h;
  if (texture && texture->valid()) {
    w = std::max(1, static_cast<int>(std::lround(pixelRect.width)));
    h = std::max(1, static_cast<int>(std::lround(pixelRect.height)));
  } else {
    // A 512x128 rectangle gets scale 0.5 and a 256x64 mask; one that fits within 256 keeps one
    // pixel per unit.
    const float scale = std::fmin(1.0f, 256.0f / std::fmax(size.x, size.y));
    w = std::max(1, static_cast<int>(std::ceil(size.x * scale)));
    h = std::max(1, static_cast<int>(std::ceil(size.y * scale)));
  }
  auto out = std::make_shared<Texture>();
  out->name = texture ? texture->name + " (rounded)" : "rounded mask";
  out->width = w;
  out->height = h;
  // Filling with 255 makes the mask white and opaque, so the branch without a texture has only
  // alpha to write.
  out->pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 255);
  // Pixel centres are mapped into the rectangle's units; coverage is a one-unit soft edge.
  const float ux = size.x / static_cast<float>(w), uy = size.y / static_cast<float>(h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float px = (static_cast<float>(x) + 0.5f) * ux, py = (static_cast<float>(y) + 0.5f) * uy;
      const bool left = px < size.x * 0.5f, bottom = py < size.y * 0.5f;
      // Each pixel is tested against the corner of its own quadrant only. Row 0 is the bottom row.
      const float r = bottom ? (left ? radii.bottomLeft : radii.bottomRight) : (left ? radii.topLeft : radii.topRight);
      float coverage = 1;
      if (r > 0) {
        const float cx = left ? r : size.x - r, cy = bottom ? r : size.y - r;
        // Only pixels between the arc's centre and the corner can be cut; the others keep full
        // coverage.
        const bool inCorner = (left ? px < cx : px > cx) && (bottom ? py < cy : py > cy);
        if (inCorner) {
          const float d = std::hypot(px - cx, py - cy);
          // With one pixel per unit and radius 8, a distance of 7.5 gives coverage 1, 8 gives 0.5
          // and 8.5 gives 0.
          coverage = Mathf::Clamp01(r - d + 0.5f * std::fmax(ux, uy));
        }
      }
      const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
      if (texture && texture->valid()) {
        const Color32 c = texture->GetPixel(static_cast<int>(pixelRect.x) + x, static_cast<int>(pixelRect.y) + y);
        out->pixels[i] = c.r;
        out->pixels[i + 1] = c.g;
        out->pixels[i + 2] = c.b;
        out->pixels[i + 3] = static_cast<uint8_t>(std::lround(c.a * coverage));
      } else {
        out->pixels[i + 3] = static_cast<uint8_t>(std::lround(255 * coverage));
      }
    }
  }
  return out;
}

// Null when no corner is rounded, which tells AppendDrawItems to go on to the image type.
std::shared_ptr<Texture> Image::RoundedTexture() const {
  const Vector2 size = rectTransform().size();
  const CornerRadii radii = EffectiveRadii(size);
  if (!radii.any()) return nullptr;
  std::shared_ptr<const Texture> source;
  if (sprite_ && sprite_->texture && sprite_->texture->valid()) source = sprite_->texture;
  const uint64_t version = source ? source->version : 0;
  // The texture is baked again when the source, its version, the size or the radii change, so an
  // image whose size is animated bakes one for each new size. A null result is not reused.
  if (rounded_.result && rounded_.source == source && rounded_.version == version && rounded_.size == size &&
      rounded_.radii == radii)
    return rounded_.result;
  auto result = RoundedCopy(source.get(), sprite_ ? sprite_->rect : Rect{}, size, radii);
  rounded_ = {std::move(source), version, size, radii, std::move(result)};
  return rounded_.result;
}

void AppendDrawItems(const Graphic& graphic, std::vector<UiDrawItem>& out) {
  UiDrawItem base;
  RectTransform& rt = graphic.rectTransform();
  rt.Sync();
  base.localToCanvas = rt.localToWorldMatrix();
  base.alpha = GroupAlpha(graphic.gameObject());
  base.clip = ClipRectOf(graphic.gameObject());
  const Color color = graphic.color() * graphic.tint();
  // Nothing is emitted for an invisible graphic. Group alpha travels in the item, apart from the
  // graphic's own colour.
  if (base.alpha <= 0 || color.a <= 0) return;
  const Rect r = rt.rect();

  if (const auto* text = dynamic_cast<const Text*>(&graphic)) {
    UiText t;
    t.runs = LinedRuns(*text);
    t.fontSize = static_cast<float>(text->fontSize());
    t.box = r;
    t.anchor = text->alignment;
    t.wrap = false;  // already wrapped at the layout's width
    t.lineSpacing = text->lineSpacing;
    base.shape = std::move(t);
    out.push_back(std::move(base));
    return;
  }
  const auto* image = dynamic_cast<const Image*>(&graphic);
  if (!image) return;

  const std::shared_ptr<Sprite> sprite = image->sprite();
  std::shared_ptr<Texture> texture = sprite && sprite->texture && sprite->texture->valid() ? sprite->texture : nullptr;
  Vector2 uvMin{0, 0}, uvMax{1, 1};
  if (texture) {
    const float tw = static_cast<float>(texture->width), th = static_cast<float>(texture->height);
    // Pixel rectangle to 0..1 coordinates: x 64 and width 32 in a 256-wide texture give 0.25 to
    // 0.375.
    uvMin = {sprite->rect.x / tw, sprite->rect.y / th};
    uvMax = {(sprite->rect.x + sprite->rect.width) / tw, (sprite->rect.y + sprite->rect.height) / th};
  }

  if (!texture && image->cornerRadii().any() &&
      PushRoundedSlices(out, base, r, image->EffectiveRadii({r.width, r.height}), color))
    return;
  // Rounding is settled before the type switch, so a rounded image draws its whole rectangle
  // whatever its type. The baked copy holds only the sprite's pixels, hence the full 0..1
  // coordinates.
  if (auto rounded = image->RoundedTexture()) {
    PushQuad(out, base, r.min(), r.max(), {0, 0}, {1, 1}, rounded, color);
    return;
  }

  // A tiled sprite with borders keeps its corners and edges fixed like a sliced one (the shadow
  // and round-corner sprites); its centre is stretched, which for their uniform centres looks the
  // same as repeating it.
  ImageType type = image->type;
  if (type == ImageType::Tiled && sprite &&
      (sprite->border.x > 0 || sprite->border.y > 0 || sprite->border.z > 0 || sprite->border.w > 0))
    type = ImageType::Sliced;
  switch (type) {
    case ImageType::Simple: {
      Vector2 mn = r.min(), mx = r.max();
      if (image->preserveAspect && sprite && sprite->rect.width > 0 && sprite->rect.height > 0 && r.width > 0 && r.height > 0) {
        // Fit the sprite's aspect inside the rectangle, centred.
        const float aspect = sprite->rect.width / sprite->rect.height;
        // The rectangle is wider than the sprite, so height decides. A square sprite in a 200x100
        // rectangle becomes 100 wide, from 50 to 150.
        if (r.width / r.height > aspect) {
          const float w = r.height * aspect;
          mn.x = r.center().x - w * 0.5f;
          mx.x = mn.x + w;
        } else {
          const float h = r.width / aspect;
          mn.y = r.center().y - h * 0.5f;
          mx.y = mn.y + h;
        }
      }
      PushQuad(out, base, mn, mx, uvMin, uvMax, texture, color);
      return;
    }
    case ImageType::Filled: {
      Vector2 mn = r.min(), mx = r.max(), uv0 = uvMin, uv1 = uvMax;
      const float t = image->fillAmount();
      // Radial fills draw as a horizontal fill (no wedge shape in the quad list).
      const int axis = image->fillMethod == FillMethod::Vertical ? 1 : 0;
      // Position and texture are cut by the same share, so the picture is uncovered, not squeezed.
      // At 0.25 of a 200-wide image, origin 0 shows 0..50 with the first quarter of the texture;
      // any other origin shows 150..200 with the last.
      if (image->fillOrigin == 0) {
        mx[axis] = mn[axis] + (mx[axis] - mn[axis]) * t;
        uv1[axis] = uv0[axis] + (uv1[axis] - uv0[axis]) * t;
      } else {
        mn[axis] = mx[axis] - (mx[axis] - mn[axis]) * t;
        uv0[axis] = uv1[axis] - (uv1[axis] - uv0[axis]) * t;
      }
      PushQuad(out, base, mn, mx, uv0, uv1, texture, color);
      return;
    }
    case ImageType::Sliced: {
      if (!sprite || !texture) {
        PushQuad(out, base, r.min(), r.max(), uvMin, uvMax, texture, color);
        return;
      }
      // Borders are in sprite pixels, and 100 pixels per unit maps one pixel to one local unit. At
      // 200, a 20-pixel border is 10 units wide.
      const float unit = sprite->pixelsPerUnit > 0 ? 100.0f / sprite->pixelsPerUnit : 1.0f;
      const Vector4 b = sprite->border * unit;
      const float tw = static_cast<float>(texture->width), th = static_cast<float>(texture->height);
      // Borders shrink together when the rectangle is smaller than they are.
      const float fx = b.x + b.z > r.width && b.x + b.z > 0 ? r.width / (b.x + b.z) : 1;
      // Borders of 20 and 20 in a height of 20 give factor 0.5: each becomes 10, both inner cuts
      // meet and PushQuad drops the middle row.
      const float fy = b.y + b.w > r.height && b.y + b.w > 0 ? r.height / (b.y + b.w) : 1;
      const Cut cx{{r.xMin(), r.xMin() + b.x * fx, r.xMax() - b.z * fx, r.xMax()},
                   {uvMin.x, uvMin.x + sprite->border.x / tw, uvMax.x - sprite->border.z / tw, uvMax.x}};
      // Texture cuts use the unshrunk pixel border, so a squeezed corner still shows its complete
      // artwork.
      const Cut cy{{r.yMin(), r.yMin() + b.y * fy, r.yMax() - b.w * fy, r.yMax()},
                   {uvMin.y, uvMin.y + sprite->border.y / th, uvMax.y - sprite->border.w / th, uvMax.y}};
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
          PushQuad(out, base, {cx.pos[i], cy.pos[j]}, {cx.pos[i + 1], cy.pos[j + 1]}, {cx.uv[i], cy.uv[j]},
                   {cx.uv[i + 1], cy.uv[j + 1]}, texture, color);
      return;
    }
    case ImageType::Tiled: {
      const Vector2 tile = sprite && sprite->pixelsPerUnit > 0
                               ? Vector2{sprite->rect.width, sprite->rect.height} * (100.0f / sprite->pixelsPerUnit)
                               : Vector2{};
      // When the tile size is unusable or the count would exceed kMaxTiles, one stretched quad
      // stands in. Tiles of 50 in a 200x120 rectangle count as 4 x 3 = 12.
      if (!texture || tile.x <= 0 || tile.y <= 0 ||
          std::ceil(r.width / tile.x) * std::ceil(r.height / tile.y) > static_cast<float>(kMaxTiles)) {
        PushQuad(out, base, r.min(), r.max(), uvMin, uvMax, texture, color);
        return;
      }
      for (float y = r.yMin(); y < r.yMax(); y += tile.y) {
        for (float x = r.xMin(); x < r.xMax(); x += tile.x) {
          // The last tile of a row or column is cut at the edge along with its texture: in a width
          // of 120, the third 50-unit tile covers 100..120 and shows 0.4 of the sprite.
          const Vector2 mx{std::fmin(x + tile.x, r.xMax()), std::fmin(y + tile.y, r.yMax())};
          const Vector2 part{(mx.x - x) / tile.x, (mx.y - y) / tile.y};
          PushQuad(out, base, {x, y}, mx, uvMin, uvMin + Vector2::Scale(uvMax - uvMin, part), texture, color);
        }
      }
      return;
    }
  }
}

void AppendCaret(const InputField& field, std::vector<UiDrawItem>& out) {
  const Text* text = field.textComponent.get();
  if (!text || !text->isActiveAndEnabled()) return;
  RectTransform& rt = text->rectTransform();
  const Rect r = rt.rect();
  const FontMetrics& m = text->metrics();
  const auto size = static_cast<float>(text->fontSize());
  // The caret's line and the text before it on that line (typed text is plain: no tags).
  const std::u32string all = DecodeUtf8(field.text());
  // The position counts code points, not bytes, and is clamped to the text at both ends.
  const size_t caret = std::min(all.size(), static_cast<size_t>(std::max(0, field.caretPosition())));
  size_t lineStart = 0;
  int line = 0;
  // For "ab\ncd" with the caret at 4, lineStart is 3 and line is 1, so only "c" is measured before
  // the caret.
  for (size_t i = 0; i < caret; ++i)
    if (all[i] == '\n') {
      lineStart = i + 1;
      ++line;
    }
  size_t lineEnd = all.find(U'\n', caret);
  if (lineEnd == std::u32string::npos) lineEnd = all.size();
  // Measured as the line is laid out (shaped), so the caret sits where the drawn text ends.
  auto width = [&](size_t from, size_t to) { return m.LineWidth(EncodeUtf8(std::u32string_view(all).substr(from, to - from)), size); };
  const float lineWidth = width(lineStart, lineEnd);
  // The alignment value is read as a 3x3 grid: the remainder picks the column from the left, the
  // quotient the row from the top. Each step moves the text by half the free space, so value 4
  // centres a 40-unit line in a 100-unit box at offset 30.
  const int a = static_cast<int>(text->alignment);
  const float x0 = r.xMin() + (r.width - lineWidth) * 0.5f * static_cast<float>(a % 3);
  const float lh = text->lineHeight();
  const int lines = 1 + static_cast<int>(std::count(all.begin(), all.end(), U'\n'));
  const float blockTop = r.yMax() - (r.height - lh * static_cast<float>(lines)) * 0.5f * static_cast<float>(a / 3);
  const float x = x0 + width(lineStart, caret);
  // Local y points up, so later lines lie below the top of the block.
  const float top = blockTop - lh * static_cast<float>(line);
  UiDrawItem item;
  item.localToCanvas = rt.localToWorldMatrix();
  item.alpha = GroupAlpha(text->gameObject());
  item.clip = ClipRectOf(text->gameObject());
  // A plain bar two units wide and one line high, centred on the caret's x.
  item.shape = UiQuad{{x - 1, top - lh}, {x + 1, top}, {0, 0}, {1, 1}, nullptr, text->color()};
  out.push_back(std::move(item));
}

// Replaces the contents of `out`. Canvases keep the order UiSystem lists them in; sortOrder is
// passed along, not sorted by here. A world-space canvas may carry a null camera.
void BuildUiDrawList(Scene& scene, std::vector<UiCanvasDraw>& out) {
  out.clear();
  UiSystem& ui = UiSystem::Of(scene);
  for (Canvas* canvas : ui.canvases()) {
    UiCanvasDraw draw;
    draw.worldSpace = canvas->renderMode == CanvasRenderMode::WorldSpace;
    if (draw.worldSpace) draw.camera = canvas->eventCamera();
    draw.sortOrder = canvas->sortingOrder;
    for (const Graphic* g : ui.GraphicsOf(*canvas)) AppendDrawItems(*g, draw.items);
    // The focused field's caret, above everything of its canvas.
    if (const SceneObject* selected = ui.selected())
      if (const auto* field = selected->GetComponent<InputField>(); field && field->isFocused() && field->textComponent &&
                                                                     Canvas::Of(field->textComponent->gameObject()) == canvas)
        AppendCaret(*field, draw.items);
    // A canvas with nothing visible is still added, with an empty item list.
    out.push_back(std::move(draw));
  }
}

}  // namespace engine
