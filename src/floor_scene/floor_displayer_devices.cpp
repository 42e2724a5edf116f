// The floor view's device icons: one element per placed device, host devices placed into rooms up
// to what a room can show, icons kept apart, removed, turned and scaled for the camera, and the
// theme's lamp flag.
#include <algorithm>
#include <map>
#include <set>

#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "floor_scene/device_element.h"
#include "floor_scene/floor_displayer.h"
#include "geometry/math_utils.h"
#include "model/device_model.h"
#include "resources/resource_getter.h"
#include "services/global_localization.h"
#include "services/live_string_table.h"
#include "services/user_cache.h"
#include "services/zent_logger.h"
#include "ui/gui_manager.h"

namespace quill {

using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

namespace {
// All device icons share one pool key, so a parked icon can serve whichever device needs one next.
constexpr const char* kDeviceKey = "device";
}  // namespace

// Turns the user's stored size choice into a scale factor: choice 3 gives 1.5, and 0 or an unknown
// number gives 1.0, the same as choice 2. Without a plan controller the choice counts as 0.
float FloorDisplayer::getDeviceIconSizeByCache() {
  IPlanController* c = IPlanController::instance();
  const int choice = c ? c->userCache().IntForKey(UserCache::cacheKeyDeviceIconSize) : 0;
  // The last choice is kept as an optional, so the first call always computes the scale, even when
  // the choice is 0.
  if (cachedIconChoice_ && *cachedIconChoice_ == choice) return cachedIconScale_;
  cachedIconChoice_ = choice;
  switch (choice) {
    case 1: cachedIconScale_ = 0.916f; break;
    case 2: cachedIconScale_ = 1.0f; break;
    case 3: cachedIconScale_ = 1.5f; break;
    case 4: cachedIconScale_ = 2.0f; break;
    default: cachedIconScale_ = 1.0f; break;
  }
  return cachedIconScale_;
}

// Strips the icon of its light and its links to this floor, then puts it in the pool. It leaves
// deviceElements_ alone, so the caller has to drop the entry, or the list would go on holding an
// icon that the pool can hand out again.
void FloorDisplayer::ParkDevice(DeviceElement* element) {
  if (!element) return;
  DeviceElement::NoteIconSetChanged();  // a parked icon no longer shows its device
  // The light belongs to the device shown until now; left in place, it would go along to the next
  // device that gets this icon.
  if (SceneObject* light = element->gameLight()) engine::DestroyUniversal(light);
  element->lightChangedDelegate = nullptr;
  DisconnectSelection(element);
  StorageElement(kDeviceKey, &element->gameObject());
}

// Rebuilds all icons from the floor's models. The old ones are parked first, so
// CreateDeviceSceneObj can take them straight back from the pool. Size, rotation and the lamp flag
// are set once at the end, when the list is complete.
void FloorDisplayer::CreateAllDevicesInFloor() {
  if (!floor) return;
  const auto models = floor->GetAllDeviceModels();
  for (const auto& e : deviceElements_) ParkDevice(e.get());
  deviceElements_.clear();
  for (const auto& m : models)
    if (DeviceElement* e = CreateDeviceSceneObj(m)) deviceElements_.push_back(e);
  UpdateDeviceIconTransform();
  UpdateEnvLighting();
}

// Makes an icon and binds it to the device, but adds it neither to deviceElements_ nor to a room;
// that is up to the caller. Returns null for a null device, a missing template or an object
// without a DeviceElement.
DeviceElement* FloorDisplayer::CreateDeviceSceneObj(std::shared_ptr<DeviceModel> device) {
  if (!device) return nullptr;
  SceneObject* object = CanGetStorageElement(kDeviceKey) ? GetStorageElement(kDeviceKey) : nullptr;
  // The template is loaded on the first call and kept for later ones.
  if (!deviceTemplate_) deviceTemplate_ = ResourceGetter::DeviceTemplate().Load();
  if (!object) object = InstantiateTemplate(deviceTemplate_, scene(), &gameObject());
  if (!object) {
    ZentLogger::LogError(std::string(TAG) + "no device template");
    return nullptr;
  }
  object->SetName(device->deviceInfo().nickName.value_or(std::string()));
  DeviceElement* element = object->GetComponent<DeviceElement>();
  if (!element) return nullptr;
  element->deviceIconSize = deviceIconSize;
  element->panGestureHandleDelegate = panGestureHandleDelegate;
  // A lamp's light reports reach this floor view, whichever one was enabled last.
  element->lightChangedDelegate = [self = engine::Ref<FloorDisplayer>(this)](DeviceElement* e, bool isOn) {
    if (self) self->OnDeviceLightChanged(e, isOn);
  };
  ConnectSelection(element);
  element->floor = &gameObject();
  // The binding comes last, so that a light report raised by it already finds its delegate. The
  // pointer is moved away here, so nothing after this line may read device.
  element->setDevice(std::move(device));
  return element;
}

// Sorts the devices by the room of their location and hands each group to AddDeviceToRoom. The
// result holds only what was placed: devices without a location, without a matching room on this
// floor or beyond a room's capacity are missing from it.
std::vector<std::shared_ptr<DeviceModel>> FloorDisplayer::AddDevices(const std::vector<std::shared_ptr<DeviceModel>>& devices) {
  ZentLogger::Log(std::string(TAG) + "AddDevices:" + std::to_string(devices.size()));
  std::vector<std::shared_ptr<DeviceModel>> placed;
  if (devices.empty()) {
    ZentLogger::LogError(std::string(TAG) + "AddDevice err.");
    return placed;
  }
  if (!floor) return placed;
  // Devices already on the floor, and repeats, count once.
  std::set<std::string> seen;
  for (const auto& d : floor->GetAllDeviceModels())
    if (d) seen.insert(d->deviceID());
  const auto rooms = floor->roomOfLocationIDMap();
  // A vector keeps the rooms in the order in which they first occur: devices 1, 2 and 3 in rooms
  // A, B and A give A with 1 and 3, then B with 2. Grouping lets each room be laid out once
  // instead of once per device.
  std::vector<std::pair<std::shared_ptr<RoomModel>, std::vector<std::shared_ptr<DeviceModel>>>> groups;
  for (const auto& d : devices) {
    if (!d || !seen.insert(d->deviceID()).second) continue;
    const std::string location = d->locationID();
    if (location.empty()) continue;
    const auto it = rooms.find(location);
    if (it == rooms.end() || !it->second) continue;
    auto g = std::find_if(groups.begin(), groups.end(), [&](const auto& x) { return x.first == it->second; });
    if (g == groups.end()) groups.push_back({it->second, {d}});
    else g->second.push_back(d);
  }
  for (auto& [room, group] : groups)
    for (const auto& d : AddDeviceToRoom(*room, group)) placed.push_back(d);
  return placed;
}

// Places devices in the given order until the room is full. With room for 6 icons and 4 present,
// the first 2 of 5 new devices are placed and the other 3 are left out of the result.
std::vector<std::shared_ptr<DeviceModel>> FloorDisplayer::AddDeviceToRoom(RoomModel& room,
                                                                          const std::vector<std::shared_ptr<DeviceModel>>& devices) {
  ZentLogger::Log(std::string(TAG) + "AddDeviceToRoom:" + room.name() + ", num:" + std::to_string(devices.size()));
  std::vector<std::shared_ptr<DeviceModel>> placed;
  int capacity = room.GetMaxDisplayDeviceNum(deviceIconSize);
  const int present = static_cast<int>(room.GetDevices().size());
  if (present >= 1) {
    capacity -= present;
    if (capacity <= 0) return placed;
  }
  // Taken before the loop adds anything, so that the layout step can tell the old devices from the
  // new ones.
  const auto original = room.GetDevices();
  for (const auto& d : devices) {
    if (capacity <= 0) break;
    room.AddDevice(d);
    if (DeviceElement* e = CreateDeviceSceneObj(d)) deviceElements_.push_back(e);
    // The device counts as placed even if no icon could be made, because its model is in the room
    // by now.
    placed.push_back(d);
    --capacity;
  }
  ReLocateDeviceIcons(room, room.GetDevices(), original);
  return placed;
}

// Lays out all devices of the room together, then gives the original ones back the centres they
// had. Only newcomers take their computed place, so icons the user has already arranged don't
// jump.
void FloorDisplayer::ReLocateDeviceIcons(RoomModel& room, const std::vector<std::shared_ptr<DeviceModel>>& allDevices,
                                         const std::vector<std::shared_ptr<DeviceModel>>& originalDevices) {
  std::map<std::string, Vector2> originalCenters;
  for (const auto& d : originalDevices)
    if (d) originalCenters[d->deviceID()] = d->center();
  // One slot per device, null ones included, so that the index of a centre still matches its
  // device after the layout.
  std::vector<Vector2> centres(allDevices.size());
  for (size_t i = 0; i < allDevices.size(); ++i)
    if (allDevices[i]) centres[i] = allDevices[i]->center();
  MathUtils::LayoutDeviceInRoom(room.rectangleSegments(), centres, deviceIconSize);
  for (size_t i = 0; i < allDevices.size(); ++i) {
    if (!allDevices[i]) continue;
    const auto it = originalCenters.find(allDevices[i]->deviceID());
    allDevices[i]->setCenter(it != originalCenters.end() ? it->second : centres[i]);
    // A device may have no icon bound to it; then only its centre changes.
    if (ModelElement* e = allDevices[i]->bindingElement().get()) e->SetNeedsLayout();
  }
}

// Changes the model only: no icon is made, and the room's capacity isn't checked. For a room
// without a location, the device's location ID becomes empty.
void FloorDisplayer::AddDeviceModel(const std::shared_ptr<DeviceModel>& device, RoomModel& room) {
  if (!device) return;
  device->ChangeAssociatedLocationID(room.associatedLocation() ? room.associatedLocation()->ID() : std::string());
  room.AddDevice(device);
}

// Lists an icon made elsewhere. A second entry for the same icon is refused, since
// CreateAllDevicesInFloor and RemoveDeviceAll park once per entry and would put it in the pool
// twice.
void FloorDisplayer::AddDeviceElement(DeviceElement* element) {
  if (!element || std::any_of(deviceElements_.begin(), deviceElements_.end(),
                              [&](const engine::Ref<DeviceElement>& e) { return e.get() == element; }))
    return;
  deviceElements_.push_back(element);
}

// An empty ID finds nothing, so it can't match a device that has no ID itself.
DeviceElement* FloorDisplayer::FindDeviceElement(const std::string& deviceId) const {
  if (deviceId.empty()) return nullptr;
  for (const auto& e : deviceElements_)
    if (e && e->device() && e->device()->deviceID() == deviceId) return e.get();
  return nullptr;
}

void FloorDisplayer::RemoveDevice(const std::string& deviceId) {
  if (DeviceElement* e = FindDeviceElement(deviceId)) RemoveDevice(e);
}

// An icon that isn't in the list is ignored, so a repeated call doesn't park it again. The model
// leaves the floor while the icon still holds it.
void FloorDisplayer::RemoveDevice(DeviceElement* element) {
  if (!element) return;
  const auto it = std::find_if(deviceElements_.begin(), deviceElements_.end(),
                               [&](const engine::Ref<DeviceElement>& e) { return e.get() == element; });
  if (it == deviceElements_.end()) return;
  if (floor && element->device()) floor->RemoveDevice(element->device());
  deviceElements_.erase(it);
  ParkDevice(element);
}

// Parks all icons and also empties the device lists of the floor's rooms, unlike
// CreateAllDevicesInFloor, which keeps the models.
void FloorDisplayer::RemoveDeviceAll() {
  for (const auto& e : deviceElements_) ParkDevice(e.get());
  deviceElements_.clear();
  if (floor)
    for (const auto& r : floor->rooms)
      if (r) r->ClearDevices();
}

// The outline is flattened to the plan: a corner at (1, 0, 2) becomes (1, 2), so the centre must
// be given as x and z too.
bool FloorDisplayer::IsInRoom(Vector2 center, const RoomModel& room) {
  std::vector<Vector2> outline;
  for (const Vector3& p : room.RoomPoints(true)) outline.push_back({p.x, p.z});
  return MathUtils::IsInPolygon(center, outline);
}

void FloorDisplayer::AviodIconOverlap(const FloorModel& floor, DeviceElement* device, RoomModel& room) {
  (void)floor;
  if (!device || !device->device()) return;
  const auto devices = room.GetDevices();
  if (devices.empty()) return;
  const Vector2 mine = device->device()->center();
  for (const auto& other : devices) {
    if (!other || other == device->device()) continue;
    if ((other->center() - mine).magnitude() >= 0.5f) continue;
    Vector2 p = MathUtils::RandomExcursion(other->center(), 0.5f);
    // One pick plus up to eleven more while the spot lies outside the room. The limit keeps a tiny
    // or narrow room from looping forever; after it, the last pick is used as it is.
    for (int tries = 1; tries < 12 && !IsInRoom(p, room); ++tries) p = MathUtils::RandomExcursion(other->center(), 0.5f);
    device->SetCenter(p);
    IPlanController* c = IPlanController::instance();
    if (IPlanEditor* editor = c ? c->CurrentFloor2DEditor() : nullptr) {
      const auto strings = c->strings().Get();
      editor->ShowtopToastUserGuideBubble(strings ? strings->deviceIconOverlapToast : std::string());
    }
    return;
  }
}

// In 2D the icons lie unrotated at the plain icon size. In 3D they turn with the camera and are
// scaled by their depth, so this has to run again whenever the camera moves.
void FloorDisplayer::UpdateDeviceIconTransform() {
  if (deviceElements_.empty()) return;
  // A hidden floor's icons are turned when it shows again.
  if (!gameObject().activeInHierarchy()) return;
  IPlanController* c = IPlanController::instance();
  if (!c) return;
  // Refreshes the shared member too, which room capacity, layout and newly made icons read.
  deviceIconSize = getDeviceIconSizeByCache();
  if (c->is2D()) {
    for (const auto& e : deviceElements_) {
      if (!e) continue;
      e->transform().SetRotation(engine::Quaternion::identity);
      e->transform().SetLocalScale(Vector3::one * deviceIconSize);
      e->deviceIconSize = deviceIconSize;
    }
    return;
  }
  engine::Camera* camera = c->camera3D();
  if (!camera) return;
  const engine::Transform& cam = camera->transform();
  const IFreeCamera* free = c->freeCamera();
  const ShootingStat stat = free ? free->shootingStat() : ShootingStat::Normal;
  const bool lookDown = stat == ShootingStat::LookDown || stat == ShootingStat::SwitchingLookDown;
  const Vector3 camPos = cam.position();
  const Vector3 forward = cam.forward();
  // Looking down, all icons get one scale from the camera's height: at y = 16.6 and icon size 1 it
  // is (16.6 - 1.6) / 15 = 1.
  const float downScale = deviceIconSize * (camPos.y - 1.6f) / 15;
  for (const auto& e : deviceElements_) {
    if (!e) continue;
    e->transform().SetRotation(cam.rotation());
    // The dot product is the icon's depth along the view direction. Scaling with it cancels the
    // perspective: size 2 at depth 7.5 gives 1, and at depth 15 gives 2, which look equally large
    // on screen.
    const float s = lookDown ? downScale : deviceIconSize * Vector3::Dot(e->transform().position() - camPos, forward) / 15;
    e->transform().SetLocalScale(Vector3::one * s);
  }
}

void FloorDisplayer::RefreshAllDevice() {
  for (const auto& e : deviceElements_)
    if (e) e->SetNeedUpdate(true);
}

// Recounts from scratch: the flag is on if at least one icon has its light on, and off for an
// empty list.
void FloorDisplayer::UpdateEnvLighting() {
  GUIManager* gui = GUIManager::instance();
  if (!gui) return;
  bool on = false;
  for (const auto& e : deviceElements_) on |= e && e->HasLightOn();
  gui->SetLightExist(on);
}

void FloorDisplayer::OnDeviceLightChanged(DeviceElement* deivce, bool isLighting) {
  (void)deivce;
  IPlanController* c = IPlanController::instance();
  // The lamp flag belongs to the GUI and is shared by all floor views, so only the floor shown now
  // may change it.
  if (!c || c->currentDisplayer() != this) return;
  GUIManager* gui = GUIManager::instance();
  if (!gui) return;
  // A lamp going off needs a recount, as another may still be lit: with two lit and one switched
  // off, the flag stays on. A lamp going on settles the matter by itself. Reports that agree with
  // the flag change nothing.
  if (gui->HasLightOn() && !isLighting) UpdateEnvLighting();
  else if (!gui->HasLightOn() && isLighting) gui->SetLightExist(true);
}

// With isOn false this counts all lamps, not just the dark ones: of three lamps with one lit, true
// gives 1 and false gives 3.
int FloorDisplayer::GetNumOfLight(bool isOn) const {
  int n = 0;
  for (const auto& e : deviceElements_) {
    if (!e || !e->device() || e->device()->deviceInfo().batchControlType != BatchControlType::Light) continue;
    if (!isOn || e->HasLightOn()) ++n;
  }
  return n;
}

}  // namespace quill
