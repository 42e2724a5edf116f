// Door and window drags: pushes off other openings, the fallback off the wall, the room from the
// side markers, the side a door opens to, and resizing by the end handles.
#include "app_controller/element_drag_fixture.h"

namespace quill::testing {
namespace {

class OpeningDragTest : public ElementDragTest {
 protected:
  // Kitchen (0,0)-(4,6); the openings lie on its wall z = 0.
  FloorDisplayer& LoadKitchen(std::vector<std::shared_ptr<OpeningModel>> openings) {
    return LoadItems({{fixtures::MakeRectRoom(0, 0, 4, 6, "Kitchen", "loc-1")}, std::move(openings)});
  }
  static float MinX(const OpeningModel& o) { return std::min(o.start().x, o.end().x); }
  size_t toasts() { return Count("landscape.ShowtopToastUserGuideBubble") + Count("portrait.ShowtopToastUserGuideBubble"); }
};

TEST_F(OpeningDragTest, PushTable) {
  const struct {
    const char* name;
    float otherStart, otherEnd;  // x of the other opening on z = 0
    float panStart, panEnd;
    float wantStart, wantEnd;
  } cases[] = {
      {"0.9 m start 0.3 m inside a 1.2 m door", 0.5f, 1.7f, 1.4f, 2.3f, 1.71f, 2.61f},
      {"end to end", 0.5f, 1.7f, 1.7f, 2.6f, 1.71f, 2.61f},
      {"inside a longer window running the other way: to its nearer end", 3.5f, 0.5f, 1.0f, 1.9f, -0.41f, 0.49f},
      {"end inside: pushed back", 2.0f, 3.2f, 1.4f, 2.3f, 1.09f, 1.99f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoadKitchen({Opening(c.otherStart, 0, c.otherEnd, 0, "loc-1", "casement_window", OpeningType::Window),
                 Opening(c.panStart, 0, c.panEnd, 0, "loc-1")});
    OpeningElement& pan = OpeningAt(1);
    ASSERT_EQ(controller->getOverlapOpenings(&pan).size(), 1u);
    EXPECT_TRUE(controller->AvoidOpeningOverlap(&pan, std::nullopt, 0));
    EXPECT_NEAR(pan.opening()->start().x, c.wantStart, 1e-4);
    EXPECT_NEAR(pan.opening()->end().x, c.wantEnd, 1e-4);
    EXPECT_TRUE(controller->getOverlapOpenings(&pan).empty());
    EXPECT_EQ(toasts(), 1u);
  }
}

TEST_F(OpeningDragTest, OverlapTypes) {
  LoadKitchen({Opening(1, 0, 3, 0, "loc-1"), Opening(0.5f, 0, 1.5f, 0, "loc-1"), Opening(2.5f, 0, 3.5f, 0, "loc-1"),
               Opening(1.5f, 0, 2.5f, 0, "loc-1"), Opening(0.5f, 0, 3.5f, 0, "loc-1")});
  using T = AppController::OverlapType;
  EXPECT_EQ(AppController::GetOverlapType(OpeningAt(1), OpeningAt(0)), T::EndIn);
  EXPECT_EQ(AppController::GetOverlapType(OpeningAt(2), OpeningAt(0)), T::StartIn);
  EXPECT_EQ(AppController::GetOverlapType(OpeningAt(3), OpeningAt(0)), T::AllIn);
  EXPECT_EQ(AppController::GetOverlapType(OpeningAt(4), OpeningAt(0)), T::AllOut);
}

TEST_F(OpeningDragTest, ThreePushesThenBackToTheDropAndHalfAMetreOffTheWall) {
  // The third push clears the door, yet the call after it answers false without looking.
  LoadKitchen({Opening(0.5f, 0, 1.7f, 0, "loc-1"), Opening(1.72f, 0, 2.5f, 0, "loc-1"), Opening(2.52f, 0, 3.3f, 0, "loc-1"),
               Opening(1.4f, 0, 2.3f, 0, "loc-1")});
  OpeningElement& pan = OpeningAt(3);
  const engine::Vector3 drop = pan.opening()->center();
  controller->MoveOpeningElement(&pan, FingerGestureState::Ended, {});
  EXPECT_NEAR(pan.opening()->center().x, drop.x, 1e-4);
  EXPECT_NEAR(std::fabs(pan.opening()->center().z - drop.z), 0.5f, 1e-4);
  EXPECT_NEAR(pan.opening()->width(), 0.9f, 1e-4);
  EXPECT_FALSE(pan.isAdsorb());  // off the wall: no wall-mask line
  EXPECT_EQ(toasts(), 1u);
}

TEST_F(OpeningDragTest, ReleaseSnapsClearOfAnotherDoor) {
  LoadKitchen({Opening(0.5f, 0, 1.7f, 0, "loc-1"), Opening(1.4f, 0.05f, 2.3f, 0.05f, "loc-1")});
  OpeningElement& pan = OpeningAt(1);
  controller->MoveOpeningElement(&pan, FingerGestureState::Began, {});
  controller->MoveOpeningElement(&pan, FingerGestureState::Executing, {0, 0, -0.01f});
  controller->MoveOpeningElement(&pan, FingerGestureState::Ended, {});
  EXPECT_NEAR(pan.opening()->start().z, 0, 1e-4);  // in the wall
  // Laid along the wall's own direction, so its ends may have swapped.
  EXPECT_NEAR(MinX(*pan.opening()), 1.71f, 1e-4);
  EXPECT_TRUE(pan.isAdsorb());
  EXPECT_EQ(pan.opening()->parentRoom, "loc-1");
  EXPECT_FALSE(controller->panningOpening);
}

TEST_F(OpeningDragTest, RoomFromTheSideMarkers) {
  // A door in the wall Kitchen and Hall share, and one far from every room.
  LoadItems({{fixtures::MakeRectRoom(0, 0, 4, 6, "Kitchen", "loc-1"), fixtures::MakeRectRoom(4, 0, 8, 6, "Hall", "loc-2")},
             {Opening(4, 1, 4, 2, "loc-2"), Opening(20, 20, 21, 20, "loc-1")}});
  OpeningElement& shared = OpeningAt(0);
  controller->MoveOpeningElement(&shared, FingerGestureState::Ended, {});
  ASSERT_TRUE(shared.sideCanvasObject());
  const float sideX = View().WorldToModel(shared.sideCanvasObject()->transform().position()).x;
  const std::string want = sideX < 4 ? "loc-1" : "loc-2";
  EXPECT_EQ(shared.opening()->parentRoom, want);
  EXPECT_EQ(shared.transform().parent(), &View().FindRoom(want)->transform());
  const auto& listed = View().FindRoom(want)->room()->openingModels;
  EXPECT_NE(std::find(listed.begin(), listed.end(), shared.opening()), listed.end());

  OpeningElement& outside = OpeningAt(1);
  controller->findOpeningBelongRoom(&outside);
  EXPECT_EQ(outside.opening()->parentRoom, "");
  EXPECT_EQ(outside.transform().parent(), &View().transform());
  for (const auto& r : View().roomControllers())
    for (const auto& o : r->room()->openingModels) EXPECT_NE(o, outside.opening());
}

TEST_F(OpeningDragTest, RoomChoiceAmongThreeOrMoreRooms) {
  LoadKitchen({});
  RoomController* a = View().roomControllers()[0].get();
  // Stand-ins: only their identity is compared.
  auto* b = reinterpret_cast<RoomController*>(uintptr_t{0x100});
  auto* c = reinterpret_cast<RoomController*>(uintptr_t{0x200});
  EXPECT_EQ(AppController::findOpeningBelongRoomOfCurrentRooms({a, b}, {a}), b);
  EXPECT_EQ(AppController::findOpeningBelongRoomOfCurrentRooms({a}, {a, c}), c);
  EXPECT_EQ(AppController::findOpeningBelongRoomOfCurrentRooms({a, b}, {a, b}), a);
}

TEST_F(OpeningDragTest, StaySideFlipsTheSwing) {
  LoadKitchen({Opening(1, 0, 2, 0, "loc-1")});
  OpeningElement& door = OpeningAt(0);
  const float small = AppController::openingShouldAdsorbTolerance() * 0.2f;
  // The wall z = 0 and its positive perpendicular (-m.z, m.x).
  const auto wall = WallAtZ(Room(0), 0);
  ASSERT_TRUE(wall);
  const engine::Vector2 m = wall->segment().b - wall->segment().a;
  const engine::Vector2 positive{-m.y, m.x};
  const float sign = positive.y > 0 ? 1.0f : -1.0f;  // z of the positive side
  controller->MoveOpeningElement(&door, FingerGestureState::Began, {});
  controller->MoveOpeningElement(&door, FingerGestureState::Executing, {0, 0, -sign * small});
  EXPECT_TRUE(door.opening()->IsFlipCrossDirection());
  EXPECT_NEAR(door.opening()->start().z, 0, 1e-4);  // still in the wall
  controller->MoveOpeningElement(&door, FingerGestureState::Executing, {0, 0, sign * small});
  EXPECT_FALSE(door.opening()->IsFlipCrossDirection());
  controller->MoveOpeningElement(&door, FingerGestureState::Ended, {});
  EXPECT_NEAR(door.opening()->start().z, 0, 1e-4);
}

// A finger moving in long steps (a fast drag, or a phone's large screen) crosses walls between two
// steps: each snap on the way must not stay behind as an offset, so the opening ends under the
// finger, on the wall there when the finger stops on or near one.
TEST_F(OpeningDragTest, AFastDragEndsUnderTheFinger) {
  const float tol = AppController::openingShouldAdsorbTolerance();
  ASSERT_GT(tol, 0);
  ASSERT_LT(tol, 1.0f);  // the kitchen is several tolerances wide
  const struct {
    const char* name;
    engine::Vector3 finger;  // where the finger stops
    engine::Vector3 want;    // the opening's centre then
  } cases[] = {
      {"on the far wall", {4, 0, 3}, {4, 0, 3}},
      {"just inside the far wall: snapped onto it", {4 - 0.3f * tol, 0, 3}, {4, 0, 3}},
      {"in the middle of the room, past the near wall", {2, 0, 3}, {2, 0, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A window lying across the drag, well left of the kitchen.
    LoadKitchen({Opening(-3, 1.6f, -3, 2.4f, "", "casement_window", OpeningType::Window)});
    OpeningElement& window = OpeningAt(0);
    const engine::Vector3 start = window.opening()->center();
    // Steps of about 0.9 tolerances across the walls and a little along them.
    const engine::Vector3 path = engine::Vector3{c.finger.x, start.y, c.finger.z} - start;
    const int steps = static_cast<int>(std::ceil(path.magnitude() / (0.9f * tol)));
    controller->MoveOpeningElement(&window, FingerGestureState::Began, {});
    for (int i = 0; i < steps; ++i) controller->MoveOpeningElement(&window, FingerGestureState::Executing, path / static_cast<float>(steps));
    controller->MoveOpeningElement(&window, FingerGestureState::Ended, {});
    EXPECT_NEAR(window.opening()->center().x, c.want.x, 1e-3f);
    EXPECT_NEAR(window.opening()->center().z, c.want.z, 1e-3f);
  }
}

TEST_F(OpeningDragTest, DragBeganSelectsAndHidesTheMenuEndedShowsIt) {
  LoadKitchen({Opening(1, 0, 2, 0, "loc-1")});
  OpeningElement& door = OpeningAt(0);
  controller->MoveOpeningElement(&door, FingerGestureState::Began, {});
  EXPECT_TRUE(door.isPanning);
  EXPECT_TRUE(door.isSelected());
  EXPECT_EQ(controller->panningOpening.get(), &door);
  editorCalls.clear();
  controller->MoveOpeningElement(&door, FingerGestureState::Ended, {});
  EXPECT_FALSE(door.isPanning);
  const std::string show = "ShowMenu " + std::to_string(static_cast<int>(ToolMenuCategory::OpeningOperation));
  EXPECT_EQ(Count("portrait." + show) + Count("landscape." + show), 1u) << ::testing::PrintToString(editorCalls);
}

class OpeningResizeTest : public OpeningDragTest {
 protected:
  // One resize drag of the end (or start) handle by `along` metres along the opening.
  void Resize(OpeningElement& e, bool end, float along) {
    e.setIsSelected(true);
    const engine::Vector3 handle = end ? e.opening()->end() : e.opening()->start();
    const engine::Vector3 d = e.opening()->direction();
    controller->OpeningElementDidPanned(&e, Gesture(FingerGestureState::Began, Flat(handle), Flat(handle)), {});
    controller->OpeningElementDidPanned(&e, Gesture(FingerGestureState::Executing, Flat(handle), Flat(handle)), d * along);
    controller->OpeningElementDidPanned(&e, Gesture(FingerGestureState::Ended, Flat(handle), Flat(handle)), {});
  }
};

TEST_F(OpeningResizeTest, EndHandlesLengthenUpToTheMaximum) {
  const struct {
    bool end;
    float startX, endX, along, wantWidth;
  } cases[] = {{true, 0.5f, 1.4f, 0.5f, 1.4f},
               {true, 0.5f, 2.7f, 0.5f, 2.5f},
               {true, 0.5f, 1.4f, -0.2f, 0.7f},
               {false, 1.0f, 1.9f, -0.5f, 1.4f},  // the start handle dragged outwards
               {false, 1.0f, 1.9f, 0.6f, 0.5f}};  // inwards, down to the minimum
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.end) + " " + std::to_string(c.along));
    LoadKitchen({Opening(c.startX, 0, c.endX, 0, "loc-1")});
    OpeningElement& door = OpeningAt(0);
    Resize(door, c.end, c.along);
    // The other end stays.
    EXPECT_NEAR(c.end ? door.opening()->start().x : door.opening()->end().x, c.end ? c.startX : c.endX, 1e-4);
    EXPECT_NEAR(door.opening()->width(), c.wantWidth, 1e-4);
    EXPECT_EQ(door.zoomState, OpeningZoomState::Non);
  }
}

TEST_F(OpeningResizeTest, MiddleStartMovesInstead) {
  LoadKitchen({Opening(1, 0, 2, 0, "loc-1")});
  OpeningElement& door = OpeningAt(0);
  door.setIsSelected(true);
  const engine::Vector2 mid{1.5f, 0};
  controller->OpeningElementDidPanned(&door, Gesture(FingerGestureState::Began, mid, mid), {});
  EXPECT_EQ(door.zoomState, OpeningZoomState::Non);
  controller->OpeningElementDidPanned(&door, Gesture(FingerGestureState::Executing, mid, mid), {0.6f, 0, 0});
  controller->OpeningElementDidPanned(&door, Gesture(FingerGestureState::Ended, mid, mid), {});
  EXPECT_NEAR(door.opening()->width(), 1, 1e-4);
  EXPECT_NEAR(MinX(*door.opening()), 1.6f, 1e-3);
}

TEST_F(OpeningResizeTest, IntoAWindowEndsOneCentimetreShort) {
  LoadKitchen({Opening(0.5f, 0, 1.4f, 0, "loc-1"), Opening(2, 0, 3, 0, "loc-1", "casement_window", OpeningType::Window)});
  OpeningElement& door = OpeningAt(0);
  Resize(door, true, 0.8f);  // the end runs 0.2 into the window
  EXPECT_NEAR(door.opening()->start().x, 0.5f, 1e-4);
  EXPECT_NEAR(door.opening()->end().x, 1.99f, 1e-4);
}

TEST_F(OpeningResizeTest, CornerFitWithinSixtyPixelsOnlyAndOnlyWithARoom) {
  const float reach = controller->ScreenSizeToWorld2D(60);
  ASSERT_GT(reach, 0.05f);
  ASSERT_LT(reach, 1.5f);
  const struct {
    const char* name;
    float overshoot;  // past the corner x = 4, in units of the 60-pixel reach
    std::string room;
    bool fits;
  } cases[] = {{"within", 0.5f, "loc-1", true}, {"beyond", 1.5f, "loc-1", false}, {"no room", 0.5f, "", false},
               {"a room not on the floor", 0.5f, "loc-9", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto window = Opening(2.5f, 0, 3.5f, 0, "", "casement_window", OpeningType::Window);
    LoadKitchen({window});
    OpeningElement& w = OpeningAt(0);
    w.setIsSelected(true);  // selecting finds the room of the wall: the case's room is set after
    w.opening()->parentRoom = c.room;
    Resize(w, true, 0.5f + c.overshoot * reach);
    EXPECT_NEAR(w.opening()->start().x, 2.5f, 1e-4);
    if (c.fits) {
      EXPECT_NEAR(w.opening()->end().x, 4, 1e-4);
    } else {
      EXPECT_NEAR(w.opening()->end().x, 4 + c.overshoot * reach, 1e-3);
    }
  }
}

TEST_F(OpeningDragTest, DelayedResnapRunsNextFrameAndSkipsDeletedOpenings) {
  LoadKitchen({Opening(0.5f, 0, 1.7f, 0, "loc-1"), Opening(1.4f, 0, 2.3f, 0, "loc-1"), Opening(3, 0, 3.8f, 0, "loc-1")});
  engine::Ref<OpeningElement> first(&OpeningAt(0));
  controller->DelayToAdsorbAllOpening();
  EXPECT_EQ(controller->getOverlapOpenings(first.get()).size(), 1u);  // nothing yet
  View().DeleteOpening(&OpeningAt(2));                                  // gone before the routine resumes
  scene.Step(0.02f);
  scene.Step(0.02f);
  ASSERT_TRUE(first);
  // The first in list order was snapped first and so pushed clear of the second.
  EXPECT_TRUE(controller->getOverlapOpenings(first.get()).empty());
  EXPECT_NEAR(std::max(first->opening()->start().x, first->opening()->end().x), 1.39f, 1e-4);
  EXPECT_EQ(toasts(), 1u);
}

}  // namespace
}  // namespace quill::testing

namespace quill::testing {
namespace {

TEST_F(OpeningDragTest, CanvasSwapEndsOpeningFurnitureAndDeviceDrags) {
  auto lamp = std::make_shared<DeviceModel>(fixtures::MakeNativeDevice("lamp", "loc-1"));
  lamp->setCenter({3, 3});
  LoadItems({{fixtures::MakeRectRoom(0, 0, 4, 6, "Kitchen", "loc-1")},
             {Opening(1, 0, 2, 0, "loc-1")},
             {Piece(2, 3, 0, "loc-1", "decorationChairs")},
             {lamp}});
  ASSERT_EQ(View().deviceElements().size(), 1u);
  OpeningElement& door = OpeningAt(0);
  controller->MoveOpeningElement(&door, FingerGestureState::Began, {});
  controller->MoveDecorationElement(&PieceAt(0), FingerGestureState::Began, {});
  controller->MoveDeviceElement(View().deviceElements()[0].get(), {}, FingerGestureState::Began, View().FindRoom("loc-1"));
  ASSERT_TRUE(controller->panningOpening && controller->panningDecoration && controller->panningDevice);
  controller->UpdateCanvas(true);
  EXPECT_FALSE(controller->panningOpening);
  EXPECT_FALSE(controller->panningDecoration);
  EXPECT_FALSE(controller->panningDevice);
  EXPECT_FALSE(door.isPanning);
  EXPECT_EQ(lamp->center(), (engine::Vector2{3, 3}));
}

}  // namespace
}  // namespace quill::testing
