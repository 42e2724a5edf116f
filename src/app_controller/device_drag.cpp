// Device icon drags: the room under the icon, the dust bin, the drop (stay, move to another room
// after the user confirms, creating the host location a room lacks, or roll back), and the
// location look-ups of the room naming, the pick menu and the robot-map import.
#include <algorithm>

#include "app_controller/app_controller.h"
#include "app_controller/element_edit_editor.h"
#include "engine/base/format.h"
#include "engine/scene/camera.h"
#include "engine/scene/transform.h"
#include "floor_scene/decoration_element.h"
#include "floor_scene/device_element.h"
#include "floor_scene/floor_displayer.h"
#include "floor_scene/room_controller.h"
#include "geometry/math_utils.h"
#include "host/native_method_center.h"
#include "model/building_model.h"
#include "model/device_model.h"
#include "model/floor_model.h"
#include "model/location_model.h"
#include "model/room_model.h"
#include "services/live_string_table.h"
#include "services/zent_logger.h"
#include "ui/base_popup_control.h"
#include "ui/loading_toast.h"
#include "ui/themed_controls.h"

namespace quill {

namespace {

constexpr const char* kCategory = "3D_Dashboard";
// Screen pixels from the dust bin within which a dropped icon is deleted.
constexpr float kDustBinPixels = 120;

void Analytics(const std::string& btn) {
  if (auto events = MultiPlatformApiFactory::GetEngineBaseEventApi())
    events->ZentFIRAnalyticsQuill(kCategory, "edit_device_click", {{"btn", btn}});
}

// Null when there is no current editor or when it does not offer the element editing interface;
// callers must check.
IElementEditEditor* ElementEditor(AppController& c) { return dynamic_cast<IElementEditEditor*>(c.CurrentFloor2DEditor()); }

// The current displayer wins once displayers are registered. Without them the view is looked for
// among the element's own parents, so an icon in a standalone floor view can still be dragged.
FloorDisplayer* ViewOfElement(AppController& c, BaseActionElement* element) {
  if (!c.floorDisplayers().empty()) return c.currentDisplayer();
  return element ? element->gameObject().GetComponentInParent<FloorDisplayer>() : nullptr;
}

// The empty string stands alike for no controller, no room model and no associated location.
std::string LocationIDOf(const RoomController* room) {
  if (!room || !room->room() || !room->room()->associatedLocation()) return {};
  return room->room()->associatedLocation()->ID();
}
std::string LocationNameOf(const RoomController* room) {
  if (!room || !room->room() || !room->room()->associatedLocation()) return {};
  return room->room()->associatedLocation()->name();
}

// The first room in the view's order wins if several contain the point.
RoomController* RoomContaining(FloorDisplayer* view, engine::Vector2 center) {
  if (!view) return nullptr;
  for (const auto& r : view->roomControllers())
    if (r && r->room() && AppController::IsInRoom(center, *r->room())) return r.get();
  return nullptr;
}

// A placed icon (not one the pick menu holds) that its floor view no longer lists: the host
// removed it while it was dragged.
bool RemovedFromView(FloorDisplayer* view, DeviceElement* element) {
  if (!view || element->isHoldOnByMenu) return false;
  const auto& list = view->deviceElements();
  return std::none_of(list.begin(), list.end(), [&](const auto& e) { return e.get() == element; });
}

}  // namespace

// Closes drags that are still open by sending each one an Ended step without movement, so they
// pass through the normal drop handling instead of being left half done. A device can therefore
// still be moved, rolled back or deleted here, or raise the confirmation dialog.
void AppController::EndElementDrags() {
  if (panningOpening) MoveOpeningElement(panningOpening.get(), FingerGestureState::Ended, {});
  if (panningDecoration) MoveDecorationElement(dynamic_cast<DecorationElement*>(panningDecoration.get()), FingerGestureState::Ended, {});
  if (DeviceElement* device = panningDevice.get(); device && device->device()) {
    RoomController* origin = nullptr;
    FloorDisplayer* view = ViewOfElement(*this, device);
    // The origin is looked up by location ID, as in DeviceElementDidPanned. It stays null when no
    // room of the view carries the ID, and the drop is then handled as that of a new device.
    if (device->device()->hasLocation() && view)
      for (const auto& r : view->roomControllers())
        if (r && LocationIDOf(r.get()) == device->device()->locationID()) {
          origin = r.get();
          break;
        }
    MoveDeviceElement(device, {}, FingerGestureState::Ended, origin);
  }
}

bool AppController::IsInRoom(engine::Vector2 center, const RoomModel& room) { return FloorDisplayer::IsInRoom(center, room); }

// Keeps one device icon selected per view by taking the selection off the others. Deselections
// return at once, so one reported back from the loop below does not start another round.
void AppController::DeviceElementSelectDidChange(engine::SceneObject* obj, bool isSelected) {
  if (!isSelected || !obj) return;
  FloorDisplayer* view = floorDisplayers_.empty() ? obj->GetComponentInParent<FloorDisplayer>() : currentDisplayer();
  if (!view) return;
  // The loop runs over a copy of the list, so a change to the view's list during deselection
  // cannot invalidate the iteration.
  for (const auto& e : std::vector(view->deviceElements()))
    if (e && &e->gameObject() != obj && e->isSelected()) e->setIsSelected(false);
}

// Finds the room the device belongs to anew on each gesture step, then leaves the work to
// MoveDeviceElement. The origin comes from the model's location and not from where the icon is
// drawn, so it stays the same while the icon crosses other rooms.
void AppController::DeviceElementDidPanned(BaseActionElement* actionElement, const FingerGesture& gesture, engine::Vector3 panDiff) {
  auto* element = dynamic_cast<DeviceElement*>(actionElement);
  if (!element || !element->device()) return;
  FloorDisplayer* view = ViewOfElement(*this, element);
  RoomController* origin = nullptr;
  const std::string locationID = element->device()->locationID();
  if (view)
    for (const auto& r : view->roomControllers())
      if (r && LocationIDOf(r.get()) == locationID) {
        origin = r.get();
        break;
      }
  // A device whose location's room lies on another floor is not dragged here.
  if (element->device()->hasLocation() && !origin) return;
  MoveDeviceElement(element, panDiff, gesture.state, origin);
}

// Runs one step of a drag: room highlight first, then the dust bin, then the movement or the drop.
// Began stores the start point, Executing moves the icon, and Ended picks the outcome from the
// room under the icon and the origin room.
void AppController::MoveDeviceElement(DeviceElement* panDevice, engine::Vector3 panDiff, FingerGestureState state,
                                      RoomController* orgRoom) {
  if (!panDevice || !panDevice->device()) {
    // An icon that lost its device can no longer be dropped, but the end of the gesture must still
    // clear the running drag.
    if (state == FingerGestureState::Ended) panningDevice = {};
    return;
  }
  FloorDisplayer* view = ViewOfElement(*this, panDevice);
  if (RemovedFromView(view, panDevice)) {
    ZentLogger::LogWarning("MoveDeviceElement: the icon was removed during its drag; step ignored");
    if (panningDevice.get() == panDevice) panningDevice = {};
    // Ended is passed whatever the real state is, because this clears the room highlight; no later
    // step of this icon would do it.
    UpdateSelectRoom(panDevice->device()->center(), FingerGestureState::Ended);
    return;
  }
  // Runs before this step's movement is applied, so the highlight follows the icon one step
  // behind.
  UpdateSelectRoom(panDevice->device()->center(), state);
  if (state == FingerGestureState::Began) panningDevice = engine::Ref<DeviceElement>(panDevice);
  // Cleared before the drop is handled, so an EndElementDrags call made during the drop does not
  // drop the same icon twice.
  if (state == FingerGestureState::Ended) panningDevice = {};
  // True means the icon went into the dust bin, so the room handling below must not touch it any
  // more.
  if (UpdateDeleteIcon(panDevice, state)) return;
  // The floor plan lies in the x and z axes; the height part of the movement is dropped.
  const engine::Vector2 movement{panDiff.x, panDiff.z};
  switch (state) {
    case FingerGestureState::Began:
      // The point that a rollback or a refused move returns to. The next drag overwrites it, which
      // is why the dialog takes its own copy.
      elementDrag_.deviceCenterBeforeMoving = panDevice->device()->center();
      panDevice->SetDeviceNameActive(true);
      break;
    case FingerGestureState::Executing:
      if (movement.magnitude() > 0) panDevice->Translate(movement);
      break;
    case FingerGestureState::Ended: {
      panDevice->SetDeviceNameActive(false);
      // Movement passed with Ended is not applied; the room is judged from where the last
      // Executing step left the icon. Four outcomes follow: outside all rooms rolls back, no
      // origin counts as a new device, another room starts a move, and the same room just resolves
      // icon overlap.
      RoomController* drop = RoomContaining(view, panDevice->device()->center());
      if (!drop) {
        MovedDeviceRollback(panDevice, orgRoom ? orgRoom->room() : nullptr);
      } else if (!orgRoom) {
        DragNewDeviceToRoom(panDevice, drop);
      } else if (drop != orgRoom) {
        MoveDeviceToOtherRoom(panDevice, orgRoom, drop);
      } else if (view && view->floor) {
        FloorDisplayer::AviodIconOverlap(*view->floor, panDevice, *drop->room());
      }
      break;
    }
    default:
      break;
  }
  panDevice->SetNeedUpdate(false);
}

// Moves the highlight to the room under the icon and touches rooms just when that room changes, so
// repeated steps inside one room cause no redraw requests. Ended always leaves no room
// highlighted, even one found in the same call.
void AppController::UpdateSelectRoom(engine::Vector2 deviceCenter, FingerGestureState state) {
  FloorDisplayer* view = floorDisplayers_.empty() ? nullptr : currentDisplayer();
  RoomController* found = RoomContaining(view, deviceCenter);
  auto& last = elementDrag_.lastSelectRoom;
  if (found != last.get()) {
    if (last && last->room()) {
      last->room()->setIsSelected(false);
      last->SetNeedUpdate(false);
    }
    last = engine::Ref<RoomController>(found);
    if (found && found->room()) {
      found->room()->setIsSelected(true);
      found->SetNeedUpdate(false);
    }
  }
  if (state == FingerGestureState::Ended) {
    if (last && last->room()) {
      last->room()->setIsSelected(false);
      last->SetNeedUpdate(false);
    }
    last = {};
  }
}

// Shows, updates and hides the dust bin during a drag. It returns true just for an Ended step over
// the bin, after asking the view to remove the icon; other steps return false and the drag goes
// on.
bool AppController::UpdateDeleteIcon(DeviceElement* panDevice, FingerGestureState state) {
  IElementEditEditor* editor = ElementEditor(*this);
  ZentTrigger* dustBin = editor ? editor->dustBinArea() : nullptr;
  if (!dustBin || !panDevice) return false;
  // Starts one pixel out of reach, so without a 2D camera the bin cannot be hit.
  float distance = kDustBinPixels + 1;
  if (engine::Camera* camera = camera2D()) {
    const engine::Vector3 icon = camera->WorldToScreenPoint(panDevice->transform().position());
    distance = engine::Vector2::Distance({icon.x, icon.y}, editor->dustBinScreenPosition());
  }
  // Set on each step, including the last, because the Ended branch below reads it to decide on
  // deletion. A distance of exactly 120 pixels still counts, and an icon held by the pick menu
  // never does.
  dustBin->SetIsTriggerSelected(!panDevice->isHoldOnByMenu && distance <= kDustBinPixels);
  if (state == FingerGestureState::Began && !panDevice->isHoldOnByMenu) editor->SetDustBinShown(true);
  if (state != FingerGestureState::Ended) return false;
  editor->SetDustBinShown(false);
  if (!dustBin->isTriggerSelected()) return false;
  if (FloorDisplayer* view = ViewOfElement(*this, panDevice)) view->RemoveDevice(panDevice);
  editor->RefreshPickDeviceMenu(false);
  dustBin->SetIsTriggerSelected(false);
  return true;
}

// Undoes a drop. An icon still held by the pick menu is reported as not added and is not moved
// here; a placed icon returns to its start point or, failing that, into its room.
void AppController::MovedDeviceRollback(DeviceElement* panDevice, const std::shared_ptr<RoomModel>& room) {
  if (!panDevice) return;
  if (panDevice->isHoldOnByMenu) {
    AddDeviceResultAction.Invoke(room, panDevice, false);
    return;
  }
  const engine::Vector2 start = elementDrag_.deviceCenterBeforeMoving;
  // Without a room there is nothing to check the start against, so it is used as it is.
  if (!room || IsInRoom(start, *room)) {
    panDevice->SetCenter(start);
    return;
  }
  const auto& rectangles = room->rectangleSegments();
  // The start point lies outside the room, so the centre of the room's first rectangle replaces
  // it. A room without rectangles leaves the icon where it was dropped.
  if (!rectangles.empty()) panDevice->SetCenter(MathUtils::rectangleCenterPoint(rectangles.front()));
  if (FloorDisplayer* view = ViewOfElement(*this, panDevice); view && view->floor)
    FloorDisplayer::AviodIconOverlap(*view->floor, panDevice, *room);
}

void AppController::DragNewDeviceToRoom(DeviceElement* panDevice, RoomController* newRoom) {
  if (!panDevice || !panDevice->device() || !newRoom) return;
  const DeviceModel& device = *panDevice->device();
  // A device that already belongs to a different location is not new to the home, so it takes the
  // route that may ask the user. The null origin says that its old room is not in this view.
  if (device.hasLocation() && device.locationID() != LocationIDOf(newRoom)) {
    MoveDeviceToOtherRoom(panDevice, nullptr, newRoom);
    return;
  }
  OnMovedToNewRoom(panDevice, nullptr, newRoom);
  // A second report for a menu icon (OnMovedToNewRoom made the first); the listener ignores it.
  AddDeviceResultAction.Invoke(newRoom->room(), panDevice, true);
}

// Asks the user just when the host record both supports the IoT cloud and has a location; other
// devices move at once.
void AppController::MoveDeviceToOtherRoom(DeviceElement* panDevice, RoomController* orgRoom, RoomController* newRoom) {
  if (!panDevice || !panDevice->device()) return;
  const NativeDevice& record = panDevice->device()->deviceInfo();
  if (record.isSupportIoTCloud && record.HasLocation()) {
    ShowMoveDeviceDialog(panDevice, orgRoom, newRoom);
  } else {
    OnMovedToNewRoom(panDevice, orgRoom, newRoom);
  }
}

// Asks before moving a device. No runs recover. Yes runs confirm, which completes the move if the
// building knows the room's location, and otherwise asks a second question whose Yes creates the
// location first. Each path ends in complete or recover, unless the elements involved are gone or
// reused by then.
void AppController::ShowMoveDeviceDialog(DeviceElement* panDevice, RoomController* orgRoom, RoomController* newRoom) {
  if (!panDevice || !newRoom || !newRoom->room()) return;
  const auto table = strings().Get();
  // Each dialog keeps its own icon, rooms and start point: a later drag must not change what
  // this answer does, and an answer after they are gone does nothing.
  const engine::Ref<AppController> self(this);
  const engine::Ref<DeviceElement> icon(panDevice);
  const engine::Ref<RoomController> origin(orgRoom);
  // An empty origin reference alone could mean either that there was no origin or that it was
  // destroyed while the dialog was open. This flag tells the two apart: the first may complete,
  // the second may not.
  const bool hadOrigin = orgRoom != nullptr;
  const engine::Ref<RoomController> drop(newRoom);
  const engine::Vector2 start = elementDrag_.deviceCenterBeforeMoving;
  // Elements are reused from a pool: the answer applies only while they still show these models.
  const std::shared_ptr<RoomModel> dropModel = newRoom->room();
  const std::shared_ptr<DeviceModel> deviceModel = panDevice->device();
  auto alive = [self, icon, drop, dropModel, deviceModel] {
    return self && icon && drop && drop->room() == dropModel && icon->device() == deviceModel;
  };
  // Works from the captured start point instead of calling MovedDeviceRollback, which would read
  // the start of whichever drag came last.
  auto recover = [alive, self, icon, drop, start] {
    if (!alive()) return;
    if (icon->isHoldOnByMenu) {
      self->AddDeviceResultAction.Invoke(drop->room(), icon.get(), false);
    } else {
      icon->SetCenter(start);
    }
  };
  auto complete = [alive, self, icon, origin, hadOrigin, drop] {
    if (!alive() || (hadOrigin && !origin)) return;
    self->OnMovedToNewRoom(icon.get(), origin.get(), drop.get());
  };
  std::shared_ptr<MultiPlatformApi::AlertApi> alerts = MultiPlatformApiFactory::GetAlertApi();
  // With nobody to ask, the move is treated as refused.
  if (!alerts) {
    ZentLogger::LogError("ShowMoveDeviceDialog: no alert service; the icon goes back");
    recover();
    return;
  }
  auto createLocation = [alive, self, drop, recover, complete] {
    if (!alive()) return;
    const std::string name = drop->room()->name();
    self->CreateNativeLocation(name, [alive, self, drop, recover, complete](std::shared_ptr<LocationModel> location,
                                                                             std::optional<Error> error) {
      Analytics("create location");
      // Checked again because the host may answer much later than the request, when the icon or
      // the room may already show something else.
      if (!alive()) return;
      if (error || !location) {
        ToastUtils::ShowErrorToast(self->strings().Get()->locationCreateFailedTips);
        recover();
        return;
      }
      if (const auto& building = self->abstractLayer.buildingModel()) building->AddLocation(location);
      // Must run before the new location is set, since the old ID is read from the room here.
      // Afterwards the openings and decorations holding the old ID could no longer be matched.
      self->refreshOpeningDecorationParentRoom(LocationIDOf(drop.get()), location->ID());
      drop->room()->setAssociatedLocation(location);
      complete();
    });
  };
  auto confirm = [alive, self, drop, complete, recover, createLocation] {
    if (!alive()) return;
    const auto& building = self->abstractLayer.buildingModel();
    // A room may hold a location whose ID the building does not list although its name is known.
    // Linking the known location by name first avoids creating a second one of the same name.
    if (building)
      if (auto known = building->LocationOfName(LocationNameOf(drop.get()))) drop->room()->setAssociatedLocation(known);
    Analytics("move device");
    // Without a building model no ID can be confirmed, so the flow goes on to the question about
    // creating a location.
    if (building && building->ContainsLocationID(LocationIDOf(drop.get()))) {
      complete();
      return;
    }
    const auto strings = self->strings().Get();
    std::shared_ptr<MultiPlatformApi::AlertApi> second = MultiPlatformApiFactory::GetAlertApi();
    if (!second) {
      recover();
      return;
    }
    second->ShowAlertMessage(engine::Format(strings->deviceMoveShouldNewLocationAlertFormat, drop->room()->name()), "",
                             {NativeAlert::AlertButton(strings->no, recover, IOSButtonStyle::Cancel),
                              NativeAlert::AlertButton(strings->yes, createLocation, IOSButtonStyle::Default)});
  };
  alerts->ShowAlertMessage(engine::Format(table->deviceMoveToOtherRoomConfirmTitleFormat, LocationNameOf(newRoom)), "",
                           {NativeAlert::AlertButton(table->no, recover, IOSButtonStyle::Cancel),
                            NativeAlert::AlertButton(table->yes, confirm, IOSButtonStyle::Default)});
}

// Carries out an accepted move: it settles the icon in the new room, reports a menu icon as added,
// then takes the model off its old place and adds it to the new room.
void AppController::OnMovedToNewRoom(DeviceElement* panDevice, RoomController* orgRoom, RoomController* newRoom) {
  if (!panDevice || !panDevice->device() || !newRoom || !newRoom->room()) return;
  FloorDisplayer* view = ViewOfElement(*this, panDevice);
  if (orgRoom) orgRoom->SetNeedUpdate(false);
  newRoom->setIsSelected(true);
  newRoom->SetNeedUpdate(false);
  if (view && view->floor) FloorDisplayer::AviodIconOverlap(*view->floor, panDevice, *newRoom->room());
  if (panDevice->isHoldOnByMenu) AddDeviceResultAction.Invoke(newRoom->room(), panDevice, true);
  // This copy keeps the model alive while the floors below drop theirs.
  const std::shared_ptr<DeviceModel> device = panDevice->device();
  // Removed from each registered floor before it is added, so the device is not listed in two
  // places even if it came from another floor.
  for (FloorDisplayer* each : floorDisplayers_)
    if (each && each->floor) each->floor->RemoveDevice(device);
  // A view found through the icon's parents is not in the list above, so its floor is handled
  // separately.
  if (floorDisplayers_.empty() && view && view->floor) view->floor->RemoveDevice(device);
  FloorDisplayer::AddDeviceModel(device, *newRoom->room());
}

// Openings and decorations refer to their room by location ID, so they must follow when a room
// gets a new one. Just the current floor is updated; without a registered displayer nothing
// happens.
void AppController::refreshOpeningDecorationParentRoom(const std::string& oldID, const std::string& newID) {
  FloorDisplayer* view = floorDisplayers_.empty() ? nullptr : currentDisplayer();
  if (!view || !view->floor) return;
  for (const auto& opening : view->floor->openings)
    if (opening && opening->parentRoom == oldID) opening->parentRoom = newID;
  for (const auto& decoration : view->floor->decorations)
    if (decoration && decoration->parentRoom == oldID) decoration->parentRoom = newID;
}

// The completion gets either a location or an error, never both. Without a host it runs before
// this method returns, so callers must be ready for an immediate answer.
void AppController::CreateNativeLocation(const std::string& locationName, LocationCompletion completion) {
  NativeMethodCenter* center = NativeMethodCenter::Instance();
  if (!center) {
    if (completion) completion(nullptr, Error(-1, "no host"));
    return;
  }
  CreateRoomRequest request;
  request.roomName = locationName;
  // Captures the completion and not the controller, so an answer arriving after the controller is
  // gone is still harmless here; the completion has to check its own targets.
  center->CreateNativeRoom(request, [completion](Result<CreateRoomResponse> result) {
    if (!completion) return;
    if (result.IsFailure()) {
      completion(nullptr, result.error());
      return;
    }
    // A success without a response becomes a default NativeRoom and goes through the same check as
    // an incomplete one.
    const NativeRoom room = result.response() ? result.response()->createdRoom : NativeRoom();
    // A location needs both a name and an ID: a success without them is no location.
    if (room.roomName.empty() || room.roomID.empty()) {
      ZentLogger::LogErrorFormat("createRoom answered without a room name or ID: {0}", room.ToString());
      completion(nullptr, Error(-1, "createRoom answered without a room"));
      return;
    }
    completion(std::make_shared<LocationModel>(room.roomName, room.roomID), std::nullopt);
  });
}

// Covers all floors of the building. Rooms without a location ID are left out, and if two rooms
// share an ID the later one in floor and room order replaces the earlier.
std::map<std::string, std::shared_ptr<RoomModel>> AppController::RoomOfLocationIDMapping() const {
  std::map<std::string, std::shared_ptr<RoomModel>> out;
  if (const auto& building = abstractLayer.buildingModel())
    for (const auto& floor : building->floors)
      if (floor)
        for (const auto& room : floor->rooms)
          if (room && room->associatedLocation() && !room->associatedLocation()->ID().empty())
            out[room->associatedLocation()->ID()] = room;
  return out;
}

// Keyed by the room's own name, not its location's. Rooms of the same name collapse to the last
// one found.
std::map<std::string, std::shared_ptr<RoomModel>> AppController::RoomOfLocationNameMapping() const {
  std::map<std::string, std::shared_ptr<RoomModel>> out;
  if (const auto& building = abstractLayer.buildingModel())
    for (const auto& floor : building->floors)
      if (floor)
        for (const auto& room : floor->rooms)
          if (room) out[room->name()] = room;
  return out;
}

// An exact, case-sensitive comparison; the first match in the building's list is returned.
std::shared_ptr<LocationModel> AppController::ExistLocationOfName(const std::string& locationName) const {
  if (const auto& building = abstractLayer.buildingModel())
    for (const auto& location : building->allLocations)
      if (location && location->name() == locationName) return location;
  return nullptr;
}

// Checks the names of rooms on all floors, whereas ExistLocationOfName checks the names of
// locations. A name can be found by one and not by the other.
bool AppController::HasExistRoomNameInBuilding(const std::string& locationName) const {
  if (const auto& building = abstractLayer.buildingModel())
    for (const auto& floor : building->floors)
      if (floor)
        for (const auto& room : floor->rooms)
          if (room && room->name() == locationName) return true;
  return false;
}

// Reuses the location that already has the confirmed name, or makes one with a generated ID. The
// new location is handed to the callback but not added to the building here. The callback never
// receives an error: for an empty name with no match it is not called at all, and the panel still
// closes.
void AppController::HandleLocationPanelClickConfirm(
    BasePopupControl* nameLocationPanel, const std::string& newLocationName,
    const std::function<void(std::shared_ptr<LocationModel>, std::optional<Error>)>& callback) {
  std::shared_ptr<LocationModel> location = ExistLocationOfName(newLocationName);
  if (!location) {
    if (newLocationName.empty()) {
      ZentLogger::LogError("HandleLocationPanelClickConfirm: an empty name makes no location");
    } else {
      location = std::make_shared<LocationModel>(newLocationName, LocationModel::GenerateCustomCreateLocationID());
    }
  }
  if (callback && location) callback(location, std::nullopt);
  if (nameLocationPanel) nameLocationPanel->Hide(true);
}

}  // namespace quill
