// The pre-save checks of one floor, the scheduler's single report, and the re-evaluation of the
// outcome as the user edits (undo and redo included).
#include <gtest/gtest.h>

#include "model/support/building_fixtures.h"
#include "store_test_support.h"

namespace quill::store_testing {
namespace {

using fixtures::MakeRectRoom;

// The host's view of the rooms: the names Kitchen and Bedroom are taken, under K1 and B1. The
// expected outcomes below rest on these two entries.
FetchRoomResponse HostRooms() {
  FetchRoomResponse rooms;
  rooms.rooms = {NativeRoom("Kitchen", "K1"), NativeRoom("Bedroom", "B1")};
  return rooms;
}

// A saved floor with the Kitchen bound to K1, and the floor being edited (same ID) built from it.
struct FloorPair {
  std::shared_ptr<FloorModel> saved;
  std::shared_ptr<FloorModel> edited;
};
FloorPair KitchenFloor() {
  FloorPair pair;
  pair.saved = std::make_shared<FloorModel>();
  pair.saved->name = "F1";
  pair.saved->rooms.push_back(MakeRectRoom(0, 0, 4, 4, "Kitchen", "K1"));
  // The JSON round trip yields a separate object with the same ID, so editing one floor leaves the
  // other as it was.
  pair.edited = ReadFloorJson(FloorToJson(*pair.saved));
  return pair;
}

// `reports` counts the completion calls, so a test can tell a missing or repeated report from a
// wrong result.
struct CheckOutcome {
  bool ok = false;
  int reports = 0;
  FloorCheckResults results;
};
// The completion writes to a local by reference and the result is returned straight after Check,
// so this helper fits only checkers that report before Check returns. The test with LateChecker
// drives the scheduler itself for that reason.
CheckOutcome RunChecks(const FloorCheckContext& context) {
  CheckOutcome outcome;
  FloorCheckerScheduler scheduler;
  scheduler.Check(context, [&](bool ok, const FloorCheckResults& results) {
    outcome.ok = ok;
    outcome.results = results;
    ++outcome.reports;
  });
  return outcome;
}

// Each case edits a fresh pair, runs the checks and compares the verdict, the result types in
// order, the first message and the first room's location ID. A Warning leaves the verdict true; an
// Error turns it false.
TEST(FloorCheckTest, FindingsTable) {
  struct Case {
    const char* name;
    std::function<void(FloorPair&)> edit;
    bool ok;
    std::vector<FloorCheckResult::AbnormalType> types;
    const char* message;         // of the first result ("" for none)
    const char* boundLocationID;  // the first room's location afterwards ("" to skip)
  };
  using T = FloorCheckResult::AbnormalType;
  const Case cases[] = {
      {"unchanged", [](FloorPair&) {}, true, {}, "", "K1"},
      {"empty floor", [](FloorPair& p) { p.edited->rooms.clear(); p.edited->name = "F2"; }, false, {T::Error},
       "[F2] No rooms added. Unable to save.", ""},
      {"drawn room named like a host room is bound",
       [](FloorPair& p) {
         // With the saved rooms cleared, no saved room holds K1. The drawn Kitchen then matches
         // the host's Kitchen by name, and its generated ID is replaced by K1.
         p.saved->rooms.clear();
         p.edited->rooms = {MakeRectRoom(0, 0, 4, 4, "Kitchen", LocationModel::GenerateCustomCreateLocationID())};
       },
       true, {}, "", "K1"},
      {"drawn room with a free name stays app-made",
       [](FloorPair& p) {
         // No host room is called Study, so there is nothing to bind to and no finding is
         // expected.
         p.saved->rooms.clear();
         p.edited->rooms = {MakeRectRoom(0, 0, 4, 4, "Study", LocationModel::GenerateCustomCreateLocationID())};
       },
       true, {}, "", ""},
      {"renamed to a free name",
       [](FloorPair& p) { p.edited->rooms[0]->setAssociatedLocation(std::make_shared<LocationModel>("Pantry", "K1")); },
       true, {T::Warning}, "warning", "K1"},
      {"renamed to a taken name",
       [](FloorPair& p) { p.edited->rooms[0]->setAssociatedLocation(std::make_shared<LocationModel>("Bedroom", "K1")); },
       false, {T::Error}, "[Bedroom] Name already exists. Please modify.", "K1"},
      {"location the host does not know",
       [](FloorPair& p) { p.edited->rooms = {MakeRectRoom(0, 0, 4, 4, "Kitchen", "X9")}; }, true, {}, "", "X9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rebuilt for each case because both the edit and the check can change the edited floor, as
    // the binding case does.
    FloorPair pair = KitchenFloor();
    c.edit(pair);
    const CheckOutcome outcome = RunChecks({pair.edited, pair.saved, HostRooms(), {}});
    EXPECT_EQ(outcome.reports, 1);
    EXPECT_EQ(outcome.ok, c.ok);
    std::vector<T> types;
    for (const auto& r : outcome.results) types.push_back(r->type);
    EXPECT_EQ(types, c.types);
    if (!outcome.results.empty()) {
      EXPECT_EQ(outcome.results[0]->message, c.message);
    }
    // Tests the first character, so "" skips the check. The empty-floor case depends on this, as
    // it has no rooms[0] to read.
    if (*c.boundLocationID) {
      EXPECT_EQ(pair.edited->rooms[0]->associatedLocation()->ID(), c.boundLocationID);
    }
  }
}

// The room keeps location K1 but is called Pantry, a name no host room has, so the check gives a
// Warning that carries the rename.
TEST(FloorCheckTest, RenameWarningGivesTheHostRoomItsNewName) {
  FloorPair pair = KitchenFloor();
  pair.edited->rooms[0]->setAssociatedLocation(std::make_shared<LocationModel>("Pantry", "K1"));
  FloorSavingContext saving;
  saving.checkResults = RunChecks({pair.edited, pair.saved, HostRooms(), {}}).results;
  // The renames are derived from the check results, so they have to be read before the resolved
  // results are deleted below.
  const auto renames = saving.renamingLocations();
  ASSERT_EQ(renames.size(), 1u);
  EXPECT_EQ(renames[0]->ID(), "K1");
  EXPECT_EQ(renames[0]->name(), "Pantry");
  EXPECT_TRUE(saving.checkResults[0]->isResolved());  // warnings are born resolved
  EXPECT_EQ(saving.warningOnlyResults().size(), 1u);
  EXPECT_TRUE(saving.errorOnlyResults().empty());
  saving.DeleteAllResolvedResults();
  EXPECT_TRUE(saving.checkResults.empty());
}

TEST(FloorCheckTest, ResultTextForm) {
  auto floor = std::make_shared<FloorModel>();
  FloorRoomIsEmptyErrorCheckResult result("[F1] x", floor);
  // The text starts with the dotted type name, and the flag prints as "False": unlike a warning, a
  // new error starts unresolved.
  EXPECT_EQ(result.ToString(), "Zent.DashBoard.FloorRoomIsEmptyErrorCheckResult message:[F1] x type:Error isResolved:False");
}

// Four devices start in K1 and differ in where they are moved and whether the host lists them.
// Only d-moved may be returned: d-back ends where it began, d-still never moved, and d-gone is
// missing from the host's answer.
TEST(FloorCheckTest, MovedDevices) {
  FloorPair pair = KitchenFloor();
  pair.edited->rooms.push_back(MakeRectRoom(5, 0, 9, 4, "Bedroom", "B1"));
  auto makeDevice = [](const std::string& id) {
    NativeDevice record = fixtures::MakeNativeDevice(id, "");
    record.locationID = "K1";
    record.isSupportIoTCloud = true;
    record.isShared = false;
    return std::make_shared<DeviceModel>(record);
  };
  auto moved = makeDevice("d-moved");
  moved->ChangeAssociatedLocationID("B1");
  auto movedBack = makeDevice("d-back");
  movedBack->ChangeAssociatedLocationID("B1");
  movedBack->ChangeAssociatedLocationID("K1");
  auto unmoved = makeDevice("d-still");
  auto gone = makeDevice("d-gone");
  gone->ChangeAssociatedLocationID("B1");
  // All four sit in the Bedroom's list, d-still and d-back included, so being in a room's list
  // does not by itself count as a move.
  pair.edited->rooms[1]->deviceModels = {moved, movedBack, unmoved, gone};

  FetchDeviceResponse host;
  // d-gone is left out on purpose, which leads to the logged error checked at the end.
  for (const char* id : {"d-moved", "d-back", "d-still"}) {
    host.devices.push_back(fixtures::MakeNativeDevice(id, ""));
    host.devices.back().locationID = "K1";
  }
  auto events = std::make_shared<RecordingEvents>();
  MultiPlatformApiFactory::SetEngineBaseEventApi(events);
  const FloorCheckContext context{pair.edited, pair.saved, HostRooms(), host};
  const auto changing = context.changingLocationDevices();
  // Reset comes before the assertions, since a failing ASSERT returns at once and would leave the
  // recorder installed.
  MultiPlatformApiFactory::Reset();
  ASSERT_EQ(changing.size(), 1u);
  EXPECT_EQ(changing[0], moved);
  EXPECT_EQ(events->Count("改变了Location 设备不存在？d-gone", engine::LogType::Error), 1);
}

// A checker that reports only when told to.
class LateChecker final : public FloorBaseChecker {
 public:
  // Stores the completion instead of calling it, which leaves the check open until the test calls
  // `pending`.
  void Check(const FloorCheckContext&, const FloorCheckCompletion& completion) override { pending = completion; }
  FloorCheckCompletion pending;
};

TEST(FloorCheckTest, SchedulerReportsOnceAfterTheLastCheckerInReportOrder) {
  FloorPair pair = KitchenFloor();
  // An empty floor makes one of the scheduler's own checkers report an Error at once, giving a
  // result that comes before the late one.
  pair.edited->rooms.clear();
  FloorCheckerScheduler scheduler;
  auto late = std::make_shared<LateChecker>();
  // Placed first so that position and report order differ; its result must still be listed last.
  scheduler.checkers.insert(scheduler.checkers.begin(), late);
  int reports = 0;
  FloorCheckResults results;
  scheduler.Check({pair.edited, pair.saved, HostRooms(), {}}, [&](bool ok, const FloorCheckResults& r) {
    ++reports;
    results = r;
    // The late checker itself reports true, so the overall verdict has to combine the answers of
    // all checkers rather than take the last.
    EXPECT_FALSE(ok);
  });
  // The other checkers have finished, but one open checker holds back the whole report.
  EXPECT_EQ(reports, 0);
  auto warning = std::make_shared<FloorCheckResult>(FloorCheckResult::AbnormalType::Warning, "late");
  late->pending(true, {warning});
  late->pending(true, {warning});  // a second report is ignored
  EXPECT_EQ(reports, 1);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[1], warning);  // reported last, listed last
}

// ---- re-evaluation in the data context --------------------------------------------------------

class ReevaluationTest : public StoreTest {
 protected:
  // Builds two floors with one Error each: the first has a Bedroom bound to K1 while the host's
  // Bedroom is B1, so its name is taken; the second has no rooms.
  void SetUp() override {
    StoreTest::SetUp();
    auto building = std::make_shared<BuildingModel>();
    building->AddFloor(std::make_shared<FloorModel>());
    building->floors[0]->rooms.push_back(MakeRectRoom(0, 0, 4, 4, "Bedroom", "K1"));
    building->AddFloor(std::make_shared<FloorModel>());
    context.setBuildingModel(building);
  }
  // Checks both floors as the save road does and stores the outcome.
  void CheckAll() {
    SavingContextMap map;
    for (const auto& floor : context.buildingModel()->floors) {
      // Outcomes are collected in floor order, and the callback must have run for both floors
      // before the map is stored below.
      context.HandleCheckerScheduler({floor, std::make_shared<FloorModel>(), HostRooms(), {}},
                                     [&](bool, std::shared_ptr<FloorSavingContext> outcome) {
                                       map.emplace_back(floor->ID(), outcome);
                                     });
    }
    context.setSavingContextOfID(map);
  }
  // Renames the first floor's room inside a stash block, so the change becomes an undo step and
  // starts the re-evaluation. The new location keeps K1, as a changed ID would mean another room
  // rather than a rename.
  void Rename(const std::string& name) {
    context.StashEditCommandBlock(
        [&] {
          context.buildingModel()->floors[0]->rooms[0]->setAssociatedLocation(std::make_shared<LocationModel>(name, "K1"));
        },
        TraceEditType::Other);
  }
};

TEST_F(ReevaluationTest, OutcomeAccessors) {
  CheckAll();
  EXPECT_EQ(context.checkResults().size(), 2u);
  EXPECT_EQ(context.errorOnlyResults().size(), 2u);
  EXPECT_TRUE(context.warningOnlyResults().empty());
  ASSERT_NE(context.currentFloorSavingContext(), nullptr);
  EXPECT_EQ(context.currentFloorSavingContext()->checkResults.size(), 1u);
  // Each result is logged once, at Warning level, although both are Errors.
  EXPECT_EQ(events->Count("FloorCheckResult : ", engine::LogType::Warning), 2);
  context.setSavingContextOfID(std::nullopt);
  EXPECT_EQ(editor.Count("DestroyFloorCheckResultUIs"), 1);
  EXPECT_TRUE(context.checkResults().empty());
}

// Follows one Error through its stages: unchanged right after the edit, resolved but still listed
// on the next frame, and removed once the delay has passed.
TEST_F(ReevaluationTest, ResolvedOneFrameLaterAndGoneAfterTheDelay) {
  CheckAll();
  // Rename edits the first floor whatever is selected, so the selection is set to match it.
  context.buildingModel()->selectedFloorIndex = 0;
  Rename("Pantry");
  EXPECT_FALSE(context.errorOnlyResults()[0]->isResolved());  // not before the next frame
  Frame();
  const auto errors = context.errorOnlyResults();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_TRUE(errors[0]->isResolved());
  EXPECT_FALSE(errors[1]->isResolved());
  EXPECT_EQ(editor.Count("RefreshFloorCheckUIs 0"), 1);
  // The waits of 0.29 and 0.02 fall on either side of a 0.3 delay: the resolved Error is still
  // listed after the first and gone after the second.
  Frame(0.29);
  EXPECT_EQ(context.errorOnlyResults().size(), 2u);
  Frame(0.02);
  EXPECT_EQ(context.errorOnlyResults().size(), 1u);
  // One refresh when the Error resolves and a second when it is removed.
  EXPECT_EQ(editor.Count("RefreshFloorCheckUIs 0"), 2);
}

TEST_F(ReevaluationTest, ClearingTheOutcomeStopsTheSequence) {
  CheckAll();
  Rename("Pantry");
  // Cleared after the edit but before the next frame, while the re-evaluation is still waiting.
  // The two frames below go past both the one-frame wait and the delay, and neither may refresh
  // the UI.
  context.setSavingContextOfID(std::nullopt);
  Frame();
  Frame(1);
  EXPECT_EQ(editor.Count("RefreshFloorCheckUIs 0"), 0);
}

TEST_F(ReevaluationTest, ErrorsResolveAfterUndoAndRedoSwappedTheFloor) {
  CheckAll();
  // The empty second floor gets a room through a step that is undone and redone: the floor
  // object is then a new one, and the Error must still resolve.
  context.buildingModel()->selectedFloorIndex = 1;
  // Adding any room removes the cause of the second floor's Error.
  context.StashEditCommandBlock(
      [&] { context.currentFloorModel()->rooms.push_back(MakeRectRoom(0, 0, 2, 2, "Hall", "$_custom_temp_x")); },
      TraceEditType::Other);
  context.currentStashCommandManager()->Undo();
  context.currentStashCommandManager()->Redo();
  // The first floor's refused name is changed after an undo too.
  context.buildingModel()->selectedFloorIndex = 0;
  // Kitchen2 is free, the undo brings back the refused Bedroom, and Attic is free again. The Error
  // must follow the final name, not an earlier state.
  Rename("Kitchen2");
  context.currentStashCommandManager()->Undo();
  Rename("Attic");
  Frame();
  Frame(0.3);
  EXPECT_TRUE(context.errorOnlyResults().empty());
}

TEST_F(ReevaluationTest, RefusedNameKeptStaysAnError) {
  CheckAll();
  // An edit that changes nothing still goes through the stash block, but the taken name and the
  // empty floor remain, so both Errors must outlast the frame and the delay.
  context.StashEditCommandBlock([] {}, TraceEditType::Other);
  Frame();
  Frame(0.3);
  EXPECT_EQ(context.errorOnlyResults().size(), 2u);
}

}  // namespace
}  // namespace quill::store_testing
