// The editor on the real controller and the recording host: start-up, the transitions of pages
// and view modes, entry and leaving with the cache timer, Back with and without changes, the
// preview, undo and redo counts, and the guards against repeated or late host commands.
#include <algorithm>
#include <set>

#include "app_controller/alarm_manager.h"
#include "app_controller/controller_fixture.h"
#include "editor/editor_templates.h"
#include "editor/floor2d_editor.h"
#include "engine/assets/template_registry.h"
#include "ui/loading_toast.h"
#include "ui/ui_templates.h"
#include "robot_import/popups/robot_chooser_templates.h"
#include "editor/floor2d_editor_gesture_logic.h"
#include "editor/floor_entry_views.h"
#include "engine/assets/archive.h"
#include "engine/assets/built_bundle.h"
#include "resources/resource_manager.h"
#include "editor/floors_and_rooms_state.h"
#include "model/room_model.h"
#include "model/support/building_fixtures.h"
#include "engine/base/main_thread_queue.h"
#include "engine/touch/selection.h"
#include "store/stash_command.h"

namespace quill::testing {
namespace {

std::shared_ptr<BuildingModel> OneRoomBuilding() {
  auto b = BuildingModel::CreateDefaultBuilding(0);
  auto floor = std::make_shared<FloorModel>();
  floor->name = "F1";
  floor->rooms.push_back(fixtures::MakeRectRoom(0, 0, 4, 3, "Room", "loc-1"));
  b->floors.push_back(floor);
  return b;
}

class EditorTest : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    object = &scene.CreateObject("AppController");
    object->SetActive(false);
    controller = &object->AddComponent<AppController>();
    auto& cam2 = scene.CreateObject("Camera2D").AddComponent<engine::Camera>();
    controller->camera2DRef = engine::Ref<engine::Camera>(&cam2);
    editorObject = &scene.CreateObject("Floor2DEditor_Vertical");
    editor = &editorObject->AddComponent<Floor2DEditor>();
    controller->floor2DEditor = editor;
    controller->floor2DEditor_Vertical = editor;
    object->SetActive(true);
    scene.Step(0.02f);
    ctx = Context();
  }
  int Count(const std::string& line) const {
    return static_cast<int>(std::count(business->calls.begin(), business->calls.end(), line));
  }
  bool TimerRunning() const {
    CacheRefreshTimer* t = controller->refreshCacheDataTimer();
    return t && t->IsRunning();
  }
  void EnterWithBuilding() {
    Save(ctx, *OneRoomBuilding());
    controller->UpdateDashboardContext(ctx);
    editor->EditButtonClicked();
  }
  // One recorded step on the current floor, as a drag of a room would record it.
  void RecordStep() {
    auto& data = controller->abstractLayer;
    data.TraceEditCommandBegin(TraceEditType::Other);
    data.currentFloorModel()->name = "moved";
    data.TraceEditCommandEnd();
  }

  engine::SceneObject* editorObject = nullptr;
  Floor2DEditor* editor = nullptr;
  DashboardContext ctx;
};

TEST_F(EditorTest, StartsOnceAndReceivesTheContexts) {
  EXPECT_TRUE(editor->isStarted());
  editor->StartIfNeeded();
  EXPECT_EQ(editor->wiredCount(), 1);
  EXPECT_NE(editor->gestureLogic(), nullptr);
  EXPECT_NE(controller->refreshCacheDataTimer(), nullptr);
  EXPECT_FALSE(TimerRunning());
}

TEST_F(EditorTest, ContextWithoutBuildingOpensTheEmptyEntry) {
  controller->UpdateDashboardContext(ctx);
  EXPECT_EQ(AppController::CurrentPage(), Page::EmptyCreate);
  EXPECT_EQ(controller->previewMode(), BuildingPreviewMode::Preview2D);
  EXPECT_FALSE(editor->gestureLogic()->allGestureEnable);
  // No entry without a building, however often the host asks.
  editor->EditButtonClicked();
  editor->EditButtonClicked();
  EXPECT_EQ(Count("onEnterEditMode"), 0);
  EXPECT_FALSE(TimerRunning());
}

TEST_F(EditorTest, TransitionsThroughEntryPreviewAndBack) {
  Save(ctx, *OneRoomBuilding());
  controller->UpdateDashboardContext(ctx);
  EXPECT_EQ(AppController::CurrentPage(), Page::Main);
  EXPECT_EQ(controller->previewMode(), BuildingPreviewMode::Preview3DInteractable);
  // Back on Main changes nothing.
  editor->BackButtonClicked();
  EXPECT_EQ(AppController::CurrentPage(), Page::Main);

  editor->EditButtonClicked();
  EXPECT_EQ(AppController::CurrentPage(), Page::EditRoom);
  EXPECT_EQ(controller->previewMode(), BuildingPreviewMode::Preview2D);
  EXPECT_EQ(controller->editTarget(), EditTarget::Floor);
  EXPECT_TRUE(editor->gestureLogic()->allGestureEnable);
  EXPECT_TRUE(TimerRunning());
  editor->EditButtonClicked();  // a repeated edit command enters once
  EXPECT_EQ(Count("onEnterEditMode"), 1);

  editor->PreviewButtonClicked(true);
  EXPECT_EQ(AppController::CurrentPage(), Page::Preview);
  EXPECT_EQ(controller->previewMode(), BuildingPreviewMode::Preview3D);
  editor->BackButtonClicked();
  EXPECT_EQ(AppController::CurrentPage(), Page::EditRoom);
  EXPECT_EQ(controller->previewMode(), BuildingPreviewMode::Preview2D);
  EXPECT_FALSE(editor->previewSaveButtonActive());

  // No changes: Back leaves at once, without an alert.
  editor->BackButtonClicked();
  EXPECT_EQ(AppController::CurrentPage(), Page::Main);
  EXPECT_EQ(Count("onExitEditMode"), 1);
  EXPECT_FALSE(TimerRunning());
  EXPECT_TRUE(editor->LeaveEditorTimeSpan().has_value());
  EXPECT_TRUE(alerts->shown.empty());
  // A second host Back after leaving does not leave again.
  editor->BackButtonClicked();
  EXPECT_EQ(Count("onExitEditMode"), 1);
}

TEST_F(EditorTest, AlarmFlashOnlyInTheMain3DView) {
  // The flash was left on by the dashboard: every page but the main 3D view hides it.
  engine::SceneObject& flash = scene.CreateObject("AlarmFlash");
  auto& alarms = scene.CreateObject("AlarmManager").AddComponent<AlarmManager>();
  alarms.alarmFlash = &flash;
  editor->alarmManager = &alarms;
  Save(ctx, *OneRoomBuilding());
  controller->UpdateDashboardContext(ctx);
  flash.SetActive(true);
  editor->EditButtonClicked();
  EXPECT_FALSE(flash.activeSelf());  // 2D editing
  flash.SetActive(true);
  editor->PreviewButtonClicked(true);
  EXPECT_FALSE(flash.activeSelf());  // the 3D preview
  flash.SetActive(true);
  editor->BackButtonClicked();
  EXPECT_FALSE(flash.activeSelf());
  editor->BackButtonClicked();
  EXPECT_EQ(AppController::CurrentPage(), Page::Main);
  // Back on the dashboard's 3D view: without a device in alarm there is nothing to flash.
  EXPECT_FALSE(flash.activeSelf());
}

TEST_F(EditorTest, BackWithChangesAsksCancelKeepsQuitLeavesOnce) {
  EnterWithBuilding();
  RecordStep();
  editor->BackButtonClicked();
  ASSERT_EQ(alerts->shown.size(), 1u);
  const auto buttons = alerts->shown[0].buttons;
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0].Style, IOSButtonStyle::Cancel);
  EXPECT_FALSE(buttons[0].Callback);
  EXPECT_EQ(buttons[1].Style, IOSButtonStyle::Destructive);
  EXPECT_EQ(AppController::CurrentPage(), Page::EditRoom);
  buttons[1].Callback();
  EXPECT_EQ(AppController::CurrentPage(), Page::Main);
  EXPECT_EQ(Count("onExitEditMode"), 1);
  // The same alert pressed again (or a second alert's Quit) after leaving does nothing.
  buttons[1].Callback();
  EXPECT_EQ(Count("onExitEditMode"), 1);
}

TEST_F(EditorTest, ContextWhileEditingClosesEditingAndStopsTheTimer) {
  EnterWithBuilding();
  ASSERT_TRUE(TimerRunning());
  controller->UpdateDashboardContext(ctx);
  EXPECT_FALSE(TimerRunning());
  EXPECT_EQ(Count("onExitEditMode"), 1);
  EXPECT_EQ(AppController::CurrentPage(), Page::Main);
}

TEST_F(EditorTest, OldVersionEntryStartsTheTimerLikeTheEditButton) {
  // Into the empty editor: at once.
  controller->UpdateDashboardContext(ctx);
  ASSERT_EQ(AppController::CurrentPage(), Page::EmptyCreate);
  DashboardContext old = Context("old");
  Save(old, *OneRoomBuilding());
  controller->UpdateOldContext(old);
  EXPECT_EQ(AppController::CurrentPage(), Page::EditRoom);
  EXPECT_TRUE(controller->abstractLayer.isNewBuilding);
  EXPECT_EQ(Count("onEnterEditMode"), 1);
  EXPECT_TRUE(TimerRunning());
  // The old building is not the saved one: Back asks, Quit leaves and stops the timer.
  editor->BackButtonClicked();
  ASSERT_EQ(alerts->shown.size(), 1u);
  alerts->shown[0].buttons[1].Callback();
  EXPECT_FALSE(TimerRunning());

  // Over a shown building: editing starts at once, the old building comes 0.25 s later.
  Save(ctx, *OneRoomBuilding());
  controller->UpdateDashboardContext(ctx);
  ASSERT_EQ(AppController::CurrentPage(), Page::Main);
  controller->UpdateOldContext(old);
  EXPECT_EQ(AppController::CurrentPage(), Page::EditRoom);
  EXPECT_EQ(Count("onEnterEditMode"), 2);
  EXPECT_TRUE(TimerRunning());
  clock.Advance(0.3);
  engine::MainThreadQueue::Instance().Drain();
  EXPECT_TRUE(controller->abstractLayer.isLoadOldVersion);
}

// A target switch lets go of what either finger selector holds, also the one switched off with
// 2D editing: nothing keeps its frame or highlight into the new target.
TEST_F(EditorTest, TargetSwitchClearsBothSelections) {
  EnterWithBuilding();
  engine::SceneObject& selectorObject = scene.CreateObject("FingerSelector");
  auto& selector = selectorObject.AddComponent<engine::FingerSelector>();
  engine::SceneObject& offObject = scene.CreateObject("ReSelector");
  auto& off = offObject.AddComponent<engine::FingerSelector>();
  editor->editModeObjects = {&selectorObject, &offObject};
  auto& chair = scene.CreateObject("Chair").AddComponent<engine::FingerSelectable>();
  auto& sofa = scene.CreateObject("Sofa").AddComponent<engine::FingerSelectable>();
  ASSERT_TRUE(selector.Select(&chair));
  ASSERT_TRUE(off.Select(&sofa));
  offObject.SetActive(false);
  editor->EditMenuClicked(EditTarget::Decoration);
  EXPECT_TRUE(selector.selection().empty());
  EXPECT_TRUE(off.selection().empty());
  EXPECT_FALSE(chair.isSelected());
  EXPECT_FALSE(sofa.isSelected());
}

TEST_F(EditorTest, LateDeviceAnswerDismissesTheToastAndRefillsOnlyOnTheDeviceTarget) {
  EnterWithBuilding();
  editor->SwitchToEditTarget(EditTarget::Device);
  editor->SwitchToEditTarget(EditTarget::Floor);
  // The host's device answers arrive now, after the target changed: the loading toast (shown on
  // the module scene by the journey) is gone whatever the answer.
  for (int i = 0; i < 4; ++i) {
    engine::MainThreadQueue::Instance().Drain();
    clock.Advance(0.1);
    scene.Step(0.1f);
  }
  const LoadingToast* toast = LoadingToastHelper::loadingToast();
  EXPECT_FALSE(toast && toast->gameObject().activeInHierarchy());
  // The pick menu still shows the room tab: the device refill did not run for a target left.
  EXPECT_EQ(controller->editTarget(), EditTarget::Floor);
}

TEST_F(EditorTest, UndoRedoCountsAndTheOpenDragGuard) {
  EnterWithBuilding();
  auto& data = controller->abstractLayer;
  auto manager = [&] { return data.currentStashCommandManager(); };
  EXPECT_EQ(manager()->undoStep(), 0);
  RecordStep();
  EXPECT_EQ(manager()->undoStep(), 1);
  editor->UndoEdit();
  EXPECT_EQ(manager()->undoStep(), 0);
  EXPECT_EQ(manager()->redoStep(), 1);
  editor->RedoEdit();
  EXPECT_EQ(manager()->undoStep(), 1);
  EXPECT_EQ(manager()->redoStep(), 0);
  EXPECT_EQ(data.currentFloorModel()->name, "moved");
  // A device is never traced; an end without a begin records nothing.
  EXPECT_FALSE(Floor2DEditor::NeedTraceEditCommandPanningElement(nullptr));
  editor->TraceElementPanEnd(nullptr);
  EXPECT_EQ(manager()->undoStep(), 1);
}

// Two taps on Save start two roads; the host holds their answers. The first lands and leaves
// the editor; the user enters it again; the second answer then only reports: the host hears of
// no second leaving and the new editing stays open.
TEST_F(EditorTest, ASaveAnsweredAfterEnteringAgainLeavesTheNewEditingOpen) {
  EnterWithBuilding();
  auto& data = controller->abstractLayer;
  // Answers every call of `method` the host has not answered yet, oldest first, up to `most`.
  std::set<std::string> answered;
  auto answer = [&](const std::string& method, const std::string& json, size_t most = 99) {
    for (const std::string& line : std::vector<std::string>(business->calls)) {
      if (most == 0) break;
      if (line.rfind(method + "|", 0) != 0) continue;
      const std::string id = line.substr(method.size() + 1, line.find('|', method.size() + 1) - method.size() - 1);
      if (!answered.insert(id).second) continue;
      NativeMethodCenter::OnApiOk(CallbackPayload::WrapValue(id, json));
      --most;
    }
    for (int i = 0; i < 3; ++i) {
      clock.Advance(0.02);
      engine::MainThreadQueue::Instance().Drain();
    }
  };
  auto bothWaitForTheStore = [&] {
    for (int round = 0; round < 4; ++round) {
      answer("fetchAllRoomList", engine::json::ToJson(FetchRoomResponse{}));
      answer("fetchAllDeviceList", engine::json::ToJson(FetchDeviceResponse{}));
    }
  };
  data.HandleSaveButtonClicked();
  clock.Advance(0.05);
  engine::MainThreadQueue::Instance().Drain();
  data.HandleSaveButtonClicked();
  bothWaitForTheStore();
  ASSERT_EQ(Count("onExitEditMode"), 0);
  ASSERT_EQ(data.savesInFlight(), 2);

  answer("saveBuilding", R"({"savedVersion":"v1"})", 1);
  EXPECT_EQ(Count("onExitEditMode"), 1);
  EXPECT_EQ(AppController::CurrentPage(), Page::Main);

  editor->EditButtonClicked();
  ASSERT_EQ(AppController::CurrentPage(), Page::EditRoom);
  RecordStep();  // an edit of the new editing
  answer("saveBuilding", R"({"savedVersion":"v2"})", 1);
  EXPECT_EQ(data.savesInFlight(), 0);
  EXPECT_EQ(Count("onExitEditMode"), 1) << "the late answer closed nothing";
  EXPECT_EQ(AppController::CurrentPage(), Page::EditRoom);
  EXPECT_TRUE(TimerRunning());
  ASSERT_NE(data.currentFloorModel(), nullptr);
  EXPECT_EQ(data.currentFloorModel()->name, "moved");
  EXPECT_EQ(data.currentStashCommandManager()->undoStep(), 1) << "the new edit is still there";
}

TEST_F(EditorTest, PopupRestoreWithMissingDataResetsTheRecord) {
  RegisterUiTemplates(engine::TemplateRegistry::Global());
  RegisterEditorTemplates(engine::TemplateRegistry::Global());        // the reopened copy list
  RegisterRobotChooserTemplates(engine::TemplateRegistry::Global());  // the reopened map grid
  auto& data = controller->abstractLayer;
  // expect: "grid" (the map grid of the first robot is open) or "" (nothing reopens and the
  // record goes back to none).
  struct Case {
    CurrentPopupControlType type;
    std::vector<std::string> robots;
    std::string expect;
  } cases[] = {
      {CurrentPopupControlType::chooseRobotMapGrid, {"r1"}, "grid"},
      {CurrentPopupControlType::chooseRobotMapGrid, {"r1", "r2"}, "grid"},
      {CurrentPopupControlType::chooseRobotMapGrid, {}, ""},
      {CurrentPopupControlType::userGuide, {}, ""},
  };
  for (const auto& c : cases) {
    editor->DestroyAllPopupController();
    data.currentPopupControlType = c.type;
    data.robotListItems.clear();
    for (const std::string& id : c.robots) {
      ChooseRobotListItem item;
      item.robotName = id;
      item.robot.deviceID = id;
      data.robotListItems.push_back(item);
    }
    data.selectedRobotListItem.reset();
    editor->RestorePopupController();
    if (c.expect.empty()) {
      EXPECT_EQ(data.currentPopupControlType, CurrentPopupControlType::non);
    } else {
      EXPECT_TRUE(editor->chooseMapGridController.get());
      ASSERT_TRUE(data.selectedRobotListItem);
      EXPECT_EQ(data.selectedRobotListItem->robot.ID(), "r1");
      EXPECT_EQ(data.currentPopupControlType, CurrentPopupControlType::chooseRobotMapGrid);
    }
    // The robot list reopens below the grid only when there is a list to go back to.
    const bool listFirst = editor->chooseRobotListController.get() != nullptr;
    EXPECT_EQ(listFirst, c.robots.size() > 1 && c.type == CurrentPopupControlType::chooseRobotMapGrid);
  }
  // The copy list is made again, and records itself.
  Save(ctx, *OneRoomBuilding());
  controller->UpdateDashboardContext(ctx);
  data.currentPopupControlType = CurrentPopupControlType::copyList;
  ResourceManager::mainBundle = engine::Archive::Open(engine::kBuiltMainBundlePath);
  editor->RestorePopupController();
  EXPECT_NE(editor->floorsAndRooms()._copyListController.get(), nullptr);
  EXPECT_EQ(data.currentPopupControlType, CurrentPopupControlType::copyList);
  ResourceManager::mainBundle.reset();
  editor->DestroyAllPopupController();
}

}  // namespace
}  // namespace quill::testing
