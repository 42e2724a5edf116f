// The pick menu's contents and buttons on the real editor: the room tab against the host's rooms
// (rows, empty messages, rebinding, stale answers), the door and window templates, furniture and
// device sections, the layout of both widths, the clears and "Add All", and the 3D openings.
#include <algorithm>
#include <set>

#include "editor/pick_menu_fixture.h"
#include "editor/name_location_panel.h"
#include "editor/floors_and_rooms_state.h"
#include "floor_scene/door_models.h"
#include "model/device_model.h"
#include "services/live_string_table.h"
#include "store/stash_command.h"
#include "ui/scene_object_extensions.h"

namespace quill::testing {
namespace {

// The tests enter a small building through the fixture, answer the host's room request and compare
// the menu's rows as text. Menu buttons are triggered directly, and a confirmation is accepted by
// calling the second button of the recorded alert. Effects are then read from the floor model, the
// undo count and the recorded analytics. The order matters: room answers go to the latest host
// request, and shown cells can be inspected once a frame has laid out the list.
std::shared_ptr<RoomModel> Room(float x, const std::string& name, const std::string& id) {
  return fixtures::MakeRectRoom(x, 0, x + 4, 3, name, id);
}

// The nickname is set to the ID so that a device row can be recognised in the row text, for
// example "[lamp]".
NativeDevice Device(const std::string& id, const std::string& location) {
  NativeDevice d = fixtures::MakeNativeDevice(id, location);
  d.nickName = id;
  return d;
}

// Counts the lines that contain the text, not its occurrences; a line holding it twice counts
// once.
size_t Count(const std::vector<std::string>& lines, const std::string& part) {
  return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}

TEST_F(PickMenuTest, RoomTabRowsAndEmptyMessages) {
  const std::string allPlaced = "All locations from your Casva account have added to floor plan.";
  const std::string noHost = "Tap the button below to add rooms";
  // The expected rows end with an empty "[]" when the last host room is already placed, as B is in
  // the second and fifth cases. If the placed room comes earlier in the list, no such row appears.
  // The message is a separate matter: the second case has both an empty row and a message.
  struct Case {
    std::vector<std::pair<std::string, std::string>> host;
    std::vector<std::string> placed;  // location IDs with a room
    std::vector<std::string> rows;
    std::string empty;  // "" when no message
  } cases[] = {
      {{{"A", "a"}, {"B", "b"}}, {"a"}, {"[B]"}, ""},
      {{{"A", "a"}, {"B", "b"}}, {"a", "b"}, {"[]"}, allPlaced},
      {{}, {"x"}, {}, noHost},
      {{{"A", "a"}, {"B", "b"}, {"C", "c"}}, {"b"}, {"[A]", "[C]"}, ""},
      {{{"A", "a"}, {"C", "c"}, {"B", "b"}}, {"b"}, {"[A]", "[C]", "[]"}, ""},
      // Bad host rooms: no name or ID, a repeated ID (the first wins).
      {{{"", "e"}, {"N", ""}, {"A", "a"}, {"A2", "a"}}, {"x"}, {"[A]"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.rows));
    std::vector<std::shared_ptr<RoomModel>> rooms;
    float x = 0;
    // Rooms are 4 wide and start 5 apart, so they never touch. Their names, such as "Room a",
    // differ from the host's "A", so a room counts as placed through its ID and not through its
    // name.
    for (const auto& id : c.placed) rooms.push_back(Room(x += 5, "Room " + id, id));
    Enter(rooms);
    AnswerRooms(c.host);
    EXPECT_EQ(Rows(), c.rows);
    EXPECT_EQ(Menu().emptyMessageShown(), !c.empty.empty());
    if (!c.empty.empty()) {
      EXPECT_EQ(Menu().emptyText->text(), c.empty);
    }
    // The sizes are the same in each case, so neither the rows nor the empty message may shift the
    // button strip.
    EXPECT_EQ(Menu().width(), 224);
    EXPECT_EQ(Menu().bottomStripHeight(), 136);
    EXPECT_EQ(Menu().listTopInset(), 136);
    EXPECT_EQ(Menu().addButtonPosition(), (engine::Vector2{32, 32}));
    // Leaves the editor so that the next case can enter a fresh building on the same fixture.
    editor->BackButtonClicked();
    scene.Step(0.02f);
  }
}

// A room tile's icon follows the kind of room its name says, in either language and any case;
// every icon a name can lead to ships in both themes, and the shown tiles carry theirs.
TEST_F(PickMenuTest, RoomTilesCarryTheIconOfTheirKind) {
  // "Room11" and "房间Room0" check that the bare word for a room selects no kind, and the empty name
  // checks that the generic icon is the fallback.
  const struct {
    const char* name;
    const char* icon;
  } cases[] = {
      {"Living Room", "room_living_icon"},   {"LIVING", "room_living_icon"},      {"客厅", "room_living_icon"},
      {"Master Bedroom", "room_bedroom_icon"}, {"Kids room", "room_bedroom_icon"}, {"主卧", "room_bedroom_icon"},
      {"Kitchen", "room_kitchen_icon"},      {"厨房", "room_kitchen_icon"},       {"Bathroom", "room_bathroom_icon"},
      {"Guest WC", "room_bathroom_icon"},    {"卫生间", "room_bathroom_icon"},     {"Dining Room", "room_dining_icon"},
      {"餐厅", "room_dining_icon"},          {"Home Office", "room_study_icon"},  {"书房", "room_study_icon"},
      {"Balcony", "room_outdoor_icon"},      {"花园", "room_outdoor_icon"},       {"Hallway", "room_hall_icon"},
      {"Entrance", "room_hall_icon"},        {"玄关", "room_hall_icon"},          {"Room11", "room_generic_icon"},
      {"房间Room0", "room_generic_icon"},    {"", "room_generic_icon"},           {"Attic", "room_generic_icon"},
  };
  std::set<std::string> icons;
  for (const auto& c : cases) {
    EXPECT_EQ(RoomTileIconName(c.name), c.icon) << c.name;
    icons.insert(c.icon);
  }
  // Eight kinds plus the generic icon. The set also drops repeats, so the archive is asked for 18
  // sprites, a plain and a dark one for each.
  EXPECT_EQ(icons.size(), 9u);
  for (const std::string& icon : icons)
    for (const std::string& name : {icon, icon + "_Dark"})
      EXPECT_TRUE(ResourceManager::mainBundle->Contains(name, engine::AssetKind::Sprite)) << name;

  // With no rooms placed, both host rooms are offered: one whose name has a kind and one that
  // falls back to the generic icon.
  Enter({});
  AnswerRooms({{"Kitchen", "k"}, {"Attic", "a"}});
  ASSERT_EQ(Rows(), (std::vector<std::string>{"[Kitchen]", "[Attic]"}));
  // The list needs a frame to create its shown cells before ShownItemOf can return them.
  scene.Step(0.02f);
  for (int row = 0; row < 2; ++row) {
    engine::ListItem* item = Menu().listView->ShownItemOf(row);
    ASSERT_NE(item, nullptr);
    PickMenuRowSubCell* cell = item->gameObject().GetComponent<PickMenuRowCell>()->subCells.at(0).get();
    ASSERT_NE(cell->iconImage.get(), nullptr);
    ASSERT_NE(cell->iconImage->sprite(), nullptr);
    EXPECT_TRUE(cell->iconImage->gameObject().activeInHierarchy());
    EXPECT_EQ(cell->iconImage->sprite()->name, row == 0 ? "room_kitchen_icon" : "room_generic_icon");
  }
}

TEST_F(PickMenuTest, RebindingByNameMovesEveryFloorsFurnitureAndOpenings) {
  // The prefix makes this a custom location with no host ID, while its name equals that of a host
  // room. The answer below can therefore bind it by name and replace the old ID with "r3".
  auto custom = Room(0, "Study", LocationModel::customCreateIDPrefix() + std::string("1"));
  const std::string oldId = custom->associatedLocation()->ID();
  auto sofa = std::make_shared<DecorationModel>("sofa", "decorationSofa", DecorationCategory("living"));
  sofa->parentRoom = oldId;
  auto door = std::make_shared<OpeningModel>(OpeningType::Door, engine::Vector3{0, 1, 1}, engine::Vector3{0, 1, 2}, 2, "single_door");
  door->parentRoom = oldId;
  custom->decorationsModels.push_back(sofa);
  custom->openingModels.push_back(door);
  auto second = std::make_shared<FloorModel>();
  second->name = "F2";
  auto upstairsSofa = std::make_shared<DecorationModel>("sofa", "decorationSofa", DecorationCategory("living"));
  upstairsSofa->parentRoom = oldId;
  // This sofa stands on the second floor but names the first floor's room as its parent, so the
  // rebinding has to go beyond the current floor.
  second->decorations.push_back(upstairsSofa);
  Enter({custom}, {second});
  // Enter fills in just the rooms of the first floor, so its own lists get the sofa and door here.
  // The later check on the door needs this very object to be in the model.
  Floor()->decorations.push_back(sofa);
  Floor()->openings.push_back(door);
  AnswerRooms({{"Kitchen", "r1"}, {"Study", "r3"}});
  auto room = Floor()->rooms.at(0);
  EXPECT_EQ(room->associatedLocation()->ID(), "r3");
  for (const auto& floor : Building()->floors)
    for (const auto& d : floor->decorations) EXPECT_EQ(d->parentRoom, "r3");
  EXPECT_EQ(door->parentRoom, "r3");
  // The location is placed now: only Kitchen is offered.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"[Kitchen]", "[]"}));
}

TEST_F(PickMenuTest, StaleRoomAnswersAndTheSelectedTabAgain) {
  Enter({Room(0, "Kitchen", "r1")});
  const int requests = RoomRequests();
  // Kept before the refresh below, because the fixture's answer helpers always use the newest
  // identifier and could no longer reach this request.
  const std::string first = business->identifiers.back();
  // A second refill before the first answer: only the second fills.
  editor->RefreshPickRoomMenu(false);
  ASSERT_EQ(RoomRequests(), requests + 1);
  // Answers the older request by hand. Draining the main-thread queue delivers it, so the rows
  // stay empty because the answer was rejected and not because it is still waiting.
  NativeMethodCenter::OnApiOk(CallbackPayload::WrapValue(first, R"({"rooms":[{"roomName":"Old","roomID":"o"}]})"));
  engine::MainThreadQueue::Instance().Drain();
  EXPECT_EQ(Rows(), (std::vector<std::string>{}));
  AnswerRooms({{"Bedroom", "r2"}});
  EXPECT_EQ(Rows(), (std::vector<std::string>{"[Bedroom]"}));

  // A room answer that arrives after the opening tab was chosen is dropped.
  editor->RefreshPickRoomMenu(false);
  Menu().TriggerClicked(*Menu().opening_btn);
  EXPECT_EQ(controller->abstractLayer.currentEditFloorTarget, EditFloorTarget::Opening);
  AnswerRooms({{"Late", "l"}});
  EXPECT_EQ(Rows().front(), "# Doors");
  // The selected tab again: no refill, no change of the data context.
  const int before = RoomRequests();
  // Keeping the same data source object shows that no refill happened; equal row texts alone could
  // also come from a rebuilt list.
  const auto source = Menu().dataSource;
  Menu().TriggerClicked(*Menu().opening_btn);
  EXPECT_EQ(Menu().dataSource, source);
  EXPECT_EQ(RoomRequests(), before);
  EXPECT_EQ(controller->abstractLayer.currentEditFloorTarget, EditFloorTarget::Opening);
  // A failed host answer keeps the rows.
  Menu().TriggerClicked(*Menu().room_btn);
  // The room tab has just been chosen, so the door rows seen below are those left over from the
  // opening tab.
  FailLatest();
  EXPECT_EQ(Rows().front(), "# Doors");
}

TEST_F(PickMenuTest, TheEightOpeningTemplates) {
  Enter({Room(0, "Kitchen", "r1")});
  Menu().TriggerClicked(*Menu().opening_btn);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"# Doors", "[Single Door]", "[Double Door]", "[Archway]", "[Sliding Doors]",
                                              "# Windows", "[Floor-to-Ceiling Window]", "[Casement Window]", "[Blinds]",
                                              "[Bay Window]"}));
  EXPECT_FALSE(Menu().add_btn->gameObject().activeSelf());
  EXPECT_TRUE(Menu().reset_btn->gameObject().activeSelf());
  struct Expect {
    const char* id;
    // The centre is a height above the floor, so the lower edge is centre minus half the height.
    // Doors give 1 - 2 / 2 = 0, the casement window 1.25 - 0.75 = 0.5 and the floor-to-ceiling
    // window 1.1 - 0.9 = 0.2.
    float width, height, centre;
  } expected[] = {
      {"single_door", 0.9f, 2, 1}, {"double_door", 1.2f, 2, 1}, {"archway", 0.9f, 2, 1}, {"sliding_door", 1.2f, 2, 1},
      {"floor_to_ceiling_window", 0.8f, 1.8f, 1.1f}, {"casement_window", 1.5f, 1.5f, 1.25f}, {"blinds", 0.8f, 1.5f, 1.25f},
      {"bay_window", 2, 2, 1},
  };
  size_t i = 0;
  for (const auto& item : Menu().dataSource->Items()) {
    auto* row = dynamic_cast<PickOpeningMenuRowItem*>(item.get());
    // The section titles fail the cast and are skipped without advancing the index, which keeps it
    // in step with the expected table.
    if (!row) continue;
    ASSERT_EQ(row->subItems.size(), 1u);
    auto* sub = dynamic_cast<PickOpeningMenuRowSubItem*>(row->subItems[0].get());
    ASSERT_NE(sub, nullptr);
    SCOPED_TRACE(expected[i].id);
    EXPECT_EQ(sub->openingModel->prefabID(), expected[i].id);
    EXPECT_NEAR(sub->openingModel->width(), expected[i].width, 1e-5);
    EXPECT_NEAR(sub->openingModel->height, expected[i].height, 1e-5);
    EXPECT_NEAR(sub->openingModel->center().y, expected[i].centre, 1e-5);
    EXPECT_EQ(sub->itemImageName, std::string(expected[i].id) + "_pickMenu_icon");
    EXPECT_EQ(sub->GetId(), sub->name);
    ++i;
  }
  EXPECT_EQ(i, 8u);
  // Shown rows carry their icon.
  scene.Step(0.02f);
  // Row 0 is the "# Doors" title, so the first door is row 1.
  ASSERT_NE(Menu().listView->ShownItemOf(1), nullptr);
  auto* cell = Menu().listView->ShownItemOf(1)->gameObject().GetComponent<PickMenuRowCell>();
  EXPECT_NE(cell->subCells[0]->iconImage->sprite(), nullptr);
  EXPECT_EQ(cell->subCells[0]->nameText->text(), "Single Door");
  // A row cell has more sub-cells than the collapsed menu needs; with one item per row the second
  // one must be hidden.
  EXPECT_FALSE(cell->subCells[1]->gameObject().activeSelf());
}

TEST_F(PickMenuTest, FurnitureFromTheCatalogueAndExpandedLayout) {
  Enter({Room(0, "Kitchen", "r1")});
  editor->SwitchToEditTarget(EditTarget::Decoration);
  auto rows = Rows();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], "# Add Furniture");
  size_t kinds = 0, sections = 0;
  for (const auto& c : controller->ModelResourceConfig().categories) {
    ++sections;
    kinds += c.resources.size();
  }
  // With an empty catalogue the row counts below would agree without testing anything.
  ASSERT_GT(kinds, 0u);
  // One heading, one title per category and one row per kind of furniture.
  EXPECT_EQ(rows.size(), 1 + sections + kinds);  // one per row collapsed
  EXPECT_FALSE(Menu().topBtnContainer->activeSelf());
  EXPECT_EQ(Menu().listTopInset(), 0);
  // The map holds one entry per template ID (the first one wins).
  EXPECT_LE(Menu().dragDecorationListener->subItemMap.size(), kinds);

  // Expanded: three per row, 592 wide, refilled from the top.
  Menu().TriggerClicked(*Menu().expand_btn);
  EXPECT_TRUE(Menu().isExpanded);
  EXPECT_EQ(Menu().menuRowNum, 3);
  EXPECT_EQ(Menu().width(), 592);
  EXPECT_EQ(engine::UseRect(Menu().gameObject()).sizeDelta().x, 592);
  EXPECT_TRUE(Menu().expand_btn->isTriggerSelected());
  size_t expandedRows = 0;
  // Each category takes one title row plus its items divided by three, rounded up: 3 items need (3
  // + 2) / 3 = 1 row, 4 items need (4 + 2) / 3 = 2. An empty category adds its title alone.
  for (const auto& c : controller->ModelResourceConfig().categories) expandedRows += 1 + (c.resources.size() + 2) / 3;
  EXPECT_EQ(Rows().size(), 1 + expandedRows);
  // A second click on the same button collapses the menu again, so width and items per row must
  // both return.
  Menu().TriggerClicked(*Menu().expand_btn);
  EXPECT_EQ(Menu().width(), 224);
  EXPECT_EQ(Menu().menuRowNum, 1);
}


TEST_F(PickMenuTest, DeviceSectionsNoDeviceRowsAndAddAll) {
  Enter({Room(0, "Kitchen", "loc-1"), Room(6, "Study", "loc-3")});
  AnswerRooms({{"Kitchen", "loc-1"}, {"Bedroom", "loc-2"}, {"Study", "loc-3"}});
  // One device for each situation: the lamp's location has a room on this floor, the plug's is
  // known to the host but has no room here, and the sensor has no location and so lands under
  // "Others".
  for (const NativeDevice& d : {Device("lamp", "loc-1"), Device("plug", "loc-2"), Device("sensor", "")})
    controller->featchedDevices.push_back(std::make_shared<DeviceModel>(d));
  controller->SwitchToEditTarget(EditTarget::Device);
  editor->RefreshPickDeviceMenu(true);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"# Add Device", "# Kitchen", "[lamp]", "# Bedroom", "[plug]", "# Study",
                                              "[No Devices]", "# Others", "[sensor]"}));
  // Both buttons: stacked when collapsed, side by side when expanded.
  EXPECT_EQ(Menu().bottomStripHeight(), 232);
  EXPECT_EQ(Menu().addButtonPosition(), (engine::Vector2{32, 128}));
  EXPECT_EQ(Menu().resetButtonPosition(), (engine::Vector2{32, 32}));
  EXPECT_EQ(Menu().add_btn->title->text(), "Add All");
  Menu().TriggerClicked(*Menu().expand_btn);
  EXPECT_EQ(Menu().bottomStripHeight(), 136);
  EXPECT_EQ(Menu().addButtonPosition(), (engine::Vector2{32, 32}));
  EXPECT_EQ(Menu().resetButtonPosition(), (engine::Vector2{216, 32}));
  Menu().TriggerClicked(*Menu().expand_btn);

  // "Add All": only the lamp (its location has a room here); the sensor has no location and the
  // plug's Bedroom is not on this floor. No undo step.
  const int undo = UndoCount();
  Menu().TriggerClicked(*Menu().add_btn);
  EXPECT_EQ(Count(events->analytics(), "edit_device_click"), 1u);
  std::vector<std::string> placed;
  for (const auto& d : Floor()->GetAllDeviceModels()) placed.push_back(d->deviceID());
  EXPECT_EQ(placed, (std::vector<std::string>{"lamp"}));
  EXPECT_EQ(UndoCount(), undo);
  // The lamp has left the menu because it is placed, yet its location keeps its section with the
  // "No Devices" row.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"# Add Device", "# Kitchen", "[No Devices]", "# Bedroom", "[plug]", "# Study",
                                              "[No Devices]", "# Others", "[sensor]"}));

  // Clearing devices asks first and records no undo step.
  Menu().TriggerClicked(*Menu().reset_btn);
  ASSERT_EQ(alerts->shown.back().title, "Clear all devices on this floor?");
  ASSERT_EQ(alerts->shown.back().buttons.size(), 2u);
  EXPECT_EQ(alerts->shown.back().buttons[0].Title, "Cancel");
  // Button 0 is Cancel, so button 1 is the confirmation; calling it stands for the user's tap.
  alerts->shown.back().buttons[1].Callback();
  EXPECT_TRUE(Floor()->GetAllDeviceModels().empty());
  EXPECT_EQ(UndoCount(), undo);
}

TEST_F(PickMenuTest, AddAllKeepsTheScrollPosition) {
  // Just the first of the thirty locations has a room, so "Add All" can place one device and the
  // rest stay in the menu.
  Enter({Room(0, "L1", "loc-1")});
  std::vector<std::pair<std::string, std::string>> host;
  for (int i = 1; i <= 30; ++i) {
    host.emplace_back("L" + std::to_string(i), "loc-" + std::to_string(i));
    controller->featchedDevices.push_back(std::make_shared<DeviceModel>(Device("d" + std::to_string(i), "loc-" + std::to_string(i))));
  }
  AnswerRooms(host);
  controller->SwitchToEditTarget(EditTarget::Device);
  editor->RefreshPickDeviceMenu(true);
  scene.Step(0.02f);
  // One heading plus a title and a device row for each of the 30 locations: 1 + 2 * 30 = 61. All
  // devices have a location, so there is no "Others" section.
  ASSERT_EQ(Menu().dataSource->itemCount(), 61);
  Menu().listView->MovePanelToItemIndex(20, 10);
  scene.Step(0.02f);
  const int first = Menu().listView->currentFirstRow();
  const float offset = Menu().listView->currentFirstRowOffset();
  // Makes sure the list really scrolled; at the top, an unchanged position would prove nothing.
  ASSERT_GE(first, 19);
  Menu().TriggerClicked(*Menu().add_btn);
  scene.Step(0.02f);
  EXPECT_EQ(Floor()->rooms[0]->GetDevices().size(), 1u);
  // Placing d1 turns its row into "No Devices" above the visible part, so the number of rows stays
  // the same while the list is refilled. The first visible row and its offset must survive that.
  EXPECT_EQ(Menu().listView->currentFirstRow(), first);
  EXPECT_NEAR(Menu().listView->currentFirstRowOffset(), offset, 1);
}

TEST_F(PickMenuTest, ClearsAreOneUndoStepEach) {
  auto room = Room(0, "Kitchen", "r1");
  Enter({room});
  AnswerRooms({{"Kitchen", "r1"}});
  // Two doors, cleared and restored in one step.
  auto& data = controller->abstractLayer;
  data.StashEditCommandBlock(
      [&] {
        for (float z : {0.5f, 1.5f}) {
          // Both doors lie on the room's wall at x = 0, which runs from z = 0 to 3. They span 0.5
          // to 1.4 and 1.5 to 2.4, so they do not overlap.
          auto door = std::make_shared<OpeningModel>(OpeningType::Door, engine::Vector3{0, 1, z}, engine::Vector3{0, 1, z + 0.9f},
                                                     2, "single_door");
          View()->AddOpening(door, false);
        }
      },
      TraceEditType::Opening);
  ASSERT_EQ(Floor()->openings.size(), 2u);
  Menu().TriggerClicked(*Menu().opening_btn);
  // Taken after the doors were added, so the single extra step expected below belongs to the
  // clear.
  const int before = UndoCount();
  Menu().TriggerClicked(*Menu().reset_btn);
  ASSERT_EQ(alerts->shown.back().title, "Clear all doors/windows on this floor?");
  alerts->shown.back().buttons[1].Callback();
  scene.Step(0.02f);
  EXPECT_TRUE(Floor()->openings.empty());
  EXPECT_EQ(UndoCount(), before + 1);
  // One undo must bring back both doors, which shows that the clear was not split into a step per
  // door.
  editor->UndoEdit();
  scene.Step(0.02f);
  EXPECT_EQ(Floor()->openings.size(), 2u);

  // Furniture: one step with its analytics.
  editor->SwitchToEditTarget(EditTarget::Decoration);
  data.StashEditCommandBlock(
      [&] { Floor()->decorations.push_back(std::make_shared<DecorationModel>("sofa", "decorationSofa", DecorationCategory("l"))); },
      TraceEditType::Decoration);
  ASSERT_EQ(Floor()->decorations.size(), 1u);
  // The sofa was itself added as an undo step, so the count is taken afresh to measure the clear
  // alone.
  const int withSofa = UndoCount();
  Menu().TriggerClicked(*Menu().reset_btn);
  ASSERT_EQ(alerts->shown.back().title, "Clear all furnitures on this floor?");
  alerts->shown.back().buttons[1].Callback();
  EXPECT_TRUE(Floor()->decorations.empty());
  EXPECT_EQ(UndoCount(), withSofa + 1);
  EXPECT_EQ(Count(events->analytics(), "edit_decoration_click"), 1u);
}

TEST_F(PickMenuTest, CustomRoomAtThirtyOneAndThirtyTwoRooms) {
  std::vector<std::shared_ptr<RoomModel>> rooms;
  // A grid of six rooms per row, each 4 x 4 and 5 apart. Room 7, for example, is in column 1 of
  // row 1 and covers 5 to 9 on both axes.
  for (int i = 0; i < 31; ++i) rooms.push_back(fixtures::MakeRectRoom(static_cast<float>(i % 6) * 5, static_cast<float>(i / 6) * 5,
                                                                      static_cast<float>(i % 6) * 5 + 4, static_cast<float>(i / 6) * 5 + 4,
                                                                      "R" + std::to_string(i), "l" + std::to_string(i)));
  Enter(rooms);
  AnswerRooms({});
  // The add button opens the name panel for a custom room.
  auto panelShown = [&] {
    // The panel pointer can be null while no panel exists, so it is tested before its object is
    // asked.
    NameLocationPanel* panel = editor->floorsAndRooms()._nameLocationPanel.get();
    return panel && panel->gameObject().activeInHierarchy();
  };
  Menu().TriggerClicked(*Menu().add_btn);
  EXPECT_TRUE(panelShown());
  EXPECT_TRUE(alerts->shown.empty());
  // Removes the panel opened by the first click; otherwise it would still be showing when the
  // second click is checked.
  editor->DestroyFloorsAndRoomsPopups();
  scene.Step(0.02f);
  // The 32nd room goes straight into the model. It starts at x = 40, clear of the grid, which ends
  // at x = 29.
  Floor()->rooms.push_back(Room(40, "R31", "l31"));
  Menu().TriggerClicked(*Menu().add_btn);
  EXPECT_FALSE(panelShown());
  ASSERT_EQ(alerts->shown.size(), 1u);
  EXPECT_EQ(alerts->shown[0].title, "Max rooms limit reached.");
  EXPECT_EQ(alerts->shown[0].message, "");
}

TEST_F(PickMenuTest, Create3DDoorWindowsFitsScalesAndTurns) {
  Enter({Room(0, "Kitchen", "r1")});
  engine::SceneObject& parent = scene.CreateObject("Openings3D");
  // A door along z (not horizontal) and a window along x.
  auto door = std::make_shared<OpeningModel>(OpeningType::Door, engine::Vector3{2, 1, 0}, engine::Vector3{2, 1, 1.8f}, 2, "double_door");
  auto window = std::make_shared<OpeningModel>(OpeningType::Window, engine::Vector3{0, 1.25f, 3}, engine::Vector3{1.5f, 1.25f, 3}, 1.5f,
                                               "casement_window");
  auto unknown = std::make_shared<OpeningModel>(OpeningType::Door, engine::Vector3{}, engine::Vector3{1, 0, 0}, 2, "no_such_door");
  // The unknown template sits in the middle on purpose: it yields no object, and the window must
  // then follow the door directly in the result.
  auto made = editor->Create3DDoorWindows({{door, &parent.transform()}, {unknown, &parent.transform()}, {window, &parent.transform()}});
  ASSERT_EQ(made.size(), 2u);
  for (auto [object, opening] : {std::pair{made[0], door.get()}, std::pair{made[1], window.get()}}) {
    SCOPED_TRACE(opening->prefabID());
    const engine::Bounds b = SceneObjectExtensions::GetMaxBounds(object);
    // The larger horizontal extent is the width whichever way the opening runs, as its thickness
    // is the smaller one. The door is 1.8 wide along z, the window 1.5 along x.
    EXPECT_NEAR(std::max(b.size().x, b.size().z), opening->width(), 0.02f);
    EXPECT_NEAR(b.size().y, opening->height, 0.02f);
    // The lower edge must match the model: 1 - 1 = 0 for the door and 1.25 - 0.75 = 0.5 for the
    // window.
    EXPECT_NEAR(b.min().y, opening->center().y - opening->height / 2, 0.02f);
    EXPECT_NEAR(b.center.x, opening->center().x, 0.05f);
    EXPECT_NEAR(b.center.z, opening->center().z, 0.1f);
  }
  EXPECT_NEAR(made[0]->transform().right().z, 1, 1e-4);  // turned onto the door's direction
  auto* doubleDoor = made[0]->GetComponentInChildren<DoubleDoor>(true);
  ASSERT_NE(doubleDoor, nullptr);
  EXPECT_FALSE(doubleDoor->IsHorizontal);

  // A template without renderers has zero bounds: the copy keeps its scale.
  engine::TemplateRegistry::Global().Register("empty_door", [](engine::Scene& s, engine::SceneObject* p) {
    return &s.CreateObject("empty_door", p);
  });
  auto empty = std::make_shared<OpeningModel>(OpeningType::Door, engine::Vector3{}, engine::Vector3{1, 0, 0}, 2, "empty_door");
  auto zero = editor->Create3DDoorWindows({{empty, &parent.transform()}});
  // The registry is global and outlives this test, so the temporary template is removed as soon as
  // the copy is made.
  engine::TemplateRegistry::Global().Unregister("empty_door");
  ASSERT_EQ(zero.size(), 1u);
  const engine::Vector3 s = zero[0]->transform().localScale();
  // Fitting by dividing the wanted size by zero bounds would give an infinite or undefined scale.
  EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
  EXPECT_EQ(s.x, 1);
}

}  // namespace
}  // namespace quill::testing
