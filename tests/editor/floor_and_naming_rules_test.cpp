// The floor list's and the room name panel's rules without views: delete positions, reorders,
// floor names over awkward texts, the copy rows and copy naming, the confirm button and status
// over the naming cases, the suggestion rows and chips, host rooms without name or ID, and the
// device list's sections.
#include <gtest/gtest.h>

#include "editor/device_list_controller.h"
#include "editor/floor_rules.h"
#include "editor/room_naming_rules.h"
#include "model/building_model.h"
#include "model/room_model.h"
#include "model/support/building_fixtures.h"
#include "services/live_string_table.h"
#include "store/al_data_context.h"

namespace quill::testing {
namespace {

using Status = NameLocationPanelTextFieldStatus;

// Gives a floor with nothing but a name. Two calls with one name still return two separate
// objects, which the reorder test relies on to tell a stranger called B from the building's own B.
std::shared_ptr<FloorModel> Floor(const std::string& name) {
  auto floor = std::make_shared<FloorModel>();
  floor->name = name;
  return floor;
}

// Appends the unit whole each time, so a multi-byte character is never cut. A count of zero gives
// an empty text.
std::string Repeat(const std::string& unit, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += unit;
  return s;
}

// The first argument is the position before the delete, the second the number of floors left after
// it. The position is held within 0 and remaining - 1: 5 with 3 left gives 2, and -1 with 2 left
// gives 0.
TEST(FloorRulesTest, DeletePositionKeepsThePositionClamped) {
  struct Case {
    int selected, remaining, expected;
  };
  // With A, B, C: B current and B or A deleted leaves position 1 (C); C current and C deleted
  // leaves 1 (B); A current keeps 0; the last floor deleted leaves none.
  const Case cases[] = {{1, 2, 1}, {2, 2, 1}, {0, 2, 0}, {0, 0, -1}, {5, 3, 2}, {-1, 2, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(FloorRules::SelectedIndexAfterDelete(c.selected, c.remaining), c.expected) << c.selected << "/" << c.remaining;
}

// The new order comes back only if each floor of the building is reported exactly once. Otherwise
// the result is empty, so a caller must test it before reading the list, as the ASSERT here does.
TEST(FloorRulesTest, ReorderAppliesOnlyACompleteReport) {
  const auto a = Floor("A"), b = Floor("B"), c = Floor("C");
  const std::vector<std::shared_ptr<FloorModel>> floors{a, b, c};
  const auto full = FloorRules::ReorderedFloors(floors, {c, nullptr, a, b});  // a row without a floor is skipped
  ASSERT_TRUE(full);
  EXPECT_EQ(*full, (std::vector<std::shared_ptr<FloorModel>>{c, a, b}));
  EXPECT_FALSE(FloorRules::ReorderedFloors(floors, {c, a}));            // short: B would vanish
  EXPECT_FALSE(FloorRules::ReorderedFloors(floors, {c, a, a}));         // repeated
  // This floor shares its name with b but is another object, so an equal name is not enough to
  // count as the missing floor.
  EXPECT_FALSE(FloorRules::ReorderedFloors(floors, {c, a, Floor("B")}));  // a floor not in the building
  EXPECT_FALSE(FloorRules::ReorderedFloors(floors, {}));
}

// The limit of 64 is counted in UTF-16 units. A house takes 4 bytes in UTF-8 and 2 units in
// UTF-16, so 32 houses pass although they are 128 bytes, and one more letter fails although that
// makes only 33 code points.
TEST(FloorRulesTest, FloorNamesOverAwkwardTexts) {
  struct Case {
    std::string name;
    bool valid;
  };
  const Case cases[] = {
      {"", false},
      {"   ", false},
      {"\xE3\x80\x80\t\xC2\xA0", false},                  // ideographic space, tab, no-break space
      {"F1", true},
      {Repeat("a", 64), true},
      {Repeat("a", 65), false},
      {Repeat("\xF0\x9F\x8F\xA0", 32), true},               // 32 houses: 64 UTF-16 units
      {Repeat("\xF0\x9F\x8F\xA0", 32) + "a", false},        // 65 units
      {"Cafe\xCC\x81", true},                                // a combining mark
      {"\xD7\xA7\xD7\x95\xD7\x9E\xD7\x94 1", true},          // right-to-left text
  };
  for (const Case& c : cases) EXPECT_EQ(FloorRules::IsValidFloorName(c.name), c.valid) << c.name;
}

TEST(FloorRulesTest, ListRowsAndHeights) {
  BuildingModel building;
  // Two floors share the name F2 on purpose, so that a selection matched by name instead of by
  // position would show up as two selected rows.
  for (const char* name : {"F1", "F2", "F2", ""}) building.floors.push_back(Floor(name));
  building.selectedFloorIndex = 1;
  const auto errorFloor = building.floors[3]->ID();
  // The rows run against the floor order: with 4 floors, row i stands for floor 3 - i. The error
  // mark is asked for by floor ID through the callback, so repeated names cannot confuse it.
  const auto rows = FloorRules::CreateSwitchFloorListItems(building, [&](const std::string& id) { return id == errorFloor; });
  ASSERT_EQ(rows.size(), 4u);
  // Top floor first; repeated and empty names are shown as stored.
  EXPECT_EQ(rows[0]->name, "");
  EXPECT_TRUE(rows[0]->isFloorError);
  // Selected floor 1 lands on row 3 - 1 = 2. Row 1 is the other F2 and must stay unselected.
  EXPECT_EQ(rows[2]->floor, building.floors[1]);
  EXPECT_TRUE(rows[2]->isSelected);
  EXPECT_FALSE(rows[1]->isSelected);
  for (const auto& row : rows) EXPECT_TRUE(row->canDragToReOrder);
  BuildingModel single;
  single.floors.push_back(Floor("F1"));
  // A lone floor has nothing to change places with, so its row can't be dragged. The call also
  // shows that the error callback may be left null.
  EXPECT_FALSE(FloorRules::CreateSwitchFloorListItems(single, nullptr)[0]->canDragToReOrder);

  struct Case {
    int rows;
    float scroll, popup;
  };
  // Each row adds 104 until the area stops growing at 4 rows, 4 * 104 = 416, so 6 rows scroll
  // inside the same height. The popup is the scroll area plus a fixed 244: 104 + 244 = 348 and 416
  // + 244 = 660.
  for (const Case& c : {Case{1, 104, 348}, Case{4, 416, 660}, Case{6, 416, 660}}) {
    EXPECT_FLOAT_EQ(FloorRules::ScrollAreaHeight(c.rows), c.scroll);
    EXPECT_FLOAT_EQ(FloorRules::PopupHeight(c.rows), c.popup);
  }
  // The button works below 4 floors and goes off at 4 or more. A true flag turns it off whatever
  // the count, even with one floor.
  EXPECT_TRUE(FloorRules::AddButtonEnabled(false, 3));
  EXPECT_FALSE(FloorRules::AddButtonEnabled(false, 4));
  EXPECT_FALSE(FloorRules::AddButtonEnabled(false, 5));
  EXPECT_FALSE(FloorRules::AddButtonEnabled(true, 1));
}

TEST(FloorRulesTest, CopyRowsEdgesAndTicks) {
  BuildingModel one;
  one.floors.push_back(Floor("F1"));
  // The second argument is the name of the chosen floor, and ticks are set by comparing names. A
  // single row is both the top and the bottom of the list, hence the edge "both".
  auto rows = FloorRules::CreateCopyFloorCellItems(one, "F1");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->isFirstEnd, "both");
  EXPECT_TRUE(rows[0]->isSelected);

  BuildingModel three;
  for (const char* name : {"Up", "Mid", "Up"}) three.floors.push_back(Floor(name));
  rows = FloorRules::CreateCopyFloorCellItems(three, "Up");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]->isFirstEnd, "first");
  EXPECT_EQ(rows[1]->isFirstEnd, "");
  EXPECT_EQ(rows[2]->isFirstEnd, "end");
  // Both floors named Up are ticked; the copy takes the first of them.
  EXPECT_TRUE(rows[0]->isSelected && rows[2]->isSelected);
  EXPECT_FALSE(rows[1]->isSelected);
  EXPECT_EQ(FloorRules::GetFloorModelFromName(three, "Up"), three.floors[0]);
  // The lookup is case-sensitive, so "up" finds nothing. A miss gives an empty floor outside the
  // building instead of null, so a null check can't detect it; IndexOfFloor returning a negative
  // number can.
  const auto none = FloorRules::GetFloorModelFromName(three, "up");
  EXPECT_TRUE(none && none->rooms.empty() && three.IndexOfFloor(none) < 0);
}

TEST(FloorRulesTest, CopiedRoomNamesAreUniqueAcrossTheBuilding) {
  ALDataContext data;
  auto building = BuildingModel::CreateDefaultBuilding(0);
  auto first = Floor("F1"), second = Floor("F2");
  // The taken names are spread over both floors, so a copy that checked only its source floor
  // would wrongly settle on Bedroom2.
  first->rooms = {fixtures::MakeRectRoom(0, 0, 3, 3, "Bedroom", "r2"), fixtures::MakeRectRoom(3, 0, 6, 3, "Bedroom1", "c1")};
  second->rooms = {fixtures::MakeRectRoom(0, 0, 3, 3, "Bedroom2", "c2")};
  building->floors = {first, second};
  data.setBuildingModel(building);
  const auto copy = data.CopyExistFloor(first);
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->rooms.size(), 2u);
  // Bedroom, Bedroom1 and Bedroom2 are taken, so the first free number is 3. The number is added
  // to the whole old name and not counted up from its last digit, which is why Bedroom1 becomes
  // Bedroom11.
  EXPECT_EQ(copy->rooms[0]->name(), "Bedroom3");
  EXPECT_EQ(copy->rooms[1]->name(), "Bedroom11");
  EXPECT_EQ(copy->name, "F3");
  // The source room has host ID r2, but the copy gets an app-made location, so the two rooms don't
  // both claim one host room.
  EXPECT_TRUE(copy->rooms[0]->associatedLocation()->isCustomCreate());
}

// Kitchen is bound to host room r1; Den is the app's own room. The host also has Bedroom,
// Living room and Study.
class NamingRulesTest : public ::testing::Test {
 protected:
  NamingRulesTest() {
    // The string table is a shared instance, so it is reset here to keep a table set by an earlier
    // test from changing the texts.
    LiveStringTable::Instance().Set(nullptr);
    kitchen = fixtures::MakeRectRoom(0, 0, 3, 3, "Kitchen", "r1");
    den = fixtures::MakeRectRoom(3, 0, 6, 3, "Den", LocationModel::GenerateCustomCreateLocationID());
    context.rooms = {kitchen, den};
    // The first pair spells out its type so that the bare braces after it can be read as the same
    // type.
    for (auto [name, id] : {std::pair{"Kitchen", "r1"}, {"Bedroom", "r2"}, {"Living room", "r3"}, {"Study", "r4"}})
      context.hostLocations.push_back(std::make_shared<LocationModel>(name, id));
  }
  // What the naming rules read: the rooms on the plan and the rooms the host offers. It shares the
  // kitchen and den objects below.
  RoomNamingRules::Context context;
  std::shared_ptr<RoomModel> kitchen, den;
};

// Runs the two steps in order: the text change yields a status, and the button is then decided
// from the text, the original name and that status. A normal status alone doesn't enable it, as
// spaces, empty text and an unchanged name show.
TEST_F(NamingRulesTest, ConfirmButtonAndStatusOverTheNamingCases) {
  struct Case {
    const char* what;
    std::string text;
    bool first, renaming, needBind;
    std::string origin;
    Status status;
    bool confirm;
  };
  // Both lengths leave the button enabled; the limit of 32 is only enforced on the tap, where 33
  // characters give TooLong.
  const std::string s32 = Repeat("x", 32), s33 = Repeat("x", 33);
  const Case cases[] = {
      {"unchanged rename at opening", "Den", true, true, true, "Den", Status::normal, false},
      {"own name retyped", "Den", false, true, true, "Den", Status::nameDuplicated, false},
      {"32 characters", s32, false, false, false, "", Status::normal, true},
      {"33 characters", s33, false, false, false, "", Status::normal, true},
      {"spaces only", "    ", false, false, false, "", Status::normal, false},
      {"exact host name", "Bedroom", false, false, false, "", Status::normal, true},
      {"no match", "Pantry", false, false, false, "", Status::normal, true},
      {"another room's name", "Kitchen", false, false, false, "", Status::nameDuplicated, false},
      {"host-bound to another host room", "Study", false, true, false, "Kitchen", Status::nameDuplicated, false},
      {"host-bound to a new name", "Pantry", false, true, false, "Kitchen", Status::normal, true},
      {"host-bound at opening", "Kitchen", true, true, false, "Kitchen", Status::normal, false},
      {"empty text", "", false, false, false, "", Status::normal, false},
      {"unbound opening", "Den", true, true, true, "Den", Status::normal, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto change = RoomNamingRules::OnTextChange(c.text, c.first, c.renaming, c.needBind, c.origin, context);
    EXPECT_EQ(change.status, c.status);
    // Without a rename there is no original name at all, which is kept distinct from an original
    // name that is empty.
    const std::optional<std::string> origin = c.renaming ? std::optional<std::string>(c.origin) : std::nullopt;
    EXPECT_EQ(RoomNamingRules::ConfirmButtonEnabled(c.text, origin, change.status), c.confirm);
  }
}

TEST_F(NamingRulesTest, ConfirmTapOutcomes) {
  using O = RoomNamingRules::ConfirmOutcome;
  EXPECT_EQ(RoomNamingRules::ConfirmTap(Repeat("x", 33), false, "", context), O::TooLong);
  // Length is again counted in UTF-16 units: 17 houses make 34 and are refused, while 16 make
  // exactly 32 and pass.
  EXPECT_EQ(RoomNamingRules::ConfirmTap(Repeat("\xF0\x9F\x8F\xA0", 17), false, "", context), O::TooLong);  // 34 units
  EXPECT_EQ(RoomNamingRules::ConfirmTap(Repeat("\xF0\x9F\x8F\xA0", 16), false, "", context), O::Confirm);  // 32 units
  EXPECT_EQ(RoomNamingRules::ConfirmTap(" \xE3\x80\x80", false, "", context), O::Invalid);
  // The room's own name is accepted straight away during a rename, while the same text for a new
  // room collides with Den on the next line.
  EXPECT_EQ(RoomNamingRules::ConfirmTap("Den", true, "Den", context), O::ConfirmAtOnce);
  EXPECT_EQ(RoomNamingRules::ConfirmTap("Den", false, "", context), O::Duplicated);
  EXPECT_EQ(RoomNamingRules::ConfirmTap("Bedroom", false, "", context), O::Confirm);
}

TEST_F(NamingRulesTest, SuggestionsCustomRowAndChips) {
  const std::vector<std::string> chips = context.UnusedHostLocationNames();
  // Used by ID: Kitchen (r1) is no chip.
  EXPECT_EQ(chips, (std::vector<std::string>{"Bedroom", "Living room", "Study"}));
  // Flattens the mixed rows into short texts so whole lists can be compared: a star marks a
  // selected row, # a section title, and chips are given by their count.
  auto Titles = [&](const std::string& text) {
    std::vector<std::string> out;
    for (const auto& row : RoomNamingRules::SuggestionListRows(text, RoomNamingRules::CreateMatchedRoomNameListCellItems(text, context),
                                                               chips, "Custom room \"{0}\"", "Recommended Room")) {
      if (auto* m = dynamic_cast<MatchedRoomNameCellItem*>(row.get())) out.push_back(m->title + (m->isSelected ? "*" : ""));
      if (auto* s = dynamic_cast<DeviceListSectionTitleItem*>(row.get())) out.push_back("#" + s->sectionTitle);
      if (auto* f = dynamic_cast<FlowRoomNameCellItem*>(row.get())) out.push_back("chips " + std::to_string(f->titles.size()));
    }
    return out;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(Titles(""), (V{"chips 3"}));
  // Exact host name: selected, fuzzy matches after it in host order, no custom row.
  EXPECT_EQ(Titles("Study"), (V{"#Recommended Room", "Study*", "chips 3"}));
  // Matching ignores case and needs the letters only in order, not side by side: l, v and r all
  // occur in that order in "Living room". With no exact host name, the custom row comes first and
  // is the selected one.
  EXPECT_EQ(Titles("lvr"), (V{"Custom room \"lvr\"*", "#Recommended Room", "Living room", "chips 3"}));
  EXPECT_EQ(Titles("Pantry"), (V{"Custom room \"Pantry\"*", "chips 3"}));
  // Kitchen is a room's name already: never a suggestion.
  EXPECT_EQ(Titles("K"), (V{"Custom room \"K\"*", "chips 3"}));
  EXPECT_EQ(Titles("   "), (V{"chips 3"}));
  // The selected host row is taller than the others.
  const auto rows = RoomNamingRules::CreateMatchedRoomNameListCellItems("Study", context);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_FLOAT_EQ(rows[0]->CustomHeight(), 144);
  // "d" matches only part of a name, so its first row is unselected and keeps the lower height of
  // 108.
  EXPECT_FLOAT_EQ(RoomNamingRules::CreateMatchedRoomNameListCellItems("d", context)[0]->CustomHeight(), 108);
}

// The new name is first looked up among the host rooms. A match supplies its ID, as Study gives
// r4; without one the room keeps the ID it had, so Kitchen renamed to Pantry stays r1.
TEST_F(NamingRulesTest, RenamedAndConfirmedLocations) {
  // A host room renamed keeps its host ID; a room given a host room's name takes that ID.
  auto renamed = RoomNamingRules::RenamedLocation(*kitchen->associatedLocation(), "Pantry", context);
  EXPECT_EQ(renamed->ID(), "r1");
  auto bound = RoomNamingRules::RenamedLocation(*den->associatedLocation(), "Study", context);
  EXPECT_EQ(bound->ID(), "r4");
  // A stored room with an empty location gets an app-made one instead of a refusal.
  auto fromEmpty = RoomNamingRules::RenamedLocation(LocationModel(), "Attic", context);
  EXPECT_TRUE(fromEmpty->isCustomCreate());
  EXPECT_EQ(RoomNamingRules::ConfirmedLocation("Bedroom", context)->ID(), "r2");
  EXPECT_TRUE(RoomNamingRules::ConfirmedLocation("Pantry", context)->isCustomCreate());
}

// A host room needs both a name and an ID to be usable. The two incomplete ones are dropped and
// the others keep their order, so Study moves up to index 1.
TEST(NamingHostRoomsTest, RoomsWithoutNameOrIDAreSkipped) {
  const auto locations = RoomNamingRules::LocationsFromHostRooms(
      {NativeRoom("Kitchen", "r1"), NativeRoom("", "r2"), NativeRoom("Hall", ""), NativeRoom("Study", "r4")});
  ASSERT_EQ(locations.size(), 2u);
  EXPECT_EQ(locations[0]->name(), "Kitchen");
  EXPECT_EQ(locations[1]->ID(), "r4");
}

TEST(DeviceListTest, SectionsAndCorners) {
  LiveStringTable::Instance().Set(nullptr);
  auto Device = [](const std::string& title, bool shown) {
    auto item = std::make_shared<DeviceListCellItem>();
    item->title = title;
    item->isSelected = shown;
    return item;
  };
  using E = RoundCornerEdge;
  struct Case {
    std::vector<std::shared_ptr<DeviceListCellItem>> items;
    std::vector<std::string> expected;  // section titles and "title:edge"
  };
  // Writes each row as text with its corner edge as a number. In the cases below 1 is the first
  // row of a section, 2 the last, 0 one in between and 3 a row alone in its section.
  auto Describe = [](const std::vector<std::shared_ptr<BaseCollectionViewItem>>& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) {
      if (auto* s = dynamic_cast<DeviceListSectionTitleItem*>(row.get())) out.push_back("#" + s->sectionTitle);
      if (auto* d = dynamic_cast<DeviceListCellItem*>(row.get()))
        out.push_back(d->title + ":" + std::to_string(static_cast<int>(d->roundCornerEdge)));
    }
    return out;
  };
  (void)E::all;
  const Case cases[] = {
      {{}, {}},
      {{Device("a", false), Device("b", false), Device("c", false)}, {"#Hidden Devices", "a:1", "b:0", "c:2"}},
      {{Device("a", true), Device("h", false), Device("b", true)}, {"#Display Devices", "a:1", "b:2", "#Hidden Devices", "h:3"}},
  };
  // Shown devices are gathered ahead of hidden ones, each group in its incoming order, so a, h, b
  // becomes a, b and then h. A group without devices gets no title, and an empty list gives no
  // rows.
  for (const Case& c : cases) EXPECT_EQ(Describe(DeviceListController::SectionRows(c.items)), c.expected);
}

}  // namespace
}  // namespace quill::testing
