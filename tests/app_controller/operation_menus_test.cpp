// The tool menus' handlers through the undo wrapper: which clicks record a step and of what kind,
// turning a room with its doors, deleting a room behind the host alert, copies at the floor's
// limits, outdoor rooms, and the wall breakpoint menu.
#include "app_controller/element_drag_fixture.h"
#include "geometry/math_utils.h"
#include "model/location_model.h"
#include "services/zent_logger.h"

namespace quill::testing {
namespace {

// Forwards to the controller and notes how each undo or redo reloads the floor.
class ReloadSpy final : public IStoreController {
 public:
  explicit ReloadSpy(AppController& c) : c_(c) {}
  // One entry for each reload, in call order, so a test can check both the kind of reload and how
  // many there were.
  std::vector<std::string> reloads;
  void BackupDeviceLocationsOfFloorViews() override { c_.BackupDeviceLocationsOfFloorViews(); }
  bool CurrentBuildingHasModified() override { return c_.CurrentBuildingHasModified(); }
  void ReloadBuilding(std::shared_ptr<BuildingModel> b, bool reset) override { c_.ReloadBuilding(std::move(b), reset); }
  void ReloadCurrentFloor(std::shared_ptr<FloorModel> floor, bool onlyDecoration, bool onlyOpening) override {
    // The decoration flag is looked at first; "Other" means neither flag was set, so the whole
    // floor was reloaded.
    reloads.push_back(onlyDecoration ? "Decoration" : onlyOpening ? "Opening" : "Other");
    // The real reload still runs, so an undo made through the spy does restore the floor.
    c_.ReloadCurrentFloor(std::move(floor), onlyDecoration, onlyOpening);
  }
  void FetchAndUpdateDevices(std::function<void(Result<FetchDeviceResponse>)> cb, bool cacheOnly) override {
    c_.FetchAndUpdateDevices(std::move(cb), cacheOnly);
  }
  void DeselectAll() override { c_.DeselectAll(); }
  int ModelResourceVersion() const override { return c_.ModelResourceVersion(); }

 private:
  // Not owned: the controller must outlive the spy.
  AppController& c_;
};

class OperationMenusTest : public ElementDragTest {
 protected:
  // Stand-ins for the editor's menus: only their identity is used, through the editor's names.
  ToolMenu* Menu(const std::string& name) {
    // A made-up address that must never be dereferenced. The map only grows, so each new name gets
    // its own: the first 0x1000, the second 0x1010.
    auto* menu = reinterpret_cast<ToolMenu*>(uintptr_t{0x1000} + 0x10 * names_.size());
    // A known name gives back its earlier pointer and the address worked out above is dropped, so
    // repeated clicks come from one and the same menu.
    for (const auto& [m, n] : names_)
      if (n == name) return m;
    names_[menu] = name;
    // Both orientations learn the name, so a test need not care which editor is showing.
    landscape.menuNames[menu] = portrait.menuNames[menu] = name;
    return menu;
  }
  // Takes a plain number because the shape and type submenus put their own values in the item's
  // data, and so that tests can send values outside the enumeration.
  static ToolMenuItem Item(int data, bool forbid = false) {
    ToolMenuItem item;
    item.data = static_cast<ToolMenuItemType>(data);
    // When true, the undo wrapper runs the handler without recording a step for the click itself.
    item.forbidStashEdit = forbid;
    return item;
  }
  static ToolMenuItem Item(ToolMenuItemType data, bool forbid = false) { return Item(static_cast<int>(data), forbid); }
  void Click(void (AppController::*handler)(ToolMenu*, const ToolMenuItem&), const std::string& menu, const ToolMenuItem& item) {
    AppController* c = controller;
    // WrapStashCommandMenuClick returns a callable that is run at once with the menu and item.
    // Going through it, rather than calling the handler directly, is what makes the undo counts in
    // these tests meaningful.
    controller->WrapStashCommandMenuClick([c, handler](ToolMenu* m, const ToolMenuItem& i) { (c->*handler)(m, i); })(Menu(menu), item);
  }
  // Kitchen (0,0)-(4,6) with a door on its wall z = 0 and a bed; Hall (4,0)-(8,6) beside it.
  FloorDisplayer& LoadHome() {
    return LoadItems({{fixtures::MakeRectRoom(0, 0, 4, 6, "Kitchen", "loc-1"), fixtures::MakeRectRoom(4, 0, 8, 6, "Hall", "loc-2")},
                      {Opening(1, 0, 2, 0, "loc-1")},
                      {Piece(2, 3, 0, "loc-1")}});
  }
  // Sets only the controller's reference, which the room menu handlers act on; it does not go
  // through a tap on the room.
  void SelectRoom(size_t i) { controller->selectedRoomController = engine::Ref<RoomController>(&Room(i)); }

 private:
  std::map<ToolMenu*, std::string> names_;
};

TEST_F(OperationMenusTest, UndoStepByMenuAndItem) {
  using T = ToolMenuItemType;
  const struct {
    const char* menu;
    T item;
    bool forbid;  // as the editor's menus build the item
    const char* kind;  // "" for no step
  } cases[] = {
      {"Menu-RoomOperation", T::RoomRotation, false, "Other"},
      {"Menu-RoomOperation", T::RoomRename, true, ""},
      {"Menu-RoomChangeShape", T::Copy, false, "Other"},  // a shape click (rectangle)
      {"Menu-WallOperation", T::Delete, false, "Other"},
      {"Menu-WallOperation", T::BreakpointWall, true, ""},
      {"Menu-openingOperation", T::FlipHorizontal, false, "Opening"},
      {"Menu-decorationOperation", T::RotateLeft90, false, "Decoration"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.menu) + " " + std::to_string(static_cast<int>(c.item)));
    // A fresh floor for each case, so the shift made by the one before does not carry over.
    LoadHome();
    ReloadSpy spy(*controller);
    controller->abstractLayer.SetController(&spy);
    const int before = undoSteps();
    // A handler that changes the floor, so a wrapped click has something to record.
    AppController* ctl = controller;
    // Each case makes the same edit, moving Hall by 0.5 along x, so a difference in the recorded
    // step can come only from the menu and the item.
    controller->WrapStashCommandMenuClick([ctl](ToolMenu*, const ToolMenuItem&) {
      ctl->currentDisplayer()->floor->rooms[1]->Translate({0.5f, 0, 0});
    })(Menu(c.menu), Item(c.item, c.forbid));
    // The first character of kind is zero for "", so those cases expect the count to stay as it
    // was even though the floor did change.
    EXPECT_EQ(undoSteps(), before + (*c.kind ? 1 : 0));
    if (*c.kind) {
      // The kind of a step shows only when it is undone, through the flags it passes to the
      // reload.
      controller->abstractLayer.currentStashCommandManager()->Undo();
      EXPECT_EQ(spy.reloads, std::vector<std::string>{c.kind});
    }
    // The spy lives on this iteration's stack, so the controller must be put back before it goes.
    // The checks above are EXPECTs, which do not return early and skip this line.
    controller->abstractLayer.SetController(controller);
  }
}

TEST_F(OperationMenusTest, RotateTurnsTheRoomItsFurnitureAndDoorsAndUndoesInOneStep) {
  LoadHome();
  SelectRoom(0);
  // Holds the model itself, so the checks after the click read the same door that was on the floor
  // before it.
  const std::shared_ptr<OpeningModel> door = OpeningAt(0).opening();
  const engine::Vector3 c = Room(0).room()->center();
  const engine::Vector3 doorCentre = door->center();
  const engine::Vector3 bed = PieceAt(0).decoration()->position;
  const int before = undoSteps();
  Click(&AppController::RoomMenuClickDelegate, "Menu-RoomOperation", Item(ToolMenuItemType::RoomRotation));
  EXPECT_EQ(undoSteps(), before + 1);
  // The door keeps its place on the turned wall and turns with it.
  const engine::Vector3 turned{c.x - (doorCentre.z - c.z), doorCentre.y, c.z + (doorCentre.x - c.x)};
  // With the room's centre at (2, 3) and the door's at (1.5, 0), the offset (-0.5, -3) turns into
  // (3, -0.5), so the door should be at (5, 2.5).
  EXPECT_NEAR(door->center().x, turned.x, 1e-4);
  EXPECT_NEAR(door->center().z, turned.z, 1e-4);
  // The door ran along x and now runs along z; either sense is accepted, hence the absolute value.
  EXPECT_NEAR(std::fabs(door->direction().z), 1, 1e-4);
  bool onAWall = false;
  // Both ends must lie on the same wall; a door with its ends on two different walls would not
  // count.
  for (const auto& w : Room(0).room()->linearWalls()) onAWall |= PointOnSegment(Flat(door->start()), w->segment()) && PointOnSegment(Flat(door->end()), w->segment());
  EXPECT_TRUE(onAWall);
  EXPECT_EQ(Analytics("edit_room_click"), (std::vector<std::string>{R"(3D_Dashboard|edit_room_click|{"btn": "rotate"})"}));

  controller->abstractLayer.currentStashCommandManager()->Undo();
  EXPECT_EQ(undoSteps(), before);
  // Read from the floor again instead of through the door held above, so that the check is on what
  // the undo restored.
  EXPECT_NEAR(Floor()->openings.at(0)->center().x, doorCentre.x, 1e-4);
  EXPECT_NEAR(Floor()->openings.at(0)->start().x, 1, 1e-4);
  EXPECT_NEAR(Floor()->decorations.at(0)->position.x, bed.x, 1e-4);
  EXPECT_NEAR(Floor()->decorations.at(0)->position.z, bed.z, 1e-4);
  // The turned 4 by 6 room reached from x = -1 to 5, so a left edge at 0 shows the walls are back
  // too.
  EXPECT_NEAR(MinX(Room(0)), 0, 1e-4);
}

TEST_F(OperationMenusTest, RotatePoint3IsTheRoomsQuarterTurn) {
  // The offset from the centre (1, 2) is (2, -1), which turns into (1, 2) and gives (2, 4). The
  // point's height of 7 is not kept.
  const engine::Vector3 p = AppController::RotatePoint3({3, 7, 1}, {1, 0, 2});
  EXPECT_NEAR(p.x, 1 - (1 - 2), 1e-6);
  EXPECT_NEAR(p.z, 2 + (3 - 1), 1e-6);
  EXPECT_NEAR(p.y, 0, 1e-6);
}

TEST_F(OperationMenusTest, DeleteRoomBehindTheAlert) {
  LoadHome();
  const std::shared_ptr<RoomModel> kitchen = Room(0).room();
  SelectRoom(0);
  const int before = undoSteps();
  // The click only opens the alert, so it must not record a step; the step comes from the Delete
  // button's callback.
  const ToolMenuItem del = Item(ToolMenuItemType::Delete, true);
  Click(&AppController::RoomMenuClickDelegate, "Menu-RoomOperation", del);
  ASSERT_EQ(alerts->shown.size(), 1u);
  EXPECT_EQ(alerts->shown[0].title, "Delete Kitchen?");
  // Fatal, because the lines below index both buttons.
  ASSERT_EQ(alerts->shown[0].buttons.size(), 2u);
  EXPECT_EQ(alerts->shown[0].buttons[0].Title, "Cancel");
  EXPECT_EQ(alerts->shown[0].buttons[0].Style, IOSButtonStyle::Cancel);
  EXPECT_EQ(alerts->shown[0].buttons[1].Title, "Delete");
  EXPECT_EQ(alerts->shown[0].buttons[1].Style, IOSButtonStyle::Destructive);
  // A second click while it is open shows nothing.
  Click(&AppController::RoomMenuClickDelegate, "Menu-RoomOperation", del);
  EXPECT_EQ(alerts->shown.size(), 1u);
  alerts->shown[0].buttons[0].Callback();  // Cancel
  // The flag is what blocks a second alert, so Cancel has to clear it or the room could not be
  // deleted afterwards.
  EXPECT_FALSE(controller->isShowingDeleteRoomAlert);
  EXPECT_EQ(undoSteps(), before);
  EXPECT_EQ(View().roomControllers().size(), 2u);

  // Delete: the room taken when the alert opened, even with another one selected by then.
  Click(&AppController::RoomMenuClickDelegate, "Menu-RoomOperation", del);
  // The list keeps alerts already answered, so the new one is at index 1.
  ASSERT_EQ(alerts->shown.size(), 2u);
  SelectRoom(1);
  alerts->shown[1].buttons[1].Callback();
  // The answer arrives outside the wrapped click and still makes exactly one undo step.
  EXPECT_EQ(undoSteps(), before + 1);
  ASSERT_EQ(View().roomControllers().size(), 1u);
  EXPECT_EQ(View().roomControllers()[0]->room()->name(), "Hall");
  EXPECT_FALSE(controller->isShowingDeleteRoomAlert);
  // One report after several clicks and a Cancel: the deletion is reported when confirmed, not
  // when the alert opens.
  EXPECT_EQ(Analytics("edit_room_click"), (std::vector<std::string>{R"(3D_Dashboard|edit_room_click|{"btn": "delete"})"}));
  // A late second answer for a room already gone does nothing.
  alerts->shown[1].buttons[1].Callback();
  EXPECT_EQ(undoSteps(), before + 1);
  EXPECT_EQ(View().roomControllers().size(), 1u);
}

TEST_F(OperationMenusTest, CopyAtTheFloorsLimitAlertsAddsNothingAndStillReports) {
  const struct {
    bool opening;
    const char* title;
    const char* action;
  } cases[] = {{true, "Max openings limit reached.", "edit_opening"}, {false, "Max decorations limit reached.", "edit_decoration_click"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    FloorItems items{{fixtures::MakeRectRoom(0, 0, 40, 40, "Hall", "loc-1")}};
    // A grid of 16 columns and 8 rows. The last item, i = 127, is at x = 34, z = 29, so all of
    // them fit inside the 40 by 40 room.
    for (int i = 0; i < 128; ++i) {
      const float x = 1 + (i % 16) * 2.2f, z = 1 + (i / 16) * 4.0f;
      if (c.opening) items.openings.push_back(Opening(x, z, x + 1, z, ""));
      if (!c.opening) items.decorations.push_back(Piece(x, z, 0, "loc-1", "decorationChairs"));
    }
    // Added after the 128 fillers, so the item to copy is at index 128 and its list holds 129. The
    // other kind's list holds just this one, so only the kind under test is at its limit.
    items.openings.push_back(Opening(1, 0, 2, 0, "loc-1"));
    items.decorations.push_back(Piece(2, 3, 0, "loc-1", "decorationChairs"));
    LoadItems(items);
    // Alerts and reports both pile up across the cases: the alerts are cleared here, the reports
    // are compared with the count taken next.
    alerts->shown.clear();
    const size_t reported = Analytics(c.action).size();
    if (c.opening) {
      OpeningAt(128).setIsSelected(true);
      Click(&AppController::OpeningOperationClickDelegate, "Menu-openingOperation", Item(ToolMenuItemType::Copy));
      EXPECT_EQ(Floor()->openings.size(), 129u);
    } else {
      PieceAt(128).setIsSelected(true);
      Click(&AppController::DecorationOperationClickDelegate, "Menu-decorationOperation", Item(ToolMenuItemType::Copy));
      EXPECT_EQ(Floor()->decorations.size(), 129u);
    }
    ASSERT_EQ(alerts->shown.size(), 1u);
    EXPECT_EQ(alerts->shown[0].title, c.title);
    EXPECT_EQ(alerts->shown[0].message, "");
    // The click is reported even though the copy was refused.
    EXPECT_EQ(Analytics(c.action).size(), reported + 1);
  }
}

TEST_F(OperationMenusTest, CopyBelowTheLimitAddsASelectedCopy) {
  LoadHome();
  OpeningAt(0).setIsSelected(true);
  Click(&AppController::OpeningOperationClickDelegate, "Menu-openingOperation", Item(ToolMenuItemType::Copy));
  ASSERT_EQ(Floor()->openings.size(), 2u);
  // The model and the view are checked separately, as a copy needs both an entry on the floor and
  // an element to show it.
  ASSERT_EQ(View().openingElements().size(), 2u);
  OpeningElement& copy = OpeningAt(1);
  EXPECT_TRUE(copy.isSelected());
  EXPECT_NEAR(copy.opening()->width(), 1, 1e-4);
  // The copy needs an ID of its own, or the two doors could not be told apart.
  EXPECT_NE(copy.opening()->modelID, OpeningAt(0).opening()->modelID);
}

// On the centred floor (its view at minus its centre (4, 3)) the screen centre is a world point: a
// pinned door copy, room copy and new room land under it, in model coordinates (8, 6).
TEST_F(OperationMenusTest, CopiesAndNewRoomsLandUnderTheScreenCentre) {
  FloorDisplayer& view = LoadHome();
  ASSERT_NEAR(view.transform().position().x, -4, 1e-4f);
  // World (4, 3) less the view's position (-4, -3) gives (8, 6) in model coordinates, the place
  // each new item below should take.
  const engine::Vector3 centreWorld = view.screenCenterInWorld();
  ASSERT_NEAR(centreWorld.x, 4, 1e-3f);
  ASSERT_NEAR(centreWorld.z, 3, 1e-3f);
  const engine::Vector2 screenCentre{controller->camera2DRef->pixelWidth() * 0.5f, controller->camera2DRef->pixelHeight() * 0.5f};
  // Takes model coordinates and checks them twice: projected to the screen, within a pixel of its
  // centre, and directly against (8, 6).
  auto onScreenCentre = [&](engine::Vector3 model) {
    const engine::Vector3 s = ScreenOf(model.x, model.z);
    EXPECT_NEAR(s.x, screenCentre.x, 1);
    EXPECT_NEAR(s.y, screenCentre.y, 1);
    EXPECT_NEAR(model.x, 8, 1e-3f);
    EXPECT_NEAR(model.z, 6, 1e-3f);
  };
  {
    SCOPED_TRACE("door copy");
    OpeningAt(0).setIsSelected(true);
    Click(&AppController::OpeningOperationClickDelegate, "Menu-openingOperation", Item(ToolMenuItemType::Copy));
    ASSERT_EQ(View().openingElements().size(), 2u);
    onScreenCentre(OpeningAt(1).opening()->center());
  }
  {
    SCOPED_TRACE("room copy");
    SelectRoom(0);
    Click(&AppController::RoomMenuClickDelegate, "Menu-RoomOperation", Item(ToolMenuItemType::Copy));
    // The two loaded rooms come first, so the copy is at index 2.
    ASSERT_EQ(View().roomControllers().size(), 3u);
    onScreenCentre(Room(2).room()->center());
  }
  {
    SCOPED_TRACE("new room");
    auto location = std::make_shared<LocationModel>("Study", "loc-3");
    // These corners alone would centre the room on (1, 1), so finding it at (8, 6) proves that it
    // was moved.
    RoomController* added = view.AddRoomByLocation({{0, 0}, {0, 2}, {2, 2}, {2, 0}}, location, true);
    ASSERT_NE(added, nullptr);
    // The flat centre's y is the model's z.
    const engine::Vector2 c = MathUtils::GetCenterPosition(added->room()->FloorPoints());
    onScreenCentre({c.x, 0, c.y});
  }
}

TEST_F(OperationMenusTest, OutdoorMovesOrDeletesItsDoors) {
  // A door in the wall Kitchen shares with Hall, and one in Kitchen's outer wall x = 0.
  LoadItems({{fixtures::MakeRectRoom(0, 0, 4, 6, "Kitchen", "loc-1"), fixtures::MakeRectRoom(4, 0, 8, 6, "Hall", "loc-2")},
             {Opening(4, 1, 4, 2, "loc-1"), Opening(0, 2, 0, 3, "loc-1")}});
  // Kept so that the surviving door can be compared by identity below, not just by position.
  const std::shared_ptr<OpeningModel> shared = OpeningAt(0).opening();
  shared->parentRoom = "loc-1";
  // Both doors are attached to Kitchen explicitly, so the type change finds them among that room's
  // items.
  View().addSubitemInRoom(&OpeningAt(0), View().FindRoom("loc-1"));
  View().addSubitemInRoom(&OpeningAt(1), View().FindRoom("loc-1"));
  SelectRoom(0);
  const int before = undoSteps();
  Click(&AppController::RoomChangeTypeClickDelegate, "Menu-RoomChangeType", Item(static_cast<int>(RoomType::Outdoor)));
  EXPECT_EQ(undoSteps(), before + 1);
  EXPECT_EQ(Room(0).room()->type(), RoomType::Outdoor);
  // The outer door has no other room to go to and is deleted; the shared one passes to Hall.
  ASSERT_EQ(Floor()->openings.size(), 1u);
  EXPECT_EQ(Floor()->openings[0], shared);
  EXPECT_EQ(shared->parentRoom, "loc-2");
  // Adding the two counts accepts whichever orientation is active, but requires the call to be
  // made only once.
  EXPECT_EQ(Count("landscape.DeselectParentMenuButton 2") + Count("portrait.DeselectParentMenuButton 2"), 1u);
  // The same type again: nothing changes.
  Click(&AppController::RoomChangeTypeClickDelegate, "Menu-RoomChangeType", Item(static_cast<int>(RoomType::Outdoor)));
  EXPECT_EQ(Floor()->openings.size(), 1u);
  EXPECT_EQ(Room(0).room()->type(), RoomType::Outdoor);
}

TEST_F(OperationMenusTest, TypeMenuWithoutItsParentButtonStillWorks) {
  LoadHome();
  // Turned off in both orientations, so the handler meets the missing button whichever one is
  // active.
  landscape.hasParentTypeButton = portrait.hasParentTypeButton = false;
  SelectRoom(1);
  Click(&AppController::RoomChangeTypeClickDelegate, "Menu-RoomChangeType", Item(static_cast<int>(RoomType::Outdoor)));
  EXPECT_EQ(Room(1).room()->type(), RoomType::Outdoor);
}

TEST_F(OperationMenusTest, BreakpointCancelRecordsNothingSplitCutsAndResnaps) {
  LoadHome();
  // The wall at z = 0 is the one that carries the door, which matters for the snapping check at
  // the end.
  const auto wall = WallAtZ(Room(0), 0);
  ASSERT_TRUE(wall);
  controller->selectedWallElement = engine::Ref<WallElement>(Room(0).WallElementByModel(wall.get()));
  ASSERT_TRUE(controller->selectedWallElement);
  const int before = undoSteps();
  Click(&AppController::WallMenuClickDelegate, "Menu-WallOperation", Item(ToolMenuItemType::BreakpointWall, true));
  EXPECT_TRUE(wall->isBkPtEditing());
  Click(&AppController::WallMenuClickDelegate, "Menu-WallOperation", Item(ToolMenuItemType::BreakpointWallCancel, true));
  // Opening and cancelling the breakpoint are both built to forbid a step, so neither leaves one.
  EXPECT_EQ(undoSteps(), before);
  EXPECT_EQ(Room(0).room()->linearWalls().size(), 4u);

  // Built without the forbid flag, so the split is recorded as a single step.
  Click(&AppController::WallMenuClickDelegate, "Menu-WallOperation", Item(ToolMenuItemType::BreakpointWallSplit));
  EXPECT_EQ(undoSteps(), before + 1);
  const auto& walls = Room(0).room()->linearWalls();
  // The one wall becomes two pieces with a zero-length wall between them: 4 - 1 + 3 = 6.
  ASSERT_EQ(walls.size(), 6u);
  size_t zeroLength = 0;
  // Lengths are floats, so anything under 1e-5 counts as zero.
  for (const auto& w : walls) zeroLength += w->segment().length() < 1e-5f ? 1 : 0;
  EXPECT_EQ(zeroLength, 1u);
  EXPECT_TRUE(Room(0).isSelected());
  EXPECT_FALSE(wall->isBkPtEditing());
  // The doors are snapped again on the next frame: the door is laid out on its wall.
  scene.Step(0.02f);
  scene.Step(0.02f);
  EXPECT_TRUE(OpeningAt(0).isAdsorb());
}

TEST_F(OperationMenusTest, ClicksOutsideTheEnumerationsDoNothing) {
  LoadHome();
  // A room and a door are both selected, so a click that does nothing is refused for its value and
  // not for want of a target.
  SelectRoom(0);
  OpeningAt(0).setIsSelected(true);
  // The whole building as text, so a change to any field that is written out would show in the
  // comparison below.
  const std::string floorBefore = BuildingToJson(*controller->abstractLayer.buildingModel());
  const int before = undoSteps();
  const size_t reported = events->analytics().size();
  Click(&AppController::RoomMenuClickDelegate, "Menu-RoomOperation", Item(77));
  Click(&AppController::OpeningOperationClickDelegate, "Menu-openingOperation", Item(-3));
  // These items do not forbid a step, so the count also shows that a click which changes nothing
  // records nothing.
  EXPECT_EQ(undoSteps(), before);
  // Outside the shapes and the room types (the submenus' own values).
  Click(&AppController::RoomChangeShapeClickDelegate, "Menu-RoomChangeShape", Item(9));
  Click(&AppController::RoomChangeTypeClickDelegate, "Menu-RoomChangeType", Item(5));
  EXPECT_EQ(BuildingToJson(*controller->abstractLayer.buildingModel()), floorBefore);
  // Only the shape click is reported, with an empty shape name.
  ASSERT_EQ(events->analytics().size(), reported + 1);
  EXPECT_EQ(Analytics("edit_room_click").size(), 1u);
  EXPECT_NE(events->analytics().back().find("\"data\": \"\""), std::string::npos) << events->analytics().back();
}

}  // namespace
}  // namespace quill::testing
