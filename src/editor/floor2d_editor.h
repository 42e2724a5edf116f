// The floor-plan editor of one screen orientation: the chrome around the 3D view and the 2D
// editing pages. Two instances live in the scene (landscape and portrait); callers reach the one
// of the current orientation through AppController::CurrentFloor2DEditor. An instance holds
// widget references and caches only: the view state lives in the controller and the editing
// state in the data context, so nothing is lost when the orientation swaps the instances.
//
// One engine component, split over files by concern:
//   floor2d_editor.cpp          construction, start-up, teardown, dashboard contexts, the version
//                               check, the root view, page and popup restore, delayed routines;
//   floor2d_editor_pages.cpp    view modes, edit targets, layout, edit entry, preview, Back and
//                               leaving;
//   floor2d_editor_undo.cpp     undo and redo buttons and the tracing of element drags;
//   user_guides.cpp             the once-per-user rule, the guides and their page stack;
//   option_lists.cpp            the display-quality and icon-size lists;
//   floor_check_views.cpp       the check button, Save rule and check-result list;
//   guide_bubbles.cpp           the guide list, hint cards, toasts and destroyAllBubble;
//   floor2d_editor_alarm.cpp    the side menu and alarm marks the editor drives, and the 3D
//                               camera's pose around the preview;
//   robot_import/flow/          the robot map import's entry, popups and Generate.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_controller/controller_editor.h"
#include "app_controller/edit_dispatch_editor.h"
#include "app_controller/element_edit_editor.h"
#include "editor/editor_guide_ui.h"
#include "editor/navigation_bar.h"
#include "engine/base/events.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/selectable.h"
#include "host/analytics.h"
#include "host/host_records.h"
#include "store/stash_command.h"
#include "store/store_interfaces.h"

namespace quill {

class AppController;
class ALDataContext;
class BaseActionElement;
class LinearWallModel;
class Floor2DEditorGestureLogic;
class EditorMenus;
class ToolMenu;
class MultiGraphicsButton;
class CopyFloorCellItem;
class SwitchFloorListItem;
class MatchedRoomNameCellItem;
struct FloorsAndRoomsState;
enum class CreateFloorEntryType : int;
class LocationModel;
struct ChooseRobotListItem;
struct NativeRobotMap;
class NewUserGuideMenu;
class SelectUnitMenu;
class PickMenu;
class PickOpeningMenuRowSubItem;
class PickRoomMenuRowSubItem;
class LocationModel;
class ZentTrigger;
class AlarmManager;
class LeftSideMenuneMgr;
class FreeCamera;
struct DragToAddSteps;
enum class OpeningType : int;

class Floor2DEditor final : public engine::Component,
                            public IControllerEditor,
                            public IStoreEditor,
                            public IEditDispatchEditor,
                            public IElementEditEditor {
 public:
  Floor2DEditor();
  ~Floor2DEditor() override;

  // ---- Scene references (one set per instance; each may be missing)
  engine::Ref<engine::SceneObject> mainCanvasContainer;
  engine::Ref<engine::SceneObject> canvas2DContainer;
  // Where the guide pages, hint cards and guide toasts go, above every popup; unset, they go
  // where the popups of the same kind go (mainCanvasContainer or canvas2DContainer).
  engine::Ref<engine::SceneObject> guideCanvasContainer;
  engine::Ref<engine::SceneObject> navigationBar;
  // The navigation bar's buttons: back, preview (opens the preview), save (the preview from Save).
  engine::Ref<engine::Button> backButton;
  engine::Ref<engine::Button> saveButton;
  engine::Ref<engine::SceneObject> editBtn;
  engine::Ref<engine::SceneObject> leavePreviewBtn;
  engine::Ref<engine::SceneObject> previewTitle;
  engine::Ref<engine::Text> previewTitleText;
  engine::Ref<engine::SceneObject> previewSaveBtn;
  // The object carrying the dashboard's side menu (LeftSideMenuneMgr).
  engine::Ref<engine::SceneObject> leftSideMenue;
  // The floors' alarm marks; unset, the one on mainCanvasContainer is taken at start-up.
  engine::Ref<AlarmManager> alarmManager;
  engine::Ref<engine::SceneObject> previewButton;
  engine::Ref<engine::SceneObject> storageAreaRef;
  engine::Ref<MultiGraphicsButton> undoButton;
  engine::Ref<MultiGraphicsButton> redoButton;
  engine::Ref<MultiGraphicsButton> deviceIconSettingBtn;
  // The device drags' delete drop area (hidden unless a device is dragged).
  engine::Ref<ZentTrigger> dustBinAreaRef;
  // Objects live only in 2D editing: the edit grid and background planes and the finger selectors.
  std::vector<engine::Ref<engine::SceneObject>> editModeObjects;
  // The edit-target bar's three segments (Floor, Decoration, Device).
  std::vector<engine::Ref<engine::Button>> editTargetSegments;

  // The navigation bar and edit-target bar components (navigation_bar.h).
  EditorBars bars;

  // ---- Own state
  StorageMap storageSceneObjectsMap;
  std::optional<int64_t> leaveEditorTimeSpan;
  std::function<void()> exitImportFromRobotAction;
  std::vector<engine::Ref<engine::SceneObject>> showingUserGuideMenus;
  engine::Ref<engine::SceneObject> furnitureGuideBubble;
  engine::Ref<engine::SceneObject> selectDeviceGuideBubble;
  engine::Ref<engine::SceneObject> topToastGuideBubble;
  engine::Ref<engine::SceneObject> bottomToastGuideBubble;
  // The create-floor entry panel; null when none was made.
  engine::Ref<engine::SceneObject> _createFloorEntryPanel;

  // ---- Pick menu (pick_menu_refill.cpp); made on first use under the 2D canvas container
  engine::Ref<PickMenu> pickMenu;
  static constexpr float kDoorsHeight = 2;
  PickMenu* EnsurePickMenu();
  int currentMenuRowNum() const;
  void setCurrentMenuRowNum(int value);
  void RefreshPickMenu(bool backToTop);
  // The room tab from the host's locations: rebinding by name, then the unplaced ones.
  void FillPickRoomMenu(std::vector<std::shared_ptr<LocationModel>> locations, bool backToTop);
  void RefreshPickOpeningMenu(bool backToTop);
  void RefreshPickDeviceMenu(bool backToTop) override;
  void PickMenuTriggerClicked(ZentTrigger& trigger);
  void InflateAllMatchedDevices();
  void RemoveAllDevices();
  void showPickMenuClickToast();
  // Ends a drag from the menu as a cancel (canvas swap, leaving, a new context).
  void CancelPickMenuDrag();
  std::shared_ptr<PickRoomMenuRowSubItem> CreatePickRoomRowSubItem(const std::string& name,
                                                                   std::shared_ptr<LocationModel> location, bool isExist);
  std::shared_ptr<PickOpeningMenuRowSubItem> CreatePickOpeningRowSubItem(const std::string& name, OpeningType type,
                                                                         const std::string& prefabID, engine::Vector2 size);
  // The host's rooms as locations (rooms without name or ID, and repeated IDs, left out); on a
  // failure an empty list and the error.
  static void FetchAllLocationList(
      std::function<void(std::vector<std::shared_ptr<LocationModel>>, std::optional<Error>)> callBackAction);
  // The controller's opening and device drag steps for the drag-to-add listeners.
  static void WireDragToAddControllerSteps(DragToAddSteps& steps);

  // ---- IControllerEditor / IFloorEditor
  void EditButtonClicked() override;
  void BackButtonClicked() override;
  engine::SceneObject* editorObject() override { return &gameObject(); }
  bool isStarted() const override { return isStarted_; }
  void StartIfNeeded() override;
  bool previewSaveButtonActive() const override;
  void SwitchToMainPage() override;
  void SwitchToEditPage() override;
  void SwitchToPreviewPage(bool fromSave) override;
  void HideAllMenu() override;
  void DestroyAllPopupController() override;
  void RefreshPickRoomOpeningMenu(bool backToTop) override;
  void RefreshPickDecorationMenu(bool backToTop) override;
  void SetupChildrenActive() override;
  void SetupChildrenActiveAfterReload(FloorDisplayer* viewToLayOut) override;
  void LayoutWhenChanged() override;
  void RefreshSaveButtonIfNeed() override;
  void RefreshEditTargetSegmentBar() override;
  void AlarmManagerDeviceUpdate(const std::vector<std::shared_ptr<FloorModel>>& floors) override;

  // ---- IPlanEditor
  StorageMap& storageSceneObjects() override { return storageSceneObjectsMap; }
  engine::SceneObject* storageArea() override { return storageAreaRef.get(); }
  std::vector<engine::SceneObject*> Create3DDoorWindows(const std::vector<OpeningPlacement>& openingsList) override;
  std::optional<int64_t>& LeaveEditorTimeSpan() override { return leaveEditorTimeSpan; }
  void destroyAllBubble() override;
  void ShowtopToastUserGuideBubble(const std::string& title) override;
  void ShowBottomToastUserGuideBubble() override;
  void HidenMenu(ToolMenuCategory category) override;

  // ---- IElementEditEditor (floor2d_editor_element_edit.cpp)
  std::string ToolMenuObjectName(ToolMenu* toolMenu) override;
  void HideToolMenu(ToolMenu* toolMenu, bool animated) override;
  bool DeselectParentMenuButton(ToolMenu* toolMenu, int index) override;
  ZentTrigger* dustBinArea() override { return dustBinAreaRef.get(); }
  engine::Vector2 dustBinScreenPosition() override;
  void SetDustBinShown(bool shown) override;

  // ---- IStoreEditor
  void SwitchSelectedFloorToIndex(int index, bool onlySwitchFloor) override;
  void RefreshPickRoomMenu(bool backToTop) override;
  void RefreshUndoRedoButtons() override;
  void RefreshFloorCheckUIs(bool forceShow) override;
  void DestroyFloorCheckResultUIs() override;
  void LeaveEditor(bool dontClearCache, bool useLastFloorIndex) override;

  // ---- Dashboard contexts and the root view
  void OnDashboardContextUpdate(const DashboardContext* fromContext, const DashboardContext& toContext);
  void oldDashboardContextUpdate(const DashboardContext& context);
  void checkBuildModelVersion();
  void ShowRootView(int lastFloorIndex);
  void UpdateViewColor(bool isDarkMode);
  void RestorePopupController();
  // Waits `time` seconds of scene time, then runs `task` once.
  void ExecuteAfterTime(double time, std::function<void()> task);
  // Waits `delayTime` seconds, then destroys `obj` (when still there).
  void DelayDestory(double delayTime, engine::SceneObject* obj);

  // ---- Pages and modes
  void SwitchToPreviewMode(BuildingPreviewMode previewMode);
  void SwitchToEditTarget(EditTarget toEditTarget);
  void EditMenuClicked(EditTarget editTarget);
  void setCurrentPageByEditTarget(EditTarget editTarget);
  void DeselectAll();
  // Clears both finger selections (no bubble or list is touched).
  void DeselectElements();
  // destroyAllBubble, with or without hiding the floor list.
  void DestroyBubblesAndLists(bool hideFloorList);
  // Removes the hint cards beside the pick menu (add-room, furniture, device): an option list
  // opened while one shows would otherwise open under it, the hint's moment having passed.
  void DestroyHintCards();
  void PreviewButtonClicked(bool fromSave);
  void OnEnterPreview(int focusFloorIndex);

  // ---- The bars' handlers (floor2d_editor_bars.cpp)
  void SwitchFloorToggleChanged(bool isOn);
  void ShowGuideButtonClicked();
  void GuideListBackgroundClicked();
  void EditTargetChanged(EditTarget target);
  void FloorCheckButtonClicked();
  // Undo and redo are shown in 2D editing on the Floor and Decoration targets only.
  bool UndoRedoShownByPage() const;

  // ---- Undo and redo
  void UndoEdit();
  void RedoEdit();
  void ShowUndoRedoButtons(bool show);
  static bool NeedTraceEditCommandPanningElement(BaseActionElement* element);
  // The gesture logic's pan-begin and pan-end handlers: one undo step per traced drag.
  void TraceElementPanBegin(BaseActionElement* element);
  void TraceElementPanEnd(BaseActionElement* element);
  // Whether an element drag's undo step is open.
  bool isTracingPan() const { return tracedElement_ != nullptr; }
  // How often the controls were wired (once per instance).
  int wiredCount() const { return wiredCount_; }

  // ---- Tool menus, guides and naming
  void ShowMenu(ToolMenuCategory category) override;
  void HideMenu(ToolMenuCategory category, ToolMenu* toolMenu);
  ToolMenu* CreateMenu(const std::string& name, ToolMenuClickDelegate toolMenuClickDelegate);
  void RefreshWallOperationMenu(const std::shared_ptr<LinearWallModel>& wall) override;
  // The tool menus of this instance (editor_menus.cpp).
  EditorMenus& menus();
  void ShowFirstSelectRoomGuideIfNeed(bool force) override;
  void ShowSelectWallGuideIfNeed(bool force) override;
  void SyncAppDashboardLocations();
  void ShowAllUserGuideMenu(bool hideLeftIcon, std::function<void()> done);
  void HideCreateFloorEntryPanel();
  void ShowtopToast3DUserGuideBubble();

  // ---- Guides, option lists, check list, guide list and hint cards (user_guides.cpp,
  //      option_lists.cpp, floor_check_views.cpp, guide_bubbles.cpp)
  EditorGuideUi guideUi;
  // Runs `action` once per user and key (the flag is stored as it runs); forceApply runs it
  // without reading or writing the flag.
  void UserGuideApplyOnceForKey(const std::string& key, const std::function<void()>& action, bool forceApply = false);
  void DelayShowTabUserGuideIfNeed();
  void ShowTabUserGuideIfNeed();
  void ShowRobotRoomGuideIfNeed(bool isFromList);
  void ShowAddRoomGuideIfNeed(bool isFromList);
  void ShowNoRoomAreaGuideIfNeed(bool isFromList);
  void ShowSelectFurnitureGuideIfNeed(bool isFromList);
  void ShowNextUserGuideMenu(bool needHideLeftIcon, std::function<void()> guideDoneAction);
  void DismissGuideDialog();
  // Next and Back of a page (its main and back buttons).
  void GuideNext(engine::SceneObject* pageView);
  void GuidePageBack(NewUserGuideMenu& page);
  void UnitPageBack(SelectUnitMenu& page);
  // Every page view of the guide, and a page waiting for its delayed removal, destroyed now.
  void DestroyAllUserGuideMenus();
  void showOrHideRenderListView();
  void ShowSwitchRenderList();
  void HideSwitchRenderList();
  void ReloadRenderUIs();
  void ShowSwitchDeviceIconSizeList();
  void HideDeviceIconSizeList();
  void ReloadDeviceIconSizeUIs();
  void ShowDeviceIconSettingButtons(bool show);
  void ShowFloorCheckResultList();
  void HideFloorCheckResultList();
  bool isFloorCheckResultListShowing() const;
  void ReloadFloorCheckResultList();
  std::vector<std::shared_ptr<UserGuideCellItem>> CreateUserGuideCellItems();
  void UserGuideDidSelectDelegate(const std::shared_ptr<UserGuideCellItem>& item);
  // The navigation bar's guide button: the guide list without animation, undo and redo hidden.
  void ShowUserGuideList();
  void HideUserGuideList();
  void ShowBottomToastUserGuideBubble(const std::string& title);
  void ShowaddRoomGuideUserGuideBubble();
  void ShowFurnitureGuideBubble();
  void ShowDeviceGuideBubble();

  // ---- Floors and rooms (floor_list_editor.cpp, add_floor_editor.cpp, name_location_editor.cpp)
  void ShowSwitchFloorList();
  void HideSwitchFloorList();
  void ReloadSwitchFloorUIs();
  void DeleteFloor(const std::shared_ptr<FloorModel>& floor);
  // The floor list's callbacks.
  void FloorItemDidClick(const SwitchFloorListItem& item);
  void FloorItemNameOnEndEdit(const SwitchFloorListItem& item, const std::string& text);
  void FloorItemDeleteDidClick(const SwitchFloorListItem& item);
  void FloorListReorderCompletion(const std::vector<std::shared_ptr<SwitchFloorListItem>>& rows);
  void ShowCreateFloorEntryPanel();
  void CreateFloorEntryClicked(CreateFloorEntryType type);
  void ShowAddFloorPannel();
  void ShowCopyListController();
  std::vector<std::shared_ptr<CopyFloorCellItem>> CreateCopyFloorCellItems(const std::string& selectedFloor) const;
  std::shared_ptr<FloorModel> GetFloorModelFromName(const std::string& name) const;
  void CopyFloorDidSelectDelegate(const CopyFloorCellItem& item);
  void ShowRenameLocationPanel() override;
  void ShowCustomRoomNameLocationPanel();
  void ShowNameLocationPanel(std::function<void(std::shared_ptr<LocationModel>)> callback,
                             std::function<void()> disappearCallback, bool isRenaming, bool needBind,
                             const std::string& originName);
  void DisappearRenameLocationPanel();
  void MatchedRoomNameSelectDidChangedDelegate(const MatchedRoomNameCellItem& item);
  void flowClickDelegate(const std::string& name);
  // The open floor list, add-floor panel, copy list and name panel (null when none).
  FloorsAndRoomsState& floorsAndRooms();
  // Destroys the add-floor panel, the copy list and the name panel (the floor list stays).
  void DestroyFloorsAndRoomsPopups();

  // ---- Robot map import (robot_import/flow/robot_import_entry.cpp)
  // The entry: opens the robot list, or straight the map grid when the last robot-list load found
  // exactly one robot. The create-floor entry passes isFromRoot true and an exit action that leaves
  // the editor; the add-floor panel passes false and an action that does nothing. Back out of the
  // workflow runs the exit action.
  void GotoChooseRobotDeviceOrRobotMap(std::function<void()> exitAction, bool isFromRoot);
  // Opens the robot list afresh (it loads itself) under mainCanvasContainer.
  void ShowChooseRobotListController(bool withAnimation);
  // Opens the map grid of one robot; entryFromRoot: opened without the robot list, so Back ends
  // the workflow instead of returning to the list.
  void ShowChooseMapGridController(const ChooseRobotListItem& item, bool entryFromRoot);
  void ExitImportFromRobotProcess();
  // Generate: destroys the popups and imports the map into a new current floor. False (logged)
  // when no floor could be added.
  bool ChooseRobotMapDelegate(const NativeRobotMap& selectedMap);
  // A debug entry nothing calls: the parser's tuning panel, whose Create imports the map.
  void ChooseRobotMapDelegateTest(const NativeRobotMap& selectedMap);
  // The open popups' objects (null when closed).
  engine::Ref<engine::SceneObject> chooseRobotListController;
  engine::Ref<engine::SceneObject> chooseMapGridController;

  // ---- The dashboard chrome (floor2d_editor_alarm.cpp)
  LeftSideMenuneMgr* sideMenu() const;
  // The side menu's floor list of the building's floors with `selected` chosen (empty without a
  // building); the menu chooses the floor through the controller. Without a menu the floor is
  // chosen directly.
  void SetSideMenuFloorList(int selected);
  // The preview's floor list; it enters the preview of `selected`.
  void SetSideMenuPreviewFloorList(int selected);
  // The gesture logic on this object; null until start-up.
  Floor2DEditorGestureLogic* gestureLogic() const { return _2DGestureLogic; }

 protected:
  void Start() override { StartIfNeeded(); }
  void Update() override;
  void OnDestroy() override;

 private:
  AppController* controller() const;
  ALDataContext* context() const;
  // The steps every path into editing shares: the host hears of it and the cache timer runs.
  void EnterEditMode();
  // The controls for the page and the floor views laid out: all of them, or only `onlyView`.
  void SetupChildrenActive(bool allViews, FloorDisplayer* onlyView);
  void Report(const std::string& action, AnalyticsDict dict);
  // The alarm marks and the side menu (floor2d_editor_alarm.cpp).
  void ShowAlarmFlash(bool show);
  // The side menu's refresh and render buttons, shown in the main 3D view only.
  void LayoutSideMenuForMode(BuildingPreviewMode previewMode);
  // The 3D camera: null when the scene has none.
  FreeCamera* freeCamera3D() const;
  // Remembers the 3D camera's pose; `cacheForLookDown` also keeps it as the pose the top-down
  // view returns to (not while the view looks down).
  void SaveCameraPose(bool cacheForLookDown);
  // Turns the 3D camera to the data context's top-down state when the side menu differs, then
  // restores the remembered pose.
  void AlignLookDownAndRestorePose();
  void WirePickMenuListeners(PickMenu& menu);
  void SubscribeDeviceOutcome(PickMenu& menu);
  void LinkPickMenuToGuides(PickMenu& menu);
  void BindPickMenuTriggers(PickMenu& menu);
  static void Show(const engine::Ref<engine::SceneObject>& object, bool show);
  // The parent of a guide view: the guide container when there is one, else `fallback`, else the
  // editor's own object.
  engine::SceneObject* guideParent(const engine::Ref<engine::SceneObject>& fallback) {
    if (engine::SceneObject* guides = guideCanvasContainer.get()) return guides;
    return fallback ? fallback.get() : &gameObject();
  }
  void SetupUserActions();
  // The bars' part of the wiring: adopts the bars' buttons and wires the rest of the controls.
  void SetupBarActions();
  // The preview's leave button, title and (from Save only) save button.
  void ShowPreviewChrome(bool fromSave);

  bool isStarted_ = false;
  int wiredCount_ = 0;
  ALDataContext* abstractLayer = nullptr;
  Floor2DEditorGestureLogic* _2DGestureLogic = nullptr;
  BaseActionElement* tracedElement_ = nullptr;
  engine::Ref<engine::Component> tracedRef_;
  engine::Event<bool>::Id themeHandler_ = 0;
  struct Delayed {
    double due;
    std::function<void()> task;
  };
  std::vector<Delayed> delayed_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::unique_ptr<EditorMenus> menus_;
  // The string table the built tool menus read.
  const void* menuTable_ = nullptr;
  std::shared_ptr<FloorsAndRoomsState> floorsAndRooms_;
};

}  // namespace quill
