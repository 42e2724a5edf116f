/*
 * Drives rooms in plan view from model to screen objects and back: a RoomModel given to a
 * RoomController yields one WallElement per wall, and outline, floor, colliders, hints and title
 * follow from the model. Drags enter through HandleWallPanning with a gesture state and change the
 * wall models; a valid step can lead to a merge suggestion by Zent2DAlertManager. RoomTest holds
 * the scene and the registered fake controller, which starts at 0.01 unit a pixel, and MergeTest
 * adds the alert manager. Many updates are deferred, so a scene step often comes between a change
 * and its check.
 */
#include "floor_scene/room_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/touch/selection.h"
#include "engine/widgets/graphic.h"
#include "floor_scene/floor_scene_templates.h"
#include "floor_scene/length_hints.h"
#include "floor_scene/merge_walls.h"
#include "floor_scene/zent_2d_alert.h"
#include "ui/gui_manager.h"
#include "floor_scene/support/plan_fakes.h"
#include "floor_scene/wall_element.h"
#include "model/building_model.h"
#include "model/decoration_model.h"
#include "model/floor_model.h"
#include "store/al_data_context.h"
#include "store/stash_command.h"

namespace quill {
namespace {

using engine::Vector2;
using engine::Vector3;

// Turns n corners into n walls, the last one closing the outline; a corner's y becomes world z.
// Each wall is given its own end points, so moving one wall's points does not by itself move a
// neighbour's. No corners give no walls, and a single corner gives one wall of zero length.
std::shared_ptr<RoomModel> RoomOf(const std::vector<Vector2>& corners, const std::string& name = "Room") {
  WallList walls;
  for (size_t i = 0; i < corners.size(); ++i) {
    const Vector2 a = corners[i], b = corners[(i + 1) % corners.size()];
    walls.push_back(std::make_shared<LinearWallModel>(Vector3{a.x, 0, a.y}, Vector3{b.x, 0, b.y}, false));
  }
  // Stored rooms may carry an empty location (the reading form).
  auto location = name.empty() ? std::make_shared<LocationModel>() : std::make_shared<LocationModel>(name, "loc-" + name);
  return std::make_shared<RoomModel>(walls, location);
}

// A 4 x 3 room, clockwise seen from above (+z up): walls 0 (top, along +x), 1 (right), 2, 3.
std::vector<Vector2> Rect43() { return {{0, 3}, {4, 3}, {4, 0}, {0, 0}}; }

// Shared set-up for rooms at 0.01 unit a pixel, which makes wall2DLineWidth 0.02. The scene owns
// the rooms, so a reference from MakeRoom lasts only as long as the room's object.
class RoomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controller.worldPerPixel = 0.01f;
    controller.RecordInitialLineWidth();
    controller.Register();
    scene.CreateObject("Selector").AddComponent<engine::FingerSelector>();
  }

  // The step after setRoom lets deferred work run, so the wall elements, floor and colliders can
  // be checked right after the call.
  RoomController& MakeRoom(std::shared_ptr<RoomModel> model) {
    auto& o = scene.CreateObject("Room");
    auto& room = o.AddComponent<RoomController>();
    room.setRoom(std::move(model));
    scene.Step(0.02f);
    return room;
  }

  // Element i shows wall i of the model, so this helper and WallModel take the same index. The
  // reference is good only while the room keeps that element.
  WallElement& Wall(RoomController& room, int i) { return *room.WallElements()[i].get(); }
  const std::shared_ptr<LinearWallModel>& WallModel(RoomController& room, int i) { return room.room()->linearWalls()[i]; }

  engine::Scene scene;
  testing::FakePlanController controller;
};

TEST_F(RoomTest, OutlineJoinsWallsThatLookAlike) {
  RoomController& room = MakeRoom(RoomOf(Rect43()));
  ASSERT_EQ(room.WallElements().size(), 4u);
  EXPECT_EQ(Wall(room, 3).gameObject().name(), "Wall-3");
  // Four walls that look alike make one closed line: five points for four corners, with the first
  // repeated at the end. The dash length is 8 * 0.02 = 0.16.
  auto segments = room.BuildOutlineSegments();
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_EQ(segments[0].points.size(), 5u);
  EXPECT_EQ(segments[0].points.front(), segments[0].points.back());
  EXPECT_FLOAT_EQ(segments[0].dashLength, 8 * controller.wall2DLineWidth());

  // A hidden middle wall: before it, the wall alone (dashed), after it.
  WallModel(room, 1)->setIsHidden(true);
  segments = room.BuildOutlineSegments();
  // The outline starts at wall 0 and isn't joined across that start: walls 0 and 3 look alike
  // here, yet they stay in the first and the third line.
  ASSERT_EQ(segments.size(), 3u);
  EXPECT_FALSE(segments[0].isDash);
  EXPECT_TRUE(segments[1].isDash);
  EXPECT_EQ(segments[1].points.size(), 2u);
  EXPECT_EQ(segments[2].points.size(), 3u);

  // Hidden wall 0 leaves no stray one-point line.
  WallModel(room, 1)->setIsHidden(false);
  // Now the dashed wall 0 comes first, and walls 1 to 3 follow as one line.
  WallModel(room, 0)->setIsHidden(true);
  segments = room.BuildOutlineSegments();
  ASSERT_EQ(segments.size(), 2u);
  for (const auto& s : segments) EXPECT_GE(s.points.size(), 2u);
  EXPECT_TRUE(segments[0].isDash);

  // A selected wall alone, four times as wide; single-selected: raised.
  WallModel(room, 0)->setIsHidden(false);
  // Wall 2 splits the outline into walls 0 and 1, itself, and wall 3, so its own line has index 1;
  // its width is 4 * 0.02 = 0.08.
  WallModel(room, 2)->setIsSelected(true);
  WallModel(room, 2)->singleSelected = true;
  segments = room.BuildOutlineSegments();
  ASSERT_EQ(segments.size(), 3u);
  EXPECT_FLOAT_EQ(segments[1].width, 4 * controller.wall2DLineWidth());
  EXPECT_TRUE(segments[1].needRaise);
}

TEST_F(RoomTest, FloorMeshAndOwnTransparentMaterial) {
  RoomController& room = MakeRoom(RoomOf(Rect43()));
  auto mesh = room.floorMeshFilter()->sharedMesh;
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->name, "Floor-Mesh");
  // The mesh needs one texture coordinate per vertex, so the two lists must be equally long.
  EXPECT_EQ(mesh->uv.size(), mesh->vertices().size());
  const auto& m = room.defaultFloor2dMaterial();
  ASSERT_TRUE(m);
  // 3000 is the usual queue number for transparent materials, which are drawn after the opaque
  // ones.
  EXPECT_EQ(m->renderQueue, 3000);
  EXPECT_EQ(room.floorMeshRenderer()->sharedMaterial(), m);
  // Destroyed with the room.
  std::weak_ptr<engine::Material> weak = m;
  // The test holds only a weak pointer across this call, so it doesn't itself keep the material
  // alive past the room.
  engine::DestroyUniversal(&room.gameObject());
  scene.Step(0.02f);
  EXPECT_TRUE(weak.expired());
}

TEST_F(RoomTest, FloorPointsFallBackToTheLastGoodOutlineThenTheCorners) {
  // A flat outline never offsets to one polygon: the raw corners stand in.
  RoomController& bow = MakeRoom(RoomOf({{0, 0}, {2, 0}, {4, 0}}));
  EXPECT_EQ(bow.FloorPoints().size(), 3u);
  EXPECT_TRUE(bow.GenerateWallPaths().empty());
  EXPECT_FALSE(bow.isValidPolygon());

  RoomController& room = MakeRoom(RoomOf(Rect43()));
  // Taken while the outline is still valid, to compare with what comes back once the walls are
  // flat.
  const auto good = room.FloorPoints();
  EXPECT_EQ(good.size(), 4u);
  EXPECT_TRUE(room.isValidPolygon());
  // Squeeze it flat: the last good outline stays.
  for (const auto& w : room.room()->linearWalls())
    for (Vector3& p : w->points()) p.z = 0;
  // The points were changed directly in the model and no redraw was asked for, so validity has to
  // be worked out from the walls as they are now.
  EXPECT_FALSE(room.isValidPolygon());
  EXPECT_EQ(room.FloorPoints(), good);
}

TEST_F(RoomTest, WallBandLeavesGapsForHiddenWalls) {
  RoomController& room = MakeRoom(RoomOf(Rect43()));
  // A complete ring of walls has an outside and an inside boundary, hence two paths.
  EXPECT_EQ(room.GenerateWallPaths().size(), 2u);  // outer contour and hole
  WallModel(room, 1)->setIsHidden(true);
  // Hidden wall 1 runs from z = 3 to 0. With t = 0.07 the cut spans z from 0.035 to 2.965 and is 2
  // * 0.51 * 0.07 = 0.0714 wide, a little more than the wall, so no thin strip is left along its
  // faces.
  const auto gaps = room.GenerateHiddenWallPaths();
  ASSERT_EQ(gaps.size(), 1u);
  // Along z at x = 4, stopping t/2 short of the visible neighbours, 0.51 t either side.
  float minZ = 1e9f, maxZ = -1e9f, minX = 1e9f, maxX = -1e9f;
  for (Vector2 p : gaps[0]) {
    minZ = std::min(minZ, p.y), maxZ = std::max(maxZ, p.y);
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
  }
  EXPECT_NEAR(minZ, 0.035f, 1e-5);
  EXPECT_NEAR(maxZ, 3 - 0.035f, 1e-5);
  EXPECT_NEAR(maxX - minX, 2 * 0.51f * 0.07f, 1e-5);
  // The band is now one open piece.
  EXPECT_EQ(room.GenerateWallPaths().size(), 1u);
}

TEST_F(RoomTest, PanRightsFollowTheTarget) {
  RoomController& room = MakeRoom(RoomOf(Rect43()));
  auto& w0 = *WallModel(room, 0);
  struct Row {
    EditTarget target;
    bool roomSelected, wallSelected, expectPan;
  };
  // For the floor target a selected room or a selected wall is enough; for the device target even
  // a selected room gives no right to pan.
  for (const Row& r : {Row{EditTarget::Floor, true, false, true}, Row{EditTarget::Floor, false, false, false},
                       Row{EditTarget::Floor, false, true, true}, Row{EditTarget::Device, true, false, false}}) {
    room.editTarget = r.target;
    room.room()->setIsSelected(r.roomSelected);
    w0.setIsSelected(r.wallSelected);
    EXPECT_EQ(room.IsWallPanEnable(w0), r.expectPan);
  }
  room.editTarget = EditTarget::Floor;
  room.setIsSelected(false);
  EXPECT_FALSE(room.CanHandlePanGesture());
  room.setIsSelected(true);
  EXPECT_TRUE(room.CanHandlePanGesture());
}

// The drag on wall 0 of the 4 x 3 room towards the facing wall 3 away.
TEST_F(RoomTest, DragStopsShortOfTheFacingWall) {
  RoomController& room = MakeRoom(RoomOf(Rect43()));
  WallElement& w = Wall(room, 0);
  // Reads the model afresh on every call, since the drag steps move the wall.
  auto z = [&] { return WallModel(room, 0)->start().z; };
  room.HandleWallPanning(&w, {0, 0, 0}, FingerGestureState::Began);
  std::vector<float> moved;
  // From z = 3 with the facing wall at 0, two steps of 1 lead to 2 and 1. The third is cut to 0.7,
  // which leaves a distance of 0.3, and further steps toward the wall do nothing.
  for (int i = 0; i < 5; ++i) {
    const float before = z();
    room.HandleWallPanning(&w, {0, 0, -1}, FingerGestureState::Executing);
    moved.push_back(before - z());
  }
  EXPECT_NEAR(moved[0], 1, 1e-4);
  EXPECT_NEAR(moved[1], 1, 1e-4);
  EXPECT_NEAR(moved[2], 0.7f, 1e-3);
  EXPECT_NEAR(moved[3], 0, 1e-5);
  EXPECT_NEAR(moved[4], 0, 1e-5);
  // Away from it: never shortened.
  room.HandleWallPanning(&w, {0, 0, 5}, FingerGestureState::Executing);
  // From the stop at 0.3 the full step of 5 applies, so the limit counts only toward the facing
  // wall.
  EXPECT_NEAR(z(), 0.3f + 5, 1e-3);
}

TEST_F(RoomTest, SlantedWallsMoveAcrossTheirMainAxis) {
  // A parallelogram whose top wall runs at 30 degrees from x.
  const float dz = std::tan(30 * engine::Mathf::Deg2Rad) * 4;
  RoomController& room = MakeRoom(RoomOf({{0, 3}, {4, 3 + dz}, {4, -5}, {0, -5}}));
  WallElement& w = Wall(room, 0);
  const Vector3 before = WallModel(room, 0)->start();
  room.HandleWallPanning(&w, {0.5f, 0, 0.5f}, FingerGestureState::Began);
  const Vector3 after = WallModel(room, 0)->start();
  EXPECT_FLOAT_EQ(after.x, before.x);
  EXPECT_NEAR(after.z - before.z, 0.5f, 1e-4);

  // At exactly 45 degrees the wall counts as running along z: it moves along x only.
  RoomController& r45 = MakeRoom(RoomOf({{0, 0}, {4, 4}, {8, 4}, {8, -4}, {0, -4}, {-1, -2}}));
  const Vector3 s45 = r45.room()->linearWalls()[0]->start();
  r45.HandleWallPanning(&Wall(r45, 0), {0.5f, 0, 0.5f}, FingerGestureState::Began);
  const Vector3 e45 = r45.room()->linearWalls()[0]->start();
  EXPECT_NEAR(e45.x - s45.x, 0.5f, 1e-4);
  EXPECT_FLOAT_EQ(e45.z, s45.z);
}

TEST_F(RoomTest, TinyStepsChangeNothing) {
  RoomController& room = MakeRoom(RoomOf(Rect43()));
  int pans = 0;
  room.wallDidPanDelegate = [&](RoomController*) { ++pans; };
  const Vector3 before = WallModel(room, 0)->start();
  // Too small a step to count, so neither the wall nor the delegate notices it. The gesture has
  // begun all the same, and panningWall stays set until Ended.
  room.HandleWallPanning(&Wall(room, 0), {0, 0, 0.0009f}, FingerGestureState::Began);
  EXPECT_EQ(WallModel(room, 0)->start(), before);
  EXPECT_EQ(pans, 0);
  EXPECT_EQ(room.panningWall.get(), &Wall(room, 0));
  room.HandleWallPanning(&Wall(room, 0), {0, 0, 0}, FingerGestureState::Ended);
  EXPECT_EQ(room.panningWall.get(), nullptr);
  // Ended twice (a pull-back repeats the state) is harmless.
  room.HandleWallPanning(&Wall(room, 0), {0, 0, 0}, FingerGestureState::Ended);
  EXPECT_EQ(room.panningWall.get(), nullptr);
}

TEST_F(RoomTest, SlantedBreakpointSlidesWithTheFinger) {
  // A wall at 45 degrees, 4 * sqrt(2) long, split at 0.5.
  RoomController& room = MakeRoom(RoomOf({{0, 0}, {4, 4}, {8, 0}, {8, -4}, {0, -4}}));
  auto wall = WallModel(room, 0);
  // While a wall is being split, a drag slides the breakpoint along it in place of moving the
  // wall.
  wall->setIsBkPtEditing(true);
  wall->setBreakpointRatio(0.5f);
  const float length = wall->segment().length();
  const Vector3 d = (wall->end() - wall->start()).normalized();
  room.HandleWallPanning(&Wall(room, 0), d * 1.0f, FingerGestureState::Executing);
  // The wall is 5.66 long, so 1 unit along it adds 0.177 and the ratio becomes 0.677.
  EXPECT_NEAR(wall->breakpointRatio(), 0.5f + 1 / length, 1e-5);
  // Not past 0.3 from an end.
  room.HandleWallPanning(&Wall(room, 0), d * 100.0f, FingerGestureState::Executing);
  // A step that goes too far is dropped as a whole: the ratio keeps its value and isn't moved up
  // to the nearest limit.
  EXPECT_NEAR(wall->breakpointRatio(), 0.5f + 1 / length, 1e-5);
}

// Adds up the steps it is given, so a double move shows as twice the distance, and a move followed
// by its undo as zero.
class Item final : public InteractableModel {
 public:
  Vector3 moved;
  void Translate(Vector3 delta) override { moved = moved + delta; }
};

TEST_F(RoomTest, ModelsOnTheWallMoveOnceAndUndoWithIt) {
  RoomController& room = MakeRoom(RoomOf(Rect43()));
  auto door = std::make_shared<Item>();
  auto neighbourDoor = std::make_shared<Item>();
  // Tells the room which models lie on which wall, keyed by wall model. The neighbour's door must
  // stay put although the drag stretches its wall.
  room.adsorbElementsProvider = [&](RoomController* r) {
    RoomController::AdsorbElementsMap map;
    map[r->room()->linearWalls()[0].get()] = {door, door};  // listed twice
    map[r->room()->linearWalls()[1].get()] = {neighbourDoor};
    return map;
  };
  room.HandleWallPanning(&Wall(room, 0), {0, 0, 0.5f}, FingerGestureState::Began);
  EXPECT_NEAR(door->moved.z, 0.5f, 1e-5);
  EXPECT_EQ(neighbourDoor->moved, Vector3());

  // A step that would cross the outline is undone, the door with it.
  room.HandleWallPanning(&Wall(room, 0), {0, 0, -10}, FingerGestureState::Executing);
  // Whatever z the wall ends at, the door's total must equal the wall's net move from 3; a door
  // left behind by the undo would show as a difference.
  const float z = WallModel(room, 0)->start().z;
  EXPECT_GT(z, 0.29f);
  EXPECT_NEAR(door->moved.z, z - 3, 1e-4);
}

TEST_F(RoomTest, MergeCheckRunsOnValidExecutingAndEndedSteps) {
  auto& managerObject = scene.CreateObject("Alerts");
  auto& manager = managerObject.AddComponent<Zent2DAlertManager>();
  // A room with a 0.2-long step on its top: walls 0 and 2 line up once wall 1 collapses.
  RoomController& room = MakeRoom(RoomOf({{0, 3}, {2, 3}, {2, 3.2f}, {4, 3.2f}, {4, 0}, {0, 0}}));
  WallElement& w = Wall(room, 2);
  // Brings wall 2 from 3.2 down to 3, level with wall 0, so that wall 1 between them shrinks to
  // nothing.
  room.HandleWallPanning(&w, {0, 0, -0.2f}, FingerGestureState::Began);
  EXPECT_FALSE(w.wall()->isMerging());  // Began never asks
  room.HandleWallPanning(&w, {0, 0, 0}, FingerGestureState::Ended);
  EXPECT_FALSE(w.wall()->isMerging());  // a dropped step never asks
  // Goes up and back by 0.001, which is enough to count as a step, so that an Executing step ends
  // in the lined-up position.
  room.HandleWallPanning(&w, {0, 0, 0.001f}, FingerGestureState::Began);
  room.HandleWallPanning(&w, {0, 0, -0.001f}, FingerGestureState::Executing);
  EXPECT_TRUE(w.wall()->isMerging());
  EXPECT_EQ(manager.FindWallsToMerge(&w).size(), 3u);
}

TEST_F(RoomTest, WallsMergeAcrossCollapsedNeighbours) {
  struct Row {
    const char* what;
    std::vector<Vector2> corners;
    int wall;
    size_t expect;
  };
  // The expected number is the length of the chain including the wall asked about, so 1 means
  // there is nothing to merge. With both sides collapsed it is three real walls plus two of zero
  // length. A neighbour of 0.01 is too long to count as collapsed.
  const std::vector<Row> rows = {
      {"plain", Rect43(), 0, 1},
      {"one side", {{0, 3}, {2, 3}, {2, 3}, {4, 3}, {4, 0}, {0, 0}}, 2, 3},
      {"both sides", {{0, 3}, {1, 3}, {1, 3}, {3, 3}, {3, 3}, {4, 3}, {4, 0}, {0, 0}}, 2, 5},
      {"a neighbour of 0.01", {{0, 3}, {2, 3}, {2, 3.01f}, {4, 3.01f}, {4, 0}, {0, 0}}, 2, 1},
  };
  for (const Row& r : rows) {
    auto room = RoomOf(r.corners);
    const auto chain = Zent2DAlertManager::FindWallsToMerge(*room, room->linearWalls()[r.wall]);
    EXPECT_EQ(chain.size(), r.expect) << r.what;
  }
  // Both sides: in outline order.
  auto room = RoomOf({{0, 3}, {1, 3}, {1, 3}, {3, 3}, {3, 3}, {4, 3}, {4, 0}, {0, 0}});
  const auto chain = Zent2DAlertManager::FindWallsToMerge(*room, room->linearWalls()[2]);
  // The search starts from the middle wall, yet the chain has to come back as walls 0 to 4, not in
  // the order of finding them.
  for (size_t i = 0; i < chain.size(); ++i) EXPECT_EQ(chain[i], room->linearWalls()[i]);
  // A perpendicular collapsed neighbour (0.005 long, across the line) only counts once it is
  // shorter than 1e-5: then its direction is zero and parallel to everything.
  auto stub = RoomOf({{0, 3}, {2, 3}, {2, 3.005f}, {4, 3.005f}, {4, 0}, {0, 0}});
  EXPECT_EQ(Zent2DAlertManager::FindWallsToMerge(*stub, stub->linearWalls()[2]).size(), 1u);
  // The two outer walls are one wall (a triangle-like short outline): never the same wall twice.
  auto tiny = RoomOf({{0, 0}, {0, 0}, {2, 0}, {2, 0}});
  // This room has four walls: two of zero length and two that run along the same line in opposite
  // directions. Searching both ways from wall 2 can reach the same wall from either side, and a
  // chain of five would have to hold one wall twice.
  const auto c = Zent2DAlertManager::FindWallsToMerge(*tiny, tiny->linearWalls()[2]);
  for (size_t i = 0; i < c.size(); ++i)
    for (size_t j = i + 1; j < c.size(); ++j) EXPECT_NE(c[i], c[j]);
  EXPECT_NE(c.size(), 5u);
}

class MergeTest : public RoomTest {
 protected:
  void SetUp() override {
    // The base set-up goes first, because it registers the controller. The templates then go into
    // the global registry, since the manager isn't handed one by the test.
    RoomTest::SetUp();
    RegisterFloorSceneTemplates(engine::TemplateRegistry::Global());
    scene.CreateObject("GUIManager").AddComponent<GUIManager>();
    manager = &scene.CreateObject("Alerts").AddComponent<Zent2DAlertManager>();
  }
  // Owned by the scene; the fixture only borrows it.
  Zent2DAlertManager* manager = nullptr;
};

// A room whose top has a collapsed step at x = 2: walls 0, 1 (zero length) and 2 line up.
std::vector<Vector2> Stepped() { return {{0, 3}, {2, 3}, {2, 3}, {4, 3}, {4, 0}, {0, 0}}; }

TEST_F(MergeTest, CancelIsOneStepAndSelectsTheRoomAFrameLater) {
  RoomController& room = MakeRoom(RoomOf(Stepped()));
  room.room()->setIsSelected(true);
  // The selection was set on the model, so the view has to be brought up to date before the merge
  // check looks at its walls.
  room.SetNeedUpdate(true);
  WallElement& w2 = Wall(room, 2);
  // Marks the wall and asks for the suggestion; the alert itself is looked for only after the next
  // step.
  manager->CheckNeedToMergeWalls(&w2);
  scene.Step(0.02f);
  EXPECT_TRUE(w2.wall()->isMerging());
  EXPECT_EQ(manager->mergingWall(), &w2);
  Zent2DAlertWithButtons* alert = manager->currentAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title->text(), "Merge adjacent walls?");
  ASSERT_EQ(alert->buttons.size(), 2u);
  EXPECT_EQ(alert->buttons[0]->title->text(), "Merge");
  EXPECT_EQ(alert->buttons[1]->title->text(), "Cancel");
  EXPECT_EQ(alert->buttons[1]->ID, 1);
  EXPECT_EQ(manager->capture().wallsToMerge.size(), 3u);

  // Cancel: the flag goes, the suggestion goes; the wall was not selected, so the room is
  // selected a frame later.
  room.room()->setIsSelected(false);
  // Model and controller are both deselected, so a selected room afterwards can come only from the
  // cancel.
  room.setIsSelected(false);
  alert->Press(Zent2DAlertManager::kCancelButtonID);
  EXPECT_FALSE(w2.wall()->isMerging());
  EXPECT_EQ(manager->currentAlert(), nullptr);
  EXPECT_FALSE(room.isSelected());
  scene.Step(0.02f);
  EXPECT_TRUE(room.isSelected());
}

TEST_F(MergeTest, MergeOnASelectedWallKeepsItSelected) {
  RoomController& room = MakeRoom(RoomOf(Stepped()));
  WallElement& w2 = Wall(room, 2);
  w2.wall()->setIsSelected(true);
  w2.SetNeedUpdate(true);
  room.UpdateWallStatus();
  manager->CheckNeedToMergeWalls(&w2);
  scene.Step(0.02f);
  ASSERT_NE(manager->currentAlert(), nullptr);
  EXPECT_TRUE(manager->capture().isWallSelected);
  manager->currentAlert()->Press(Zent2DAlertManager::kMergeButtonID);
  // Walls 0, 1 and 2 become one: 6 - 3 + 1 = 4. The merged wall has index 0 and takes over the
  // selection.
  ASSERT_EQ(room.room()->linearWalls().size(), 4u);
  EXPECT_TRUE(room.room()->linearWalls()[0]->isSelected());
  // Two steps give a room selection that is delayed by a frame, as after a cancel, time to happen;
  // with a selected wall it must not.
  scene.Step(0.02f);
  scene.Step(0.02f);
  EXPECT_FALSE(room.room()->isSelected());
}

TEST_F(MergeTest, ASecondMergingWallReleasesTheFirst) {
  // Collapsed steps on the top (wall 2) and on the bottom (wall 7).
  RoomController& room = MakeRoom(RoomOf({{0, 3}, {2, 3}, {2, 3}, {4, 3}, {4, 0}, {2, 0}, {2, 0}, {0, 0}}));
  room.room()->setIsSelected(true);
  room.SetNeedUpdate(true);
  WallElement& top = Wall(room, 2);
  // Wall 6 runs along the bottom from x = 2 to 0, right after the collapsed wall 5.
  WallElement& bottom = Wall(room, 6);
  manager->CheckNeedToMergeWalls(&top);
  scene.Step(0.02f);
  ASSERT_EQ(manager->mergingWall(), &top);
  manager->CheckNeedToMergeWalls(&bottom);
  // The first wall loses its flag within the call, before a step runs, so the two aren't left
  // marked together.
  EXPECT_FALSE(top.wall()->isMerging());
  EXPECT_TRUE(bottom.wall()->isMerging());
  // Leaves time for anything the first wall's release may have put off: it must not take the
  // second wall's alert away.
  scene.Step(0.02f);
  scene.Step(0.02f);
  EXPECT_EQ(manager->mergingWall(), &bottom);
  EXPECT_NE(manager->currentAlert(), nullptr);
}

TEST_F(MergeTest, ThePopupSitsBesideItsWall) {
  // The popup lies outside the room, 48 pixels from the wall, and its arrow sits on the popup's
  // edge that faces the wall: above a top wall that is the bottom edge. A slanted wall gets no
  // offset and the top edge.
  struct Row {
    std::vector<Vector2> corners;
    int wall;
    engine::RectEdge edge;
    Vector3 offset;
  };
  // Clockwise rooms: the top wall runs toward +x, the right one toward -z, the bottom toward -x,
  // the left toward +z.
  const std::vector<Row> rows = {
      {Stepped(), 2, engine::RectEdge::Bottom, {0, 0, 48}},
      {{{0, 3}, {4, 3}, {4, 2}, {4, 2}, {4, 0}, {0, 0}}, 1, engine::RectEdge::Left, {48, 0, 0}},
      {{{0, 3}, {4, 3}, {4, 0}, {2, 0}, {2, 0}, {0, 0}}, 2, engine::RectEdge::Top, {0, 0, -48}},
      {{{0, 3}, {4, 3}, {4, 0}, {0, 0}, {0, 1}, {0, 1}}, 3, engine::RectEdge::Right, {-48, 0, 0}},
      {{{0, 3}, {2, 3}, {2, 3}, {4, 4}, {4, 0}, {0, 0}}, 2, engine::RectEdge::Top, {0, 0, 0}},  // slanted
  };
  for (const Row& r : rows) {
    RoomController& room = MakeRoom(RoomOf(r.corners));
    room.room()->setIsSelected(true);
    room.SetNeedUpdate(true);
    WallElement& w = Wall(room, r.wall);
    // Gets the popup without going through the merge check, so only its placing is tested.
    Zent2DAlertWithButtons* alert = manager->GetMergeWallAlert(&w);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->arrowAdsorbAtContentEdge, r.edge);
    EXPECT_EQ(alert->positionOffset(), r.offset);
    // Released before the next row, so that each row's popup is placed for its own wall.
    manager->ReleaseMergeWallAlert(&w);
    scene.Step(0.02f);
  }
}

TEST_F(MergeTest, ScaleIsTakenOnceAndFollowsTheZoom) {
  RoomController& room = MakeRoom(RoomOf(Stepped()));
  room.room()->setIsSelected(true);
  room.SetNeedUpdate(true);
  WallElement& w2 = Wall(room, 2);
  manager->CheckNeedToMergeWalls(&w2);
  scene.Step(0.02f);
  scene.Step(0.02f);
  Zent2DAlertWithButtons* alert = manager->currentAlert();
  ASSERT_NE(alert, nullptr);
  // k is the world size of one pixel, 0.01 here. Used as the root's scale, it lets the popup be
  // laid out in pixels.
  const float k = alert->sizeInWorldForScreenPerPixel();
  EXPECT_NEAR(k, 0.01f, 1e-5);
  EXPECT_NEAR(alert->uiRoot()->localScale().x, k, 1e-6);
  // At the wall's middle, 48 pixels toward +z, 0.1 above the wall's tools.
  const Vector3 p = alert->uiRoot()->position();
  // Wall 2 runs from x = 2 to 4 at z = 3, so the popup stands at x = 3, z = 3 + 48 * 0.01 = 3.48
  // and height 3 + 0.6 = 3.6.
  EXPECT_NEAR(p.x, 3, 1e-4);
  EXPECT_NEAR(p.z, 3 + 48 * k, 1e-4);
  EXPECT_NEAR(p.y, IPlanController::floatingHeight + 0.6f, 1e-4);
  // Hidden and shown again: k does not compound.
  alert->gameObject().SetActive(false);
  alert->gameObject().SetActive(true);
  EXPECT_NEAR(alert->sizeInWorldForScreenPerPixel(), k, 1e-6);
}

TEST_F(RoomTest, WallColliderIsClampedByItsNeighbours) {
  // A 1 m neighbour caps the touch area at 0.25 though 100 pixels are 1 unit.
  RoomController& room = MakeRoom(RoomOf({{0, 1}, {4, 1}, {4, 0}, {0, 0}}));
  WallElement& w = Wall(room, 0);
  EXPECT_NEAR(w.colliderMeshWidth, 0.25f, 1e-5);
  ASSERT_TRUE(w.meshCollider()->sharedMesh);
  EXPECT_EQ(w.meshCollider()->sharedMesh->name, "Wall-Collider-Mesh");
  // Never narrower than four line widths.
  RoomController& thin = MakeRoom(RoomOf({{0, 0.02f}, {4, 0.02f}, {4, 0}, {0, 0}}));
  // The neighbours are only 0.02 long here, and the lower bound of 4 * 0.02 = 0.08 wins over the
  // cap they set.
  EXPECT_NEAR(Wall(thin, 0).colliderMeshWidth, 4 * controller.wall2DLineWidth(), 1e-5);
  // Not selectable: the collider is off.
  w.setCanSelect(false);
  w.UpdateColliderMesh();
  EXPECT_FALSE(w.meshCollider()->enabled());
}

TEST_F(RoomTest, WallsUnderAScreenPointAndTheFacingDistance) {
  auto& camObject = scene.CreateObject("Camera2D");
  camObject.transform().SetPositionAndRotation({2, 20, 1.5f}, engine::Quaternion::Euler(90, 0, 0));
  auto& cam = camObject.AddComponent<engine::Camera>();
  cam.orthographic = true;
  cam.orthographicSize = 5;
  RoomController& room = MakeRoom(RoomOf(Rect43()));
  // Screen centre (540, 1170) is (2, 1.5); 234 pixels a unit. Wall 0 lies at z = 3.
  const Vector2 onWall0{540, 1170 + 1.5f * 234};
  // The same room is listed twice, yet its wall must be reported once. The point tested lies 1.5 *
  // 234 = 351 pixels above the screen centre, at (540, 1521).
  std::vector<RoomController*> rooms{&room, &room};
  auto hits = CommonHelper::FindClickedWallsInRooms(onWall0, rooms, cam, false);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].matchedWallElement, &Wall(room, 0));
  EXPECT_EQ(hits[0].inRoomController, &room);
  EXPECT_EQ(hits[0].matchedWall, WallModel(room, 0));
  EXPECT_TRUE(CommonHelper::FindClickedWallsInRooms({540, 1170}, rooms, cam, true).empty());
  // Only walls on one line with the given segment count: wall 0 matches itself, while wall 1
  // stands at right angles to it and gives nothing.
  EXPECT_EQ(CommonHelper::FindClickedCollinearWallsInRooms(WallModel(room, 0)->segment(), onWall0, rooms, cam).size(), 1u);
  EXPECT_TRUE(CommonHelper::FindClickedCollinearWallsInRooms(WallModel(room, 1)->segment(), onWall0, rooms, cam).empty());

  // Receives the index of the facing wall, 2 for wall 0. A wall that isn't part of the room gives
  // -1 both as distance and as index.
  int closest = 0;
  EXPECT_NEAR(CommonHelper::MinInnerDistanceToOppositeWall(*WallModel(room, 0), *room.room(), closest), 3, 1e-5);
  EXPECT_EQ(closest, 2);
  LinearWallModel stranger({0, 0, 0}, {1, 0, 0}, false);
  EXPECT_EQ(CommonHelper::MinInnerDistanceToOppositeWall(stranger, *room.room(), closest), -1);
  EXPECT_EQ(closest, -1);
}

TEST_F(RoomTest, TurningXOntoADirectionIsAYaw) {
  // For -x the turn is 180 degrees, where a shortest rotation has no unique axis and could tip the
  // object upside down; a turn about y keeps up at 1. The zero direction has nothing to turn onto
  // and must still give an upright rotation.
  for (Vector3 d : {Vector3{1, 0, 0}, Vector3{-1, 0, 0}, Vector3{0, 0, 1}, Vector3{0, 0, 0}}) {
    const engine::Quaternion q = WallElement::TurnXOnto(d);
    const Vector3 up = q * Vector3{0, 1, 0};
    EXPECT_NEAR(up.y, 1, 1e-5);  // never flipped over
    if (d.sqrMagnitude() > 0) {
      const Vector3 x = q * Vector3{1, 0, 0};
      EXPECT_NEAR((x - d).magnitude(), 0, 1e-5);
    }
  }
}

TEST_F(RoomTest, TitleShowsNamesAsTyped) {
  // The name looks like markup, so it shows whether the tags appear as plain characters.
  auto model = RoomOf(Rect43(), "<b>Den</b>");
  auto& o = scene.CreateObject("Room");
  auto& canvasParent = scene.CreateObject("TitleAnchor", &o);
  auto& canvas = scene.CreateObject("Title", &canvasParent);
  auto& text = scene.CreateObject("Text", &canvas).AddComponent<engine::Text>();
  auto& room = o.AddComponent<RoomController>();
  // Set before setRoom, because the title is checked right after that call without a scene step.
  // The room is given only the canvas and has to find the text below it.
  room.roomTitleCanvas = &canvas;
  room.setRoom(model);
  EXPECT_EQ(text.text(), "<b>Den</b>");
  EXPECT_FALSE(text.richText);
  EXPECT_TRUE(canvas.activeSelf());
  EXPECT_FLOAT_EQ(canvasParent.transform().position().y, IPlanController::floatingHeight);
}

}  // namespace
}  // namespace quill

namespace quill {
namespace {

TEST_F(RoomTest, TemplatesGiveWallsTheirToolsAndThePanIconAt60Pixels) {
  engine::TemplateRegistry registry;
  RegisterFloorSceneTemplates(registry);
  const engine::TemplateBuilder* roomTemplate = registry.Find("RoomTemplate");
  ASSERT_NE(roomTemplate, nullptr);
  engine::SceneObject* o = (*roomTemplate)(scene, nullptr);
  auto* room = o->GetComponent<RoomController>();
  ASSERT_NE(room, nullptr);
  // Wall 0 is 0.59 long: 59 pixels at 0.01 a pixel.
  auto model = RoomOf({{0, 3}, {0.59f, 3}, {0.59f, 0}, {0, 0}});
  // Selected before it is handed over, so the walls have pan rights from the first layout. Wall 0
  // then hides its icon because of its length, not for want of rights.
  model->setIsSelected(true);
  room->setRoom(model);
  scene.Step(0.02f);
  WallElement& w0 = *room->WallElements()[0].get();
  WallElement& w1 = *room->WallElements()[1].get();
  ASSERT_NE(w0.panIconCanvas(), nullptr);
  ASSERT_NE(w0.wallLengthHintView(), nullptr);
  ASSERT_NE(w0.breakPointMenu(), nullptr);
  EXPECT_TRUE(w0.wall()->isPanEnable());
  EXPECT_FALSE(w0.panIconCanvas()->activeSelf());
  EXPECT_TRUE(w1.panIconCanvas()->activeSelf());
  // Zoomed in a little: 60 pixels show it after the next layout.
  controller.worldPerPixel = 0.59f / 60;
  // With false the update is left to the next step; with true, as further down, the result is
  // expected as soon as the call returns.
  w0.SetNeedUpdate(false);
  scene.Step(0.02f);
  EXPECT_TRUE(w0.panIconCanvas()->activeSelf());
  // Single-selected or splitting: never.
  w1.wall()->singleSelected = true;
  w1.SetNeedUpdate(true);
  EXPECT_FALSE(w1.panIconCanvas()->activeSelf());
  EXPECT_EQ(room->roomTitleText()->text(), "Room");

  // Split mode: part hints at 0.25 on the 3 m wall read 0.75 and 2.25; cancel ends it and still
  // forwards the click; deselecting ends it too.
  w1.wall()->singleSelected = false;
  w1.wall()->setIsBkPtEditing(true);
  w1.wall()->setBreakpointRatio(0.25f);
  w1.SetNeedUpdate(true);
  EXPECT_TRUE(w1.breakpointCanvas()->activeSelf());
  EXPECT_NEAR(w1.breakpointLengthHintView1()->length, 0.75f, 1e-5);
  EXPECT_NEAR(w1.breakpointLengthHintView2()->length, 2.25f, 1e-5);
  int forwarded = 0;
  // Counts the clicks that are passed on: the wall acts on cancel itself, and the outer delegate
  // must still hear of it.
  w1.toolMenuClickDelegate = [&](ToolMenu*, const ToolMenuItem&) { ++forwarded; };
  ToolMenuItem cancel;
  cancel.data = ToolMenuItemType::BreakpointWallCancel;
  w1.breakPointMenu()->Click(cancel);
  EXPECT_FALSE(w1.wall()->isBkPtEditing());
  EXPECT_EQ(forwarded, 1);
  w1.wall()->setIsBkPtEditing(true);
  // Selected first, so that the next call is a real change from selected to not selected.
  w1.setIsSelected(true);
  w1.setIsSelected(false);
  EXPECT_FALSE(w1.wall()->isBkPtEditing());
}

}  // namespace
}  // namespace quill

namespace quill {
namespace {

// False as soon as one component is NaN or infinite.
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST_F(RoomTest, BadSavedRoomsNeverCrashOrGoNaN) {
  struct Row {
    const char* what;
    std::vector<Vector2> corners;
    std::string name;
  };
  // The outlines cover too few walls, no length, crossing sides and near-touching points, and the
  // names cover empty and very long. At 1e5 neighbouring float values lie about 0.008 apart, so
  // offsets as fine as a wall's half thickness of 0.035 are already coarse there.
  const std::vector<Row> rows = {
      {"no walls", {}, "Empty"},
      {"one wall", {{0, 0}}, "One"},
      {"two walls", {{0, 0}, {2, 0}}, "Two"},
      {"zero-length and repeated corners", {{0, 0}, {0, 0}, {0, 3}, {0, 3}, {4, 3}, {4, 0}}, "Repeats"},
      {"self-crossing", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, "Bow"},
      {"1e-7 overlap", {{0, 0}, {0, 3}, {4, 3}, {4, 1e-7f}, {4, 0}, {2, 0}, {2, 1e-7f}, {2, 0}}, "Sliver"},
      {"1e5 m", {{1e5f, 1e5f}, {1e5f, 1e5f + 3}, {1e5f + 4, 1e5f + 3}, {1e5f + 4, 1e5f}}, "Far"},
      {"empty name", {{0, 0}, {0, 3}, {4, 3}, {4, 0}}, ""},
      {"500 characters", {{0, 0}, {0, 3}, {4, 3}, {4, 0}}, std::string(500, 'x')},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    auto model = RoomOf(r.corners, r.name);
    RoomController& room = MakeRoom(model);
    // Even a broken outline gets one element per wall. The drags below index by element, so a
    // mismatch ends the test here.
    ASSERT_EQ(room.WallElements().size(), r.corners.size());
    for (Vector2 p : room.FloorPoints()) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    for (const auto& band : room.GenerateWallPaths())
      for (Vector2 p : band) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    for (const auto& s : room.BuildOutlineSegments())
      for (Vector3 p : s.points) EXPECT_TRUE(Finite(p));
    for (size_t i = 0; i < room.WallElements().size(); ++i) {
      WallElement& w = Wall(room, static_cast<int>(i));
      EXPECT_TRUE(std::isfinite(w.colliderMeshWidth));
      // A complete gesture on each wall. The step has an x and a z part, so walls of either
      // direction are asked to move, and Ended closes the gesture before the next wall's begins.
      room.HandleWallPanning(&w, {0.3f, 0, 0.3f}, FingerGestureState::Began);
      room.HandleWallPanning(&w, {0.3f, 0, 0.3f}, FingerGestureState::Executing);
      room.HandleWallPanning(&w, {0, 0, 0}, FingerGestureState::Ended);
    }
    for (const auto& wall : model->linearWalls()) {
      EXPECT_TRUE(Finite(wall->start()));
      EXPECT_TRUE(Finite(wall->end()));
    }
    scene.Step(0.02f);
    // Removed before the next row; the step after it carries the destruction out, so taking down a
    // broken room is tried as well.
    engine::DestroyUniversal(&room.gameObject());
    scene.Step(0.02f);
  }
}

}  // namespace
}  // namespace quill

namespace quill {
namespace {

TEST_F(MergeTest, ThemeChangeRedrawsTheOutlineAndTitle) {
  // MergeTest's set-up has filled the global registry and created the GUIManager, and this test
  // needs both.
  engine::SceneObject* o = (*engine::TemplateRegistry::Global().Find("RoomTemplate"))(scene, nullptr);
  auto* room = o->GetComponent<RoomController>();
  room->setRoom(RoomOf(Rect43()));
  scene.Step(0.02f);
  ASSERT_NE(room->roomTitleText(), nullptr);
  // Held as a copy, since the segments are made anew when the theme changes.
  const engine::Color lightLine = room->polygonSegmentsRenderer()->segments()[0].color;
  GUIManager::instance()->SetSystemLuminanceMode(true);
  // No scene step lies between, so the outline and the title have to be redrawn within
  // SetSystemLuminanceMode.
  EXPECT_NE(room->polygonSegmentsRenderer()->segments()[0].color, lightLine);
  EXPECT_EQ(room->polygonSegmentsRenderer()->segments()[0].color, engine::Color::white);
  EXPECT_EQ(room->roomTitleText()->color(), engine::Color::white);
  GUIManager::instance()->SetSystemLuminanceMode(false);
}

}  // namespace
}  // namespace quill

namespace quill {
namespace {

TEST_F(RoomTest, RoomMovesCarryTheirModelsOnce) {
  RoomController& room = MakeRoom(RoomOf(Rect43()));
  auto door = std::make_shared<Item>();   // snapped to walls 0 and 1
  auto sofa = std::make_shared<Item>();   // inside
  // The door is given for two walls and again in the list of models inside the room, three
  // mentions in all, but may move only once per Translate.
  room.adsorbElementsProvider = [&](RoomController* r) {
    RoomController::AdsorbElementsMap map;
    map[r->room()->linearWalls()[0].get()] = {door};
    map[r->room()->linearWalls()[1].get()] = {door};
    return map;
  };
  room.inRoomElementsProvider = [&](RoomController*) { return std::vector<std::shared_ptr<InteractableModel>>{sofa, door}; };
  // Both collections are gathered before the move, while the models still lie where the room's
  // walls are.
  room.CaculateAdsorbElementsMap();
  room.CaculateInRoomElements();
  // With false the room moves as a whole: wall 0 starts at x = 1, and the models on the walls and
  // inside go along.
  room.Translate({1, 0, 0}, false);
  EXPECT_EQ(door->moved, (Vector3{1, 0, 0}));
  EXPECT_EQ(sofa->moved, (Vector3{1, 0, 0}));
  EXPECT_EQ(WallModel(room, 0)->start(), (Vector3{1, 0, 3}));
  // A change of shape moves only what lies on the walls.
  room.Translate({0, 0, 1}, true);
  EXPECT_EQ(door->moved, (Vector3{1, 0, 1}));
  EXPECT_EQ(sofa->moved, (Vector3{1, 0, 0}));
}

TEST_F(RoomTest, SurplusWallElementsGoAndTheRestAreRenamed) {
  RoomController& room = MakeRoom(RoomOf({{0, 3}, {2, 3}, {2, 3}, {4, 3}, {4, 0}, {0, 0}}));
  ASSERT_EQ(room.WallElements().size(), 6u);
  // A copy of the list, because MergeWalls changes the room's own.
  const WallList walls = room.room()->linearWalls();
  room.room()->MergeWalls({walls[0], walls[1], walls[2]}, false);
  room.SetNeedUpdate(true);
  scene.Step(0.02f);
  // Six walls less the three merged plus the new one leave four, so two elements are surplus. The
  // rest must again agree in index, name and model, or a drag would reach the wrong wall.
  ASSERT_EQ(room.WallElements().size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Wall(room, i).gameObject().name(), "Wall-" + std::to_string(i));
    EXPECT_EQ(Wall(room, i).wall(), WallModel(room, i));
  }
}

TEST_F(RoomTest, ThreeDFloorsAndTitlePlacesPerTarget) {
  auto& camObject = scene.CreateObject("Camera2D");
  camObject.transform().SetPositionAndRotation({2, 20, 1.5f}, engine::Quaternion::Euler(90, 0, 0));
  auto& cam = camObject.AddComponent<engine::Camera>();
  cam.orthographic = true;
  cam.orthographicSize = 5;
  controller.plan2DCamera = &cam;

  auto& o = scene.CreateObject("Room");
  auto& anchor = scene.CreateObject("TitleAnchor", &o);
  auto& canvas = scene.CreateObject("Title", &anchor);
  auto& textObject = scene.CreateObject("Text", &canvas);
  // Gives the text object a rectangle transform; the cast to RectTransform further down throws
  // without one.
  engine::UseRect(textObject);
  auto& text = textObject.AddComponent<engine::Text>();
  auto& room = o.AddComponent<RoomController>();
  room.roomTitleCanvas = &canvas;
  room.setRoom(RoomOf(Rect43()));
  EXPECT_EQ(text.alignment, engine::TextAnchor::MiddleCenter);
  // A copy of the label's place in floor editing, to see that switching back returns exactly
  // there.
  const Vector3 label = anchor.transform().position();
  // Device editing: the title goes to the room's top-left corner, pinned there by its own
  // top-left corner.
  room.editTarget = EditTarget::Device;
  room.LayoutRoomTitle();
  EXPECT_EQ(text.alignment, engine::TextAnchor::UpperLeft);
  EXPECT_EQ(dynamic_cast<engine::RectTransform&>(textObject.transform()).pivot(), (Vector2{0, 1}));
  EXPECT_NEAR(anchor.transform().position().x, 0, 1e-4);
  EXPECT_NEAR(anchor.transform().position().z, 3, 1e-4);
  room.editTarget = EditTarget::Floor;
  room.LayoutRoomTitle();
  EXPECT_EQ(anchor.transform().position(), label);

  // In 3D the title lies on the floor, and an outdoor floor sits 0.01 below an indoor one.
  controller.mode = BuildingPreviewMode::Preview3DInteractable;
  // Applies the mode set just before without waiting for a scene step.
  room.LazyUpdate();
  EXPECT_FLOAT_EQ(anchor.transform().position().y, 0.01f);
  EXPECT_FALSE(canvas.activeSelf());
  EXPECT_FLOAT_EQ(room.floorObject()->transform().localPosition().y, 0);
  room.room()->setType(RoomType::Outdoor);
  room.LazyUpdate();
  EXPECT_FLOAT_EQ(room.floorObject()->transform().localPosition().y, -0.01f);
  // The wall elements serve the plan view and are switched off in 3D.
  EXPECT_FALSE(Wall(room, 0).gameObject().activeSelf());
  controller.mode = BuildingPreviewMode::Preview2D;
}

}  // namespace
}  // namespace quill

namespace quill {
namespace {

// Cancel is an undo step of the merging flag: undoing it restores a floor whose wall is merging
// again (so the suggestion comes back once the view is rebuilt from it).
TEST_F(MergeTest, CancelRecordsOneUndoStepOfTheFlag) {
  auto model = RoomOf(Stepped());
  auto floor = std::make_shared<FloorModel>();
  // The floor and the room controller share this model, so the flag set through the view is also
  // in the floor that the context holds.
  floor->rooms.push_back(model);
  auto building = std::make_shared<BuildingModel>();
  building->AddFloor(floor);
  ALDataContext context;
  context.setBuildingModel(building);
  // A borrowed pointer to a local. It is set back to null at the end because the manager lives on
  // in the fixture's scene after the context is gone.
  manager->dataContext = &context;

  RoomController& room = MakeRoom(model);
  room.room()->setIsSelected(true);
  room.SetNeedUpdate(true);
  WallElement& w2 = Wall(room, 2);
  manager->CheckNeedToMergeWalls(&w2);
  scene.Step(0.02f);
  ASSERT_NE(manager->currentAlert(), nullptr);
  manager->currentAlert()->Press(Zent2DAlertManager::kCancelButtonID);
  EXPECT_FALSE(w2.wall()->isMerging());
  auto stash = context.currentStashCommandManager();
  // Only the cancel counts as a step; putting up the suggestion has added none of its own.
  EXPECT_EQ(stash->undoStep(), 1);
  stash->Undo();
  // Read through the context and not through w2, since the restored floor need not consist of the
  // model objects the view holds.
  EXPECT_TRUE(context.currentFloorModel()->rooms[0]->linearWalls()[2]->isMerging());
  manager->dataContext = nullptr;
}

}  // namespace
}  // namespace quill

namespace quill {
namespace {

TEST_F(RoomTest, NeighbourLengthsShowWhileAWallIsDragged) {
  engine::TemplateRegistry registry;
  RegisterFloorSceneTemplates(registry);
  // Builds the room from its template, since the walls get their length hints from there.
  auto make = [&](std::vector<Vector2> corners) -> RoomController& {
    auto* room = (*registry.Find("RoomTemplate"))(scene, nullptr)->GetComponent<RoomController>();
    room->setRoom(RoomOf(corners));
    scene.Step(0.02f);
    return *room;
  };
  // A missing hint, a switched-off parent and a hidden hint all count as not shown.
  auto shown = [](WallElement& w) {
    WallLengthHintView* hint = w.wallLengthHintView();
    return hint && hint->gameObject().activeInHierarchy() && hint->shown();
  };
  RoomController& room = make(Rect43());
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(shown(Wall(room, i)));
  // Moving wall 0 along z stretches walls 1 and 3, which end on it, so their lengths are shown;
  // walls 0 and 2 keep theirs.
  room.HandleWallPanning(&Wall(room, 0), {0, 0, 0.5f}, FingerGestureState::Began);
  EXPECT_TRUE(shown(Wall(room, 3)));
  EXPECT_TRUE(shown(Wall(room, 1)));
  EXPECT_FALSE(shown(Wall(room, 2)));
  EXPECT_FALSE(shown(Wall(room, 0)));
  // The neighbours' lengths follow the drag (at the next layout).
  scene.Step(0.02f);
  // The side wall was 3 long and grows by the 0.5 of the drag.
  EXPECT_NEAR(Wall(room, 1).wallLengthHintView()->length, 3.5f, 1e-4);
  // Ending the gesture has to hide the hints within the call, as no step follows before the check.
  room.HandleWallPanning(&Wall(room, 0), {0, 0, 0}, FingerGestureState::Ended);
  EXPECT_FALSE(shown(Wall(room, 3)));
  EXPECT_FALSE(shown(Wall(room, 1)));
}

}  // namespace
}  // namespace quill
