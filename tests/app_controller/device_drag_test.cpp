// Device icon drags: the dust bin, drops outside every room, the move dialogs with the host
// location creation, rollbacks, the drag-to-add outcome, and the location look-ups.
#include "app_controller/element_drag_fixture.h"
#include "engine/base/main_thread_queue.h"
#include "engine/widgets/media.h"
#include "engine/widgets/graphic.h"
#include "host/host_call.h"
#include "ui/loading_toast.h"
#include "ui/themed_controls.h"

namespace quill::testing {
namespace {

// Runs device icon drags against a small home and records what the controller reports. SetUp puts
// the controller on the Device edit target and logs each add result as text. LoadHome builds four
// rooms in a row, DragTo or direct MoveDeviceElement calls play the gesture, and the tests then
// press dialog buttons by hand. When a dialog leads to a host call, AnswerCreateRoom or
// FailCreateRoom replies to the newest recorded one, so a test has to answer before another call
// is recorded.
class DeviceDragTest : public ElementDragTest {
 protected:
  void SetUp() override {
    ElementDragTest::SetUp();
    controller->SwitchToEditTarget(EditTarget::Device);
    dustBin = &scene.CreateObject("DustBin").AddComponent<ZentTrigger>();
    // Both layouts share one trigger, so a test reads a single object whichever editor the
    // controller drives.
    landscape.dustBin = portrait.dustBin = dustBin;
    resultListener = controller->AddDeviceResultAction.Add([this](std::shared_ptr<RoomModel> room, DeviceElement* e, bool added) {
      // One line per report, for example "Study lamp discarded". A null room is written as "none",
      // and a missing icon or device leaves the ID empty.
      results.push_back((room ? room->name() : std::string("none")) + " " + (e && e->device() ? e->device()->deviceID() : "") +
                        (added ? " added" : " discarded"));
    });
  }
  void TearDown() override {
    // The listener captures this fixture and writes to its results, so it is taken off while the
    // controller is still there to ask.
    controller->AddDeviceResultAction.Remove(resultListener);
    ElementDragTest::TearDown();
  }

  // Kitchen (loc-1), Hall (loc-2, a known location), Office (made in the app, named as the known
  // location "Office"), Study (made in the app, a new name); a cloud device in Kitchen.
  FloorDisplayer& LoadHome(NativeDevice record = fixtures::MakeNativeDevice("lamp", "loc-1"), bool withFan = false) {
    auto device = std::make_shared<DeviceModel>(record);
    // (2, 3) is the middle of Kitchen, which spans x 0 to 4 and y 0 to 6. The rollback checks
    // compare against exactly this point.
    device->setCenter({2, 3});
    FloorItems items;
    if (withFan) {
      items.devices.push_back(std::make_shared<DeviceModel>(fixtures::MakeNativeDevice("fan", "loc-1")));
      items.devices.back()->setCenter({1, 1});
    }
    // The rooms are 4 wide and share the walls at x = 4, 8 and 12, so their middles lie at x = 2,
    // 6, 10 and 14 with y = 3. A drag of +4 in x therefore goes from the middle of one room to the
    // middle of the next.
    items.rooms = {fixtures::MakeRectRoom(0, 0, 4, 6, "Kitchen", "loc-1"), fixtures::MakeRectRoom(4, 0, 8, 6, "Hall", "loc-2"),
                   fixtures::MakeRectRoom(8, 0, 12, 6, "Office", "$_custom_temp_office"),
                   fixtures::MakeRectRoom(12, 0, 16, 6, "Study", "$_custom_temp_study")};
    // The door and the chairs carry Study's temporary ID as their parent room, so a test can see
    // whether they follow when the room gets a host ID.
    items.openings = {Opening(12, 1, 12, 2, "$_custom_temp_study")};
    items.decorations = {Piece(14, 3, 0, "$_custom_temp_study", "decorationChairs")};
    items.devices.insert(items.devices.begin(), device);
    // Office is listed under a different ID than its room has, and Study is not listed at all.
    // That difference decides between rebinding the room and asking the host to create a location.
    items.locations = {std::make_shared<LocationModel>("Kitchen", "loc-1"), std::make_shared<LocationModel>("Hall", "loc-2"),
                       std::make_shared<LocationModel>("Office", "loc-office")};
    FloorDisplayer& view = LoadItems(items);
    EXPECT_EQ(view.deviceElements().size(), withFan ? 2u : 1u);
    return view;
  }
  DeviceElement& Icon(const std::string& id = "lamp") {
    for (const auto& e : View().deviceElements())
      if (e->device()->deviceID() == id) return *e;
    // An unknown ID falls back to the first icon instead of failing, so a misspelt ID would
    // quietly test the wrong device. With no icons, at(0) throws.
    return *View().deviceElements().at(0);
  }
  RoomController* RoomNamed(const std::string& name) {
    for (const auto& r : View().roomControllers())
      if (r->room()->name() == name) return r.get();
    // Callers dereference the result directly, so the name has to be one of the four that LoadHome
    // creates.
    return nullptr;
  }
  // One drag of the icon to the floor point, through the pan entry.
  void DragTo(DeviceElement& icon, engine::Vector2 to) {
    const engine::Vector2 from = icon.device()->center();
    // Floor points are 2D while gestures move in 3D: floor y becomes world z and the height stays
    // 0. From (2, 3) to (6, 4) the step is {4, 0, 1}.
    const engine::Vector3 d{to.x - from.x, 0, to.y - from.y};
    // The whole distance travels in the single Executing step. Began and Ended carry no movement,
    // so the drop point is the start plus d.
    controller->DeviceElementDidPanned(&icon, {FingerGestureState::Began}, {});
    controller->DeviceElementDidPanned(&icon, {FingerGestureState::Executing}, d);
    controller->DeviceElementDidPanned(&icon, {FingerGestureState::Ended}, {});
  }
  void AnswerCreateRoom(const std::string& name, const std::string& id) {
    ASSERT_FALSE(business->calls.empty());
    // rfind with position 0 is a starts-with test. A failed ASSERT leaves just this helper, and
    // the calling test carries on.
    ASSERT_EQ(business->calls.back().rfind("createRoom", 0), 0u) << business->calls.back();
    CreateRoomResponse r;
    r.createdRoom = NativeRoom(name, id);
    // The reply is matched by identifier, and the last identifier belongs to the last recorded
    // call checked above.
    NativeMethodCenter::OnApiOk(CallbackPayload::WrapValue(business->identifiers.back(), engine::json::ToJson(r)));
    // Runs the queued main thread work, so the controller has reacted by the time the helper
    // returns.
    engine::MainThreadQueue::Instance().Drain();
  }
  // Unlike AnswerCreateRoom, this does not check which call came last. The error text is passed on
  // as given, so the caller supplies the full JSON.
  void FailCreateRoom(const std::string& error) {
    NativeMethodCenter::OnApiError(CallbackPayload::WrapValue(business->identifiers.back(), error));
    engine::MainThreadQueue::Instance().Drain();
  }
  std::string Toast() {
    engine::TextToast* toast = ToastUtils::textToast();
    // An empty string stands for no toast, a hidden one or one without a label, which lets a test
    // assert silence with a plain comparison.
    return toast && toast->isShowing() && toast->label ? toast->label->text() : std::string();
  }

  ZentTrigger* dustBin = nullptr;
  std::vector<std::string> results;
  uint64_t resultListener = 0;
};

// The limit is inclusive: 120 pixels away deletes and 121 does not. An icon held from the menu is
// not deleted even at distance 0, and the bin is not shown for it.
TEST_F(DeviceDragTest, DustBinWithin120PixelsAndNeverForAMenuIcon) {
  const struct {
    const char* name;
    float pixels;
    bool menuIcon;
    bool deleted;
  } cases[] = {{"120 px", 120, false, true}, {"121 px", 121, false, false}, {"menu icon on the bin", 0, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoadHome(fixtures::MakeNativeDevice("lamp", ""));  // no host location: no dialogs
    DeviceElement& icon = Icon();
    icon.isHoldOnByMenu = c.menuIcon;
    const engine::Vector3 at = controller->camera2DRef->WorldToScreenPoint(icon.transform().position());
    // The bin is placed relative to the icon's own screen position and shifted in x alone, so the
    // distance is exactly c.pixels. The drag below has no movement and keeps it that way.
    landscape.dustBinPosition = portrait.dustBinPosition = {at.x + c.pixels, at.y};
    controller->MoveDeviceElement(&icon, {}, FingerGestureState::Began, c.menuIcon ? nullptr : RoomNamed("Kitchen"));
    EXPECT_EQ(dustBin->isTriggerSelected(), c.deleted);
    // Adding both layouts' counts makes the check independent of the orientation in use: one of
    // them shows the bin once, or neither does for a menu icon.
    EXPECT_EQ(Count("landscape.SetDustBinShown true") + Count("portrait.SetDustBinShown true"), c.menuIcon ? 0u : 1u);
    controller->MoveDeviceElement(&icon, {}, FingerGestureState::Ended, c.menuIcon ? nullptr : RoomNamed("Kitchen"));
    // Began merely marks the bin as selected. The icon count is read after Ended, when the drop
    // has been carried out.
    EXPECT_EQ(View().deviceElements().size(), c.deleted ? 0u : 1u);
    EXPECT_EQ(Count("landscape.RefreshPickDeviceMenu") + Count("portrait.RefreshPickDeviceMenu"), c.deleted ? 1u : 0u);
    EXPECT_FALSE(dustBin->isTriggerSelected());
    EXPECT_FALSE(controller->panningDevice);
    // Recorded calls pile up across the cases, so without this the second case would count the
    // first one's calls too.
    editorCalls.clear();
    results.clear();
  }
}

TEST_F(DeviceDragTest, DropOnTheOutlineIsOutsideAndRollsBack) {
  LoadHome();
  DeviceElement& icon = Icon();
  // Kitchen's left edge is x = 0. A point exactly on it belongs to no room, so no dialog opens and
  // the icon returns to (2, 3).
  DragTo(icon, {0, 3});  // on Kitchen's outer wall
  EXPECT_EQ(icon.device()->center(), (engine::Vector2{2, 3}));
  EXPECT_TRUE(alerts->shown.empty());
  EXPECT_EQ(icon.device()->locationID(), "loc-1");
}

TEST_F(DeviceDragTest, HighlightFollowsTheIconAndClearsAtTheDrop) {
  LoadHome(fixtures::MakeNativeDevice("lamp", ""));
  DeviceElement& icon = Icon();
  controller->MoveDeviceElement(&icon, {}, FingerGestureState::Began, RoomNamed("Kitchen"));
  // 2 + 4 = 6 puts the icon in the middle of Hall. One more step without movement follows before
  // the highlight is read.
  controller->MoveDeviceElement(&icon, {4, 0, 0}, FingerGestureState::Executing, RoomNamed("Kitchen"));
  controller->MoveDeviceElement(&icon, {}, FingerGestureState::Executing, RoomNamed("Kitchen"));
  EXPECT_EQ(controller->lastSelectRoom(), RoomNamed("Hall"));
  EXPECT_TRUE(RoomNamed("Hall")->room()->isSelected());
  EXPECT_FALSE(RoomNamed("Kitchen")->room()->isSelected());
  controller->MoveDeviceElement(&icon, {}, FingerGestureState::Ended, RoomNamed("Kitchen"));
  EXPECT_EQ(controller->lastSelectRoom(), nullptr);
  EXPECT_FALSE(RoomNamed("Hall")->room()->isSelected());
  // Not a cloud device with a location: moved at once.
  EXPECT_TRUE(alerts->shown.empty());
  EXPECT_EQ(icon.device()->locationID(), "loc-2");
  // Two flags are in play: the drop clears the room model's highlight, while the controller of the
  // room that received the icon becomes selected.
  EXPECT_TRUE(RoomNamed("Hall")->isSelected());
}

// Each case drags the lamp from Kitchen to the middle of a room and presses Yes. Hall and Office
// match a known location by ID or by name and finish after one dialog. Study matches none, so a
// second dialog leads to a host call, whose answer decides between moving and rolling back.
TEST_F(DeviceDragTest, DialogChain) {
  const struct {
    const char* name;
    const char* room;
    int dialogs;
    const char* hostAnswer;  // "" none; "ok", "dup", "empty"
    std::string wantLocation;
    bool movedBack;
  } cases[] = {
      {"known location", "Hall", 1, "", "loc-2", false},
      {"app room named as a known location: rebound", "Office", 1, "", "loc-office", false},
      {"new name, created", "Study", 2, "ok", "loc-study", false},
      {"new name, duplicate error", "Study", 2, "dup", "loc-1", true},
      {"new name, empty answer", "Study", 2, "empty", "loc-1", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The dialogs are addressed by index from 0, so those of the previous case have to go.
    // LoadHome also renews the rooms, whose locations a case may have changed.
    alerts->shown.clear();
    LoadHome();
    DeviceElement& icon = Icon();
    RoomController* target = RoomNamed(c.room);
    const engine::Vector3 rc = target->room()->center();
    DragTo(icon, {rc.x, rc.z});
    ASSERT_EQ(alerts->shown.size(), 1u);
    EXPECT_EQ(alerts->shown[0].title, std::string("Change the location of this device to [") + c.room + "]?");
    ASSERT_EQ(alerts->shown[0].buttons.size(), 2u);
    // The order matters to the tests here: they press button 0 for No and button 1 for Yes.
    EXPECT_EQ(alerts->shown[0].buttons[0].Title, "No");
    EXPECT_EQ(alerts->shown[0].buttons[1].Title, "Yes");
    alerts->shown[0].buttons[1].Callback();
    // The list keeps answered dialogs, so 1 means that Yes opened nothing further.
    ASSERT_EQ(alerts->shown.size(), static_cast<size_t>(c.dialogs));
    if (c.dialogs == 2) {
      EXPECT_EQ(alerts->shown[1].title, "Save Study as a location and move this device to this location?");
      alerts->shown[1].buttons[1].Callback();
      const std::string answer = c.hostAnswer;
      if (answer == "ok") AnswerCreateRoom("Study", "loc-study");
      // This reply arrives as a success, but with an empty name and ID. It has to end like an
      // error, with the lamp back in Kitchen.
      if (answer == "empty") AnswerCreateRoom("", "");
      if (answer == "dup") FailCreateRoom(R"({"code":-2,"message":"duplicate"})");
      // Checked after every kind of answer, so the click is logged whether or not the location was
      // created.
      EXPECT_EQ(Analytics("edit_device_click").back(), R"(3D_Dashboard|edit_device_click|{"btn": "create location"})");
    }
    EXPECT_EQ(icon.device()->locationID(), c.wantLocation);
    if (c.movedBack) {
      EXPECT_EQ(icon.device()->center(), (engine::Vector2{2, 3}));
      EXPECT_EQ(Toast(), "Failed to create the location. Please try later.");
      // A failed creation leaves the room on its temporary ID.
      EXPECT_EQ(target->room()->associatedLocation()->ID(), "$_custom_temp_study");
    } else {
      EXPECT_TRUE(AppController::IsInRoom(icon.device()->center(), *target->room()));
      EXPECT_EQ(target->room()->associatedLocation()->ID(), c.wantLocation);
      // The move has to show on both sides of the model: the device is in the target's list and
      // gone from Kitchen's.
      const auto devices = target->room()->GetDevices();
      EXPECT_NE(std::find(devices.begin(), devices.end(), icon.device()), devices.end());
      EXPECT_TRUE(RoomNamed("Kitchen")->room()->GetDevices().empty());
    }
    if (std::string(c.hostAnswer) == "ok") {
      // The new ID on the room's doors, windows and furniture.
      EXPECT_EQ(Floor()->openings.at(0)->parentRoom, "loc-study");
      EXPECT_EQ(Floor()->decorations.at(0)->parentRoom, "loc-study");
      EXPECT_TRUE(controller->abstractLayer.buildingModel()->ContainsLocationID("loc-study"));
    }
  }
}

TEST_F(DeviceDragTest, WithoutAHostAnswerTheIconWaitsWhereDropped) {
  LoadHome();
  DeviceElement& icon = Icon();
  const engine::Vector3 rc = RoomNamed("Study")->room()->center();
  DragTo(icon, {rc.x, rc.z});
  alerts->shown.at(0).buttons[1].Callback();
  alerts->shown.at(1).buttons[1].Callback();
  ASSERT_EQ(business->calls.back().rfind("createRoom", 0), 0u);
  // Kept now, because the late answer below must still name this call even if others are recorded
  // in between.
  const std::string call = business->identifiers.back();
  // Half a second passes without an answer and nothing rolls back. The icon stays at the drop
  // point, while its record keeps loc-1 until the host confirms.
  scene.Step(0.5f);
  EXPECT_EQ(icon.device()->center(), (engine::Vector2{rc.x, rc.z}));
  EXPECT_EQ(icon.device()->locationID(), "loc-1");
  EXPECT_EQ(Toast(), "");
  // A late answer after the room was rebuilt away does nothing.
  controller->ReloadBuilding(nullptr, true);
  scene.Step(0.02f);
  CreateRoomResponse late;
  late.createdRoom = NativeRoom("Study", "loc-study");
  NativeMethodCenter::OnApiOk(CallbackPayload::WrapValue(call, engine::json::ToJson(late)));
  engine::MainThreadQueue::Instance().Drain();
  EXPECT_FALSE(controller->abstractLayer.buildingModel()->ContainsLocationID("loc-study"));
}

// Covers four combinations: No in the first or the second dialog, for a placed or a menu icon. The
// device keeps loc-1 in each, but a placed icon goes back to its start, while a menu icon is
// reported as discarded.
TEST_F(DeviceDragTest, NoInEitherDialogPutsAPlacedIconBackAndDiscardsAMenuIcon) {
  for (int dialog : {0, 1}) {
    for (bool menu : {false, true}) {
      SCOPED_TRACE(std::to_string(dialog) + (menu ? " menu icon" : " placed icon"));
      alerts->shown.clear();
      results.clear();
      LoadHome();
      DeviceElement& icon = Icon();
      icon.isHoldOnByMenu = menu;
      const engine::Vector3 rc = RoomNamed("Study")->room()->center();
      if (menu) {
        controller->MoveDeviceElement(&icon, {}, FingerGestureState::Began, nullptr);
        // The lamp starts at (2, 3) and Study's middle is (14, 3), so the step is {12, 0, 0}.
        controller->MoveDeviceElement(&icon, {rc.x - 2, 0, rc.z - 3}, FingerGestureState::Executing, nullptr);
        controller->MoveDeviceElement(&icon, {}, FingerGestureState::Ended, nullptr);
      } else {
        DragTo(icon, {rc.x, rc.z});
      }
      ASSERT_EQ(alerts->shown.size(), 1u);
      if (dialog == 1) {
        alerts->shown[0].buttons[1].Callback();
        ASSERT_EQ(alerts->shown.size(), 2u);
      }
      // The second dialog is reached through Yes in the first, so its index equals the value of
      // dialog.
      alerts->shown[static_cast<size_t>(dialog)].buttons[0].Callback();
      EXPECT_EQ(icon.device()->locationID(), "loc-1");
      if (menu) {
        // The room under the drop is still named in the report, unlike a drop outside the rooms,
        // which gives "none".
        EXPECT_EQ(results, std::vector<std::string>{"Study lamp discarded"});
      } else {
        EXPECT_TRUE(results.empty());
        EXPECT_EQ(icon.device()->center(), (engine::Vector2{2, 3}));
      }
    }
  }
}

TEST_F(DeviceDragTest, EachDialogKeepsItsOwnIconAndStartPoint) {
  // Two icons dragged one after the other before the first dialog is answered.
  LoadHome(fixtures::MakeNativeDevice("lamp", "loc-1"), true);
  DeviceElement* fan = &Icon("fan");
  // Both drops land in Hall, x 4 to 8, so two dialogs are open at once. If the start point were
  // held once for both, the fan's (1, 1) would replace the lamp's (2, 3).
  DragTo(Icon(), {6, 3});
  DragTo(*fan, {6, 4});
  ASSERT_EQ(alerts->shown.size(), 2u);
  alerts->shown[0].buttons[0].Callback();  // No for the lamp
  EXPECT_EQ(Icon().device()->center(), (engine::Vector2{2, 3}));
  EXPECT_EQ(fan->device()->center(), (engine::Vector2{6, 4}));
  alerts->shown[1].buttons[0].Callback();
  EXPECT_EQ(fan->device()->center(), (engine::Vector2{1, 1}));
}

TEST_F(DeviceDragTest, RollbackIntoTheLargestRectangleWhenTheStartLeftTheRoom) {
  LoadHome(fixtures::MakeNativeDevice("lamp", ""));
  DeviceElement& icon = Icon();
  RoomController* kitchen = RoomNamed("Kitchen");
  controller->MoveDeviceElement(&icon, {}, FingerGestureState::Began, kitchen);
  // The room shrinks away from the start point during the drag.
  kitchen->room()->Translate({0, 0, 10});
  // Drops the rectangles stored for the old place, so that the rollback works from the moved
  // outline.
  kitchen->room()->setRectangleSegments(std::nullopt);
  controller->MoveDeviceElement(&icon, {30, 0, 30}, FingerGestureState::Executing, kitchen);
  controller->MoveDeviceElement(&icon, {}, FingerGestureState::Ended, kitchen);
  // Kitchen now spans y 10 to 16, so the start (2, 3) lies outside it. The middle of its rectangle
  // is (2, 13), and the tolerance of 0.6 allows for a spot near it.
  EXPECT_NEAR(icon.device()->center().x, 2, 0.6f);
  EXPECT_NEAR(icon.device()->center().y, 13, 0.6f);
  EXPECT_TRUE(AppController::IsInRoom(icon.device()->center(), *kitchen->room()));
}

TEST_F(DeviceDragTest, MenuIconIntoARoomReportsTwiceAddedAndOutsideDiscarded) {
  LoadHome(fixtures::MakeNativeDevice("lamp", ""));
  DeviceElement& icon = Icon();
  icon.isHoldOnByMenu = true;
  controller->MoveDeviceElement(&icon, {}, FingerGestureState::Began, nullptr);
  controller->MoveDeviceElement(&icon, {4, 0, 0}, FingerGestureState::Executing, nullptr);
  controller->MoveDeviceElement(&icon, {}, FingerGestureState::Ended, nullptr);
  // Once from the move, once from the drop: the listener ignores the second.
  EXPECT_EQ(results, (std::vector<std::string>{"Hall lamp added", "Hall lamp added"}));
  results.clear();
  controller->MoveDeviceElement(&icon, {}, FingerGestureState::Began, nullptr);
  // A step of 40 passes the last wall at x = 16 from wherever in the home the icon stands.
  controller->MoveDeviceElement(&icon, {40, 0, 0}, FingerGestureState::Executing, nullptr);
  controller->MoveDeviceElement(&icon, {}, FingerGestureState::Ended, nullptr);
  EXPECT_EQ(results, std::vector<std::string>{"none lamp discarded"});
}

TEST_F(DeviceDragTest, IconRemovedByTheHostMidDragIsIgnored) {
  LoadHome(fixtures::MakeNativeDevice("lamp", ""));
  // Held through a Ref because the icon is still used after the view has removed it.
  engine::Ref<DeviceElement> icon(&Icon());
  controller->MoveDeviceElement(icon.get(), {}, FingerGestureState::Began, RoomNamed("Kitchen"));
  EXPECT_EQ(controller->panningDevice.get(), icon.get());
  View().RemoveDevice(icon.get());
  // Read after the removal. The later step of 4 would reach Hall, so an unchanged centre and an
  // empty Hall show that the drag was ignored.
  const engine::Vector2 parked = icon->device()->center();
  controller->MoveDeviceElement(icon.get(), {4, 0, 0}, FingerGestureState::Executing, RoomNamed("Kitchen"));
  controller->MoveDeviceElement(icon.get(), {}, FingerGestureState::Ended, RoomNamed("Kitchen"));
  EXPECT_FALSE(controller->panningDevice);
  EXPECT_EQ(icon->device()->center(), parked);
  EXPECT_TRUE(RoomNamed("Hall")->room()->GetDevices().empty());
  EXPECT_EQ(controller->lastSelectRoom(), nullptr);
}

TEST_F(DeviceDragTest, LocationLookUps) {
  LoadHome();
  EXPECT_EQ(controller->ExistLocationOfName("Office")->ID(), "loc-office");
  // Study exists as a room but not as a listed location, so this look-up finds nothing, while the
  // room name look-up below does.
  EXPECT_EQ(controller->ExistLocationOfName("Study"), nullptr);
  EXPECT_TRUE(controller->HasExistRoomNameInBuilding("Study"));
  EXPECT_FALSE(controller->HasExistRoomNameInBuilding("Attic"));
  EXPECT_EQ(controller->RoomOfLocationIDMapping().count("loc-2"), 1u);
  EXPECT_EQ(controller->RoomOfLocationNameMapping().at("Kitchen")->associatedLocation()->ID(), "loc-1");

  std::vector<std::string> got;
  auto note = [&](std::shared_ptr<LocationModel> l, std::optional<Error> e) { got.push_back(l->name() + "|" + l->ID() + (e ? "|error" : "")); };
  controller->HandleLocationPanelClickConfirm(nullptr, "Office", note);
  controller->HandleLocationPanelClickConfirm(nullptr, "Attic", note);
  controller->HandleLocationPanelClickConfirm(nullptr, "", note);  // no location without a name
  // Three calls give two callbacks, as the empty name is dropped without one. A known name returns
  // the listed location, and a new one gets a temporary ID, of which just the prefix is compared.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], "Office|loc-office");
  EXPECT_EQ(got[1].rfind("Attic|$_custom_temp_", 0), 0u);
}

TEST_F(DeviceDragTest, SelectingOneIconDeselectsTheOthers) {
  LoadHome(fixtures::MakeNativeDevice("lamp", "loc-1"), true);
  DeviceElement* fan = &Icon("fan");
  Icon().setIsSelected(true);
  // Setting the flag and telling the controller are separate steps here. It is the second
  // notification, for the fan, that has to clear the lamp.
  controller->DeviceElementSelectDidChange(&Icon().gameObject(), true);
  fan->setIsSelected(true);
  controller->DeviceElementSelectDidChange(&fan->gameObject(), true);
  EXPECT_FALSE(Icon().isSelected());
  EXPECT_TRUE(fan->isSelected());
}

}  // namespace
}  // namespace quill::testing
