// The resource archive's typed loaders, the named resource handles and the catalogue of named
// template getters through which screens and scene elements ask for their templates.
//
// Lookups go to the one open archive (ResourceManager::mainBundle) by exact name and kind. A miss,
// or any lookup while no archive is open, logs "load resource fail : <kind word> - <name>" and
// gives none. Templates are the C++ builders registered by name; callers instantiate them.
// Main thread only.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/archive.h"
#include "engine/assets/template_registry.h"
#include "engine/scene/material.h"
#include "engine/scene/texture.h"

namespace quill {

// A named asset of the archive; the concrete handles load their own kind.
class ResourceElem {
 public:
  explicit ResourceElem(std::string name) : _name(std::move(name)) {}
  virtual ~ResourceElem() = default;
  const std::string& ResourceName() const { return _name; }

 protected:
  std::string _name;
};

class ResourceTemplate : public ResourceElem {
 public:
  using ResourceElem::ResourceElem;
  // The builder of the handle's name, or null (logged).
  const engine::TemplateBuilder* Load() const;
};

class ResourceSprite : public ResourceElem {
 public:
  using ResourceElem::ResourceElem;
  std::shared_ptr<engine::Sprite> Load() const;
};

class ResourceMaterial : public ResourceElem {
 public:
  using ResourceElem::ResourceElem;
  std::shared_ptr<engine::Material> Load() const;
};

class ResourceVideo : public ResourceElem {
 public:
  using ResourceElem::ResourceElem;
  std::shared_ptr<const std::vector<uint8_t>> Load() const;
};

// Runs `builder` under `parent` (the scene root when null); null for a null builder.
engine::SceneObject* InstantiateTemplate(const engine::TemplateBuilder* builder, engine::Scene& scene,
                                         engine::SceneObject* parent = nullptr);

class ResourceGetter {
 public:
  // ---- Typed loaders: the asset, or none and the miss line.
  static const engine::TemplateBuilder* LoadTemplate(std::string_view name);
  static std::shared_ptr<engine::Sprite> LoadSprite(std::string_view name);
  static std::shared_ptr<engine::Material> LoadMaterial(std::string_view name);
  static std::shared_ptr<const std::vector<uint8_t>> LoadVideo(std::string_view name);
  static std::shared_ptr<const engine::TextAsset> LoadTextAsset(std::string_view name);

  // ---- Named template getters: each makes a fresh handle named like the getter, except
  // ChooseDebugRobotMapTemplate, whose asset is "DebugPanel_Robot".
  static ResourceTemplate decorationBabyCrib();
  static ResourceTemplate decorationBathroomCabinet();
  static ResourceTemplate decorationBathtub();
  static ResourceTemplate decorationBedroomCombination();
  static ResourceTemplate decorationBedsideTable();
  static ResourceTemplate decorationBookcase();
  static ResourceTemplate decorationChairs();
  static ResourceTemplate decorationDesk1();
  static ResourceTemplate decorationDesk2();
  static ResourceTemplate decorationDiningTable();
  static ResourceTemplate decorationDoubleBed();
  static ResourceTemplate decorationDoubleSofa();
  static ResourceTemplate decorationEndTable1();
  static ResourceTemplate decorationEndTable2();
  static ResourceTemplate decorationKitchenCombination();
  static ResourceTemplate decorationLivingRoomCombination();
  static ResourceTemplate decorationMutiSofa();
  static ResourceTemplate decorationPlants();
  static ResourceTemplate decorationRefrigerator();
  static ResourceTemplate decorationSectionalSofa();
  static ResourceTemplate decorationShowerHead();
  static ResourceTemplate decorationSingleBed();
  static ResourceTemplate decorationSingleSofa();
  static ResourceTemplate decorationSquareTable();
  static ResourceTemplate decorationSqureTeaTable();
  static ResourceTemplate decorationStaircase();
  static ResourceTemplate decorationToilet();
  static ResourceTemplate decorationTVCabinet();
  static ResourceTemplate decorationWardrobe();
  static ResourceTemplate decorationWashingMachine();
  static ResourceTemplate archway();
  static ResourceTemplate archway_2d_template();
  static ResourceTemplate bay_window();
  static ResourceTemplate bay_window_2d_template();
  static ResourceTemplate blinds();
  static ResourceTemplate casement_window();
  static ResourceTemplate double_door();
  static ResourceTemplate double_door_2d_template();
  static ResourceTemplate floor_to_ceiling_window();
  static ResourceTemplate OpeningDoorTemplate();
  static ResourceTemplate OpeningWindowTemplate();
  static ResourceTemplate single_door();
  static ResourceTemplate single_door_2d_template();
  static ResourceTemplate sliding_door();
  static ResourceTemplate sliding_door_2d_template();
  static ResourceTemplate AddFloorPanelTemplate();
  static ResourceTemplate AddFloorPanelRow();
  static ResourceTemplate AdsorbingLineObject();
  static ResourceTemplate BreakPointMenuController();
  static ResourceTemplate ChooseRobotListTemplate();
  static ResourceTemplate ChooseDebugRobotMapTemplate();
  static ResourceTemplate ChooseRobotMapGridTemplate();
  static ResourceTemplate CreateFloorEntryButton();
  static ResourceTemplate CreateFloorEntryPanel();
  static ResourceTemplate DecorationSelectBoxTemplate();
  static ResourceTemplate DecorationSelectBoxLeftTemplate();
  static ResourceTemplate DeviceTemplate();
  static ResourceTemplate FlowLayoutSubView();
  static ResourceTemplate deviceToast();
  static ResourceTemplate DragDecoration();
  static ResourceTemplate DragDevice();
  static ResourceTemplate DragOpening();
  static ResourceTemplate DragRoom();
  static ResourceTemplate EditorSimpleAlert();
  static ResourceTemplate SelectUnitMenu();
  static ResourceTemplate CopyFloorListController();
  static ResourceTemplate EditTargetSegmentBar();
  static ResourceTemplate EditTargetToggle();
  static ResourceTemplate FloorCheckResultList();
  static ResourceTemplate FloorMenueItem();
  static ResourceTemplate FullScreenButton();
  static ResourceTemplate LeftUserGuideCard();
  static ResourceTemplate LoadErrorRetryView();
  static ResourceTemplate LoadingToast();
  static ResourceTemplate MenuButtonItem();
  static ResourceTemplate MenuButtonItem_leftText();
  static ResourceTemplate MenuButtonItem_leftTextWithIcon();
  static ResourceTemplate MenuButtonItem_onlyIcon();
  static ResourceTemplate MenuButtonItem_withIcon();
  static ResourceTemplate MenuButtonItem_withIconAndBg();
  static ResourceTemplate NameLocationPanel();
  static ResourceTemplate NavigationBarImageButton();
  static ResourceTemplate NavigationBarTextButton();
  static ResourceTemplate NavigationShrinkTitle();
  static ResourceTemplate NewUserGuideMenu();
  static ResourceTemplate PickMenuRowSubCell();
  static ResourceTemplate PickMenuRowSubRoomCell();
  static ResourceTemplate PopupNavigationBar();
  static ResourceTemplate RoomLengthHintView();
  static ResourceTemplate RoomTemplate();
  static ResourceTemplate RoundBackground();
  static ResourceTemplate SwitchFloorDeletePopup();
  static ResourceTemplate SwitchFloorListTemplate();
  static ResourceTemplate SwitchRenderListTemplate();
  static ResourceTemplate SwitchDeviceSizeListTemplate();
  static ResourceTemplate ToolMenu();
  static ResourceTemplate ToolMenuHorizontal();
  static ResourceTemplate TopToastGuideCard();
  static ResourceTemplate BottomToastGuideCard();
  static ResourceTemplate ZentTrigger();
  static ResourceTemplate Zent2DAlert();
  static ResourceTemplate Zent2DAlertButton();
  static ResourceTemplate Zent2DAlertWithButtons();
  static ResourceTemplate UserGuideListController();
  static ResourceTemplate WallLengthHintView();
  static ResourceTemplate WallTemplate();
  static ResourceTemplate decorationCatLitterBox();
  static ResourceTemplate decorationPetHouse();
  static ResourceTemplate decorationVerticalAirConditioner();

  // Every getter with its own name, in catalogue order.
  struct NamedGetter {
    std::string_view getterName;
    ResourceTemplate (*get)();
  };
  static std::span<const NamedGetter> AllGetters();
};

}  // namespace quill
