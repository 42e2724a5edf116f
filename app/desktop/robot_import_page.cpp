// --page robot-import: the dashboard page (the module scene on the fake host's sample home) with
// the checks of the robot map import; the import itself is played by finger (the add-floor
// panel's robot entry, the list's rows, the grid's cells, Generate, Back).
//
// Script lines, besides the dashboard's: "expect import N" (the current floor is the last of N
// floors and holds named rooms), "expect popup list|grid|none" (which of the import's popups
// shows). An unmet expectation fails the run.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app_controller/app_controller.h"
#include "desktop/pages.h"
#include "editor/floor2d_editor.h"
#include "engine/scene/scene.h"
#include "robot_import/popups/choose_robot_list_controller.h"
#include "robot_import/popups/choose_robot_map_grid_controller.h"

namespace quill::desktop {
namespace {

// Wraps a complete dashboard page: it answers the two import expectations itself and passes other
// script lines, drawing, keys, Back and Stop on to the page inside.
class RobotImportPage final : public DesktopPage {
 public:
  RobotImportPage(engine::Scene& scene, std::unique_ptr<DesktopPage> dashboard)
      : scene_(scene), dashboard_(std::move(dashboard)) {}

  bool Command(const std::vector<std::string>& words) override {
    // Needs at least one word; an empty line must be filtered out by the caller.
    const std::string& verb = words[0];
    if (verb == "expect" && words.size() == 3 && words[1] == "import") return ExpectImport(std::atoi(words[2].c_str()));
    if (verb == "expect" && words.size() == 3 && words[1] == "popup") return ExpectPopup(words[2]);
    // Other "expect" lines also go on to the dashboard, so its own checks keep working here.
    return dashboard_->Command(words);
  }

  void AppendUi(std::vector<engine::UiCanvasDraw>& out) override { dashboard_->AppendUi(out); }
  void Key(int key, int mods) override { dashboard_->Key(key, mods); }
  void Stop() override { dashboard_->Stop(); }
  QuillModuleScene* moduleScene() override { return dashboard_->moduleScene(); }
  bool Back() override { return dashboard_->Back(); }
  // A failure seen here gives 1 whatever the dashboard says; otherwise the dashboard's own code
  // stands, so its failures are not hidden.
  int ExitCode() const override { return failed_ ? 1 : dashboard_->ExitCode(); }

 private:
  // Looked up afresh on each call instead of being stored, so a change of editor is followed. Null
  // when there is no controller or when its current editor is of another type.
  Floor2DEditor* Editor() const {
    AppController* controller = AppController::sharedInstance();
    return controller ? dynamic_cast<Floor2DEditor*>(controller->CurrentFloor2DEditor()) : nullptr;
  }
  ChooseRobotListController* List() const {
    Floor2DEditor* editor = Editor();
    // The editor's field holds the popup's scene object, not the controller component, hence the
    // GetComponent. With no such object the result is null, which ExpectPopup counts as not
    // showing.
    engine::SceneObject* o = editor ? editor->chooseRobotListController.get() : nullptr;
    return o ? o->GetComponent<ChooseRobotListController>() : nullptr;
  }
  ChooseRobotMapGridController* Grid() const {
    Floor2DEditor* editor = Editor();
    engine::SceneObject* o = editor ? editor->chooseMapGridController.get() : nullptr;
    return o ? o->GetComponent<ChooseRobotMapGridController>() : nullptr;
  }
  // Returns true because the line was understood; the failure itself reaches the run through
  // ExitCode.
  bool Fail(const std::string& why) {
    std::printf("expectation failed: %s\n", why.c_str());
    failed_ = true;
    return true;
  }

  // Passes when the building has N floors, the last one is selected and each of its rooms has a
  // name. The selected index counts from 0, so for N = 2 it has to be 1.
  bool ExpectImport(int floors) {
    AppController* controller = AppController::sharedInstance();
    const auto building = controller ? controller->abstractLayer.buildingModel() : nullptr;
    if (!building) return Fail("import: no building");
    const auto floor = controller->abstractLayer.currentFloorModel();
    std::string names;
    // A floor without rooms fails as well, since the loop below would otherwise find nothing
    // unnamed and let it pass.
    bool named = floor && !floor->rooms.empty();
    if (floor)
      for (const auto& room : floor->rooms) {
        named = named && !room->name().empty();
        names += (names.empty() ? "" : ", ") + room->name();
      }
    // The failure text prints the selected index as stored, from 0, while the success line counts
    // from 1: the second of two floors reads "floor 1 current" in the one and "floor 2 of 2" in
    // the other.
    if (building->floorCount() != floors || building->selectedFloorIndex != floors - 1 || !named)
      return Fail("import " + std::to_string(floors) + " (now " + std::to_string(building->floorCount()) +
                  " floors, floor " + std::to_string(building->selectedFloorIndex) + " current, rooms: " + names + ")");
    std::printf("expected import: floor %d of %d, rooms %s\n", floors, floors, names.c_str());
    return true;
  }

  bool ExpectPopup(const std::string& which) {
    // The grid is asked first, so if both popups show, the answer is "grid". A word other than
    // list, grid or none can never match and therefore fails the run.
    const bool grid = Grid() && Grid()->isShowing();
    const bool list = List() && List()->isShowing();
    const std::string now = grid ? "grid" : list ? "list" : "none";
    if (now != which) return Fail("popup " + which + " (now " + now + ")");
    std::printf("expected popup %s\n", which.c_str());
    return true;
  }

  engine::Scene& scene_;
  std::unique_ptr<DesktopPage> dashboard_;
  bool failed_ = false;
};

const PageRegistrar kRobotImport(
    "robot-import", "the dashboard with the robot map import: robot list, map grid, Generate",
    [](PageEnv& env, const std::vector<std::string>& args) -> std::unique_ptr<DesktopPage> {
      // The dashboard is looked up when this page is opened, not when it is registered, so the
      // order in which the pages register does not matter. If it is unknown or cannot be built,
      // this page is not built either.
      const PageFactory* dashboard = FindPage("dashboard");
      std::unique_ptr<DesktopPage> inner = dashboard ? (*dashboard)(env, args) : nullptr;
      if (!inner) return nullptr;
      return std::make_unique<RobotImportPage>(env.scene, std::move(inner));
    });

}  // namespace
}  // namespace quill::desktop
