// Rooms: outline moves, splits, the break-through preview, merging, the quarter turn, the type
// and devices.
#include <gtest/gtest.h>

#include "geometry/common_helper.h"
#include "model/log_capture.h"
#include "model/room_model.h"
#include "model/support/building_fixtures.h"

namespace quill {
namespace {

using fixtures::MakeRectRoom;

// Checks that a room's outline stays closed and its lists stay consistent through edits. An
// outline is a ring of walls in which each end meets the next start, so the edits are judged by
// the corners they leave, by the number of walls and by that closure. Splitting, previewing and
// merging replace walls in the list, and the tests hold the earlier wall objects to compare with.
// Other tests cover turning, the type, devices, neighbour lookups, areas, floor points and copies.
std::shared_ptr<DeviceModel> Device(const std::string& id, const std::string& location = "") {
  return std::make_shared<DeviceModel>(fixtures::MakeNativeDevice(id, location));
}

// Walls of a closed outline through the given corners, in order.
WallList Outline(std::initializer_list<Vector3> corners) {
  const std::vector<Vector3> c(corners);
  WallList walls;
  // The remainder joins the last corner back to the first. Two corners give two walls there and
  // back, and one corner gives a single wall of no length.
  for (size_t i = 0; i < c.size(); ++i) walls.push_back(std::make_shared<LinearWallModel>(c[i], c[(i + 1) % c.size()], false));
  return walls;
}

// Walks the ring once, including the step from the last wall to the first. The comparison is
// between corners, so a zero-length wall passes as long as it sits on the joint.
void ExpectClosed(const RoomModel& room) {
  const WallList& walls = room.linearWalls();
  for (size_t i = 0; i < walls.size(); ++i)
    EXPECT_EQ(walls[i]->end(), walls[(i + 1) % walls.size()]->start()) << "wall " << i;
}

TEST(RoomModel, TranslateWallMovesItsNeighboursSharedEnds) {
  auto room = MakeRectRoom(0, 0, 4, 3, "A", "a");
  // The list is copied but the walls are shared, so moves show through it. Wall 0 runs from (4, 0,
  // 3) to (4, 0, 0); wall 3 ends where it starts and wall 1 starts where it ends.
  const WallList walls = room->linearWalls();
  // One empty entry is enough to make the cache count as present; the move must then drop it.
  room->setRectangleSegments(std::vector<RectangleSegments>{{}});
  room->TranslateWall(walls[0], {1, 0, 0});
  EXPECT_EQ(walls[0]->start(), (Vector3{5, 0, 3}));
  EXPECT_EQ(walls[3]->end(), (Vector3{5, 0, 3}));
  EXPECT_EQ(walls[1]->start(), (Vector3{5, 0, 0}));
  EXPECT_EQ(walls[2]->start(), (Vector3{0, 0, 0})) << "the far wall stays";
  EXPECT_EQ(walls[2]->end(), (Vector3{0, 0, 3}));
  ExpectClosed(*room);
  EXPECT_FALSE(room->hasRectangleCache());

  // A wall of another room changes nothing, not even the cache.
  room->setRectangleSegments(std::vector<RectangleSegments>{{}});
  auto stranger = std::make_shared<LinearWallModel>(Vector3{0, 0, 0}, Vector3{1, 0, 0}, false);
  room->TranslateWall(stranger, {1, 0, 0});
  EXPECT_TRUE(room->hasRectangleCache());
  EXPECT_EQ(walls[0]->start(), (Vector3{5, 0, 3}));
}

TEST(RoomModel, TranslateWallOfTwoWallOutlineMovesTheOtherWhole) {
  RoomModel room(Outline({{0, 0, 0}, {2, 0, 0}}), nullptr);
  const WallList walls = room.linearWalls();
  // With two walls the other one is both the previous and the next neighbour, so both its ends
  // follow.
  room.TranslateWall(walls[0], {0, 0, 1});
  EXPECT_EQ(walls[1]->start(), (Vector3{2, 0, 1}));
  EXPECT_EQ(walls[1]->end(), (Vector3{0, 0, 1}));
}

TEST(RoomModel, SplitWithZeroLengthWallAtTheBreakpoint) {
  auto room = MakeRectRoom(-2.5f, -2.5f, 2.5f, 2.5f, "A", "a");
  const auto first = room->linearWalls()[0];
  WallList seen;
  // Null ratios split the wall in the middle, here at (2.5, 0, 0). One wall becomes a half, a
  // zero-length wall and the other half, so four walls become six. The callback receives the very
  // objects that are now in the list.
  room->BreakLinearWallModel(first, nullptr, true, [&](const WallList& pieces) { seen = pieces; });
  const WallList& walls = room->linearWalls();
  ASSERT_EQ(walls.size(), 6u);
  EXPECT_EQ(seen, WallList(walls.begin(), walls.begin() + 3));
  EXPECT_FLOAT_EQ(Vector3::Distance(walls[0]->start(), walls[0]->end()), 2.5f);
  EXPECT_EQ(walls[1]->start(), walls[1]->end());
  EXPECT_EQ(walls[1]->start(), (Vector3{2.5f, 0, 0}));
  EXPECT_FLOAT_EQ(Vector3::Distance(walls[2]->start(), walls[2]->end()), 2.5f);
  ExpectClosed(*room);
  // Dragging one half stretches the zero-length wall into a connecting wall.
  room->TranslateWall(walls[2], {1, 0, 0});
  // The start of this wall stays with the first half at x 2.5 and its end follows the dragged half
  // to 3.5, so it now has a length of 1.
  EXPECT_EQ(walls[1]->end(), (Vector3{3.5f, 0, 0}));
  ExpectClosed(*room);
}

TEST(RoomModel, BreakThroughPreviewCancelAndConfirm) {
  auto room = MakeRectRoom(0, 0, 4, 4, "A", "a");
  const WallList stored = room->linearWalls();
  // On a wall of length 4 these cut at 1 and 3. The pieces are 1, 0, 2, 0 and 1 long, so the
  // preview has 3 + 5 = 8 walls, and pieces[2] is the middle stretch.
  const std::vector<float> ratios{0.25f, 0.75f};
  room->PreBreakLinearWallModel(stored[1], &ratios, true, [](const WallList& pieces) {
    pieces[2]->singleSelected = true;
    pieces[2]->setIsSelected(true);
  });
  EXPECT_TRUE(room->hasPendingBreak());
  EXPECT_EQ(room->linearWalls().size(), 8u);
  // During the preview the stored list still holds the original walls; cancelling only has to go
  // back to it.
  EXPECT_EQ(room->storedLinearWalls(), stored);
  room->CancelPreBreakLinearWallModel();
  EXPECT_FALSE(room->hasPendingBreak());
  EXPECT_EQ(room->linearWalls(), stored);
  for (const auto& wall : stored) EXPECT_FALSE(wall->singleSelected);

  // Confirm: exactly the marked piece becomes a hidden, unselected open side.
  room->PreBreakLinearWallModel(stored[1], &ratios, true, [](const WallList& pieces) {
    pieces[2]->singleSelected = true;
    pieces[2]->setIsSelected(true);
  });
  room->ConfirmPreBreakLinearWallModel();
  const WallList& walls = room->linearWalls();
  ASSERT_EQ(walls.size(), 8u);
  for (size_t i = 0; i < walls.size(); ++i) {
    // The broken wall was at index 1, so its piece 2 is at index 3 of the whole list.
    EXPECT_EQ(walls[i]->isHidden(), i == 3) << i;
    EXPECT_FALSE(walls[i]->isSelected());
    EXPECT_FALSE(walls[i]->singleSelected);
  }
  ExpectClosed(*room);
}

TEST(RoomModel, MergeWalls) {
  testing::LogCapture log;
  // An outline with a notch: walls 0..2 become one.
  RoomModel room(Outline({{0, 0, 0}, {2, 0, 0}, {2, 0, 0.1f}, {4, 0, 0.1f}, {4, 0, 3}, {0, 0, 3}}), nullptr);
  const WallList walls = room.linearWalls();
  // A merge takes exactly three walls. Two and four are both refused, and the outline keeps its
  // six.
  room.MergeWalls({walls[0], walls[1]}, false);
  room.MergeWalls({walls[0], walls[1], walls[2], walls[3]}, false);
  EXPECT_TRUE(log.Contains("Merge Wall: count of walls to union error: 4"));
  EXPECT_EQ(room.linearWalls().size(), 6u);

  auto stranger = std::make_shared<LinearWallModel>(Vector3{}, Vector3{1, 0, 0}, false);
  room.MergeWalls({walls[0], stranger, walls[2]}, false);
  // The message gives the end points of the wall that was not found and its index, -1. One unknown
  // wall stops the whole merge.
  EXPECT_TRUE(log.Contains("Merge Wall: missing target walls to union [(0.00, 0.00, 0.00), (1.00, 0.00, 0.00)]:-1"));
  EXPECT_EQ(room.linearWalls(), walls);

  // The short middle wall is left visible; the merged wall is hidden all the same, going by the
  // two outer ones.
  walls[0]->setIsHidden(true);
  walls[2]->setIsHidden(true);
  room.MergeWalls({walls[0], walls[1], walls[2]}, true);
  ASSERT_EQ(room.linearWalls().size(), 4u);
  const auto merged = room.linearWalls()[0];
  EXPECT_EQ(merged->start(), (Vector3{0, 0, 0}));
  // The merged wall runs from the start of the first to the end of the last. The two corners of
  // the notch are gone, so it slants by 0.1 in z.
  EXPECT_EQ(merged->end(), (Vector3{4, 0, 0.1f}));
  EXPECT_EQ(merged->flags.flags(), 1 | 2 | 4) << "hidden, selected and gesture-enabled";
}

TEST(RoomModel, MergeWallsAcrossTheEndOfTheList) {
  RoomModel room(Outline({{0, 0, 0}, {2, 0, 0}, {2, 0, 3}, {1, 0, 3}, {1, 0, 3.1f}, {0, 0, 3.1f}}), nullptr);
  WallList walls = room.linearWalls();
  // Walls 4, 5 and 0 run over the end of the list back to its start.
  room.MergeWalls({walls[4], walls[5], walls[0]}, false);
  ASSERT_EQ(room.linearWalls().size(), 4u);
  ExpectClosed(room);
}

TEST(RoomModel, MergeWallsIsRefusedDuringAPreview) {
  testing::LogCapture log;
  RoomModel room(Outline({{0, 0, 0}, {2, 0, 0}, {2, 0, 0.1f}, {4, 0, 0.1f}, {4, 0, 3}, {0, 0, 3}}), nullptr);
  const WallList walls = room.linearWalls();
  // The previewed wall is not among those merged below: any pending preview blocks the merge,
  // which logs an error and leaves the stored walls as they were.
  room.PreBreakLinearWallModel(walls[4], nullptr, false);
  room.MergeWalls({walls[0], walls[1], walls[2]}, false);
  EXPECT_EQ(room.storedLinearWalls(), walls);
  EXPECT_FALSE(log.errors.empty());
}

TEST(RoomModel, RotateTurnsAQuarterAboutTheBoxCentre) {
  // 4 wide (x) and 2 deep (z), centred at (1, 0, 1).
  auto room = MakeRectRoom(-1, 0, 3, 2, "A", "a");
  auto at30 = std::make_shared<DecorationModel>("a", "a", DecorationCategory("c"));
  at30->rotationEuler.y = 30;
  at30->position = {3, 0, 2};
  auto at90 = std::make_shared<DecorationModel>("b", "b", DecorationCategory("c"));
  at90->rotationEuler.y = 90;
  room->decorationsModels = {at30, at90};
  auto device = Device("d1");
  device->setCenter({3, 1});
  room->deviceModels = {device};

  // An offset (dx, dz) from the centre becomes (-dz, dx). The item at (3, 0, 2) is (2, 1) away, so
  // it moves by (-1, 2) to (0, 0, 3). The device at (3, 1) goes to (1, 3).
  room->Rotate();
  const engine::Bounds box = room->GetBounds();
  EXPECT_EQ(box.center, (Vector3{1, 0, 1}));
  EXPECT_EQ(box.size(), (Vector3{2, 0, 4}));
  EXPECT_TRUE(MathUtils::IsClockwise(CommonHelper::ConvertVector3To2(room->RoomPoints(false)))) << "a clockwise outline stays clockwise";
  // The item's angle falls by 90 and is brought back into one turn: 30 gives -60, that is 300.
  EXPECT_FLOAT_EQ(at30->rotationEuler.y, 300);
  EXPECT_FLOAT_EQ(at90->rotationEuler.y, 0);
  EXPECT_EQ(at30->position, (Vector3{0, 0, 3}));
  EXPECT_EQ(device->center(), (Vector2{1, 3}));
}

TEST(RoomModel, SetTypeHidesOrShowsEveryWall) {
  auto room = MakeRectRoom(0, 0, 2, 2, "A", "a");
  // One wall is hidden beforehand to show that the type change overwrites single settings: going
  // back to indoor shows this wall too.
  room->linearWalls()[1]->setIsHidden(true);
  room->setType(RoomType::Outdoor);
  for (const auto& wall : room->linearWalls()) EXPECT_TRUE(wall->isHidden());
  room->setType(RoomType::Indoor);
  for (const auto& wall : room->linearWalls()) EXPECT_FALSE(wall->isHidden());
  // Walls given to an outdoor room are hidden.
  room->setType(RoomType::Outdoor);
  room->setLinearWalls(Outline({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}));
  for (const auto& wall : room->linearWalls()) EXPECT_TRUE(wall->isHidden());
}

TEST(RoomModel, AddDevice) {
  auto room = MakeRectRoom(0, 0, 2, 2, "A", "room-a");
  auto lamp = Device("lamp", "host-x");
  room->AddDevice(lamp);
  EXPECT_EQ(lamp->locationID(), "room-a");
  // Entering the room also records the move as a pending location change.
  EXPECT_EQ(lamp->changingLocationID(), "room-a");
  auto sameID = Device("lamp", "host-y");
  // Devices are matched by ID, so a second object with the ID lamp is not added.
  room->AddDevice(sameID);
  EXPECT_EQ(room->deviceModels.size(), 1u);
  EXPECT_EQ(sameID->locationID(), "host-y") << "a device already there is not moved";
  EXPECT_EQ(room->GetDevices().size(), 1u);
  room->ClearDevices();
  EXPECT_TRUE(room->GetDevices().empty());
}

TEST(RoomModel, NeighbourLookups) {
  auto room = MakeRectRoom(0, 0, 4, 1, "A", "a");
  const WallList walls = room->linearWalls();
  // The order is the previous wall, then the next. Wall 0 is first in the list, so its previous
  // one is the last.
  EXPECT_EQ(room->TryFindNeighborWall(walls[0]), (WallList{walls[3], walls[1]}));
  EXPECT_EQ(room->TryFindShortestNeighborWall(walls[1]), walls[0]) << "previous one on a tie";
  // Walls 3 and 1 are both 4 long, so this is a tie as well, decided across the start of the list.
  EXPECT_EQ(room->TryFindShortestNeighborWall(walls[0]), walls[3]);
  EXPECT_TRUE(room->TryFindNeighborWall(std::make_shared<LinearWallModel>()).empty());

  RoomModel two(Outline({{0, 0, 0}, {1, 0, 0}}), nullptr);
  // The previous and next neighbour are the same wall here, and it is listed once.
  EXPECT_EQ(two.TryFindNeighborWall(two.linearWalls()[0]).size(), 1u);
  RoomModel one(Outline({{0, 0, 0}}), nullptr);
  // A lone wall would be its own neighbour; it gets none, and the shortest neighbour is then null.
  EXPECT_TRUE(one.TryFindNeighborWall(one.linearWalls()[0]).empty());
  EXPECT_FALSE(one.TryFindShortestNeighborWall(one.linearWalls()[0]));
}

TEST(RoomModel, PointsBoundsAndArea) {
  // Counter-clockwise corners come back reversed when clockwise ones are asked for.
  RoomModel room(Outline({{0, 0, 0}, {4, 0, 0}, {4, 0, 3}, {0, 0, 3}}), nullptr);
  EXPECT_FALSE(MathUtils::IsClockwise(CommonHelper::ConvertVector3To2(room.RoomPoints(false))));
  // Reversing the corners puts the last one, (0, 0, 3), in front.
  EXPECT_EQ(room.RoomPoints(true).front(), (Vector3{0, 0, 3}));
  EXPECT_FLOAT_EQ(room.PolygonArea(), 12);
  EXPECT_EQ(room.center(), (Vector3{2, 0, 1.5f}));
  auto touching = MakeRectRoom(4, 0, 6, 3, "B", "b");
  auto apart = MakeRectRoom(4.1f, 0, 6, 3, "C", "c");
  // The rooms share the edge at x 4 and no area, yet touching counts as overlap. A gap of 0.1 does
  // not.
  EXPECT_TRUE(room.isOverlap(*touching));
  EXPECT_FALSE(room.isOverlap(*apart));
  EXPECT_EQ(RoomModel().GetBounds(), engine::Bounds{});
}

TEST(RoomModel, FloorPointsAndRectangleSplit) {
  // A square with a split (zero-length wall, collinear cut) still gives its 4 corners.
  auto square = MakeRectRoom(0, 0, 4, 4, "A", "a");
  EXPECT_EQ(square->rectangleSegments().size(), 1u);
  EXPECT_EQ(square->GetMaxDisplayDeviceNum(1), 16);
  square->BreakLinearWallModel(square->linearWalls()[0], nullptr, true);
  // The outline has six walls after the split. The doubled point and the cut in the middle of a
  // straight side are left out, so only the real corners remain.
  EXPECT_EQ(square->FloorPoints().size(), 4u);
  EXPECT_EQ(square->GetMaxDisplayDeviceNum(1), 16) << "the split point does not change the capacity";

  // An L of two rectangles; the larger comes first.
  RoomModel l(Outline({{0, 0, 2}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {-2, 0, 0}, {-2, 0, 2}}), nullptr);
  ASSERT_EQ(l.rectangleSegments().size(), 2u);
  EXPECT_EQ(l.FloorPoints().size(), 6u);

  // A flat outline has no floor.
  RoomModel flat(Outline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}), nullptr);
  // All the points lie on one line and enclose no area, so the result is empty rather than a
  // degenerate shape.
  EXPECT_TRUE(flat.FloorPoints().empty());
}

TEST(RoomModel, EqualityAndCopies) {
  auto a = MakeRectRoom(0, 0, 1, 1, "Kitchen", "k");
  auto b = MakeRectRoom(5, 5, 9, 9, "Kitchen", "k");
  auto c = MakeRectRoom(0, 0, 1, 1, "Kitchen", "other");
  EXPECT_TRUE(a->Equals(*b)) << "outlines do not count";
  EXPECT_FALSE(a->Equals(*c));
  EXPECT_EQ(a->ToString(), "Kitchen-Zent.DashBoard.RoomModel");

  a->setType(RoomType::Outdoor);
  a->setIsSelected(true);
  a->openingModels.push_back(std::make_shared<OpeningModel>());
  const auto copy = a->Copy();
  EXPECT_TRUE(copy->Equals(*a));
  // The raw addresses are compared because == on the pointers would look at the contents and could
  // not show that the record is new.
  EXPECT_NE(copy->associatedLocation().get(), a->associatedLocation().get()) << "a new location record";
  EXPECT_TRUE(copy->associatedLocation() == a->associatedLocation()) << "== on locations compares name and ID";
  // The walls are new objects with the same points, so reshaping the copy leaves the original
  // alone.
  EXPECT_NE(copy->linearWalls()[0], a->linearWalls()[0]);
  EXPECT_EQ(copy->linearWalls()[0]->points(), a->linearWalls()[0]->points());
  EXPECT_EQ(copy->type(), RoomType::Outdoor);
  EXPECT_TRUE(copy->isSelected());
  // The outline, type and selection are copied, but openings are not: the original has one and the
  // copy none.
  EXPECT_TRUE(copy->openingModels.empty());

  const auto moved = a->CopyForNewFloor("Kitchen2");
  EXPECT_EQ(moved->name(), "Kitchen2");
  EXPECT_TRUE(moved->associatedLocation()->isCustomCreate());

  // Stored rooms may have an empty or missing location; copying them must not throw.
  RoomModel stored;
  EXPECT_NO_THROW((void)stored.Copy());
  // The location pointer itself may be null, which is a separate case from a location with empty
  // fields.
  stored.setAssociatedLocation(nullptr);
  EXPECT_NO_THROW((void)stored.Copy());
}

}  // namespace
}  // namespace quill
