// The sprite atlas's packing on the CPU: where pictures land, what the padding repeats, what is
// left out, and how a full atlas or new glyph rows are laid out again at the next frame.
#include "engine/render/sprite_atlas.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Pixel (x, y) of a w x h texture holds (x, y, 7, 255).
std::shared_ptr<Texture> Gradient(int w, int h) {
  auto t = std::make_shared<Texture>();
  t->width = w;
  t->height = h;
  t->pixels.resize(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &t->pixels[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(x), p[1] = static_cast<uint8_t>(y), p[2] = 7, p[3] = 255;
    }
  return t;
}

// The atlas texel a texture's own texel (x, y) maps to (texel centres).
Color32 AtlasTexel(const SpriteAtlas& atlas, const SpriteAtlas::UvMap& map, const Texture& t, float x, float y) {
  const Vector2 uv = map.Apply({(x + 0.5f) / static_cast<float>(t.width), (y + 0.5f) / static_cast<float>(t.height)});
  const Texture& a = atlas.texture();
  return a.GetPixel(static_cast<int>(uv.x * static_cast<float>(a.width)), static_cast<int>(uv.y * static_cast<float>(a.height)));
}

TEST(SpriteAtlasTest, PicturesLandWhereTheirMapsPointWithTheirEdgesRepeated) {
  SpriteAtlas atlas(256, 1024);
  atlas.BeginFrame(nullptr);
  auto a = Gradient(20, 10), b = Gradient(37, 33);
  const auto ma = atlas.Place(a), mb = atlas.Place(b);
  ASSERT_TRUE(ma && mb);
  for (const auto& [t, m] : {std::pair{a, *ma}, std::pair{b, *mb}})
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{t->width - 1, 0}, std::pair{3, t->height - 1}, std::pair{t->width / 2, t->height / 2}})
      EXPECT_EQ(AtlasTexel(atlas, m, *t, static_cast<float>(x), static_cast<float>(y)),
                (Color32{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7, 255}))
          << x << "," << y;
  // Beyond the edges the padding reads what clamping would: the edge texel.
  EXPECT_EQ(AtlasTexel(atlas, *mb, *b, -3, 5), (Color32{0, 5, 7, 255}));
  EXPECT_EQ(AtlasTexel(atlas, *mb, *b, 39, 35), (Color32{36, 32, 7, 255}));
  // The same texture again: the same place, nothing copied.
  const uint64_t version = atlas.texture().version;
  EXPECT_EQ(atlas.Place(a), ma);
  EXPECT_EQ(atlas.texture().version, version);
}

TEST(SpriteAtlasTest, PicturesTheAtlasCannotServeAreLeftOut) {
  SpriteAtlas atlas(1024, 1024);
  atlas.BeginFrame(nullptr);
  auto point = Gradient(8, 8);
  point->filterMode = FilterMode::Point;
  auto repeat = Gradient(8, 8);
  repeat->wrapMode = WrapMode::Repeat;
  auto broken = Gradient(8, 8);
  broken->pixels.resize(10);
  EXPECT_FALSE(atlas.Place(point));
  EXPECT_FALSE(atlas.Place(repeat));
  EXPECT_FALSE(atlas.Place(broken));
  EXPECT_FALSE(atlas.Place(nullptr));
  EXPECT_FALSE(atlas.Place(Gradient(SpriteAtlas::kMaxSpriteSide + 1, 4)));
  EXPECT_FALSE(atlas.relayoutAsked());
}

TEST(SpriteAtlasTest, EditedPicturesAreCopiedAgainUntilTheyKeepChanging) {
  SpriteAtlas atlas(256, 512);
  atlas.BeginFrame(nullptr);
  auto t = Gradient(16, 16);
  const auto map = atlas.Place(t);
  ASSERT_TRUE(map);
  for (int edit = 1; edit <= SpriteAtlas::kMaxRewrites; ++edit) {
    t->pixels[0] = static_cast<uint8_t>(100 + edit);
    ++t->version;
    EXPECT_EQ(atlas.Place(t), map) << edit;
    EXPECT_EQ(AtlasTexel(atlas, *map, *t, 0, 0).r, 100 + edit);
  }
  // One more: the picture changes too often to keep copying the whole atlas for it.
  ++t->version;
  EXPECT_FALSE(atlas.Place(t));
  atlas.BeginFrame(nullptr);
  EXPECT_FALSE(atlas.Place(t));
  // A resized texture takes a new place.
  auto u = Gradient(16, 16);
  ASSERT_TRUE(atlas.Place(u));
  *u = *Gradient(24, 8);
  const auto moved = atlas.Place(u);
  ASSERT_TRUE(moved);
  EXPECT_EQ(AtlasTexel(atlas, *moved, *u, 23, 7), (Color32{23, 7, 7, 255}));
}

TEST(SpriteAtlasTest, AFullAtlasGrowsAtTheNextFrameAndKeepsWhatIsDrawn) {
  SpriteAtlas atlas(128, 4096);
  atlas.BeginFrame(nullptr);
  const int rows = atlas.texture().height;
  std::vector<std::shared_ptr<Texture>> pictures;
  for (int i = 0; i < 40; ++i) pictures.push_back(Gradient(56, 56));
  size_t placed = 0;
  while (placed < pictures.size() && atlas.Place(pictures[placed])) ++placed;
  ASSERT_LT(placed, pictures.size());
  EXPECT_TRUE(atlas.relayoutAsked());
  const uint64_t generation = atlas.generation();
  // Nothing moves within the frame: the ones placed keep their maps.
  const auto first = atlas.Place(pictures[0]);
  atlas.BeginFrame(nullptr);
  EXPECT_NE(atlas.generation(), generation);
  EXPECT_GT(atlas.texture().height, rows);
  for (int frame = 0; frame < 4; ++frame) {
    bool all = true;
    for (const auto& p : pictures) all = atlas.Place(p).has_value() && all;
    if (all) break;
    atlas.BeginFrame(nullptr);
  }
  for (const auto& p : pictures) {
    const auto m = atlas.Place(p);
    ASSERT_TRUE(m);
    EXPECT_EQ(AtlasTexel(atlas, *m, *p, 55, 1), (Color32{55, 1, 7, 255}));
  }
  EXPECT_TRUE(first.has_value());
}

TEST(SpriteAtlasTest, GlyphCoverageIsCopiedAndNewRowsWaitForTheNextLayout) {
  auto glyphs = GlyphAtlas::CreateDefault();
  if (!glyphs) GTEST_SKIP() << "no font";
  SpriteAtlas atlas(glyphs->side(), 4096);
  const auto shaped = glyphs->fonts().Shape(U"W");
  ASSERT_EQ(shaped->runs.size(), 1u);
  const ShapedGlyph& w = shaped->runs[0].glyphs.at(0);
  const GlyphInfo& g = glyphs->Glyph(w.face, w.index);
  ASSERT_TRUE(g.drawn);
  atlas.BeginFrame(glyphs.get());
  const auto map = atlas.GlyphMap(*glyphs, g.uvMax.y);
  ASSERT_TRUE(map);
  atlas.SyncGlyphs(*glyphs);
  // Every glyph texel is copied as it is: a plain glyph's coverage is the alpha, on white.
  const int side = glyphs->side();
  const int x0 = static_cast<int>(g.uvMin.x * side), y0 = static_cast<int>(g.uvMin.y * side);
  const int x1 = static_cast<int>(g.uvMax.x * side), y1 = static_cast<int>(g.uvMax.y * side);
  int covered = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint8_t coverage =
          glyphs->pixels()[(static_cast<size_t>(y) * side + x) * GlyphAtlas::kChannels + 3];
      const Vector2 uv = map->Apply({(x + 0.5f) / side, (y + 0.5f) / side});
      const Color32 c = atlas.texture().GetPixel(static_cast<int>(uv.x * atlas.texture().width),
                                                 static_cast<int>(uv.y * atlas.texture().height));
      ASSERT_EQ(c, (Color32{255, 255, 255, coverage})) << x << "," << y;
      covered += coverage > 0;
    }
  EXPECT_GT(covered, 20);
  // Text reaching rows not copied: left out now, copied after the next layout.
  EXPECT_FALSE(atlas.GlyphMap(*glyphs, 0.9f));
  EXPECT_TRUE(atlas.relayoutAsked());
  atlas.BeginFrame(glyphs.get());
  EXPECT_TRUE(atlas.GlyphMap(*glyphs, g.uvMax.y));
}

}  // namespace
}  // namespace engine
