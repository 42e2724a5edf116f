/*
 * Checks how JSON text becomes a catalogue of categories and their resources. Parsing also fills
 * gaps: an empty prefabID takes the name, then an empty menuIcon takes the prefabID, and "_icon"
 * is appended last. Text that does not parse gives an empty catalogue plus a log line rather than
 * a half-read one. The loading tests start one step earlier and fetch the text by asset name from
 * a zip archive in a temporary folder, with a log recorder checking what was reported.
 */
#include "engine/assets/model_resource_config.h"

#include <gtest/gtest.h>

#include "engine/assets/archive.h"
#include "test_support.h"

namespace {

using assets_test::LogRecorder;
using engine::ModelResource;

TEST(ModelResourceConfig, FixUpsFillTemplateAndIconNames) {
  struct Case {
    const char* json;
    const char* prefabID;
    const char* menuIcon;
  };
  const std::vector<Case> cases = {
      {R"({"name": "decorationToilet"})", "decorationToilet", "decorationToilet_icon"},
      {R"({"name": "a", "prefabID": ""})", "a", "a_icon"},
      {R"({"name": "a", "prefabID": "bed3d"})", "bed3d", "bed3d_icon"},             // icon follows the template
      {R"({"name": "a", "menuIcon": "sofa"})", "a", "sofa_icon"},
      {R"({"name": "a", "menuIcon": "sofa_icon"})", "a", "sofa_icon_icon"},          // always appended
      {R"({"name": "a", "prefabID": null, "menuIcon": null})", "a", "a_icon"},       // null counts as absent
      {R"({})", "", "_icon"},
  };
  for (const auto& c : cases) {
    // Each row is one resource wrapped in the smallest catalogue that can hold it. For {"name":
    // "a", "prefabID": "bed3d"} the template is already set, so the icon becomes bed3d_icon and
    // not a_icon.
    const std::string text = std::string(R"({"categories": [{"resources": [)") + c.json + "]}]}";
    const auto config = engine::ParseModelResourceConfig(text);
    // The size checks must abort the test, since indexing an empty vector below would be
    // undefined.
    ASSERT_EQ(config.categories.size(), 1u) << c.json;
    ASSERT_EQ(config.categories[0].resources.size(), 1u) << c.json;
    const ModelResource& kind = config.categories[0].resources[0];
    EXPECT_EQ(kind.prefabID, c.prefabID) << c.json;
    EXPECT_EQ(kind.menuIcon, c.menuIcon) << c.json;
  }
}

TEST(ModelResourceConfig, KeepsOrderAndDefaultsAndIgnoresUnknownKeys) {
  const auto config = engine::ParseModelResourceConfig(R"({
    "future": {"x": 1},
    "categories": [
      {"categoryName": "Kitchen", "textKey": "decorationCategoryKitchen", "colour": "red"},
      {"categoryName": "Bedroom", "resources": [{"name": "b2", "textKey": "k2"}, {"name": "b1"}]}]})");
  EXPECT_EQ(config.modelResourceVersion, 0);
  ASSERT_EQ(config.categories.size(), 2u);
  EXPECT_EQ(config.categories[0].categoryName, "Kitchen");
  EXPECT_EQ(config.categories[0].textKey, "decorationCategoryKitchen");
  EXPECT_TRUE(config.categories[0].resources.empty());  // a title with no items
  ASSERT_EQ(config.categories[1].resources.size(), 2u);
  EXPECT_EQ(config.categories[1].resources[0].name, "b2");
  EXPECT_EQ(config.categories[1].resources[0].textKey, "k2");
  EXPECT_EQ(config.categories[1].resources[1].name, "b1");
}

TEST(ModelResourceConfig, NullEntriesAreSkippedNotFollowed) {
  const auto config = engine::ParseModelResourceConfig(
      R"({"modelResourceVersion": 3, "categories": [null, {"resources": null}, {"resources": [null, {"name": "x"}]}]})");
  EXPECT_EQ(config.modelResourceVersion, 3);
  // Of three entries the null one is dropped, while a category whose resources are null stays with
  // an empty list.
  ASSERT_EQ(config.categories.size(), 2u);
  EXPECT_TRUE(config.categories[0].resources.empty());
  ASSERT_EQ(config.categories[1].resources.size(), 1u);
  EXPECT_EQ(config.categories[1].resources[0].menuIcon, "x_icon");
}

TEST(ModelResourceConfig, BrokenTextGivesTheEmptyCatalogue) {
  for (const char* text : {"", "{", "[1, 2]", R"({"modelResourceVersion": "one"})",
                           R"({"modelResourceVersion": 2, "categories": [{"resources": [{"name": 5}]}]})"}) {
    // A new recorder per text, so a message logged for an earlier text cannot satisfy this check.
    LogRecorder log;
    const auto config = engine::ParseModelResourceConfig(text);
    // The last text has a valid version 2 but a numeric name deep inside; 0 here shows that one
    // bad value discards everything.
    EXPECT_EQ(config.modelResourceVersion, 0) << text;
    EXPECT_TRUE(config.categories.empty()) << text;
    EXPECT_TRUE(log.AnyContains("ModelResourceConfig does not parse")) << text;
  }
}

TEST(ModelResourceConfig, LoadingLogsTheFixedCatalogue) {
  assets_test::TempDir dir;
  assets_test::WriteZip(dir.path() / "b.3d", {
      {"manifest.json",
       R"({"format": 1, "assets": [{"name": "model_resource_config", "kind": "textAsset", "file": "c.json"}]})"},
      {"c.json", R"({"modelResourceVersion": 1, "categories": [{"categoryName": "Others", "resources": [{"name": "p"}]}]})"},
  });
  auto archive = engine::Archive::Open(dir.path() / "b.3d");
  ASSERT_NE(archive, nullptr);
  LogRecorder log;
  const auto config = engine::LoadModelResourceConfig(archive.get());
  EXPECT_EQ(config.modelResourceVersion, 1);
  // Count compares whole lines, so this pins key order, spacing and the filled-in fields: name "p"
  // gives prefabID "p" and menuIcon "p_icon".
  EXPECT_EQ(log.Count(R"(ModelResourceConfig{"modelResourceVersion":1,"categories":[{"categoryName":"Others",)"
                      R"("textKey":"","resources":[{"name":"p","textKey":"","prefabID":"p","menuIcon":"p_icon"}]}]})"),
            1u);
  // A second read starts from the asset again, not from the fixed copy.
  EXPECT_EQ(engine::LoadModelResourceConfig(archive.get()).categories[0].resources[0].menuIcon, "p_icon");
}

TEST(ModelResourceConfig, MissingAssetOrArchiveGivesTheEmptyCatalogue) {
  assets_test::TempDir dir;
  assets_test::WriteZip(dir.path() / "b.3d", {{"manifest.json", R"({"format": 1, "assets": []})"}});
  auto archive = engine::Archive::Open(dir.path() / "b.3d");
  ASSERT_NE(archive, nullptr);
  // An archive without the asset and no archive at all must look the same to the caller: empty
  // catalogue, one log line.
  for (engine::Archive* a : {archive.get(), static_cast<engine::Archive*>(nullptr)}) {
    LogRecorder log;
    const auto config = engine::LoadModelResourceConfig(a);
    EXPECT_EQ(config.modelResourceVersion, 0);
    EXPECT_TRUE(config.categories.empty());
    EXPECT_EQ(log.Count("load resource fail : textAsset - model_resource_config"), 1u);
  }
}

}  // namespace
