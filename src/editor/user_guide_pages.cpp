/*
 * Builds the page tables, list rows and short texts that the guides, the guide list, the two
 * settings lists and the check list show. The functions keep no state: each makes fresh objects
 * from its arguments and the string table passed in. Guide pages come from one helper and go to
 * the editor, which shows them in vector order. The guide list takes two steps: a full array is
 * built once, then filtered again whenever a category is opened or closed. Its topic keys tie the
 * entries to the lookups that give a topic's pages and its fixed text, so a key has to be spelled
 * alike in all of them.
 */
#include "editor/user_guide_pages.h"

namespace quill {

namespace {

// `media` names either a picture or a clip, and `isImage` tells which, so the two must be changed
// together. The strings are taken by value and moved, so the page owns its text and doesn't depend
// on the string table afterwards.
UserGuideMenuItem GuidePage(std::string title, std::string subTitle, std::string media, bool isImage, std::string button,
                       UserGuidePageKind kind = UserGuidePageKind::guide) {
  UserGuideMenuItem item;
  item.title = std::move(title);
  item.subTitle = std::move(subTitle);
  item.videoClipFileName = std::move(media);
  item.isImage = isImage;
  item.btnTitle = std::move(button);
  item.kind = kind;
  return item;
}

// Names for the bool argument of GuidePage, so that a table row shows which kind of media it has.
constexpr bool kImage = true;
constexpr bool kVideo = false;

}  // namespace

std::vector<UserGuideMenuItem> RobotRoomGuidePages(const GlobalLocalization& s) {
  return {
      GuidePage(s.GuideDrawRobotPage1Title, s.GuideDrawRobotPage1Subtitle, "guide_create_by_robot", kImage, s.GuideGo),
      GuidePage(s.GuideDrawRobotPage2Title, s.GuideDrawRobotPage2Subtitle, "guide_change_room_size", kVideo,
           s.guideNextButtonTitle),
      GuidePage(s.GuideDrawRobotPage3Title, s.GuideDrawRobotPage3Subtitle, "guide_add_things_to_room", kVideo,
           s.guideNextButtonTitle),
      GuidePage(s.GuideDrawRobotPage4Title, "", "guide_start_finish_your_building_map", kImage, s.GuideStart),
  };
}

// The unit page has to stay last: UserGuideTopicPages drops the final entry to replay this guide
// without it.
std::vector<UserGuideMenuItem> AddRoomGuidePages(const GlobalLocalization& s) {
  return {
      GuidePage(s.GuideDrawManuallyPage1Title, s.GuideDrawManuallyPage1Subtitle, "guide_create_first_building_map", kImage,
           s.GuideGo),
      GuidePage(s.addRoomTitle, s.GuideDrawManuallyPage2SubtitleNew, "guide_add_room", kVideo, s.guideNextButtonTitle),
      GuidePage(s.GuideDrawManuallyPage3Title, s.GuideDrawManuallyPage3Subtitle, "guide_add_things_to_room", kVideo,
           s.guideNextButtonTitle),
      GuidePage(s.GuideDrawManuallyPage4Title, s.GuideDrawManuallyPage4Subtitle, "guide_ready", kImage, s.GuideIamReady),
      GuidePage(s.GuideDrawManuallyPage5Title, "", "guide_ready", kImage, s.guideDoneButtonTitle, UserGuidePageKind::unit),
  };
}

std::vector<UserGuideMenuItem> FirstSelectRoomGuidePages(const GlobalLocalization& s) {
  return {
      GuidePage(s.GuideRoomEditPage1Title, "", "guide_drag_to_change_room_size", kVideo, s.guideNextButtonTitle),
      GuidePage(s.GuideRoomEditPage2Title, "", "guide_room_shape_preset", kVideo, s.guideNextButtonTitle),
      GuidePage(s.GuideRoomEditPage3Title, "", "guide_click_to_edit_wall", kVideo, s.OK),
  };
}

std::vector<UserGuideMenuItem> NoRoomAreaGuidePages(const GlobalLocalization& s) {
  return {GuidePage(s.GuideNoRoomAreaTitle, "", "guide_avoid_area_without_room", kImage, s.OK)};
}

std::vector<UserGuideMenuItem> SelectWallGuidePages(const GlobalLocalization& s) {
  return {
      GuidePage(s.GuideEditWallPage1Title, "", "guide_select_wall_and_edit_large_view", kVideo, s.guideNextButtonTitle),
      GuidePage(s.GuideEditWallPage2Title, "", "guide_split_room_shape", kVideo, s.OK),
  };
}

std::vector<UserGuideMenuItem> SelectFurnitureGuidePages(const GlobalLocalization& s) {
  return {GuidePage(s.GuideDecorationEditTitle, "", "guide_furniture_arrow_points_to_front", kImage, s.OK)};
}

// Joins all names but the last with commas, then adds the "and" word and the last name. For A, B
// and C the loop runs for i = 0 and 1 and gives "A, B", and the line after it adds C. Two names
// get no comma. The empty result for no names is what tells the caller to show no toast.
std::string RobotMatchToastText(const std::vector<std::string>& names, const GlobalLocalization& s) {
  if (names.empty()) return {};
  std::string text;
  if (names.size() == 1) {
    text = names.front();
  } else {
    for (size_t i = 0; i + 1 < names.size(); ++i) {
      if (i > 0) text += ", ";
      text += names[i];
    }
    text += " " + s.robotAutoMatchAnd + " " + names.back();
  }
  return text + " " + s.robotAutoMatch;
}

// ---- The guide list

namespace {

// Starts expanded, so the first pass through CreateGuideArrayList shows the whole list.
std::shared_ptr<UserGuideCellItem> Category(std::string key) {
  auto item = std::make_shared<UserGuideCellItem>();
  item->key = std::move(key);
  item->isCategoty = true;
  item->isExpend = true;
  return item;
}

// `isExpend` has no effect on a topic: CreateGuideArrayList reads it from categories only.
std::shared_ptr<UserGuideCellItem> Topic(std::string key, std::string firstEnd) {
  auto item = std::make_shared<UserGuideCellItem>();
  item->key = std::move(key);
  item->isFirstEnd = std::move(firstEnd);
  item->isCategoty = false;
  item->isExpend = false;
  return item;
}

}  // namespace

// Order carries the structure: a topic belongs to the nearest category above it, and there is no
// other link between them. The second argument has to follow the position, so adding a topic after
// "GuideListText15" means moving "end" to the new one, and a second topic under a "both" entry
// turns the pair into "first" and "end".
std::vector<std::shared_ptr<UserGuideCellItem>> BuildUserGuideCellArray() {
  return {
      Category("generateFloorMap"),   Topic("generateFloorMap", "both"),
      Category("GuideListSubtitle1"), Topic("GuideListText11", "first"),
      Topic("GuideListText12", ""),   Topic("GuideListText13", ""),
      Topic("GuideListText14", ""),   Topic("GuideListText15", "end"),
      Category("GuideListSubtitle2"), Topic("GuideListText21", "both"),
      Category("GuideListSubtitle4"), Topic("GuideListText41", "both"),
      Category("GuideListSubtitle5"), Topic("GuideListText51", "both"),
      Category("GuideListSubtitle6"), Topic("GuideListText61", "both"),
  };
}

// One pass in which `open` remembers whether the last category seen is expanded. The result shares
// its items with `array`, so flipping `isExpend` on a shown category also changes the full list,
// and calling this again gives the new rows. Topics placed before the first category are left out,
// as `open` starts false.
std::vector<std::shared_ptr<UserGuideCellItem>> CreateGuideArrayList(
    const std::vector<std::shared_ptr<UserGuideCellItem>>& array) {
  std::vector<std::shared_ptr<UserGuideCellItem>> shown;
  bool open = false;
  for (const auto& item : array) {
    if (!item) continue;
    if (item->isCategoty) {
      shown.push_back(item);
      open = item->isExpend;
    } else if (open) {
      shown.push_back(item);
    }
  }
  return shown;
}

// A topic taken from a longer guide is a guide of one page here, so its button reads OK where the
// same page in the full guide may say Next.
std::vector<UserGuideMenuItem> UserGuideTopicPages(std::string_view key, const GlobalLocalization& s) {
  if (key == "generateFloorMap") {
    auto pages = AddRoomGuidePages(s);
    // Relies on AddRoomGuidePages putting the unit page last; five pages become four, ending with
    // the "ready" page.
    pages.pop_back();  // no unit page from the list
    return pages;
  }
  if (key == "GuideListText11") return {GuidePage(s.GuideRoomEditPage1Title, "", "guide_drag_to_change_room_size", kVideo, s.OK)};
  if (key == "GuideListText12") return {GuidePage(s.GuideRoomEditPage2Title, "", "guide_room_shape_preset", kVideo, s.OK)};
  if (key == "GuideListText13") return {GuidePage(s.GuideRoomEditPage3Title, "", "guide_click_to_edit_wall", kVideo, s.OK)};
  if (key == "GuideListText14") return {GuidePage(s.GuideNoRoomAreaTitle, "", "guide_avoid_area_without_room", kImage, s.OK)};
  if (key == "GuideListText15") return {GuidePage(s.GuideListText15, "", "guide_unite_room", kVideo, s.OK)};
  if (key == "GuideListText21") return {GuidePage(s.GuideEditWallPage2Title, "", "guide_split_room_shape", kVideo, s.OK)};
  if (key == "GuideListText41")
    return {GuidePage(s.GuideDecorationEditTitle, "", "guide_furniture_arrow_points_to_front", kImage, s.OK)};
  if (key == "GuideListText51")
    return {GuidePage(s.GuideHowToAddDevice, s.GuideHowToAddDeviceText, "how_to_add_device", kVideo, s.OK)};
  // The unit page on its own. Its media name is empty because the editor reads just the title and
  // button text of a page of this kind.
  if (key == "GuideListText61")
    return {GuidePage(s.GuideDrawManuallyPage5Title, "", "", kImage, s.guideDoneButtonTitle, UserGuidePageKind::unit)};
  return {};
}

// Literal text rather than string-table entries, so the value stays the same whatever language the
// user reads. A key with no text here gives an empty string.
std::string UserGuideTopicContent(std::string_view key) {
  if (key == "generateFloorMap" || key == "GuideListText11") return "Drag Walls to Adjust the Room Size";
  if (key == "GuideListText12") return "Quickly Change Room Shape";
  if (key == "GuideListText13") return "Tap on the Wall to Edit";
  if (key == "GuideListText14") return "Prevent Empty Spaces";
  if (key == "GuideListText15") return "Unite Rooms";
  if (key == "GuideListText21") return "Use \"Split\" to Change Room Shape";
  if (key == "GuideListText41") return "Change Furniture Direction";
  return {};
}

// ---- Display quality and icon size

namespace {

// Title wins if both flags are set; with neither, the row is a normal choice.
std::string RowTemplate(bool isTitle, bool isSubtitle) {
  if (isTitle) return "SelectRenderCellTemplate_title";
  if (isSubtitle) return "SelectRenderCellTemplate_subTitle";
  return "SelectRenderCellTemplate_normal";
}

}  // namespace

std::string SwitchRenderItem::itemTemplateName() const { return RowTemplate(isTitle, isSubtitle); }
std::string SwitchDeviceIconSizeItem::itemTemplateName() const { return RowTemplate(isTitle, isSubtitle); }

std::vector<std::shared_ptr<SwitchRenderItem>> SwitchRenderRows(RenderQualityLevel current,
                                                                RenderQualityLevel recommended,
                                                                const GlobalLocalization& s) {
  auto title = std::make_shared<SwitchRenderItem>();
  title->isTitle = true;
  title->name = s.switchRenderTitle;
  auto subtitle = std::make_shared<SwitchRenderItem>();
  subtitle->isSubtitle = true;
  subtitle->name = s.switchRenderSubtitle;
  // Pointers into `s` avoid copying the strings here; each name is copied into its row below, so
  // the rows may outlive the table.
  const std::pair<const std::string*, RenderQualityLevel> choices[] = {
      {&s.switchRenderVeryHigh, RenderQualityLevel::VeryHigh}, {&s.switchRenderHigh, RenderQualityLevel::High},
      {&s.switchRenderMedium, RenderQualityLevel::Medium},     {&s.switchRenderLow, RenderQualityLevel::Low},
      {&s.switchRenderVeryLow, RenderQualityLevel::VeryLow},
  };
  constexpr int kChoices = 5;
  // The rows run from the highest level down, hence the subtraction: a level with the value 3
  // ticks row 1, and one with the value 0 ticks row 4. The two iOS levels don't fit this formula
  // and are set by hand below.
  int ticked = 4 - static_cast<int>(current);
  if (current == RenderQualityLevel::VeryHigh_ios) ticked = 0;
  if (current == RenderQualityLevel::VeryLow_ios) ticked = kChoices - 1;
  // A level outside the five rows (a host's odd recommendation) marks nothing.
  const int marked = 4 - static_cast<int>(recommended);
  // The two header rows come first, so choice i ends up at index i + 2 of the result.
  std::vector<std::shared_ptr<SwitchRenderItem>> rows{title, subtitle};
  for (int i = 0; i < kChoices; ++i) {
    auto row = std::make_shared<SwitchRenderItem>();
    row->name = *choices[i].first;
    row->level = choices[i].second;
    // Top and bottom refer to the block of choices, not to the whole list with its headers.
    row->isTop = i == 0;
    row->isBot = i == kChoices - 1;
    row->isSelected = i == ticked;
    // Added to the row's own copy of the name; the string table is unchanged.
    if (i == marked) row->name += "(" + s.switchRenderRecommended + ")";
    rows.push_back(row);
  }
  return rows;
}

// Stored sizes count from 1 and rows from 0: 3 ticks row 2, Large. With 0 row 1, Normal, is
// ticked, and 7 gives row 6, which the loop never reaches.
std::vector<std::shared_ptr<SwitchDeviceIconSizeItem>> SwitchDeviceIconSizeRows(int stored, const GlobalLocalization& s) {
  using Size = SwitchDeviceIconSizeItem::DeviceIconSize;
  auto title = std::make_shared<SwitchDeviceIconSizeItem>();
  title->isTitle = true;
  title->name = s.deviceIconTitle;
  const std::pair<const std::string*, Size> choices[] = {
      {&s.deviceIconSmall, Size::Small}, {&s.deviceIconNormal, Size::Normal},
      {&s.deviceIconLarge, Size::Large}, {&s.deviceIconMax, Size::Max},
  };
  constexpr int kChoices = 4;
  // Nothing stored is the size in effect, Normal; a value past the rows ticks none.
  const int ticked = stored > 0 ? stored - 1 : 1;
  std::vector<std::shared_ptr<SwitchDeviceIconSizeItem>> rows{title};
  for (int i = 0; i < kChoices; ++i) {
    auto row = std::make_shared<SwitchDeviceIconSizeItem>();
    row->name = *choices[i].first;
    row->size = choices[i].second;
    row->isTop = i == 0;
    row->isBot = i == kChoices - 1;
    row->isSelected = i == ticked;
    rows.push_back(row);
  }
  return rows;
}

// The default covers 0, nothing stored, and gives the same scale as Normal, in line with the row
// SwitchDeviceIconSizeRows ticks then.
float DeviceIconScaleForStoredSize(int stored) {
  switch (stored) {
    case 1: return 0.916f;
    case 2: return 1.0f;
    case 3: return 1.5f;
    case 4: return 2.0f;
    default: return 1.0f;
  }
}

// ---- Check results

std::vector<std::shared_ptr<BaseCollectionViewItem>> FloorCheckResultRows(const FloorCheckResults& errors,
                                                                          const GlobalLocalization& s) {
  std::vector<std::shared_ptr<BaseCollectionViewItem>> rows;
  // Returns before the title is added, so a floor without errors gives no rows at all rather than
  // a lone heading.
  if (errors.empty()) return rows;
  auto title = std::make_shared<FloorCheckResultErrorTitleItem>();
  title->title = s.checkErrorNeedModifyTitle;
  rows.push_back(title);
  // Counts the rows made, not the positions in `errors`: with a null between two errors the rows
  // are still numbered 1 and 2.
  int order = 1;
  for (const auto& error : errors) {
    if (!error) continue;
    auto row = std::make_shared<FloorCheckResultCellItem>();
    row->content = error->message;
    row->orderIndex = order++;
    // The state at the time of the call; a later change to the error shows only once the rows are
    // built again.
    row->isResolved = error->isResolved();
    rows.push_back(row);
  }
  return rows;
}

}  // namespace quill
