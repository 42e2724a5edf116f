// The pictures of the blended pass in one RGBA texture: the sprites' textures and a copy of the
// glyph atlas's coverage (white texels, coverage as alpha), so that sprites and text of one
// material state draw in one call whatever their pictures (the device icons with their discs,
// badges and labels). CPU only: the renderer uploads `texture()` when its version changes.
//
// Layout: the glyph rows in use (plus headroom) at the bottom, at the glyph atlas's own texel
// positions; above them shelves of sprites, each padded by kPadding texels that repeat its edge
// (so bilinear lookups at its border read what clamping its own texture would). Regions never
// move during a frame: when a texture finds no room, or text uses glyph rows beyond the copied
// ones, the lookup says no (the caller draws that picture on its own this frame) and the next
// BeginFrame lays the atlas out again, taller when it must, with what is used from then on.
//
// Left out (nullopt): invalid textures, point-filtered or repeating ones, ones above
// kMaxSpriteSide texels a side, and ones whose pixels keep changing (more than kMaxRewrites
// rewrites: each costs an upload of the whole atlas).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/render/geometry.h"
#include "engine/render/glyph_atlas.h"
#include "engine/scene/math.h"
#include "engine/scene/texture.h"

namespace engine {

class SpriteAtlas {
 public:
  static constexpr int kPadding = 4;
  static constexpr int kMaxSpriteSide = 512;
  static constexpr int kMaxRewrites = 3;
  static constexpr int64_t kFullRetryFrames = 120;

  // Maps a texture's own UVs into the atlas: atlas uv = offset + uv * scale.
  struct UvMap {
    Vector2 scale{1, 1}, offset;
    Vector2 Apply(Vector2 uv) const { return {offset.x + uv.x * scale.x, offset.y + uv.y * scale.y}; }
    friend bool operator==(const UvMap&, const UvMap&) = default;
  };

  // `width` is also the widest glyph atlas whose text can join (a wider one's text is left out);
  // the height grows up to `maxHeight`.
  explicit SpriteAtlas(int width = 2048, int maxHeight = 4096);

  // Starts a frame: lays the atlas out again when the last frame asked for it (regions placed from
  // then on, the glyph rows `glyphs` uses now and headroom copied).
  void BeginFrame(const GlyphAtlas* glyphs);

  // Where `texture` is in the atlas, its pixels copied on first use and again when its version,
  // pixel buffer or size changed.
  std::optional<UvMap> Place(const std::shared_ptr<Texture>& texture);

  // The map for glyph-atlas UVs of text whose highest glyph texel row lies at `maxV`; nullopt
  // when those rows are not copied (or the glyph atlas does not fit the width).
  std::optional<UvMap> GlyphMap(const GlyphAtlas& glyphs, float maxV);

  // Copies the glyph atlas's coverage again when its version changed since the last copy (call
  // after the frame's text is laid out, before drawing).
  void SyncGlyphs(const GlyphAtlas& glyphs);

  // Points atlased vertices at the atlas: their UVs mapped, the normal's x the atlas shader's mip
  // bias (kSpriteMipBias for sprites, 0 for glyphs).
  static void MapVertices(std::span<Vertex> vertices, const UvMap& map, float mipBias);
  static constexpr float kSpriteMipBias = -16;

  const Texture& texture() const { return texture_; }
  // Changes whenever the layout does (every region may have moved).
  uint64_t generation() const { return generation_; }
  int glyphRows() const { return glyphRows_; }
  bool relayoutAsked() const { return relayout_; }

 private:
  struct Region {
    std::weak_ptr<Texture> owner;
    int x = 0, y = 0, width = 0, height = 0;  // the texture's own texels (inside the padding)
    uint64_t version = 0;
    const void* data = nullptr;
    int rewrites = 0;
    bool refused = false;  // left out for good (pixels kept changing)
  };

  bool Allocate(int width, int height, int& x, int& y);
  void CopyPixels(const Texture& texture, const Region& region);
  void Layout(const GlyphAtlas* glyphs);

  struct Shelf {
    int y, height, cursor;
  };

  Texture texture_;
  int maxHeight_;
  int glyphRows_ = 0;          // rows [0, glyphRows_) hold the glyph copy
  int glyphSide_ = 0;
  uint64_t glyphVersion_ = 0;  // of the copy; 0: none yet
  int spriteRows_ = 256;       // rows above the glyphs for shelves
  int top_ = 0;                // the first free row above the shelves
  std::vector<Shelf> shelves_;
  std::unordered_map<const Texture*, Region> regions_;
  uint64_t generation_ = 0;
  bool relayout_ = true;
  bool outOfRoom_ = false;
  bool glyphsAsked_ = false;
  bool atMaxHeight_ = false;
  int64_t frame_ = 0, layoutFrame_ = 0;
};

}  // namespace engine
