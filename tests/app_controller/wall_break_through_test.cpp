// Wall taps: the wall menu of the highlighted room, and the break-through of a shared wall.
#include <cmath>

#include "app_controller/element_drag_fixture.h"
#include "store/stash_command.h"

namespace quill::testing {
namespace {

// Drives wall taps from touch to answer: a test loads rectangular rooms, notes the undo count,
// selects a wall while a finger is down, then calls the callback of a button on the recorded alert
// itself. Between tap and answer the edit is pending, so the tests compare a room's working walls
// (linearWalls) with its stored ones, and watch the open edit command, the singleSelected marks
// and the alert flag. An answer has to settle all of these together. Some tests skip the tap and
// call the controller's prepare, show and confirm steps directly.
class BreakThroughTest : public EditDispatchTest {
 protected:
  // Kitchen (0,0)-(4,6) and Hall (4,1)-(8,5): the wall x = 4 is shared from z 1 to 5 (4 m).
  void LoadSharing4m() {
    Load({fixtures::MakeRectRoom(0, 0, 4, 6, "Kitchen", "loc-1"), fixtures::MakeRectRoom(4, 1, 8, 5, "Hall", "loc-2")});
  }
  // Taps the wall of room `i` at x = 4 through the real selection path, with the last touch at
  // (4, z).
  void TapSharedWall(size_t i, float z) {
    // The finger goes down before the selection and lifts after it, so the wall is selected while
    // the touch position is already (4, z).
    TouchAt(4, z);
    WallElement* element = Room(i).WallElementByModel(WallAtX(Room(i), 4).get());
    // A failed ASSERT leaves only this helper, not the calling test, so callers still check the
    // alert list themselves before indexing into it.
    ASSERT_NE(element, nullptr);
    element->setIsSelected(true);
    Lift();
  }
  // Compared with a value taken after loading, so whatever loading records doesn't matter.
  int undoSteps() { return controller->abstractLayer.currentStashCommandManager()->undoStep(); }
  size_t hiddenWalls(size_t i) {
    // Counts over the working list, so pieces made by a cut are included as well as whole walls.
    size_t n = 0;
    for (const auto& w : Room(i).room()->linearWalls()) n += w->isHidden() ? 1 : 0;
    return n;
  }
  std::vector<std::string> analytics() {
    std::vector<std::string> out;
    // Other events are dropped, so the exact list comparisons don't break when unrelated analytics
    // are sent.
    for (const auto& a : events->analytics())
      if (a.find("edit_room_click") != std::string::npos) out.push_back(a);
    return out;
  }
};

TEST_F(BreakThroughTest, SharedFourMetresCutInBothConfirmHidesBothOneUndoRestores) {
  AppController& c = *controller;
  LoadSharing4m();
  const int stepsBefore = undoSteps();
  TapSharedWall(0, 3);
  ASSERT_EQ(alerts->shown.size(), 1u);
  EXPECT_TRUE(c.isShowingBreakThroughWallsAlert);
  const auto& shown = alerts->shown[0];
  // Either order of names passes: this test doesn't fix which of the two rooms is listed first.
  EXPECT_TRUE(shown.title == "Unite Kitchen and Hall?" || shown.title == "Unite Hall and Kitchen?") << shown.title;
  EXPECT_EQ(shown.message, "");
  ASSERT_EQ(shown.buttons.size(), 2u);
  EXPECT_EQ(shown.buttons[0].Title, "Unite");
  EXPECT_EQ(shown.buttons[0].Style, IOSButtonStyle::Default);
  EXPECT_EQ(shown.buttons[1].Title, "Cancel");
  EXPECT_EQ(shown.buttons[1].Style, IOSButtonStyle::Cancel);
  // Kitchen's wall is cut twice round the stretch (5 pieces, the stretch marked); Hall's wall
  // lies whole in the stretch and is marked itself.
  const RoomModel& kitchen = *Room(0).room();
  // Each cut replaces one wall by two parts with a zero-length wall between them, adding two. Cuts
  // at z = 1 and z = 5 give 4 + 2 + 2 = 8: three untouched walls and five pieces.
  ASSERT_EQ(kitchen.linearWalls().size(), 8u);
  size_t marked = 0;
  for (const auto& w : kitchen.linearWalls()) marked += w->singleSelected ? 1 : 0;
  EXPECT_EQ(marked, 1u);
  // While the question is open the pieces exist only in the working list; the stored list keeps
  // the 4 original walls until Confirm makes it 8.
  EXPECT_EQ(kitchen.storedLinearWalls().size(), 4u);
  ASSERT_TRUE(WallAtX(Room(1), 4));
  EXPECT_TRUE(WallAtX(Room(1), 4)->singleSelected);
  EXPECT_TRUE(c.abstractLayer.hasOpenEditCommand());

  shown.buttons[0].Callback();
  EXPECT_FALSE(c.isShowingBreakThroughWallsAlert);
  EXPECT_FALSE(c.abstractLayer.hasOpenEditCommand());
  // Both rooms change under the one edit command opened by the tap, so together they cost a single
  // undo step.
  EXPECT_EQ(undoSteps(), stepsBefore + 1);
  EXPECT_EQ(Room(0).room()->storedLinearWalls().size(), 8u);
  // The shared stretch is hidden, not removed: Kitchen keeps all 8 walls and just the marked 4 m
  // piece disappears.
  EXPECT_EQ(hiddenWalls(0), 1u);
  EXPECT_EQ(hiddenWalls(1), 1u);
  for (size_t i : {0u, 1u})
    for (const auto& w : Room(i).room()->linearWalls()) {
      EXPECT_FALSE(w->singleSelected);
      EXPECT_FALSE(w->isSelected());
    }
  // Cancelling expects this same single event, so it doesn't tell which answer was given.
  EXPECT_EQ(analytics(), (std::vector<std::string>{R"(3D_Dashboard|edit_room_click|{"btn": "get_through", "data": 2})"}));

  c.abstractLayer.currentStashCommandManager()->Undo();
  scene.Step(0.02f);
  // Fetched anew after the undo and a frame, so the checks don't rest on a displayer from before
  // the undo.
  FloorDisplayer* view = c.currentDisplayer();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->roomControllers().size(), 2u);
  EXPECT_EQ(Room(0).room()->linearWalls().size(), 4u);
  EXPECT_EQ(hiddenWalls(0), 0u);
  EXPECT_EQ(hiddenWalls(1), 0u);
}

TEST_F(BreakThroughTest, CancelLeavesNoStepAndNothingChanged) {
  AppController& c = *controller;
  LoadSharing4m();
  const int stepsBefore = undoSteps();
  // Tapped from Hall's side this time, where the wall lies whole in the stretch; Kitchen's longer
  // wall is still the one that needs cutting.
  TapSharedWall(1, 3);
  ASSERT_EQ(alerts->shown.size(), 1u);
  alerts->shown[0].buttons[1].Callback();
  EXPECT_FALSE(c.isShowingBreakThroughWallsAlert);
  EXPECT_FALSE(c.abstractLayer.hasOpenEditCommand());
  EXPECT_EQ(undoSteps(), stepsBefore);
  for (size_t i : {0u, 1u}) {
    // For Kitchen this means the 8 working walls went back to 4; Hall's wall was only marked, so
    // its count alone would prove nothing and the marks are checked too.
    EXPECT_EQ(Room(i).room()->linearWalls().size(), 4u);
    EXPECT_EQ(hiddenWalls(i), 0u);
    for (const auto& w : Room(i).room()->linearWalls()) EXPECT_FALSE(w->singleSelected);
  }
  EXPECT_EQ(analytics(), (std::vector<std::string>{R"(3D_Dashboard|edit_room_click|{"btn": "get_through", "data": 2})"}));
}

TEST_F(BreakThroughTest, SecondTapWhileTheAlertIsOpenChangesNothing) {
  AppController& c = *controller;
  // Kitchen and Hall share x = 4 (4 m); Hall and Bath share x = 8 (2 m).
  Load({fixtures::MakeRectRoom(0, 0, 4, 6, "Kitchen", "loc-1"), fixtures::MakeRectRoom(4, 1, 8, 5, "Hall", "loc-2"),
        fixtures::MakeRectRoom(8, 1, 11, 3, "Bath", "loc-3")});
  const int stepsBefore = undoSteps();
  TapSharedWall(0, 3);
  ASSERT_EQ(alerts->shown.size(), 1u);
  // A second qualifying tap, on the Hall and Bath wall, while the first alert waits.
  TouchAt(8, 2);
  // Done by hand because TapSharedWall looks only at x = 4. The touch at z = 2 lies inside the
  // stretch shared with Bath, z 1 to 3, so this tap would qualify if no alert were open.
  WallElement* hallRight = Room(1).WallElementByModel(WallAtX(Room(1), 8).get());
  ASSERT_NE(hallRight, nullptr);
  hallRight->setIsSelected(true);
  Lift();
  EXPECT_EQ(alerts->shown.size(), 1u);
  EXPECT_FALSE(WallAtX(Room(1), 8)->singleSelected);
  EXPECT_EQ(Room(2).room()->linearWalls().size(), 4u);
  // Bath's wall fits whole inside its shared stretch and would be marked without being cut, so the
  // wall count above couldn't reveal a second preparation.
  for (const auto& w : Room(2).room()->linearWalls()) EXPECT_FALSE(w->singleSelected);
  // The first answer still owns its step: Confirm leaves no pending piece anywhere and records one
  // step that undoes to the floor as it was before the first tap.
  alerts->shown[0].buttons[0].Callback();
  EXPECT_EQ(undoSteps(), stepsBefore + 1);
  for (size_t i : {0u, 1u, 2u})
    for (const auto& w : Room(i).room()->linearWalls()) EXPECT_FALSE(w->singleSelected) << i;
  EXPECT_EQ(Room(2).room()->linearWalls().size(), 4u);
  c.abstractLayer.currentStashCommandManager()->Undo();
  scene.Step(0.02f);
  for (size_t i : {0u, 1u, 2u}) {
    EXPECT_EQ(Room(i).room()->linearWalls().size(), 4u) << i;
    EXPECT_EQ(hiddenWalls(i), 0u) << i;
  }
}

TEST_F(BreakThroughTest, ShortOverlapSelectsTheRoomAndGapsDoNothing) {
  AppController& c = *controller;
  {
    SCOPED_TRACE("0.2 m shared: the room is selected instead");
    // Kitchen ends at z = 3 and Hall starts at z = 2.8, so the tap at 2.9 is on both walls but
    // their overlap is too short to offer a break-through.
    Load({fixtures::MakeRectRoom(0, 0, 4, 3, "Kitchen", "loc-1"), fixtures::MakeRectRoom(4, 2.8f, 8, 6, "Hall", "loc-2")});
    TapSharedWall(0, 2.9f);
    EXPECT_TRUE(alerts->shown.empty());
    // The touch lies on the edge of both rooms, so either one may be the room selected.
    EXPECT_TRUE(Room(0).isSelected() || Room(1).isSelected());
    EXPECT_FALSE(c.abstractLayer.hasOpenEditCommand());
  }
  {
    SCOPED_TRACE("a wall alone under the finger: the room is selected");
    Load({fixtures::MakeRectRoom(0, 0, 4, 3, "Kitchen", "loc-1"), fixtures::MakeRectRoom(10, 0, 14, 3, "Hall", "loc-2")});
    TapSharedWall(0, 1.5f);
    EXPECT_TRUE(alerts->shown.empty());
    EXPECT_TRUE(Room(0).isSelected());
  }
}

TEST_F(BreakThroughTest, HighlightedRoomsWallMenuAfterTheDelay) {
  AppController& c = *controller;
  LoadSharing4m();
  // Highlighting the room and refreshing its wall status come first: the wall must accept gestures
  // for a tap to lead to the wall menu, which the ASSERT below confirms.
  Room(0).setIsSelected(true);
  Room(0).UpdateWallStatus();
  WallElement* element = Room(0).WallElementByModel(WallAtX(Room(0), 0).get());
  ASSERT_NE(element, nullptr);
  ASSERT_TRUE(element->wall()->isGestureEnable());
  // Drops the calls made while the room was being highlighted, so the counts below belong to the
  // wall's selection.
  editorCalls.clear();
  element->setIsSelected(true);
  // The selected wall is recorded at once; only the menu waits for the delay.
  EXPECT_EQ(c.selectedWallElement.get(), element);
  EXPECT_EQ(std::count(editorCalls.begin(), editorCalls.end(), "portrait.ShowMenu 1"), 0);
  // The menu needs both: the clock moved past the delay, then a frame in which the due work can
  // run.
  clock.Advance(0.13);
  scene.Step(0.02f);
  // The delayed part: the room menu hidden, the wall menu shown and filled for this wall.
  const std::vector<std::string> tail(editorCalls.end() - std::min<size_t>(3, editorCalls.size()), editorCalls.end());
  // Compares the last three calls in order. The min above keeps the range valid when fewer were
  // recorded, so a short list fails as a mismatch instead of reading before its start.
  EXPECT_EQ(tail, (std::vector<std::string>{"portrait.HidenMenu 0", "portrait.ShowMenu 1", "portrait.RefreshWallOperationMenu"}));
  EXPECT_EQ(std::count(editorCalls.begin(), editorCalls.end(), "portrait.ShowSelectWallGuideIfNeed"), 1);
  EXPECT_TRUE(alerts->shown.empty());

  // Deselected before the delay ran out: no menu.
  element->setIsSelected(false);
  EXPECT_FALSE(c.selectedWallElement);
  // Selected and deselected with no clock movement between, so the delayed work is still waiting
  // when the selection ends.
  element->setIsSelected(true);
  element->setIsSelected(false);
  editorCalls.clear();
  clock.Advance(0.13);
  scene.Step(0.02f);
  EXPECT_EQ(std::count(editorCalls.begin(), editorCalls.end(), "portrait.ShowMenu 1"), 0);
}

TEST_F(BreakThroughTest, AnswerAfterAReloadChangesNothing) {
  AppController& c = *controller;
  LoadSharing4m();
  const int stepsBefore = undoSteps();
  TapSharedWall(0, 3);
  ASSERT_EQ(alerts->shown.size(), 1u);
  // Copied out of the alert so it can still be called once the reload has replaced the floor it
  // was made for.
  const auto confirm = alerts->shown[0].buttons[0].Callback;
  controller->ReloadBuilding(nullptr, false);
  scene.Step(0.02f);
  confirm();
  EXPECT_FALSE(c.isShowingBreakThroughWallsAlert);
  EXPECT_FALSE(c.abstractLayer.hasOpenEditCommand());
  // The late Confirm must not apply its old walls to the reloaded floor: it may clear the alert
  // flag, but it records no step and hides nothing.
  EXPECT_EQ(undoSteps(), stepsBefore);
  EXPECT_EQ(hiddenWalls(0), 0u);
  EXPECT_EQ(hiddenWalls(1), 0u);
}

TEST_F(BreakThroughTest, StretchAtAWallsStartAndThreeRoomsInTheTitle) {
  AppController& c = *controller;
  Load({fixtures::MakeRectRoom(0, 0, 4, 6, "Kitchen", "loc-1"), fixtures::MakeRectRoom(4, 1, 8, 5, "Hall", "loc-2"),
        fixtures::MakeRectRoom(10, 0, 12, 2, "Bath", "loc-3")});
  {
    SCOPED_TRACE("a stretch from the wall's start: ratio 2 only, the first piece marked");
    auto wall = WallAtX(Room(0), 4);
    ASSERT_TRUE(wall);
    // A copy, because the cut replaces this wall and the checks below still need its original
    // start.
    const Segment2 s = wall->segment();
    // Half of Kitchen's 6 m wall is 3 m, measured from the wall's own start whichever way it runs.
    // Only the far end of the stretch falls inside the wall, so one cut is enough.
    const Segment2 stretch{s.a, s.a + (s.b - s.a) * 0.5f};
    ClickedWallResult a{Room(0).room(), &Room(0), wall, Room(0).WallElementByModel(wall.get())};
    auto other = WallAtX(Room(1), 4);
    ClickedWallResult b{Room(1).room(), &Room(1), other, Room(1).WallElementByModel(other.get())};
    c.PreBreakThroughCollinearWalls({a, b}, stretch);
    const auto& walls = Room(0).room()->linearWalls();
    ASSERT_EQ(walls.size(), 6u);  // 3 untouched + [stretch, zero, rest]
    size_t index = 0;
    for (size_t i = 0; i < walls.size(); ++i)
      if (walls[i]->singleSelected) index = i;
    EXPECT_NEAR(walls[index]->segment().length(), 3, 1e-4f);
    // Length can't tell the pieces apart, as the stretch and the rest are both 3 m; starting at
    // s.a shows that the right one was marked.
    EXPECT_LT(engine::Vector2::Distance(walls[index]->segment().a, s.a), 1e-4f);
    // The zero-length wall follows the marked piece; the modulo wraps round when that piece is
    // last in the list.
    EXPECT_NEAR(walls[(index + 1) % walls.size()]->segment().length(), 0, 1e-6f);
    c.ConfirmBreakThrough({a, b}, false);
    // Answering false drops the pieces, so the 6 working walls become 4 again.
    EXPECT_EQ(Room(0).room()->linearWalls().size(), 4u);
    EXPECT_EQ(analytics().size(), 1u);
  }
  {
    SCOPED_TRACE("three rooms: the first two joined by the list separator");
    std::vector<ClickedWallResult> three;
    // The title needs only the rooms, so any wall will do and the element may be null; Bath
    // doesn't even touch the others.
    for (size_t i = 0; i < 3; ++i) three.push_back({Room(i).room(), &Room(i), Room(i).room()->linearWalls()[0], nullptr});
    c.ShowBreakThroughCollinearWallsAlert(three, {});
    ASSERT_EQ(alerts->shown.size(), 1u);
    EXPECT_EQ(alerts->shown[0].title, "Unite Kitchen,Hall and Bath?");
    c.ShowBreakThroughCollinearWallsAlert(three, {});  // open already: nothing
    EXPECT_EQ(alerts->shown.size(), 1u);
    alerts->shown[0].buttons[1].Callback();
    EXPECT_FALSE(c.isShowingBreakThroughWallsAlert);
  }
  {
    SCOPED_TRACE("a host title with a placeholder it cannot fill is shown as given");
    // Two rooms supply no value for {3}, and then {0} isn't filled in either: the whole text stays
    // raw.
    ASSERT_TRUE(LiveStringTable::Instance().SetFromJson(R"({"breakThroughWall":"Join {0} with {3}?"})"));
    std::vector<ClickedWallResult> two;
    for (size_t i = 0; i < 2; ++i) two.push_back({Room(i).room(), &Room(i), Room(i).room()->linearWalls()[0], nullptr});
    c.ShowBreakThroughCollinearWallsAlert(two, {});
    ASSERT_EQ(alerts->shown.size(), 2u);
    EXPECT_EQ(alerts->shown[1].title, "Join {0} with {3}?");
    alerts->shown[1].buttons[1].Callback();
    // The string table is shared through Instance(), so the host title is taken out again before
    // it can reach later checks.
    LiveStringTable::Instance().Set(nullptr);
  }
  {
    SCOPED_TRACE("fewer than two results: no cut, no analytics");
    // Earlier blocks have already logged events, so only the difference counts.
    const size_t before = analytics().size();
    ClickedWallResult one{Room(0).room(), &Room(0), WallAtX(Room(0), 4), nullptr};
    c.PreBreakThroughCollinearWalls({one}, {{4, 1}, {4, 5}});
    c.ConfirmBreakThrough({one}, true);
    EXPECT_EQ(Room(0).room()->linearWalls().size(), 4u);
    EXPECT_EQ(analytics().size(), before);
  }
}

TEST_F(BreakThroughTest, BadFloorsDragAndTapWithoutNaNOrPendingLists) {
  AppController& c = *controller;
  // A zero-length wall (a doubled corner) on the shared line, a neighbour about 1e-7 m off the
  // line, a room on the line that does not touch, and a room without walls.
  const std::vector<engine::Vector2> kitchen{{0, 6}, {4, 6}, {4, 3}, {4, 3}, {4, 0}, {0, 0}};
  auto hall = fixtures::MakeRectRoom(4.0000001f, 1, 8, 5, "Hall", "loc-2");
  auto far = fixtures::MakeRectRoom(4, 20, 8, 24, "Far", "loc-3");
  auto empty = std::make_shared<RoomModel>(WallList{}, std::make_shared<LocationModel>("Empty", "loc-4"));
  Load({std::make_shared<RoomModel>(FloorDisplayer::ConvertWallsByPoints(kitchen), std::make_shared<LocationModel>("Kitchen", "loc-1")),
        hall, far, empty});
  // Tests both ends of every wall on the floor; a room without walls adds nothing to check.
  auto finite = [&] {
    for (const auto& r : c.currentDisplayer()->roomControllers())
      for (const auto& w : r->room()->linearWalls())
        for (const engine::Vector3 p : {w->start(), w->end()})
          if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    return true;
  };
  // All four rooms go through a whole drag, including the one without walls, and then each of
  // their walls gets the snap that ends a pan, even the zero-length one.
  for (size_t i = 0; i < 4; ++i) {
    c.MoveRoomElement(&Room(i), FingerGestureState::Began, {});
    c.MoveRoomElement(&Room(i), FingerGestureState::Executing, {0.01f, 0, 0});
    c.MoveRoomElement(&Room(i), FingerGestureState::Ended, {});
    for (const auto& w : Room(i).room()->linearWalls())
      c.WallPanningAdsorbDelegate(&Room(i), w, {0.01f, 0, 0}, FingerGestureState::Ended);
  }
  EXPECT_TRUE(finite());
  // Put back onto one line, then the shared wall tapped: the zero-length piece is no partner.
  c.MoveRoomElement(&Room(0), FingerGestureState::Began, {});
  // Snapping may have left Kitchen slightly off, so it is shifted by its own left edge: with MinX
  // at 0.01 it moves by -0.01, which puts its 4 m wide right side back on x = 4.
  c.MoveRoomElement(&Room(0), FingerGestureState::Executing, {-MinX(Room(0)), 0, 0});
  c.MoveRoomElement(&Room(0), FingerGestureState::Ended, {});
  TouchAt(4, 2);
  // Kitchen has several walls at x = 4, so a lookup by x isn't enough. Length over 1 skips the
  // zero-length one, and of the pieces running z 6 to 3 and 3 to 0, start.z below 3.5 picks the
  // second, which holds the touch at z = 2.
  for (const auto& e : Room(0).WallElements())
    if (e && e->wall() && e->wall()->segment().length() > 1 && std::fabs(e->wall()->start().x - 4) < 1e-3f &&
        e->wall()->start().z < 3.5f) {
      e->setIsSelected(true);
      break;
    }
  Lift();
  EXPECT_TRUE(finite());
  // The kitchen's two pieces on the line and the hall's wall: the zero-length one left out.
  ASSERT_EQ(alerts->shown.size(), 1u);
  // Kitchen takes part with two pieces but is named once.
  EXPECT_EQ(alerts->shown[0].title, "Unite Kitchen and Hall?");
  alerts->shown.back().buttons[1].Callback();
  for (const auto& r : c.currentDisplayer()->roomControllers()) {
    // Equal sizes mean no cut pieces are left waiting in the working list after Cancel.
    EXPECT_EQ(r->room()->linearWalls().size(), r->room()->storedLinearWalls().size()) << r->room()->name();
    for (const auto& w : r->room()->linearWalls()) EXPECT_FALSE(w->singleSelected);
  }
  EXPECT_FALSE(c.isShowingBreakThroughWallsAlert);
  EXPECT_FALSE(c.abstractLayer.hasOpenEditCommand());
}

}  // namespace
}  // namespace quill::testing

namespace quill::testing {
namespace {

// Doors on a wall that a break-through cuts snap again to the pieces: after the preparation and
// after the answer (two doors overlapping on the shared stretch are pulled apart by the re-snap).
class BreakThroughDoorsTest : public ElementDragTest {};

TEST_F(BreakThroughDoorsTest, PreparationAndAnswerSnapTheDoorsAgain) {
  // The doors span z 2 to 3 and 2.5 to 3.5, so they overlap by 0.5 m, both inside the shared
  // stretch from 1 to 5.
  LoadItems({{fixtures::MakeRectRoom(0, 0, 4, 6, "Kitchen", "loc-1"), fixtures::MakeRectRoom(4, 1, 8, 5, "Hall", "loc-2")},
             {Opening(4, 2, 4, 3, "loc-1"), Opening(4, 2.5f, 4, 3.5f, "loc-1")}});
  engine::Ref<OpeningElement> first(&OpeningAt(0));
  // Proves the overlap exists beforehand; without it the final check for no overlaps could pass
  // with nothing having been snapped.
  ASSERT_EQ(controller->getOverlapOpenings(first.get()).size(), 1u);
  // z = 4.5 is on the shared stretch but clear of both doors, the later of which ends at 3.5.
  TouchAt(4, 4.5f);
  WallElement* element = Room(0).WallElementByModel(WallAtX(Room(0), 4).get());
  ASSERT_NE(element, nullptr);
  element->setIsSelected(true);
  Lift();
  ASSERT_EQ(alerts->shown.size(), 1u) << "the break-through is offered";
  scene.Step(0.02f);
  scene.Step(0.02f);
  // Checked again because frames have run since the reference was taken, and the next line needs
  // the door to be still there.
  ASSERT_TRUE(first);
  EXPECT_TRUE(controller->getOverlapOpenings(first.get()).empty()) << "the doors were not snapped again";
}

}  // namespace
}  // namespace quill::testing
