// The device side of the controller: the host device list and its cache, the placed devices that
// vanished at the host or moved to another host location, the device states the host pushes, the
// host's show-all and filter commands, the device maps and the pick menu's device groups.
#include <algorithm>
#include <unordered_set>

#include "app_controller/app_controller.h"
#include "app_controller/pick_menu_items.h"
#include "engine/base/utf.h"
#include "floor_scene/device_element.h"
#include "floor_scene/floor_displayer.h"
#include "model/building_model.h"
#include "model/decoration_model.h"
#include "model/device_model.h"
#include "model/floor_model.h"
#include "model/room_model.h"
#include "services/live_string_table.h"
#include "services/zent_logger.h"
#include "ui/base_collection_view.h"
#include "ui/gui_manager.h"

namespace quill {

namespace {

std::vector<std::shared_ptr<DeviceModel>> PlacedDevices(const std::vector<std::shared_ptr<FloorModel>>& floors) {
  std::vector<std::shared_ptr<DeviceModel>> out;
  for (const auto& floor : floors)
    if (floor)
      for (const auto& room : floor->rooms)
        if (room)
          for (const auto& device : room->deviceModels)
            if (device) out.push_back(device);
  return out;
}

// The icons of one floor view: the view's own list once the object carries a floor view
// (parked icons are not in it), else the icons found under the object.
std::vector<DeviceElement*> ElementsUnder(engine::SceneObject* object) {
  if (!object) return {};
  std::vector<DeviceElement*> out;
  if (const FloorDisplayer* view = object->GetComponent<FloorDisplayer>()) {
    for (const auto& element : view->deviceElements())
      if (element) out.push_back(element.get());
  } else {
    out = object->GetComponentsInChildren<DeviceElement>(true);
  }
  std::erase_if(out, [](DeviceElement* e) { return e->gameObject().destroyPending(); });
  return out;
}

}  // namespace

// The floor of each floor view, in list order: the view's own floor once it has a view component,
// else the building's floor of that position.
std::vector<std::shared_ptr<FloorModel>> AppController::FloorsOfFloorViews() const {
  std::vector<std::shared_ptr<FloorModel>> out;
  const auto& building = abstractLayer.buildingModel();
  for (size_t i = 0; i < floorObjects_.size(); ++i) {
    engine::SceneObject* object = floorObjects_[i].get();
    const FloorDisplayer* view = object ? object->GetComponent<FloorDisplayer>() : nullptr;
    if (view && view->floor)
      out.push_back(view->floor);
    else if (building && i < building->floors.size())
      out.push_back(building->floors[i]);
  }
  return out;
}

// ---- Fetch and apply

void AppController::SyncAppDashboardDeviceChanged() {
  if (abstractLayer.buildingModel()) FetchAndUpdateDevices(nullptr, false);
}

void AppController::FetchAndUpdateDevices(std::function<void(Result<FetchDeviceResponse>)> callback, bool fromCacheOnly) {
  ZentLogger::Log("FetchAndUpdateDevices");
  // The answer belongs to the fetcher it was asked of: once a new user's context replaced it, the
  // old user's list must neither remove the new home's devices nor fill the new cache.
  const uint64_t generation = fetcherGeneration_;
  engine::Ref<AppController> self(this);
  deviceListFetcher->FetchDeviceList(
      [self, generation, callback = std::move(callback)](Result<FetchDeviceResponse> result) {
        AppController* c = self.get();
        if (c && c->fetcherGeneration_ != generation) {
          ZentLogger::LogWarning("FetchAndUpdateDevices: the answer is for a replaced device cache, not applied");
        } else if (c && result.IsSuccess()) {
          c->allFloorDevices = PlacedDevices(c->FloorsOfFloorViews());
          for (const auto& device : c->allFloorDevices)
            if (c->DeviceIsDisappearOrLocationChanged(*device)) c->DeleteDevice(device->deviceID());
          c->featchedDevices.clear();
          InvokeQuillUpdateDeviceState update;
          update.forceRefreshDeviceListCaches = true;
          if (const auto& response = result.response()) {
            for (const NativeDevice& record : response->devices) {
              if (record.deviceType == DeviceType::Unkonw) continue;
              c->featchedDevices.push_back(std::make_shared<DeviceModel>(record));
              update.devices.push_back(record);
            }
          }
          c->BatchUpdateDevicesState(update);
        }
        if (callback) callback(std::move(result));
      },
      fromCacheOnly);
}

bool AppController::DeviceIsDisappearOrLocationChanged(const DeviceModel& deviceModel) const {
  const auto& cache = deviceListFetcher->newestCacheDeviceMap();
  const auto found = cache.find(deviceModel.deviceID());
  const NativeDevice* cached = found == cache.end() ? nullptr : &found->second;
  if (!deviceModel.hasLocation()) {
    ZentLogger::Log("device no Location, and Disappeared :" + deviceModel.deviceInfo().nickName.value_or(""));
    return cached == nullptr;
  }
  const std::string cachedId = cached ? cached->ID() : "";
  const std::string cachedLocation = cached ? cached->locationID.value_or("") : "";
  if (!cached || engine::IsNullOrWhiteSpace(cachedLocation)) {
    ZentLogger::Log("device change Disappear:" + deviceModel.deviceID() + " " + deviceModel.locationID() + " real:" +
                    cachedId + " " + cachedLocation);
    return true;
  }
  const auto backup = deviceListFetcher->backupLocationIDOfDeviceID.find(deviceModel.deviceID());
  if (backup == deviceListFetcher->backupLocationIDOfDeviceID.end() || backup->second == cachedLocation) return false;
  ZentLogger::Log("device change Location :" + backup->second + " real:" + cachedId + " " + cachedLocation);
  return true;
}

// ---- States

void AppController::BatchUpdateDevicesState(const InvokeQuillUpdateDeviceState& invokeQuillUpdate) {
  deviceListFetcher->RefreshCachedDevices(invokeQuillUpdate.devices, invokeQuillUpdate.forceRefreshDeviceListCaches);
  // Unforced, only the update's own devices can have changed in the cache.
  changedDevices_ = invokeQuillUpdate.forceRefreshDeviceListCaches ? nullptr : &invokeQuillUpdate.devices;
  RefreshAllDeviceElementsWhenCacheChanged();
  if (currrentDeviceFilter) {
    // While every other icon still shows the filter's last verdict, only the updated devices'
    // records can have changed it.
    if (changedDevices_ && FilterStillApplied() && !UpdateWalksAllIcons(changedDevices_->size())) {
      for (const NativeDevice& device : *changedDevices_)
        if (const auto* icons = IndexEntryOf(device.ID()))
          for (DeviceElement* element : *icons)
            if (!element->gameObject().destroyPending()) ApplyFilterTo(*element, &*currrentDeviceFilter);
      filteredActivity_ = DeviceElement::iconActivityGeneration();
    } else {
      ApplyFilterToAllElements();
    }
  }
  changedDevices_ = nullptr;
  UpdateEnvLightingOfCurrentFloor();
}

void AppController::RefreshAllDeviceElementsWhenCacheChanged() {
  const std::shared_ptr<BuildingModel> building = abstractLayer.buildingModel();
  if (!building) {
    ZentLogger::LogError("RefreshAllDevice return, has not building.");
    return;
  }
  const NativeDeviceMap& cache = deviceListFetcher->newestCacheDeviceMap();
  const bool main = CurrentPage() == Page::Main;
  // Every other icon already shows its cached record when the last full pass ran on page Main
  // over the same icons; then the update's own devices are all there is to refresh, each found
  // through the index.
  if (changedDevices_ && main) {
    if (!DeviceIndexCurrent()) RebuildDeviceIndex();
    if (iconsCurrentFor_ == deviceElementMapVersion_ && !UpdateWalksAllIcons(changedDevices_->size())) {
      for (const NativeDevice& device : *changedDevices_) {
        const std::string& id = device.ID();
        const auto record = cache.find(id);
        const auto* icons = record == cache.end() ? nullptr : IndexEntryOf(id);
        if (!icons) continue;
        for (DeviceElement* element : *icons)
          if (!element->gameObject().destroyPending()) element->UpdateSate(record->second, true);
      }
      if (IControllerEditor* editor = CurrentFloor2DEditor()) editor->AlarmManagerDeviceUpdate(building->floors);
      return;
    }
  }
  const DeviceElementMap& elements = allFloorDeviceElementOfIDMap();
  if (main) {
    RefreshAllDevieElement(cache, elements);
    iconsCurrentFor_ = deviceElementMapVersion_;
  } else {
    RefreshAllDevieModel(cache, elements);
    iconsCurrentFor_ = 0;  // the icons lag behind their records until the next full pass
  }
  if (IControllerEditor* editor = CurrentFloor2DEditor()) editor->AlarmManagerDeviceUpdate(building->floors);
}

void AppController::RefreshAllDevieElement(const NativeDeviceMap& featchNativeDeviceMap,
                                           const DeviceElementMap& floorDeviceElementMap) {
  // Walk the smaller side: a single-device update touches one element.
  if (featchNativeDeviceMap.size() <= floorDeviceElementMap.size()) {
    for (const auto& [id, record] : featchNativeDeviceMap) {
      const auto it = floorDeviceElementMap.find(id);
      if (it == floorDeviceElementMap.end()) continue;
      for (DeviceElement* element : it->second)
        if (element) element->UpdateSate(record, true);
    }
    return;
  }
  for (const auto& [id, elements] : floorDeviceElementMap) {
    const auto it = featchNativeDeviceMap.find(id);
    if (it == featchNativeDeviceMap.end()) continue;
    for (DeviceElement* element : elements)
      if (element) element->UpdateSate(it->second, true);
  }
}

void AppController::RefreshAllDevieModel(const NativeDeviceMap& featchNativeDeviceMap,
                                         const DeviceElementMap& floorDeviceElementMap) {
  for (const auto& [id, elements] : floorDeviceElementMap) {
    const auto it = featchNativeDeviceMap.find(id);
    if (it == featchNativeDeviceMap.end()) continue;
    for (DeviceElement* element : elements)
      if (element && element->device()) element->device()->UpdateDeviceInfo(it->second);
  }
}

// ---- Show all, filter, delete

void AppController::SetAllDevicesShow(bool needShow) {
  currrentDeviceFilter.reset();
  filterIds_.clear();
  filterApplied_ = false;
  for (DeviceElement* element : allFloorDeviceElements()) element->SetDeviceActive(needShow);
}

void AppController::FilterDevice(const InvokeQuillFilterDevice& deviceFilter) {
  currrentDeviceFilter = deviceFilter;
  filterIds_.clear();
  for (const std::string& id : deviceFilter.byDeviceIds) filterIds_.insert(id);
  ApplyFilterToAllElements();
}

void AppController::ApplyFilterToAllElements() {
  const InvokeQuillFilterDevice* filter = currrentDeviceFilter ? &*currrentDeviceFilter : nullptr;
  for (DeviceElement* element : allFloorDeviceElements()) ApplyFilterTo(*element, filter);
  filteredFor_ = deviceElementMapVersion_;
  filteredActivity_ = DeviceElement::iconActivityGeneration();
  filteredMode_ = _previewMode;
  filterApplied_ = filter != nullptr;
}

void AppController::ApplyFilterTo(DeviceElement& element, const InvokeQuillFilterDevice* filter) {
  bool active = true;
  if (filter && element.device()) {
    if (!filterIds_.empty())
      active = filterIds_.count(element.device()->deviceID()) > 0;
    else
      active = ShouldDeviceActiveIfNeedFilter(filter, *element.device(), _previewMode);
  }
  // An icon already in that state is left alone (the call would only log).
  if (element.gameObject().activeSelf() != active) element.SetDeviceActive(active);
}

// The verdict of an icon depends on the filter, the view mode and its device's record; the icon
// shows it until something shows or hides icons, or the icons change.
bool AppController::FilterStillApplied() const {
  return filterApplied_ && DeviceIndexCurrent() && filteredFor_ == deviceElementMapVersion_ &&
         filteredActivity_ == DeviceElement::iconActivityGeneration() && filteredMode_ == _previewMode;
}

bool AppController::ShouldDeviceActiveIfNeedFilter(const InvokeQuillFilterDevice* deviceFilter, const DeviceModel& device,
                                                   BuildingPreviewMode mode) {
  if (!deviceFilter) return true;
  if (!deviceFilter->byDeviceIds.empty())
    return std::find(deviceFilter->byDeviceIds.begin(), deviceFilter->byDeviceIds.end(), device.deviceID()) !=
           deviceFilter->byDeviceIds.end();
  if (deviceFilter->byLocation.empty() && deviceFilter->batchControlType != BatchControlType::Unkonw &&
      device.deviceInfo().batchControlType != deviceFilter->batchControlType)
    return mode == BuildingPreviewMode::Preview2D || mode == BuildingPreviewMode::Preview3D;
  return true;
}

void AppController::DeleteDevice(const std::string& deviceId) {
  ZentLogger::Log("DeleteDevice: " + deviceId);
  const std::vector<std::shared_ptr<FloorModel>> floors = FloorsOfFloorViews();
  for (size_t i = 0; i < floorObjects_.size(); ++i) {
    engine::SceneObject* object = floorObjects_[i].get();
    if (FloorDisplayer* view = object ? object->GetComponent<FloorDisplayer>() : nullptr) {
      view->RemoveDevice(deviceId);  // the model leaves its room, the icon is parked
    } else {
      for (DeviceElement* element : ElementsUnder(object)) {
        if (!element->device() || element->device()->deviceID() != deviceId) continue;
        element->DestoryDevice();
        break;
      }
    }
    // The model leaves its room whether or not an icon showed it.
    if (i < floors.size() && floors[i] && floors[i]->FindDeviceModel(deviceId)) floors[i]->RemoveDevice(deviceId);
  }
  deviceIndexStale_ = true;
}

void AppController::UpdateEnvLightingOfCurrentFloor() {
  const auto& building = abstractLayer.buildingModel();
  GUIManager* gui = GUIManager::instance();
  if (!building || !gui || building->selectedFloorIndex < 0 ||
      building->selectedFloorIndex >= static_cast<int>(floorObjects_.size()))
    return;
  engine::SceneObject* current = floorObjects_[building->selectedFloorIndex].get();
  if (FloorDisplayer* view = current ? current->GetComponent<FloorDisplayer>() : nullptr) {
    view->UpdateEnvLighting();
    return;
  }
  const std::vector<DeviceElement*>& elements = allFloorDeviceElements();
  bool lightOn = false;
  for (size_t i = 0; i < elements.size() && !lightOn; ++i)
    lightOn = deviceElementFloor_[i] == building->selectedFloorIndex && elements[i]->HasLightOn();
  gui->SetLightExist(lightOn);
}

// ---- Device maps

// An icon is made, parked, sent to be destroyed or freed only along with a move of the icon
// generation, and a floor view's icons go with its object: the same floor view objects and the
// same generation mean the same icons.
bool AppController::DeviceIndexCurrent() const {
  if (deviceIndexStale_ || deviceElementsGeneration_ != DeviceElement::iconSetGeneration() ||
      deviceElementsOf_.size() != floorObjects_.size())
    return false;
  for (size_t i = 0; i < floorObjects_.size(); ++i)
    if (floorObjects_[i].get() != deviceElementsOf_[i]) return false;
  return true;
}

void AppController::RebuildDeviceIndex() {
  deviceElements_.clear();
  deviceElementRefs_.clear();
  deviceElementFloor_.clear();
  deviceElementMap_.clear();
  ++deviceElementMapVersion_;
  deviceElementsOf_.clear();
  for (const auto& object : floorObjects_) deviceElementsOf_.push_back(object.get());
  for (size_t floor = 0; floor < deviceElementsOf_.size(); ++floor) {
    for (DeviceElement* element : ElementsUnder(deviceElementsOf_[floor])) {
      deviceElements_.push_back(element);
      deviceElementFloor_.push_back(static_cast<int>(floor));
      deviceElementRefs_.emplace_back(element);
      if (element->device() && element->device()->deviceInfo().deviceID)
        deviceElementMap_[element->device()->deviceID()].push_back(element);
    }
  }
  deviceElementsGeneration_ = DeviceElement::iconSetGeneration();
  deviceIndexStale_ = false;
}

const std::vector<DeviceElement*>& AppController::allFloorDeviceElements() {
  bool valid = DeviceIndexCurrent();
  // Callers walk every icon anyway: check each for a pending destroy on the way.
  for (size_t i = 0; valid && i < deviceElementRefs_.size(); ++i)
    valid = deviceElementRefs_[i].get() != nullptr && !deviceElementRefs_[i]->gameObject().destroyPending();
  if (!valid) RebuildDeviceIndex();
  return deviceElements_;
}

const AppController::DeviceElementMap& AppController::allFloorDeviceElementOfIDMap() {
  allFloorDeviceElements();
  return deviceElementMap_;
}

const std::vector<DeviceElement*>* AppController::IndexEntryOf(const std::string& deviceId) {
  if (!DeviceIndexCurrent()) RebuildDeviceIndex();
  const auto found = deviceElementMap_.find(deviceId);
  return found == deviceElementMap_.end() ? nullptr : &found->second;
}

std::vector<DeviceElement*> AppController::DeviceElementsOfID(const std::string& deviceId) {
  std::vector<DeviceElement*> out;
  // A freed icon moved the generation (so none is in the index); one sent to be destroyed is
  // skipped.
  if (const auto* icons = IndexEntryOf(deviceId))
    for (DeviceElement* element : *icons)
      if (!element->gameObject().destroyPending()) out.push_back(element);
  return out;
}

std::unordered_map<std::string, std::shared_ptr<DeviceModel>> AppController::allFloorDeviceModelOfIDMap() const {
  std::unordered_map<std::string, std::shared_ptr<DeviceModel>> out;
  for (const auto& device : PlacedDevices(FloorsOfFloorViews())) out.insert_or_assign(device->deviceID(), device);
  return out;
}

// ---- Pick-menu groups

std::map<std::string, std::vector<std::shared_ptr<DeviceModel>>> AppController::GetMenuDevices() const {
  const std::vector<std::shared_ptr<DeviceModel>> placed = PlacedDevices(FloorsOfFloorViews());
  std::vector<std::shared_ptr<DeviceModel>> source;
  if (featchedDevices.empty()) {
    source = placed;
  } else {
    std::unordered_set<std::string> taken;
    taken.reserve(placed.size() + featchedDevices.size());
    for (const auto& device : placed) taken.insert(device->deviceID());
    for (const auto& device : featchedDevices)
      if (device && taken.insert(device->deviceID()).second) source.push_back(device);
  }
  std::map<std::string, std::vector<std::shared_ptr<DeviceModel>>> groups;
  for (const auto& device : source) {
    const std::string key = device->hasLocation() ? device->deviceInfo().locationID.value_or("")
                            : device->deviceInfo().isShared ? locaion_shared
                                                            : locaion_other;
    groups[key].push_back(device);
  }
  return groups;
}

void AppController::AddNoLocationDevices(BaseCollectionViewDataSource& dataSource,
                                         const std::map<std::string, std::vector<std::shared_ptr<DeviceModel>>>& menuDevices) const {
  const std::shared_ptr<BuildingModel> building = abstractLayer.buildingModel();
  if (building && building->floors.empty()) return;
  const auto strings = LiveStringTable::Instance().Get();
  const auto other = menuDevices.find(locaion_other);
  if (other != menuDevices.end() && !other->second.empty())
    AddMenuItem(dataSource, strings ? strings->addRoomByCustomTitle : "Others", other->second);
  const auto shared = menuDevices.find(locaion_shared);
  if (shared != menuDevices.end() && !shared->second.empty())
    AddMenuItem(dataSource, strings ? strings->sharedDevices : "Shared Devices", shared->second);
}

void AppController::AddMenuItem(BaseCollectionViewDataSource& dataSource, const std::string& typeName,
                                const std::vector<std::shared_ptr<DeviceModel>>& devices) {
  auto title = std::make_shared<PickMenuSectionTitleItem>();
  title->sectionTitle = typeName;
  dataSource.AddItem(title);
  const size_t perRow = static_cast<size_t>(std::max(1, currentMenuRowNum));
  std::shared_ptr<PickDeviceMenuRowItem> row;
  for (const auto& device : devices) {
    if (!device) continue;
    if (!row || row->subItems.size() >= perRow) {
      row = std::make_shared<PickDeviceMenuRowItem>(tempLocation);
      dataSource.AddItem(row);
    }
    row->subItems.push_back(MakePickDeviceSubItem(device));
  }
}

}  // namespace quill

namespace quill {

std::string PickDecorationMenuRowSubItem::GetId() const { return decorationModel ? decorationModel->prefabID() : ""; }

std::shared_ptr<PickDeviceMenuRowSubItem> MakePickDeviceSubItem(const std::shared_ptr<DeviceModel>& device) {
  auto cell = std::make_shared<PickDeviceMenuRowSubItem>();
  const NativeDevice& record = device->deviceInfo();
  cell->isSelected = true;
  cell->name = record.nickName.value_or("");
  cell->deviceID = device->deviceID();
  cell->deviceType = record.deviceType;
  const auto icon = record.GetStatusIconPath(DeviceState::ON);
  cell->iconPath = icon ? icon->string() : "";
  cell->iconTag = record.iconTag.value_or("");
  cell->deviceModel = device;
  return cell;
}

}  // namespace quill
