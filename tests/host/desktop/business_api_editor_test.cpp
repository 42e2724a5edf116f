// The fake host's answers, driven through the module's own bridge calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "host/desktop/fake_host_fixture.h"
#include "host/desktop/sample_data.h"

namespace quill::desktop::testing {
namespace {

using Summary = std::optional<std::string>;

// Issues bridge calls against the desktop fake host and checks the answers, their timing on a
// manual clock, and the rooms and devices left behind. Into turns a typed Result into a printable
// Summary that stays empty until the callback runs, so one optional tells both whether an answer
// came and what it held. Answers arrive through the main-thread queue, so a test has to move time
// with Settle or Frame before reading a Summary. The Summary is captured by reference and must
// outlive the pending call.
template <class T>
std::function<void(Result<T>)> Into(Summary& out, std::function<std::string(const T&)> describe) {
  return [&out, describe](Result<T> result) {
    if (result.IsFailure()) {
      out = "error " + result.error().ToString();
    } else {
      // A success may carry no record. It gets its own text so that it differs both from an error
      // and from a call that was never answered.
      out = result.response() ? describe(*result.response()) : "no record";
    }
  };
}

class BusinessApiEditorTest : public FakeHostTest {
 protected:
  // Looks in the host's own list instead of asking through the bridge, so a check takes no time on
  // the clock and leaves no call pending. Returns null for an unknown ID; tests that dereference
  // the result rely on the device being in the sample table.
  const NativeDevice* SampleDevice(const std::string& id) {
    const auto& devices = host.business->Devices();
    auto it = std::find_if(devices.begin(), devices.end(), [&](const NativeDevice& d) { return d.ID() == id; });
    return it == devices.end() ? nullptr : &*it;
  }
  // Fetches through the bridge and returns a copy of the list. The answered flag catches a fetch
  // that never came back, which would otherwise look like an empty list.
  std::vector<NativeDevice> FetchDevices() {
    std::vector<NativeDevice> devices;
    bool answered = false;
    bridge.FetchDeviceList({}, [&](Result<FetchDeviceResponse> r) {
      answered = true;
      if (r.response()) devices = r.response()->devices;
    });
    // The callback writes to locals of this method, so the delay has to pass before it returns.
    Settle(BusinessApiEditor::kFetchDeviceListDelay);
    EXPECT_TRUE(answered);
    return devices;
  }
  // The caller passes the state the icon showed when it was tapped; it is not looked up from the
  // host. One frame then runs whatever the tap queued.
  void Tap(const std::string& id, DeviceType type, DeviceState state) {
    bridge.OnIconClick(InteractiveDevice{id, type, state});
    Frame();
  }
};

// Every answering operation: what it answers and after how long. The answer must not be there a
// moment before its delay, and must be there (handed on by the bridge) right after it.
TEST_F(BusinessApiEditorTest, EachCallIsAnsweredAfterItsDelayWithItsRecord) {
  struct Case {
    const char* name;
    // Seconds on the manual clock between the call and its answer; 0 means the next frame.
    double delay;
    std::function<void(NativeMethodCenter&, Summary&)> call;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"FetchDeviceList", 0.5,
       [](NativeMethodCenter& b, Summary& s) {
         b.FetchDeviceList({}, Into<FetchDeviceResponse>(s, [](const FetchDeviceResponse& r) {
                             return std::to_string(r.devices.size()) + " devices, first " + r.devices.front().ID();
                           }));
       },
       "28 devices, first device0"},
      {"FetchRoomList", 0,
       [](NativeMethodCenter& b, Summary& s) {
         b.FetchRoomList(Into<FetchRoomResponse>(s, [](const FetchRoomResponse& r) {
           return std::to_string(r.rooms.size()) + " rooms, last " + r.rooms.back().ToString();
         }));
       },
       "30 rooms, last roomName:Room29 roomID:Room29"},
      {"FetchRobotMapList", 0.3,
       [](NativeMethodCenter& b, Summary& s) {
         b.FetchRobotMapList({"device4", true}, Into<FetchRobotMapResponse>(s, [](const FetchRobotMapResponse& r) {
                               // Each ID is followed by a space, so the expected text ends in one
                               // too.
                               std::string ids;
                               for (const auto& m : r.maps) ids += m.mapID + " ";
                               return ids;
                             }));
       },
       "1688720213 22222222 33333 "},
      {"CreateNativeRoom", 0,
       [](NativeMethodCenter& b, Summary& s) {
         b.CreateNativeRoom({"Study"}, Into<CreateRoomResponse>(
                                           s, [](const CreateRoomResponse& r) { return r.createdRoom.ToString(); }));
       },
       "roomName:Study roomID:NewID30"},
      {"DeleteNativeRoom", 0,
       [](NativeMethodCenter& b, Summary& s) {
         b.DeleteNativeRoom({"Room5"}, Into<DeleteRoomResponse>(
                                           s, [](const DeleteRoomResponse& r) { return r.deletedRoom.ToString(); }));
       },
       "roomName:Room5 roomID:Room5"},
      {"RenameNativeRoom", 0,
       [](NativeMethodCenter& b, Summary& s) {
         b.RenameNativeRoom({"Room7", "厨房"}, Into<RenameRoomResponse>(s, [](const RenameRoomResponse& r) {
                              return r.renamedRoom.ToString();
                            }));
       },
       "roomName:厨房 roomID:Room7"},
      {"SetDeviceState", 0.5,
       [](NativeMethodCenter& b, Summary& s) {
         SetDeviceStateRequest request;
         // No device is called "nope". The answer lists the devices that were moved and leaves
         // that one out, giving "device2 device6 " without an error.
         request.changeLocationCommand = {"Room2", {"device2", "nope", "device6"}};
         b.SetDeviceState(request, Into<SetDeviceStateResponse>(s, [](const SetDeviceStateResponse& r) {
                            std::string ids;
                            for (const auto& id : r.deviceIDs) ids += id + " ";
                            return ids;
                          }));
       },
       "device2 device6 "},
      {"RefreshData", 0.5,
       [](NativeMethodCenter& b, Summary& s) {
         b.RefreshData(Into<RefreshSate>(s, [](const RefreshSate& r) {
           // The two flags print as digits, so "01" means hasExecuted is false and isAllSucceed is
           // true.
           return std::to_string(r.hasExecuted) + std::to_string(r.isAllSucceed) + " " + r.msg;
         }));
       },
       "01 Refresh complite!"},
      {"SaveBuilding", 1.0,
       [](NativeMethodCenter& b, Summary& s) {
         b.SaveBuilding({"user123", "family123", "/tmp/x.json", 3},
                        Into<SaveBuildingResponse>(s, [](const SaveBuildingResponse& r) { return r.savedVersion; }));
       },
       "succeed_sha256"},
  };
  // The rows share one host and run in order. The count of 30 rooms holds only because the room
  // fetch comes before the create, and NewID30 only because no room was created earlier.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Summary got;
    c.call(bridge, got);
    // Even a call without a delay must answer later, from the queue, so callers never see their
    // callback run before the call returns.
    EXPECT_FALSE(got) << "answered inside the call";
    if (c.delay > 0) {
      // Stops 10 ms short of the delay, at 0.49 s for a delay of 0.5 s. The two empty frames give
      // an early answer time to travel through the bridge, so it would show up here.
      Frame(c.delay - 0.01);
      Frame();
      Frame();
      EXPECT_FALSE(got) << "answered before its delay";
      // Adds the missing 10 ms, which brings the clock to the full delay.
      Settle(0.01);
    } else {
      Frame();
    }
    EXPECT_EQ(got, c.expected);
  }
  // An answered call must give up its pending entry, otherwise entries would pile up with every
  // call.
  EXPECT_EQ(NativeMethodCenter::PendingCount(), 0u);
}

TEST_F(BusinessApiEditorTest, CallsThatAnswerNothingLeaveNoAnswer) {
  // Taken as a baseline, so the check is that these calls add no entry that would wait forever.
  const size_t before = NativeMethodCenter::PendingCount();
  bridge.OnIconLongClick({"device3", DeviceType::Light, DeviceState::OFF});
  bridge.OnSelectAreaChanged({});
  bridge.OnLoadBuildingComplete({true, true, 0});
  bridge.SaveBuildingSnapshot({});
  bridge.LoadOldBuildingModel({2});
  host.business->OnEnterEditMode();
  host.business->OnExitEditMode();
  // Two seconds is longer than the slowest answer in the table above, which takes 1.0, so a late
  // answer would have arrived by now.
  Settle(2.0);
  EXPECT_EQ(NativeMethodCenter::PendingCount(), before);
  EXPECT_TRUE(controller.deviceUpdates.empty());
}

// Held save answers wait for their release, in the order asked for; refused ones are errors.
TEST_F(BusinessApiEditorTest, SaveAnswersCanBeHeldReleasedInAnyOrderOrRefused) {
  auto save = [&](Summary& out, int version) {
    bridge.SaveBuilding({"user123", "family123", "/tmp/x.json", version},
                        Into<SaveBuildingResponse>(out, [](const SaveBuildingResponse& r) { return r.savedVersion; }));
  };
  host.business->SetSaveAnswers(BusinessApiEditor::SaveAnswers::Held);
  Summary first, second, third;
  save(first, 1);
  save(second, 2);
  save(third, 3);
  // Three times the usual delay rules out an answer that is merely slow.
  Settle(BusinessApiEditor::kSaveBuildingDelay * 3);
  EXPECT_FALSE(first || second || third) << "a held answer came on its own";
  EXPECT_EQ(host.business->heldSaves(), 3u);
  // The first argument picks the end of the held list: true releases the newest save, false the
  // oldest. With saves 1, 2 and 3 held, the three releases here answer 3, then 1, then 2.
  ASSERT_TRUE(host.business->ReleaseHeldSave(true));
  Frame();
  EXPECT_EQ(third, "succeed_sha256");
  EXPECT_FALSE(first || second);
  // The second argument turns the released answer into an error, here for the oldest save.
  ASSERT_TRUE(host.business->ReleaseHeldSave(false, true));
  Frame();
  ASSERT_TRUE(first);
  // Into puts "error " in front of the error's own text, so only the message part is searched for.
  EXPECT_NE(first->find("save refused"), std::string::npos) << *first;
  ASSERT_TRUE(host.business->ReleaseHeldSave(false));
  Frame();
  EXPECT_EQ(second, "succeed_sha256");
  // All three saves are released by now, and a release with nothing held reports false.
  EXPECT_FALSE(host.business->ReleaseHeldSave(false));

  host.business->SetSaveAnswers(BusinessApiEditor::SaveAnswers::Refused);
  Summary refused;
  save(refused, 4);
  // A refused save needs no release; its error comes by itself within the usual save delay.
  Settle(BusinessApiEditor::kSaveBuildingDelay);
  ASSERT_TRUE(refused);
  EXPECT_NE(refused->find("save refused"), std::string::npos) << *refused;
  EXPECT_EQ(NativeMethodCenter::PendingCount(), 0u);
}

// Walks one host through creates and deletes, each step depending on the rooms left by the one
// before. New IDs have to come from a number that only grows, not from the current room count.
TEST_F(BusinessApiEditorTest, RoomsKeepNamesUniqueAndNewIdsNeverRepeat) {
  Summary got;
  bridge.FetchRoomList(
      Into<FetchRoomResponse>(got, [](const FetchRoomResponse& r) { return std::to_string(r.rooms.size()); }));
  Frame();
  EXPECT_EQ(got, "30");

  // Runs one create to its end and returns the new ID or the error text. The frame must run before
  // the return because the callback writes to the local Summary.
  auto create = [&](const std::string& name) {
    Summary s;
    bridge.CreateNativeRoom(
        {name}, Into<CreateRoomResponse>(s, [](const CreateRoomResponse& r) { return r.createdRoom.roomID; }));
    Frame();
    return s.value_or("no answer");
  };
  auto remove = [&](const std::string& id) {
    Summary s;
    bridge.DeleteNativeRoom(
        {id}, Into<DeleteRoomResponse>(s, [](const DeleteRoomResponse& r) { return r.deletedRoom.roomID; }));
    Frame();
    // "no answer" keeps a call that stayed silent apart from one that answered with an empty ID,
    // which the unknown-room case below expects.
    return s.value_or("no answer");
  };

  // Room3 is among the 30 sample rooms, so the name is taken and the create is refused.
  EXPECT_EQ(create("Room3"), "error Error code:-2 message:不能创建同名的Location");
  // The refused create used up no number: after 30 rooms, the first new ID is still 30.
  EXPECT_EQ(create("Study"), "NewID30");
  // A delete brings the count back down; the next ID still moves on.
  EXPECT_EQ(remove("Room0"), "Room0");
  // There are 30 rooms again here, so an ID built from the count would be NewID30 a second time,
  // while that room still exists.
  EXPECT_EQ(create("Hall"), "NewID31");
  EXPECT_EQ(remove("NewID30"), "NewID30");
  // NewID30 is free now, but a freed number is not handed out again.
  EXPECT_EQ(create("Attic"), "NewID32");

  // Deleting an ID no room has answers an empty room and changes nothing.
  const auto roomsBefore = host.business->Rooms();
  EXPECT_EQ(remove("no-such-room"), "");
  EXPECT_EQ(host.business->Rooms(), roomsBefore);

  std::vector<std::string> ids;
  for (const auto& room : host.business->Rooms()) ids.push_back(room.roomID);
  // Sorting puts equal IDs next to each other, so adjacent_find reaches the end only when all are
  // different.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
}

TEST_F(BusinessApiEditorTest, RenamingAnUnknownRoomAnswersAnEmptyRoom) {
  Summary got;
  bridge.RenameNativeRoom({"no-such-room", "X"}, Into<RenameRoomResponse>(got, [](const RenameRoomResponse& r) {
                            return r.renamedRoom.ToString();
                          }));
  Frame();
  // Both fields are blank and there is no "error" in front: the call succeeds with an empty
  // record, and the requested name X is not echoed back.
  EXPECT_EQ(got, "roomName: roomID:");
}

TEST_F(BusinessApiEditorTest, MovedDeviceAnswersAfterHalfASecondAndStaysMoved) {
  Summary got;
  SetDeviceStateRequest request;
  request.changeLocationCommand = {"Room2", {"device1"}};
  bridge.SetDeviceState(request, Into<SetDeviceStateResponse>(got, [](const SetDeviceStateResponse& r) {
                          return r.deviceIDs.size() == 1 ? r.deviceIDs[0] : "wrong count";
                        }));
  // The clock stands at 0.49 here, and the next Settle brings it to 0.50, so the two checks
  // enclose the moment of the answer.
  Settle(0.49);
  EXPECT_FALSE(got);
  Settle(0.01);
  EXPECT_EQ(got, "device1");

  // A fresh fetch shows that the move was stored in the host and not just repeated in the answer.
  const auto devices = FetchDevices();
  auto device1 =
      std::find_if(devices.begin(), devices.end(), [](const NativeDevice& d) { return d.ID() == "device1"; });
  ASSERT_NE(device1, devices.end());
  EXPECT_EQ(device1->locationID, "Room2");
}

TEST_F(BusinessApiEditorTest, ARequestWithoutAMoveCommandIsNeverAnswered) {
  // Called on the host directly with raw text, because the bridge's typed request could not carry
  // text that isn't JSON. The first text is readable but holds no move; the second cannot be read.
  host.business->SetDeviceState("id-1", "{}");
  host.business->SetDeviceState("id-2", "not json");
  Settle(1.0);
  // A real move answers after 0.5 s. After a full second the queue is empty, so no answer is
  // waiting either.
  EXPECT_EQ(engine::MainThreadQueue::Instance().Pending(), 0u);
  // The broken one is logged, not silently dropped.
  EXPECT_TRUE(std::any_of(logLines.begin(), logLines.end(), [](const std::string& line) {
    return line.find("SetDeviceState: unreadable request not json") != std::string::npos;
  }));
}

TEST_F(BusinessApiEditorTest, TappedLightTogglesAndIsReportedAsAHostUpdate) {
  ASSERT_EQ(SampleDevice("device8")->state, DeviceState::ON);
  Tap("device8", DeviceType::Light, DeviceState::ON);
  EXPECT_EQ(SampleDevice("device8")->state, DeviceState::OFF);
  Tap("device8", DeviceType::Light, DeviceState::OFF);
  EXPECT_EQ(SampleDevice("device8")->state, DeviceState::ON);

  // Two taps give two separate updates, each holding just the tapped device and not asking for the
  // device list caches to be refreshed.
  ASSERT_EQ(controller.deviceUpdates.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_EQ(controller.deviceUpdates[i].devices.size(), 1u);
    EXPECT_EQ(controller.deviceUpdates[i].devices[0].ID(), "device8");
    EXPECT_FALSE(controller.deviceUpdates[i].forceRefreshDeviceListCaches);
  }
  // Each update keeps the state as of its own tap. The first still says OFF although the device
  // has since gone back to ON.
  EXPECT_EQ(controller.deviceUpdates[0].devices[0].state, DeviceState::OFF);
  EXPECT_EQ(controller.deviceUpdates[1].devices[0].state, DeviceState::ON);
}

// Taps sample devices in different conditions and counts the updates over the whole test, so the
// order and number of taps matter to the totals below.
TEST_F(BusinessApiEditorTest, TappedDevicesFollowTheirStates) {
  // The ON plug turns OFF.
  Tap("device2", DeviceType::Plug, DeviceState::ON);
  EXPECT_EQ(SampleDevice("device2")->state, DeviceState::OFF);

  // The ON sensor with a critical alarm turns OFF and its alarm clears.
  Tap("device1", DeviceType::Sensor, DeviceState::ON);
  EXPECT_EQ(SampleDevice("device1")->alarm, AlarmState::NO_ALARM);

  // The low-battery robot: ON -> OFF keeps the mark, OFF -> ON clears it.
  Tap("device4", DeviceType::Robot, DeviceState::ON);
  EXPECT_EQ(SampleDevice("device4")->state, DeviceState::OFF);
  EXPECT_TRUE(SampleDevice("device4")->batteryInfo->isLowBattery);
  Tap("device4", DeviceType::Robot, DeviceState::OFF);
  EXPECT_EQ(SampleDevice("device4")->state, DeviceState::ON);
  EXPECT_FALSE(SampleDevice("device4")->batteryInfo->isLowBattery);

  // Devices without battery data turn ON and still have none (there is no mark to clear).
  for (const char* id : {"device0", "device20", "device50", "device51", "device52"}) {
    SCOPED_TRACE(id);
    const NativeDevice* device = SampleDevice(id);
    // Checked before the tap, so the check after it proves that turning ON did not create battery
    // data.
    ASSERT_FALSE(device->batteryInfo);
    Tap(id, device->deviceType, DeviceState::OFF);
    EXPECT_EQ(SampleDevice(id)->state, DeviceState::ON);
    EXPECT_FALSE(SampleDevice(id)->batteryInfo);
  }
  // One update per tap so far: the plug 1, the sensor 1, the robot 2 and the five devices in the
  // loop, 9 in all.
  EXPECT_EQ(controller.deviceUpdates.size(), 9u);

  // An unknown device: nothing happens.
  Tap("device99", DeviceType::Plug, DeviceState::ON);
  EXPECT_EQ(controller.deviceUpdates.size(), 9u);
  EXPECT_FALSE(host.alerts->Latest());
}

// Follows one removal from tap to deletion: the tap raises an alert, the confirm button queues the
// delete, and the next frame carries it out.
TEST_F(BusinessApiEditorTest, OfflineCameraAsksToBeRemovedAndConfirmQueuesTheRemoval) {
  Tap("device5", DeviceType::Camera, DeviceState::OFF_LINE);
  // An offline device does not toggle. The tap still sends an update, with the state unchanged.
  EXPECT_EQ(SampleDevice("device5")->state, DeviceState::OFF_LINE);
  ASSERT_EQ(controller.deviceUpdates.size(), 1u);
  EXPECT_EQ(controller.deviceUpdates[0].devices[0].state, DeviceState::OFF_LINE);

  const auto alert = host.alerts->Latest();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->messageText, "设备离线是否移除设备？");
  const auto strings = LiveStringTable::Instance().Get();
  // The titles come from the live string table, so the test reads them from there too. Index 0 is
  // cancel and index 1 is confirm, which the presses rely on.
  EXPECT_EQ(alert->buttonTitles, (std::vector<std::string>{strings->cancel, strings->confirm}));
  // The confirm button is red, with full red and no green, while the cancel button has no red in
  // it.
  EXPECT_EQ(alert->widgets[1].titleColor.r, 1);
  EXPECT_EQ(alert->widgets[1].titleColor.g, 0);
  EXPECT_EQ(alert->widgets[0].titleColor.r, 0);

  ASSERT_TRUE(host.alerts->Press(alert->id, 1));
  EXPECT_TRUE(controller.deletedDevices.empty()) << "the removal is queued, not run inside the press";
  Frame();
  EXPECT_EQ(controller.deletedDevices, std::vector<std::string>{"device5"});
  EXPECT_FALSE(host.alerts->Latest());
}

TEST_F(BusinessApiEditorTest, CancellingTheRemoveAlertRemovesNothing) {
  Tap("device19", DeviceType::Camera, DeviceState::OFF_LINE);
  const auto alert = host.alerts->Latest();
  ASSERT_TRUE(alert);
  ASSERT_TRUE(host.alerts->Press(alert->id, 0));
  // Gives a removal queued by mistake the chance to run before the list is checked.
  Frame();
  EXPECT_TRUE(controller.deletedDevices.empty());
}

TEST_F(BusinessApiEditorTest, IconsAreCopiedOnTheFirstFetchAfterAContextAndAgainWhenItChanges) {
  const auto a = folder.path() / "icons-a";
  const auto b = folder.path() / "icons-b";
  FetchDevices();  // no context yet: nothing to copy into
  EXPECT_FALSE(std::filesystem::exists(a));

  // Set on the controller directly, with no update command sent, so it is simply the current
  // context when the next fetch comes.
  controller.current = SampleDashboardContext(folder.path());
  controller.current->deviceIconCacheDirectory = a.string();
  FetchDevices();
  for (const std::string& name : SampleIconFiles()) EXPECT_TRUE(std::filesystem::exists(a / name)) << name;

  // A copy removed after the first fetch is not copied again for the same context...
  std::filesystem::remove(a / "hub.png");
  FetchDevices();
  EXPECT_FALSE(std::filesystem::exists(a / "hub.png"));
  // ...but a new context gets every icon again, in the same folder or a new one.
  controller.current->floorPlanVersion = "654321";
  FetchDevices();
  EXPECT_TRUE(std::filesystem::exists(a / "hub.png"));
  controller.current->deviceIconCacheDirectory = b.string();
  FetchDevices();
  for (const std::string& name : SampleIconFiles()) EXPECT_TRUE(std::filesystem::exists(b / name)) << name;
}

TEST_F(BusinessApiEditorTest, SampleDevicesFollowTheSampleTable) {
  const auto devices = FetchDevices();
  ASSERT_EQ(devices.size(), 28u);
  for (const NativeDevice& d : devices) {
    // "device" is six characters long, so substr(6) leaves the number: device15 must have
    // testMIC15.
    EXPECT_EQ(d.deviceMIC, "testMIC" + d.ID().substr(6));
    EXPECT_EQ(d.locationName, "房间" + d.locationID.value_or(""));
    EXPECT_TRUE(d.isSupportIoTCloud);
  }
  // Returns a copy and does not check for a missing ID, so it may be used only with IDs that are
  // in the table.
  auto byId = [&](const std::string& id) {
    return *std::find_if(devices.begin(), devices.end(), [&](const NativeDevice& d) { return d.ID() == id; });
  };
  EXPECT_EQ(byId("device3").iconOn, "light.png");
  EXPECT_EQ(byId("device3").iconOff, "lightOff.png");
  EXPECT_EQ(byId("device4").iconOff, "root_robot.png");
  // Accepts a missing icon as well as a blank one.
  EXPECT_EQ(byId("device13").iconOn.value_or(""), "");
  EXPECT_TRUE(byId("device52").isShared);
  EXPECT_EQ(byId("device0").cornerMarkType, CornerMarkType::BlueTooth);

  DataOfSensor sensor;
  // deviceData is JSON text whose fields depend on the kind of device, so each text is read into
  // the matching type. A failed read stops the test before the fields are compared.
  ASSERT_TRUE(engine::json::FromJson(byId("device1").deviceData.value_or(""), sensor));
  EXPECT_EQ(sensor.temperature, 38.5f);
  // The f suffix matters: 0.1 as a double is a different number from 0.1 as a float, and the exact
  // comparison would fail.
  EXPECT_EQ(sensor.humidityException, 0.1f);
  DataOfLight spot;
  ASSERT_TRUE(engine::json::FromJson(byId("device15").deviceData.value_or(""), spot));
  EXPECT_EQ(spot.lightType, LightType::SpotLight);
}

}  // namespace
}  // namespace quill::desktop::testing
