// The floor view's 2D door and window elements: adding (pooled under the template ID, or new),
// deleting (parked), and their listing in the rooms.
#include <algorithm>

#include "engine/scene/scene.h"
#include "engine/widgets/canvas.h"
#include "floor_scene/floor_displayer.h"
#include "floor_scene/opening_element.h"
#include "geometry/common_helper.h"
#include "geometry/math_utils.h"
#include "engine/base/guid.h"
#include "model/opening_model.h"
#include "services/zent_logger.h"

namespace quill {

using engine::SceneObject;
using engine::Vector3;

// Fades the object as a whole through its CanvasGroup, which is added on first use.
void FloorDisplayer::SetWithCanvasGroupAlpha(SceneObject* object, float alpha) {
  if (!object) return;
  engine::CanvasGroup* group = object->GetComponent<engine::CanvasGroup>();
  if (!group) group = &object->AddComponent<engine::CanvasGroup>();
  group->SetAlpha(alpha);
}

// Forwards the element's selection changes to elementSelectChangedAction, which is looked up at
// each event and so may be set later. An earlier connection is dropped first, otherwise one change
// would be reported twice. The listener holds this floor view, so it must be disconnected before
// the element goes to the pool.
void FloorDisplayer::ConnectSelection(BaseActionElement* element) {
  DisconnectSelection(element);
  selectHandles_[element] = element->selectable()->selectChangeEvent().Add([this](SceneObject* obj, bool selected, bool) {
    if (elementSelectChangedAction) elementSelectChangedAction(obj, selected);
  });
}

// Does nothing for an element that isn't connected, so callers needn't check. The entry is erased
// even when the element has no selectable any more.
void FloorDisplayer::DisconnectSelection(BaseActionElement* element) {
  const auto it = selectHandles_.find(element);
  if (it == selectHandles_.end()) return;
  if (ZentSelectableBehaviour* s = element->selectable()) s->selectChangeEvent().Remove(it->second);
  selectHandles_.erase(it);
}

// Unlike furniture, the model is given its ID and listed on the floor before the check for a view.
// A null result therefore doesn't mean that the opening was refused.
OpeningElement* FloorDisplayer::AddOpening(std::shared_ptr<OpeningModel> opening, bool pinScreenCenter) {
  if (!opening) return nullptr;
  const bool pooled = CanGetStorageElement(opening->prefabID());
  OpeningElement* element = nullptr;
  if (pooled) {
    if (SceneObject* o = GetStorageElement(opening->prefabID())) element = o->GetComponent<OpeningElement>();
  }
  if (!element) element = OpeningElement::Instantiate(scene(), &gameObject(), opening);
  if (opening->modelID.empty())
    opening->modelID = (opening->type() == OpeningType::Window ? "window" : "door") + engine::NewGuid();
  if (floor && std::find(floor->openings.begin(), floor->openings.end(), opening) == floor->openings.end())
    floor->openings.push_back(opening);
  if (!element) {
    // No 2D view for this kind: the model stays (its hole is still cut in 3D).
    ZentLogger::LogErrorFormat(std::string(TAG) + "AddOpening no view for {0}", opening->prefabID());
    return nullptr;
  }
  // Moves by the difference between the target and the current centre: from centre (1, 0, 1) to
  // screen centre (4, 0, 2) the shift is (3, 0, 1). The opening thus lands in the middle wherever
  // it was before.
  if (pinScreenCenter) opening->Translate(CommonHelper::ProjectToPlaneVector3(WorldToModel(screenCenterInWorld()) - opening->center()));
  element->transform().SetLocalPosition({0, 3, 0});
  element->panGestureHandleDelegate = panGestureHandleDelegate;
  ConnectSelection(element);
  if (pooled) element->setOpeningWithoutUpdate(opening);
  else element->setOpening(opening);
  openingElements_.push_back(element);
  // The room is looked up among roomControllers_, so rooms have to be added before their openings.
  BindSceneObjWithRoom(&element->transform(), opening->parentRoom);
  addModelToRoom(element, opening->parentRoom);
  return element;
}

// Takes the model off the floor and out of all rooms, then parks the element under the key that
// AddOpening asks for.
void FloorDisplayer::DeleteOpening(OpeningElement* openingElement) {
  if (!openingElement) return;
  const auto it = std::find_if(openingElements_.begin(), openingElements_.end(),
                               [&](const engine::Ref<OpeningElement>& e) { return e.get() == openingElement; });
  if (it != openingElements_.end()) openingElements_.erase(it);
  // This copy of the pointer keeps the model alive after the lists let go of it; its prefabID is
  // still needed for the pool key at the end.
  const auto opening = openingElement->opening();
  if (floor && opening) std::erase(floor->openings, opening);
  addSubitemInRoom(openingElement, nullptr);
  // Deselecting comes before disconnecting, so that the change can still be reported.
  openingElement->setIsSelected(false);
  openingElement->clearCurve();
  DisconnectSelection(openingElement);
  StorageElement(opening ? opening->prefabID() : std::string(), &openingElement->gameObject());
}

// Deletes the first element that shows this model object and stops. The copy of the list keeps the
// loop's reference valid while DeleteOpening erases from the original.
void FloorDisplayer::DeleteOpeningByModel(const std::shared_ptr<OpeningModel>& opening) {
  if (!opening) return;
  for (const auto& e : std::vector(openingElements_))
    if (e && e->opening() == opening) {
      DeleteOpening(e.get());
      return;
    }
}

OpeningElement* FloorDisplayer::selectedOpeningElement() const {
  for (const auto& e : openingElements_)
    if (e && e->isSelected()) return e.get();
  return nullptr;
}

// Elements without a line view are left out.
void FloorDisplayer::refreshDoorView() {
  for (const auto& e : openingElements_)
    if (e && e->lineView) e->LazyUpdate();
}

// Shows or hides the line view of the doors that sit on this wall of the room.
// AdsorbElementsToWall also returns windows and furniture; windows drop out at the type check, and
// furniture has no opening element with its modelID.
void FloorDisplayer::changeDoorMaskToWall(const LinearWallModel& wall, const RoomModel& room, bool hide) {
  for (const auto& model : AdsorbElementsToWall(wall, room)) {
    for (const auto& e : openingElements_) {
      if (!e || !e->opening() || e->opening()->modelID != model->modelID) continue;
      if (e->opening()->type() == OpeningType::Door && e->lineView) e->lineView->SetActive(!hide);
    }
  }
}

// Enters the model in the room's list but leaves its parentRoom alone, which the caller has
// already set.
void FloorDisplayer::addModelToRoom(OpeningElement* element, const std::string& parentRoomId) {
  if (!element || !element->opening() || parentRoomId.empty()) return;
  const auto& model = element->opening();
  for (const auto& r : roomControllers_) {
    if (!r || !r->room() || !r->room()->associatedLocation() || r->room()->associatedLocation()->ID() != parentRoomId) continue;
    auto& list = r->room()->openingModels;
    // A room lists a model once, so that a wall drag moves it once.
    if (std::find(list.begin(), list.end(), model) == list.end()) list.push_back(model);
  }
}

// The counterpart for openings of the furniture method: the model leaves every room by modelID and
// then enters the given one. A null room, or one without a location, leaves it unlisted with an
// empty parentRoom.
void FloorDisplayer::addSubitemInRoom(OpeningElement* element, RoomController* room) {
  if (!element || !element->opening()) return;
  const auto& model = element->opening();
  model->parentRoom.clear();
  for (const auto& r : roomControllers_) {
    if (!r || !r->room()) continue;
    auto& list = r->room()->openingModels;
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& m) { return m && m->modelID == model->modelID; });
    if (it != list.end()) list.erase(it);
  }
  if (room && room->room() && room->room()->associatedLocation()) {
    model->parentRoom = room->room()->associatedLocation()->ID();
    room->room()->openingModels.push_back(model);
  }
}

// Clears the view without changing the plan: the models stay listed on the floor and in the rooms,
// whereas DeleteOpening removes them.
void FloorDisplayer::ParkOpenings() {
  for (const auto& e : std::vector(openingElements_)) {
    if (!e) continue;
    e->setIsSelected(false);
    DisconnectSelection(e.get());
    StorageElement(e->opening() ? e->opening()->prefabID() : std::string(), &e->gameObject());
  }
  openingElements_.clear();
}

}  // namespace quill
