#include "engine/render/sprite_atlas.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

constexpr int kGlyphHeadroom = 128;  // rows copied above the glyphs in use, for the next ones
constexpr int kGap = 8;              // empty rows between the glyphs and the shelves

int RoundUp(int v, int step) { return (v + step - 1) / step * step; }

// The highest row of the glyph atlas with any coverage, or -1.
int HighestGlyphRow(const GlyphAtlas& glyphs) {
  const int side = glyphs.side();
  const size_t rowBytes = static_cast<size_t>(side) * GlyphAtlas::kChannels;
  const auto& px = glyphs.pixels();
  for (int y = side - 1; y >= 0; --y) {
    const auto row = px.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * rowBytes);
    for (size_t x = GlyphAtlas::kChannels - 1; x < rowBytes; x += GlyphAtlas::kChannels)
      if (row[static_cast<std::ptrdiff_t>(x)] != 0) return y;  // any coverage (alpha)
  }
  return -1;
}

}  // namespace

SpriteAtlas::SpriteAtlas(int width, int maxHeight) : maxHeight_(maxHeight) {
  texture_.name = "sprite atlas";
  texture_.width = width;
  texture_.mipmaps = true;  // for the glyphs; sprites read the top level (see the atlas shader)
  texture_.filterMode = FilterMode::Bilinear;
  texture_.wrapMode = WrapMode::Clamp;
}

void SpriteAtlas::BeginFrame(const GlyphAtlas* glyphs) {
  ++frame_;
  if (!relayout_) return;
  // Full at its greatest height: laying out again (which drops the pictures no longer drawn)
  // waits a while, or every frame would copy and upload the whole atlas.
  if (outOfRoom_ && !glyphsAsked_ && atMaxHeight_ && frame_ - layoutFrame_ < kFullRetryFrames) return;
  Layout(glyphs);
}

void SpriteAtlas::Layout(const GlyphAtlas* glyphs) {
  const int width = texture_.width;
  glyphSide_ = glyphs && glyphs->side() <= width ? glyphs->side() : 0;
  glyphRows_ = 0;
  if (glyphSide_ > 0) {
    const int highest = HighestGlyphRow(*glyphs);
    glyphRows_ = std::min(glyphSide_, RoundUp(highest + 1 + kGlyphHeadroom, 64));
  }
  const int spriteLimit = std::max(0, maxHeight_ - glyphRows_ - kGap);
  if (outOfRoom_) spriteRows_ = std::min(spriteRows_ * 2, spriteLimit);
  spriteRows_ = std::min(spriteRows_, spriteLimit);
  atMaxHeight_ = spriteRows_ == spriteLimit;
  layoutFrame_ = frame_;
  texture_.height = std::max(1, glyphRows_ + kGap + spriteRows_);
  // Transparent white: filtering at the edge of a glyph or of the padding never darkens.
  texture_.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(texture_.height) * 4);
  for (size_t i = 0; i < texture_.pixels.size(); i += 4) {
    texture_.pixels[i] = texture_.pixels[i + 1] = texture_.pixels[i + 2] = 255;
    texture_.pixels[i + 3] = 0;
  }
  // Refusals stand; every other texture is placed again when it is next drawn.
  std::erase_if(regions_, [](const auto& e) { return !e.second.refused; });
  shelves_.clear();
  top_ = glyphRows_ + kGap;
  glyphVersion_ = 0;
  ++generation_;
  ++texture_.version;
  relayout_ = outOfRoom_ = glyphsAsked_ = false;
}

bool SpriteAtlas::Allocate(int width, int height, int& x, int& y) {
  width = RoundUp(width, 4);
  height = RoundUp(height, 4);
  if (width > texture_.width) return false;
  for (Shelf& s : shelves_) {
    // A shelf much taller than the picture would waste its rows: open another one instead.
    if (s.height < height || s.height > height * 2 || s.cursor + width > texture_.width) continue;
    x = s.cursor;
    y = s.y;
    s.cursor += width;
    return true;
  }
  if (top_ + height > texture_.height) return false;
  shelves_.push_back({top_, height, width});
  x = 0;
  y = top_;
  top_ += height;
  return true;
}

void SpriteAtlas::CopyPixels(const Texture& source, const Region& r) {
  const int atlasWidth = texture_.width;
  const int w = source.width, h = source.height;
  for (int row = -kPadding; row < h + kPadding; ++row) {
    const int sy = std::clamp(row, 0, h - 1);
    const uint8_t* src = source.pixels.data() + static_cast<size_t>(sy) * static_cast<size_t>(w) * 4;
    uint8_t* dst = texture_.pixels.data() + (static_cast<size_t>(r.y + row) * static_cast<size_t>(atlasWidth) +
                                             static_cast<size_t>(r.x - kPadding)) * 4;
    for (int p = 0; p < kPadding; ++p) std::memcpy(dst + p * 4, src, 4);
    std::memcpy(dst + kPadding * 4, src, static_cast<size_t>(w) * 4);
    for (int p = 0; p < kPadding; ++p) std::memcpy(dst + (kPadding + w + p) * 4, src + (w - 1) * 4, 4);
  }
}

std::optional<SpriteAtlas::UvMap> SpriteAtlas::Place(const std::shared_ptr<Texture>& texture) {
  if (!texture || !texture->valid() || texture_.pixels.empty()) return std::nullopt;
  const Texture& t = *texture;
  if (t.filterMode == FilterMode::Point || t.wrapMode != WrapMode::Clamp) return std::nullopt;
  if (t.width > kMaxSpriteSide || t.height > kMaxSpriteSide) return std::nullopt;
  auto it = regions_.find(&t);
  if (it != regions_.end()) {
    // Another texture at a freed one's address has another owner block.
    const Region& old = it->second;
    const bool sameOwner = !old.owner.expired() && !old.owner.owner_before(texture) && !texture.owner_before(old.owner);
    if (!sameOwner || (!old.refused && (old.width != t.width || old.height != t.height))) {
      regions_.erase(it);
      it = regions_.end();
    }
  }
  if (it == regions_.end()) {
    int x = 0, y = 0;
    if (!Allocate(t.width + 2 * kPadding, t.height + 2 * kPadding, x, y)) {
      outOfRoom_ = relayout_ = true;
      return std::nullopt;
    }
    Region r;
    r.owner = texture;
    r.x = x + kPadding;
    r.y = y + kPadding;
    r.width = t.width;
    r.height = t.height;
    r.version = t.version;
    r.data = t.pixels.data();
    CopyPixels(t, r);
    ++texture_.version;
    it = regions_.emplace(&t, r).first;
  } else {
    Region& r = it->second;
    if (r.refused) return std::nullopt;
    if (r.version != t.version || r.data != t.pixels.data()) {
      if (++r.rewrites > kMaxRewrites) {
        r.refused = true;
        return std::nullopt;
      }
      r.version = t.version;
      r.data = t.pixels.data();
      CopyPixels(t, r);
      ++texture_.version;
    }
  }
  const Region& r = it->second;
  const float aw = static_cast<float>(texture_.width), ah = static_cast<float>(texture_.height);
  return UvMap{{static_cast<float>(r.width) / aw, static_cast<float>(r.height) / ah},
               {static_cast<float>(r.x) / aw, static_cast<float>(r.y) / ah}};
}

std::optional<SpriteAtlas::UvMap> SpriteAtlas::GlyphMap(const GlyphAtlas& glyphs, float maxV) {
  if (glyphs.side() > texture_.width || texture_.pixels.empty()) return std::nullopt;
  const float side = static_cast<float>(glyphs.side());
  // The row a bilinear lookup at maxV reaches must be copied.
  if (glyphs.side() != glyphSide_ || (glyphRows_ < glyphSide_ && maxV * side + 1.0f > static_cast<float>(glyphRows_))) {
    relayout_ = glyphsAsked_ = true;
    return std::nullopt;
  }
  return UvMap{{side / static_cast<float>(texture_.width), side / static_cast<float>(texture_.height)}, {}};
}

void SpriteAtlas::MapVertices(std::span<Vertex> vertices, const UvMap& map, float mipBias) {
  for (Vertex& v : vertices) {
    v.uv = map.Apply(v.uv);
    v.normal = {mipBias, 0, 0};
  }
}

void SpriteAtlas::SyncGlyphs(const GlyphAtlas& glyphs) {
  if (glyphRows_ == 0 || glyphs.side() != glyphSide_ || glyphs.version() == glyphVersion_) return;
  const int side = glyphSide_, width = texture_.width;
  const auto& src = glyphs.pixels();
  // The glyph atlas is RGBA already: plain glyphs white with their coverage as alpha, colour
  // glyphs (emoji) in their own colours. Rows are copied as they are.
  const size_t rowBytes = static_cast<size_t>(side) * GlyphAtlas::kChannels;
  for (int y = 0; y < glyphRows_; ++y) {
    const uint8_t* s = src.data() + static_cast<size_t>(y) * rowBytes;
    uint8_t* d = texture_.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
    std::memcpy(d, s, rowBytes);
  }
  glyphVersion_ = glyphs.version();
  ++texture_.version;
}

}  // namespace engine
