// Real floor views with doors, windows, furniture and devices for the element drag and menu tests.
#pragma once

#include <cmath>

#include "app_controller/edit_dispatch_fixture.h"
#include "engine/touch/finger.h"
#include "floor_scene/decoration_element.h"
#include "floor_scene/device_element.h"
#include "floor_scene/opening_element.h"
#include "model/decoration_model.h"
#include "model/device_model.h"
#include "model/opening_model.h"
#include "store/stash_command.h"

namespace quill::testing {

// Extends the room-only loading with openings, furniture and devices, and builds gestures from
// model points of the floor. Call LoadItems first, since the accessors and the gesture helper
// reach through the controller's current floor view.
class ElementDragTest : public EditDispatchTest {
 protected:
  struct FloorItems {
    std::vector<std::shared_ptr<RoomModel>> rooms = {};
    std::vector<std::shared_ptr<OpeningModel>> openings = {};
    std::vector<std::shared_ptr<DecorationModel>> decorations = {};
    std::vector<std::shared_ptr<DeviceModel>> devices = {};  // placed in the room of their location
    std::vector<std::shared_ptr<LocationModel>> locations = {};
  };

  // One floor with these items, loaded as a saved building; its view has started.
  FloorDisplayer& LoadItems(const FloorItems& items) {
    // The building is put together in memory, saved, reloaded and only then shown, so the tests
    // work on a floor that came through the store.
    auto b = BuildingModel::CreateDefaultBuilding(0);
    auto f = std::make_shared<FloorModel>();
    f->name = "F1";
    f->rooms = items.rooms;
    f->openings = items.openings;
    f->decorations = items.decorations;
    // An opening stays in the floor's list and is also added to the room whose location ID equals
    // its parentRoom; an empty parentRoom leaves it on the floor only. The models are shared and
    // changed here, so loading the same ones twice would add them to their rooms twice.
    for (const auto& o : items.openings)
      for (const auto& r : items.rooms)
        if (!o->parentRoom.empty() && r->associatedLocation()->ID() == o->parentRoom) r->openingModels.push_back(o);
    for (const auto& d : items.decorations)
      for (const auto& r : items.rooms)
        if (!d->parentRoom.empty() && r->associatedLocation()->ID() == d->parentRoom) r->decorationsModels.push_back(d);
    // Devices have no list on the floor, so one whose location matches no room is not placed at
    // all. The default location must be set before the rooms are searched.
    for (const auto& d : items.devices) {
      // A device without host location lies in the first room, under that room's ID.
      if (d->locationID().empty() && !items.rooms.empty()) d->ChangeAssociatedLocationID(items.rooms[0]->associatedLocation()->ID());
      for (const auto& r : items.rooms)
        if (r->associatedLocation()->ID() == d->locationID()) r->AddDevice(d);
    }
    b->floors.push_back(f);
    b->allLocations = items.locations;
    Save(ctx, *b);
    controller->ReloadBuilding(nullptr, true);
    scene.Step(0.02f);
    controller->OnChouseFloor(AreaType::FLOOR, 0);
    FloorDisplayer* view = controller->currentDisplayer();
    EXPECT_NE(view, nullptr);
    // Drops the calls made while loading, so that a test sees only those it causes itself.
    editorCalls.clear();
    return *view;
  }
  FloorDisplayer& View() { return *controller->currentDisplayer(); }
  std::shared_ptr<FloorModel> Floor() { return View().floor; }

  static std::shared_ptr<OpeningModel> Opening(float x0, float z0, float x1, float z1, const std::string& room,
                                               const std::string& kind = "single_door",
                                               OpeningType type = OpeningType::Door) {
    auto o = std::make_shared<OpeningModel>(type, engine::Vector3{x0, 0, z0}, engine::Vector3{x1, 0, z1}, 2.0f, kind);
    o->parentRoom = room;
    return o;
  }
  static std::shared_ptr<DecorationModel> Piece(float x, float z, float angle, const std::string& room,
                                                const std::string& kind = "decorationDoubleBed") {
    // The kind serves as both of the first two arguments, and the angle turns the piece about the
    // vertical axis.
    auto d = std::make_shared<DecorationModel>(kind, kind, DecorationCategory("Bedroom"));
    d->position = {x, 0, z};
    d->rotationEuler = {0, angle, 0};
    d->changedScale = {1, 1, 1};
    d->scale = {1, 1, 1};
    d->parentRoom = room;
    return d;
  }

  OpeningElement& OpeningAt(size_t i) { return *View().openingElements().at(i); }
  DecorationElement& PieceAt(size_t i) { return *View().All3dDecorationElements().at(i); }

  int undoSteps() { return controller->abstractLayer.currentStashCommandManager()->undoStep(); }
  std::vector<std::string> Analytics(const std::string& action) {
    std::vector<std::string> out;
    // The bars on both sides make the match cover a whole field: "move" does not find
    // "|move_room|".
    for (const auto& a : events->analytics())
      if (a.find("|" + action + "|") != std::string::npos) out.push_back(a);
    return out;
  }
  size_t Count(const std::string& call) {
    return static_cast<size_t>(std::count(editorCalls.begin(), editorCalls.end(), call));
  }

  // A gesture whose finger went down at (and is now at) these model points of the floor.
  FingerGesture Gesture(FingerGestureState state, engine::Vector2 startFloor, engine::Vector2 nowFloor) {
    // Converted with the camera and floor of this moment, so build the gesture after any zoom or
    // floor change.
    const engine::Vector3 s = ScreenOf(startFloor.x, startFloor.y);
    const engine::Vector3 n = ScreenOf(nowFloor.x, nowFloor.y);
    finger_.startScreenPosition = {s.x, s.y};
    finger_.screenPosition = {n.x, n.y};
    // The gesture points at the fixture's single finger: the next call overwrites the positions
    // that an earlier gesture still refers to.
    return FingerGesture{state, &finger_};
  }

  // The model's z becomes the y of the flat point, and the height is dropped.
  static engine::Vector2 Flat(engine::Vector3 p) { return {p.x, p.z}; }
  // The model point of a scene object's world position, on the floor plane.
  engine::Vector2 ModelOf(engine::Vector3 world) { return Flat(View().WorldToModel(world)); }

 private:
  engine::Finger finger_;
};

}  // namespace quill::testing
