// The page tables of the guides, the guide list's entries, the rows of the display-quality and
// icon-size lists and of the check list: plain data built from the string table in force, so the
// tables can be checked without a scene.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/app_interfaces.h"
#include "services/global_localization.h"
#include "store/floor_check.h"
#include "store/user_guide_menu_item.h"
#include "ui/base_collection_view.h"

namespace quill {

// ---- Guides opened by themselves

std::vector<UserGuideMenuItem> RobotRoomGuidePages(const GlobalLocalization& s);
// Five pages; the fifth is the unit page.
std::vector<UserGuideMenuItem> AddRoomGuidePages(const GlobalLocalization& s);
std::vector<UserGuideMenuItem> FirstSelectRoomGuidePages(const GlobalLocalization& s);
std::vector<UserGuideMenuItem> NoRoomAreaGuidePages(const GlobalLocalization& s);
std::vector<UserGuideMenuItem> SelectWallGuidePages(const GlobalLocalization& s);
std::vector<UserGuideMenuItem> SelectFurnitureGuidePages(const GlobalLocalization& s);

// "A, B and C automatically matched to the location."; empty for no names.
std::string RobotMatchToastText(const std::vector<std::string>& names, const GlobalLocalization& s);

// ---- The guide list

// One entry: a category header or a topic. `key` is the string-table field of its text; the text
// shown is resolved from the live table when the row is bound, and choices match by key, so the
// list works whichever table arrives after it was built.
class UserGuideCellItem final : public BaseCollectionViewItem {
 public:
  std::string key;
  // "first", "end", "both" or empty (a topic's place in its category's card).
  std::string isFirstEnd;
  bool isExpend = true;
  bool isCategoty = false;
  std::string itemTemplateName() const override { return isCategoty ? "UserGuideCategory_Cell" : "UserGuideList_Cell"; }
  // The entry's text in `s`.
  std::string title(const GlobalLocalization& s) const { return s.GetTextForKey(key); }
};

// The full list, every category expanded.
std::vector<std::shared_ptr<UserGuideCellItem>> BuildUserGuideCellArray();
// Categories, and the topics of expanded ones.
std::vector<std::shared_ptr<UserGuideCellItem>> CreateGuideArrayList(
    const std::vector<std::shared_ptr<UserGuideCellItem>>& array);
// The pages a topic replays (empty for an unknown key), and its fixed analytics text.
std::vector<UserGuideMenuItem> UserGuideTopicPages(std::string_view key, const GlobalLocalization& s);
std::string UserGuideTopicContent(std::string_view key);

// ---- Display quality and icon size

class SwitchRenderItem final : public BaseCollectionViewItem {
 public:
  std::string name;
  RenderQualityLevel level = RenderQualityLevel::Medium;
  bool isSelected = false, isTitle = false, isSubtitle = false, isTop = false, isBot = false;
  std::string itemTemplateName() const override;
};

class SwitchDeviceIconSizeItem final : public BaseCollectionViewItem {
 public:
  enum class DeviceIconSize : int { UnSetting = 0, Small = 1, Normal = 2, Large = 3, Max = 4 };
  std::string name;
  DeviceIconSize size = DeviceIconSize::Normal;
  bool isSelected = false, isTitle = false, isSubtitle = false, isTop = false, isBot = false;
  std::string itemTemplateName() const override;
  // The one-row header stands as tall as the other list's two.
  float CustomHeight() const override { return isTitle ? 164 : -1; }
};

// Title, subtitle and five choices. `current` ticks its row (VeryHigh_ios: Very High, VeryLow_ios:
// Very Low, otherwise row 4 - level); `recommended` marks row 4 - level. A row outside the five
// gets neither.
std::vector<std::shared_ptr<SwitchRenderItem>> SwitchRenderRows(RenderQualityLevel current,
                                                                RenderQualityLevel recommended,
                                                                const GlobalLocalization& s);
// Title and four choices; `stored` 1 to 4 ticks its row, 0 or below the Normal row, above 4 none.
std::vector<std::shared_ptr<SwitchDeviceIconSizeItem>> SwitchDeviceIconSizeRows(int stored, const GlobalLocalization& s);
// The icon scale of a stored size: 1 to 4 give 0.916, 1.0, 1.5, 2.0; anything else 1.0.
float DeviceIconScaleForStoredSize(int stored);

// ---- Check results

class FloorCheckResultErrorTitleItem final : public BaseCollectionViewItem {
 public:
  std::string title;
  std::string itemTemplateName() const override { return "CellTemplate_ErrorTitle"; }
};
class FloorCheckResultCellItem final : public BaseCollectionViewItem {
 public:
  std::string content;
  int orderIndex = 1;
  bool isResolved = false;
  std::string itemTemplateName() const override { return "CellTemplate_ResultCellRow"; }
};
class FloorCheckResultSectionTitleItem final : public BaseCollectionViewItem {
 public:
  std::string sectionTitle;
  std::string itemTemplateName() const override { return "CellTemplate_SectionTitleRow"; }
};

// The error title and one numbered row per error, in order; empty without errors.
std::vector<std::shared_ptr<BaseCollectionViewItem>> FloorCheckResultRows(const FloorCheckResults& errors,
                                                                          const GlobalLocalization& s);

}  // namespace quill
