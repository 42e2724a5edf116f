// The scene's one controller: start-up inside the host and the host hand-over, the building and
// its floor views, pages and view modes, the canvas swap and the building version alert.
//
// One engine component, split over files by concern:
//   app_controller.cpp           construction, activation, start, frames, pause/resume, teardown,
//                                the engine log hook, the furniture catalogue, dashboard contexts;
//   app_controller_floors.cpp    building reload, floor views, floor choice and slide, the
//                                unsaved-edits check and its timer;
//   app_controller_modes.cpp     pages, view modes, edit target and the canvas swap;
//   app_controller_version.cpp   the building version alert;
//   app_controller_camera2d.cpp  the 2D plan camera: zoom and its limits, screen mapping, the
//                                valid area, fit and align, the resize check, the edit grid;
//   render_quality.cpp           render quality levels and the after-frame frame-rate monitor;
//   opening_drag.cpp             door and window drags, pushes, rooms, resizing, the re-snap;
//   furniture_drag.cpp           furniture turns, scaling, moves and rooms;
//   operation_menus.cpp          the tool menus' click handlers and their undo wrapper;
//   device_drag.cpp              device icon drags, the move dialogs, the location look-ups;
//   app_controller_pending.cpp   members whose behaviour belongs to later work (cameras and zoom,
//                                render quality, devices, dispatch, snapping, menus): they keep
//                                their names and do the least that is safe.
//
// Main thread only, except HandleApplicationLog (any thread) and the cache timer's tick (a worker
// thread; it only enqueues).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "app_controller/controller_editor.h"
#include "app_controller/element_drag_state.h"
#include "engine/assets/model_resource_config.h"
#include "engine/assets/template_registry.h"
#include "engine/base/events.h"
#include "engine/base/log.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/ease.h"
#include "engine/tween/routine.h"
#include "floor_scene/base_action_element.h"
#include "floor_scene/plan_interfaces.h"
#include "geometry/adsorb_translate_executor.h"
#include "host/app_interfaces.h"
#include "host/host_records.h"
#include "host/multi_platform_api.h"
#include "services/live_string_table.h"
#include "services/native_device_list_fetcher.h"
#include "store/al_data_context.h"
#include "store/cache_refresh_timer.h"
#include "store/store_interfaces.h"

namespace engine {
class Camera;
class Light;
class Material;
}  // namespace engine

namespace quill {

class BaseActionElement;
class BaseCollectionViewDataSource;
class BasePopupControl;
class BuildingModel;
class DeviceElement;
class DeviceModel;
class FloorModel;
class FloorDisplayer;
class LinearWallModel;
class LocationModel;
class OpeningElement;
class RoomModel;
class RoomController;
class WallElement;
struct ClickedWallResult;
struct Segment2;

enum class BDModelVersionToastType : int { loadNoModelLUVHighToast = 0, loadLUVLowToast = 1, loadLUVHighToast = 2 };

class AppController final : public engine::Component,
                            public IAppController,
                            public IStoreController,
                            public IPlanController {
 public:
  // ---- Construction constants
  static constexpr int FLOOR_INDEX_INVALID = -1000;
  static constexpr float floorMoveDuration = 0.75f;
  static constexpr float RealBuildingSizePerPixel = 1.0f / 140.0f;
  static constexpr float floor2DScaleMax = 4;
  static constexpr float kFloor2DScaleMinDefault = 0.25f;
  static constexpr int kActivationTargetFrameRate = 45;
  static constexpr float kTapThresholdSeconds = 0.3f;
  // The ease of the floor slide: keys (0, 0, out-tangent 3.5) and (1, 1, in-tangent 0).
  static engine::AnimationCurve animCurve();

  // Reads the host's objects and hands over the command receiver when the controller becomes
  // active. The platform sets it before the scene starts (the Android build: the Java host
  // start-up); unset, the host services installed in MultiPlatformApiFactory (the desktop's fake
  // host) are used as they are. Returns false when the host's objects are missing: the controller
  // then logs and goes on without a host.
  static inline std::function<bool()> hostInterfaceInit;

  AppController();
  ~AppController() override;

  static AppController* sharedInstance() { return shared_.get(); }

  // ---- Scene references (set by the scene before activation; each may be missing)
  engine::Ref<engine::Camera> camera2DRef;
  engine::Ref<engine::Camera> camera3DRef;
  engine::Ref<engine::Light> DirectionalLight;
  // The background plane; its mesh collider is handed to every floor view.
  engine::Ref<engine::SceneObject> fullWorldPlane;
  engine::Ref<engine::SceneObject> Canvas;
  engine::Ref<engine::SceneObject> Canvas_Vertical;
  IControllerEditor* floor2DEditor = nullptr;
  IControllerEditor* floor2DEditor_Vertical = nullptr;
  IFreeCamera* freeCameraRef = nullptr;
  // Enabled with the 3D camera (the 3D camera controller component and its pointer ray casters).
  engine::Ref<engine::Component> freeCameraComponent;
  std::vector<engine::Ref<engine::Component>> camera3DRaycasters;
  // Adds the 3D camera's pointer ray casters (3D and 2D kinds) to camera3DRaycasters, once each.
  void FindCamera3DRaycasters();

  // ---- State
  ALDataContext abstractLayer;
  // The room selected now (the element dispatch keeps it) and the one selected before the last
  // canvas swap (so the editor can select it again).
  engine::Ref<RoomController> selectedRoomController;
  engine::Ref<RoomController> lastSelectedRoomController;
  std::unique_ptr<NativeDeviceListFetcher> deviceListFetcher = std::make_unique<NativeDeviceListFetcher>();
  int fromFloorIndex = FLOOR_INDEX_INVALID;
  // How the last floor was made (manual drawing, copy, robot map): the tab guide picks by it.
  CreateFloorEntryType createFloorEntryType = CreateFloorEntryType::CustomCreate;
  bool isAppEnable() const { return _isAppEnable; }
  const engine::ModelResourceConfig& ModelResourceConfig() const override { return _modelResourceConfig; }

  // ---- Events
  using DashboardContextHandler = std::function<void(const DashboardContext& previous, const DashboardContext& info)>;
  using OldContextHandler = std::function<void(const DashboardContext& info)>;
  // Single handlers: the editor that starts last assigns itself.
  DashboardContextHandler onDashboardContextUpdate;
  OldContextHandler oldDashboardContextUpdate;
  engine::Event<BuildingPreviewMode> onPreviewModeDidChangedAction;

  // ---- Start-up and host hand-over
  void InitAndroidInterface();
  void LoadModelResourceConfig();
  // The engine log hook: errors, assertions and exceptions become one error record each.
  static void HandleApplicationLog(std::string_view condition, std::string_view stackTrace, engine::LogType type);
  void ZentfirbaseUseTime();
  void UpdateDashboardContext(const DashboardContext& info) override;
  void UpdateOldContext(const DashboardContext& info) override;
  const DashboardContext* CurrentDashboardContext() const override { return &abstractLayer.dashboardContext; }
  int UserRenderSelected() override;
  void ResetDeviceListFetcher() {
    deviceListFetcher = std::make_unique<NativeDeviceListFetcher>();
    ++fetcherGeneration_;
  }
  // The application went to the background (true) or came back (false).
  void OnApplicationPause(bool pause);

  // ---- Building and floor views
  void ReloadBuilding(std::shared_ptr<BuildingModel> building, bool needResetFloors) override;
  void ReloadAllFloorDisplayers();
  void ClearChildrenSceneObject(bool needResetFloors);
  void Reset3DSceneObjects(bool needResetFloors);
  void ResetFloors();
  void ReloadCurrentFloor(std::shared_ptr<FloorModel> floor, bool onlyResetDecoration, bool onlyResetOpening) override;
  FloorDisplayer* currentDisplayer() override;
  // The scene objects of the floor views, one per floor in building order.
  const std::vector<engine::Ref<engine::SceneObject>>& floorObjects() const { return floorObjects_; }
  const std::vector<FloorDisplayer*>& floorDisplayers() const { return floorDisplayers_; }
  void OnChouseFloor(AreaType areaType, int focusFloorIndex);
  void ShowFloorSelcetAnim(int toFloorIndex);
  // The one unsaved-edits timer; made stopped on the first call, kept on later ones.
  CacheRefreshTimer& createRefreshCacheDataTimer();
  CacheRefreshTimer* refreshCacheDataTimer() { return aTimer_.get(); }
  // Stops the timer for good (each editor's teardown calls it; the second call does nothing).
  void DisposeRefreshCacheDataTimer();
  bool CurrentBuildingHasModified() override;
  // True while CurrentBuildingHasModified takes the selection off the elements and puts it back:
  // the selection dispatch ignores what that raises.
  bool isCheckingModification() const { return checkingModification_; }
  // Every selected plan element of the scene, roots in order, depth first (active objects only).
  std::vector<BaseActionElement*> AllSelectedBaseActionElements();
  void BackupDeviceLocationsOfFloorViews() override;
  int ModelResourceVersion() const override { return _modelResourceConfig.modelResourceVersion; }

  // ---- Pages, modes and the canvas
  static Page CurrentPage() { return IAppController::CurrentPage(); }
  static void SetCurrentPage(Page page);
  BuildingPreviewMode previewMode() const override { return _previewMode; }
  EditTarget editTarget() const override { return _editTarget; }
  bool isInEditOrPreview() const { return _previewMode != BuildingPreviewMode::Preview3DInteractable; }
  void SwitchToPreviewMode(BuildingPreviewMode mode);
  void SwitchToEditTarget(EditTarget target) { _editTarget = target; }
  IControllerEditor* CurrentFloor2DEditor() override;
  engine::SceneObject* CurrentCanvas();
  void UpdateCanvas(bool isLandscape);
  void UpdateCanvasToCurrentScene(bool fromsave);
  bool isOrientationLandscape() const override { return _isOrientationLandscape; }
  const LiveStringTable& strings() const override { return LiveStringTable::Instance(); }

  // ---- Version alert
  void showBuildingModelToast(BDModelVersionToastType type, int lastUpdateVersion, const std::string& lastUpdateDigest);

  // ---- Devices: fetch, states, filters, the device maps, pick-menu groups (app_controller_devices.cpp)
  // The icons of each device ID (more than one where the same device is placed twice).
  using DeviceElementMap = std::unordered_map<std::string, std::vector<DeviceElement*>>;
  using NativeDeviceMap = std::map<std::string, NativeDevice>;
  static constexpr const char* tempLocation = "tempLocation";
  const std::string locaion_shared = "locaion_shared";
  const std::string locaion_other = "locaion_other";
  // Cells per pick-menu row: 1 collapsed, 3 expanded (the editor's pick menu sets it).
  static inline int currentMenuRowNum = 1;
  std::optional<InvokeQuillFilterDevice> currrentDeviceFilter;
  std::vector<std::shared_ptr<DeviceModel>> featchedDevices;
  std::vector<std::shared_ptr<DeviceModel>> allFloorDevices;
  void SyncAppDashboardDeviceChanged();
  void RefreshAllDeviceElementsWhenCacheChanged();
  static void RefreshAllDevieElement(const NativeDeviceMap& featchNativeDeviceMap, const DeviceElementMap& floorDeviceElementMap);
  static void RefreshAllDevieModel(const NativeDeviceMap& featchNativeDeviceMap, const DeviceElementMap& floorDeviceElementMap);
  // Whether the icon shows under the filter in the given view mode (none: no filter).
  static bool ShouldDeviceActiveIfNeedFilter(const InvokeQuillFilterDevice* deviceFilter, const DeviceModel& device,
                                             BuildingPreviewMode mode);
  bool DeviceIsDisappearOrLocationChanged(const DeviceModel& deviceModel) const;
  // Floor views in list order; kept between calls and rebuilt when the floor views or their
  // icons change. Icons sent to be destroyed are left out.
  const std::vector<DeviceElement*>& allFloorDeviceElements();
  const DeviceElementMap& allFloorDeviceElementOfIDMap();
  // The icons of one device, from the index (rebuilt first only when the floor views or their
  // icons changed): no walk over the other icons. Icons sent to be destroyed are left out.
  std::vector<DeviceElement*> DeviceElementsOfID(const std::string& deviceId);
  std::unordered_map<std::string, std::shared_ptr<DeviceModel>> allFloorDeviceModelOfIDMap() const;
  std::map<std::string, std::vector<std::shared_ptr<DeviceModel>>> GetMenuDevices() const;
  void AddNoLocationDevices(BaseCollectionViewDataSource& dataSource,
                            const std::map<std::string, std::vector<std::shared_ptr<DeviceModel>>>& menuDevices) const;
  static void AddMenuItem(BaseCollectionViewDataSource& dataSource, const std::string& typeName,
                          const std::vector<std::shared_ptr<DeviceModel>>& devices);

  // ---- Element dispatch (edit_dispatch.cpp)
  using ElementSelectChangedHandler = std::function<void(engine::SceneObject* obj, bool isSelected)>;
  template <typename Handler>
  using ElementKindMap = std::vector<std::pair<std::type_index, Handler>>;
  // Handlers by the element's exact class, in insertion order; built on first read and kept.
  const ElementKindMap<BaseActionElement::PanGestureHandleDelegate>& panHandlersMap();
  const ElementKindMap<ElementSelectChangedHandler>& elementSelectChangedActionMap();
  // The floor views' pan and selection callbacks: the handler of the element's exact class, or
  // nothing.
  void DispatchElementPan(BaseActionElement* actionElement, const FingerGesture& gesture, engine::Vector3 panDiff);
  void DispatchElementSelectChanged(engine::SceneObject* obj, bool isSelected);
  void RoomSelectDidChange(engine::SceneObject* obj, bool isSelected);
  void DecorationSelectDidChange(engine::SceneObject* obj, bool isSelected);
  void OpeningElementSelectDidChange(engine::SceneObject* obj, bool isSelected);
  void DeviceElementSelectDidChange(engine::SceneObject* obj, bool isSelected);
  void DeviceElementDidPanned(BaseActionElement* actionElement, const FingerGesture& gesture, engine::Vector3 panDiff);
  void DecorationElementDidPanned(BaseActionElement* actionElement, const FingerGesture& gesture, engine::Vector3 panDiff);
  void OpeningElementDidPanned(BaseActionElement* actionElement, const FingerGesture& gesture, engine::Vector3 panDiff);
  static AdsorbTranslateExecutor::TranslateState TranslateStateByGestureState(FingerGestureState state);
  void selectLastSelectedRoomController();
  static void RotateAround(engine::Transform& transform, engine::Vector3 pivotPoint, engine::Vector3 axis, float angle);
  engine::Ref<WallElement> selectedWallElement;
  engine::Ref<RoomController> panningRoom;
  engine::Ref<BaseActionElement> panningOpening;
  engine::Ref<BaseActionElement> panningDecoration;

  // ---- Room and wall drags with snapping (adsorb_dispatch.cpp)
  static constexpr float WallShouldAdsorbMinDistancePixel = 30;
  static constexpr float ShouldAdsorbAngle = 5;
  // 30 screen pixels in world units at the current 2D zoom (0 without a controller).
  static float shouldAdsorbTolerance();
  static float openingShouldAdsorbTolerance() { return shouldAdsorbTolerance(); }
  static float robotMapImportRoomShouldAdsorbTolerance() { return shouldAdsorbTolerance(); }
  std::unique_ptr<AdsorbTranslateExecutor> CreateDefaultAdsorbTranslateExecutor();
  void RoomElementDidPanned(BaseActionElement* actionElement, const FingerGesture& gesture, engine::Vector3 panDiff);
  void MoveRoomElement(BaseActionElement* actionElement, FingerGestureState state, engine::Vector3 panDiff);
  AdsorbTranslateExecutor* roomAdsorbExecutor() const { return _roomAdsorbExecutor.get(); }
  AdsorbTranslateExecutor* wallAdsorbExecutor() const { return _wallAdsorbExecutor.get(); }
  std::vector<engine::Vector3> tempDoAdsorbTranslates;

  // ---- Wall break-through (wall_break_through.cpp)
  void WallSelectDidChangedDelegate(engine::SceneObject* obj, bool isSelected);
  void PreBreakThroughCollinearWalls(const std::vector<ClickedWallResult>& collinearWallResults, const Segment2& intersectSegment);
  void ShowBreakThroughCollinearWallsAlert(const std::vector<ClickedWallResult>& collinearWallResults,
                                           const Segment2& intersectSegment);
  void ConfirmBreakThrough(const std::vector<ClickedWallResult>& collinearWallResults, bool isConfirm);
  bool isShowingBreakThroughWallsAlert = false;
  // The seconds between a wall tap on the highlighted room and its wall menu.
  static constexpr double kWallMenuDelaySeconds = 0.12;

  // ---- Snapping guide lines (adsorb_guide_lines.cpp)
  void ShowAdsorbingLines(const std::vector<AdsorbableElementPtr>& adsorbableElements);
  void ShowAdsorbingLinesForRotation(engine::Vector3 elementCenter);
  void ClearAdsorbingLines();
  const std::vector<engine::Ref<engine::SceneObject>>& adsorbingLineGOs() const { return adsorbingLineGOs_; }

  // ---- Door and window drags, overlaps and resizing (opening_drag.cpp)
  enum class OverlapType : int { NonOverlap = 0, StartIn = 1, EndIn = 2, AllIn = 3, AllOut = 4 };
  void MoveOpeningElement(BaseActionElement* actionElement, FingerGestureState state, engine::Vector3 panDiff);
  bool AvoidOpeningOverlap(OpeningElement* panOpening, std::optional<engine::Vector3> direction, int Count);
  std::vector<OpeningElement*> getOverlapOpenings(OpeningElement* panOpening);
  static OverlapType GetOverlapType(const OpeningElement& panOpening, const OpeningElement& overlapOpening);
  void findOpeningBelongRoom(OpeningElement* element);
  static RoomController* findOpeningBelongRoomOfCurrentRooms(const std::vector<RoomController*>& sideControllers,
                                                             const std::vector<RoomController*>& otherSideControllers);
  // Snaps every opening of the current floor again on the next frame.
  void DelayToAdsorbAllOpening();
  AdsorbTranslateExecutor* openingAdsorbExecutor() const { return elementDrag_.openingAdsorbExecutor.get(); }

  // ---- Furniture drags (furniture_drag.cpp)
  void findFurnitureBelongRoom(DecorationElement* element);
  AdsorbTranslateExecutor* decorationAdsorbExecutor() const { return elementDrag_.decorationAdsorbExecutor.get(); }

  // ---- Operation menus (operation_menus.cpp)
  void RoomMenuClickDelegate(ToolMenu* toolMenu, const ToolMenuItem& clickItem);
  void RoomChangeShapeClickDelegate(ToolMenu* toolMenu, const ToolMenuItem& clickItem);
  void RoomChangeTypeClickDelegate(ToolMenu* toolMenu, const ToolMenuItem& clickItem);
  void OpeningOperationClickDelegate(ToolMenu* toolMenu, const ToolMenuItem& clickItem);
  void DecorationOperationClickDelegate(ToolMenu* toolMenu, const ToolMenuItem& clickItem);
  void RotateAllWindowsDoors(const RoomModel& roomModel);
  static engine::Vector3 RotatePoint3(engine::Vector3 point, engine::Vector3 originCenter);
  RoomController* OtherRoomCanBelongTo(OpeningElement* openingElement);
  bool isShowingDeleteRoomAlert = false;

  // ---- Device drags and moves between rooms (device_drag.cpp)
  // The outcome of a drop (newRoom, device, isAdded); the pick menu's drag listener subscribes and
  // acts only on the icon it drags itself. A menu icon dropped into a room is reported twice.
  engine::Event<std::shared_ptr<RoomModel>, DeviceElement*, bool> AddDeviceResultAction;
  void MoveDeviceElement(DeviceElement* panDevice, engine::Vector3 panDiff, FingerGestureState state, RoomController* orgRoom);
  void UpdateSelectRoom(engine::Vector2 deviceCenter, FingerGestureState state);
  bool UpdateDeleteIcon(DeviceElement* panDevice, FingerGestureState state);
  void MovedDeviceRollback(DeviceElement* panDevice, const std::shared_ptr<RoomModel>& room);
  void DragNewDeviceToRoom(DeviceElement* panDevice, RoomController* newRoom);
  void MoveDeviceToOtherRoom(DeviceElement* panDevice, RoomController* orgRoom, RoomController* newRoom);
  void ShowMoveDeviceDialog(DeviceElement* panDevice, RoomController* orgRoom, RoomController* newRoom);
  void OnMovedToNewRoom(DeviceElement* panDevice, RoomController* orgRoom, RoomController* newRoom);
  void refreshOpeningDecorationParentRoom(const std::string& oldID, const std::string& newID);
  using LocationCompletion = std::function<void(std::shared_ptr<LocationModel> location, std::optional<Error> error)>;
  void CreateNativeLocation(const std::string& locationName, LocationCompletion completion);
  static bool IsInRoom(engine::Vector2 center, const RoomModel& room);
  std::map<std::string, std::shared_ptr<RoomModel>> RoomOfLocationIDMapping() const;
  std::map<std::string, std::shared_ptr<RoomModel>> RoomOfLocationNameMapping() const;
  std::shared_ptr<LocationModel> ExistLocationOfName(const std::string& locationName) const;
  bool HasExistRoomNameInBuilding(const std::string& locationName) const;
  void HandleLocationPanelClickConfirm(BasePopupControl* nameLocationPanel, const std::string& newLocationName,
                                       const std::function<void(std::shared_ptr<LocationModel>, std::optional<Error>)>& callback);
  engine::Ref<DeviceElement> panningDevice;
  // Ends the door, window, furniture and device drags still running as if the finger had lifted
  // where it is (the canvas swap).
  void EndElementDrags();
  RoomController* lastSelectRoom() const { return elementDrag_.lastSelectRoom.get(); }
  engine::Vector2 deviceCenterBeforeMoving() const { return elementDrag_.deviceCenterBeforeMoving; }

  // ---- 2D camera, zoom and screen mapping (app_controller_camera2d.cpp)
  // (top z, bottom z, right x, left x) of the area the 2D view stays inside.
  static constexpr engine::Vector4 ValidAreaWorldRect{60, -60, 60, -60};
  static constexpr float ValidAreaWorldSize = 120;
  static constexpr float ValidAreaFloorSize = 80;
  static constexpr float CheckForResizeSeconds = 0.3f;
  // The 2D camera's size at zoom 1 (set at activation).
  float originOrthographicSize = 0;
  engine::Ref<engine::SceneObject> fullScreenGridPlane;
  std::shared_ptr<engine::Material> material;    // the grid plane's
  std::shared_ptr<engine::Material> materialBg;  // the background plane's
  engine::Event<> onScreenResolutionChangedAction;
  // Clamped to [floor2DScaleMin, floor2DScaleMax]; an equal value changes nothing.
  void SetFloor2DScale(float value);
  float floor2DScaleMin() const { return _floor2DScaleMin; }
  void SetFloor2DScaleMin(float value);
  void AutoFitOrthographicSizeCamera2D();
  void AdjustFloor2DToFitScreen();
  void AdjustFloor2DToAlignScreenCenter();
  // The part of the screen (pixels from the bottom left) the plan may use: what the editor's bars,
  // pick menu and bottom controls leave free. Unset, or an empty answer: the whole screen.
  std::function<engine::Rect()> camera2DFreeArea;
  // Frames the 2D camera on the free area: its projection is centred there (a lens shift, so the
  // plan and its grid still draw under the translucent chrome and to the screen's edges), and the
  // fit, the centring and KeepRoomInView2D use that area. A metre keeps its pixels.
  void FitCamera2DViewport();
  // The area the plan is framed in (the whole screen until the first fit).
  engine::Rect camera2DPlanArea() const;
  // Pans the 2D view (at the same zoom) so that the room lies inside the plan's area, with a
  // margin; a room larger than the area is centred in it. Nothing in 3D or when it is in.
  void KeepRoomInView2D(RoomController& room);
  void CorrectCamPosition();
  engine::Vector4 Camera2dBound();
  engine::Vector4 CameraRectDiffWithValidArea();
  void CheckForResize();
  void ScreenResolutionChanged();
  void Floor2DScaleChanged(float newScale);
  void SetupFullScreenGrid();
  void UpdateEditGridBgColor(bool isDarkMode);

  // ---- Render quality and the frame-rate monitor (render_quality.cpp)
  RenderQualityLevel RecommendQualityLevel() const { return _recommendQualityLevel; }
  int targetFrameRate() const { return _targetFrameRate; }
  void ReportPerformanceFluency(bool forceBreak);
  // One after-frame pass of the monitor with the last frame's duration.
  void MonitorFrame(float dt);
  // The analytics page name of the current mode and edit target.
  std::string PerformancePageName() const;

  // ---- Members of later work (see app_controller_pending.cpp)
  void FilterDevice(const InvokeQuillFilterDevice& deviceFilter) override;
  void SetAllDevicesShow(bool needShow) override;
  void BatchUpdateDevicesState(const InvokeQuillUpdateDeviceState& invokeQuillUpdate) override;
  void DeleteDevice(const std::string& deviceId) override;
  void SetRenderQuality(RenderQualityLevel level, bool isRecommendLevel) override;
  RenderQualityLevel QualityLevel() const override { return _qualityLevel; }
  void FetchAndUpdateDevices(std::function<void(Result<FetchDeviceResponse>)> callback, bool fromCacheOnly) override;
  void DeselectAll() override;
  engine::Camera* camera2D() override { return camera2DRef.get(); }
  engine::Camera* camera3D() override { return camera3DRef.get(); }
  IFreeCamera* freeCamera() override { return freeCameraRef; }
  float ScreenSizeToWorld2D(float screenSize) override;
  float World2DSizeToScreen(float worldSize) override;
  float InverseTransformScreenSize(const engine::Transform& transform, float screenSize) override;
  float wall2DLineWidth() override;
  float floor2DScale() const override { return _floor2DScale; }
  // The editing grid's background while the grid shows, else the plan's own background.
  engine::Color planBackdropColor(bool isDark) const override;
  engine::Vector3 WallPanningAdsorbDelegate(RoomController* panRoomController, const std::shared_ptr<LinearWallModel>& wall,
                                            engine::Vector3 panDiff, FingerGestureState state) override;
  void MoveDecorationElement(DecorationElement* element, FingerGestureState state, engine::Vector3 panDiff) override;
  void WallMenuClickDelegate(ToolMenu* toolMenu, const ToolMenuItem& clickItem) override;
  ToolMenuClickDelegate WrapStashCommandMenuClick(ToolMenuClickDelegate toolMenuClickDelegate) override;
  UserCache& userCache() override { return abstractLayer.userCache(); }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Rect planArea_{};  // see camera2DPlanArea; empty: the whole screen
  static bool IsLandscapeOrientation();
  void SlideFloor(engine::SceneObject& object, engine::Vector3 to, std::function<void()> done);
  static engine::Routine ResizeRoutine(AppController* self);
  void CheckForResizeOnce();
  // Takes the grid and background materials from their planes and sets the grid up.
  void StartCamera2D();
  const engine::Transform& FloorBoundsFrame();

  static inline engine::Ref<AppController> shared_;

  bool _isAppEnable = false;
  bool _isOrientationLandscape = false;
  bool checkingModification_ = false;
  BuildingPreviewMode _previewMode = BuildingPreviewMode::Preview2D;
  EditTarget _editTarget = EditTarget::Floor;
  RenderQualityLevel _qualityLevel = RenderQualityLevel::Medium;
  RenderQualityLevel _recommendQualityLevel = RenderQualityLevel::Medium;
  float _floor2DScale = 1;
  float _floor2DScaleMin = kFloor2DScaleMinDefault;
  float _wall2DLineWidth = 0;
  int _lastWidth = 0;
  int _lastHeight = 0;
  bool _stay = true;
  engine::Event<float>::Id scaleHandler_ = 0;
  // Frame-rate monitor.
  int _targetFrameRate = 30;
  int _updateNum = 0;
  int _criticalStuckNum = 0;
  float _time = 0;
  int _totalTimes = 0;
  int _stuckTimes = 0;
  bool _needReport = true;
  int64_t monitorHook_ = 0;
  engine::RoutineHandle resizeRoutine_;
  double recordTime_ = 0;  // engine clock seconds at the start of the interaction period
  engine::ModelResourceConfig _modelResourceConfig;
  std::shared_ptr<MultiPlatformApi::QuillLifecycle> lifcycleObserver;
  std::vector<engine::Ref<engine::SceneObject>> floorObjects_;
  std::vector<FloorDisplayer*> floorDisplayers_;
  std::unique_ptr<CacheRefreshTimer> aTimer_;
  int64_t logHook_ = 0;
  engine::Event<bool>::Id canvasHandler_ = 0;
  engine::Event<bool>::Id pauseHandler_ = 0;
  bool hasHost_ = false;

  // Devices (app_controller_devices.cpp).
  void ApplyFilterToAllElements();
  void ApplyFilterTo(DeviceElement& element, const InvokeQuillFilterDevice* filter);
  // Whether every icon still shows what the stored filter gave it at its last full pass.
  bool FilterStillApplied() const;
  uint64_t filteredFor_ = 0;          // the element list version of the last full filter pass
  uint64_t filteredActivity_ = 0;     // DeviceElement::iconActivityGeneration() after it
  BuildingPreviewMode filteredMode_ = BuildingPreviewMode::Preview3DInteractable;
  bool filterApplied_ = false;
  void UpdateEnvLightingOfCurrentFloor();
  std::vector<std::shared_ptr<FloorModel>> FloorsOfFloorViews() const;
  uint64_t fetcherGeneration_ = 0;
  std::unordered_set<std::string> filterIds_;  // the stored filter's device IDs
  std::vector<DeviceElement*> deviceElements_;
  std::vector<engine::Ref<DeviceElement>> deviceElementRefs_;
  std::vector<int> deviceElementFloor_;  // the floor view of each element
  uint64_t deviceElementMapVersion_ = 0;  // counts rebuilds of the element list
  uint64_t iconsCurrentFor_ = 0;          // the version the last full icon pass on page Main saw
  const std::vector<NativeDevice>* changedDevices_ = nullptr;  // during an unforced update
  DeviceElementMap deviceElementMap_;
  std::vector<engine::SceneObject*> deviceElementsOf_;
  uint64_t deviceElementsGeneration_ = 0;  // DeviceElement::iconSetGeneration() at the last rebuild
  bool deviceIndexStale_ = true;
  bool DeviceIndexCurrent() const;  // without a walk over the icons
  void RebuildDeviceIndex();
  // The index's entry for the ID (icons sent to be destroyed included), or null; the index is
  // rebuilt first when stale.
  const std::vector<DeviceElement*>* IndexEntryOf(const std::string& deviceId);
  // Whether an update of that many devices is better served by a walk over all icons.
  bool UpdateWalksAllIcons(size_t devices) const { return devices * 4 > deviceElements_.size(); }

  // Element dispatch, drags, break-through and guide lines.
  std::optional<ElementKindMap<BaseActionElement::PanGestureHandleDelegate>> _panHandlersMap;
  std::optional<ElementKindMap<ElementSelectChangedHandler>> _elementSelectChangedActionMap;
  std::unique_ptr<AdsorbTranslateExecutor> _roomAdsorbExecutor;
  std::unique_ptr<AdsorbTranslateExecutor> _wallAdsorbExecutor;
  engine::Ref<RoomController> _lastRoomOfDeselectWallElement;
  const engine::TemplateBuilder* _adsorbingLineTemplate = nullptr;
  std::vector<engine::Ref<engine::SceneObject>> adsorbingLineGOs_;
  // Door, window, furniture and device drags.
  ElementDragState elementDrag_;
};

}  // namespace quill
