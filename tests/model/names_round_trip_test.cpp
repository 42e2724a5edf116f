// Room and floor names in any script, as users type them and hosts send them, save and load back
// byte for byte through the building's stored text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/building_json.h"

namespace quill {
namespace {

// A building with one floor and one room; the names are put in the stored text as they are.
std::string BuildingText(const std::string& floorName, const std::string& roomName) {
  return R"json({"floors":[{"_ID":"3f2504e0-4f89-41d3-9a0c-0305e82c3301","rooms":[{"modelID":"","_associatedLocation":{"_name":")json" +
         roomName +
         R"json(","_ID":"$_custom_temp_0f8fad5b-d9cb-469f-a165-70867728950e"},"_linearWalls":[],"openingModels":[],"decorationsModels":[],"deviceModels":[],"flags":{"_flags":0},"_type":0}],"openings":[],"decorations":[],"name":")json" +
         floorName +
         R"json("}],"allLocations":[],"version":0,"cacheTimeStamp":0,"saveVersion":"11","modelResourceVersion":3,"name":"","selectedFloorIndex":0,"floorDataVersion":1})json";
}

TEST(NamesRoundTrip, EveryScriptSavesAndLoadsBackUnchanged) {
  const std::vector<std::string> names = {
      "Living room",
      "\u5BA2\u5385",                                       // 客厅
      "\u063A\u0631\u0641\u0629 \u0627\u0644\u0646\u0648\u0645",  // غرفة النوم, right to left
      "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466 Family",  // a joined family
      "Room \u063A\u0631\u0641\u0629 2 \U0001F600",         // mixed directions and an emoji
      "\U0001F44D\U0001F3FD \u2764\uFE0F \U0001F1E8\U0001F1F3",  // skin tone, emoji selector, flag
      "Caf\u0065\u0301 \u2103",                             // a combining accent, a degree sign
  };
  for (const std::string& name : names) {
    const std::string text = BuildingText(name + " F", name);
    std::string error;
    const auto building = ReadBuildingJson(text, &error);
    ASSERT_TRUE(building) << name << ": " << error;
    ASSERT_EQ(building->floors.size(), 1u);
    EXPECT_EQ(building->floors[0]->name, name + " F");
    ASSERT_EQ(building->floors[0]->rooms.size(), 1u);
    EXPECT_EQ(building->floors[0]->rooms[0]->name(), name);
    const std::string saved = BuildingToJson(*building);
    const auto again = ReadBuildingJson(saved);
    ASSERT_TRUE(again) << name;
    EXPECT_EQ(again->floors[0]->name, name + " F");
    EXPECT_EQ(again->floors[0]->rooms[0]->name(), name);
    EXPECT_EQ(BuildingToJson(*again), saved) << name;
    EXPECT_NE(saved.find(name), std::string::npos) << name << ": written as typed, not escaped";
  }
}

}  // namespace
}  // namespace quill
