// The floor view's furniture elements: adding (pooled under the furniture's name, or new from its
// 3D template), deleting (parked or destroyed), their listing in the rooms, shadows per quality.
#include <algorithm>

#include "engine/base/guid.h"
#include "engine/scene/physics.h"
#include "engine/scene/scene.h"
#include "floor_scene/decoration_element.h"
#include "floor_scene/floor_displayer.h"
#include "floor_scene/selection_frames.h"
#include "geometry/common_helper.h"
#include "model/decoration_model.h"
#include "services/zent_logger.h"

namespace quill {

using engine::SceneObject;
using engine::Vector3;

// Takes an element from the pool under the model's name or instantiates one, then moves the model,
// binds it, connects the handlers and lists it. Returns null for a null model or when no element
// can be made, and in both cases the floor's lists stay unchanged.
DecorationElement* FloorDisplayer::AddDecoration(std::shared_ptr<DecorationModel> decoration, bool pinScreenCenter,
                                                 bool defaultSeleted, bool copyDecoration) {
  if (!decoration) return nullptr;
  const bool pooled = CanGetStorageElement(decoration->name());
  DecorationElement* element = nullptr;
  if (pooled) {
    if (SceneObject* o = GetStorageElement(decoration->name())) element = o->GetComponent<DecorationElement>();
  }
  if (!element) element = DecorationElement::Instantiate(scene(), &gameObject(), decoration);
  if (!element) {
    ZentLogger::LogErrorFormat(std::string(TAG) + "AddDecoration template is null {0}", decoration->prefabID());
    return nullptr;
  }
  // The ID must exist before the model is listed, because rooms and refreshes match models by
  // modelID, and two models with empty IDs would count as the same one.
  if (decoration->modelID.empty()) decoration->modelID = "decoration" + engine::NewGuid();
  // The model is shifted, not placed: one at the origin lands at the middle of the screen, while
  // one at x = 1 lands one unit beside it. A copy that isn't pinned moves from (1, 0, 2) to (1.2,
  // 0, 2.2), so that it doesn't cover its source.
  if (pinScreenCenter) decoration->position += CommonHelper::ProjectToPlaneVector3(WorldToModel(screenCenterInWorld()));
  else if (copyDecoration) decoration->position += Vector3{0.2f, 0, 0.2f};
  // Tested after the shift above: only a pooled element whose model is still within about 0.00001
  // of the origin skips the update.
  if (pooled && decoration->position.sqrMagnitude() < 1e-10f) element->setDecorationWithoutUpdate(decoration);
  else element->setDecoration(decoration);
  element->panGestureHandleDelegate = panGestureHandleDelegate;
  ConnectSelection(element);
  decorationObjects_.push_back(&element->gameObject());
  // The comparison is by pointer, so a model that came from the floor's own list isn't entered
  // twice.
  if (floor && std::find(floor->decorations.begin(), floor->decorations.end(), decoration) == floor->decorations.end())
    floor->decorations.push_back(decoration);
  decorationElements_.push_back(element);
  element->setIsSelected(defaultSeleted);
  // Both calls look the room up among roomControllers_, so the room must have been added before
  // its furniture. An empty parentRoom leaves the piece under the floor object and in no room's
  // list.
  BindSceneObjWithRoom(&element->transform(), decoration->parentRoom);
  addModelToRoom(element, decoration->parentRoom);
  return element;
}

// Works on every element that shows exactly this model object. With deleteElement the scene object
// is destroyed, otherwise it is reset and parked for the next model of the same name.
void FloorDisplayer::DeleteDecoration(const std::shared_ptr<DecorationModel>& decoration, bool deleteElement) {
  if (!decoration) return;
  bool any = false;
  // The loop runs over a copy because its last step erases from decorationElements_.
  for (const auto& ref : std::vector(decorationElements_)) {
    DecorationElement* e = ref.get();
    if (!e || e->decoration() != decoration) continue;
    any = true;
    if (floor) std::erase(floor->decorations, decoration);
    if (deleteElement) {
      // A null room takes the model out of every room's list and clears its parentRoom. This comes
      // before the destruction because it reads the model through the element.
      addSubitemInRoom(e, nullptr);
      DisconnectSelection(e);
      engine::DestroyUniversal(&e->gameObject());
    } else {
      if (DecorationSelectBox* box = e->selectBox()) engine::DestroyUniversal(&box->gameObject());
      // Collider size, scales and rotation go back to neutral values here, since the next model
      // that takes this object from the pool would otherwise inherit them.
      if (engine::BoxCollider* collider = e->boxCollider()) collider->size = e->originCollider;
      if (e->modelTransform) e->modelTransform->SetLocalScale({1, 1, 1});
      e->transform().SetLocalEulerAngles({0, 0, 0});
      e->transform().SetLocalScale({1, 1, 1});
      addSubitemInRoom(e, nullptr);
      // Deselected while the listener is still connected, so that a change event raised here can
      // still reach the floor view.
      e->setIsSelected(false);
      DisconnectSelection(e);
      std::erase_if(decorationObjects_, [&](const engine::Ref<SceneObject>& o) { return o.get() == &e->gameObject(); });
      StorageElement(decoration->name(), &e->gameObject());
    }
    std::erase_if(decorationElements_, [&](const engine::Ref<DecorationElement>& x) { return x.get() == e; });
  }
  if (!any) return;
  IPlanController* c = IPlanController::instance();
  if (IPlanEditor* editor = c ? c->CurrentFloor2DEditor() : nullptr) editor->HidenMenu(ToolMenuCategory::DecorationOperation);
}

DecorationElement* FloorDisplayer::selectedDecorationElement() const {
  for (const auto& e : decorationElements_)
    if (e && e->isSelected()) return e.get();
  return nullptr;
}

// Copies position and rotation from the room's models to the elements' models with the same
// modelID. This matters when the room holds separate model objects; for shared ones the copy
// changes nothing. Elements without a match are still updated from their own model.
void FloorDisplayer::RefreshAllDecorations(const RoomModel& room) {
  for (const auto& e : decorationElements_) {
    if (!e || !e->decoration()) continue;
    for (const auto& m : room.decorationsModels) {
      if (!m || m->modelID != e->decoration()->modelID) continue;
      e->decoration()->position = m->position;
      e->decoration()->rotationEuler = m->rotationEuler;
      break;
    }
    e->UpdateForDecoration();
  }
}

// Lists the model in the room without touching its parentRoom, which the caller has already set.
// Use addSubitemInRoom to move a piece from one room to another.
void FloorDisplayer::addModelToRoom(DecorationElement* element, const std::string& parentRoomId) {
  if (!element || !element->decoration() || parentRoomId.empty()) return;
  const auto& model = element->decoration();
  for (const auto& r : roomControllers_) {
    if (!r || !r->room() || !r->room()->associatedLocation() || r->room()->associatedLocation()->ID() != parentRoomId) continue;
    auto& list = r->room()->decorationsModels;
    if (std::find(list.begin(), list.end(), model) == list.end()) list.push_back(model);
  }
}

// Moves the model to one room: it first leaves every room's list, then enters the given one, so it
// can't stay listed in two. With a null room, or one without a location, it ends up in no list and
// with an empty parentRoom.
void FloorDisplayer::addSubitemInRoom(DecorationElement* element, RoomController* room) {
  if (!element || !element->decoration()) return;
  const auto& model = element->decoration();
  model->parentRoom.clear();
  for (const auto& r : roomControllers_) {
    if (!r || !r->room()) continue;
    auto& list = r->room()->decorationsModels;
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& m) { return m && m->modelID == model->modelID; });
    if (it != list.end()) list.erase(it);
  }
  if (room && room->room() && room->room()->associatedLocation()) {
    model->parentRoom = room->room()->associatedLocation()->ID();
    room->room()->decorationsModels.push_back(model);
  }
}

// Parks the elements only: the models stay in the floor's and the rooms' lists, unlike with
// DeleteDecoration.
void FloorDisplayer::ParkDecorations() {
  for (const auto& e : std::vector(decorationElements_)) {
    if (!e) continue;
    DisconnectSelection(e.get());
    StorageElement(e->decoration() ? e->decoration()->name() : std::string(), &e->gameObject());
  }
  decorationElements_.clear();
  decorationObjects_.clear();
}

void FloorDisplayer::OnRenderQualityChanged(RenderQualityLevel level) {
  const bool on = level == RenderQualityLevel::VeryHigh || level == RenderQualityLevel::VeryHigh_ios;
  // Furniture of a hidden floor keeps its setting.
  for (const auto& e : decorationElements_)
    if (e && e->gameObject().activeInHierarchy()) e->SetShadowEnable(on);
}

}  // namespace quill
