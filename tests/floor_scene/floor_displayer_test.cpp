/*
 * Exercises a FloorDisplayer inside an engine scene, with a fake plan controller standing in for
 * the editor around it. A test builds a floor model, and MakeFloor attaches a displayer to it and
 * steps the scene once so that start-up runs. The test then calls the displayer, or changes the
 * controller's mode and target and asks for a new layout. Results are read from three places: the
 * element lists, the floor and room models, and what the controller's editor and camera recorded.
 * All displayers of one test share that controller and its element pool, so an element parked by
 * one floor can turn up in another.
 */
#include "floor_scene/floor_displayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/archive.h"
#include "engine/assets/built_bundle.h"
#include "engine/assets/template_registry.h"
#include "engine/base/clock.h"
#include "engine/scene/mesh.h"
#include "engine/scene/renderers.h"
#include "engine/scene/scene.h"
#include "engine/touch/selection.h"
#include "engine/widgets/canvas.h"
#include "floor_scene/floor_scene_templates.h"
#include "floor_scene/length_hints.h"
#include "floor_scene/decoration_element.h"
#include "floor_scene/device_element.h"
#include "floor_scene/opening_element.h"
#include "floor_scene/wall_element.h"
#include "floor_scene/support/mesh_checks.h"
#include "floor_scene/support/plan_fakes.h"
#include "host/multi_platform_api.h"
#include "model/building_json.h"
#include "model/decoration_model.h"
#include "model/device_model.h"
#include "services/user_cache.h"
#include "engine/scene/camera.h"
#include "model/opening_model.h"
#include "resources/resource_manager.h"

namespace quill {
namespace {

using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

// Makes a rectangular room whose walls follow the corners in turn, starting at (x0, z1). Wall 0
// therefore lies on z = z1, wall 1 on x = x1, wall 2 on z = z0 and wall 3 on x = x0. Tests pick
// walls by these indices, so reordering the corners changes which wall they mean.
std::shared_ptr<RoomModel> RoomOf(float x0, float z0, float x1, float z1, const std::string& name, const std::string& id) {
  const std::vector<Vector2> corners{{x0, z1}, {x1, z1}, {x1, z0}, {x0, z0}};
  return std::make_shared<RoomModel>(FloorDisplayer::ConvertWallsByPoints(corners), std::make_shared<LocationModel>(name, id));
}

// Keeps each analytics event as one string, category|action|JSON, so a test can count events and
// search their text. Log lines are dropped.
class RecordingEvents final : public MultiPlatformApi::EngineBaseEventApi {
 public:
  void PrintQuillLog(const std::string&, const std::string&) override {}
  void ZentFIRAnalyticsQuill(const std::string& category, const std::string& action, const AnalyticsDict& dict) override {
    events.push_back(category + "|" + action + "|" + ZentFARequest::DictConvertToJson(dict));
  }
  std::vector<std::string> events;
};

// Gives each test a fresh scene, controller and pool root, and records what the displayers report
// through their callbacks.
class FloorDisplayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The bundle and the registered templates must be in place before a displayer starts, because
    // its elements are built from templates.
    ResourceManager::mainBundle = engine::Archive::Open(engine::kBuiltMainBundlePath);
    ResourceManager::ResetForTests();
    RegisterFloorSceneTemplates(engine::TemplateRegistry::Global());
    controller.worldPerPixel = 0.01f;
    controller.RecordInitialLineWidth();
    controller.Register();
    // Selection in the scene goes through this selector, which allows one selected element at a
    // time, also across two floors.
    scene.CreateObject("Selector").AddComponent<engine::FingerSelector>();
    storage = &scene.CreateObject("Storage");
    // Parked elements become children of this object. With the root inactive, none of them can
    // show in the scene while they wait in the pool.
    storage->SetActive(false);
    controller.editor.storageObject = storage;
  }

  // mainBundle is static and outlives the fixture, so it is released here rather than carried into
  // the next test.
  void TearDown() override {
    ResourceManager::mainBundle.reset();
    ResourceManager::ResetForTests();
  }

  // Two rooms side by side sharing the wall x = 4, a third apart.
  std::shared_ptr<FloorModel> ThreeRooms() {
    // Each call makes new room and location objects. Two calls give floors of equal content that
    // share no pointers, which the undo tests depend on.
    auto f = std::make_shared<FloorModel>();
    f->name = "Ground";
    // Together the rooms span x from 0 to 12 and z from 0 to 3. The shape and size hint tests take
    // their expected numbers from these bounds.
    f->rooms = {RoomOf(0, 0, 4, 3, "Living", "loc-1"), RoomOf(4, 0, 8, 3, "Kitchen", "loc-2"),
                RoomOf(10, 0, 12, 2, "Shed", "loc-3")};
    return f;
  }

  // Creates a displayer and brings it through start-up. The model and both callbacks are set
  // before the step, so the first build already sees the floor and its selection notices are
  // recorded.
  FloorDisplayer& MakeFloor(std::shared_ptr<FloorModel> f, const std::string& name = "Floor") {
    auto& o = scene.CreateObject(name);
    auto& d = o.AddComponent<FloorDisplayer>();
    d.floor = std::move(f);
    // The notice stores which displayer sent it. That tells two floors apart when an element has
    // moved from one to the other.
    d.elementSelectChangedAction = [this, &d](SceneObject* obj, bool selected) {
      selections.push_back({&d, obj, selected});
    };
    d.roomCountChangedAction = [this] { ++roomCountChanges; };
    // Start-up runs inside this step. Its 0.02 s also counts as elapsed time, which the edit-quit
    // test includes in its expected value.
    scene.Step(0.02f);
    return d;
  }

  // The pointers serve for identity comparison and own nothing; they are good only while the scene
  // keeps the objects.
  struct Selection {
    FloorDisplayer* floor;
    SceneObject* object;
    bool selected;
  };
  engine::Scene scene;
  // Mode, target and quality are set here by the tests. Its editor holds the pool, keyed by
  // element kind, and the lists of recorded calls.
  testing::FakePlanController controller;
  SceneObject* storage = nullptr;
  std::vector<Selection> selections;
  int roomCountChanges = 0;
};

// Rooms can be selected only when the edit target is the floor, whatever the preview mode. The
// joined 3D wall depends on the mode alone.
TEST_F(FloorDisplayerTest, BuildsOneRoomElementPerRoomSelectablePerTarget) {
  FloorDisplayer& d = MakeFloor(ThreeRooms());
  ASSERT_TRUE(d.didStarted());
  ASSERT_EQ(d.roomControllers().size(), 3u);
  EXPECT_EQ(d.roomControllers()[1]->gameObject().name(), "Kitchen");
  EXPECT_EQ(d.roomControllers()[1]->room(), d.floor->rooms[1]);
  EXPECT_EQ(roomCountChanges, 0);  // the rooms were the floor's already
  EXPECT_EQ(d._fullWall3D(), nullptr);  // no 3D layout yet

  // The 2D rows run first, while no wall object exists yet; the first 3D row is the one that has
  // to create it.
  const struct {
    BuildingPreviewMode mode;
    EditTarget target;
    bool roomsSelectable;
    bool wallShown;
  } cases[] = {
      {BuildingPreviewMode::Preview2D, EditTarget::Floor, true, false},
      {BuildingPreviewMode::Preview2D, EditTarget::Decoration, false, false},
      {BuildingPreviewMode::Preview2D, EditTarget::Device, false, false},
      {BuildingPreviewMode::Preview3DInteractable, EditTarget::Floor, true, true},
      {BuildingPreviewMode::Preview3D, EditTarget::Device, false, true},
  };
  for (const auto& c : cases) {
    controller.mode = c.mode;
    controller.target = c.target;
    // A change of mode or target reaches the elements through this call.
    d.LayoutChildren();
    for (const auto& room : d.roomControllers()) {
      EXPECT_EQ(room->canSelect(), c.roomsSelectable) << int(c.mode) << "/" << int(c.target);
      EXPECT_EQ(room->editTarget, c.target);
    }
    // The wall object is made on demand, so in 2D a null pointer counts as hidden just as an
    // inactive object does.
    if (c.wallShown) {
      ASSERT_NE(d._fullWall3D(), nullptr);
      EXPECT_TRUE(d._fullWall3D()->activeSelf());
    } else if (d._fullWall3D()) {
      EXPECT_FALSE(d._fullWall3D()->activeSelf());
    }
  }
}

// The door runs from z = 1 to z = 2 on the shared wall x = 4. The test sends short segments across
// that wall and counts the triangles they meet.
TEST_F(FloorDisplayerTest, WallMeshIn3DHasTheDoorHoleAndTheColliderSharesIt) {
  auto f = ThreeRooms();
  auto door = std::make_shared<OpeningModel>(OpeningType::Door, Vector3{4, 1, 1}, Vector3{4, 1, 2}, 2.0f, "single_door");
  door->parentRoom = "loc-1";
  f->openings.push_back(door);
  controller.mode = BuildingPreviewMode::Preview3DInteractable;
  FloorDisplayer& d = MakeFloor(f);
  SceneObject* wall = d._fullWall3D();
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(wall->name(), "Floor-WallFull3D");
  auto* filter = wall->GetComponent<engine::MeshFilter>();
  ASSERT_TRUE(filter && filter->sharedMesh);
  // Both components must hold the very same mesh, so that physics meets the hole exactly where it
  // is drawn.
  EXPECT_EQ(wall->GetComponent<engine::MeshCollider>()->sharedMesh, filter->sharedMesh);
  const MeshDraft mesh = MeshDraft::FromMesh(*filter->sharedMesh);
  EXPECT_TRUE(Hits(mesh, {3.7f, 1, 1.5f}, {4.3f, 1, 1.5f}).empty());      // through the door
  // Two hits mean one face on the way in and one on the way out. Two rooms border this wall, so
  // separate walls for each of them would give more.
  EXPECT_EQ(Hits(mesh, {3.7f, 1, 2.5f}, {4.3f, 1, 2.5f}).size(), 2u);      // beside it
  // The kitchen ends at x = 8 and the shed starts at x = 10, so a segment from 9 to 9.5 must cross
  // open space.
  EXPECT_TRUE(Hits(mesh, {9, 1, 1}, {9.5f, 1, 1}).empty());                // between the buildings

  // The 3D door goes under its room's transform.
  ASSERT_EQ(controller.editor.create3DCalls.size(), 1u);
  // Each recorded call is a list of pairs: the opening model and the transform its 3D object is
  // placed under.
  ASSERT_EQ(controller.editor.create3DCalls[0].size(), 1u);
  EXPECT_EQ(controller.editor.create3DCalls[0][0].first, door);
  EXPECT_EQ(controller.editor.create3DCalls[0][0].second, &d.FindRoom("loc-1")->transform());

  // A rebuild makes a new mesh; in 2D the wall is hidden and not rebuilt.
  std::weak_ptr<engine::Mesh> first = filter->sharedMesh;
  d.LayoutChildren();
  EXPECT_TRUE(first.expired());
  controller.mode = BuildingPreviewMode::Preview2D;
  // Taken before the 2D layout. This mesh has to survive, since hiding the wall must not discard
  // or replace it.
  std::weak_ptr<engine::Mesh> second = filter->sharedMesh;
  d.LayoutChildren();
  EXPECT_FALSE(wall->activeSelf());
  EXPECT_FALSE(second.expired());
  // One call came from the first build and one from the 3D rebuild. The 2D layout added none.
  EXPECT_EQ(controller.editor.create3DCalls.size(), 2u);
}

// A window without any room leaves no wall to cut. The wall object and its mesh must still exist,
// with zero triangles, so code reading the mesh needs no special case.
TEST_F(FloorDisplayerTest, NoRoomsGiveAnEmptyWallMesh) {
  auto f = std::make_shared<FloorModel>();
  f->openings.push_back(std::make_shared<OpeningModel>(OpeningType::Window, Vector3{0, 1.5f, 0}, Vector3{1, 1.5f, 0}, 1.0f, "window"));
  controller.mode = BuildingPreviewMode::Preview3D;
  FloorDisplayer& d = MakeFloor(f);
  ASSERT_NE(d._fullWall3D(), nullptr);
  auto* filter = d._fullWall3D()->GetComponent<engine::MeshFilter>();
  ASSERT_TRUE(filter->sharedMesh);
  EXPECT_EQ(MeshDraft::FromMesh(*filter->sharedMesh).triangleCount(), 0u);
  EXPECT_TRUE(d.CaculateAllRoomsUnionWallPath().empty());
}

// Follows one room object from floor A through the pool to floor B, checking at each stage the
// model lists, the parent object and who hears its selection.
TEST_F(FloorDisplayerTest, ParkedRoomServesTheNextFloorOnly) {
  FloorDisplayer& a = MakeFloor(ThreeRooms(), "A");
  auto other = std::make_shared<FloorModel>();
  FloorDisplayer& b = MakeFloor(other, "B");
  // The address is taken before the deletion, because afterwards A no longer lists this room.
  SceneObject* parked = &a.roomControllers()[2]->gameObject();
  a.DeleteRoom(a.floor->rooms[2]);
  EXPECT_EQ(a.roomControllers().size(), 2u);
  EXPECT_EQ(a.floor->rooms.size(), 2u);
  EXPECT_EQ(roomCountChanges, 1);
  // Room elements are pooled under the fixed key "room", whereas doors and furniture are pooled
  // under their own kind.
  ASSERT_EQ(controller.editor.storage["room"].size(), 1u);
  EXPECT_FALSE(parked->activeSelf());
  EXPECT_EQ(parked->transform().parent(), &storage->transform());
  ASSERT_EQ(controller.editor.hiddenMenus.size(), 1u);
  EXPECT_EQ(controller.editor.hiddenMenus[0], ToolMenuCategory::RoomOperation);

  // The pool is tried before a new object is made. The parked object comes back with the new
  // room's name, and the new model joins B's floor.
  RoomController* reused = b.AddRoom(RoomOf(0, 0, 2, 2, "Study", "loc-9"), true);
  ASSERT_NE(reused, nullptr);
  EXPECT_EQ(&reused->gameObject(), parked);
  EXPECT_TRUE(controller.editor.storage["room"].empty());
  EXPECT_EQ(parked->name(), "Study");
  EXPECT_EQ(other->rooms.size(), 1u);
  // Both floors report to the same counter: one change from A's deletion and one from B's
  // addition.
  EXPECT_EQ(roomCountChanges, 2);

  selections.clear();
  reused->setIsSelected(true);
  // Exactly one notice, from B. Were A's callback still attached to the reused object, a second
  // one would appear here.
  ASSERT_EQ(selections.size(), 1u);
  EXPECT_EQ(selections[0].floor, &b);
  EXPECT_TRUE(selections[0].selected);
}

// Both rooms are called "Bedroom", so a lookup by name could remove the wrong one. The model
// object itself decides which goes.
TEST_F(FloorDisplayerTest, DeleteRoomTakesItsOwnModelWhenNamesRepeat) {
  auto f = std::make_shared<FloorModel>();
  f->rooms = {RoomOf(0, 0, 3, 3, "Bedroom", "loc-a"), RoomOf(3, 0, 6, 3, "Bedroom", "loc-b")};
  FloorDisplayer& d = MakeFloor(f);
  // A shared pointer of its own keeps the model alive after the floor has dropped it.
  const auto second = f->rooms[1];
  d.DeleteRoom(second);
  ASSERT_EQ(f->rooms.size(), 1u);
  EXPECT_EQ(f->rooms[0]->associatedLocation()->ID(), "loc-a");
  ASSERT_EQ(d.roomControllers().size(), 1u);
  EXPECT_EQ(d.roomControllers()[0]->room(), f->rooms[0]);
  // A model with no element: nothing.
  d.DeleteRoom(RoomOf(0, 0, 1, 1, "Ghost", "loc-x"));
  EXPECT_EQ(f->rooms.size(), 1u);
}

// The parsed floor has the same content as the current one, so comparing values would find nothing
// to change. Elements still have to move to the new objects, or later edits would go to the
// discarded floor.
TEST_F(FloorDisplayerTest, UndoWithANewFloorRebindsEveryElement) {
  FloorDisplayer& d = MakeFloor(ThreeRooms());
  // Either kind of undo must rebind the rooms too. The second pass starts from the floor that the
  // first one installed.
  for (const bool isOpening : {true, false}) {
    auto parsed = ThreeRooms();  // what an undo step parses: equal content, new objects
    d.ReloadOpeningDecorationSceneObject(isOpening, parsed);
    scene.Step(0.02f);
    EXPECT_EQ(d.floor, parsed);
    ASSERT_EQ(d.roomControllers().size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(d.roomControllers()[i]->room(), parsed->rooms[i]);
  }
}

// Only a room lying within a larger one gets the higher priority, so that a tap can reach it.
TEST_F(FloorDisplayerTest, TapPriorityForNestedEqualAndTouchingRooms) {
  auto f = std::make_shared<FloorModel>();
  f->rooms = {RoomOf(0, 0, 6, 6, "Big", "1"), RoomOf(1, 1, 3, 3, "Inside", "2"), RoomOf(6, 0, 9, 3, "Touching", "3"),
              RoomOf(10, 0, 12, 2, "TwinA", "4"), RoomOf(10, 0, 12, 2, "TwinB", "5")};
  FloorDisplayer& d = MakeFloor(f);
  // "Inside" is the only 1. Sharing the edge x = 6 is not nesting, and twins of equal extent do
  // not count as being inside each other.
  const int expected[] = {0, 1, 0, 0, 0};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(d.roomControllers()[i]->SelectPriority(), expected[i]) << i;
}

// The big room encloses one with a higher tap priority. That priority belongs to taps: a selection
// made in code must stay on the room it names.
TEST_F(FloorDisplayerTest, ProgrammaticSelectionIsNotRedirected) {
  auto f = std::make_shared<FloorModel>();
  f->rooms = {RoomOf(0, 0, 6, 6, "Big", "1"), RoomOf(1, 1, 3, 3, "Inside", "2")};
  FloorDisplayer& d = MakeFloor(f);
  // Drops whatever the build itself reported, so the count below covers the one call only.
  selections.clear();
  RoomController* big = d.roomControllers()[0].get();
  big->setIsSelected(true);  // as an undo does
  EXPECT_TRUE(big->isSelected());
  EXPECT_FALSE(d.roomControllers()[1]->isSelected());
  ASSERT_EQ(selections.size(), 1u);
  EXPECT_EQ(selections[0].object, &big->gameObject());
}

// The time of leaving the editor is stored once and consumed by the first displayer that starts,
// which leaves the second nothing to report.
TEST_F(FloorDisplayerTest, EditQuitIsReportedOnceByTheFirstFloorToStart) {
  auto events = std::make_shared<RecordingEvents>();
  MultiPlatformApiFactory::SetEngineBaseEventApi(events);
  // With a manual clock the elapsed time depends only on the stepped frames, so an exact number of
  // milliseconds can be expected.
  engine::ScopedManualClock clock;
  const engine::Clock& c = engine::GetClock();
  // The stored value is local time in milliseconds, hence the zone offset in seconds times 1000.
  // Taking off 1500 puts the quit 1.5 s in the past.
  controller.editor.leaveEditorTimeSpan = c.UnixMillis() + c.LocalOffsetSeconds() * 1000 - 1500;
  controller.target = EditTarget::Decoration;
  MakeFloor(ThreeRooms(), "A");
  MakeFloor(ThreeRooms(), "B");
  // The event sink is global, so it is removed before the assertions: a failing ASSERT leaves the
  // test at once and would skip a later reset.
  MultiPlatformApiFactory::SetEngineBaseEventApi(nullptr);
  ASSERT_EQ(events->events.size(), 1u);
  EXPECT_NE(events->events[0].find("3D_Dashboard|btn_click_edit|"), std::string::npos);
  // The decoration target is reported under the word "furniture".
  EXPECT_NE(events->events[0].find("furniture"), std::string::npos);
  // 1.5 s before the start, plus the one frame the scene stepped.
  EXPECT_NE(events->events[0].find("\"time\": 1520"), std::string::npos) << events->events[0];
  // Clearing the value is what keeps floor B from sending the event again.
  EXPECT_FALSE(controller.editor.leaveEditorTimeSpan.has_value());
}

// Destruction is carried out during the next step. After it the reference d dangles, so the last
// check compares with null only.
TEST_F(FloorDisplayerTest, CurrentFloorReadsNullOnceDestroyed) {
  FloorDisplayer& d = MakeFloor(ThreeRooms());
  EXPECT_EQ(FloorDisplayer::CurFloorDisplayer(), &d);
  engine::DestroyUniversal(&d.gameObject());
  scene.Step(0.02f);
  EXPECT_EQ(FloorDisplayer::CurFloorDisplayer(), nullptr);
}

TEST_F(FloorDisplayerTest, ShapeAndScreenCentreMiss) {
  FloorDisplayer& d = MakeFloor(ThreeRooms());
  d.LookAtCenter(true);
  // The bounds 0 to 12 and 0 to 3 give the centre (6, 1.5) and the diagonal sqrt(144 + 9), about
  // 12.37. The object then moves to x = -6, which brings the centre to the origin.
  EXPECT_NEAR(d.FloorCenter.x, 6, 1e-4);
  EXPECT_NEAR(d.FloorCenter.z, 1.5f, 1e-4);
  EXPECT_NEAR(d.MaxLen, std::sqrt(12.0f * 12 + 9), 1e-3);
  EXPECT_NEAR(d.transform().position().x, -6, 1e-4);
  ASSERT_EQ(controller.camera.setFloorCalls.size(), 1u);
  // The flag passed to LookAtCenter reaches the camera as its request to reset the position.
  EXPECT_TRUE(controller.camera.setFloorCalls[0].resetPos);
  // No plane or camera to hit: the origin.
  EXPECT_EQ(d.screenCenterInWorld(), Vector3());
  // A floor without rooms keeps the previous shape.
  d.floor = std::make_shared<FloorModel>();
  d.calculateShape();
  EXPECT_NEAR(d.FloorCenter.x, 6, 1e-4);
}

// Places a door on x = 4, a wall that both Living and Kitchen have. Position cannot tell the owner
// there, so the room ID decides; an empty ID means no room.
std::shared_ptr<OpeningModel> DoorOn(const std::string& room, float z0, float z1, const std::string& kind = "single_door") {
  auto door = std::make_shared<OpeningModel>(OpeningType::Door, Vector3{4, 1, z0}, Vector3{4, 1, z1}, 2.0f, kind);
  door->parentRoom = room;
  return door;
}

TEST_F(FloorDisplayerTest, DoorsAndWindowsPerModeTargetAndRoom) {
  auto f = ThreeRooms();
  f->openings = {DoorOn("loc-1", 1, 2), DoorOn("", 2.2f, 2.8f)};
  // A model that arrives without an ID must be given one during the build.
  f->openings.back()->modelID.clear();
  FloorDisplayer& d = MakeFloor(f);
  ASSERT_EQ(d.openingElements().size(), 2u);
  OpeningElement* inRoom = d.openingElements()[0].get();
  // A door with a room hangs under that room's transform and moves with it. One without a room
  // goes directly under the displayer.
  EXPECT_EQ(inRoom->transform().parent(), &d.FindRoom("loc-1")->transform());
  EXPECT_NEAR(inRoom->transform().localPosition().y, 3, 1e-5);
  EXPECT_EQ(d.openingElements()[1]->transform().parent(), &d.transform());
  // rfind with position 0 can match only at the start, so this tests for the prefix "door".
  EXPECT_EQ(f->openings[1]->modelID.rfind("door", 0), 0u);  // a new ID of its kind
  // The second door names no room, so this list holds the first one alone.
  ASSERT_EQ(f->rooms[0]->openingModels.size(), 1u);

  // In 3D the flat door symbols are hidden, though they keep the selectable state and full opacity
  // of the floor target. In 2D another target leaves them visible, but dimmed and not selectable.
  const struct {
    BuildingPreviewMode mode;
    EditTarget target;
    bool shown, selectable;
    float alpha;
  } cases[] = {
      {BuildingPreviewMode::Preview2D, EditTarget::Floor, true, true, 1},
      {BuildingPreviewMode::Preview2D, EditTarget::Device, true, false, 0.4f},
      {BuildingPreviewMode::Preview3DInteractable, EditTarget::Floor, false, true, 1},
  };
  for (const auto& c : cases) {
    controller.mode = c.mode;
    controller.target = c.target;
    d.LayoutChildren();
    for (const auto& e : d.openingElements()) {
      EXPECT_EQ(e->gameObject().activeSelf(), c.shown);
      EXPECT_EQ(e->canSelect(), c.selectable);
      // Dimming applies to the first side image where the element has a line view and such an
      // image, otherwise to the whole element. The opacity is therefore read from a different
      // object in each case.
      engine::SceneObject* dimmed = e->lineView && e->sideImage(0) ? &e->sideImage(0)->gameObject() : &e->gameObject();
      ASSERT_NE(dimmed->GetComponent<engine::CanvasGroup>(), nullptr);
      EXPECT_FLOAT_EQ(dimmed->GetComponent<engine::CanvasGroup>()->alpha(), c.alpha);
    }
  }
}

// No element can be made for this kind, yet its model must not be lost from the floor. The wall
// mesh is cut from the models rather than the elements, so the hole is there all the same.
TEST_F(FloorDisplayerTest, AKindWithoutTemplateKeepsItsModelAndItsHole) {
  auto f = ThreeRooms();
  f->openings = {DoorOn("loc-1", 1, 2, "door_from_a_newer_catalogue")};
  controller.mode = BuildingPreviewMode::Preview3DInteractable;
  FloorDisplayer& d = MakeFloor(f);
  EXPECT_TRUE(d.openingElements().empty());
  ASSERT_EQ(f->openings.size(), 1u);
  const MeshDraft mesh = MeshDraft::FromMesh(*d._fullWall3D()->GetComponent<engine::MeshFilter>()->sharedMesh);
  EXPECT_TRUE(Hits(mesh, {3.7f, 1, 1.5f}, {4.3f, 1, 1.5f}).empty());
}

TEST_F(FloorDisplayerTest, ParkedDoorIsReusedAndListedOnce) {
  auto f = ThreeRooms();
  f->openings = {DoorOn("loc-1", 1, 2)};
  FloorDisplayer& d = MakeFloor(f);
  OpeningElement* door = d.openingElements()[0].get();
  // Keeps the model for adding it back; the floor's own list is emptied by the deletion.
  const auto model = f->openings[0];
  d.DeleteOpeningByModel(model);
  EXPECT_TRUE(d.openingElements().empty());
  EXPECT_TRUE(f->openings.empty());
  EXPECT_TRUE(f->rooms[0]->openingModels.empty());
  // Deleting also clears the room ID in the model, which is why it is set again before the door is
  // added back.
  EXPECT_EQ(model->parentRoom, "");
  ASSERT_EQ(controller.editor.storage["single_door"].size(), 1u);

  model->parentRoom = "loc-1";
  EXPECT_EQ(d.AddOpening(model, false), door);  // from the pool
  d.addModelToRoom(door, "loc-1");              // a second listing attempt
  // The room lists a model once, however often it is offered.
  EXPECT_EQ(f->rooms[0]->openingModels.size(), 1u);
  EXPECT_EQ(f->openings.size(), 1u);
}

// A full rebuild (every undo or redo of a floor edit) parks its elements and takes them back: it
// must leave the view a build from templates gives, with the same selection notices, and keep the
// selection stored in the models it is rebuilt from.
TEST_F(FloorDisplayerTest, RebuildFromThePoolGivesTheViewOfAFreshBuild) {
  auto f = ThreeRooms();
  f->openings = {DoorOn("loc-1", 1, 2), DoorOn("loc-2", 2.2f, 2.8f)};
  FloorDisplayer& a = MakeFloor(f, "A");
  // Wall 2 is selected before the floor is written to text, so both floors parsed from it carry
  // this selection.
  a.roomControllers()[0]->WallElements()[2]->setIsSelected(true);
  // Addresses of all room and door objects before the rebuild. Later they show that the same
  // objects were used again.
  std::vector<SceneObject*> before;
  for (const auto& e : a.roomControllers()) before.push_back(&e->gameObject());
  for (const auto& e : a.openingElements()) before.push_back(&e->gameObject());
  const std::string text = FloorToJson(*f);

  // The same floor again: the stored selection survives the parking.
  a.Refresh(false);
  scene.Step(0.02f);
  EXPECT_TRUE(f->rooms[0]->linearWalls()[2]->isSelected());
  EXPECT_TRUE(a.roomControllers()[0]->WallElements()[2]->isSelected());

  // An undo's new floor, beside a fresh build of the same text.
  auto parsed = ReadFloorJson(text);
  // A second parse, so the two views share no model and cannot affect each other through one.
  auto fresh = ReadFloorJson(text);
  ASSERT_TRUE(parsed && fresh);
  selections.clear();
  a.ReloadFlooar(parsed);
  scene.Step(0.02f);
  std::vector<std::pair<size_t, bool>> pooledNotices, freshNotices;
  // Turns an object into a number that can be compared between two views. Room i gives i and wall
  // w of room i gives 100 * (i + 1) + w, so wall 2 of the first room is 102. Other objects, such
  // as doors, give 999.
  auto index = [](const FloorDisplayer& d, SceneObject* o) {
    for (size_t i = 0; i < d.roomControllers().size(); ++i)
      if (&d.roomControllers()[i]->gameObject() == o) return i;
    for (size_t i = 0; i < d.roomControllers().size(); ++i)
      for (size_t w = 0; w < d.roomControllers()[i]->WallElements().size(); ++w)
        if (&d.roomControllers()[i]->WallElements()[w]->gameObject() == o) return 100 * (i + 1) + w;
    return size_t{999};
  };
  for (const Selection& n : selections) pooledNotices.push_back({index(a, n.object), n.selected});
  // The selection of each room and wall, taken before the second view selects its own (one
  // selection at a time).
  auto selectionOf = [](const FloorDisplayer& d) {
    std::vector<bool> out;
    for (const auto& room : d.roomControllers()) {
      out.push_back(room->isSelected());
      for (const auto& wall : room->WallElements()) out.push_back(wall->isSelected());
    }
    return out;
  };
  const std::vector<bool> pooledSelection = selectionOf(a);
  EXPECT_TRUE(a.roomControllers()[0]->WallElements()[2]->isSelected());
  selections.clear();
  FloorDisplayer& b = MakeFloor(fresh, "B");
  EXPECT_EQ(pooledSelection, selectionOf(b));
  // Selecting in B can make A report that its own selection ended. Only B's notices belong in the
  // comparison.
  for (const Selection& n : selections)
    if (n.floor == &b) freshNotices.push_back({index(b, n.object), n.selected});
  // Vectors compare element by element, so the order of the notices has to agree as well as their
  // content.
  EXPECT_EQ(pooledNotices, freshNotices);

  ASSERT_EQ(a.roomControllers().size(), b.roomControllers().size());
  for (size_t i = 0; i < a.roomControllers().size(); ++i) {
    RoomController& x = *a.roomControllers()[i];
    RoomController& y = *b.roomControllers()[i];
    EXPECT_EQ(x.room(), parsed->rooms[i]);
    EXPECT_EQ(x.gameObject().name(), y.gameObject().name());
    EXPECT_TRUE(x.gameObject().activeSelf());
    EXPECT_NE(std::find(before.begin(), before.end(), &x.gameObject()), before.end()) << "reused, not made again";
    ASSERT_EQ(x.WallElements().size(), y.WallElements().size());
    for (size_t w = 0; w < x.WallElements().size(); ++w) {
      EXPECT_EQ(x.WallElements()[w]->wall(), parsed->rooms[i]->linearWalls()[w]);
    }
  }
  // Two empty lists would also be equal. This makes sure the comparison above had something to
  // compare.
  EXPECT_FALSE(pooledNotices.empty());
  ASSERT_EQ(a.openingElements().size(), b.openingElements().size());
  for (size_t i = 0; i < a.openingElements().size(); ++i) {
    EXPECT_EQ(a.openingElements()[i]->opening(), parsed->openings[i]);
    EXPECT_EQ(a.openingElements()[i]->isSelected(), b.openingElements()[i]->isSelected());
    EXPECT_NE(std::find(before.begin(), before.end(), &a.openingElements()[i]->gameObject()), before.end());
  }
  // A pooled object must not be waiting for destruction, or the next step would remove it from
  // under the view using it.
  for (SceneObject* o : before) EXPECT_FALSE(o->destroyPending());
}

// Here the model list stays the same object while its elements are parked and taken back. The room
// must still list its door once, not once per build.
TEST_F(FloorDisplayerTest, UndoOfDoorsOnTheSameFloorRebuildsThemFromThePool) {
  auto f = ThreeRooms();
  f->openings = {DoorOn("loc-1", 1, 2), DoorOn("loc-2", 2.2f, 2.8f)};
  FloorDisplayer& d = MakeFloor(f);
  std::vector<OpeningElement*> before;
  for (const auto& e : d.openingElements()) before.push_back(e.get());
  d.ReloadOpeningDecorationSceneObject(true, f);
  ASSERT_EQ(d.openingElements().size(), 2u);
  for (const auto& e : d.openingElements()) EXPECT_NE(std::find(before.begin(), before.end(), e.get()), before.end());
  EXPECT_EQ(f->rooms[0]->openingModels.size(), 1u);
}

// Both doors stand on x = 4, but only the one that names the deleted room is parked. Its neighbour
// stays in place.
TEST_F(FloorDisplayerTest, DeletingARoomParksItsDoors) {
  auto f = ThreeRooms();
  f->openings = {DoorOn("loc-1", 1, 2), DoorOn("loc-2", 2.2f, 2.8f)};
  FloorDisplayer& d = MakeFloor(f);
  d.DeleteRoom(f->rooms[0]);
  ASSERT_EQ(d.openingElements().size(), 1u);
  EXPECT_EQ(d.openingElements()[0]->opening()->parentRoom, "loc-2");
  EXPECT_EQ(controller.editor.storage["single_door"].size(), 1u);
}

TEST_F(FloorDisplayerTest, SizeHintsOnlyIn2DWithTheFloorTarget) {
  FloorDisplayer& d = MakeFloor(ThreeRooms());
  ASSERT_NE(d.floorWidthHintView(), nullptr);
  EXPECT_TRUE(d.floorWidthHintView()->gameObject().activeSelf());
  // The two lengths are the extents of the rooms' bounds: 12 along x and 3 along z.
  EXPECT_NEAR(d.floorWidthHintView()->length, 12, 1e-3);
  EXPECT_NEAR(d.floorHeightHintView()->length, 3, 1e-3);
  controller.target = EditTarget::Decoration;
  d.RefreshFloorSizeHint();
  EXPECT_FALSE(d.floorWidthHintView()->gameObject().activeSelf());
  // The target goes back to the floor first, so that the missing rooms are the only reason left
  // for hiding the hints.
  controller.target = EditTarget::Floor;
  d.floor = std::make_shared<FloorModel>();
  d.Refresh(false);
  EXPECT_FALSE(d.floorHeightHintView()->gameObject().activeSelf());
}

// Checks which models belong to a wall or a room. Both answers depend on room membership, not on
// position alone.
TEST_F(FloorDisplayerTest, ModelsOnAWallAndInARoom) {
  auto f = ThreeRooms();
  f->openings = {DoorOn("loc-1", 1, 2), DoorOn("loc-2", 2.2f, 2.8f)};
  auto table = std::make_shared<DecorationModel>();
  table->parentRoom = "loc-1";
  f->decorations = {table};
  FloorDisplayer& d = MakeFloor(f);
  const auto& living = *f->rooms[0];
  // The living room's right wall (x = 4) carries both doors, but it lists only its own.
  const auto& rightWall = *living.linearWalls()[1];
  const auto onWall = d.AdsorbElementsToWall(rightWall, living);
  ASSERT_EQ(onWall.size(), 1u);
  EXPECT_EQ(onWall[0], f->openings[0]);
  // Wall 0 lies on z = 3, while the door stands on x = 4 between z = 1 and z = 2.
  EXPECT_TRUE(d.AdsorbElementsToWall(*living.linearWalls()[0], living).empty());
  // Furniture first, then doors and windows.
  const auto inside = FloorDisplayer::InRoomElementModels(*f, living);
  ASSERT_EQ(inside.size(), 2u);
  EXPECT_EQ(inside[0], table);
  EXPECT_EQ(inside[1], f->openings[0]);
  // The room drag provider answers the same per wall.
  RoomController* room = d.FindRoom("loc-1");
  const auto map = room->adsorbElementsProvider(room);
  // The provider's map is keyed by the address of the wall model, so a lookup needs the very
  // object held by the room.
  EXPECT_EQ(map.at(&rightWall).size(), 1u);
  EXPECT_EQ(d.FindRoom(""), nullptr);
}

// Uses the one kind name as both ID and kind. The tests later find the parked element under that
// same name.
std::shared_ptr<DecorationModel> Bed(const std::string& room, Vector3 at) {
  auto bed = std::make_shared<DecorationModel>("decorationDoubleBed", "decorationDoubleBed", DecorationCategory("Bedroom"));
  bed->parentRoom = room;
  bed->position = at;
  return bed;
}

// Takes one bed through selection, shadows, parking and copying, next to a kind that has no
// template.
TEST_F(FloorDisplayerTest, FurniturePerTargetShadowsPoolAndCopies) {
  auto f = ThreeRooms();
  auto unknown = std::make_shared<DecorationModel>("sofa_of_a_newer_catalogue", "sofa_of_a_newer_catalogue", DecorationCategory("Others"));
  f->decorations = {Bed("loc-1", {2, 0, 1.5f}), unknown};
  FloorDisplayer& d = MakeFloor(f);
  ASSERT_EQ(d.All3dDecorationElements().size(), 1u);  // the unknown kind has no element
  EXPECT_EQ(f->decorations.size(), 2u);                // but stays on the floor
  DecorationElement* bed = d.All3dDecorationElements()[0].get();
  EXPECT_EQ(bed->transform().parent(), &d.FindRoom("loc-1")->transform());
  EXPECT_EQ(f->rooms[0]->decorationsModels.size(), 1u);
  EXPECT_EQ(d.roomControllers().size(), 3u);

  for (const auto target : {EditTarget::Floor, EditTarget::Decoration, EditTarget::Device}) {
    controller.target = target;
    d.LayoutChildren();
    EXPECT_EQ(bed->canSelect(), target == EditTarget::Decoration);
  }

  // Shadows: on at the two very high levels only.
  const struct {
    RenderQualityLevel level;
    bool on;
  } levels[] = {{RenderQualityLevel::VeryHigh, true}, {RenderQualityLevel::High, false}, {RenderQualityLevel::VeryHigh_ios, true}};
  for (const auto& l : levels) {
    controller.SetQuality(l.level);
    // Furniture may consist of several renderers. The flag records whether at least one of them
    // casts a shadow.
    bool anyOn = false;
    for (auto* r : bed->gameObject().GetComponentsInChildren<engine::MeshRenderer>())
      anyOn |= r->shadowCastingMode == engine::ShadowCastingMode::On;
    EXPECT_EQ(anyOn, l.on) << int(l.level);
  }

  // Parked under its name, then reused; a copy lands 0.2 beside its original.
  const auto model = f->decorations[0];
  d.DeleteDecoration(model, false);
  EXPECT_TRUE(d.All3dDecorationElements().empty());
  EXPECT_TRUE(f->rooms[0]->decorationsModels.empty());
  ASSERT_EQ(controller.editor.storage["decorationDoubleBed"].size(), 1u);
  auto copy = std::make_shared<DecorationModel>(*model);
  // Without an ID of its own the copy has to receive a new one, which the prefix check at the end
  // confirms.
  copy->modelID.clear();
  // Saved first, because adding the copy writes the shifted position back into the same model.
  const Vector3 before = copy->position;
  DecorationElement* again = d.AddDecoration(copy, false, true, true);
  EXPECT_EQ(again, bed);
  EXPECT_TRUE(again->isSelected());
  EXPECT_NEAR(copy->position.x, before.x + 0.2f, 1e-5);
  EXPECT_NEAR(copy->position.z, before.z + 0.2f, 1e-5);
  EXPECT_EQ(copy->modelID.rfind("decoration", 0), 0u);
}

// A floor taken from a robot map has its furniture settled once, by sending each piece a finished
// drag with no movement.
TEST_F(FloorDisplayerTest, RobotFloorFurnitureSnapsOnTheFirstBuildOnly) {
  auto f = ThreeRooms();
  f->decorations = {Bed("", {2, 0, 1.5f})};
  // Built by hand instead of through MakeFloor, since the flag has to be set before the step that
  // starts the displayer.
  auto& o = scene.CreateObject("Robot");
  auto& d = o.AddComponent<FloorDisplayer>();
  d.floor = f;
  d.startFromRobotMap = true;
  scene.Step(0.02f);
  ASSERT_EQ(controller.decorationMoves.size(), 1u);
  EXPECT_EQ(controller.decorationMoves[0].state, FingerGestureState::Ended);
  EXPECT_EQ(controller.decorationMoves[0].panDiff, Vector3());
  // The flag is cleared by the first build. The reload below therefore leaves the furniture where
  // it is and the move count at 1.
  EXPECT_FALSE(d.startFromRobotMap);
  d.ReloadFlooar(f);
  EXPECT_EQ(controller.decorationMoves.size(), 1u);
}

// A furniture undo must bind the bed to the parsed model and the rooms to the parsed rooms.
// Deleting the room then works on the new floor and parks the bed.
TEST_F(FloorDisplayerTest, FurnitureUndoRebindsAndRoomDeleteParks) {
  auto f = ThreeRooms();
  f->decorations = {Bed("loc-1", {2, 0, 1.5f})};
  FloorDisplayer& d = MakeFloor(f);
  auto parsed = ThreeRooms();
  parsed->decorations = {Bed("loc-1", {2.5f, 0, 1.5f})};
  d.ReloadOpeningDecorationSceneObject(false, parsed);
  scene.Step(0.02f);
  ASSERT_EQ(d.All3dDecorationElements().size(), 1u);
  EXPECT_EQ(d.All3dDecorationElements()[0]->decoration(), parsed->decorations[0]);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(d.roomControllers()[i]->room(), parsed->rooms[i]);
  EXPECT_EQ(parsed->rooms[0]->decorationsModels.size(), 1u);

  d.DeleteRoom(parsed->rooms[0]);
  EXPECT_TRUE(d.All3dDecorationElements().empty());
  EXPECT_EQ(controller.editor.storage["decorationDoubleBed"].size(), 1u);
}

// Every device made here is a light, so the light count equals the number of devices placed. An
// empty location leaves the field unset instead of storing an empty string.
std::shared_ptr<DeviceModel> Device(const std::string& id, const std::string& location) {
  NativeDevice d;
  d.deviceID = id;
  d.nickName = "Lamp " + id;
  if (!location.empty()) d.locationID = location;
  d.batchControlType = BatchControlType::Light;
  return std::make_shared<DeviceModel>(d);
}

TEST_F(FloorDisplayerTest, DevicesGoToTheirRoomsUpToCapacityOnceEach) {
  auto f = ThreeRooms();
  FloorDisplayer& d = MakeFloor(f);
  EXPECT_TRUE(d.AddDevices({}).empty());  // logged, nothing placed
  const auto a = Device("a", "loc-1"), b = Device("b", "loc-2"), c = Device("c", "loc-1");
  // The first device opens the group for loc-1 and c joins it, so the result is a, c, b. The
  // repeated "a" is matched by its ID although it is another object.
  const auto placed = d.AddDevices({a, b, Device("a", "loc-1"), c, Device("x", "nowhere"), Device("y", "")});
  // Grouped by room in first-seen order; repeats and devices without a room on this floor skipped.
  ASSERT_EQ(placed.size(), 3u);
  EXPECT_EQ(placed[0], a);
  EXPECT_EQ(placed[1], c);
  EXPECT_EQ(placed[2], b);
  EXPECT_EQ(d.deviceElements().size(), 3u);
  EXPECT_EQ(f->rooms[0]->GetDevices().size(), 2u);
  // Again: already on the floor.
  EXPECT_TRUE(d.AddDevices({a}).empty());
  for (const auto& dev : f->rooms[0]->GetDevices()) EXPECT_TRUE(FloorDisplayer::IsInRoom(dev->center(), *f->rooms[0]));

  // A full room takes no more: the small shed's capacity, then one more.
  std::vector<std::shared_ptr<DeviceModel>> many;
  // One hundred devices are offered so that the room fills up; the number placed then shows its
  // capacity for the current icon size.
  for (int i = 0; i < 100; ++i) many.push_back(Device("s" + std::to_string(i), "loc-3"));
  const int capacity = f->rooms[2]->GetMaxDisplayDeviceNum(d.deviceIconSize);
  EXPECT_EQ(static_cast<int>(d.AddDevices(many).size()), capacity);
  // The direct call keeps to the same limit as the grouped one.
  EXPECT_TRUE(d.AddDeviceToRoom(*f->rooms[2], {Device("z", "loc-3")}).empty());

  // The three devices a, b and c plus those that fitted into the shed.
  EXPECT_EQ(d.GetNumOfLight(false), 3 + capacity);
  EXPECT_EQ(d.FindDeviceElement(""), nullptr);
  d.RemoveDevice("b");
  EXPECT_EQ(d.FindDeviceElement("b"), nullptr);
  EXPECT_TRUE(f->rooms[1]->GetDevices().empty());
  EXPECT_EQ(controller.editor.storage["device"].size(), 1u);
  // An unknown ID is ignored.
  d.RemoveDevice("not-here");
  d.RemoveDeviceAll();
  EXPECT_TRUE(d.deviceElements().empty());
  EXPECT_TRUE(f->rooms[0]->GetDevices().empty());
}

TEST_F(FloorDisplayerTest, IconSizeChoiceAndIconTransforms) {
  // Stored choices 1 to 4 each have a scale. Other values, here 0, 7 and -3, fall back to 1.
  const struct {
    int stored;
    float scale;
  } sizes[] = {{1, 0.916f}, {2, 1}, {3, 1.5f}, {4, 2}, {0, 1}, {7, 1}, {-3, 1}};
  FloorDisplayer& d = MakeFloor(ThreeRooms());
  for (const auto& s : sizes) {
    controller.userCache().SetIntValue(s.stored, UserCache::cacheKeyDeviceIconSize);
    EXPECT_FLOAT_EQ(d.getDeviceIconSizeByCache(), s.scale) << s.stored;
  }
  // Choice 3 stands for 1.5, the base factor in every scale checked below.
  controller.userCache().SetIntValue(3, UserCache::cacheKeyDeviceIconSize);
  d.AddDevices({Device("a", "loc-1")});
  DeviceElement* icon = d.deviceElements()[0].get();
  d.UpdateDeviceIconTransform();  // 2D: upright, the icon size
  EXPECT_NEAR(icon->transform().localScale().x, 1.5f, 1e-5);

  // 3D looking down from 16.6: scale = size x (16.6 - 1.6) / 15.
  auto& camObject = scene.CreateObject("Camera3D");
  camObject.transform().SetPositionAndRotation({2, 16.6f, 1.5f}, engine::Quaternion::Euler(90, 0, 0));
  controller.plan3DCamera = &camObject.AddComponent<engine::Camera>();
  controller.mode = BuildingPreviewMode::Preview3DInteractable;
  controller.camera.stat = ShootingStat::LookDown;
  // Icons follow the camera through this event, so changing its state alone does not rescale them.
  controller.camera.CameraChangeAction.Invoke();
  EXPECT_NEAR(icon->transform().localScale().x, 1.5f, 1e-4);
  // Any other state: by the icon's depth in front of the camera.
  controller.camera.stat = ShootingStat::Normal;
  controller.camera.CameraChangeAction.Invoke();
  // Depth is the part of the offset that lies along the viewing direction. At a depth of 15 the
  // icon has exactly its chosen size, 1.5.
  const float depth = Vector3::Dot(icon->transform().position() - camObject.transform().position(), camObject.transform().forward());
  EXPECT_NEAR(icon->transform().localScale().x, 1.5f * depth / 15, 1e-3);

  // A hidden floor is not touched by camera moves.
  icon->transform().SetLocalScale({9, 9, 9});
  d.gameObject().SetActive(false);
  controller.camera.CameraChangeAction.Invoke();
  EXPECT_FLOAT_EQ(icon->transform().localScale().x, 9);
  d.gameObject().SetActive(true);  // updated on show
  EXPECT_NEAR(icon->transform().localScale().x, 1.5f * depth / 15, 1e-3);
}

TEST_F(FloorDisplayerTest, OverlappingIconMovesAwayWithAToast) {
  auto f = ThreeRooms();
  FloorDisplayer& d = MakeFloor(f);
  d.AddDevices({Device("a", "loc-1"), Device("b", "loc-1")});
  DeviceElement* second = d.FindDeviceElement("b");
  const auto first = d.FindDeviceElement("a")->device();
  // A distance of 0.3 is too close. The second icon has to end up 0.5 from the first, and the user
  // is told once.
  second->SetCenter(first->center() + Vector2{0.3f, 0});
  FloorDisplayer::AviodIconOverlap(*f, second, *f->rooms[0]);
  EXPECT_NEAR((second->device()->center() - first->center()).magnitude(), 0.5f, 1e-3);
  EXPECT_EQ(controller.editor.topToastTitles.size(), 1u);
  // Far apart: nothing.
  second->SetCenter(first->center() + Vector2{1.5f, 0});
  FloorDisplayer::AviodIconOverlap(*f, second, *f->rooms[0]);
  EXPECT_EQ(controller.editor.topToastTitles.size(), 1u);
}

// Icons belong to their room: deleting it takes a and b away and leaves c, which is in another
// room.
TEST_F(FloorDisplayerTest, DeletingARoomTakesItsIconsAndRebuildRebinds) {
  auto f = ThreeRooms();
  FloorDisplayer& d = MakeFloor(f);
  d.AddDevices({Device("a", "loc-1"), Device("b", "loc-1"), Device("c", "loc-2")});
  ASSERT_EQ(d.deviceElements().size(), 3u);
  d.DeleteRoom(f->rooms[0]);
  scene.Step(0.02f);
  ASSERT_EQ(d.deviceElements().size(), 1u);
  EXPECT_EQ(d.deviceElements()[0]->device()->deviceID(), "c");
  // An undo's new floor: the icons bind to its device models.
  auto parsed = ThreeRooms();
  // The new floor holds a different model for the same device ID. The existing icon must point to
  // that one, even though the undo concerns openings.
  parsed->rooms[1]->AddDevice(Device("c", "loc-2"));
  d.ReloadOpeningDecorationSceneObject(true, parsed);
  ASSERT_EQ(d.deviceElements().size(), 1u);
  EXPECT_EQ(d.deviceElements()[0]->device(), parsed->rooms[1]->GetDevices()[0]);
}

}  // namespace
}  // namespace quill
