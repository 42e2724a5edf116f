/*
 * Turns resource names into loaded assets of the module's main archive. A getter such as
 * WallTemplate() only makes a small handle that carries a name; the handle's Load() passes that
 * name to the matching ResourceGetter loader, which asks the archive held by ResourceManager. A
 * template then goes through InstantiateTemplate to become a scene object. The one shared state is
 * ResourceManager::mainBundle, read afresh at each load, so handles may be made before the archive
 * opens but load only while it is open. A miss comes back as null all the way, and AllGetters()
 * lists the getters as a table for code that walks them.
 */
#include "resources/resource_getter.h"

#include <array>

#include "resources/resource_manager.h"

namespace quill {

namespace {

// Lends a plain pointer to the archive, null while none is open. ResourceManager keeps the
// ownership, so the pointer is used within one call and not stored. Because it is fetched anew
// each time, a load that failed before the archive was opened can succeed when it is repeated
// afterwards.
engine::Archive* Bundle() { return ResourceManager::mainBundle.get(); }

}  // namespace

// The four Load() methods do the real lookup; making the handle did none. Each call goes to the
// loader again and keeps no result in the handle (they are const), so a caller that needs the
// asset repeatedly should hold on to what it got. Null means the name was not found or no archive
// is open.
const engine::TemplateBuilder* ResourceTemplate::Load() const { return ResourceGetter::LoadTemplate(_name); }
// Returns shared ownership: the sprite lives at least as long as the caller keeps the pointer,
// whatever happens to the handle it came from.
std::shared_ptr<engine::Sprite> ResourceSprite::Load() const { return ResourceGetter::LoadSprite(_name); }
// The loader's pointer is handed on as it is, without making a separate material for the caller.
// The type is not const, so a change made through it is seen by whoever else holds the same
// object.
std::shared_ptr<engine::Material> ResourceMaterial::Load() const { return ResourceGetter::LoadMaterial(_name); }
// The result is the clip's bytes and not a player or a decoded picture; the vector is const
// because its holders share it.
std::shared_ptr<const std::vector<uint8_t>> ResourceVideo::Load() const { return ResourceGetter::LoadVideo(_name); }

// Runs a template's builder in `scene` under `parent` and returns the object the builder returns.
// It accepts the result of Load() unchecked:
// InstantiateTemplate(ResourceGetter::WallTemplate().Load(), scene, parent) gives null when the
// template is missing, so the caller needs one null check, on the returned object.
engine::SceneObject* InstantiateTemplate(const engine::TemplateBuilder* builder, engine::Scene& scene,
                                         engine::SceneObject* parent) {
  // A null builder must be caught before it is dereferenced. `parent` is passed on as given, null
  // included, so its meaning is the builder's matter.
  return builder ? (*builder)(scene, parent) : nullptr;
}

// The archive logs its own misses; with no archive open the same line is written here.
const engine::TemplateBuilder* ResourceGetter::LoadTemplate(std::string_view name) {
  // The archive's answer is returned even when it is null. Falling through to the log line below
  // would report the same miss twice, since the archive has already written it. Unlike the other
  // loaders this one gives a plain pointer, so holding it keeps nothing alive.
  if (engine::Archive* bundle = Bundle()) return bundle->LoadTemplate(name);
  // Reached only with no archive open. For example, "WallTemplate" is then logged as a miss of
  // kind Template, null is returned, and InstantiateTemplate turns that into a null object.
  engine::LogResourceMiss(engine::AssetKind::Template, name);
  return nullptr;
}

// Same two roads as LoadTemplate: the open archive answers, or the miss is logged here. The asset
// kind in the log line must fit the loader, as it tells a missing sprite from a missing template
// of the same name.
std::shared_ptr<engine::Sprite> ResourceGetter::LoadSprite(std::string_view name) {
  if (engine::Archive* bundle = Bundle()) return bundle->LoadSprite(name);
  engine::LogResourceMiss(engine::AssetKind::Sprite, name);
  // The null literal becomes an empty shared_ptr, so a caller tests the result the same way
  // whether the archive was absent or lacked the name.
  return nullptr;
}

// Materials are asked for by their own archive call, so a name that is found as a template or a
// sprite is not thereby found here.
std::shared_ptr<engine::Material> ResourceGetter::LoadMaterial(std::string_view name) {
  if (engine::Archive* bundle = Bundle()) return bundle->LoadMaterial(name);
  engine::LogResourceMiss(engine::AssetKind::Material, name);
  return nullptr;
}

// The archive's call is named LoadVideoClip and the logged kind is VideoClip, while the handle and
// this loader say Video; all of them mean the same asset. The bytes are shared and read-only.
std::shared_ptr<const std::vector<uint8_t>> ResourceGetter::LoadVideo(std::string_view name) {
  if (engine::Archive* bundle = Bundle()) return bundle->LoadVideoClip(name);
  engine::LogResourceMiss(engine::AssetKind::VideoClip, name);
  return nullptr;
}

// No handle's Load() above leads here, so text assets are asked for directly by name. The result
// is const: its holders share one asset and may only read it.
std::shared_ptr<const engine::TextAsset> ResourceGetter::LoadTextAsset(std::string_view name) {
  if (engine::Archive* bundle = Bundle()) return bundle->LoadTextAsset(name);
  // As in the other loaders, this line is written only when there was no archive to write it.
  engine::LogResourceMiss(engine::AssetKind::TextAsset, name);
  return nullptr;
}

// From here on come the getters, one per template. Each returns a fresh handle by value and
// touches neither the archive nor the log, so it can be called at any time and cannot fail for a
// missing asset; that shows at Load(). The string is the key the archive is asked for, while the
// method name is what C++ callers use.
ResourceTemplate ResourceGetter::decorationBabyCrib() { return ResourceTemplate("decorationBabyCrib"); }
ResourceTemplate ResourceGetter::decorationBathroomCabinet() { return ResourceTemplate("decorationBathroomCabinet"); }
ResourceTemplate ResourceGetter::decorationBathtub() { return ResourceTemplate("decorationBathtub"); }
ResourceTemplate ResourceGetter::decorationBedroomCombination() { return ResourceTemplate("decorationBedroomCombination"); }
ResourceTemplate ResourceGetter::decorationBedsideTable() { return ResourceTemplate("decorationBedsideTable"); }
ResourceTemplate ResourceGetter::decorationBookcase() { return ResourceTemplate("decorationBookcase"); }
ResourceTemplate ResourceGetter::decorationChairs() { return ResourceTemplate("decorationChairs"); }
// The number is part of the key: Desk1 and Desk2 are two separate templates, and there is no plain
// "decorationDesk" getter to fall back on. The end tables below follow the same pattern.
ResourceTemplate ResourceGetter::decorationDesk1() { return ResourceTemplate("decorationDesk1"); }
ResourceTemplate ResourceGetter::decorationDesk2() { return ResourceTemplate("decorationDesk2"); }
ResourceTemplate ResourceGetter::decorationDiningTable() { return ResourceTemplate("decorationDiningTable"); }
ResourceTemplate ResourceGetter::decorationDoubleBed() { return ResourceTemplate("decorationDoubleBed"); }
ResourceTemplate ResourceGetter::decorationDoubleSofa() { return ResourceTemplate("decorationDoubleSofa"); }
ResourceTemplate ResourceGetter::decorationEndTable1() { return ResourceTemplate("decorationEndTable1"); }
ResourceTemplate ResourceGetter::decorationEndTable2() { return ResourceTemplate("decorationEndTable2"); }
ResourceTemplate ResourceGetter::decorationKitchenCombination() { return ResourceTemplate("decorationKitchenCombination"); }
ResourceTemplate ResourceGetter::decorationLivingRoomCombination() { return ResourceTemplate("decorationLivingRoomCombination"); }
// The spelling belongs to the key. Changing the string alone would ask the archive for another
// name and end in a miss, so the string and the archive's asset name have to change together.
ResourceTemplate ResourceGetter::decorationMutiSofa() { return ResourceTemplate("decorationMutiSofa"); }
ResourceTemplate ResourceGetter::decorationPlants() { return ResourceTemplate("decorationPlants"); }
ResourceTemplate ResourceGetter::decorationRefrigerator() { return ResourceTemplate("decorationRefrigerator"); }
ResourceTemplate ResourceGetter::decorationSectionalSofa() { return ResourceTemplate("decorationSectionalSofa"); }
ResourceTemplate ResourceGetter::decorationShowerHead() { return ResourceTemplate("decorationShowerHead"); }
ResourceTemplate ResourceGetter::decorationSingleBed() { return ResourceTemplate("decorationSingleBed"); }
ResourceTemplate ResourceGetter::decorationSingleSofa() { return ResourceTemplate("decorationSingleSofa"); }
ResourceTemplate ResourceGetter::decorationSquareTable() { return ResourceTemplate("decorationSquareTable"); }
// Here too the string has to stay letter for letter the name the archive is asked for; the method
// name and the table's row repeat it.
ResourceTemplate ResourceGetter::decorationSqureTeaTable() { return ResourceTemplate("decorationSqureTeaTable"); }
ResourceTemplate ResourceGetter::decorationStaircase() { return ResourceTemplate("decorationStaircase"); }
ResourceTemplate ResourceGetter::decorationToilet() { return ResourceTemplate("decorationToilet"); }
ResourceTemplate ResourceGetter::decorationTVCabinet() { return ResourceTemplate("decorationTVCabinet"); }
ResourceTemplate ResourceGetter::decorationWardrobe() { return ResourceTemplate("decorationWardrobe"); }
ResourceTemplate ResourceGetter::decorationWashingMachine() { return ResourceTemplate("decorationWashingMachine"); }
// Openings follow. Several have a second template whose key ends in "_2d_template"; the two are
// independent lookups, so one can load while the other misses.
ResourceTemplate ResourceGetter::archway() { return ResourceTemplate("archway"); }
ResourceTemplate ResourceGetter::archway_2d_template() { return ResourceTemplate("archway_2d_template"); }
ResourceTemplate ResourceGetter::bay_window() { return ResourceTemplate("bay_window"); }
ResourceTemplate ResourceGetter::bay_window_2d_template() { return ResourceTemplate("bay_window_2d_template"); }
// This one has no "_2d_template" partner among the getters, nor have casement_window and
// floor_to_ceiling_window. Code must therefore not build the second key by adding the suffix to
// any opening's name.
ResourceTemplate ResourceGetter::blinds() { return ResourceTemplate("blinds"); }
ResourceTemplate ResourceGetter::casement_window() { return ResourceTemplate("casement_window"); }
ResourceTemplate ResourceGetter::double_door() { return ResourceTemplate("double_door"); }
ResourceTemplate ResourceGetter::double_door_2d_template() { return ResourceTemplate("double_door_2d_template"); }
ResourceTemplate ResourceGetter::floor_to_ceiling_window() { return ResourceTemplate("floor_to_ceiling_window"); }
ResourceTemplate ResourceGetter::OpeningDoorTemplate() { return ResourceTemplate("OpeningDoorTemplate"); }
ResourceTemplate ResourceGetter::OpeningWindowTemplate() { return ResourceTemplate("OpeningWindowTemplate"); }
ResourceTemplate ResourceGetter::single_door() { return ResourceTemplate("single_door"); }
ResourceTemplate ResourceGetter::single_door_2d_template() { return ResourceTemplate("single_door_2d_template"); }
ResourceTemplate ResourceGetter::sliding_door() { return ResourceTemplate("sliding_door"); }
ResourceTemplate ResourceGetter::sliding_door_2d_template() { return ResourceTemplate("sliding_door_2d_template"); }
ResourceTemplate ResourceGetter::AddFloorPanelTemplate() { return ResourceTemplate("AddFloorPanelTemplate"); }
ResourceTemplate ResourceGetter::AddFloorPanelRow() { return ResourceTemplate("AddFloorPanelRow"); }
ResourceTemplate ResourceGetter::AdsorbingLineObject() { return ResourceTemplate("AdsorbingLineObject"); }
ResourceTemplate ResourceGetter::BreakPointMenuController() { return ResourceTemplate("BreakPointMenuController"); }
ResourceTemplate ResourceGetter::ChooseRobotListTemplate() { return ResourceTemplate("ChooseRobotListTemplate"); }
// The one getter whose method name and key differ: callers say ChooseDebugRobotMapTemplate, the
// archive is asked for "DebugPanel_Robot". A miss is logged under the latter, so search for that
// string when tracing one.
ResourceTemplate ResourceGetter::ChooseDebugRobotMapTemplate() { return ResourceTemplate("DebugPanel_Robot"); }
ResourceTemplate ResourceGetter::ChooseRobotMapGridTemplate() { return ResourceTemplate("ChooseRobotMapGridTemplate"); }
ResourceTemplate ResourceGetter::CreateFloorEntryButton() { return ResourceTemplate("CreateFloorEntryButton"); }
ResourceTemplate ResourceGetter::CreateFloorEntryPanel() { return ResourceTemplate("CreateFloorEntryPanel"); }
ResourceTemplate ResourceGetter::DecorationSelectBoxTemplate() { return ResourceTemplate("DecorationSelectBoxTemplate"); }
ResourceTemplate ResourceGetter::DecorationSelectBoxLeftTemplate() { return ResourceTemplate("DecorationSelectBoxLeftTemplate"); }
ResourceTemplate ResourceGetter::DeviceTemplate() { return ResourceTemplate("DeviceTemplate"); }
ResourceTemplate ResourceGetter::FlowLayoutSubView() { return ResourceTemplate("FlowLayoutSubView"); }
// Starts with a small letter, unlike its neighbours; the method, the key and the table's row all
// keep that form.
ResourceTemplate ResourceGetter::deviceToast() { return ResourceTemplate("deviceToast"); }
ResourceTemplate ResourceGetter::DragDecoration() { return ResourceTemplate("DragDecoration"); }
ResourceTemplate ResourceGetter::DragDevice() { return ResourceTemplate("DragDevice"); }
ResourceTemplate ResourceGetter::DragOpening() { return ResourceTemplate("DragOpening"); }
ResourceTemplate ResourceGetter::DragRoom() { return ResourceTemplate("DragRoom"); }
// Shares its name with the EditorSimpleAlert type. Inside ResourceGetter's own scope the plain
// name means this method, so code there has to qualify the type to reach it.
ResourceTemplate ResourceGetter::EditorSimpleAlert() { return ResourceTemplate("EditorSimpleAlert"); }
ResourceTemplate ResourceGetter::SelectUnitMenu() { return ResourceTemplate("SelectUnitMenu"); }
ResourceTemplate ResourceGetter::CopyFloorListController() { return ResourceTemplate("CopyFloorListController"); }
ResourceTemplate ResourceGetter::EditTargetSegmentBar() { return ResourceTemplate("EditTargetSegmentBar"); }
ResourceTemplate ResourceGetter::EditTargetToggle() { return ResourceTemplate("EditTargetToggle"); }
ResourceTemplate ResourceGetter::FloorCheckResultList() { return ResourceTemplate("FloorCheckResultList"); }
ResourceTemplate ResourceGetter::FloorMenueItem() { return ResourceTemplate("FloorMenueItem"); }
ResourceTemplate ResourceGetter::FullScreenButton() { return ResourceTemplate("FullScreenButton"); }
ResourceTemplate ResourceGetter::LeftUserGuideCard() { return ResourceTemplate("LeftUserGuideCard"); }
ResourceTemplate ResourceGetter::LoadErrorRetryView() { return ResourceTemplate("LoadErrorRetryView"); }
ResourceTemplate ResourceGetter::LoadingToast() { return ResourceTemplate("LoadingToast"); }
// The plain item and the five suffixed ones after it are separate templates with full keys of
// their own. A missing variant does not fall back to the plain item; it gives null.
ResourceTemplate ResourceGetter::MenuButtonItem() { return ResourceTemplate("MenuButtonItem"); }
ResourceTemplate ResourceGetter::MenuButtonItem_leftText() { return ResourceTemplate("MenuButtonItem_leftText"); }
ResourceTemplate ResourceGetter::MenuButtonItem_leftTextWithIcon() { return ResourceTemplate("MenuButtonItem_leftTextWithIcon"); }
ResourceTemplate ResourceGetter::MenuButtonItem_onlyIcon() { return ResourceTemplate("MenuButtonItem_onlyIcon"); }
ResourceTemplate ResourceGetter::MenuButtonItem_withIcon() { return ResourceTemplate("MenuButtonItem_withIcon"); }
ResourceTemplate ResourceGetter::MenuButtonItem_withIconAndBg() { return ResourceTemplate("MenuButtonItem_withIconAndBg"); }
ResourceTemplate ResourceGetter::NameLocationPanel() { return ResourceTemplate("NameLocationPanel"); }
ResourceTemplate ResourceGetter::NavigationBarImageButton() { return ResourceTemplate("NavigationBarImageButton"); }
ResourceTemplate ResourceGetter::NavigationBarTextButton() { return ResourceTemplate("NavigationBarTextButton"); }
ResourceTemplate ResourceGetter::NavigationShrinkTitle() { return ResourceTemplate("NavigationShrinkTitle"); }
ResourceTemplate ResourceGetter::NewUserGuideMenu() { return ResourceTemplate("NewUserGuideMenu"); }
ResourceTemplate ResourceGetter::PickMenuRowSubCell() { return ResourceTemplate("PickMenuRowSubCell"); }
ResourceTemplate ResourceGetter::PickMenuRowSubRoomCell() { return ResourceTemplate("PickMenuRowSubRoomCell"); }
ResourceTemplate ResourceGetter::PopupNavigationBar() { return ResourceTemplate("PopupNavigationBar"); }
ResourceTemplate ResourceGetter::RoomLengthHintView() { return ResourceTemplate("RoomLengthHintView"); }
ResourceTemplate ResourceGetter::RoomTemplate() { return ResourceTemplate("RoomTemplate"); }
ResourceTemplate ResourceGetter::RoundBackground() { return ResourceTemplate("RoundBackground"); }
ResourceTemplate ResourceGetter::SwitchFloorDeletePopup() { return ResourceTemplate("SwitchFloorDeletePopup"); }
ResourceTemplate ResourceGetter::SwitchFloorListTemplate() { return ResourceTemplate("SwitchFloorListTemplate"); }
ResourceTemplate ResourceGetter::SwitchRenderListTemplate() { return ResourceTemplate("SwitchRenderListTemplate"); }
ResourceTemplate ResourceGetter::SwitchDeviceSizeListTemplate() { return ResourceTemplate("SwitchDeviceSizeListTemplate"); }
ResourceTemplate ResourceGetter::ToolMenu() { return ResourceTemplate("ToolMenu"); }
ResourceTemplate ResourceGetter::ToolMenuHorizontal() { return ResourceTemplate("ToolMenuHorizontal"); }
ResourceTemplate ResourceGetter::TopToastGuideCard() { return ResourceTemplate("TopToastGuideCard"); }
ResourceTemplate ResourceGetter::BottomToastGuideCard() { return ResourceTemplate("BottomToastGuideCard"); }
ResourceTemplate ResourceGetter::ZentTrigger() { return ResourceTemplate("ZentTrigger"); }
ResourceTemplate ResourceGetter::Zent2DAlert() { return ResourceTemplate("Zent2DAlert"); }
ResourceTemplate ResourceGetter::Zent2DAlertButton() { return ResourceTemplate("Zent2DAlertButton"); }
ResourceTemplate ResourceGetter::Zent2DAlertWithButtons() { return ResourceTemplate("Zent2DAlertWithButtons"); }
ResourceTemplate ResourceGetter::UserGuideListController() { return ResourceTemplate("UserGuideListController"); }
ResourceTemplate ResourceGetter::WallLengthHintView() { return ResourceTemplate("WallLengthHintView"); }
ResourceTemplate ResourceGetter::WallTemplate() { return ResourceTemplate("WallTemplate"); }
// These three furniture templates stand apart from the thirty at the top. The table below keeps
// the same order, which makes it easy to compare the two lists row by row.
ResourceTemplate ResourceGetter::decorationCatLitterBox() { return ResourceTemplate("decorationCatLitterBox"); }
ResourceTemplate ResourceGetter::decorationPetHouse() { return ResourceTemplate("decorationPetHouse"); }
ResourceTemplate ResourceGetter::decorationVerticalAirConditioner() { return ResourceTemplate("decorationVerticalAirConditioner"); }

// Gives each getter above together with its method name, so that a caller can go through them in a
// loop, for instance to call Load() on every handle and find the names that miss. Walking the
// table alone loads nothing.
std::span<const ResourceGetter::NamedGetter> ResourceGetter::AllGetters() {
  // A new getter needs its row here and a higher count. A 110th row with the count still at 109
  // does not compile, but a getter left out of the table goes unnoticed, and a count raised
  // without a row leaves an empty last entry. The first column is the method name, not the archive
  // key: the ChooseDebugRobotMapTemplate row differs from its key "DebugPanel_Robot". The doubled
  // braces are for std::array and the plain array within it.
  static constexpr std::array<NamedGetter, 109> kGetters{{
      {"decorationBabyCrib", &ResourceGetter::decorationBabyCrib},
      {"decorationBathroomCabinet", &ResourceGetter::decorationBathroomCabinet},
      {"decorationBathtub", &ResourceGetter::decorationBathtub},
      {"decorationBedroomCombination", &ResourceGetter::decorationBedroomCombination},
      {"decorationBedsideTable", &ResourceGetter::decorationBedsideTable},
      {"decorationBookcase", &ResourceGetter::decorationBookcase},
      {"decorationChairs", &ResourceGetter::decorationChairs},
      {"decorationDesk1", &ResourceGetter::decorationDesk1},
      {"decorationDesk2", &ResourceGetter::decorationDesk2},
      {"decorationDiningTable", &ResourceGetter::decorationDiningTable},
      {"decorationDoubleBed", &ResourceGetter::decorationDoubleBed},
      {"decorationDoubleSofa", &ResourceGetter::decorationDoubleSofa},
      {"decorationEndTable1", &ResourceGetter::decorationEndTable1},
      {"decorationEndTable2", &ResourceGetter::decorationEndTable2},
      {"decorationKitchenCombination", &ResourceGetter::decorationKitchenCombination},
      {"decorationLivingRoomCombination", &ResourceGetter::decorationLivingRoomCombination},
      {"decorationMutiSofa", &ResourceGetter::decorationMutiSofa},
      {"decorationPlants", &ResourceGetter::decorationPlants},
      {"decorationRefrigerator", &ResourceGetter::decorationRefrigerator},
      {"decorationSectionalSofa", &ResourceGetter::decorationSectionalSofa},
      {"decorationShowerHead", &ResourceGetter::decorationShowerHead},
      {"decorationSingleBed", &ResourceGetter::decorationSingleBed},
      {"decorationSingleSofa", &ResourceGetter::decorationSingleSofa},
      {"decorationSquareTable", &ResourceGetter::decorationSquareTable},
      {"decorationSqureTeaTable", &ResourceGetter::decorationSqureTeaTable},
      {"decorationStaircase", &ResourceGetter::decorationStaircase},
      {"decorationToilet", &ResourceGetter::decorationToilet},
      {"decorationTVCabinet", &ResourceGetter::decorationTVCabinet},
      {"decorationWardrobe", &ResourceGetter::decorationWardrobe},
      {"decorationWashingMachine", &ResourceGetter::decorationWashingMachine},
      {"archway", &ResourceGetter::archway},
      {"archway_2d_template", &ResourceGetter::archway_2d_template},
      {"bay_window", &ResourceGetter::bay_window},
      {"bay_window_2d_template", &ResourceGetter::bay_window_2d_template},
      {"blinds", &ResourceGetter::blinds},
      {"casement_window", &ResourceGetter::casement_window},
      {"double_door", &ResourceGetter::double_door},
      {"double_door_2d_template", &ResourceGetter::double_door_2d_template},
      {"floor_to_ceiling_window", &ResourceGetter::floor_to_ceiling_window},
      {"OpeningDoorTemplate", &ResourceGetter::OpeningDoorTemplate},
      {"OpeningWindowTemplate", &ResourceGetter::OpeningWindowTemplate},
      {"single_door", &ResourceGetter::single_door},
      {"single_door_2d_template", &ResourceGetter::single_door_2d_template},
      {"sliding_door", &ResourceGetter::sliding_door},
      {"sliding_door_2d_template", &ResourceGetter::sliding_door_2d_template},
      {"AddFloorPanelTemplate", &ResourceGetter::AddFloorPanelTemplate},
      {"AddFloorPanelRow", &ResourceGetter::AddFloorPanelRow},
      {"AdsorbingLineObject", &ResourceGetter::AdsorbingLineObject},
      {"BreakPointMenuController", &ResourceGetter::BreakPointMenuController},
      {"ChooseRobotListTemplate", &ResourceGetter::ChooseRobotListTemplate},
      {"ChooseDebugRobotMapTemplate", &ResourceGetter::ChooseDebugRobotMapTemplate},
      {"ChooseRobotMapGridTemplate", &ResourceGetter::ChooseRobotMapGridTemplate},
      {"CreateFloorEntryButton", &ResourceGetter::CreateFloorEntryButton},
      {"CreateFloorEntryPanel", &ResourceGetter::CreateFloorEntryPanel},
      {"DecorationSelectBoxTemplate", &ResourceGetter::DecorationSelectBoxTemplate},
      {"DecorationSelectBoxLeftTemplate", &ResourceGetter::DecorationSelectBoxLeftTemplate},
      {"DeviceTemplate", &ResourceGetter::DeviceTemplate},
      {"FlowLayoutSubView", &ResourceGetter::FlowLayoutSubView},
      {"deviceToast", &ResourceGetter::deviceToast},
      {"DragDecoration", &ResourceGetter::DragDecoration},
      {"DragDevice", &ResourceGetter::DragDevice},
      {"DragOpening", &ResourceGetter::DragOpening},
      {"DragRoom", &ResourceGetter::DragRoom},
      {"EditorSimpleAlert", &ResourceGetter::EditorSimpleAlert},
      {"SelectUnitMenu", &ResourceGetter::SelectUnitMenu},
      {"CopyFloorListController", &ResourceGetter::CopyFloorListController},
      {"EditTargetSegmentBar", &ResourceGetter::EditTargetSegmentBar},
      {"EditTargetToggle", &ResourceGetter::EditTargetToggle},
      {"FloorCheckResultList", &ResourceGetter::FloorCheckResultList},
      {"FloorMenueItem", &ResourceGetter::FloorMenueItem},
      {"FullScreenButton", &ResourceGetter::FullScreenButton},
      {"LeftUserGuideCard", &ResourceGetter::LeftUserGuideCard},
      {"LoadErrorRetryView", &ResourceGetter::LoadErrorRetryView},
      {"LoadingToast", &ResourceGetter::LoadingToast},
      {"MenuButtonItem", &ResourceGetter::MenuButtonItem},
      {"MenuButtonItem_leftText", &ResourceGetter::MenuButtonItem_leftText},
      {"MenuButtonItem_leftTextWithIcon", &ResourceGetter::MenuButtonItem_leftTextWithIcon},
      {"MenuButtonItem_onlyIcon", &ResourceGetter::MenuButtonItem_onlyIcon},
      {"MenuButtonItem_withIcon", &ResourceGetter::MenuButtonItem_withIcon},
      {"MenuButtonItem_withIconAndBg", &ResourceGetter::MenuButtonItem_withIconAndBg},
      {"NameLocationPanel", &ResourceGetter::NameLocationPanel},
      {"NavigationBarImageButton", &ResourceGetter::NavigationBarImageButton},
      {"NavigationBarTextButton", &ResourceGetter::NavigationBarTextButton},
      {"NavigationShrinkTitle", &ResourceGetter::NavigationShrinkTitle},
      {"NewUserGuideMenu", &ResourceGetter::NewUserGuideMenu},
      {"PickMenuRowSubCell", &ResourceGetter::PickMenuRowSubCell},
      {"PickMenuRowSubRoomCell", &ResourceGetter::PickMenuRowSubRoomCell},
      {"PopupNavigationBar", &ResourceGetter::PopupNavigationBar},
      {"RoomLengthHintView", &ResourceGetter::RoomLengthHintView},
      {"RoomTemplate", &ResourceGetter::RoomTemplate},
      {"RoundBackground", &ResourceGetter::RoundBackground},
      {"SwitchFloorDeletePopup", &ResourceGetter::SwitchFloorDeletePopup},
      {"SwitchFloorListTemplate", &ResourceGetter::SwitchFloorListTemplate},
      {"SwitchRenderListTemplate", &ResourceGetter::SwitchRenderListTemplate},
      {"SwitchDeviceSizeListTemplate", &ResourceGetter::SwitchDeviceSizeListTemplate},
      {"ToolMenu", &ResourceGetter::ToolMenu},
      {"ToolMenuHorizontal", &ResourceGetter::ToolMenuHorizontal},
      {"TopToastGuideCard", &ResourceGetter::TopToastGuideCard},
      {"BottomToastGuideCard", &ResourceGetter::BottomToastGuideCard},
      {"ZentTrigger", &ResourceGetter::ZentTrigger},
      {"Zent2DAlert", &ResourceGetter::Zent2DAlert},
      {"Zent2DAlertButton", &ResourceGetter::Zent2DAlertButton},
      {"Zent2DAlertWithButtons", &ResourceGetter::Zent2DAlertWithButtons},
      {"UserGuideListController", &ResourceGetter::UserGuideListController},
      {"WallLengthHintView", &ResourceGetter::WallLengthHintView},
      {"WallTemplate", &ResourceGetter::WallTemplate},
      {"decorationCatLitterBox", &ResourceGetter::decorationCatLitterBox},
      {"decorationPetHouse", &ResourceGetter::decorationPetHouse},
      {"decorationVerticalAirConditioner", &ResourceGetter::decorationVerticalAirConditioner},
  }};
  // The span only points at the table and copies nothing. It stays valid after the return because
  // the array is static; with an ordinary local array it would dangle.
  return kGetters;
}

}  // namespace quill
