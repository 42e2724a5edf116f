// The seventeen app-to-host operations: Java method, argument shape, call shape and logging.
#include "host_fakes.h"

namespace quill::testing {
namespace {

// Which arguments reach the host. It decides the expected call text and whether the log line ends
// with the JSON.
enum class Args { IdAndJson, IdOnly, None };
// Registered calls leave one pending entry that waits for an answer. FireAndForget calls go
// through the center but leave none. Direct calls skip the center and go straight to the business
// service.
enum class Shape { Registered, FireAndForget, Direct };

struct Operation {
  const char* javaMethod;
  Args args;
  Shape shape;
  const char* logPrefix;  // the Common log line the call writes; null: none
  // Compared as exact text, so key order and number form count; empty where no JSON is sent.
  std::string json;       // the request JSON the host receives
  // Makes the one call under test; the Direct rows ignore the center they are given.
  std::function<void(NativeMethodCenter&)> call;
};

// Adds nothing to HostTest; it gives these tests their own suite name.
class Operations : public HostTest {};

// A row's position is its slot number, so a new operation must be inserted at the place it has in
// kBusinessJavaMethods.
TEST_F(Operations, AllSeventeenInSlotOrder) {
  // Shared by the click and long click rows, which copy it into their lambdas. Light and ON show
  // up as 4 and 2 in the expected JSON.
  InteractiveDevice tapped{"dev1", DeviceType::Light, DeviceState::ON};
  // FLOOR is written as selectArea 1.
  SelectAreaChangeRequest area{AreaType::FLOOR, "f1", "F1", {"a", "b"}};
  BuildingSnapshot snapshot{"u", "f", {BuildingSnapshot::Floor{0, "F1", {{"Living", "loc1", {"d1"}}}}}};
  const std::vector<Operation> table = {
      {"fetchAllDeviceList", Args::IdAndJson, Shape::Registered, "Quill Call Zent.DashBoard.FetchDeviceRequest ",
       R"({"fromCacheOnly":true})",
       [](NativeMethodCenter& c) { c.FetchDeviceList({true}, [](auto) {}); }},
      {"fetchAllRoomList", Args::IdOnly, Shape::Registered, "FetchRoomList ", "",
       [](NativeMethodCenter& c) { c.FetchRoomList([](auto) {}); }},
      {"fetchRobotMapList", Args::IdAndJson, Shape::Registered, "Quill Call Zent.DashBoard.FetchRobotMapRequest ",
       R"({"deviceID":"robot","needMapPreview":true})",
       [](NativeMethodCenter& c) { c.FetchRobotMapList({"robot"}, [](auto) {}); }},
      {"createRoom", Args::IdAndJson, Shape::Registered, "Quill Call Zent.DashBoard.CreateRoomRequest ",
       R"({"roomName":"Kitchen"})", [](NativeMethodCenter& c) { c.CreateNativeRoom({"Kitchen"}, [](auto) {}); }},
      {"deleteRoom", Args::IdAndJson, Shape::Registered, "Quill Call Zent.DashBoard.DeleteRoomRequest ",
       R"({"deleteRoomID":"r9"})", [](NativeMethodCenter& c) { c.DeleteNativeRoom({"r9"}, [](auto) {}); }},
      {"renameNativeRoom", Args::IdAndJson, Shape::Registered, "Quill Call Zent.DashBoard.RenameRoomRequest ",
       R"({"roomID":"r1","name":"Den"})", [](NativeMethodCenter& c) { c.RenameNativeRoom({"r1", "Den"}, [](auto) {}); }},
      {"setDeviceState", Args::IdAndJson, Shape::Registered, "Quill Call Zent.DashBoard.SetDeviceStateRequest ",
       R"({"changeLocationCommand":{"targetLocationID":"loc","deviceIDs":["d1","d2"]}})",
       [](NativeMethodCenter& c) {
         c.SetDeviceState({ChangeDeviceLocationCommand("loc", {"d1", "d2"})}, [](auto) {});
       }},
      {"onIconClick", Args::IdAndJson, Shape::FireAndForget,
       "Quill Call WithoutResponse Zent.DashBoard.InteractiveDevice ",
       R"({"deviceID":"dev1","deviceType":4,"currentState":2})",
       [tapped](NativeMethodCenter& c) { c.OnIconClick(tapped); }},
      {"OnIconLongClick", Args::IdAndJson, Shape::FireAndForget,
       "Quill Call WithoutResponse Zent.DashBoard.InteractiveDevice ",
       R"({"deviceID":"dev1","deviceType":4,"currentState":2})",
       [tapped](NativeMethodCenter& c) { c.OnIconLongClick(tapped); }},
      {"onEnterEditMode", Args::None, Shape::Direct, nullptr, "",
       [](NativeMethodCenter&) { MultiPlatformApiFactory::GetBusinessApi()->OnEnterEditMode(); }},
      {"onExitEditMode", Args::None, Shape::Direct, nullptr, "",
       [](NativeMethodCenter&) { MultiPlatformApiFactory::GetBusinessApi()->OnExitEditMode(); }},
      {"onLoadBuildingComplete", Args::IdAndJson, Shape::FireAndForget,
       "Quill Call WithoutResponse Zent.DashBoard.LoadBuildingResult ",
       R"({"hasBuildingInfo":true,"isSucceed":true,"useTime":0})",
       [](NativeMethodCenter& c) { c.OnLoadBuildingComplete({true, true, 0}); }},
      {"onSelectAreaChanged", Args::IdAndJson, Shape::FireAndForget,
       "Quill Call WithoutResponse Zent.DashBoard.SelectAreaChangeRequest ",
       R"({"selectArea":1,"areaId":"f1","areaName":"F1","deviceIds":["a","b"]})",
       [area](NativeMethodCenter& c) { c.OnSelectAreaChanged(area); }},
      {"refreshData", Args::IdOnly, Shape::Registered, "Quill Call: ", "",
       [](NativeMethodCenter& c) { c.RefreshData([](auto) {}); }},
      {"saveBuildingSnapshot", Args::IdAndJson, Shape::FireAndForget,
       "Quill Call WithoutResponse Zent.DashBoard.BuildingSnapshot ",
       R"({"userId":"u","familyId":"f","floors":[{"index":0,"name":"F1","rooms":[{"name":"Living","location":"loc1","deviceIds":["d1"]}]}]})",
       [snapshot](NativeMethodCenter& c) { c.SaveBuildingSnapshot(snapshot); }},
      {"saveBuilding", Args::IdAndJson, Shape::Registered, "Quill Call Zent.DashBoard.SaveBuildingRequest ",
       R"({"userId":"u","familyId":"f","filePath":"/p.json.temp","version":3})",
       [](NativeMethodCenter& c) { c.SaveBuilding({"u", "f", "/p.json.temp", 3}, [](auto) {}); }},
      {"loadOldBuilding", Args::IdAndJson, Shape::FireAndForget,
       "Quill Call WithoutResponse Zent.DashBoard.LoadOldBuildingRequest ", R"({"version":7})",
       [](NativeMethodCenter& c) { c.LoadOldBuildingModel({7}); }},
  };
  // Stops the test here, since the loop uses the row index to read kBusinessJavaMethods.
  ASSERT_EQ(table.size(), 17u);

  for (size_t slot = 0; slot < table.size(); ++slot) {
    const Operation& op = table[slot];
    // Adds the method name to any failure below, as all rows share the same checks.
    SCOPED_TRACE(op.javaMethod);
    EXPECT_STREQ(MultiPlatformApi::kBusinessJavaMethods[slot], op.javaMethod);
    // Each row must see only its own call and log line, or the size checks below would count those
    // of earlier rows.
    business->calls.clear();
    business->identifiers.clear();
    events->Clear();
    // Taken anew per row because the table's calls are never answered: the first seven rows are
    // all Registered, so by the eighth row seven of them are still waiting.
    const size_t pendingBefore = NativeMethodCenter::PendingCount();

    op.call(center);

    // Fatal on a mismatch, because the next line reads the first entry.
    ASSERT_EQ(business->calls.size(), 1u);
    const std::string& call = business->calls[0];
    // The center picks the identifier, so the expected texts are built from the one recorded. A
    // Direct row records none and gets an empty string.
    const std::string id = business->identifiers.empty() ? "" : business->identifiers[0];
    switch (op.args) {
      // For the createRoom row this wants createRoom|, then the identifier, then
      // |{"roomName":"Kitchen"}.
      case Args::IdAndJson: EXPECT_EQ(call, std::string(op.javaMethod) + "|" + id + "|" + op.json); break;
      case Args::IdOnly: EXPECT_EQ(call, std::string(op.javaMethod) + "|" + id); break;
      case Args::None: EXPECT_EQ(call, op.javaMethod); break;
    }
    // Checks the rise rather than the total; FireAndForget and Direct rows must add nothing.
    EXPECT_EQ(NativeMethodCenter::PendingCount(), pendingBefore + (op.shape == Shape::Registered ? 1 : 0));
    if (op.shape == Shape::Registered) {
      // The identifier sent to the host has to be the registered one, since the answer is matched
      // to its request by it.
      EXPECT_TRUE(NativeMethodCenter::IsPending(id));
    }

    const auto logs = events->logs();
    if (!op.logPrefix) {
      // A row with no prefix must write no log line at all, and the checks after this would have
      // nothing to read.
      EXPECT_TRUE(logs.empty());
      continue;
    }
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].request.tag, "Common");
    EXPECT_EQ(logs[0].request.type, 3);
    // The prefixes already end in a blank, so the identifier follows directly. The deleteRoom row
    // wants its prefix, the identifier, a blank and {"deleteRoomID":"r9"}; the refreshData row
    // wants "Quill Call: " and the identifier, with nothing after.
    std::string want = std::string(op.logPrefix) + id;
    if (op.args == Args::IdAndJson) want += " " + op.json;
    EXPECT_EQ(logs[0].request.message, want);
  }
}

TEST_F(Operations, WithoutABusinessServiceTheCallStaysRegisteredAndIsLogged) {
  // Takes out the service SetUp installed, while the event service stays so the message can still
  // be recorded.
  MultiPlatformApiFactory::SetBusinessApi(nullptr);
  const size_t before = NativeMethodCenter::PendingCount();
  center.RefreshData([](auto) {});
  // The request is registered even though no host received it, so its entry is still there after
  // the call returns.
  EXPECT_EQ(NativeMethodCenter::PendingCount(), before + 1);
  EXPECT_TRUE(events->Contains("no business service"));
}

// The three requests run one after another, each answered before the next is made; the texts are
// compared only once the queue has been drained.
TEST_F(Operations, EveryAnsweredCallParsesItsRecord) {
  // One answered call per response type, answered with a full record, read back in full.
  std::vector<std::string> got;
  // The callbacks hold got by reference, so they must run while this test is still on the stack.
  // The at() calls throw on a missing element instead of reading past the end.
  center.FetchRoomList([&](Result<FetchRoomResponse> r) {
    got.push_back(r.response()->rooms.at(1).roomName);
  });
  // The last identifier belongs to the request just made, so the answer has to come before another
  // request is sent.
  NativeMethodCenter::OnApiOk(
      Ok(business->identifiers.back(), R"({"rooms":[{"roomName":"A","roomID":"1"},{"roomName":"B","roomID":"2"}]})"));
  center.SetDeviceState({}, [&](Result<SetDeviceStateResponse> r) { got.push_back(r.response()->deviceIDs.at(0)); });
  NativeMethodCenter::OnApiOk(Ok(business->identifiers.back(), R"({"deviceIDs":["device1"]})"));
  center.FetchRobotMapList({"r"}, [&](Result<FetchRobotMapResponse> r) {
    // The cast gives "129" whatever number type the size uses; to_string on a floating value would
    // add decimals.
    got.push_back(std::to_string(static_cast<int>(r.response()->maps.at(0).mapSize.x)));
  });
  NativeMethodCenter::OnApiOk(Ok(business->identifiers.back(), R"({"maps":[{"mapID":"1","mapSize":{"x":129,"y":158}}]})"));
  // The callbacks' results are checked only after this, when queued work has run.
  Drain();
  // Also fixes the order: the callbacks ran in the order the answers came in.
  EXPECT_EQ(got, (std::vector<std::string>{"B", "device1", "129"}));
}

}  // namespace
}  // namespace quill::testing
