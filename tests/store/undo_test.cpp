// Undo steps per floor: recording, the 30-step limit, redo, per-floor stacks, what an applied
// step rebuilds, implicit steps, and the shared texts of neighbouring steps.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/base/json_digest.h"
#include "model/building_json.h"
#include "model/support/building_fixtures.h"
#include "store/floor_state_texts.h"
#include "store_test_support.h"

namespace quill::store_testing {
namespace {

class UndoTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    context.setBuildingModel(fixtures::GenerateBuilding({.floors = 2, .roomsPerFloor = 2, .openingsPerFloor = 2,
                                                         .decorationsPerFloor = 2, .devicesPerFloor = 2}));
  }
  std::shared_ptr<BuildingModel> building() { return context.buildingModel(); }
  // One recorded edit: the current floor's first room moves by `dx`.
  void MoveRoom(float dx, TraceEditType type = TraceEditType::Other) {
    context.StashEditCommandBlock([&] { context.currentFloorModel()->rooms[0]->Translate({dx, 0, 0}); }, type);
  }
  float RoomX() { return context.currentFloorModel()->rooms[0]->linearWalls()[0]->start().x; }
};

TEST_F(UndoTest, ThirtyOneStepsKeepThirtyAndUndoStopsAfterTheFirst) {
  const float x0 = RoomX();
  MoveRoom(1);
  const std::string afterFirst = FloorToJson(*context.currentFloorModel());
  for (int i = 1; i < 31; ++i) MoveRoom(1);
  auto manager = context.currentStashCommandManager();
  EXPECT_EQ(manager->undoStep(), 30);
  for (int i = 0; i < 30; ++i) manager->Undo();
  EXPECT_EQ(manager->undoStep(), 0);
  EXPECT_EQ(manager->redoStep(), 30);
  EXPECT_FLOAT_EQ(RoomX(), x0 + 1);  // the state after the first step, exactly
  EXPECT_EQ(FloorToJson(*context.currentFloorModel()), afterFirst);
  manager->Undo();                   // empty: nothing
  EXPECT_FLOAT_EQ(RoomX(), x0 + 1);
  for (int i = 0; i < 30; ++i) manager->Redo();
  EXPECT_FLOAT_EQ(RoomX(), x0 + 31);
  EXPECT_EQ(manager->redoStep(), 0);
}

TEST_F(UndoTest, RecordingAfterUndoEmptiesRedo) {
  for (int i = 0; i < 3; ++i) MoveRoom(1);
  auto manager = context.currentStashCommandManager();
  manager->Undo();
  manager->Undo();
  EXPECT_EQ(manager->redoStep(), 2);
  MoveRoom(5);
  EXPECT_EQ(manager->redoStep(), 0);
  EXPECT_EQ(manager->undoStep(), 2);
}

TEST_F(UndoTest, NoLimitWhenMaxCountIsZero) {
  auto manager = context.currentStashCommandManager();
  manager->stashMaxCount = 0;
  for (int i = 0; i < 40; ++i) MoveRoom(1);
  EXPECT_EQ(manager->undoStep(), 40);
}

TEST_F(UndoTest, EachFloorHasItsOwnStacks) {
  MoveRoom(1);
  MoveRoom(1);
  context.currentStashCommandManager()->Undo();
  building()->selectedFloorIndex = 1;
  EXPECT_EQ(context.currentStashCommandManager()->undoStep(), 0);
  EXPECT_EQ(context.currentStashCommandManager()->redoStep(), 0);
  MoveRoom(3);
  EXPECT_EQ(context.currentStashCommandManager()->undoStep(), 1);
  building()->selectedFloorIndex = 0;
  EXPECT_EQ(context.currentStashCommandManager()->undoStep(), 1);
  EXPECT_EQ(context.currentStashCommandManager()->redoStep(), 1);
  EXPECT_EQ(context.stashCommandManagerMap.size(), 2u);
}

TEST_F(UndoTest, AppliedStepRebuildsWhatItsKindNames) {
  struct Case {
    TraceEditType type;
    const char* reload;
  };
  for (const Case c : {Case{TraceEditType::Decoration, "ReloadCurrentFloor 10"},
                       Case{TraceEditType::Opening, "ReloadCurrentFloor 01"},
                       Case{TraceEditType::Other, "ReloadCurrentFloor 00"}}) {
    controller.calls.clear();
    MoveRoom(1, c.type);
    context.currentStashCommandManager()->Undo();
    EXPECT_EQ(controller.calls, std::vector<std::string>{c.reload});
  }
}

TEST_F(UndoTest, AppliedStepKeepsTheFloorInPlaceAndHidesTheWallMenuWithoutSelection) {
  const std::string id = context.currentFloorModel()->ID();
  const auto before = context.currentFloorModel();
  MoveRoom(1);
  context.currentStashCommandManager()->Undo();
  EXPECT_NE(context.currentFloorModel(), before);  // a new floor object from the text
  EXPECT_EQ(context.currentFloorModel()->ID(), id);
  EXPECT_EQ(editor.Count("HidenMenu 1"), 1);

  // With a selected wall the menu stays.
  context.StashEditCommandBlock(
      [&] { context.currentFloorModel()->rooms[0]->linearWalls()[0]->flags.SetFlag(true, BaseFlags::IsSelected); },
      TraceEditType::Other);
  context.StashEditCommandBlock([&] { context.currentFloorModel()->rooms[0]->Translate({1, 0, 0}); },
                                TraceEditType::Other);
  context.currentStashCommandManager()->Undo();  // back to the state with the wall selected
  EXPECT_EQ(editor.Count("HidenMenu 1"), 1);
}

TEST_F(UndoTest, StepTextThatIsNoFloorLeavesTheBuilding) {
  MoveRoom(1);
  MoveRoom(1);
  auto recorded = std::dynamic_pointer_cast<FloorEditCommand>(context.currentStashCommandManager()->undoLastCommand());
  ASSERT_NE(recorded, nullptr);
  recorded->floorJsonBeforeCommandExecute = std::make_shared<const std::string>("{not json");
  const auto floor = context.currentFloorModel();
  controller.calls.clear();
  context.currentStashCommandManager()->Undo();
  EXPECT_EQ(context.currentFloorModel(), floor);
  EXPECT_TRUE(controller.calls.empty());
}

// A step text with a null or wrong-typed value still applies; the bad value keeps its default.
TEST_F(UndoTest, StepTextWithABadValueAppliesWithTheDefault) {
  MoveRoom(1);
  MoveRoom(1);
  auto recorded = std::dynamic_pointer_cast<FloorEditCommand>(context.currentStashCommandManager()->undoLastCommand());
  ASSERT_NE(recorded, nullptr);
  nlohmann::json before = nlohmann::json::parse(*recorded->BeforeText());
  before["name"] = nullptr;
  before["rooms"][1]["_type"] = "outdoor";
  recorded->floorJsonBeforeCommandExecute = std::make_shared<const std::string>(before.dump());
  const float movedX = RoomX();
  context.currentStashCommandManager()->Undo();
  EXPECT_FLOAT_EQ(RoomX(), movedX - 1);
  EXPECT_EQ(context.currentFloorModel()->rooms.size(), 2u);
  EXPECT_EQ(context.currentFloorModel()->rooms[1]->type(), RoomType::Indoor);
  EXPECT_EQ(context.currentFloorModel()->name, "F1") << "an empty name gets the default floor name";
}

TEST_F(UndoTest, ImplicitStepsAndDoubleEnds) {
  auto manager = context.currentStashCommandManager();
  context.StashEditCommandImplicitly(TraceEditType::Other);
  context.ClearImplicitlyStash();
  context.PragmaticImplicitlyStash();
  EXPECT_EQ(manager->undoStep(), 0);

  // An open step is recorded once, however often it is ended.
  context.StashEditCommandImplicitly(TraceEditType::Other);
  context.currentFloorModel()->rooms[0]->Translate({1, 0, 0});
  context.PragmaticImplicitlyStash();
  context.TraceEditCommandEnd();
  EXPECT_EQ(manager->undoStep(), 1);
  EXPECT_FALSE(context.hasOpenEditCommand());
  EXPECT_EQ(editor.Count("RefreshUndoRedoButtons"), 1);
}

TEST_F(UndoTest, NothingIsRecordedWithoutABuilding) {
  context.setBuildingModel(nullptr);
  context.StashEditCommandBlock([] {}, TraceEditType::Other);
  EXPECT_TRUE(context.stashCommandManagerMap.empty());
  EXPECT_EQ(context.currentStashCommandManager()->undoStep(), 0);
}

// Only the state the floor stands in is held whole, by the steps on either side of it (one
// buffer); the others are rebuilt from their neighbours when an undo or a redo reaches them.
TEST_F(UndoTest, OnlyTheStateTheFloorStandsInIsHeldWhole) {
  MoveRoom(1);
  MoveRoom(1);
  context.StashEditCommandBlock([] {}, TraceEditType::Other);  // a drag that moved nothing
  auto manager = context.currentStashCommandManager();
  ASSERT_EQ(manager->undoStep(), 3);
  auto first = std::dynamic_pointer_cast<FloorEditCommand>(manager->undoCommands()[0]);
  auto second = std::dynamic_pointer_cast<FloorEditCommand>(manager->undoCommands()[1]);
  auto third = std::dynamic_pointer_cast<FloorEditCommand>(manager->undoCommands()[2]);
  const auto whole = [](const std::shared_ptr<FloorEditCommand>& step) {
    return std::string(step->floorJsonBeforeCommandExecute ? "B" : "-") + (step->floorJsonAfterCommandExecute ? "A" : "-");
  };
  const auto held = [&] { return whole(first) + " " + whole(second) + " " + whole(third); };
  EXPECT_EQ(held(), "-- -- -A");
  // The step that moved nothing has one text for both states.
  EXPECT_EQ(third->BeforeText(), third->floorJsonAfterCommandExecute);
  EXPECT_EQ(*third->floorJsonAfterCommandExecute, FloorToJson(*context.currentFloorModel()));

  manager->Undo();
  EXPECT_EQ(held(), "-- -A B-");
  EXPECT_EQ(second->floorJsonAfterCommandExecute, third->floorJsonBeforeCommandExecute);
  manager->Undo();
  EXPECT_EQ(held(), "-A B- --");
  EXPECT_EQ(first->floorJsonAfterCommandExecute, second->floorJsonBeforeCommandExecute);
  manager->Undo();
  EXPECT_EQ(held(), "B- -- --");
  manager->Redo();
  manager->Redo();
  EXPECT_EQ(held(), "-- -A B-");
  EXPECT_EQ(second->floorJsonAfterCommandExecute, third->floorJsonBeforeCommandExecute);
  EXPECT_EQ(*second->floorJsonAfterCommandExecute, FloorToJson(*context.currentFloorModel()));
}

// A step opened on a floor that has not changed since the last step takes that step's text
// without writing the floor again; one opened after a change made outside any step (a
// selection, a rename, a nudge of one coordinate) writes the floor as it now stands.
TEST_F(UndoTest, NextStepStartsFromTheFloorAsItStands) {
  auto floor = context.currentFloorModel();
  const std::vector<std::function<void()>> outsideChanges = {
      [&] { floor->rooms[0]->linearWalls()[1]->setIsSelected(true); },
      [&] { floor->name += "x"; },
      [&] {
        auto& wall = floor->rooms[1]->linearWalls()[0];
        wall->setBreakpointRatio(std::nextafter(wall->breakpointRatio(), 1.0f));
      },
  };
  for (size_t i = 0; i < outsideChanges.size(); ++i) {
    MoveRoom(1);
    outsideChanges[i]();
    const std::string now = FloorToJson(*floor);
    MoveRoom(1);
    const auto& steps = context.currentStashCommandManager()->undoCommands();
    auto previous = std::dynamic_pointer_cast<FloorEditCommand>(steps[steps.size() - 2]);
    auto last = std::dynamic_pointer_cast<FloorEditCommand>(steps.back());
    ASSERT_NE(previous->floorJsonAfterCommandExecute, nullptr) << "a state its neighbour does not give back is kept";
    EXPECT_NE(*last->BeforeText(), *previous->floorJsonAfterCommandExecute) << i;
    EXPECT_EQ(*last->BeforeText(), now) << i;
    context.currentStashCommandManager()->Undo();
    EXPECT_EQ(FloorToJson(*context.currentFloorModel()), now) << i;
    floor = context.currentFloorModel();
    // After the undo the next step starts from the state the undo restored.
    MoveRoom(1);
    const auto& after = context.currentStashCommandManager()->undoCommands();
    auto top = std::dynamic_pointer_cast<FloorEditCommand>(after.back());
    EXPECT_EQ(*top->BeforeText(), now) << i;
    floor = context.currentFloorModel();
  }
}

// Every state comes back byte for byte: rebuilt from the chain of differences, and as the floor
// after each undo and redo, with the oldest steps dropped past the limit, with edits of every
// kind and of several rooms (each difference then sits elsewhere in the text), a step that
// changed nothing, and a change made between two steps (the two states do not meet).
TEST_F(UndoTest, StatesComeBackByteForByteFromTheirDifferences) {
  struct Recorded {
    std::string before, after;
  };
  std::vector<Recorded> recorded;
  const auto record = [&](const std::function<void()>& edit, TraceEditType type) {
    std::string before = FloorToJson(*context.currentFloorModel());
    context.StashEditCommandBlock(edit, type);
    recorded.push_back({std::move(before), FloorToJson(*context.currentFloorModel())});
  };
  const std::vector<TraceEditType> types = {TraceEditType::Other, TraceEditType::Opening, TraceEditType::Decoration};
  for (int i = 0; i < 40; ++i) {
    record([&] { context.currentFloorModel()->rooms[i % 2]->Translate({0.25f * static_cast<float>(i + 1), 0, 0}); },
           types[i % 3]);
    if (i == 20) record([] {}, TraceEditType::Other);
    if (i == 25) context.currentFloorModel()->name += " renamed";
  }
  const std::vector<Recorded> kept(recorded.end() - 30, recorded.end());
  auto manager = context.currentStashCommandManager();
  ASSERT_EQ(manager->undoStep(), 30);

  // The chain walked down from the one whole state; what is held besides stays small.
  FloorStateText state;
  size_t whole = 0, differences = 0;
  for (int k = 29; k >= 0; --k) {
    auto step = std::dynamic_pointer_cast<FloorEditCommand>(manager->undoCommands()[k]);
    if (step->floorJsonAfterCommandExecute) state = step->floorJsonAfterCommandExecute, ++whole;
    if (step->floorJsonBeforeCommandExecute) ++whole;
    ASSERT_NE(state, nullptr) << k;
    EXPECT_EQ(*state, kept[k].after) << k;
    state = step->BeforeTextFrom(state);
    ASSERT_NE(state, nullptr) << k;
    EXPECT_EQ(*state, kept[k].before) << k;
    differences += step->differenceBytes();
  }
  EXPECT_EQ(whole, 2u) << "the newest state and the one before the rename";
  EXPECT_LT(differences, kept[0].before.size() * 30) << "under half of two whole texts a step";

  for (int j = 29; j >= 0; --j) {
    manager->Undo();
    EXPECT_EQ(FloorToJson(*context.currentFloorModel()), kept[j].before) << "undo to " << j;
  }
  manager->Undo();  // nothing older was kept
  EXPECT_EQ(FloorToJson(*context.currentFloorModel()), kept[0].before);
  for (int j = 0; j < 30; ++j) {
    manager->Redo();
    EXPECT_EQ(FloorToJson(*context.currentFloorModel()), kept[j].after) << "redo of " << j;
  }
  // Back and forth across the rename, then a new step on top of what an undo restored.
  for (int j = 0; j < 16; ++j) manager->Undo();
  manager->Redo();
  manager->Undo();
  manager->Undo();
  EXPECT_EQ(FloorToJson(*context.currentFloorModel()), kept[13].before);
  manager->Redo();
  EXPECT_EQ(FloorToJson(*context.currentFloorModel()), kept[13].after);
  MoveRoom(1);
  const std::string moved = FloorToJson(*context.currentFloorModel());
  manager->Undo();
  EXPECT_EQ(FloorToJson(*context.currentFloorModel()), kept[13].after);
  manager->Redo();
  EXPECT_EQ(FloorToJson(*context.currentFloorModel()), moved);
  EXPECT_EQ(manager->redoStep(), 0);
}

TEST_F(UndoTest, StepOfAnotherFloorKeepsTheCurrentFloorID) {
  // A step whose before-state is floor 0 recorded while floor 1 is current (as across a cache
  // recovery): undoing it must not give two floors one ID.
  context.TraceEditCommandBegin(TraceEditType::Other);
  building()->selectedFloorIndex = 1;
  context.TraceEditCommandEnd();
  const std::string floor0 = building()->floors[0]->ID();
  const std::string floor1 = building()->floors[1]->ID();
  context.currentStashCommandManager()->Undo();
  EXPECT_EQ(building()->floors[0]->ID(), floor0);
  EXPECT_EQ(building()->floors[1]->ID(), floor1);
  EXPECT_EQ(context.currentStashCommandManager()->redoStep(), 1);
  context.currentStashCommandManager()->Redo();
  EXPECT_EQ(building()->floors[1]->ID(), floor1);
  EXPECT_EQ(context.currentStashCommandManager()->undoStep(), 1);
}

// An after-state is written and digested in one walk: the text and the digest are those the
// two give apart (adapted, shared and optional values included).
TEST(FloorStateTexts, OneWalkWritesAndDigestsAsApart) {
  const auto building = fixtures::GenerateBuilding({.floors = 1, .roomsPerFloor = 3});
  const FloorModel& floor = *building->floors[0];
  engine::json::Digest digest;
  EXPECT_EQ(engine::json::ToJsonWithDigest(floor, digest), FloorToJson(floor));
  EXPECT_EQ(digest, engine::json::DigestOf(floor));
}

// A state is written element by element, the elements unchanged since the last write copied
// from it: each text is FloorToJson's, byte for byte, and the same floor gives the same digest
// however it was reached, whatever changed in between (a moved room, an element changed in
// place, one replaced or removed, an empty list, a null entry, a rename, another floor).
TEST(FloorStateTexts, WrittenAsFloorToJsonWhateverChangedSinceTheLastWrite) {
  const auto building = fixtures::GenerateBuilding(
      {.floors = 2, .roomsPerFloor = 3, .openingsPerFloor = 3, .decorationsPerFloor = 2, .devicesPerFloor = 3});
  FloorModel& floor = *building->floors[0];
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"nothing", [] {}},
      {"a room moved", [&] { floor.rooms[1]->Translate({0.5f, 0, 0}); }},
      {"a wall selected", [&] { floor.rooms[0]->linearWalls()[1]->setIsSelected(true); }},
      {"an opening moved in place", [&] { floor.rooms[2]->Translate({0, 0, -1.25f}); }},
      {"a room replaced by a copy", [&] { floor.rooms[1] = ReadFloorJson(FloorToJson(floor))->rooms[1]; }},
      {"a room removed", [&] { floor.RemoveRoom(floor.rooms[0]); }},
      {"no furniture", [&] { floor.decorations.clear(); }},
      {"a null entry", [&] { floor.openings.push_back(nullptr); }},
      {"the floor renamed", [&] { floor.name = "Attic \"two\" \u00e9"; }},
  };
  for (const auto& [what, change] : changes) {
    change();
    FloorEditCommand command(nullptr);
    SetAfterState(command, floor);
    ASSERT_NE(command.floorJsonAfterCommandExecute, nullptr) << what;
    EXPECT_EQ(*command.floorJsonAfterCommandExecute, FloorToJson(floor)) << what;
    // Written again from nothing cached (another floor written in between): the same digest.
    FloorEditCommand other(nullptr);
    SetAfterState(other, *building->floors[1]);
    EXPECT_EQ(*other.floorJsonAfterCommandExecute, FloorToJson(*building->floors[1])) << what;
    FloorEditCommand again(nullptr);
    SetAfterState(again, floor);
    EXPECT_EQ(*again.floorJsonAfterCommandExecute, *command.floorJsonAfterCommandExecute) << what;
    EXPECT_EQ(again.afterDigest, command.afterDigest) << what;
    EXPECT_NE(other.afterDigest, command.afterDigest) << what;
    // A step opened now finds the floor unchanged by its digest alone, and shares the text.
    StashCommandManager manager;
    manager.StashCommand(std::make_shared<FloorEditCommand>(again));
    FloorEditCommand next(nullptr);
    SetBeforeState(next, floor, &manager);
    EXPECT_EQ(next.floorJsonBeforeCommandExecute, again.floorJsonAfterCommandExecute) << what;
  }
}

}  // namespace
}  // namespace quill::store_testing
