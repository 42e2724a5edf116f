// What joins the controller to its floor views on a centred floor: the floor's size hints follow a
// dragged room, a selected piece of furniture lights its room, a reload takes the guide lines
// away, a split's part lengths sit mid-part, and a home saved with a room selected loads with
// nothing selected (and unchanged).
#include "app_controller/element_drag_fixture.h"
#include "floor_scene/length_hints.h"

namespace quill::testing {
namespace {

using S = FingerGestureState;
using engine::Vector3;

class ElementWiringTest : public ElementDragTest {
 protected:
  void Plan2D() { controller->SwitchToPreviewMode(BuildingPreviewMode::Preview2D); }
};

TEST_F(ElementWiringTest, RoomDragMovesTheFloorSizeHints) {
  Load({fixtures::MakeRectRoom(0, 0, 4, 3, "Kitchen", "loc-1"), fixtures::MakeRectRoom(20, 0, 25, 3, "Hall", "loc-2")});
  Plan2D();
  FloorDisplayer& view = View();
  view.RefreshFloorSizeHint();
  RoomLengthHintView* width = view.floorWidthHintView();
  ASSERT_NE(width, nullptr);
  EXPECT_NEAR(width->length, 25, 1e-3f);
  // The hall, far from every other room, moves 2.3 m right: the floor is 27.3 wide, ending there.
  RoomController& hall = Room(1);
  controller->MoveRoomElement(&hall, S::Began, {});
  controller->MoveRoomElement(&hall, S::Executing, {2.3f, 0, 0});
  controller->MoveRoomElement(&hall, S::Ended, {});
  EXPECT_NEAR(width->length, 27.3f, 1e-3f);
  EXPECT_NEAR(width->transform().localPosition().x, 27.3f, 1e-3f);
}

TEST_F(ElementWiringTest, SelectingAPieceOfFurnitureLightsItsRoom) {
  LoadItems({{fixtures::MakeRectRoom(0, 0, 4, 4, "Bedroom", "loc-1"), fixtures::MakeRectRoom(4, 0, 8, 4, "Study", "loc-2")},
             {},
             {Piece(6, 2, 0, "loc-2", "decorationChairs")}});
  controller->SwitchToEditTarget(EditTarget::Decoration);
  View().LayoutChildren();
  EXPECT_FALSE(Room(1).isFurnitureSelected);
  PieceAt(0).setIsSelected(true);
  ASSERT_TRUE(PieceAt(0).isSelected());
  EXPECT_TRUE(Room(1).isFurnitureSelected);
  EXPECT_FALSE(Room(0).isFurnitureSelected);
  PieceAt(0).setIsSelected(false);
  EXPECT_FALSE(Room(1).isFurnitureSelected);
}

TEST_F(ElementWiringTest, ReloadTakesTheGuideLinesAway) {
  const float tolerance = controller->ScreenSizeToWorld2D(30);
  Load({fixtures::MakeRectRoom(0, 0, 4, 3, "Kitchen", "loc-1"), fixtures::MakeRectRoom(4 + 0.5f * tolerance, 0, 8, 3, "Hall", "loc-2")});
  controller->MoveRoomElement(&Room(0), S::Began, {});
  controller->MoveRoomElement(&Room(0), S::Executing, {0, 0, 0.1f});
  ASSERT_FALSE(controller->adsorbingLineGOs().empty());
  std::vector<engine::Ref<engine::SceneObject>> lines(controller->adsorbingLineGOs().begin(), controller->adsorbingLineGOs().end());
  controller->ReloadBuilding(nullptr, false);
  EXPECT_TRUE(controller->adsorbingLineGOs().empty());
  scene.Step(0.02f);
  for (const auto& line : lines) EXPECT_FALSE(line) << "a guide line of the old floors stays";
}

TEST_F(ElementWiringTest, SplitPartHintsAreDrawnFromTheirPartsStart) {
  Load({fixtures::MakeRectRoom(0, 0, 4, 3, "Kitchen", "loc-1")});
  Plan2D();
  std::shared_ptr<LinearWallModel> wall = WallAtZ(Room(0), 0);
  ASSERT_NE(wall, nullptr);
  wall->setIsBkPtEditing(true);
  Room(0).SetNeedUpdate(true);
  scene.Step(0.02f);
  WallElement* element = nullptr;
  for (const auto& e : Room(0).WallElements())
    if (e && e->wall() == wall) element = e.get();
  ASSERT_NE(element, nullptr);
  element->LayoutChildren();
  int parts = 0;
  for (const char* name : {"BreakpointLengthHintView1", "BreakpointLengthHintView2"}) {
    engine::SceneObject* o = element->gameObject().FindDescendant(name);
    ASSERT_NE(o, nullptr) << name;
    EXPECT_TRUE(o->GetComponent<WallLengthHintView>()->drawFromSide) << name;
    ++parts;
  }
  EXPECT_EQ(parts, 2);
}

TEST_F(ElementWiringTest, HomeSavedWithARoomSelectedLoadsUnselectedAndUnmodified) {
  auto kitchen = fixtures::MakeRectRoom(0, 0, 4, 3, "Kitchen", "loc-1");
  kitchen->setIsSelected(true);
  for (const auto& w : kitchen->linearWalls()) w->flags.setFlags(12);
  auto hall = fixtures::MakeRectRoom(4, 0, 8, 3, "Hall", "loc-2");
  hall->linearWalls()[0]->setIsHidden(true);  // a real bit beside the selection's: kept
  Load({kitchen, hall});
  EXPECT_FALSE(Room(0).isSelected());
  EXPECT_FALSE(Room(0).room()->isSelected());
  for (const auto& w : Room(0).room()->linearWalls()) EXPECT_FALSE(w->isSelected());
  EXPECT_TRUE(Room(1).room()->linearWalls()[0]->isHidden());
  EXPECT_FALSE(controller->selectedRoomController);
  EXPECT_FALSE(controller->CurrentBuildingHasModified());
  // The stored form keeps its fields: a saved selection is still read (and written) as flags.
  const std::string saved = BuildingToJson(*controller->abstractLayer.buildingModel());
  EXPECT_NE(saved.find("\"_flags\""), std::string::npos);
}

}  // namespace
}  // namespace quill::testing
