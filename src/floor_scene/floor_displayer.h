// The view of one floor: one room element per room, the 3D wall mesh with its door and window holes
// and the 3D door and window models in the 3D modes, visibility and selectability per view mode and
// edit target, the floor's size hints, and the reuse pool of parked elements.
//
// It reads the controller and the editor only through IPlanController and IPlanEditor. Its
// operations are split by group: floor_displayer.cpp (life, builds, relayout, shape, pool),
// floor_displayer_rooms.cpp (room elements, tap priority), floor_displayer_walls.cpp (the 3D wall
// mesh and the 3D doors and windows).
//
// Two frames, and which values live in which:
//   - Model coordinates: the building's own, as saved. Every model value is one: room, wall and
//     opening ends, furniture positions, device centres, FloorPoints(), FloorCenter and FloorArea,
//     the snapping engine's segments and candidates, and the local positions of the elements under
//     this view (an element's model position is its position under the floor view's transform).
//   - World coordinates: under the floor view's transform (LookAtCenter puts the floor view at
//     minus FloorCenter, a floor change slides it). Every scene value is one: camera rays and
//     their hits, ScreenToWorldPoint, screenCenterInWorld(), transform().position() of any scene
//     object, and the guide lines the controller draws in world space.
// A value crosses from one frame to the other only through ModelToWorld and WorldToModel. Moves
// (a drag's world step) are the same in both frames: the floor view is never turned or scaled.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/math.h"
#include "engine/scene/physics.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "floor_scene/base_action_element.h"
#include "floor_scene/plan_interfaces.h"
#include "floor_scene/room_controller.h"
#include "floor_scene/wall_mesh_3d.h"
#include "model/floor_model.h"

namespace engine {
class Camera;
class Mesh;
}  // namespace engine

namespace quill {

class DecorationElement;
class DeviceElement;
class DeviceModel;
class OpeningElement;
class RoomLengthHintView;

// A door or window model and the transform its 3D model is made under.
struct ModelTransformPair {
  ModelTransformPair(std::shared_ptr<OpeningModel> m, engine::Transform* t) : model(std::move(m)), transform(t) {}
  std::shared_ptr<OpeningModel> model;
  engine::Transform* transform = nullptr;
};

// Milliseconds since it was made, on the process clock.
class Stopwatch {
 public:
  Stopwatch();
  int64_t ElapsedMilliseconds() const;

 private:
  double start_;
};

class FloorDisplayer final : public engine::Component {
 public:
  static constexpr const char* TAG = "FloorDisplayer: ";
  // The layer of the 3D wall object. The wall is drawn see-through from the camera's side, so a
  // tap in the 3D views passes it to the room behind (the controller's 3D pointer caster leaves
  // this layer out); ray casts that ask for every layer still hit it.
  static constexpr int kWallFull3DLayer = 8;
  using ElementSelectChangedAction = std::function<void(engine::SceneObject* object, bool isSelected)>;

  // ---- Set by the controller before the first frame
  std::shared_ptr<FloorModel> floor;
  std::function<void()> roomCountChangedAction;
  // Each room element as the floor adds it (new or from the pool).
  std::function<void(RoomController&)> roomAddedAction;
  RoomController::WallPanningAdsorbDelegate wallPanningAdsorbDelegate;
  BaseActionElement::PanGestureHandleDelegate panGestureHandleDelegate;
  ToolMenuClickDelegate toolMenuClickDelegate;
  ElementSelectChangedAction elementSelectChangedAction;
  engine::Ref<engine::MeshCollider> fullScreenGridPlaneMeshCollider;
  // Set by the editor before the first start of a floor just imported from a robot map.
  bool startFromRobotMap = false;
  // Set while the controller animates a floor change: icons re-turned every frame.
  bool UpdateIconPerFreame = false;
  float deviceIconSize = 1;

  // ---- The floor's bounding box (calculateShape)
  engine::Vector3 FloorCenter;
  engine::Vector4 FloorArea;  // min x, min z, max x, max z
  engine::Vector2 FloorSize;
  float MaxLen = 0;

  // The floor view most recently enabled or started; null once it is destroyed.
  static FloorDisplayer* CurFloorDisplayer() { return curFloorDisplayer_.get(); }

  bool didStarted() const { return didStarted_; }
  const std::vector<engine::Ref<RoomController>>& roomControllers() const { return roomControllers_; }
  const std::vector<engine::Ref<OpeningElement>>& openingElements() const { return openingElements_; }
  const std::vector<engine::Ref<DeviceElement>>& deviceElements() const { return deviceElements_; }
  const std::vector<engine::Ref<DecorationElement>>& All3dDecorationElements() const { return decorationElements_; }
  const std::vector<engine::Ref<engine::SceneObject>>& _3dDecorationContainers() const { return decorationObjects_; }
  const std::vector<engine::Ref<engine::SceneObject>>& _3dOpeningSceneObjects() const { return opening3DObjects_; }
  engine::SceneObject* _fullWall3D() const { return fullWall3D_.get(); }
  RoomLengthHintView* floorWidthHintView() const;
  RoomLengthHintView* floorHeightHintView() const;

  // ---- Life
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  // ---- Builds and relayout
  void Refresh(bool fromRobotMap);
  void ReloadFlooar(std::shared_ptr<FloorModel> floorModel);
  // A partial rebuild after an undo, redo or reset that changed only the doors and windows (or only
  // the furniture). When the model is another floor object than the one shown, the view is rebuilt
  // whole, so that no element stays bound to the old floor's models.
  void ReloadOpeningDecorationSceneObject(bool isOpening, std::shared_ptr<FloorModel> floorModel);
  void ClearChildrenSceneObject();
  void LayoutChildren();
  void LayoutChildrenElements();
  void RefreshFloorSizeHint();
  void RefreshFloorSizeHintLineWidth(float newScale);
  void calculateShape();
  void LookAtCenter(bool resetPos);
  // The world point under the middle of the 2D camera's framing (the background plane's hit on
  // its view axis: the screen's centre, or the plan area's when the editor shifts the view off
  // it), or the origin when there is no camera or plane.
  engine::Vector3 screenCenterInWorld() const;
  // The one pair of conversions between the two frames (see the top of this file). A plane point
  // (x, z) converts as the point (x, 0, z).
  engine::Vector3 ModelToWorld(engine::Vector3 model) const;
  engine::Vector3 WorldToModel(engine::Vector3 world) const;
  engine::Vector2 ModelToWorld(engine::Vector2 model) const;
  engine::Vector2 WorldToModel(engine::Vector2 world) const;
  engine::Camera* GetCamera2D() const;
  void OnRenderQualityChanged(RenderQualityLevel level);

  // ---- Reuse pool (the editor's)
  void StorageElement(const std::string& name, engine::SceneObject* object);
  bool CanGetStorageElement(const std::string& name) const;
  engine::SceneObject* GetStorageElement(const std::string& name);

  // Sets the alpha of the object's canvas group, adding one when it has none.
  static void SetWithCanvasGroupAlpha(engine::SceneObject* object, float alpha);

  // ---- Doors and windows (floor_displayer_openings.cpp)
  // A door or window element for the model (from the pool under its template ID, else from its
  // 2D template). A kind without a 2D template gives a log line and no element; the model stays
  // on the floor and its hole is still cut.
  OpeningElement* AddOpening(std::shared_ptr<OpeningModel> opening, bool pinScreenCenter);
  void DeleteOpening(OpeningElement* openingElement);
  void DeleteOpeningByModel(const std::shared_ptr<OpeningModel>& opening);
  OpeningElement* selectedOpeningElement() const;
  void refreshDoorView();
  void changeDoorMaskToWall(const LinearWallModel& wall, const RoomModel& room, bool hide);
  // Lists the element's door or window model in every room of that location ID, once each.
  void addModelToRoom(OpeningElement* element, const std::string& parentRoomId);
  // Takes the model out of every room; with a room, lists it there and names that room its parent.
  void addSubitemInRoom(OpeningElement* element, RoomController* room);

  // ---- Furniture (floor_displayer_decorations.cpp)
  // A furniture element for the model (from the pool under its name, else from its 3D template);
  // none, after a log line, when the kind has no template (the model stays on the floor).
  DecorationElement* AddDecoration(std::shared_ptr<DecorationModel> decoration, bool pinScreenCenter, bool defaultSeleted,
                                   bool copyDecoration);
  void DeleteDecoration(const std::shared_ptr<DecorationModel>& decoration, bool deleteElement);
  DecorationElement* selectedDecorationElement() const;
  // Copies the room's furniture positions and turns into the elements of the same model IDs.
  void RefreshAllDecorations(const RoomModel& room);
  void addModelToRoom(DecorationElement* element, const std::string& parentRoomId);
  void addSubitemInRoom(DecorationElement* element, RoomController* room);

  // ---- Devices (floor_displayer_devices.cpp)
  // The stored icon size 1 to 4 as 0.916, 1, 1.5, 2; anything else 1. Read from the store once and
  // kept until the stored value changes.
  float getDeviceIconSizeByCache();
  void CreateAllDevicesInFloor();
  DeviceElement* CreateDeviceSceneObj(std::shared_ptr<DeviceModel> device);
  std::vector<std::shared_ptr<DeviceModel>> AddDevices(const std::vector<std::shared_ptr<DeviceModel>>& devices);
  std::vector<std::shared_ptr<DeviceModel>> AddDeviceToRoom(RoomModel& room, const std::vector<std::shared_ptr<DeviceModel>>& devices);
  void ReLocateDeviceIcons(RoomModel& room, const std::vector<std::shared_ptr<DeviceModel>>& allDevices,
                           const std::vector<std::shared_ptr<DeviceModel>>& originalDevices);
  static void AddDeviceModel(const std::shared_ptr<DeviceModel>& device, RoomModel& room);
  // An icon made outside the view's own builds (one brought in from the pick menu) joins the view's
  // device elements, so later drags, the dust bin and rebuilds find it; once.
  void AddDeviceElement(DeviceElement* element);
  DeviceElement* FindDeviceElement(const std::string& deviceId) const;
  void RemoveDevice(const std::string& deviceId);
  void RemoveDevice(DeviceElement* element);
  void RemoveDeviceAll();
  static void AviodIconOverlap(const FloorModel& floor, DeviceElement* device, RoomModel& room);
  static bool IsInRoom(engine::Vector2 center, const RoomModel& room);
  // Turns and scales every icon for the current camera; a hidden floor's icons wait until it shows.
  void UpdateDeviceIconTransform();
  void RefreshAllDevice();
  void UpdateEnvLighting();
  void OnDeviceLightChanged(DeviceElement* deivce, bool isLighting);
  int GetNumOfLight(bool isOn) const;

  // ---- Rooms (floor_displayer_rooms.cpp)
  RoomController* AddRoom(std::shared_ptr<RoomModel> room, bool needRefresh);
  RoomController* AddRoomByLocation(const std::vector<engine::Vector2>& points, std::shared_ptr<LocationModel> location,
                                    bool pinScreenCenter);
  void DeleteRoom(const std::shared_ptr<RoomModel>& room);
  RoomController* FindRoom(const std::string& locationID) const;
  RoomController* FindClickedHighlightedRoom(engine::Vector2 clickPoint) const;
  std::vector<RoomController*> FindFurnitureToRoom(engine::Vector2 furniturePoint);
  void clearFurnitureSelectedRoom();
  static WallList ConvertWallsByPoints(const std::vector<engine::Vector2>& points);
  void RefreshSelectPriority();
  // The room elements' selection event; a finger's selection goes to the room of highest priority
  // under the finger.
  void RoomDidClick(engine::SceneObject* obj, bool isSelect, bool byFinger);
  RoomController* FindPriorityRoom(RoomController* originRoomController);
  // Re-parents the object (world placement kept) under every room element of that location ID,
  // in list order; nothing for an empty ID.
  void BindSceneObjWithRoom(engine::Transform* objTransform, const std::string& parentRoomId);
  // The floor's furniture models in the room, then its doors and windows, then the room's devices.
  static std::vector<std::shared_ptr<InteractableModel>> InRoomElementModels(const FloorModel& floor, const RoomModel& room);
  // The doors and windows on the wall that the room lists, each once.
  std::vector<std::shared_ptr<InteractableModel>> AdsorbElementsToWall(const LinearWallModel& wall, const RoomModel& room) const;

  // ---- The 3D wall mesh and 3D doors and windows (floor_displayer_walls.cpp)
  void CreateWallFull3DSceneObjectsIfNeed();
  void LayoutWallFull3D();
  std::vector<std::vector<engine::Vector2>> CaculateAllRoomsUnionWallPath() const;
  // Every room element's wall band, in room order.
  std::vector<std::vector<std::vector<engine::Vector2>>> RoomWallPaths() const;
  // The floor's doors and windows, whose holes are cut (also those without a 2D or 3D view).
  std::vector<std::shared_ptr<OpeningModel>> allOpenings() const;
  static void SafelySetSharedMesh(engine::SceneObject* object, std::shared_ptr<engine::Mesh> mesh);
  void Destroy3dOpenings();
  std::vector<ModelTransformPair> CaculateOpeningsOfFloor() const;
  void Generate3DDoorWindows(const std::vector<ModelTransformPair>& openingsList);

 private:
  void ReportEditQuit();
  void DisconnectRoom(RoomController* element);
  void ConnectSelection(BaseActionElement* element);
  void DisconnectSelection(BaseActionElement* element);
  void ParkOpenings();
  void ParkDecorations();
  void ParkDevice(DeviceElement* element);

  static inline engine::Ref<FloorDisplayer> curFloorDisplayer_;
  bool didStarted_ = false;
  std::vector<engine::Ref<RoomController>> roomControllers_;
  std::vector<engine::Ref<OpeningElement>> openingElements_;
  std::vector<engine::Ref<DecorationElement>> decorationElements_;
  std::vector<engine::Ref<DeviceElement>> deviceElements_;
  const engine::TemplateBuilder* deviceTemplate_ = nullptr;
  uint64_t cameraHandle_ = 0;
  // The stored icon-size choice the cached scale was read for (none: not read yet).
  std::optional<int> cachedIconChoice_;
  float cachedIconScale_ = 1;
  std::vector<engine::Ref<engine::SceneObject>> decorationObjects_;
  std::map<BaseActionElement*, uint64_t> selectHandles_;
  std::vector<engine::Ref<engine::SceneObject>> opening3DObjects_;
  engine::Ref<engine::SceneObject> fullWall3D_;
  engine::Ref<engine::SceneObject> widthHint_, heightHint_;
  const engine::TemplateBuilder* roomTemplate_ = nullptr;
  const engine::TemplateBuilder* lengthHintTemplate_ = nullptr;
  uint64_t zoomHandle_ = 0, qualityHandle_ = 0;
  // This floor's handler on each room element's selection (removed when the element is parked).
  std::map<RoomController*, uint64_t> roomSelectHandles_;
  // Working lists kept between calls.
  std::vector<engine::Vector2> collectedPoints_;
};

}  // namespace quill
