// The whole import on the desktop fake host's robots and maps, on the virtual clock: the robot
// list (扫地机 usable, 扫地机2 "Offline"), the usable robot's three maps by ID, a map, Generate.
#include <gtest/gtest.h>

#include "host/desktop/desktop_host.h"
#include "robot_import/flow/chooser_fixture.h"

namespace quill::testing {
namespace {

class FakeHostChooserTest : public ChooserTest {
 protected:
  void SetUp() override {
    ChooserTest::SetUp();
    host = desktop::InstallDesktopHost(folder.path(), [](std::string_view) {});
  }
  // Host delays run on the virtual clock: let them pass, then the frames that hand answers on.
  void Wait(double seconds) {
    for (double t = 0; t < seconds; t += 0.05) {
      clock.Advance(0.05);
      scene.Step(0.05f);
    }
  }
  desktop::DesktopHost host;
};

TEST_F(FakeHostChooserTest, ARobotAMapAndGenerateMakeANewFloorOfNamedRooms) {
  auto& data = controller->abstractLayer;
  const int floorsBefore = data.buildingModel()->floorCount();
  editor->GotoChooseRobotDeviceOrRobotMap([this] { ++exits; }, false);
  Wait(1.2);
  ChooseRobotListController* list = List();
  ASSERT_TRUE(list);
  EXPECT_FALSE(LoadingToastShown());
  const auto rows = Cells<ChooseRobotListCell>(list->listView.get());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->title->text(), "扫地机");
  EXPECT_TRUE(rows[0]->hasMap());
  EXPECT_EQ(rows[1]->title->text(), "扫地机2");
  EXPECT_EQ(rows[1]->invalidTipsText->text(), "Offline");

  rows[0]->cellButton->Press();
  Wait(0.6);
  ChooseRobotMapGridController* grid = Grid();
  ASSERT_TRUE(grid);
  const auto cells = Cells<ChooseRobotMapGridCell>(grid->gridView.get());
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0]->title->text(), "Map_1");  // IDs 1688720213, 22222222, 33333
  EXPECT_EQ(cells[1]->title->text(), "Map_2");
  EXPECT_TRUE(cells[0]->previewImage->sprite());  // the fake host's preview file
  EXPECT_FALSE(grid->generateButton->interactable());

  cells[0]->cellButton->Press();
  grid->generateButton->Press();
  Wait(0.3);
  ASSERT_EQ(data.buildingModel()->floorCount(), floorsBefore + 1);
  EXPECT_EQ(data.buildingModel()->selectedFloorIndex, floorsBefore);
  const auto floor = data.currentFloorModel();
  ASSERT_TRUE(floor);
  EXPECT_GE(floor->rooms.size(), 3u);
  for (const auto& room : floor->rooms) EXPECT_FALSE(room->name().empty());
  EXPECT_FALSE(floor->decorations.empty());  // Map_1's sofas
  EXPECT_FALSE(List());
  EXPECT_FALSE(Grid());
  EXPECT_EQ(exits, 0);
}

}  // namespace
}  // namespace quill::testing
