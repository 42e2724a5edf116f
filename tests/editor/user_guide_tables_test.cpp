// The guides' page tables, the robot-match text, the guide list's entries and flattening, and the
// rows of the option lists and the check list, from the English table and from odd host tables.
#include <gtest/gtest.h>

#include "editor/user_guide_pages.h"

namespace quill {
namespace {

// A default-constructed table holds the English texts the expectations below are written against.
// It is const because the tests share it; a test that needs other texts builds its own table.
const GlobalLocalization kEnglish;

// One guide's expected pages, held as parallel lists: entry i of each list describes page i. The
// page count is checked against titles alone, so a new case must give media, buttons and images
// the same length, or the loop would index past their ends.
struct GuideCase {
  const char* name;
  std::vector<UserGuideMenuItem> (*build)(const GlobalLocalization&);
  std::vector<std::string> titles, media, buttons;
  std::vector<bool> images;
};

// Each builder is called through its function pointer and its pages are compared field by field,
// so page order matters as much as the texts. A guide gaining or losing a page fails on the count
// first.
TEST(UserGuideTables, EachGuidesPages) {
  const GuideCase cases[] = {
      {"robot", RobotRoomGuidePages,
       {"Enhance Floor Plan", "Edit Rooms", "Furnish Your Home", "Start enhancing your floor plan!"},
       {"guide_create_by_robot", "guide_change_room_size", "guide_add_things_to_room", "guide_start_finish_your_building_map"},
       {"Go!", "Next", "Next", "Start"},
       {true, false, false, true}},
      {"add room", AddRoomGuidePages,
       {"Welcome to your 3D floor plan!", "Add Rooms", "Furnish Your Home", "Tip", "Floor Plan Dimension Unit"},
       {"guide_create_first_building_map", "guide_add_room", "guide_add_things_to_room", "guide_ready", "guide_ready"},
       {"Go!", "Next", "Next", "I am Ready!", "Done"},
       {true, false, false, true, true}},
      {"room editing", FirstSelectRoomGuidePages,
       {"Drag Walls to Adjust the Room Size", "Quickly Change Room Shape", "Tap on the Wall to Edit"},
       {"guide_drag_to_change_room_size", "guide_room_shape_preset", "guide_click_to_edit_wall"},
       {"Next", "Next", "OK"},
       {false, false, false}},
      {"empty space", NoRoomAreaGuidePages, {"Prevent Empty Spaces"}, {"guide_avoid_area_without_room"}, {"OK"}, {true}},
      {"wall", SelectWallGuidePages,
       {"Tap on the Wall to Edit", "Use \"Split\" to Change Room Shape"},
       {"guide_select_wall_and_edit_large_view", "guide_split_room_shape"},
       {"Next", "OK"},
       {false, false}},
      {"furniture", SelectFurnitureGuidePages, {"The arrow indicates the front side."},
       {"guide_furniture_arrow_points_to_front"}, {"OK"}, {true}},
  };
  for (const GuideCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto pages = c.build(kEnglish);
    // Stops the test here on a wrong count, because the loop below indexes the expected lists with
    // the actual page count.
    ASSERT_EQ(pages.size(), c.titles.size());
    for (size_t i = 0; i < pages.size(); ++i) {
      EXPECT_EQ(pages[i].title, c.titles[i]);
      EXPECT_EQ(pages[i].videoClipFileName, c.media[i]);
      EXPECT_EQ(pages[i].btnTitle, c.buttons[i]);
      EXPECT_EQ(pages[i].isImage, c.images[i]);
      // Only the add-room guide's last page is the unit page.
      const bool unit = std::string(c.name) == "add room" && i == 4;
      // The last two add-room pages share the clip name guide_ready, so the media cannot tell them
      // apart. With i == 3 the page must still be a plain guide page; with i == 4 it must be the
      // unit page.
      EXPECT_EQ(pages[i].kind, unit ? UserGuidePageKind::unit : UserGuidePageKind::guide);
    }
  }
  // Subtitles: the robot and add-room guides' first pages carry one, the room-editing guide none.
  EXPECT_FALSE(RobotRoomGuidePages(kEnglish)[0].subTitle.empty());
  EXPECT_TRUE(RobotRoomGuidePages(kEnglish)[3].subTitle.empty());
  for (const auto& p : FirstSelectRoomGuidePages(kEnglish)) EXPECT_TRUE(p.subTitle.empty());
}

// The view for a page is chosen by its kind, and this pins that the builder sets the kind by
// position in the guide, not by comparing titles. With every title blank, a title comparison would
// match all the pages or the wrong one.
TEST(UserGuideTables, UnitPageIsMarkedByKindWhateverTheTitles) {
  // A host table whose translations are blank or repeated: titles cannot tell the pages apart.
  GlobalLocalization blank;
  blank.GuideDrawManuallyPage5Title = "";
  blank.GuideDrawManuallyPage1Title = "";
  blank.addRoomTitle = "";
  blank.GuideDrawManuallyPage3Title = "";
  blank.GuideDrawManuallyPage4Title = "";
  const auto pages = AddRoomGuidePages(blank);
  int units = 0;
  // The comparison adds 0 or 1 per page, so units counts the unit pages. Exactly one is expected,
  // and the check on back() places it at the end.
  for (const auto& p : pages) units += p.kind == UserGuidePageKind::unit;
  EXPECT_EQ(units, 1);
  EXPECT_EQ(pages.back().kind, UserGuidePageKind::unit);
}

// The last name is joined with " and ", the earlier ones with commas. No names must give an empty
// text, not the bare sentence ending. Three names become "Kitchen, Bedroom and Study" followed by
// the ending.
TEST(UserGuideTables, RobotMatchTextForNoneToThreeNames) {
  const struct {
    std::vector<std::string> names;
    std::string text;
  } cases[] = {
      {{}, ""},
      {{"Kitchen"}, "Kitchen automatically matched to the location."},
      {{"Kitchen", "Bedroom"}, "Kitchen and Bedroom automatically matched to the location."},
      {{"Kitchen", "Bedroom", "Study"}, "Kitchen, Bedroom and Study automatically matched to the location."},
  };
  for (const auto& c : cases) EXPECT_EQ(RobotMatchToastText(c.names, kEnglish), c.text);
}

TEST(UserGuideTables, GuideListFlattensWithCategoriesCollapsed) {
  auto array = BuildUserGuideCellArray();
  // The 16 entries are 6 category headers and 10 topics. Categories start expanded, so the
  // flattened list is as long as the array.
  ASSERT_EQ(array.size(), 16u);
  EXPECT_EQ(CreateGuideArrayList(array).size(), 16u);
  // Collapsing "Edit Rooms" hides its five topics.
  array[2]->isExpend = false;
  // The array holds pointers to entries, so a changed flag is seen by the next flattening. Hiding
  // the five topics at 3 to 7 leaves 16 - 5 = 11 rows, and the next header moves up from row 8 to
  // row 3.
  auto shown = CreateGuideArrayList(array);
  ASSERT_EQ(shown.size(), 11u);
  EXPECT_EQ(shown[2]->key, "GuideListSubtitle1");
  EXPECT_EQ(shown[3]->key, "GuideListSubtitle2");
  array[2]->isExpend = true;
  shown = CreateGuideArrayList(array);
  EXPECT_EQ(shown.size(), 16u);
  EXPECT_EQ(shown[3]->key, "GuideListText11");
  // Every category collapsed: six headers.
  for (auto& e : array)
    if (e->isCategoty) e->isExpend = false;
  EXPECT_EQ(CreateGuideArrayList(array).size(), 6u);
  // Texts resolve from whichever table is in force.
  GlobalLocalization other;
  // The entry keeps no text of its own: title() takes the table on each call, so the same entry
  // answers in German and then in English without being rebuilt.
  other.GuideListSubtitle1 = "Räume bearbeiten";
  EXPECT_EQ(array[2]->title(other), "Räume bearbeiten");
  EXPECT_EQ(array[2]->title(kEnglish), "Edit Rooms");
  // The mark tells a topic's place within its category. A lone topic is "both"; of the five under
  // "Edit Rooms", index 3 is "first" and index 7 is "end".
  EXPECT_EQ(array[1]->isFirstEnd, "both");
  EXPECT_EQ(array[3]->isFirstEnd, "first");
  EXPECT_EQ(array[7]->isFirstEnd, "end");
}

// Checks the pages a topic opens from the guide list together with its content text. The content
// is not always the page title: GuideListText41 shows the arrow page but gives "Change Furniture
// Direction", and the unit topic gives an empty string.
TEST(UserGuideTables, EachTopicsPagesAndContent) {
  const struct {
    const char* key;
    size_t pages;
    const char* firstTitle;
    const char* media;
    const char* content;
    bool unit;
  } cases[] = {
      {"generateFloorMap", 4, "Welcome to your 3D floor plan!", "guide_create_first_building_map",
       "Drag Walls to Adjust the Room Size", false},
      {"GuideListText11", 1, "Drag Walls to Adjust the Room Size", "guide_drag_to_change_room_size",
       "Drag Walls to Adjust the Room Size", false},
      {"GuideListText12", 1, "Quickly Change Room Shape", "guide_room_shape_preset", "Quickly Change Room Shape", false},
      {"GuideListText13", 1, "Tap on the Wall to Edit", "guide_click_to_edit_wall", "Tap on the Wall to Edit", false},
      {"GuideListText14", 1, "Prevent Empty Spaces", "guide_avoid_area_without_room", "Prevent Empty Spaces", false},
      {"GuideListText15", 1, "Unite Rooms", "guide_unite_room", "Unite Rooms", false},
      {"GuideListText21", 1, "Use \"Split\" to Change Room Shape", "guide_split_room_shape",
       "Use \"Split\" to Change Room Shape", false},
      {"GuideListText41", 1, "The arrow indicates the front side.", "guide_furniture_arrow_points_to_front",
       "Change Furniture Direction", false},
      {"GuideListText51", 1, "How to Add Devices", "how_to_add_device", "", false},
      {"GuideListText61", 1, "Floor Plan Dimension Unit", "", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const auto pages = UserGuideTopicPages(c.key, kEnglish);
    ASSERT_EQ(pages.size(), c.pages);
    EXPECT_EQ(pages[0].title, c.firstTitle);
    EXPECT_EQ(pages[0].videoClipFileName, c.media);
    EXPECT_EQ(UserGuideTopicContent(c.key), c.content);
    EXPECT_EQ(pages[0].kind == UserGuidePageKind::unit, c.unit);
    // Fails if a topic that is not the unit topic contains a unit page. This matters for
    // generateFloorMap, whose four pages are one short of the five-page add-room guide because the
    // unit page is left out.
    for (const auto& p : pages) EXPECT_NE(p.kind == UserGuidePageKind::unit && !c.unit, true);
  }
  EXPECT_FALSE(UserGuideTopicPages("GuideListText51", kEnglish)[0].subTitle.empty());
  // A topic opened alone ends after its page, so its button reads "OK", while the same
  // wall-dragging page inside the room-editing guide reads "Next".
  EXPECT_EQ(UserGuideTopicPages("GuideListText11", kEnglish)[0].btnTitle, "OK");
  EXPECT_EQ(UserGuideTopicPages("GuideListText61", kEnglish)[0].btnTitle, "Done");
  // A category key has no pages of its own and must give an empty list.
  EXPECT_TRUE(UserGuideTopicPages("GuideListSubtitle3", kEnglish).empty());
}

// The rows are a title, a subtitle and five choices from VeryHigh down to VeryLow. Levels 0 to 4
// tick choice 4 - level, while 5 and 6 have no row of their own and tick the lowest and the
// highest choice.
TEST(UserGuideTables, QualityTicksAndRecommendedMark) {
  // Levels 0 to 6 against the default recommendation Medium.
  const struct {
    int level;
    int tickedRow;  // among the five choices; -1 none
  } cases[] = {{0, 4}, {1, 3}, {2, 2}, {3, 1}, {4, 0}, {5, 4}, {6, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    const auto rows = SwitchRenderRows(static_cast<RenderQualityLevel>(c.level), RenderQualityLevel::Medium, kEnglish);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_TRUE(rows[0]->isTitle);
    EXPECT_EQ(rows[0]->name, "Display Quality");
    EXPECT_TRUE(rows[1]->isSubtitle);
    // The choices start at row 2, after the title and subtitle. Level 1 expects choice 3, so
    // rows[5] is ticked and the other four are not.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(rows[2 + i]->isSelected, i == c.tickedRow) << i;
    EXPECT_EQ(rows[4]->name, "Medium(Recommended)");
    EXPECT_TRUE(rows[2]->isTop);
    EXPECT_TRUE(rows[6]->isBot);
    EXPECT_EQ(rows[2]->level, RenderQualityLevel::VeryHigh);
    EXPECT_EQ(rows[6]->level, RenderQualityLevel::VeryLow);
  }
  // A recommendation outside the five rows marks none; a level past them ticks none.
  const auto odd = SwitchRenderRows(static_cast<RenderQualityLevel>(99), RenderQualityLevel::VeryHigh_ios, kEnglish);
  // Starts at 2 to skip the two heading rows. Level 99 must leave the choices unticked instead of
  // falling back to one of them.
  for (int i = 2; i < 7; ++i) {
    EXPECT_FALSE(odd[i]->isSelected);
    EXPECT_EQ(odd[i]->name.find("Recommended"), std::string::npos);
  }
  // The mark follows the recommendation, not the current level: with Low in use and High
  // recommended, the suffix moves to row 3.
  const auto high = SwitchRenderRows(RenderQualityLevel::Low, RenderQualityLevel::High, kEnglish);
  EXPECT_EQ(high[3]->name, "High(Recommended)");
  EXPECT_EQ(high[2]->itemTemplateName(), "SelectRenderCellTemplate_normal");
  EXPECT_EQ(high[0]->itemTemplateName(), "SelectRenderCellTemplate_title");
  EXPECT_EQ(high[1]->itemTemplateName(), "SelectRenderCellTemplate_subTitle");
}

// A stored value of 0 means nothing has been chosen and behaves like Normal, as does -1. A value
// past the known sizes, here 5, ticks no row but still scales by 1.0, so icons keep a usable size.
TEST(UserGuideTables, IconSizeTicksAndScalesForStoredValues) {
  const struct {
    int stored;
    int tickedRow;
    float scale;
  } cases[] = {{-1, 1, 1.0f}, {0, 1, 1.0f}, {1, 0, 0.916f}, {2, 1, 1.0f}, {3, 2, 1.5f}, {4, 3, 2.0f}, {5, -1, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    const auto rows = SwitchDeviceIconSizeRows(c.stored, kEnglish);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0]->name, "Device Icon Display");
    // One title row comes first, so choice i is at row 1 + i. Stored 3 expects choice 2, which is
    // rows[3], the row whose size is 3.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(rows[1 + i]->isSelected, i == c.tickedRow) << i;
    EXPECT_FLOAT_EQ(DeviceIconScaleForStoredSize(c.stored), c.scale);
  }
  const auto rows = SwitchDeviceIconSizeRows(0, kEnglish);
  EXPECT_EQ(rows[2]->name, "Normal (100%)");
  EXPECT_EQ(rows[4]->name, "Extra Large");
  EXPECT_EQ(static_cast<int>(rows[3]->size), 3);
}

TEST(UserGuideTables, CheckRowsForErrorsAndResolvedResults) {
  // Without results there is no title row either, so an empty list means there is nothing to show.
  EXPECT_TRUE(FloorCheckResultRows({}, kEnglish).empty());
  using Type = FloorCheckResult::AbnormalType;
  FloorCheckResults errors{std::make_shared<FloorCheckResult>(Type::Error, "[F2] No rooms added. Unable to save."),
                           std::make_shared<FloorCheckResult>(Type::Error, "second")};
  const auto rows = FloorCheckResultRows(errors, kEnglish);
  ASSERT_EQ(rows.size(), 3u);
  // The rows share a base type, so the casts prove which kind of row stands at each position. A
  // wrong kind gives null, and the asserts stop before it is used.
  auto* title = dynamic_cast<FloorCheckResultErrorTitleItem*>(rows[0].get());
  ASSERT_TRUE(title);
  EXPECT_EQ(title->title, "Cannot save or generate the 3D floor plan. Please solve the following issues.");
  auto* first = dynamic_cast<FloorCheckResultCellItem*>(rows[1].get());
  auto* second = dynamic_cast<FloorCheckResultCellItem*>(rows[2].get());
  ASSERT_TRUE(first && second);
  // Numbering starts at 1 and leaves out the title, so an error's number equals its row index:
  // rows[1] is 1 and rows[2] is 2.
  EXPECT_EQ(first->orderIndex, 1);
  EXPECT_EQ(second->orderIndex, 2);
  EXPECT_EQ(first->content, "[F2] No rooms added. Unable to save.");
  EXPECT_FALSE(first->isResolved);
  EXPECT_EQ(first->itemTemplateName(), "CellTemplate_ResultCellRow");
}

}  // namespace
}  // namespace quill
