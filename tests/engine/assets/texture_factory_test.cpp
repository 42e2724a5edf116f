/*
 * Follows encoded image bytes to a texture, a texture to a sprite, and a parsed material record to
 * a material. Images come from EncodePng, whose pixels hold their own coordinates, so a flipped or
 * shifted row shows up as a wrong number. Bad images give null and a log line rather than an
 * exception. Textures are shared between owners, while a copied material stands alone.
 */
#include "engine/assets/texture_factory.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

TEST(TextureFactory, TexturesStoreRowsFromTheBottom) {
  const auto png = assets_test::EncodePng(3, 4);  // pixel (x, y from the top) = (x, y, 7)
  auto texture = engine::DecodeTexture(png, "t.png");
  ASSERT_NE(texture, nullptr);
  ASSERT_TRUE(texture->valid());
  EXPECT_EQ(texture->name, "t.png");
  // Row 0 is the bottom one: with 4 image rows it is image row 3, hence green 3.
  EXPECT_EQ(texture->GetPixel(2, 0), (engine::Color32{2, 3, 7, 255}));  // bottom row = last image row
  EXPECT_EQ(texture->GetPixel(1, 3), (engine::Color32{1, 0, 7, 255}));  // top row = first image row
}

TEST(TextureFactory, BadImagesGiveNoTexture) {
  assets_test::LogRecorder log;
  const std::vector<uint8_t> junk{1, 2, 3};
  EXPECT_EQ(engine::DecodeTexture(junk, "junk"), nullptr);
  // 9 x 9 exceeds the limit of 8 passed as the last argument, though the PNG itself is valid.
  EXPECT_EQ(engine::DecodeTexture(assets_test::EncodePng(9, 9), "big", 8), nullptr);
  EXPECT_EQ(engine::LoadTextureFile("/nonexistent/icon.png"), nullptr);
  EXPECT_EQ(log.lines.size(), 3u);
}

TEST(TextureFactory, DeviceIconFilesBecomeTextures) {
  assets_test::TempDir dir;
  const auto file = dir.Write("light_on.png", assets_test::AsString(assets_test::EncodePng(20, 10)));
  auto texture = engine::LoadTextureFile(file);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->name, "light_on.png");
  EXPECT_EQ(texture->width, 20);
  // Shared ownership: a sprite keeps its texture alive after the maker lets go.
  auto sprite = engine::MakeSprite(std::move(texture), {}, "device");
  ASSERT_NE(sprite, nullptr);
  // The move handed over the only reference, so the sprite is now the sole owner; a second hidden
  // owner would make this 2.
  EXPECT_EQ(sprite->texture.use_count(), 1);
  // 20 x 10 pixels at the default 100 pixels per unit.
  EXPECT_EQ(sprite->worldSize(), (engine::Vector2{0.2f, 0.1f}));
}

TEST(TextureFactory, SpriteSizesFollowPixelsPerUnit) {
  auto texture = engine::MakeTexture(engine::DecodedImage{72, 36, std::vector<uint8_t>(72 * 36 * 4)}, "icon");
  struct Case {
    float ppu;
    engine::Vector2 size;
  };
  // World size is pixels divided by ppu: 72 / 72 is 1 and 36 / 72 is 0.5. Zero and negative values
  // fall back to 100, which avoids a division by zero.
  for (const Case& c : {Case{100, {0.72f, 0.36f}}, Case{72, {1, 0.5f}}, Case{0, {0.72f, 0.36f}}, Case{-5, {0.72f, 0.36f}}}) {
    auto sprite = engine::MakeSprite(texture, {{0, 0}, c.ppu, {}}, "icon");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->rect.width, 72);
    EXPECT_EQ(sprite->rect.height, 36);
    EXPECT_NEAR(sprite->worldSize().x, c.size.x, 1e-6) << c.ppu;
    EXPECT_NEAR(sprite->worldSize().y, c.size.y, 1e-6) << c.ppu;
    EXPECT_EQ(sprite->pivot, (engine::Vector2{0, 0}));
  }
  EXPECT_EQ(engine::MakeSprite(nullptr, {}, "none"), nullptr);
}

TEST(TextureFactory, MaterialsCarryEveryRecordField) {
  const auto record = engine::ParseMaterialRecord(R"({"shader": "Quill/DashLine", "color": "#0088E3",
    "renderQueue": 3100, "floats": {"_DashLength": 0.1}, "ints": {"_Mode": 2}, "vectors": {"_DashDir": [0, 1]},
    "colors": {"_Edge": "#FF000080"}, "keywords": ["DASHED"]})");
  ASSERT_TRUE(record.has_value());
  const auto material = engine::MakeMaterial(*record, "DashLine");
  EXPECT_EQ(material->name, "DashLine");
  EXPECT_EQ(material->shaderName, "Quill/DashLine");
  EXPECT_EQ(material->renderQueue, 3100);
  EXPECT_NEAR(material->color().b, 0xE3 / 255.0f, 1e-6);
  EXPECT_FLOAT_EQ(material->GetFloat("_DashLength"), 0.1f);
  EXPECT_EQ(material->GetInt("_Mode"), 2);
  EXPECT_EQ(material->GetVector("_DashDir"), (engine::Vector4{0, 1, 0, 0}));
  EXPECT_NEAR(material->GetColor("_Edge").a, 128 / 255.0f, 1e-6);
  EXPECT_TRUE(material->IsKeywordEnabled("DASHED"));
  // A copy is independent of the shared original.
  engine::Material copy = *material;
  copy.SetFloat("_DashLength", 5);
  EXPECT_FLOAT_EQ(material->GetFloat("_DashLength"), 0.1f);
}

}  // namespace
