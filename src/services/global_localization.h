// The UI string table: every text the module shows, each a named field.
//
// A freshly made table is the complete English table. The host sends its own table for the
// user's language as one JSON object keyed by field name, possibly only some of them; reading it
// starts from the English table, so keys the host leaves out keep their English text. A table is
// never changed once it is shared: the live one is swapped whole (Current / SetCurrent).
//
// JSON (engine::json::ToJson / FromJson, through the Adapter below): every field in declared
// order. Reading takes an object; a key's string sets the text, null leaves the field without
// text; any other value fails the whole read. Unknown keys are ignored.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/base/json_record.h"

namespace quill {

class GlobalLocalization {
 public:
  // The complete English table.
  GlobalLocalization();

  // One text field: its key (the JSON key and the GetTextForKey name) and the member.
  struct Field {
    std::string_view name;
    std::string GlobalLocalization::*text;
  };
  // The 265 texts of the host's table, then the module's own texts after them.
  static constexpr size_t kFieldCount = 268;
  // Every field, in declared order.
  static std::span<const Field> Fields();

  // The text of the field named exactly `key` (case counts): a missing or empty key gives
  // "Err Key", a key that names no field "Text Not Found", a field without text (empty) "Err Key".
  std::string GetTextForKey(std::optional<std::string_view> key) const;

  // The host's table: a fresh English table with the object's texts laid over it (rules
  // above). nullopt, and `error` set, when the JSON does not read.
  static std::optional<GlobalLocalization> FromJson(std::string_view json, std::string* error = nullptr);
  std::string ToJson() const;

  // The live table screens read; an English table until the host sends one. Never null. Safe
  // from any thread: readers hold either the whole old table or the whole new one.
  static std::shared_ptr<const GlobalLocalization> Current();
  // Swaps the live table (null restores a fresh English table).
  static void SetCurrent(std::shared_ptr<const GlobalLocalization> table);

  // The desktop host's Chinese table: the English table with the Chinese texts the module has.
  static GlobalLocalization chineseLocalization();

  // The texts. A field whose key is a C++ keyword carries a trailing "_" (key "delete").
  std::string editPage;
  std::string edit;
  std::string preview;
  std::string save;
  std::string shouldExitNotSaveAlert;
  std::string editTargetTitleFloor;
  std::string editTargetTitleDecoration;
  std::string editTargetTitleDevice;
  std::string roomName;
  std::string renameLocationNameTip;
  std::string room;
  std::string loading;
  std::string checking;
  std::string mapLoading;
  std::string robotLoading;
  std::string importingDevices;
  std::string succeed;
  std::string failed;
  std::string failedAndRetry;
  std::string roomNameHasExist;
  std::string roomShouldDeleteAlertFormat;
  std::string renameYourRoomTitle;
  std::string chooseRobot;
  std::string choseRobotMap;
  std::string generateFloorMap;
  std::string commonErrorMessage;
  std::string robotListEmptyPleaseByMannual;
  std::string cancel;
  std::string confirm;
  std::string yes;
  std::string no;
  std::string quit;
  std::string reset;
  std::string delete_;
  std::string OK;
  std::string addRoomByCustomTitle;
  std::string floorScaleTipTitle;
  std::string floorScaleTipSubTitle;
  std::string resetEditAlertTitle;
  std::string clearFloorAlertTitle;
  std::string clearAll;
  std::string roomReachMaxCountLimitTip;
  std::string openingReachMaxCountLimitTip;
  std::string decorationReachMaxCountLimitTip;
  std::string checkRoomNameHasExistErrorFormat;
  std::string checkFloorRoomEmptyErrorFormat;
  std::string checkWallIntersect;
  std::string checkErrorNeedModifyTitle;
  std::string devicePreviewToast;
  std::string deviceMoveShouldNewLocationAlertFormat;
  std::string deviceMoveToOtherRoomConfirmTitleFormat;
  std::string locationCreateFailedTips;
  std::string switchFloorTitle;
  std::string switchFloorEditTitle;
  std::string switchFloorAddTitle;
  std::string switchFloorEditButtonTitle;
  std::string switchFloorEditButtonDoneTitle;
  std::string deleteLastFloorAlert;
  std::string deleteCurrentFloorAlert;
  std::string addFloorPanelTitle;
  std::string addFloorByRobotTitle;
  std::string addFloorByCopyTitle;
  std::string addFloorByMannualTitle;
  std::string guideAddDeviceSubTitle;
  std::string guideAddDecorationSubTitle;
  std::string guideNextButtonTitle;
  std::string guideDoneButtonTitle;
  std::string guideTabFloorSubTitle;
  std::string guideTabDecorationSubTitle;
  std::string guideTabDeviceSubTitle;
  std::string guideTabManageFloorTitle;
  std::string guidePleaseAddRoomTitle;
  std::string guideSingleGestureMoveTips;
  std::string guideDoubleGestureMoveTips;
  std::string deviceListIsEmpty;
  std::string deviceListShowDeviceSection;
  std::string deviceListHiddenDeviceSection;
  std::string robotOffline;
  std::string robotNotExistMap;
  std::string loadErrorAndRetry;
  std::string addDeviceTitle;
  std::string menuSplitWall;
  std::string menuDeleteWall;
  std::string menuRestoreWall;
  std::string menuRotate;
  std::string menuFlipHorizontal;
  std::string menuFlipVertical;
  std::string menuDuplicate;
  std::string menuDelete;
  std::string menuRename;
  std::string menuDeleteRoom;
  std::string menuShape;
  std::string chooseCollinearWallTitle;
  std::string addRoomTitle;
  std::string addDecorationTitle;
  std::string addOpeningTitle;
  std::string windowsTitle;
  std::string doorsTitle;
  std::string menuSingleDoor;
  std::string menuDoubleDoor;
  std::string menuArchway;
  std::string menuFloortoCeilingWindow;
  std::string menuCasementWindow;
  std::string menueBlinds;
  std::string decorationLivingRoomCombination;
  std::string decorationTVCabinet;
  std::string decorationSquareTable;
  std::string decorationSectionalSofa;
  std::string decorationDiningTable;
  std::string decorationChairs;
  std::string decorationBedroomCombination;
  std::string decorationSingleBed;
  std::string decorationDoubleBed;
  std::string decorationWardrobe;
  std::string decorationBedsideTable;
  std::string decorationBabyCrib;
  std::string decorationBookcase;
  std::string decorationKitchenCombination;
  std::string decorationBathtub;
  std::string decorationToilet;
  std::string decorationBathroomCabinet;
  std::string decorationRefrigerator;
  std::string decorationCategoryOthers;
  std::string decorationPlants;
  std::string menuSplit;
  std::string addNewRoomTitle;
  std::string addNewRoomNameTip;
  std::string add;
  std::string addNewRoomWithCustomName;
  std::string addNewRoomWithExistingName;
  std::string addNewRoomUseThisRoom;
  std::string RoomNameTooLong;
  std::string breakThroughWall;
  std::string breakThroughWallConfirm;
  std::string pickMenuAddRoom;
  std::string pickMenuAddAll;
  std::string clear;
  std::string clearOpeningAlertTitle;
  std::string clearFurnitureAlertTitle;
  std::string clearDeviceAlertTitle;
  std::string decorationCategoryLivingRoom;
  std::string decorationCategoryDiningRoom;
  std::string decorationCategoryBedRoom;
  std::string decorationCategoryStudyRoom;
  std::string decorationCategoryKitchen;
  std::string decorationCategoryShowerRoom;
  std::string decorationCategoryHomeAppliances;
  std::string decorationEndTable1;
  std::string decorationEndTable2;
  std::string decorationDesk1;
  std::string decorationDesk2;
  std::string sharedDevices;
  std::string robotAutoMatch;
  std::string robotAutoMatchAnd;
  std::string decorationSingleSofa;
  std::string decorationDoubleSofa;
  std::string decorationMutiSofa;
  std::string GuideIamReady;
  std::string GuideStart;
  std::string GuideGo;
  std::string GuideDrawManuallyPage1Title;
  std::string GuideDrawManuallyPage1Subtitle;
  std::string GuideDrawManuallyPage2Subtitle;
  std::string GuideDrawManuallyPage3Title;
  std::string GuideDrawManuallyPage3Subtitle;
  std::string GuideDrawManuallyPage4Title;
  std::string GuideDrawManuallyPage4Subtitle;
  std::string GuideDrawManuallyBubble;
  std::string GuideDrawRobotPage1Title;
  std::string GuideDrawRobotPage1Subtitle;
  std::string GuideDrawRobotPage2Title;
  std::string GuideDrawRobotPage2Subtitle;
  std::string GuideDrawRobotPage3Title;
  std::string GuideDrawRobotPage3Subtitle;
  std::string GuideDrawRobotPage4Title;
  std::string GuideRoomEditPage1Title;
  std::string GuideRoomEditPage2Title;
  std::string GuideRoomEditPage3Title;
  std::string GuideNoRoomAreaTitle;
  std::string GuideWindowDoorEditTitle;
  std::string GuideEditWallPage1Title;
  std::string GuideEditWallPage2Title;
  std::string GuideDecorationBubble;
  std::string GuideDecorationEditTitle;
  std::string GuideDeviceBubble;
  std::string Guide3DDashboardBubble;
  std::string GuideListTitle;
  std::string GuideListSubtitle1;
  std::string GuideListText11;
  std::string GuideListText12;
  std::string GuideListText13;
  std::string GuideListText14;
  std::string GuideListText15;
  std::string GuideListSubtitle2;
  std::string GuideListText21;
  std::string GuideListSubtitle3;
  std::string GuideListText31;
  std::string GuideListSubtitle4;
  std::string GuideListText41;
  std::string GuideExpand;
  std::string GuideCollapse;
  std::string exitPreview;
  std::string mergeWallHint;
  std::string merge;
  std::string GuideDrawManuallyBubbleNew;
  std::string GuideDecorationBubbleNew;
  std::string GuideDeviceBubbleNew;
  std::string ChooseMapTips;
  std::string decorationShowerHead;
  std::string decorationSqureTeaTable;
  std::string decorationStaircase;
  std::string decorationWashingMachine;
  std::string openingBayWindow;
  std::string openingSlidingDoor;
  std::string wallSplitDisableHint;
  std::string dragItemClickToast;
  std::string roomPickMenuNoLocationEmptyText;
  std::string roomPickMenuEmptyText;
  std::string switchRenderTitle;
  std::string switchRenderSubtitle;
  std::string switchRenderVeryHigh;
  std::string switchRenderHigh;
  std::string switchRenderMedium;
  std::string switchRenderLow;
  std::string switchRenderVeryLow;
  std::string switchRenderRecommended;
  std::string deviceLocationNoDevice;
  std::string GuideDrawManuallyPage2SubtitleNew;
  std::string GuideDrawManuallyPage5Title;
  std::string GuideHowToAddDevice;
  std::string GuideHowToAddDeviceText;
  std::string GuideListSubtitle5;
  std::string GuideListText51;
  std::string GuideListSubtitle6;
  std::string GuideListText61;
  std::string chooseUnitFeet;
  std::string chooseUnitMeters;
  std::string backToEdit;
  std::string previewHeaderHint;
  std::string previewSaveHeaderHint;
  std::string noDeviceInLocationText;
  std::string loadLUVHighToastTitle;
  std::string loadLUVHighToastNote;
  std::string loadLUVLowToastTitle;
  std::string loadLUVLowToastBtn;
  std::string loadNoModelLUVHighToastTitle;
  std::string existCacheTitle;
  std::string existCacheConfirmBtn;
  std::string menuType;
  std::string menuTypeIndoor;
  std::string menuTypeOutdoor;
  std::string vrexDeviceToast;
  std::string chooseafloor;
  std::string addNow;
  std::string decorationCatLitterBox;
  std::string decorationPetHouse;
  std::string decorationVerticalAirConditioner;
  std::string deviceIconTitle;
  std::string deviceIconSmall;
  std::string deviceIconNormal;
  std::string deviceIconLarge;
  std::string deviceIconMax;
  std::string copyFloorHeaderText;
  std::string openingOverlapToast;
  std::string deviceIconOverlapToast;
  // The module's own texts: a saved home that could not be read (moved aside) or read only in
  // part (copied), and the line naming the copy ("{0}": its file name).
  std::string savedHomeUnreadableAlert;
  std::string savedHomeDamagedAlert;
  std::string savedHomeCopyKeptFormat;
};

}  // namespace quill

template <>
struct engine::json::Adapter<quill::GlobalLocalization> {
  static void Write(Writer& w, const quill::GlobalLocalization& table);
  static bool Read(const nlohmann::json& j, quill::GlobalLocalization& out, ReadContext& ctx);
};
