// The real controller and editor with the robot chooser's popups on a screen canvas, the built
// resource archive and the recording host (answers are given by hand, in any order).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app_controller/controller_fixture.h"
#include "editor/editor_templates.h"
#include "editor/floor2d_editor.h"
#include "engine/assets/archive.h"
#include "engine/assets/built_bundle.h"
#include "engine/assets/font_metrics.h"
#include "engine/assets/template_registry.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/ui_system.h"
#include "model/support/building_fixtures.h"
#include "resources/resource_manager.h"
#include "robot_import/popups/choose_robot_list_controller.h"
#include "robot_import/popups/choose_robot_map_grid_controller.h"
#include "robot_import/popups/robot_chooser_templates.h"
#include "ui/gui_manager.h"
#include "ui/loading_toast.h"
#include "ui/ui_templates.h"

namespace quill::testing {

// Stands up a running scene with the real controller and editor, one saved floor open for editing,
// and a host that records calls and leaves the replies to the test. Calls land in two lists
// matched by index, business->calls and business->identifiers; LastCall searches the first and
// returns the identifier that Answer and Fail need to address their reply. List and Grid read the
// popups through the editor's references. RobotDevice and MapsJson build reply bodies by plain
// concatenation, so their arguments must not contain quotes or backslashes.
inline std::string RobotDevice(const std::string& id, const std::string& name, int state, const std::string& room = "Hall") {
  return R"({"deviceID":")" + id + R"(","nickName":")" + name + R"(","deviceType":8,"state":)" + std::to_string(state) +
         R"(,"locationName":")" + room + R"("})";
}

class ChooserTest : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    ResourceManager::mainBundle = engine::Archive::Open(engine::kBuiltMainBundlePath);
    ResourceManager::ResetForTests();
    RegisterUiTemplates(engine::TemplateRegistry::Global());
    RegisterRobotChooserTemplates(engine::TemplateRegistry::Global());
    RegisterEditorTemplates(engine::TemplateRegistry::Global());  // the pick menu after an import
    engine::UiSystem::Of(scene).defaultFont = std::make_shared<engine::FixedAdvanceFont>();
    gui = &scene.CreateObject("GUIManager").AddComponent<GUIManager>();
    canvas = &scene.CreateObject("MainCanvas");
    canvas->AddComponent<engine::Canvas>().FitToScreen();

    object = &scene.CreateObject("AppController");
    // The controller's object stays inactive until the camera and both editor slots are set, so
    // the controller is never active with those references missing.
    object->SetActive(false);
    controller = &object->AddComponent<AppController>();
    auto& cam2 = scene.CreateObject("Camera2D").AddComponent<engine::Camera>();
    controller->camera2DRef = engine::Ref<engine::Camera>(&cam2);
    editorObject = &scene.CreateObject("Floor2DEditor_Vertical");
    editor = &editorObject->AddComponent<Floor2DEditor>();
    editor->mainCanvasContainer = canvas;
    // Both orientation slots hold the same editor, so List and Grid look in the right place
    // whichever slot the controller uses. A test of the swap itself has to put a second editor in
    // one slot.
    controller->floor2DEditor = editor;
    controller->floor2DEditor_Vertical = editor;
    object->SetActive(true);
    scene.Step(0.02f);
    auto building = BuildingModel::CreateDefaultBuilding(0);
    auto floor = std::make_shared<FloorModel>();
    floor->name = "F1";
    floor->rooms.push_back(fixtures::MakeRectRoom(0, 0, 4, 3, "Room1", "loc-1"));
    building->floors.push_back(floor);
    DashboardContext ctx = Context();
    // The building must be saved before the context is handed over, so that the controller has a
    // floor to open and EditButtonClicked has something to edit.
    Save(ctx, *building);
    controller->UpdateDashboardContext(ctx);
    editor->EditButtonClicked();
    scene.Step(0.02f);
    // Both lists are cleared together because they are matched by index; from here on LastCall and
    // CallCount see only what the test itself caused.
    business->calls.clear();
    business->identifiers.clear();
  }
  void TearDown() override {
    // Popups go first, with one frame for their delayed destruction, while the scene and the
    // resource archive still exist.
    editor->DestroyAllPopupController();
    scene.Step(0.02f);
    ControllerTest::TearDown();
    ResourceManager::mainBundle.reset();
    ResourceManager::ResetForTests();
  }

  void Frames(float seconds) {
    // The small margin absorbs rounding in the summed float: 0.06 gives steps at 0, 0.02 and 0.04,
    // and a sum landing just below 0.06 does not add a fourth.
    for (float t = 0; t < seconds - 1e-4f; t += 0.02f) scene.Step(0.02f);
  }
  void Answer(const std::string& id, const std::string& value) {
    NativeMethodCenter::OnApiOk(CallbackPayload::WrapValue(id, value));
    Frames(0.06f);
  }
  void Fail(const std::string& id) {
    NativeMethodCenter::OnApiError(CallbackPayload::WrapValue(id, R"({"code":3,"message":"host down"})"));
    Frames(0.06f);
  }
  // The identifier of the last call of this host method; empty when none.
  std::string LastCall(const std::string& method) const {
    // Counts down so the newest call wins; testing before the decrement lets the unsigned index
    // reach 0 and stop there, also for an empty list. The "|" in the prefix keeps a longer method
    // name with the same beginning from matching.
    for (size_t i = business->calls.size(); i-- > 0;)
      if (business->calls[i].rfind(method + "|", 0) == 0) return business->identifiers[i];
    return "";
  }
  int CallCount(const std::string& method) const {
    return static_cast<int>(std::count_if(business->calls.begin(), business->calls.end(),
                                          [&](const std::string& c) { return c.rfind(method + "|", 0) == 0; }));
  }

  ChooseRobotListController* List() const {
    engine::SceneObject* o = editor->chooseRobotListController.get();
    return o ? o->GetComponent<ChooseRobotListController>() : nullptr;
  }
  ChooseRobotMapGridController* Grid() const {
    engine::SceneObject* o = editor->chooseMapGridController.get();
    return o ? o->GetComponent<ChooseRobotMapGridController>() : nullptr;
  }
  // The shown rows of a list or grid view, in index order.
  template <class Cell>
  static std::vector<Cell*> Cells(engine::RecyclingListView* view) {
    std::vector<Cell*> out;
    if (!view) return out;
    auto items = view->shownItems();
    // Sorting by index makes rows[0] the top row whatever order the view keeps its items in. Items
    // without the wanted cell type are skipped, so the result can be shorter than the shown items.
    std::sort(items.begin(), items.end(), [](auto* a, auto* b) { return a->index() < b->index(); });
    for (engine::ListItem* item : items)
      if (auto* cell = item->gameObject().GetComponent<Cell>()) out.push_back(cell);
    return out;
  }
  static bool LoadingToastShown() {
    LoadingToast* toast = LoadingToastHelper::loadingToast();
    return toast && toast->gameObject().activeInHierarchy();
  }
  static std::string MapsJson(const std::vector<std::string>& ids) {
    std::string maps;
    // The ids "a" and "b" give maps named "Map a" and "Map b"; no ids give {"maps":[]}, the reply
    // of a robot without maps.
    for (const auto& id : ids) maps += (maps.empty() ? "" : ",") + (R"({"mapID":")" + id + R"(","mapName":"Map )" + id + R"("})");
    return R"({"maps":[)" + maps + "]}";
  }
  // Opens the robot list and answers with these robots and, for each robot asked, these maps.
  void OpenListWith(const std::string& devicesJson, const std::string& mapsJson) {
    editor->GotoChooseRobotDeviceOrRobotMap([this] { ++exits; }, false);
    Frames(0.2f);
    Answer(LastCall("fetchAllDeviceList"), devicesJson);
    // The index loop reads the size again on each turn because Answer runs frames, and those may
    // append further calls; iterators into the list would not survive that.
    for (size_t i = 0; i < business->calls.size(); ++i)
      if (business->calls[i].rfind("fetchRobotMapList|", 0) == 0) Answer(business->identifiers[i], mapsJson);
    Frames(0.1f);
  }

  GUIManager* gui = nullptr;
  engine::SceneObject* canvas = nullptr;
  engine::SceneObject* editorObject = nullptr;
  Floor2DEditor* editor = nullptr;
  // Counts runs of the exit callback, for the tests that pass one that increments it.
  int exits = 0;
};

}  // namespace quill::testing
