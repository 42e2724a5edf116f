// The building and its floor views: reload, the current floor view, the floor choice with its
// slide in 3D, the unsaved-edits check and its timer.
#include <cmath>

#include "app_controller/app_controller.h"
#include "app_controller/room_focus.h"
#include "engine/base/format.h"
#include "engine/scene/camera.h"
#include "engine/scene/physics.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "floor_scene/base_action_element.h"
#include "floor_scene/floor_displayer.h"
#include "floor_scene/room_controller.h"
#include "model/building_json.h"
#include "model/building_model.h"
#include "model/device_model.h"
#include "model/floor_model.h"
#include "model/linear_wall_model.h"
#include "model/room_model.h"
#include "host/native_method_center.h"
#include "services/zent_logger.h"
#include "store/stash_command.h"

namespace quill {

namespace {

// The selection bits a room or wall keeps in its flags while it is shown (selected, and a wall's
// gesture and pan switches, which follow its room's selection). They are written with the model
// but are the view's state, not the home's.
constexpr int kLiveSelectionBits =
    static_cast<int>(BaseFlags::IsSelected) | static_cast<int>(BaseFlags::IsGestureEnable) | static_cast<int>(BaseFlags::IsPanEnable);

// Calls `f` with the flags of every room of the floor and of each room's walls.
template <class F>
void ForEachRoomAndWallFlags(FloorModel& floor, F&& f) {
  for (const auto& room : floor.rooms) {
    if (!room) continue;
    f(room->flags);
    for (const auto& wall : room->linearWalls())
      if (wall) f(wall->flags);
  }
}

void ClearLiveSelection(FloorModel& floor) {
  ForEachRoomAndWallFlags(floor, [](FlagsModel& flags) { flags.setFlags(flags.flags() & ~kLiveSelectionBits); });
}

// A floor's centre and diagonal as its view measured them when it last centred itself.
engine::Vector3 FloorCenterOf(FloorDisplayer* view) { return view ? view->FloorCenter : engine::Vector3{}; }
float MaxLenOf(FloorDisplayer* view) { return view ? view->MaxLen : 0; }

}  // namespace

void AppController::ReloadBuilding(std::shared_ptr<BuildingModel> building, bool needResetFloors) {
  abstractLayer.setSavingContextOfID(std::nullopt);
  if (!building) building = abstractLayer.LoadSavedBuilding();
  // The fallback carries the current floor-data version and the catalogue's version, unlike a bare
  // model, so the next load does not migrate (and lose) its doors' and windows' flips.
  if (!building) building = BuildingModel::CreateDefaultBuilding(ModelResourceVersion());
  if (!building->floors.empty() &&
      (building->selectedFloorIndex < 0 || building->selectedFloorIndex >= static_cast<int>(building->floors.size()))) {
    ZentLogger::LogError(engine::Format("ReloadBuilding: selectedFloorIndex {0} outside {1} floors, showing floor 0",
                                        building->selectedFloorIndex, building->floors.size()));
    building->selectedFloorIndex = 0;
  }
  // A home saved with something selected starts with nothing selected.
  for (const auto& floor : building->floors)
    if (floor) ClearLiveSelection(*floor);
  abstractLayer.setBuildingModel(building);
  ClearChildrenSceneObject(needResetFloors);
  ReloadAllFloorDisplayers();
  const bool hasFloors = !building->floors.empty();
  if (hasFloors) {
    if (IControllerEditor* editor = CurrentFloor2DEditor()) editor->AlarmManagerDeviceUpdate(building->floors);
    building->SetupFloorsDefaultNames();
  }
  LoadBuildingResult result;
  result.hasBuildingInfo = hasFloors;
  result.isSucceed = hasFloors;
  if (NativeMethodCenter* center = NativeMethodCenter::Instance()) center->OnLoadBuildingComplete(result);
}

void AppController::ClearChildrenSceneObject(bool needResetFloors) {
  for (auto& object : floorObjects_) engine::DestroyUniversal(object);
  // Guide lines of the old floors would stand over the new ones.
  ClearAdsorbingLines();
  Reset3DSceneObjects(needResetFloors);
}

void AppController::Reset3DSceneObjects(bool needResetFloors) {
  if (needResetFloors) ResetFloors();
}

void AppController::ResetFloors() {
  floorObjects_.clear();
  floorDisplayers_.clear();
  abstractLayer.stashCommandManagerMap.clear();
}

void AppController::ReloadAllFloorDisplayers() {
  for (auto& object : floorObjects_) engine::DestroyUniversal(object);
  floorObjects_.clear();
  floorDisplayers_.clear();
  const auto& building = abstractLayer.buildingModel();
  if (building) {
    for (const auto& floor : building->floors) {
      engine::SceneObject& object = scene().CreateObject(floor ? floor->name : std::string(), &gameObject());
      object.SetActive(false);  // wired before it wakes
      FloorDisplayer& view = object.AddComponent<FloorDisplayer>();
      view.floor = floor;
      // Rooms take double taps in the 3D views: focus and outline.
      view.roomAddedAction = [](RoomController& room) { OutLineTargetComponent::AttachTo(room); };
      view.roomCountChangedAction = [this] {
        if (IControllerEditor* editor = CurrentFloor2DEditor()) {
          editor->RefreshSaveButtonIfNeed();
          editor->RefreshEditTargetSegmentBar();
        }
      };
      view.wallPanningAdsorbDelegate = [this](RoomController* room, const std::shared_ptr<LinearWallModel>& wall,
                                              engine::Vector3 panDiff, FingerGestureState state) {
        return WallPanningAdsorbDelegate(room, wall, panDiff, state);
      };
      // Pans and selection changes reach the element dispatch, which holds the handlers per class;
      // selection notices raised by the modification check are not for it.
      view.panGestureHandleDelegate = [this](BaseActionElement* element, const FingerGesture& gesture, engine::Vector3 panDiff) {
        DispatchElementPan(element, gesture, panDiff);
      };
      view.elementSelectChangedAction = [this](engine::SceneObject* obj, bool isSelected) {
        DispatchElementSelectChanged(obj, isSelected);
      };
      view.toolMenuClickDelegate = WrapStashCommandMenuClick(
          [this](ToolMenu* menu, const ToolMenuItem& item) { WallMenuClickDelegate(menu, item); });
      if (fullWorldPlane)
        view.fullScreenGridPlaneMeshCollider = engine::Ref<engine::MeshCollider>(fullWorldPlane->GetComponent<engine::MeshCollider>());
      floorObjects_.emplace_back(&object);
      floorDisplayers_.push_back(&view);
      object.SetActive(true);
    }
  }
  if (IControllerEditor* editor = CurrentFloor2DEditor()) editor->LayoutWhenChanged();
}

FloorDisplayer* AppController::currentDisplayer() {
  const auto& building = abstractLayer.buildingModel();
  if (!building || building->selectedFloorIndex < 0 ||
      building->selectedFloorIndex >= static_cast<int>(floorDisplayers_.size())) {
    ZentLogger::LogError(engine::Format("currentDisplayer is null {0}",
                                        building ? std::to_string(building->selectedFloorIndex) : std::string()));
    return nullptr;
  }
  return floorDisplayers_[building->selectedFloorIndex];
}

void AppController::ReloadCurrentFloor(std::shared_ptr<FloorModel> floor, bool onlyResetDecoration, bool onlyResetOpening) {
  if (!floor) return;
  // Only this floor's view changes. A full rebuild ends with its layout; a view rebuilt in part
  // (its doors and windows or its furniture) or not started yet is laid out with the editor's
  // controls below.
  FloorDisplayer* view = currentDisplayer();
  FloorDisplayer* viewToLayOut = view;
  if (view) {
    const bool sameFloor = view->floor == floor;
    if (onlyResetDecoration || onlyResetOpening) {
      view->ReloadOpeningDecorationSceneObject(onlyResetOpening && !onlyResetDecoration, floor);
      if (!sameFloor) viewToLayOut = nullptr;
    } else {
      view->ReloadFlooar(floor);
      if (view->didStarted()) viewToLayOut = nullptr;
    }
  }
  IControllerEditor* editor = CurrentFloor2DEditor();
  if (!editor) return;
  editor->SetupChildrenActiveAfterReload(viewToLayOut);
  switch (_editTarget) {
    case EditTarget::Decoration: editor->RefreshPickDecorationMenu(true); break;
    case EditTarget::Floor: editor->RefreshPickRoomOpeningMenu(true); break;
    case EditTarget::Device: break;
  }
}

void AppController::OnChouseFloor(AreaType areaType, int focusFloorIndex) {
  ZentLogger::Log("Focus Area changed, index: " + std::to_string(focusFloorIndex));
  abstractLayer.isWholeBuildingViewing = areaType == AreaType::WHOLE_BUILDING;
  SelectAreaChangeRequest request;
  request.selectArea = areaType;
  if (areaType == AreaType::FLOOR || areaType == AreaType::ROOM) {
    const auto& building = abstractLayer.buildingModel();
    const int count = building ? static_cast<int>(building->floors.size()) : 0;
    if (focusFloorIndex < 0 || focusFloorIndex >= count || focusFloorIndex >= static_cast<int>(floorObjects_.size())) {
      // An index outside the floors would write a bad selection and read past the views.
      ZentLogger::LogError(engine::Format("OnChouseFloor: floor index {0} outside {1} floors, ignored", focusFloorIndex, count));
      return;
    }
    building->selectedFloorIndex = focusFloorIndex;
    if (const auto& floor = building->floors[focusFloorIndex]) {
      for (const auto& device : floor->GetAllDeviceModels()) request.deviceIds.push_back(device->deviceID());
    }
    if (const auto current = abstractLayer.currentFloorModel()) {
      request.areaId = current->ID();
      request.areaName = current->name;
    }
    ShowFloorSelcetAnim(focusFloorIndex);
    // The theme's lamp state follows the floor now shown.
    if (FloorDisplayer* view = currentDisplayer()) view->UpdateEnvLighting();
  }
  // WHOLE_BUILDING sets only the viewing flag: no floor has its index.
  if (is3DInteractable()) {
    if (NativeMethodCenter* center = NativeMethodCenter::Instance()) center->OnSelectAreaChanged(request);
  }
}

void AppController::SlideFloor(engine::SceneObject& object, engine::Vector3 to, std::function<void()> done) {
  engine::tween::Kill(object.transform(), false);
  engine::tween::LocalMove(object.transform(), to, floorMoveDuration).SetEase(animCurve()).OnComplete(std::move(done));
}

void AppController::ShowFloorSelcetAnim(int toFloorIndex) {
  ZentLogger::LogFormat(ZentLogTag::Floor2D, "FocusOnFloorAtIndex from:{0},to:{1}", fromFloorIndex, toFloorIndex);
  const int count = static_cast<int>(floorObjects_.size());
  if (toFloorIndex < 0 || toFloorIndex >= count) return;
  if (fromFloorIndex == FLOOR_INDEX_INVALID || fromFloorIndex >= count || fromFloorIndex < 0) fromFloorIndex = toFloorIndex;
  engine::SceneObject* last = floorObjects_[fromFloorIndex].get();
  engine::SceneObject* current = floorObjects_[toFloorIndex].get();
  if (!last || !current) return;
  FloorDisplayer* lastView = fromFloorIndex < static_cast<int>(floorDisplayers_.size()) ? floorDisplayers_[fromFloorIndex] : nullptr;
  FloorDisplayer* currentView = toFloorIndex < static_cast<int>(floorDisplayers_.size()) ? floorDisplayers_[toFloorIndex] : nullptr;
  for (auto& object : floorObjects_)
    if (object) object->SetActive(object.get() == last);

  if (toFloorIndex == fromFloorIndex || is2D()) {
    for (auto& object : floorObjects_)
      if (object) object->SetActive(object.get() == current);
    fromFloorIndex = toFloorIndex;
    if (currentView) currentView->LookAtCenter(true);
    return;
  }
  if (currentView) currentView->LookAtCenter(false);
  engine::Vector3 up = engine::Vector3::up;
  float r = 0;
  if (engine::Camera* cam = camera3DRef.get()) {
    up = cam->transform().up();
    r = cam->transform().position().magnitude();
  }
  const float dLast = MaxLenOf(lastView) * 0.5f + r * 0.58f;
  const float dCur = MaxLenOf(currentView) * 0.5f + r * 0.58f;
  const float sign = fromFloorIndex < toFloorIndex ? 1.0f : -1.0f;
  engine::Ref<engine::SceneObject> lastRef(last), currentRef(current);
  SlideFloor(*last, up * (-sign * dLast) - FloorCenterOf(lastView), [lastRef] {
    if (lastRef) lastRef->SetActive(false);
  });
  current->SetActive(true);
  if (currentView) currentView->UpdateIconPerFreame = true;
  current->transform().SetLocalPosition(up * (sign * dCur) - FloorCenterOf(currentView));
  engine::Ref<FloorDisplayer> currentViewRef(currentView);
  SlideFloor(*current, engine::Vector3{} - FloorCenterOf(currentView), [currentViewRef] {
    if (currentViewRef) currentViewRef->UpdateIconPerFreame = false;
  });
  fromFloorIndex = toFloorIndex;
}

CacheRefreshTimer& AppController::createRefreshCacheDataTimer() {
  if (!aTimer_) aTimer_ = std::make_unique<CacheRefreshTimer>(abstractLayer);
  return *aTimer_;
}

void AppController::DisposeRefreshCacheDataTimer() {
  if (aTimer_) aTimer_->Dispose();
}

bool AppController::CurrentBuildingHasModified() {
  if (const auto manager = abstractLayer.currentStashCommandManager(); manager && manager->undoStep() > 0) {
    ZentLogger::LogFormat("modified true undoStep:{0} ", manager->undoStep());
    return true;
  }
  const auto& building = abstractLayer.buildingModel();
  auto saved = abstractLayer.LoadSavedBuilding();
  if (!saved) saved = BuildingModel::CreateDefaultBuilding(ModelResourceVersion());
  const size_t floorCount = building ? building->floors.size() : 0;
  if (floorCount != saved->floors.size()) return true;
  // The selection flags the elements store in their models must not count: while the check takes
  // the selection off and puts it back, the selection dispatch ignores the notices.
  checkingModification_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{checkingModification_};
  for (size_t i = 0; i < floorCount; ++i) {
    const auto& cur = building->floors[i];
    const auto& sav = saved->floors[i];
    if (!cur || !sav) {
      if (cur != sav) return true;
      continue;
    }
    if (cur->ID() != sav->ID()) return true;
    std::vector<BaseActionElement*> tempSelectedElements;
    if (cur == abstractLayer.currentFloorModel()) {
      tempSelectedElements = AllSelectedBaseActionElements();
      for (BaseActionElement* element : tempSelectedElements) {
        element->setIsSelected(false);
        element->SetNeedUpdate(true);
      }
    }
    // The host records of the devices do not count either: for the write, each room lists
    // copies of its devices without them, and gets its own list back after. A written floor
    // reads back to the same text, so this is the text a copy of the floor would give, without
    // writing and reading that copy.
    std::vector<std::vector<std::shared_ptr<DeviceModel>>> ownDevices;
    for (const auto& room : cur->rooms) {
      ownDevices.emplace_back();
      if (!room) continue;
      ownDevices.back() = room->deviceModels;
      for (auto& device : room->deviceModels) {
        if (!device) continue;
        device = std::make_shared<DeviceModel>(*device);
        device->CleanDeviceInfo();
      }
    }
    // Nor do the selection bits of rooms and walls: both sides are written without them.
    std::vector<int> ownFlags;
    ForEachRoomAndWallFlags(*cur, [&](FlagsModel& flags) { ownFlags.push_back(flags.flags()); });
    ClearLiveSelection(*cur);
    const std::string currentJson = FloorToJson(*cur);
    size_t flagIndex = 0;
    ForEachRoomAndWallFlags(*cur, [&](FlagsModel& flags) { flags.setFlags(ownFlags[flagIndex++]); });
    for (size_t r = 0; r < cur->rooms.size(); ++r)
      if (cur->rooms[r]) cur->rooms[r]->deviceModels = std::move(ownDevices[r]);
    for (BaseActionElement* element : tempSelectedElements) element->setIsSelected(true);
    for (const auto& device : sav->GetAllDeviceModels()) device->CleanDeviceInfo();
    ClearLiveSelection(*sav);
    const std::string savedJson = FloorToJson(*sav);
    if (savedJson != currentJson) {
      ZentLogger::LogFormat("modified true savedJson:{0} currentJson{1}", LogPayload(savedJson), LogPayload(currentJson));
      return true;
    }
  }
  return false;
}

std::vector<BaseActionElement*> AppController::AllSelectedBaseActionElements() {
  std::vector<BaseActionElement*> out;
  for (engine::SceneObject* root : scene().roots())
    for (engine::SceneObject* o : root->Descendants(false))
      for (const auto& component : o->components())
        if (auto* element = dynamic_cast<BaseActionElement*>(component.get()); element && element->isSelected())
          out.push_back(element);
  return out;
}

void AppController::BackupDeviceLocationsOfFloorViews() {
  std::vector<std::pair<std::string, std::string>> pairs;
  const auto& building = abstractLayer.buildingModel();
  if (building && !floorObjects_.empty()) {
    for (const auto& floor : building->floors) {
      if (!floor) continue;
      for (const auto& device : floor->GetAllDeviceModels()) pairs.emplace_back(device->deviceID(), device->locationID());
    }
  }
  deviceListFetcher->BackupLocationIDOfDevice(pairs);
}

}  // namespace quill
