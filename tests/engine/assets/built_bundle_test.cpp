// The archive the build makes from assets/: it opens, and it holds every image, material and text
// asset the module asks for by name.
#include <gtest/gtest.h>

#include <set>

#include "engine/assets/archive.h"
#include "engine/assets/built_bundle.h"
#include "engine/assets/model_resource_config.h"
#include "test_support.h"

namespace {

using engine::AssetKind;

// Plain sprites: looked up as they are, never themed.
const std::vector<std::string> kPlainSprites = {
    "rect_shadow", "offline_Icon", "icon_charging", "icon_low_battery", "icon_hubDevice", "bluetoothError",
    "bluetoothOffline", "bluetoothConnecting", "bluetoothNormal", "MatterCornerMark"};

// Themed icons and guide images: the plain name and its "_Dark" twin.
std::vector<std::string> ThemedSprites() {
  // Plain names only; callers add "_Dark" themselves, so a name listed here must have both
  // versions in the archive.
  std::vector<std::string> names = {
      "menu_arrow", "round_corner_inner_noscale", "round_corner_inner_24px_noscale", "round_corner_top_nosccale",
      "round_corner_bottom_nosccale", "Succeed", "Failed", "select", "unselect", "floor_to_ceiling_window_icon",
      "icon_refresh", "icon_SwitchRender", "icon_SwitchRender_Selected", "icon_reset", "icon_2d", "icon_3d",
      "tool_location", "tool_change_shape", "tool_change_type", "tool_rotate", "tool_delete", "tool_shape_Rect",
      "tool_shape_L", "tool_shape_T", "tool_shape_U", "tool_shape_Cross", "tool_flip_H", "tool_flip_V",
      "tool_copy", "tool_break_wall", "tool_delete_wall", "tool_recover_wall", "tool_type_indoor",
      "tool_type_outdoor", "mainIconImportFromRobot", "mainIconCustomFloorButton",
      "guide_create_by_robot", "guide_start_finish_your_building_map", "guide_create_first_building_map",
      "guide_ready", "guide_avoid_area_without_room", "guide_furniture_arrow_points_to_front"};
  // Each opening yields one menu icon, so "blinds" becomes "blinds_pickMenu_icon". The eight made
  // here join the 42 names above for 50 in all.
  for (const char* opening : {"single_door", "double_door", "archway", "sliding_door", "floor_to_ceiling_window",
                              "casement_window", "blinds", "bay_window"})
    names.push_back(std::string(opening) + "_pickMenu_icon");
  return names;
}

// The furniture kinds: template getter names and string-table keys alike.
const std::set<std::string> kFurniture = {
    "decorationBabyCrib", "decorationBathroomCabinet", "decorationBathtub", "decorationBedroomCombination",
    "decorationBedsideTable", "decorationBookcase", "decorationChairs", "decorationDesk1", "decorationDesk2",
    "decorationDiningTable", "decorationDoubleBed", "decorationDoubleSofa", "decorationEndTable1",
    "decorationEndTable2", "decorationKitchenCombination", "decorationLivingRoomCombination",
    "decorationMutiSofa", "decorationPlants", "decorationRefrigerator", "decorationSectionalSofa",
    "decorationShowerHead", "decorationSingleBed", "decorationSingleSofa", "decorationSquareTable",
    "decorationSqureTeaTable", "decorationStaircase", "decorationToilet", "decorationTVCabinet",
    "decorationWardrobe", "decorationWashingMachine", "decorationCatLitterBox", "decorationPetHouse",
    "decorationVerticalAirConditioner"};

// Compared as a whole set with the text keys of the loaded catalogue, so a category added or
// renamed there has to be changed here too.
const std::set<std::string> kCategoryKeys = {
    "decorationCategoryLivingRoom", "decorationCategoryDiningRoom", "decorationCategoryBedRoom",
    "decorationCategoryStudyRoom", "decorationCategoryKitchen", "decorationCategoryShowerRoom",
    "decorationCategoryHomeAppliances", "decorationCategoryOthers"};

// Opens the archive once for the whole suite, and the tests share it through a static pointer.
// Each test asserts that the pointer is not null before using it, so a failed open shows up as a
// test failure rather than a crash.
class BuiltBundleTest : public ::testing::Test {
 protected:
  // release() gives up the smart pointer's ownership, so the delete in TearDownTestSuite is what
  // frees the archive.
  static void SetUpTestSuite() { archive_ = engine::Archive::Open(QUILL_TEST_MAINBUNDLE).release(); }
  static void TearDownTestSuite() {
    delete archive_;
    archive_ = nullptr;
  }
  static engine::Archive* archive_;
};
engine::Archive* BuiltBundleTest::archive_ = nullptr;

TEST_F(BuiltBundleTest, ItsPathIsPublished) {
  EXPECT_STREQ(engine::kBuiltMainBundlePath, QUILL_TEST_MAINBUNDLE);
  ASSERT_NE(archive_, nullptr);
}

// Gathers every expected name first, then checks each with EXPECT, so one run reports all the
// missing sprites rather than stopping at the first.
TEST_F(BuiltBundleTest, HoldsEverySpriteTheModuleNames) {
  ASSERT_NE(archive_, nullptr);
  std::vector<std::string> wanted = kPlainSprites;
  for (const auto& name : ThemedSprites()) {
    wanted.push_back(name);
    wanted.push_back(name + "_Dark");
  }
  // The theme suffix comes last: "decorationBathtub_icon_Dark", not "decorationBathtub_Dark_icon".
  for (const auto& name : kFurniture) {
    wanted.push_back(name + "_icon");
    wanted.push_back(name + "_icon_Dark");
  }
  // The tool menu names these two dark icons itself.
  wanted.push_back("tool_type_indoor_dark");
  // The lower-case "_dark" makes these separate entries from the "_Dark" twins that the loop over
  // the themed names already asks for.
  wanted.push_back("tool_type_outdoor_dark");
  for (const auto& name : wanted) EXPECT_TRUE(archive_->Contains(name, AssetKind::Sprite)) << name;
}

TEST_F(BuiltBundleTest, PlainSpritesHaveNoDarkTwin) {
  ASSERT_NE(archive_, nullptr);
  for (const auto& name : kPlainSprites) EXPECT_FALSE(archive_->Contains(name + "_Dark", AssetKind::Sprite)) << name;
}

// Works in two passes: first every sprite entry in the archive, with a size check where the name
// implies one, then a handful of named sprites with their own sizes, borders and scale.
TEST_F(BuiltBundleTest, EverySpriteDecodesAtItsExportSize) {
  ASSERT_NE(archive_, nullptr);
  // The length test must come first: with a shorter string the unsigned subtraction would wrap and
  // compare would throw.
  auto endsWith = [](const std::string& s, std::string_view end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
  };
  int decoded = 0;
  for (const auto& entry : archive_->entries()) {
    if (entry.kind != AssetKind::Sprite) continue;
    const auto sprite = archive_->LoadSprite(entry.name);
    // Stops the test at once, because the size checks below dereference the sprite.
    ASSERT_NE(sprite, nullptr) << entry.name;
    ++decoded;
    std::string base = entry.name;
    // Drops the five characters of "_Dark" so both themes follow one size rule. A lower-case
    // "_dark" stays, but those names still begin with "tool_" and get 72.
    if (endsWith(base, "_Dark")) base.resize(base.size() - 5);
    int side = 0;  // square export sizes by role; others are checked below
    // Cutting five characters removes "_icon": "decorationBathtub_icon_Dark" is now
    // "decorationBathtub_icon", its stem is in kFurniture, and 144 is expected.
    // "floor_to_ceiling_window_icon" has no furniture stem, so its side stays 0.
    if (endsWith(base, "_pickMenu_icon") || (kFurniture.count(base.substr(0, base.size() - 5)) && endsWith(base, "_icon")))
      side = 144;
    else if (base.rfind("tool_", 0) == 0 || base.rfind("icon_SwitchRender", 0) == 0)
      side = 72;
    if (side) {
      EXPECT_EQ(sprite->texture->width, side) << entry.name;
      EXPECT_EQ(sprite->texture->height, side) << entry.name;
    }
  }
  // The 83 are 50 themed names plus 33 furniture icons, so 83 * 2 + 10 + 2 = 178. It is a lower
  // bound, so further sprites may be added without touching it.
  EXPECT_GE(decoded, 178);  // 83 themed icons in two themes, 10 plain, 2 dark aliases
  struct Size {
    const char* name;
    int w, h;
  };
  for (const Size& s : {Size{"guide_ready", 720, 480}, Size{"offline_Icon", 48, 48}, Size{"Succeed", 72, 72},
                        Size{"menu_arrow", 48, 24}, Size{"round_corner_inner_24px_noscale", 192, 192},
                        Size{"mainIconImportFromRobot", 144, 144}}) {
    const auto sprite = archive_->LoadSprite(s.name);
    ASSERT_NE(sprite, nullptr) << s.name;
    EXPECT_EQ(sprite->texture->width, s.w) << s.name;
    EXPECT_EQ(sprite->texture->height, s.h) << s.name;
  }
  // 9-slice sprites carry their border; the rest the default cut.
  EXPECT_EQ(archive_->LoadSprite("round_corner_inner_noscale")->border, (engine::Vector4{36, 36, 36, 36}));
  EXPECT_EQ(archive_->LoadSprite("round_corner_top_nosccale_Dark")->border, (engine::Vector4{36, 0, 36, 36}));
  EXPECT_EQ(archive_->LoadSprite("Succeed")->pixelsPerUnit, 100);
  // World size is pixels over pixels per unit: 72 / 100 = 0.72 on each side.
  EXPECT_EQ(archive_->LoadSprite("Succeed")->worldSize(), (engine::Vector2{0.72f, 0.72f}));
}

TEST_F(BuiltBundleTest, LightAndDarkIconsDifferInInk) {
  ASSERT_NE(archive_, nullptr);
  // The ink of the themed set: text colour in light, white in dark.
  auto darkestInk = [&](const std::string& name) {
    const auto& pixels = archive_->LoadSprite(name)->texture->pixels;
    // Starts at the largest sum three channels can reach, 765, and falls only for darker pixels.
    // Partly transparent pixels are skipped, so soft edges do not count as ink.
    int best = 255 * 3;
    for (size_t i = 0; i < pixels.size(); i += 4)
      if (pixels[i + 3] == 255) best = std::min(best, pixels[i] + pixels[i + 1] + pixels[i + 2]);
    return best;
  };
  EXPECT_EQ(darkestInk("tool_delete"), 0x1D + 0x25 + 0x29);
  // A minimum of 765 means that no opaque pixel is darker than pure white.
  EXPECT_EQ(darkestInk("tool_delete_Dark"), 255 * 3);
  EXPECT_EQ(darkestInk("tool_type_indoor_dark"), 255 * 3);
}

TEST_F(BuiltBundleTest, HoldsTheMaterials) {
  ASSERT_NE(archive_, nullptr);
  for (const char* name : {"floor_2d", "Wood_Finition", "Meadow_Finition", "RoomOutLine", "WallTranparent", "DashLine"})
    EXPECT_NE(archive_->LoadMaterial(name), nullptr) << name;
  const auto dash = archive_->LoadMaterial("DashLine");
  ASSERT_NE(dash, nullptr);
  for (const char* property : {"_DashLength", "_DashGap", "_DashDir", "_Color"})
    EXPECT_TRUE(dash->HasProperty(property)) << property;
  // The tolerance absorbs rounding but is under one 8-bit step (1/255, about 0.004), so a
  // neighbouring alpha value would fail.
  EXPECT_NEAR(archive_->LoadMaterial("WallTranparent")->color().a, 0.6f, 0.002f);
}

TEST_F(BuiltBundleTest, CatalogueListsEveryFurnitureKindWithItsIcon) {
  ASSERT_NE(archive_, nullptr);
  // Must exist before the catalogue is loaded, so that a parse message logged during loading is
  // caught.
  assets_test::LogRecorder log;
  const auto config = engine::LoadModelResourceConfig(archive_);
  EXPECT_FALSE(log.AnyContains("does not parse"));
  EXPECT_EQ(config.modelResourceVersion, 1);
  // Asserted rather than expected, since the last check indexes the first category.
  ASSERT_EQ(config.categories.size(), 8u);
  std::set<std::string> kinds, categoryKeys;
  for (const auto& category : config.categories) {
    EXPECT_FALSE(category.categoryName.empty());
    categoryKeys.insert(category.textKey);
    for (const auto& kind : category.resources) {
      // insert reports false for a name already present. The set comparison below could not show
      // such a repeat, because a set keeps one copy.
      EXPECT_TRUE(kinds.insert(kind.name).second) << "twice: " << kind.name;
      EXPECT_EQ(kind.textKey, kind.name);
      EXPECT_EQ(kind.prefabID, kind.name);
      EXPECT_EQ(kind.menuIcon, kind.name + "_icon");
      EXPECT_TRUE(archive_->Contains(kind.menuIcon, AssetKind::Sprite)) << kind.menuIcon;
    }
  }
  // Equality works both ways: a kind missing from the catalogue fails, and so does one that
  // kFurniture does not list.
  EXPECT_EQ(kinds, kFurniture);
  // With exactly eight categories and eight expected keys, a repeated key would leave another one
  // out and fail here.
  EXPECT_EQ(categoryKeys, kCategoryKeys);
  EXPECT_EQ(config.categories[0].categoryName, "LivingRoom");
}

}  // namespace
