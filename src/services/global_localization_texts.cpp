// The English texts and the field list of the string table. The list is the single source of
// the key order; keep it in step with the declarations in the header.
#include "services/global_localization.h"

#include <array>

namespace quill {

namespace {

using G = GlobalLocalization;

// Each entry ties a JSON key to its member by hand, and the compiler does not check that the two
// agree: a key paired with the wrong member still builds and shows the wrong text. More entries
// than kFieldCount do not compile, but fewer do, and the leftover slots then hold an empty name
// and a null member pointer that Write would follow. Adding a text therefore means changing the
// member, this list, the constructor and kFieldCount together. Keys are matched exactly, so odd
// spellings such as "menueBlinds" or "decorationSqureTeaTable" are part of the format shared with
// the host and must stay.
constexpr std::array<G::Field, G::kFieldCount> kFields = {{
    {"editPage", &G::editPage},
    {"edit", &G::edit},
    {"preview", &G::preview},
    {"save", &G::save},
    {"shouldExitNotSaveAlert", &G::shouldExitNotSaveAlert},
    {"editTargetTitleFloor", &G::editTargetTitleFloor},
    {"editTargetTitleDecoration", &G::editTargetTitleDecoration},
    {"editTargetTitleDevice", &G::editTargetTitleDevice},
    {"roomName", &G::roomName},
    {"renameLocationNameTip", &G::renameLocationNameTip},
    {"room", &G::room},
    {"loading", &G::loading},
    {"checking", &G::checking},
    {"mapLoading", &G::mapLoading},
    {"robotLoading", &G::robotLoading},
    {"importingDevices", &G::importingDevices},
    {"succeed", &G::succeed},
    {"failed", &G::failed},
    {"failedAndRetry", &G::failedAndRetry},
    {"roomNameHasExist", &G::roomNameHasExist},
    {"roomShouldDeleteAlertFormat", &G::roomShouldDeleteAlertFormat},
    {"renameYourRoomTitle", &G::renameYourRoomTitle},
    {"chooseRobot", &G::chooseRobot},
    {"choseRobotMap", &G::choseRobotMap},
    {"generateFloorMap", &G::generateFloorMap},
    {"commonErrorMessage", &G::commonErrorMessage},
    {"robotListEmptyPleaseByMannual", &G::robotListEmptyPleaseByMannual},
    {"cancel", &G::cancel},
    {"confirm", &G::confirm},
    {"yes", &G::yes},
    {"no", &G::no},
    {"quit", &G::quit},
    {"reset", &G::reset},
    {"delete", &G::delete_},
    {"OK", &G::OK},
    {"addRoomByCustomTitle", &G::addRoomByCustomTitle},
    {"floorScaleTipTitle", &G::floorScaleTipTitle},
    {"floorScaleTipSubTitle", &G::floorScaleTipSubTitle},
    {"resetEditAlertTitle", &G::resetEditAlertTitle},
    {"clearFloorAlertTitle", &G::clearFloorAlertTitle},
    {"clearAll", &G::clearAll},
    {"roomReachMaxCountLimitTip", &G::roomReachMaxCountLimitTip},
    {"openingReachMaxCountLimitTip", &G::openingReachMaxCountLimitTip},
    {"decorationReachMaxCountLimitTip", &G::decorationReachMaxCountLimitTip},
    {"checkRoomNameHasExistErrorFormat", &G::checkRoomNameHasExistErrorFormat},
    {"checkFloorRoomEmptyErrorFormat", &G::checkFloorRoomEmptyErrorFormat},
    {"checkWallIntersect", &G::checkWallIntersect},
    {"checkErrorNeedModifyTitle", &G::checkErrorNeedModifyTitle},
    {"devicePreviewToast", &G::devicePreviewToast},
    {"deviceMoveShouldNewLocationAlertFormat", &G::deviceMoveShouldNewLocationAlertFormat},
    {"deviceMoveToOtherRoomConfirmTitleFormat", &G::deviceMoveToOtherRoomConfirmTitleFormat},
    {"locationCreateFailedTips", &G::locationCreateFailedTips},
    {"switchFloorTitle", &G::switchFloorTitle},
    {"switchFloorEditTitle", &G::switchFloorEditTitle},
    {"switchFloorAddTitle", &G::switchFloorAddTitle},
    {"switchFloorEditButtonTitle", &G::switchFloorEditButtonTitle},
    {"switchFloorEditButtonDoneTitle", &G::switchFloorEditButtonDoneTitle},
    {"deleteLastFloorAlert", &G::deleteLastFloorAlert},
    {"deleteCurrentFloorAlert", &G::deleteCurrentFloorAlert},
    {"addFloorPanelTitle", &G::addFloorPanelTitle},
    {"addFloorByRobotTitle", &G::addFloorByRobotTitle},
    {"addFloorByCopyTitle", &G::addFloorByCopyTitle},
    {"addFloorByMannualTitle", &G::addFloorByMannualTitle},
    {"guideAddDeviceSubTitle", &G::guideAddDeviceSubTitle},
    {"guideAddDecorationSubTitle", &G::guideAddDecorationSubTitle},
    {"guideNextButtonTitle", &G::guideNextButtonTitle},
    {"guideDoneButtonTitle", &G::guideDoneButtonTitle},
    {"guideTabFloorSubTitle", &G::guideTabFloorSubTitle},
    {"guideTabDecorationSubTitle", &G::guideTabDecorationSubTitle},
    {"guideTabDeviceSubTitle", &G::guideTabDeviceSubTitle},
    {"guideTabManageFloorTitle", &G::guideTabManageFloorTitle},
    {"guidePleaseAddRoomTitle", &G::guidePleaseAddRoomTitle},
    {"guideSingleGestureMoveTips", &G::guideSingleGestureMoveTips},
    {"guideDoubleGestureMoveTips", &G::guideDoubleGestureMoveTips},
    {"deviceListIsEmpty", &G::deviceListIsEmpty},
    {"deviceListShowDeviceSection", &G::deviceListShowDeviceSection},
    {"deviceListHiddenDeviceSection", &G::deviceListHiddenDeviceSection},
    {"robotOffline", &G::robotOffline},
    {"robotNotExistMap", &G::robotNotExistMap},
    {"loadErrorAndRetry", &G::loadErrorAndRetry},
    {"addDeviceTitle", &G::addDeviceTitle},
    {"menuSplitWall", &G::menuSplitWall},
    {"menuDeleteWall", &G::menuDeleteWall},
    {"menuRestoreWall", &G::menuRestoreWall},
    {"menuRotate", &G::menuRotate},
    {"menuFlipHorizontal", &G::menuFlipHorizontal},
    {"menuFlipVertical", &G::menuFlipVertical},
    {"menuDuplicate", &G::menuDuplicate},
    {"menuDelete", &G::menuDelete},
    {"menuRename", &G::menuRename},
    {"menuDeleteRoom", &G::menuDeleteRoom},
    {"menuShape", &G::menuShape},
    {"chooseCollinearWallTitle", &G::chooseCollinearWallTitle},
    {"addRoomTitle", &G::addRoomTitle},
    {"addDecorationTitle", &G::addDecorationTitle},
    {"addOpeningTitle", &G::addOpeningTitle},
    {"windowsTitle", &G::windowsTitle},
    {"doorsTitle", &G::doorsTitle},
    {"menuSingleDoor", &G::menuSingleDoor},
    {"menuDoubleDoor", &G::menuDoubleDoor},
    {"menuArchway", &G::menuArchway},
    {"menuFloortoCeilingWindow", &G::menuFloortoCeilingWindow},
    {"menuCasementWindow", &G::menuCasementWindow},
    {"menueBlinds", &G::menueBlinds},
    {"decorationLivingRoomCombination", &G::decorationLivingRoomCombination},
    {"decorationTVCabinet", &G::decorationTVCabinet},
    {"decorationSquareTable", &G::decorationSquareTable},
    {"decorationSectionalSofa", &G::decorationSectionalSofa},
    {"decorationDiningTable", &G::decorationDiningTable},
    {"decorationChairs", &G::decorationChairs},
    {"decorationBedroomCombination", &G::decorationBedroomCombination},
    {"decorationSingleBed", &G::decorationSingleBed},
    {"decorationDoubleBed", &G::decorationDoubleBed},
    {"decorationWardrobe", &G::decorationWardrobe},
    {"decorationBedsideTable", &G::decorationBedsideTable},
    {"decorationBabyCrib", &G::decorationBabyCrib},
    {"decorationBookcase", &G::decorationBookcase},
    {"decorationKitchenCombination", &G::decorationKitchenCombination},
    {"decorationBathtub", &G::decorationBathtub},
    {"decorationToilet", &G::decorationToilet},
    {"decorationBathroomCabinet", &G::decorationBathroomCabinet},
    {"decorationRefrigerator", &G::decorationRefrigerator},
    {"decorationCategoryOthers", &G::decorationCategoryOthers},
    {"decorationPlants", &G::decorationPlants},
    {"menuSplit", &G::menuSplit},
    {"addNewRoomTitle", &G::addNewRoomTitle},
    {"addNewRoomNameTip", &G::addNewRoomNameTip},
    {"add", &G::add},
    {"addNewRoomWithCustomName", &G::addNewRoomWithCustomName},
    {"addNewRoomWithExistingName", &G::addNewRoomWithExistingName},
    {"addNewRoomUseThisRoom", &G::addNewRoomUseThisRoom},
    {"RoomNameTooLong", &G::RoomNameTooLong},
    {"breakThroughWall", &G::breakThroughWall},
    {"breakThroughWallConfirm", &G::breakThroughWallConfirm},
    {"pickMenuAddRoom", &G::pickMenuAddRoom},
    {"pickMenuAddAll", &G::pickMenuAddAll},
    {"clear", &G::clear},
    {"clearOpeningAlertTitle", &G::clearOpeningAlertTitle},
    {"clearFurnitureAlertTitle", &G::clearFurnitureAlertTitle},
    {"clearDeviceAlertTitle", &G::clearDeviceAlertTitle},
    {"decorationCategoryLivingRoom", &G::decorationCategoryLivingRoom},
    {"decorationCategoryDiningRoom", &G::decorationCategoryDiningRoom},
    {"decorationCategoryBedRoom", &G::decorationCategoryBedRoom},
    {"decorationCategoryStudyRoom", &G::decorationCategoryStudyRoom},
    {"decorationCategoryKitchen", &G::decorationCategoryKitchen},
    {"decorationCategoryShowerRoom", &G::decorationCategoryShowerRoom},
    {"decorationCategoryHomeAppliances", &G::decorationCategoryHomeAppliances},
    {"decorationEndTable1", &G::decorationEndTable1},
    {"decorationEndTable2", &G::decorationEndTable2},
    {"decorationDesk1", &G::decorationDesk1},
    {"decorationDesk2", &G::decorationDesk2},
    {"sharedDevices", &G::sharedDevices},
    {"robotAutoMatch", &G::robotAutoMatch},
    {"robotAutoMatchAnd", &G::robotAutoMatchAnd},
    {"decorationSingleSofa", &G::decorationSingleSofa},
    {"decorationDoubleSofa", &G::decorationDoubleSofa},
    {"decorationMutiSofa", &G::decorationMutiSofa},
    {"GuideIamReady", &G::GuideIamReady},
    {"GuideStart", &G::GuideStart},
    {"GuideGo", &G::GuideGo},
    {"GuideDrawManuallyPage1Title", &G::GuideDrawManuallyPage1Title},
    {"GuideDrawManuallyPage1Subtitle", &G::GuideDrawManuallyPage1Subtitle},
    {"GuideDrawManuallyPage2Subtitle", &G::GuideDrawManuallyPage2Subtitle},
    {"GuideDrawManuallyPage3Title", &G::GuideDrawManuallyPage3Title},
    {"GuideDrawManuallyPage3Subtitle", &G::GuideDrawManuallyPage3Subtitle},
    {"GuideDrawManuallyPage4Title", &G::GuideDrawManuallyPage4Title},
    {"GuideDrawManuallyPage4Subtitle", &G::GuideDrawManuallyPage4Subtitle},
    {"GuideDrawManuallyBubble", &G::GuideDrawManuallyBubble},
    {"GuideDrawRobotPage1Title", &G::GuideDrawRobotPage1Title},
    {"GuideDrawRobotPage1Subtitle", &G::GuideDrawRobotPage1Subtitle},
    {"GuideDrawRobotPage2Title", &G::GuideDrawRobotPage2Title},
    {"GuideDrawRobotPage2Subtitle", &G::GuideDrawRobotPage2Subtitle},
    {"GuideDrawRobotPage3Title", &G::GuideDrawRobotPage3Title},
    {"GuideDrawRobotPage3Subtitle", &G::GuideDrawRobotPage3Subtitle},
    {"GuideDrawRobotPage4Title", &G::GuideDrawRobotPage4Title},
    {"GuideRoomEditPage1Title", &G::GuideRoomEditPage1Title},
    {"GuideRoomEditPage2Title", &G::GuideRoomEditPage2Title},
    {"GuideRoomEditPage3Title", &G::GuideRoomEditPage3Title},
    {"GuideNoRoomAreaTitle", &G::GuideNoRoomAreaTitle},
    {"GuideWindowDoorEditTitle", &G::GuideWindowDoorEditTitle},
    {"GuideEditWallPage1Title", &G::GuideEditWallPage1Title},
    {"GuideEditWallPage2Title", &G::GuideEditWallPage2Title},
    {"GuideDecorationBubble", &G::GuideDecorationBubble},
    {"GuideDecorationEditTitle", &G::GuideDecorationEditTitle},
    {"GuideDeviceBubble", &G::GuideDeviceBubble},
    {"Guide3DDashboardBubble", &G::Guide3DDashboardBubble},
    {"GuideListTitle", &G::GuideListTitle},
    {"GuideListSubtitle1", &G::GuideListSubtitle1},
    {"GuideListText11", &G::GuideListText11},
    {"GuideListText12", &G::GuideListText12},
    {"GuideListText13", &G::GuideListText13},
    {"GuideListText14", &G::GuideListText14},
    {"GuideListText15", &G::GuideListText15},
    {"GuideListSubtitle2", &G::GuideListSubtitle2},
    {"GuideListText21", &G::GuideListText21},
    {"GuideListSubtitle3", &G::GuideListSubtitle3},
    {"GuideListText31", &G::GuideListText31},
    {"GuideListSubtitle4", &G::GuideListSubtitle4},
    {"GuideListText41", &G::GuideListText41},
    {"GuideExpand", &G::GuideExpand},
    {"GuideCollapse", &G::GuideCollapse},
    {"exitPreview", &G::exitPreview},
    {"mergeWallHint", &G::mergeWallHint},
    {"merge", &G::merge},
    {"GuideDrawManuallyBubbleNew", &G::GuideDrawManuallyBubbleNew},
    {"GuideDecorationBubbleNew", &G::GuideDecorationBubbleNew},
    {"GuideDeviceBubbleNew", &G::GuideDeviceBubbleNew},
    {"ChooseMapTips", &G::ChooseMapTips},
    {"decorationShowerHead", &G::decorationShowerHead},
    {"decorationSqureTeaTable", &G::decorationSqureTeaTable},
    {"decorationStaircase", &G::decorationStaircase},
    {"decorationWashingMachine", &G::decorationWashingMachine},
    {"openingBayWindow", &G::openingBayWindow},
    {"openingSlidingDoor", &G::openingSlidingDoor},
    {"wallSplitDisableHint", &G::wallSplitDisableHint},
    {"dragItemClickToast", &G::dragItemClickToast},
    {"roomPickMenuNoLocationEmptyText", &G::roomPickMenuNoLocationEmptyText},
    {"roomPickMenuEmptyText", &G::roomPickMenuEmptyText},
    {"switchRenderTitle", &G::switchRenderTitle},
    {"switchRenderSubtitle", &G::switchRenderSubtitle},
    {"switchRenderVeryHigh", &G::switchRenderVeryHigh},
    {"switchRenderHigh", &G::switchRenderHigh},
    {"switchRenderMedium", &G::switchRenderMedium},
    {"switchRenderLow", &G::switchRenderLow},
    {"switchRenderVeryLow", &G::switchRenderVeryLow},
    {"switchRenderRecommended", &G::switchRenderRecommended},
    {"deviceLocationNoDevice", &G::deviceLocationNoDevice},
    {"GuideDrawManuallyPage2SubtitleNew", &G::GuideDrawManuallyPage2SubtitleNew},
    {"GuideDrawManuallyPage5Title", &G::GuideDrawManuallyPage5Title},
    {"GuideHowToAddDevice", &G::GuideHowToAddDevice},
    {"GuideHowToAddDeviceText", &G::GuideHowToAddDeviceText},
    {"GuideListSubtitle5", &G::GuideListSubtitle5},
    {"GuideListText51", &G::GuideListText51},
    {"GuideListSubtitle6", &G::GuideListSubtitle6},
    {"GuideListText61", &G::GuideListText61},
    {"chooseUnitFeet", &G::chooseUnitFeet},
    {"chooseUnitMeters", &G::chooseUnitMeters},
    {"backToEdit", &G::backToEdit},
    {"previewHeaderHint", &G::previewHeaderHint},
    {"previewSaveHeaderHint", &G::previewSaveHeaderHint},
    {"noDeviceInLocationText", &G::noDeviceInLocationText},
    {"loadLUVHighToastTitle", &G::loadLUVHighToastTitle},
    {"loadLUVHighToastNote", &G::loadLUVHighToastNote},
    {"loadLUVLowToastTitle", &G::loadLUVLowToastTitle},
    {"loadLUVLowToastBtn", &G::loadLUVLowToastBtn},
    {"loadNoModelLUVHighToastTitle", &G::loadNoModelLUVHighToastTitle},
    {"existCacheTitle", &G::existCacheTitle},
    {"existCacheConfirmBtn", &G::existCacheConfirmBtn},
    {"menuType", &G::menuType},
    {"menuTypeIndoor", &G::menuTypeIndoor},
    {"menuTypeOutdoor", &G::menuTypeOutdoor},
    {"vrexDeviceToast", &G::vrexDeviceToast},
    {"chooseafloor", &G::chooseafloor},
    {"addNow", &G::addNow},
    {"decorationCatLitterBox", &G::decorationCatLitterBox},
    {"decorationPetHouse", &G::decorationPetHouse},
    {"decorationVerticalAirConditioner", &G::decorationVerticalAirConditioner},
    {"deviceIconTitle", &G::deviceIconTitle},
    {"deviceIconSmall", &G::deviceIconSmall},
    {"deviceIconNormal", &G::deviceIconNormal},
    {"deviceIconLarge", &G::deviceIconLarge},
    {"deviceIconMax", &G::deviceIconMax},
    {"copyFloorHeaderText", &G::copyFloorHeaderText},
    {"openingOverlapToast", &G::openingOverlapToast},
    {"deviceIconOverlapToast", &G::deviceIconOverlapToast},
    {"savedHomeUnreadableAlert", &G::savedHomeUnreadableAlert},
    {"savedHomeDamagedAlert", &G::savedHomeDamagedAlert},
    {"savedHomeCopyKeptFormat", &G::savedHomeCopyKeptFormat},
}};

}  // namespace

// The span views a constant array with static storage, so it stays valid for the whole run and
// callers may keep it. Its entries point at members of the class and not at one object's strings,
// so a single list serves every table: table.*field.text picks the string from whichever table is
// at hand.
std::span<const GlobalLocalization::Field> GlobalLocalization::Fields() { return kFields; }

// These texts are the fallback for keys the host leaves out. A member missing from this list would
// still compile but start empty, and GetTextForKey would answer "Err Key" for it. Members are
// initialised in the order of their declaration, whatever the order here, so keep both the same.
// "{0}" and "{1}" are stored as plain characters and nothing here fills them in. A name without
// "Format" can still hold them, as checkWallIntersect, deleteCurrentFloorAlert,
// addNewRoomWithCustomName and breakThroughWall do; the last is the one text with two. Keep the
// placeholders when rewording.
GlobalLocalization::GlobalLocalization()
    : editPage("Edit Floor Plan")
    , edit("Edit")
    , preview("Preview")
    , save("Save")
    , shouldExitNotSaveAlert("Leave this page without saving your changes?")
    , editTargetTitleFloor("Floor Plan")
    , editTargetTitleDecoration("Furniture")
    , editTargetTitleDevice("Devices")
    , roomName("Room Name")
    , renameLocationNameTip("Location Name")
    , room("Room")
    , loading("Loading...")
    , checking("Generating floor plan...")
    , mapLoading("Loading map...")
    , robotLoading("Loading list...")
    , importingDevices("Import devices...")
    , succeed("Success")
    , failed("Failed")
    , failedAndRetry("Operation failed. Please try later.")
    , roomNameHasExist("The room already exists.")
    , roomShouldDeleteAlertFormat("Delete {0}?")
    , renameYourRoomTitle("Name Your Room")
    , chooseRobot("Choose a Robot Vacuum")
    , choseRobotMap("Choose a Map")
    , generateFloorMap("Generate Floor Plan")
    , commonErrorMessage("Operation failed")
    , robotListEmptyPleaseByMannual("No devices available. Please draw manually.")
    , cancel("Cancel")
    , confirm("Confirm")
    , yes("Yes")
    , no("No")
    , quit("Quit")
    , reset("Reset")
    , delete_("Delete")
    , OK("OK")
    , addRoomByCustomTitle("Others")
    , floorScaleTipTitle("Figure Scale Description")
    , floorScaleTipSubTitle("Map Scale: 1 pixel=0.5 m × 0.5 m.")
    , resetEditAlertTitle("Resetting will clear the data you are currently editing and restore it to the last saved data. Reset now?")
    , clearFloorAlertTitle("Clear all data of the floor?")
    , clearAll("Clear All")
    , roomReachMaxCountLimitTip("Max rooms limit reached.")
    , openingReachMaxCountLimitTip("Max openings limit reached.")
    , decorationReachMaxCountLimitTip("Max decorations limit reached.")
    , checkRoomNameHasExistErrorFormat("[{0}] Name already exists. Please modify.")
    , checkFloorRoomEmptyErrorFormat("[{0}] No rooms added. Unable to save.")
    , checkWallIntersect("[{0}] The walls of the two rooms intersect.")
    , checkErrorNeedModifyTitle("Cannot save or generate the 3D floor plan. Please solve the following issues.")
    , devicePreviewToast("Only a preview. Cannot control the devices.")
    , deviceMoveShouldNewLocationAlertFormat("Save {0} as a location and move this device to this location?")
    , deviceMoveToOtherRoomConfirmTitleFormat("Change the location of this device to [{0}]?")
    , locationCreateFailedTips("Failed to create the location. Please try later.")
    , switchFloorTitle("Switch Floor")
    , switchFloorEditTitle("Edit Floor")
    , switchFloorAddTitle("Add Floor")
    , switchFloorEditButtonTitle("Edit")
    , switchFloorEditButtonDoneTitle("Done")
    , deleteLastFloorAlert("This is the last floor. Deleting this floor will remove the entire floor plan. Delete the entire floor plan?")
    , deleteCurrentFloorAlert("Do you want to delete {0} ?")
    , addFloorPanelTitle("How would you like to create a new floor?")
    , addFloorByRobotTitle("Map by Robot Vacuum")
    , addFloorByCopyTitle("Duplicate Floor")
    , addFloorByMannualTitle("Draw Manually")
    , guideAddDeviceSubTitle("Touch and hold a device, then drag it into its room.")
    , guideAddDecorationSubTitle("Touch and hold a piece of furniture, then drag it onto the floor plan.")
    , guideNextButtonTitle("Next")
    , guideDoneButtonTitle("Done")
    , guideTabFloorSubTitle("Draw rooms and add doors and windows here.")
    , guideTabDecorationSubTitle("Furnish your rooms here.")
    , guideTabDeviceSubTitle("Place your devices in their rooms here.")
    , guideTabManageFloorTitle("Tap here to switch, add or edit floors.")
    , guidePleaseAddRoomTitle("Please add a room first.")
    , guideSingleGestureMoveTips("Drag with one finger to move an item.")
    , guideDoubleGestureMoveTips("Drag with two fingers to move the view. Pinch to zoom.")
    , deviceListIsEmpty("No devices in the room")
    , deviceListShowDeviceSection("Display Devices")
    , deviceListHiddenDeviceSection("Hidden Devices")
    , robotOffline("Offline")
    , robotNotExistMap("No maps available")
    , loadErrorAndRetry("Network unstable. Unable to load. Please try later.")
    , addDeviceTitle("Add Device")
    , menuSplitWall("Split Wall")
    , menuDeleteWall("Delete Wall")
    , menuRestoreWall("Restore Wall")
    , menuRotate("Rotate")
    , menuFlipHorizontal("Flip Horizontal")
    , menuFlipVertical("Flip Vertical")
    , menuDuplicate("Duplicate")
    , menuDelete("Delete")
    , menuRename("Rename")
    , menuDeleteRoom("Delete Room")
    , menuShape("Shape")
    , chooseCollinearWallTitle("Choose a Wall")
    , addRoomTitle("Add Rooms")
    , addDecorationTitle("Add Furniture")
    , addOpeningTitle("Add Doors/Windows")
    , windowsTitle("Windows")
    , doorsTitle("Doors")
    , menuSingleDoor("Single Door")
    , menuDoubleDoor("Double Door")
    , menuArchway("Archway")
    , menuFloortoCeilingWindow("Floor-to-Ceiling Window")
    , menuCasementWindow("Casement Window")
    , menueBlinds("Blinds")
    , decorationLivingRoomCombination("Living Room Set")
    , decorationTVCabinet("TV Cabinet")
    , decorationSquareTable("Square Table")
    , decorationSectionalSofa("Sectional Sofa")
    , decorationDiningTable("Dining Table")
    , decorationChairs("Chairs")
    , decorationBedroomCombination("Bedroom Set")
    , decorationSingleBed("Single Bed")
    , decorationDoubleBed("Double Bed")
    , decorationWardrobe("Wardrobe")
    , decorationBedsideTable("Bedside Table")
    , decorationBabyCrib("Baby Crib")
    , decorationBookcase("Bookcase")
    , decorationKitchenCombination("Kitchen Set")
    , decorationBathtub("Bathtub")
    , decorationToilet("Toilet")
    , decorationBathroomCabinet("Bathroom Cabinet")
    , decorationRefrigerator("Refrigerator")
    , decorationCategoryOthers("Others")
    , decorationPlants("Plants")
    , menuSplit("Split")
    , addNewRoomTitle("Add a Room")
    , addNewRoomNameTip("Room Name")
    , add("Add")
    , addNewRoomWithCustomName("Custom room \"{0}\"")
    , addNewRoomWithExistingName("Recommended Room")
    , addNewRoomUseThisRoom("Use this room")
    , RoomNameTooLong("It can not exceed 32 characters.")
    , breakThroughWall("Unite {0} and {1}?")
    , breakThroughWallConfirm("Unite")
    , pickMenuAddRoom("Custom Room")
    , pickMenuAddAll("Add All")
    , clear("Clear")
    , clearOpeningAlertTitle("Clear all doors/windows on this floor?")
    , clearFurnitureAlertTitle("Clear all furnitures on this floor?")
    , clearDeviceAlertTitle("Clear all devices on this floor?")
    , decorationCategoryLivingRoom("Living Room")
    , decorationCategoryDiningRoom("Dining Room")
    , decorationCategoryBedRoom("Bedroom")
    , decorationCategoryStudyRoom("Study")
    , decorationCategoryKitchen("Kitchen")
    , decorationCategoryShowerRoom("Bathroom")
    , decorationCategoryHomeAppliances("Home Appliances")
    , decorationEndTable1("Side Table")
    , decorationEndTable2("Round Side Table")
    , decorationDesk1("Desk")
    , decorationDesk2("Corner Desk")
    , sharedDevices("Shared Devices")
    , robotAutoMatch("automatically matched to the location.")
    , robotAutoMatchAnd("and")
    , decorationSingleSofa("Armchair")
    , decorationDoubleSofa("Loveseat")
    , decorationMutiSofa("Sofa")
    , GuideIamReady("I am Ready!")
    , GuideStart("Start")
    , GuideGo("Go!")
    , GuideDrawManuallyPage1Title("Welcome to your 3D floor plan!")
    , GuideDrawManuallyPage1Subtitle("Draw your home room by room, then place your devices to control them at a glance.")
    , GuideDrawManuallyPage2Subtitle("Touch and hold a room shape, then drag it onto the canvas.")
    , GuideDrawManuallyPage3Title("Furnish Your Home")
    , GuideDrawManuallyPage3Subtitle("Add doors, windows and furniture so the plan looks like your home.")
    , GuideDrawManuallyPage4Title("Tip")
    , GuideDrawManuallyPage4Subtitle("Rooms cannot overlap. Place rooms that share a wall right next to each other.")
    , GuideDrawManuallyBubble("Touch and hold to drag and add the room to the floor plan.")
    , GuideDrawRobotPage1Title("Enhance Floor Plan")
    , GuideDrawRobotPage1Subtitle("Your robot vacuum's map is now a floor plan. Check it and adjust the rooms if needed.")
    , GuideDrawRobotPage2Title("Edit Rooms")
    , GuideDrawRobotPage2Subtitle("Drag walls to resize rooms, or split and unite rooms to match your home.")
    , GuideDrawRobotPage3Title("Furnish Your Home")
    , GuideDrawRobotPage3Subtitle("Add doors, windows and furniture so the plan looks like your home.")
    , GuideDrawRobotPage4Title("Start enhancing your floor plan!")
    , GuideRoomEditPage1Title("Drag Walls to Adjust the Room Size")
    , GuideRoomEditPage2Title("Quickly Change Room Shape")
    , GuideRoomEditPage3Title("Tap on the Wall to Edit")
    , GuideNoRoomAreaTitle("Prevent Empty Spaces")
    , GuideWindowDoorEditTitle("Drag Doors/Windows Along the Wall")
    , GuideEditWallPage1Title("Tap on the Wall to Edit")
    , GuideEditWallPage2Title("Use \"Split\" to Change Room Shape")
    , GuideDecorationBubble("Touch and hold to drag and add the furniture to the floor plan.")
    , GuideDecorationEditTitle("The arrow indicates the front side.")
    , GuideDeviceBubble("Touch and hold to drag and add the device to the floor plan.")
    , Guide3DDashboardBubble("Tap on the device icon to turn it on/off.\nLong press for device details.")
    , GuideListTitle("Start Guide")
    , GuideListSubtitle1("Edit Rooms")
    , GuideListText11("Drag Walls to Adjust the Room Size")
    , GuideListText12("Quickly Change Room Shape")
    , GuideListText13("Tap on the Wall to Edit")
    , GuideListText14("Prevent Empty Spaces")
    , GuideListText15("Unite Rooms")
    , GuideListSubtitle2("Edit Walls")
    , GuideListText21("Use \"Split\" to Change Room Shape")
    , GuideListSubtitle3("Edit Doors/Windows")
    , GuideListText31("Move Doors/Windows Along the Wall")
    , GuideListSubtitle4("Edit Furniture")
    , GuideListText41("Change Furniture Direction")
    , GuideExpand("Expand")
    , GuideCollapse("Collapse")
    , exitPreview("Exit Preview")
    , mergeWallHint("Merge adjacent walls?")
    , merge("Merge")
    , GuideDrawManuallyBubbleNew("Touch and hold to drag and add rooms, doors and windows to the floor plan.")
    , GuideDecorationBubbleNew("Touch and hold to drag and add the furniture to the floor plan.")
    , GuideDeviceBubbleNew("All devices under your account will be listed here. Touch and hold to drag and add them to the floor plan for easy control.")
    , ChooseMapTips("Choose a map to create your floor plan.")
    , decorationShowerHead("Shower")
    , decorationSqureTeaTable("Coffee Table")
    , decorationStaircase("Staircase")
    , decorationWashingMachine("Washing Machine")
    , openingBayWindow("Bay Window")
    , openingSlidingDoor("Sliding Doors")
    , wallSplitDisableHint("The wall segment is too short. Unable to add a breakpoint.")
    , dragItemClickToast("Long press and drag items onto the canvas.")
    , roomPickMenuNoLocationEmptyText("Tap the button below to add rooms")
    , roomPickMenuEmptyText("All locations from your Casva account have added to floor plan.")
    , switchRenderTitle("Display Quality")
    , switchRenderSubtitle("The higher the display quality, the greater the performance required on the phone or tablet.")
    , switchRenderVeryHigh("Very High")
    , switchRenderHigh("High")
    , switchRenderMedium("Medium")
    , switchRenderLow("Low")
    , switchRenderVeryLow("Very Low")
    , switchRenderRecommended("Recommended")
    , deviceLocationNoDevice("No Devices")
    , GuideDrawManuallyPage2SubtitleNew("Touch and hold a room, then drag it onto the canvas. Drag its walls to set the size.")
    , GuideDrawManuallyPage5Title("Floor Plan Dimension Unit")
    , GuideHowToAddDevice("How to Add Devices")
    , GuideHowToAddDeviceText("Open the device list, then touch and hold a device and drag it into its room.")
    , GuideListSubtitle5("Edit Devices")
    , GuideListText51("How to Add Devices")
    , GuideListSubtitle6("Layout")
    , GuideListText61("Floor Plan Dimension Unit")
    , chooseUnitFeet("Feet")
    , chooseUnitMeters("Meters")
    , backToEdit("Back to Edit")
    , previewHeaderHint("In Preview, all operations here are just for demonstration. Your actual devices will not be affected.")
    , previewSaveHeaderHint("Please check the floor plan. InPreview, all operations here are just for demonstration. Your actual devices will not be affected.")
    , noDeviceInLocationText("No devices in this room or all added to the floor plan.")
    , loadLUVHighToastTitle("You have made changes on the updated app version. Please update the Casva app to the latest version to sync these changes.")
    , loadLUVHighToastNote("Note: If your app is already up-to-date, the latest version may not be released yet. You can continue using the current version. The new version is coming soon.")
    , loadLUVLowToastTitle("You've made changes on a different app version. Sync the changes?")
    , loadLUVLowToastBtn("Sync & Check")
    , loadNoModelLUVHighToastTitle("You current app version is too old to load the updated floor plan. Please update the Casva app.")
    , existCacheTitle("Changes were not saved last time. Recover now?")
    , existCacheConfirmBtn("Recover")
    , menuType("Room Type")
    , menuTypeIndoor("Indoors")
    , menuTypeOutdoor("Outdoors")
    , vrexDeviceToast("Connect your Casva Bluetooth devices to Wi-Fi to simulate their lighting.")
    , chooseafloor("Choose a Floor")
    , addNow("Add Now")
    , decorationCatLitterBox("Cat Litter Box")
    , decorationPetHouse("Pet House")
    , decorationVerticalAirConditioner("Floor Air Conditioner")
    , deviceIconTitle("Device Icon Display")
    , deviceIconSmall("Small")
    , deviceIconNormal("Normal (100%)")
    , deviceIconLarge("Large")
    , deviceIconMax("Extra Large")
    , copyFloorHeaderText("Duplicating the floor will only copy its floor plan. You will need to rename the rooms and relocate the devices.")
    , openingOverlapToast("Door/windows cannot overlap with one another.")
    , deviceIconOverlapToast("Device icons cannot overlap with one another.")
    , savedHomeUnreadableAlert("Your saved floor plan could not be read. A copy of it was kept, and you can draw your home again.")
    , savedHomeDamagedAlert("Part of your saved floor plan could not be read. A copy of the file was kept before anything changes.")
    , savedHomeCopyKeptFormat("Copy kept as {0}") {}

}  // namespace quill
