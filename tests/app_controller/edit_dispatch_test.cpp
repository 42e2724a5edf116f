// Element dispatch, room and wall drags on the real snapping engine, and the guide lines.
#include <cmath>

#include "app_controller/edit_dispatch_fixture.h"
#include "engine/scene/renderers.h"
#include "floor_scene/decoration_element.h"
#include "floor_scene/device_element.h"
#include "floor_scene/opening_element.h"

namespace quill::testing {
namespace {

using S = FingerGestureState;
using engine::Vector3;

// Not one of the dispatched classes.
class PlainElement final : public BaseActionElement {};

// Iterates both maps and compares their keys as ordered vectors, so the test pins the order of the
// entries as well as their presence. WallElement appears only in the selection map, which is why
// the wall case below expects its pan to change nothing. The later blocks then send real elements
// through the dispatcher to show that a missing key is ignored.
TEST_F(EditDispatchTest, DispatchTableByExactClass) {
  AppController& c = *controller;
  std::vector<std::type_index> pans, selections;
  for (const auto& [kind, handler] : c.panHandlersMap()) pans.push_back(kind);
  for (const auto& [kind, handler] : c.elementSelectChangedActionMap()) selections.push_back(kind);
  EXPECT_EQ(pans, (std::vector<std::type_index>{typeid(RoomController), typeid(DeviceElement), typeid(DecorationElement),
                                                typeid(OpeningElement)}));
  EXPECT_EQ(selections, (std::vector<std::type_index>{typeid(RoomController), typeid(DeviceElement), typeid(WallElement),
                                                      typeid(DecorationElement), typeid(OpeningElement)}));
  // Comparing addresses shows that both calls return the same map object, so a caller may keep a
  // reference to it between dispatches.
  EXPECT_EQ(&c.panHandlersMap(), &c.panHandlersMap());  // built once

  const struct {
    S state;
    AdsorbTranslateExecutor::TranslateState expected;
  } states[] = {{S::Possible, AdsorbTranslateExecutor::TranslateState::Unknow},
                {S::Began, AdsorbTranslateExecutor::TranslateState::Began},
                {S::Executing, AdsorbTranslateExecutor::TranslateState::Executing},
                {S::Ended, AdsorbTranslateExecutor::TranslateState::Ended},
                {static_cast<S>(9), AdsorbTranslateExecutor::TranslateState::Unknow}};
  // The cast value 9 stands for a state with no named case: it must fall back to Unknow, just as
  // Possible does.
  for (const auto& s : states) EXPECT_EQ(AppController::TranslateStateByGestureState(s.state), s.expected) << int(s.state);

  // The kitchen ends at x = 4 and the hall starts at x = 20, so the 1 m pan along x below stays
  // far from the hall's nearest edge.
  Load({fixtures::MakeRectRoom(0, 0, 4, 3, "Kitchen", "loc-1"), fixtures::MakeRectRoom(20, 0, 24, 3, "Hall", "loc-2")});
  RoomController& room = Room(0);
  {
    SCOPED_TRACE("a wall's pan never goes through the map");
    WallElement& wall = *room.WallElements()[0];
    // All three states are sent because a drag that wrongly started on Began could otherwise move
    // the room only on a later step.
    c.DispatchElementPan(&wall, {S::Began, nullptr}, {1, 0, 0});
    c.DispatchElementPan(&wall, {S::Executing, nullptr}, {1, 0, 0});
    c.DispatchElementPan(&wall, {S::Ended, nullptr}, {1, 0, 0});
    EXPECT_FLOAT_EQ(MinX(room), 0);
    EXPECT_FALSE(c.panningRoom);
  }
  {
    SCOPED_TRACE("another class gets neither pan nor selection handling");
    auto& plain = scene.CreateObject("Plain").AddComponent<PlainElement>();
    c.DispatchElementPan(&plain, {S::Began, nullptr}, {1, 0, 0});
    // Selection dispatch takes the scene object, whereas pan dispatch takes the element itself, so
    // the class has to be found from the object's components here.
    c.DispatchElementSelectChanged(&plain.gameObject(), true);
    EXPECT_FALSE(c.panningRoom);
    EXPECT_FALSE(c.selectedRoomController);
    EXPECT_TRUE(editorCalls.empty());
  }
  {
    SCOPED_TRACE("a room's pan goes to the room drag");
    c.DispatchElementPan(&room, {S::Began, nullptr}, {1, 0, 0});
    EXPECT_EQ(c.panningRoom.get(), &room);
    c.DispatchElementPan(&room, {S::Executing, nullptr}, {1, 0, 0});
    c.DispatchElementPan(&room, {S::Ended, nullptr}, {0, 0, 0});
    EXPECT_FALSE(c.panningRoom);
    // Began and Executing each carry 1 m, yet the room ends at x = 1 and not 2: only the Executing
    // step moves it.
    EXPECT_NEAR(MinX(room), 1, 1e-5f);
  }
}

// The blocks run in order on one controller and one room, and each starts from the selection and
// edit target left by the one before. Moving or removing a block changes what the later ones see.
TEST_F(EditDispatchTest, RoomSelectionMenusPerTarget) {
  AppController& c = *controller;
  Load({fixtures::MakeRectRoom(0, 0, 4, 3, "Kitchen", "loc-1")});
  RoomController& room = Room(0);
  {
    SCOPED_TRACE("selected on Floor: the guide, then the room menu");
    // Load has already cleared the call log, so the two calls expected here come from this
    // selection alone, and their order counts.
    room.setIsSelected(true);
    EXPECT_EQ(c.selectedRoomController.get(), &room);
    EXPECT_EQ(editorCalls, (std::vector<std::string>{"portrait.ShowFirstSelectRoomGuideIfNeed", "portrait.ShowMenu 0"}));
  }
  {
    SCOPED_TRACE("deselected with target Decoration: the menu stays as it was");
    // Cleared before the target changes, so the empty log covers both the switch to Decoration and
    // the deselection.
    editorCalls.clear();
    c.SwitchToEditTarget(EditTarget::Decoration);
    room.setIsSelected(false);
    EXPECT_FALSE(c.selectedRoomController);
    EXPECT_TRUE(editorCalls.empty());
  }
  {
    SCOPED_TRACE("deselected on Floor: the room menu hides");
    c.SwitchToEditTarget(EditTarget::Floor);
    room.setIsSelected(true);
    // Cleared after the room is selected again, so the log holds only what the deselection causes.
    editorCalls.clear();
    room.setIsSelected(false);
    EXPECT_EQ(editorCalls, (std::vector<std::string>{"portrait.HidenMenu 0"}));
  }
  {
    SCOPED_TRACE("re-selection with target Device does nothing at all");
    // Set by hand, so that the block does not depend on what the earlier selections left in this
    // field. With a room to return to, silence can come only from the Device target.
    c.lastSelectedRoomController = engine::Ref<RoomController>(&room);
    c.SwitchToEditTarget(EditTarget::Device);
    editorCalls.clear();
    c.selectLastSelectedRoomController();
    EXPECT_TRUE(editorCalls.empty());
    EXPECT_FALSE(room.isSelected());
  }
  {
    SCOPED_TRACE("re-selection on Floor selects the room and shows its menu");
    c.SwitchToEditTarget(EditTarget::Floor);
    c.selectLastSelectedRoomController();
    EXPECT_TRUE(room.isSelected());
    EXPECT_EQ(c.selectedRoomController.get(), &room);
    // Only the last call is compared, because selecting a room may log other calls, such as the
    // guide, before the menu.
    EXPECT_EQ(editorCalls.back(), "portrait.ShowMenu 0");
  }
  {
    SCOPED_TRACE("re-selection without a room hides the room menu");
    // Only the remembered room is emptied; the selected one stays set, and the canvas swap in the
    // next block relies on that.
    c.lastSelectedRoomController = {};
    editorCalls.clear();
    c.selectLastSelectedRoomController();
    EXPECT_EQ(editorCalls, (std::vector<std::string>{"portrait.HidenMenu 0"}));
  }
  {
    SCOPED_TRACE("the canvas swap records the selected room");
    // The remembered room was emptied in the block above, so finding the kitchen there afterwards
    // shows that the swap itself copied the current selection.
    c.UpdateCanvas(false);
    EXPECT_EQ(c.lastSelectedRoomController.get(), &room);
  }
}

TEST_F(EditDispatchTest, DoublingTheZoomHalvesTheSnappingTolerance) {
  AppController& c = *controller;
  Load({fixtures::MakeRectRoom(0, 0, 4, 3, "Kitchen", "loc-1")});
  // The fixture frames its camera by hand: zoom from that framing.
  c.originOrthographicSize = c.camera2DRef->orthographicSize * c.floor2DScale();
  // Read before the zoom as the base value. In an orthographic view the world length of a pixel
  // grows with the camera size, so halving the size from 12 to 6 must halve a tolerance given in
  // pixels.
  const float atOne = AppController::shouldAdsorbTolerance();
  ASSERT_GT(atOne, 0);
  c.SetFloor2DScale(c.floor2DScale() * 2);
  EXPECT_NEAR(AppController::shouldAdsorbTolerance(), atOne / 2, atOne * 1e-4f);
  // The executor takes the tolerance of the zoom at each step.
  c.MoveRoomElement(&Room(0), S::Began, {0, 0, 0});
  // The executor is inspected after an Executing step and before Ended, while the drag is still
  // running and its tolerance has been refreshed for the doubled zoom.
  c.MoveRoomElement(&Room(0), S::Executing, {0.1f, 0, 0});
  ASSERT_NE(c.roomAdsorbExecutor(), nullptr);
  EXPECT_NEAR(c.roomAdsorbExecutor()->adsorbTolerance, atOne / 2, atOne * 1e-4f);
  c.MoveRoomElement(&Room(0), S::Ended, {0, 0, 0});
}

TEST_F(EditDispatchTest, RoomFarFromOthersMovesExactlyByItsExecutingSteps) {
  AppController& c = *controller;
  Load({fixtures::MakeRectRoom(0, 0, 4, 3, "Kitchen", "loc-1"), fixtures::MakeRectRoom(20, 0, 24, 3, "Hall", "loc-2")});
  RoomController& room = Room(0);
  // Possible comes before the drag and must not move the room. Its 5 m step is large enough to
  // show up in the final position if it were applied.
  c.MoveRoomElement(&room, S::Possible, {5, 0, 5});
  c.MoveRoomElement(&room, S::Began, {0.7f, 0, 0.2f});  // the engine ignores a Began step
  EXPECT_FLOAT_EQ(MinX(room), 0);
  EXPECT_FLOAT_EQ(MinZ(room), 0);
  // The two Executing steps add up to 0.5 + 0.5 = 1 along x and 0.25 - 0.75 = -0.5 along z, which
  // are the positions checked at the end.
  c.MoveRoomElement(&room, S::Executing, {0.5f, 0, 0.25f});
  c.MoveRoomElement(&room, S::Executing, {0.5f, 0, -0.75f});
  c.MoveRoomElement(&room, S::Ended, {3, 0, 3});  // release: no own movement, nothing to snap to
  // Half a metre off the hall's edge line: beyond 30 px at this camera's scale.
  ASSERT_LT(AppController::shouldAdsorbTolerance(), 0.5f);
  EXPECT_NEAR(MinX(room), 1, 1e-5f);
  EXPECT_NEAR(MinZ(room), -0.5f, 1e-5f);
  EXPECT_TRUE(c.adsorbingLineGOs().empty());
  EXPECT_FALSE(c.panningRoom);
}

TEST_F(EditDispatchTest, ReleaseWithinThirtyPixelsJumpsOntoTheParallelLineHiddenWallsIncluded) {
  AppController& c = *controller;
  // Taken once from the camera, since the gaps below are fractions of it: 0.7 of the tolerance
  // must snap and 1.2 must not, whatever the screen size.
  const float tolerance = c.ScreenSizeToWorld2D(30);
  EXPECT_FLOAT_EQ(AppController::shouldAdsorbTolerance(), tolerance);
  EXPECT_FLOAT_EQ(AppController::openingShouldAdsorbTolerance(), tolerance);
  for (const bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "the partner wall hidden" : "the partner wall shown");
    // The other room lies further along the line, not beside it.
    auto other = fixtures::MakeRectRoom(4 + 0.7f * tolerance, 6, 8, 9, "Hall", "loc-2");
    Load({fixtures::MakeRectRoom(0, 0, 4, 3, "Kitchen", "loc-1"), other});
    // The wall is found by its position, so the x passed here must match the left edge given to
    // the other room above.
    if (hidden) WallAtX(Room(1), 4 + 0.7f * tolerance)->setIsHidden(true);
    RoomController& room = Room(0);
    c.MoveRoomElement(&room, S::Began, {});
    // The step goes along z only, so the x gap stays at 0.7 of the tolerance until the release,
    // and the 0.1 must survive the snap in the final z.
    c.MoveRoomElement(&room, S::Executing, {0, 0, 0.1f});
    // While dragging, the edge with a partner shows its guide line, drawn in world space along the
    // dragged edge (model x = 4) of the centred floor.
    ASSERT_EQ(c.adsorbingLineGOs().size(), 1u);
    EXPECT_EQ(c.adsorbingLineGOs()[0]->name(), "_AdsorbingLine0");
    ASSERT_GT(c.currentDisplayer()->FloorCenter.magnitude(), 1);  // the floor view is off the origin
    if (auto* line = c.adsorbingLineGOs()[0]->GetComponent<engine::LineRenderer>()) {
      const float wallX = c.currentDisplayer()->ModelToWorld(Vector3{4, 0, 0}).x;
      EXPECT_NEAR(line->GetPosition(0).x, wallX, 1e-3f);
      EXPECT_NEAR(line->GetPosition(1).x, wallX, 1e-3f);
    }
    c.MoveRoomElement(&room, S::Ended, {});
    // The release carries no step of its own, so this whole shift is the snap: the right edge goes
    // from 4 to 4 + 0.7 of the tolerance and the left edge moves by the same amount.
    EXPECT_NEAR(MinX(room), 0.7f * tolerance, 1e-4f);
    EXPECT_NEAR(MinZ(room), 0.1f, 1e-5f);
    EXPECT_TRUE(c.adsorbingLineGOs().empty());
  }
  {
    SCOPED_TRACE("beyond the tolerance nothing snaps");
    Load({fixtures::MakeRectRoom(0, 0, 4, 3, "Kitchen", "loc-1"), fixtures::MakeRectRoom(4 + 1.2f * tolerance, 6, 8, 9, "Hall", "loc-2")});
    c.MoveRoomElement(&Room(0), S::Began, {});
    c.MoveRoomElement(&Room(0), S::Ended, {});
    EXPECT_FLOAT_EQ(MinX(Room(0)), 0);
  }
}

TEST_F(EditDispatchTest, WallStepsPossibleBeganAndTheNotchSnap) {
  AppController& c = *controller;
  // An L: the notch's floor (z = 2 from x 2 to 4) is two walls from the top (z = 4).
  const std::vector<engine::Vector2> corners{{0, 4}, {2, 4}, {2, 2}, {4, 2}, {4, 0}, {0, 0}};
  Load({std::make_shared<RoomModel>(FloorDisplayer::ConvertWallsByPoints(corners), std::make_shared<LocationModel>("L", "loc-1"))});
  RoomController& room = Room(0);
  std::shared_ptr<LinearWallModel> notch;
  // Picks the wall by geometry, not by index: both ends on z = 2 and the middle at x = 3, halfway
  // between 2 and 4. The test so does not depend on the order in which the corners become walls.
  for (const auto& w : room.room()->linearWalls())
    if (std::fabs(w->start().z - 2) < 1e-4f && std::fabs(w->end().z - 2) < 1e-4f && std::fabs(w->center().x - 3) < 1e-4f) notch = w;
  ASSERT_TRUE(notch);
  // In Possible and Began the delegate hands the step back unchanged, with no snapping and no
  // holding back.
  EXPECT_EQ(c.WallPanningAdsorbDelegate(&room, notch, {0, 0, 0.3f}, S::Possible), (Vector3{0, 0, 0.3f}));
  EXPECT_EQ(c.WallPanningAdsorbDelegate(&room, notch, {0, 0, 0.3f}, S::Began), (Vector3{0, 0, 0.3f}));
  const float tolerance = c.ScreenSizeToWorld2D(30);
  // Dragged to just below the top's line: the release snaps it onto z = 4.
  room.TranslateWallAtIndex(notch, {0, 0, 2 - 0.5f * tolerance});
  // The wall now lies half a tolerance below z = 4. The result is that remaining distance alone:
  // the 0.01 of the release step is not added, which the 1e-4 margin would reveal.
  const Vector3 release = c.WallPanningAdsorbDelegate(&room, notch, {0, 0, 0.01f}, S::Ended);
  EXPECT_NEAR(release.z, 0.5f * tolerance, 1e-4f);
  EXPECT_NEAR(release.x, 0, 1e-6f);
}

TEST_F(EditDispatchTest, NoHeldBackDragCarriedIntoTheNextDrag) {
  AppController& c = *controller;
  // The kitchen's right wall lies on the line of the hall's left wall (further along it).
  Load({fixtures::MakeRectRoom(0, 0, 4, 3, "Kitchen", "loc-1"), fixtures::MakeRectRoom(4, 6, 8, 9, "Hall", "loc-2")});
  RoomController& room = Room(0);
  const float tolerance = c.ScreenSizeToWorld2D(30);
  // One such step stays inside the tolerance and is held back, while two add up to 1.2 tolerances
  // and break free. The test needs both, so the factor must lie between 0.5 and 1.
  const Vector3 sideways{0.6f * tolerance, 0, 0};
  auto wall = WallAtX(room, 4);
  ASSERT_TRUE(wall);
  // First drag: the sideways step is held back against the line, then the finger lifts.
  c.WallPanningAdsorbDelegate(&room, wall, {}, S::Began);
  EXPECT_NEAR(c.WallPanningAdsorbDelegate(&room, wall, sideways, S::Executing).x, 0, 1e-6f);
  c.WallPanningAdsorbDelegate(&room, wall, {}, S::Ended);
  EXPECT_NEAR(wall->start().x, 4, 1e-5f);
  // Second drag of the same wall: its first step is held back again, not released by the sum the
  // first drag left.
  c.WallPanningAdsorbDelegate(&room, wall, {}, S::Began);
  // Had the first drag's 0.6 been kept, the sum would reach 1.2 tolerances here and the wall would
  // move on this first step.
  EXPECT_NEAR(c.WallPanningAdsorbDelegate(&room, wall, sideways, S::Executing).x, 0, 1e-6f);
  EXPECT_NEAR(wall->start().x, 4, 1e-5f);
  // Without the reset the executor would have released 1.2 tolerances at once: the sum is there
  // to leak while the drag runs.
  c.WallPanningAdsorbDelegate(&room, wall, sideways, S::Executing);
  // Nothing here applies the returned step, so the delegate has moved the wall itself. The
  // released amount is the whole held sum, 0.6 + 0.6, not just the last step.
  EXPECT_NEAR(wall->start().x, 4 + 1.2f * tolerance, 1e-4f);
  c.WallPanningAdsorbDelegate(&room, wall, {}, S::Ended);

  // The same for a room drag.
  Load({fixtures::MakeRectRoom(0, 0, 4, 3, "Kitchen", "loc-1"), fixtures::MakeRectRoom(4, 6, 8, 9, "Hall", "loc-2")});
  RoomController& again = Room(0);
  // Both passes expect the same held position. A sum carried over from the first pass would push
  // the second to 1.2 tolerances and move the room off x = 0.
  for (int drag = 0; drag < 2; ++drag) {
    c.MoveRoomElement(&again, S::Began, {});
    c.MoveRoomElement(&again, S::Executing, sideways);
    EXPECT_NEAR(MinX(again), 0, 1e-5f) << "drag " << drag;
    c.MoveRoomElement(&again, S::Ended, {});
  }
}

TEST_F(EditDispatchTest, CanvasSwapEndsARoomDrag) {
  AppController& c = *controller;
  Load({fixtures::MakeRectRoom(0, 0, 4, 3, "Kitchen", "loc-1"), fixtures::MakeRectRoom(4.1f, 6, 8, 9, "Hall", "loc-2")});
  c.MoveRoomElement(&Room(0), S::Began, {});
  c.MoveRoomElement(&Room(0), S::Executing, {0, 0, 0.1f});
  EXPECT_FALSE(c.adsorbingLineGOs().empty());
  // No Ended step is sent: the swap has to finish the running drag by itself, including the snap
  // over the 0.1 gap and the removal of the guide lines.
  c.UpdateCanvas(true);
  EXPECT_FALSE(c.panningRoom);
  EXPECT_TRUE(c.adsorbingLineGOs().empty());
  EXPECT_NEAR(MinX(Room(0)), 0.1f, 1e-4f);  // the release snapped it
}

TEST_F(EditDispatchTest, GuideLines) {
  AppController& c = *controller;
  // How far a guide line runs past each end of its edge: twice the longer screen side, so a 1000
  // by 2000 screen gives 4000.
  const float D = 2.0f * std::max(scene.screen.width, scene.screen.height);
  c.ShowAdsorbingLines({});
  EXPECT_TRUE(c.adsorbingLineGOs().empty());

  std::vector<AdsorbableElementPtr> edges;
  for (int i = 0; i < 3; ++i)
    edges.push_back(std::make_shared<SegmentAdsorbElement>(Segment2{{float(i), 0}, {float(i), 2}}));
  c.ShowAdsorbingLines(edges);
  ASSERT_EQ(c.adsorbingLineGOs().size(), 3u);
  for (int i = 0; i < 3; ++i) {
    engine::SceneObject& o = *c.adsorbingLineGOs()[i];
    EXPECT_EQ(o.name(), "_AdsorbingLine" + std::to_string(i));
    EXPECT_EQ(o.parent(), object);
    auto* line = o.GetComponent<engine::LineRenderer>();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->positionCount(), 2);
    // Each edge runs from z = 0 to z = 2, so its line goes from -D to 2 + D, raised to y = 0.2.
    EXPECT_LT(Vector3::Distance(line->GetPosition(0), {float(i), 0.2f, -D}), 1e-3f);
    EXPECT_LT(Vector3::Distance(line->GetPosition(1), {float(i), 0.2f, 2 + D}), 1e-3f);
    EXPECT_FLOAT_EQ(line->startWidth, c.wall2DLineWidth());
    EXPECT_FLOAT_EQ(line->endWidth, c.wall2DLineWidth());
    ASSERT_TRUE(line->colorGradient);
    const auto& keys = line->colorGradient->colorKeys();
    ASSERT_EQ(keys.size(), 3u);
    // Compared as 8-bit colours, so that small float differences in the gradient keys do not
    // matter.
    EXPECT_EQ(engine::Color32::FromColor(keys[0].color), (engine::Color32{0xFF, 0x8B, 0x8B, 0xFF}));
    EXPECT_EQ(engine::Color32::FromColor(keys[1].color), (engine::Color32{0xFE, 0x6F, 0x6F, 0xFF}));
    EXPECT_EQ(engine::Color32::FromColor(keys[2].color), (engine::Color32{0xFF, 0x8B, 0x8B, 0xFF}));
    EXPECT_FLOAT_EQ(keys[1].time, 0.5f);
    EXPECT_TRUE(line->colorGradient->alphaKeys().empty());
  }
  // Kept to follow the old line object after the controller has dropped it from its list.
  engine::Ref<engine::SceneObject> first = c.adsorbingLineGOs()[0];

  // Showing the rotation lines replaces the three edge lines. The old objects are only marked for
  // destruction here, so the reference can still be followed on the next line.
  c.ShowAdsorbingLinesForRotation({2, 0, 3});
  EXPECT_TRUE(first->destroyPending());
  ASSERT_EQ(c.adsorbingLineGOs().size(), 2u);
  // The pivot (2, 3) gives one line along x and one along z, each a 0.1 long piece extended by D
  // at both ends: from 2 - D to 2.1 + D, and from 3 - D to 3.1 + D.
  const Vector3 expected[2][2] = {{{2 - D, 0.2f, 3}, {2.1f + D, 0.2f, 3}}, {{2, 0.2f, 3 - D}, {2, 0.2f, 3.1f + D}}};
  for (int i = 0; i < 2; ++i) {
    engine::SceneObject& o = *c.adsorbingLineGOs()[i];
    EXPECT_EQ(o.name(), "_AdsorbingLineHorizon");
    auto* line = o.GetComponent<engine::LineRenderer>();
    ASSERT_NE(line, nullptr);
    EXPECT_LT(Vector3::Distance(line->GetPosition(0), expected[i][0]), 1e-3f);
    EXPECT_LT(Vector3::Distance(line->GetPosition(1), expected[i][1]), 1e-3f);
  }
  c.ClearAdsorbingLines();
  EXPECT_TRUE(c.adsorbingLineGOs().empty());
  // The list empties at once, but the objects go away with a scene step, after which the reference
  // reads as empty.
  scene.Step(0.02f);
  EXPECT_FALSE(first);
}

}  // namespace
}  // namespace quill::testing
