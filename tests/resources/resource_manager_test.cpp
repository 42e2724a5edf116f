#include "resources/resource_manager.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "resources/resource_getter.h"
#include "support/temp_folder.h"
#include "ui/texture_extension.h"
#include "ui/support/ui_test.h"

namespace quill::testing {
namespace {

using engine::Color;

void ExpectColor(Color c, uint32_t rgb, float alpha, const std::string& what) {
  EXPECT_NEAR(c.r, ((rgb >> 16) & 0xFF) / 255.0f, 1e-4f) << what;
  EXPECT_NEAR(c.g, ((rgb >> 8) & 0xFF) / 255.0f, 1e-4f) << what;
  EXPECT_NEAR(c.b, (rgb & 0xFF) / 255.0f, 1e-4f) << what;
  EXPECT_NEAR(c.a, alpha, 1e-4f) << what;
}

class ResourceManagerTest : public UiTest {
 protected:
  ResourceManager& rm() { return ResourceManager::sharedInstance(); }
};

TEST_F(ResourceManagerTest, PlanColoursFollowTheThemeFlagAtTheCall) {
  struct Row {
    const char* name;
    Color (ResourceManager::*get)() const;
    uint32_t light;
    float lightAlpha;
    uint32_t dark;
    float darkAlpha;
  };
  const Row rows[] = {
      {"mainTintColor", &ResourceManager::mainTintColor, 0x0088E3, 1, 0x0088E3, 1},
      {"wallLineSelectedColor", &ResourceManager::wallLineSelectedColor, 0x0088E3, 1, 0x0088E3, 1},
      {"normalTextColor", &ResourceManager::normalTextColor, 0x1D2529, 1, 0xFFFFFF, 1},
      {"wallLineNormalColor", &ResourceManager::wallLineNormalColor, 0x1D2529, 1, 0xFFFFFF, 1},
      {"disableTextColor", &ResourceManager::disableTextColor, 0x1D2529, 0.5f, 0xFFFFFF, 0.5f},
      {"normalBackgroundColor", &ResourceManager::normalBackgroundColor, 0xFFFFFF, 1, 0xFFFFFF, 1},
      {"selectedBackgroundColor", &ResourceManager::selectedBackgroundColor, 0xE2F1FA, 1, 0xE2F1FA, 1},
      {"FloorSelectedColor", &ResourceManager::FloorSelectedColor, 0x0088E3, 0.24f, 0xFFFFFF, 0.015f},
      {"FloorUnSelectedColor", &ResourceManager::FloorUnSelectedColor, 0x1D2529, 0.1f, 0x1D2529, 0.1f},
      {"wall3dMaterialColor", &ResourceManager::wall3dMaterialColor, 0xFFFFFF, 0.6f, 0xFFFFFF, 0.6f},
  };
  for (bool dark : {false, true}) {
    gui.SetSystemLuminanceMode(dark);
    for (const Row& r : rows)
      ExpectColor((rm().*r.get)(), dark ? r.dark : r.light, dark ? r.darkAlpha : r.lightAlpha,
                  std::string(r.name) + (dark ? " dark" : " light"));
  }
  // The icon theme alone does not move the colours: they read the theme manager.
  gui.SetSystemLuminanceMode(false);
  rm().SetUiLuminanceMode(true);
  ExpectColor(rm().normalTextColor(), 0x1D2529, 1, "icons dark, theme light");

  const engine::Gradient g = rm().adsorbLineGradient();
  ExpectColor(g.Evaluate(0), 0xFF8B8B, 0.24f, "gradient start");
  ExpectColor(g.Evaluate(0.5f), 0xFE6F6F, 1, "gradient middle");
  ExpectColor(g.Evaluate(1), 0xFF8B8B, 0.24f, "gradient end");
}

TEST_F(ResourceManagerTest, DarkIconsFallBackToThePlainImageWithOneLine) {
  TestBundle bundle({"menu_arrow", "Succeed", "Succeed_Dark"});
  EXPECT_EQ(rm().popupUpArrowSprite()->name, "menu_arrow");
  rm().SetUiLuminanceMode(true);
  logs.Clear();
  auto arrow = rm().popupUpArrowSprite();
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->name, "menu_arrow");
  EXPECT_EQ(logs.Count("LoadIconSprite, not black item:menu_arrow"), 1u);
  EXPECT_EQ(rm().toastIconSucceed()->name, "Succeed_Dark");
  logs.Clear();
  EXPECT_EQ(rm().GetIconSpriteWithName("nothing"), nullptr);
  EXPECT_EQ(logs.Count("LoadIconSprite, not found:nothing"), 1u);
  // Repeated lookups are served by the archive's cache.
  EXPECT_EQ(rm().toastIconSucceed(), rm().toastIconSucceed());
}

TEST_F(ResourceManagerTest, MaterialsTemplatesAndTheDashLineCopies) {
  TestBundle bundle({});
  auto a = rm().CreateDashLineMaterial();
  auto b = rm().CreateDashLineMaterial();
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, b);
  EXPECT_FLOAT_EQ(a->GetFloat("_DashLength"), 0.25f);
  a->SetFloat("_DashLength", 1);
  EXPECT_FLOAT_EQ(rm().CreateDashLineMaterial()->GetFloat("_DashLength"), 0.25f);
  EXPECT_EQ(rm().floor2dMaterial(), nullptr);  // not in this archive: logged, retried later

  // Furniture templates: a hit is kept under the name asked for, a miss is not kept.
  int built = 0;
  engine::TemplateRegistry::Global().Register("decorationPlants", [&built](engine::Scene& s, engine::SceneObject* p) {
    ++built;
    return &s.CreateObject("decorationPlants", p);
  });
  EXPECT_EQ(rm().Decoration3DTemplateByName("decorationUnknown"), nullptr);
  const engine::TemplateBuilder* plants = rm().Decoration3DTemplateByName("decorationPlants");
  ASSERT_NE(plants, nullptr);
  engine::TemplateRegistry::Global().Unregister("decorationPlants");
  EXPECT_EQ(rm().Decoration3DTemplateByName("decorationPlants"), plants);  // cached copy stays valid
  EXPECT_NE(InstantiateTemplate(plants, scene), nullptr);
  EXPECT_EQ(built, 1);
}

TEST_F(ResourceManagerTest, DeviceIconsDecodeOncePerPathAndTag) {
  TempFolder dir("quill-icons");
  const std::string light = dir.File("light.png"), plug = dir.File("plug.png"), broken = dir.File("broken.png");
  std::ofstream(light, std::ios::binary) << SolidPng(8, 8);
  std::ofstream(plug, std::ios::binary) << SolidPng(4, 4);
  std::ofstream(broken, std::ios::binary) << "no image";
  int decodes = 0;
  rm().SetIconDecoder([&decodes](const std::string& path) {
    ++decodes;
    return TextureExtension::LoadTextureFromFile(path, true);
  });

  auto first = rm().GetDeviceIcon(light, "v1");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->pixelsPerUnit, 100);
  EXPECT_EQ(rm().GetDeviceIcon(light, "v1"), first);
  EXPECT_EQ(decodes, 1);

  // A new tag decodes again; the cache keeps only the new entry and lets the old sprite go.
  std::weak_ptr<engine::Sprite> old = first;
  first.reset();
  auto second = rm().GetDeviceIcon(light, "v2");
  EXPECT_EQ(decodes, 2);
  EXPECT_EQ(rm().iconCacheSize(), 1u);
  EXPECT_TRUE(old.expired());

  // Missing tags on both calls are equal.
  rm().GetDeviceIcon(plug, std::nullopt);
  rm().GetDeviceIcon(plug, std::nullopt);
  EXPECT_EQ(decodes, 3);

  // Missing paths and files: none, a log line, no decode.
  logs.Clear();
  EXPECT_EQ(rm().GetDeviceIcon(std::nullopt, "v1"), nullptr);
  EXPECT_EQ(rm().GetDeviceIcon(dir.File("gone.png"), "v1"), nullptr);
  EXPECT_EQ(decodes, 3);
  EXPECT_EQ(logs.CountContaining("图标文件不存在: "), 2u);

  // A file that stops decoding keeps the older entry of its path.
  std::ofstream(light, std::ios::binary | std::ios::trunc) << "garbage";
  EXPECT_EQ(rm().GetDeviceIcon(light, "v3"), nullptr);
  EXPECT_EQ(logs.Count("生成图标失败: " + light), 1u);
  EXPECT_EQ(rm().GetDeviceIcon(light, "v2"), second);
  EXPECT_EQ(rm().GetDeviceIcon(broken, "v1"), nullptr);

  rm().releaseIconCache();
  EXPECT_EQ(rm().iconCacheSize(), 0u);
}

// A w x h PNG of one opaque colour, written directly (signature, header, one data chunk, end)
// with zlib at its fastest: the toolkit's encoder takes seconds over 16 million pixels.
std::string FlatPng(uint32_t w, uint32_t h, engine::Color32 c) {
  std::string row(1, '\0');  // filter: none
  for (uint32_t x = 0; x < w; ++x) row += {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b), '\xff'};
  std::string raw;
  raw.reserve(row.size() * h);
  for (uint32_t y = 0; y < h; ++y) raw += row;
  uLongf size = compressBound(raw.size());
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size(), 1);
  packed.resize(size);
  auto be = [](uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
  };
  auto chunk = [&](const std::string& type, const std::string& data) {
    const std::string body = type + data;
    return be(static_cast<uint32_t>(data.size())) + body +
           be(static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
  };
  const std::string header = be(w) + be(h) + std::string{8, 6, 0, 0, 0};  // 8-bit RGBA, not interlaced
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", packed) + chunk("IEND", "");
}

// Icon files the host names are not trusted: a huge file is refused from its size before it is
// read, a huge picture is decoded at the icon's size and still shows.
TEST_F(ResourceManagerTest, HugeIconFilesAreRefusedAndHugeIconsReduced) {
  TempFolder dir("quill-icons");
  const std::string giant = dir.File("giant.png"), big = dir.File("big.png"), wide = dir.File("wide.png");
  {
    // 1 GiB of PNG signature and holes: read whole it would take a gigabyte and seconds.
    std::ofstream(giant, std::ios::binary) << SolidPng(8, 8);
    std::filesystem::resize_file(giant, uintmax_t{1} << 30);
  }
  std::ofstream(big, std::ios::binary) << FlatPng(4096, 4096, {10, 200, 30, 255});
  std::ofstream(wide, std::ios::binary) << SolidPng(1000, 10);

  logs.Clear();
  EXPECT_EQ(rm().GetDeviceIcon(giant, "v1"), nullptr);
  EXPECT_EQ(logs.Count("LoadTextureFromFile, file too large: " + giant), 1u);
  EXPECT_EQ(logs.Count("生成图标失败: " + giant), 1u);
  EXPECT_EQ(rm().iconCacheSize(), 0u);

  struct Row {
    std::string path;
    int width, height;
  };
  const Row rows[] = {{big, ResourceManager::kDeviceIconMaxSide, ResourceManager::kDeviceIconMaxSide},
                      {wide, 250, 3}};  // reduced by 4, the smallest whole factor that fits
  for (const Row& row : rows) {
    auto sprite = rm().GetDeviceIcon(row.path, "v1");
    ASSERT_NE(sprite, nullptr) << row.path;
    ASSERT_NE(sprite->texture, nullptr);
    EXPECT_EQ(sprite->texture->width, row.width) << row.path;
    EXPECT_EQ(sprite->texture->height, row.height) << row.path;
    EXPECT_EQ(sprite->rect.width, row.width) << row.path;
  }
  const auto& pixels = rm().GetDeviceIcon(big, "v1")->texture->pixels;
  ASSERT_GE(pixels.size(), 4u);
  EXPECT_EQ((std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4)), (std::vector<uint8_t>{10, 200, 30, 255}));
}

TEST_F(ResourceManagerTest, MainBundleOpensOnceAndRetriesAfterAFailure) {
  ResourceManager::mainBundle.reset();
  TempFolder empty("quill-nobundle");
  logs.Clear();
  EXPECT_FALSE(ResourceManager::LoadMainBundle(empty.path().string()));
  // One line, naming the file that was looked for.
  EXPECT_EQ(logs.Count("can't load mainBunlde: " + (empty.path() / "mainbundle.3d").string()), 1u);
  EXPECT_EQ(logs.CountContaining("mainbundle.3d"), 1u);
  {
    TestBundle bundle({"select"});
    engine::Archive* open = ResourceManager::mainBundle.get();
    EXPECT_TRUE(ResourceManager::LoadMainBundle(empty.path().string()));  // already open: untouched
    EXPECT_EQ(ResourceManager::mainBundle.get(), open);
  }
  // No host folder: the program's streaming-assets folder holds the archive.
  {
    TestBundle bundle({"select"});
    ResourceManager::mainBundle.reset();
    const auto previous = engine::StreamingAssetsFolder();
    engine::SetStreamingAssetsFolder(bundle.folder());
    EXPECT_TRUE(ResourceManager::LoadMainBundle(""));
    EXPECT_NE(ResourceGetter::LoadSprite("select"), nullptr);
    engine::SetStreamingAssetsFolder(previous);
  }
  // With no archive open every lookup misses with the archive's line.
  logs.Clear();
  EXPECT_EQ(ResourceGetter::LoadSprite("select"), nullptr);
  EXPECT_EQ(ResourceGetter::LoadTemplate("RoomTemplate"), nullptr);
  EXPECT_EQ(logs.Count("load resource fail : sprite - select"), 1u);
  EXPECT_EQ(logs.Count("load resource fail : template - RoomTemplate"), 1u);
}

}  // namespace
}  // namespace quill::testing
