// Construction, start-up, teardown, the host's dashboard contexts, the building version check,
// the root view, page and popup restore after an orientation swap, and the delayed routines.
#include "editor/floor2d_editor.h"
#include "editor/pick_menu.h"

#include "app_controller/alarm_manager.h"
#include "app_controller/app_controller.h"
#include "app_controller/dashboard_side_menu.h"
#include "editor/editor_menus.h"
#include "editor/floor2d_editor_gesture_logic.h"
#include "editor/store_editor_forwarder.h"
#include "engine/base/format.h"
#include "engine/base/main_thread_queue.h"
#include "engine/widgets/rect_transform.h"
#include "engine/scene/scene.h"
#include "engine/widgets/graphic.h"
#include "floor_scene/floor_displayer.h"
#include "model/building_model.h"
#include "model/floor_model.h"
#include "services/live_string_table.h"
#include "services/zent_logger.h"
#include "ui/gui_manager.h"
#include "ui/scene_object_extensions.h"
#include "ui/themed_controls.h"

namespace quill {

Floor2DEditor::Floor2DEditor() = default;
Floor2DEditor::~Floor2DEditor() = default;

AppController* Floor2DEditor::controller() const { return AppController::sharedInstance(); }

// StartIfNeeded stores the controller's data layer in abstractLayer; until then it is looked up
// through the controller. The result is null when there is neither, so callers check it.
ALDataContext* Floor2DEditor::context() const {
  if (abstractLayer) return abstractLayer;
  AppController* c = controller();
  return c ? &c->abstractLayer : nullptr;
}

void Floor2DEditor::Show(const engine::Ref<engine::SceneObject>& object, bool show) {
  if (engine::SceneObject* o = object.get()) o->SetActive(show);
}

// Wires this instance to the controller, the side menu, the gestures and the theme. It acts on the
// first call and returns at once on later ones, which keeps handlers from being added twice. The
// scene references have to be attached before, since SetupUserActions passes over buttons that are
// not there.
void Floor2DEditor::StartIfNeeded() {
  if (isStarted_) return;
  isStarted_ = true;
  AppController* c = controller();
  if (!c) {
    ZentLogger::LogError("Floor2DEditor start without a controller");
    return;
  }
  abstractLayer = &c->abstractLayer;
  abstractLayer->SetEditor(&StoreEditorForwarder::Instance());
  SetupUserActions();
  if (!alarmManager && mainCanvasContainer) alarmManager = mainCanvasContainer->GetComponent<AlarmManager>();
  if (AlarmManager* alarms = alarmManager.get()) alarms->Setup();
  if (LeftSideMenuneMgr* menu = sideMenu()) {
    // Both instances share the scene's menu: its choices go to the editor of the orientation shown.
    menu->focusFloorChangedDelegate = [](AreaType type, int index) {
      if (AppController* app = AppController::sharedInstance()) app->OnChouseFloor(type, index);
    };
    // These delegates capture nothing and look the editor up at each call, so they do not depend
    // on the instance that set them still existing. The second editor's start replaces them with
    // equal ones.
    menu->enterPreviewDelegate = [](int index) {
      AppController* app = AppController::sharedInstance();
      if (auto* editor = app ? dynamic_cast<Floor2DEditor*>(app->CurrentFloor2DEditor()) : nullptr) editor->OnEnterPreview(index);
    };
    menu->switchRenderDelegate = [] {
      AppController* app = AppController::sharedInstance();
      if (auto* editor = app ? dynamic_cast<Floor2DEditor*>(app->CurrentFloor2DEditor()) : nullptr)
        editor->showOrHideRenderListView();
    };
    menu->Setup();
  }
  if (!previewTitleText && previewTitle) previewTitleText = previewTitle->GetComponentInChildren<engine::Text>(true);

  _2DGestureLogic = gameObject().GetComponent<Floor2DEditorGestureLogic>();
  if (!_2DGestureLogic) _2DGestureLogic = &gameObject().AddComponent<Floor2DEditorGestureLogic>();
  _2DGestureLogic->traceElementPanBeginAction = [this](BaseActionElement* e) { TraceElementPanBegin(e); };
  _2DGestureLogic->traceElementPanEndAction = [this](BaseActionElement* e) { TraceElementPanEnd(e); };
  _2DGestureLogic->panGestureRedirectionDelegate = [](engine::Vector2 point) -> BaseActionElement* {
    AppController* app = AppController::sharedInstance();
    FloorDisplayer* view = app && !app->floorDisplayers().empty() ? app->currentDisplayer() : nullptr;
    return view ? reinterpret_cast<BaseActionElement*>(view->FindClickedHighlightedRoom(point)) : nullptr;
  };
  // Guide lines of an earlier editor's drag are not this one's.
  c->ClearAdsorbingLines();

  // The last instance to start receives the host's contexts: both act on the same state.
  c->onDashboardContextUpdate = [this, token = std::weak_ptr<int>(alive_)](const DashboardContext& previous,
                                                                            const DashboardContext& info) {
    // The controller keeps this callback and OnDestroy does not take it back, so the token is
    // checked before `this` is used. It expires with the editor's alive_.
    if (token.expired()) return;
    // A previous context with neither user nor family counts as none and is passed as null, which
    // makes the update reset the device list fetcher as it does for another user.
    OnDashboardContextUpdate(previous.userId || previous.familyId ? &previous : nullptr, info);
  };
  c->oldDashboardContextUpdate = [this, token = std::weak_ptr<int>(alive_)](const DashboardContext& info) {
    if (!token.expired()) oldDashboardContextUpdate(info);
  };
  if (engine::SceneObject* bar = navigationBar.get()) {
    const auto* rect = dynamic_cast<const engine::RectTransform*>(&bar->transform());
    const engine::Vector2 size = rect ? rect->rect().size() : engine::Vector2{};
    ZentLogger::Log(engine::Format("navigationbar size {0} {1}", size.x, size.y));
  } else {
    ZentLogger::Log("navigationbar size 0 0");
  }
  Show(leavePreviewBtn, false);
  Show(previewTitle, false);
  Show(previewSaveBtn, false);
  if (GUIManager* gui = GUIManager::instance())
    themeHandler_ = gui->uiLuminanceChangedAction.Add([this](bool dark) { UpdateViewColor(dark); });
  // One cache timer for both instances: the second start-up reuses it, running or not.
  c->createRefreshCacheDataTimer();
}

void Floor2DEditor::SetupUserActions() {
  // Wired once per instance: start-up runs once.
  auto bind = [](engine::Button* button, std::function<void()> action) {
    if (button) button->onClick.Add(std::move(action));
  };
  auto buttonOf = [](const engine::Ref<engine::SceneObject>& o) {
    return o ? o->GetComponentOfKind<engine::Button>() : nullptr;
  };
  SetupBarActions();
  bind(backButton.get(), [this] { BackButtonClicked(); });
  bind(buttonOf(previewButton), [this] { PreviewButtonClicked(false); });
  // Preview and Save both go through PreviewButtonClicked, told apart by the flag; the call to
  // HandleSaveButtonClicked in this method hangs on the preview's own save button.
  bind(saveButton.get(), [this] { PreviewButtonClicked(true); });
  bind(undoButton.get(), [this] { UndoEdit(); });
  bind(redoButton.get(), [this] { RedoEdit(); });
  // Nothing else on screen leaves the preview (the navigation bar is hidden there).
  bind(buttonOf(leavePreviewBtn), [this] { BackButtonClicked(); });
  bind(buttonOf(previewSaveBtn), [this] {
    if (ALDataContext* data = context()) {
      data->firAnalyticsSave();
      data->HandleSaveButtonClicked();
    }
  });
  bind(buttonOf(editBtn), [this] { EditButtonClicked(); });
  ++wiredCount_;
}

void Floor2DEditor::OnDestroy() {
  // The handler captures `this`, so it has to go before the editor does. An id of 0 means there is
  // none to remove.
  if (GUIManager* gui = GUIManager::instance(); gui && themeHandler_) gui->uiLuminanceChangedAction.Remove(themeHandler_);
  themeHandler_ = 0;
  if (AppController* c = controller()) {
    c->DisposeRefreshCacheDataTimer();
  }
  for (auto& [key, list] : storageSceneObjectsMap)
    for (auto& ref : list)
      if (engine::SceneObject* o = ref.get()) SceneObjectExtensions::DestroyUniversal(o);
  storageSceneObjectsMap.clear();
}

void Floor2DEditor::Update() {
  // A table the host sent since the menus were built: they are built again in its language.
  const void* table = LiveStringTable::Instance().Get().get();
  // Tables are compared by address. A null menuTable_ means none was recorded yet, so the table is
  // noted without a rebuild; after that a different address rebuilds the menus, provided they
  // exist.
  if (table != menuTable_) {
    if (menuTable_ && menus_) menus_->ThemeChanged();
    menuTable_ = table;
  }
  if (delayed_.empty()) return;
  const double now = scene().time().time;
  // Due tasks are moved out of the queue before the first of them runs. A task may call
  // ExecuteAfterTime, and adding to delayed_ inside the loop over it would upset the iteration. A
  // task added that way waits for a later Update, even with no delay.
  std::vector<std::function<void()>> due;
  for (auto it = delayed_.begin(); it != delayed_.end();) {
    if (it->due <= now) {
      due.push_back(std::move(it->task));
      it = delayed_.erase(it);
    } else {
      ++it;
    }
  }
  // They run in the order they were queued, not by due time: if one long frame passes a delay of
  // 0.5 and a later queued one of 0.2, the 0.5 task still goes first.
  for (auto& task : due)
    if (task) task();
}

// Runs on scene time and is served by Update, so the delay is a minimum: queued at 10 with 0.25,
// the task runs in the first Update at 10.25 or later.
void Floor2DEditor::ExecuteAfterTime(double time, std::function<void()> task) {
  delayed_.push_back({scene().time().time + time, std::move(task)});
}

void Floor2DEditor::DelayDestory(double delayTime, engine::SceneObject* obj) {
  // The reference, not the raw pointer, is kept for the wait, so an object destroyed in the
  // meantime is skipped.
  engine::Ref<engine::SceneObject> ref(obj);
  ExecuteAfterTime(delayTime, [ref] {
    if (engine::SceneObject* o = ref.get()) SceneObjectExtensions::DestroyUniversal(o);
  });
}

// ---- Dashboard contexts

void Floor2DEditor::OnDashboardContextUpdate(const DashboardContext* fromContext, const DashboardContext& toContext) {
  AppController* c = controller();
  if (!c) return;
  // An item half-way out of the pick menu belongs to the building being replaced.
  CancelPickMenuDrag();
  // A context while editing reloads the root view: close editing first so the cache timer does
  // not go on to delete the cache of the edits the reload drops, and the host hears editing end.
  const Page page = AppController::CurrentPage();
  if (page == Page::EditRoom || page == Page::EditDecoration || page == Page::EditDevice || page == Page::Preview) {
    ZentLogger::Log("OnDashboardContextUpdate while editing: leave editing, keep the cache");
    if (CacheRefreshTimer* timer = c->refreshCacheDataTimer()) timer->Stop();
    if (auto hosts = MultiPlatformApiFactory::GetBusinessApi()) hosts->OnExitEditMode();
    // ShowRootView is about to bring back the saved building, so a mark left by loading the old
    // one no longer holds.
    if (ALDataContext* data = context()) data->isLoadOldVersion = false;
  }
  if (!fromContext || fromContext->userId != toContext.userId) c->ResetDeviceListFetcher();
  // -1 asks for no particular floor, so the building's own selected floor is used. ShowRootView
  // also loads the building whose version is compared next, so the two calls have to stay in this
  // order.
  ShowRootView(-1);
  checkBuildModelVersion();
}

// Compares the host's last update version with that of the loaded building and shows a toast when
// they differ. In 2D a building that has floors is left alone.
void Floor2DEditor::checkBuildModelVersion() {
  AppController* c = controller();
  ALDataContext* data = context();
  if (!c || !data) return;
  const auto& building = data->buildingModel();
  const bool empty = !building || building->isEmpty();
  if (c->is2D() && !empty) return;
  const int lastUpdateVersion = data->dashboardContext.lastUpdateVersion;
  const int version = building ? building->version : 0;
  ZentLogger::Log("3DDashboardLastUpdateVersion" + std::to_string(lastUpdateVersion));
  ZentLogger::Log("3DDashboardLCurrentVersion" + std::to_string(version));
  if (lastUpdateVersion < 0 || lastUpdateVersion == version) return;
  const std::string digest = data->dashboardContext.lastUpdateDigest.value_or("");
  // With a model at version 5, a host version of 3 gives the low toast and 7 a high one. Without a
  // building the model counts as 0, so a host version of 2 gives the no-model toast. Equal and
  // negative host versions have already returned.
  if (lastUpdateVersion < version) {
    c->showBuildingModelToast(BDModelVersionToastType::loadLUVLowToast, lastUpdateVersion, digest);
  } else {
    c->showBuildingModelToast(empty ? BDModelVersionToastType::loadNoModelLUVHighToast
                                    : BDModelVersionToastType::loadLUVHighToast,
                              lastUpdateVersion, digest);
  }
}

// Loads the saved building and shows the page that fits it: the create-floor entry in 2D when it
// is empty or missing, otherwise the 3D main page. The building held in the data layer is
// replaced, along with edits that were not saved.
void Floor2DEditor::ShowRootView(int lastFloorIndex) {
  AppController* c = controller();
  ALDataContext* data = context();
  if (!c || !data) return;
  auto building = data->LoadSavedBuilding();
  data->setBuildingModel(building);
  c->SwitchToEditTarget(EditTarget::Floor);
  HideCreateFloorEntryPanel();
  if (!building || building->isEmpty()) {
    ZentLogger::Log("ShowRootView edit");
    SwitchToPreviewMode(BuildingPreviewMode::Preview2D);
    AppController::SetCurrentPage(Page::EditRoom);
    c->ReloadBuilding(building, true);
    HideAllMenu();
    // With no floor there is nothing to move or edit, so the 2D gestures are off while the entry
    // panel is shown.
    if (_2DGestureLogic) _2DGestureLogic->SetupAllGestureEnable(false);
    ShowCreateFloorEntryPanel();
    SetSideMenuFloorList(0);
    return;
  }
  ZentLogger::Log("ShowRootView main");
  SwitchToPreviewMode(BuildingPreviewMode::Preview3DInteractable);
  AppController::SetCurrentPage(Page::Main);
  c->ReloadBuilding(building, true);
  c->SyncAppDashboardDeviceChanged();
  Show(navigationBar, false);
  const auto& shown = data->buildingModel();
  const int count = shown ? static_cast<int>(shown->floors.size()) : 0;
  // An index outside the list falls back to the building's own choice: with three floors 2 is
  // kept, while 3 and -1 give selectedFloorIndex. Without a building it is 0.
  const int selected = lastFloorIndex >= 0 && lastFloorIndex < count ? lastFloorIndex : (shown ? shown->selectedFloorIndex : 0);
  // The side menu focuses its selected floor through the controller's floor choice.
  SetSideMenuFloorList(selected);
}

void Floor2DEditor::oldDashboardContextUpdate(const DashboardContext&) {
  AppController* c = controller();
  ALDataContext* data = context();
  if (!c || !data) return;
  // The create-floor entry is shown (its panel, or the page while the panel is not built): the
  // building was empty.
  const bool emptyEntry = _createFloorEntryPanel || AppController::CurrentPage() == Page::EmptyCreate;
  // With floors on screen, editing is entered first and the old building follows from the queue;
  // from the empty entry it is loaded at once.
  if (!emptyEntry) {
    EditMenuClicked(EditTarget::Floor);
    c->AdjustFloor2DToFitScreen();
    c->AdjustFloor2DToAlignScreenCenter();
    ShowAlarmFlash(false);
    destroyAllBubble();
    EnterEditMode();
    c->fromFloorIndex = AppController::FLOOR_INDEX_INVALID;
    engine::MainThreadQueue::Instance().Enqueue(
        [this, token = std::weak_ptr<int>(alive_)] {
          // The editor may be gone by the time this runs, so the token is checked before `this` is
          // used, and the controller and data layer are fetched anew. If the old building has no
          // floors, the page stays in editing with the current one.
          if (token.expired()) return;
          AppController* app = controller();
          ALDataContext* d = context();
          if (!app || !d) return;
          auto old = d->LoadOldBuilding();
          if (!old || old->isEmpty()) {
            ZentLogger::Log("old building has no floor");
            return;
          }
          d->setBuildingModel(old);
          app->ReloadAllFloorDisplayers();
          SwitchSelectedFloorToIndex(0, false);
          d->isLoadOldVersion = true;
          RefreshPickRoomMenu(true);
        },
        0.25);
    return;
  }
  auto old = data->LoadOldBuilding();
  if (!old || old->isEmpty()) {
    ZentLogger::Log("old building has no floor");
    return;
  }
  // The entry panel goes once the old building is known to have floors; on the return above it
  // stays, so there is still a way to start. The reference is cleared because it is what marks the
  // empty entry.
  if (engine::SceneObject* panel = _createFloorEntryPanel.get()) SceneObjectExtensions::DestroyUniversal(panel);
  _createFloorEntryPanel = nullptr;
  data->setBuildingModel(old);
  data->isNewBuilding = true;
  SwitchToPreviewMode(BuildingPreviewMode::Preview2D);
  SwitchToEditTarget(EditTarget::Floor);
  AppController::SetCurrentPage(Page::EditRoom);
  SwitchSelectedFloorToIndex(0, false);
  EnterEditMode();
}

void Floor2DEditor::UpdateViewColor(bool isDarkMode) {
  if (AppController* c = controller()) c->UpdateEditGridBgColor(isDarkMode);
  menus().ThemeChanged();
}

// ---- Page restore after a swap

void Floor2DEditor::SwitchToMainPage() {
  AppController* c = controller();
  ALDataContext* data = context();
  if (!c || !data) return;
  HideCreateFloorEntryPanel();
  const auto& building = data->buildingModel();
  if (building && !building->isEmpty()) {
    // The pose is saved before the mode switch and the reload and put back as the last step, so
    // that neither of them decides the final view.
    SaveCameraPose(true);
    SwitchToPreviewMode(BuildingPreviewMode::Preview3DInteractable);
    AppController::SetCurrentPage(Page::Main);
    c->ReloadBuilding(building, false);
    c->SyncAppDashboardDeviceChanged();
    Show(navigationBar, false);
    // The floor that editing was entered from is used if the building still has it: with two
    // floors 1 is kept and 2 falls back to the selected floor.
    const int focused = c->fromFloorIndex >= 0 && c->fromFloorIndex < building->floorCount() ? c->fromFloorIndex
                                                                                             : building->selectedFloorIndex;
    SetSideMenuFloorList(focused);
    AlignLookDownAndRestorePose();
    return;
  }
  SwitchToPreviewMode(BuildingPreviewMode::Preview2D);
  c->ReloadBuilding(building, false);
  HideAllMenu();
  if (_2DGestureLogic) _2DGestureLogic->SetupAllGestureEnable(false);
  ShowCreateFloorEntryPanel();
  SetSideMenuFloorList(0);
  const auto popup = data->currentPopupControlType;
  // The robot import can be open while there is no floor. The entry panel just shown makes way for
  // it, and the exit action is set before the popup reopens, so it is in place from the start.
  if (popup == CurrentPopupControlType::chooseRobotList || popup == CurrentPopupControlType::chooseRobotMapGrid) {
    HideCreateFloorEntryPanel();
    exitImportFromRobotAction = [this] { LeaveEditor(false, false); };
    RestorePopupController();
  }
}

void Floor2DEditor::SwitchToEditPage() {
  AppController* c = controller();
  if (!c) return;
  HideCreateFloorEntryPanel();
  if (PickMenu* menu = EnsurePickMenu()) menu->UpdateCurrentEditFloorTarget();
  EditMenuClicked(c->editTarget());
  SwitchToPreviewMode(BuildingPreviewMode::Preview2D);
  // EditMenuClicked has already applied the target; setting the segment without notifying keeps it
  // from being applied a second time.
  if (EditTargetSegmentBar* segments = bars.segments.get()) segments->SetOnWithoutNotify(c->editTarget());
  c->AdjustFloor2DToFitScreen();
  c->AdjustFloor2DToAlignScreenCenter();
  ShowAlarmFlash(false);
  RestorePopupController();
}

void Floor2DEditor::SwitchToPreviewPage(bool fromSave) {
  AppController* c = controller();
  if (!c) return;
  HideCreateFloorEntryPanel();
  SaveCameraPose(true);
  SwitchToPreviewMode(BuildingPreviewMode::Preview3D);
  ShowPreviewChrome(fromSave);
  AppController::SetCurrentPage(Page::Preview);
  ALDataContext* data = context();
  const auto building = data ? data->buildingModel() : nullptr;
  SetSideMenuPreviewFloorList(building ? building->selectedFloorIndex : 0);
  AlignLookDownAndRestorePose();
}

void Floor2DEditor::RestorePopupController() {
  ALDataContext* data = context();
  if (!data) return;
  // The open popup is recorded in the data layer, outside the editor instances, so the instance
  // now shown can reopen what the other one had open.
  switch (data->currentPopupControlType) {
    case CurrentPopupControlType::non: break;
    case CurrentPopupControlType::addFloorEntry: ShowAddFloorPannel(); break;
    case CurrentPopupControlType::chooseRobotList: ShowChooseRobotListController(true); break;
    case CurrentPopupControlType::chooseRobotMapGrid: {
      const auto& robots = data->robotListItems;
      // With a single robot its map grid opens directly; otherwise the list is opened first and
      // the grid after it. The robot picked earlier is preferred, then the first in the list.
      const bool single = robots.size() == 1;
      std::optional<ChooseRobotListItem> robot;
      if (data->selectedRobotListItem) robot = data->selectedRobotListItem;
      else if (!robots.empty()) robot = robots.front();
      if (!robot) {
        // The robots are gone: nothing can reopen, so the record goes back to none.
        ZentLogger::Log("RestorePopupController: no robot for the map grid");
        data->currentPopupControlType = CurrentPopupControlType::non;
        break;
      }
      if (!single) ShowChooseRobotListController(false);
      ShowChooseMapGridController(*robot, single);
      break;
    }
    case CurrentPopupControlType::copyList: ShowCopyListController(); break;
    case CurrentPopupControlType::renameLocation: {
      // Renaming needs a room on the current floor. Without one the record is reset, so a later
      // swap does not try again.
      if (!data->currentFloorModel() || data->currentFloorModel()->rooms.empty()) {
        ZentLogger::Log("RestorePopupController: no room to rename");
        data->currentPopupControlType = CurrentPopupControlType::non;
        break;
      }
      // Selects the room again before the panel opens, since DestroyAllPopupController drops the
      // selection.
      if (AppController* c = controller()) c->selectLastSelectedRoomController();
      ShowRenameLocationPanel();
      break;
    }
    case CurrentPopupControlType::customRoomNameLocation: ShowCustomRoomNameLocationPanel(); break;
    case CurrentPopupControlType::userGuide:
      if (data->userGuideMenuItems.empty()) {
        ZentLogger::Log("RestorePopupController: no guide pages");
        data->currentPopupControlType = CurrentPopupControlType::non;
        break;
      }
      ShowAllUserGuideMenu(data->needUserGuideHideLeftIcon, [] {});
      break;
  }
}

// Takes down this instance's popups and chrome when the other one takes over. It does not itself
// reset currentPopupControlType, which RestorePopupController reads afterwards.
void Floor2DEditor::DestroyAllPopupController() {
  DeselectAll();
  // The swap moves this instance's chrome along with the other's: none of it may stay on screen
  // over the instance now current.
  for (const engine::Ref<engine::SceneObject>* o :
       {&navigationBar, &previewButton, &editBtn, &leavePreviewBtn, &previewTitle, &previewSaveBtn})
    Show(*o, false);
  if (EditTargetSegmentBar* segments = bars.segments.get()) segments->gameObject().SetActive(false);
  ShowUndoRedoButtons(false);
  if (deviceIconSettingBtn) deviceIconSettingBtn->gameObject().SetActive(false);
  // Dropped before the popups are destroyed, so their going cannot run it.
  exitImportFromRobotAction = nullptr;
  for (auto* popup : {&chooseRobotListController, &chooseMapGridController}) {
    if (engine::SceneObject* o = popup->get()) SceneObjectExtensions::DestroyUniversal(o);
    *popup = nullptr;
  }
  DestroyAllUserGuideMenus();
  CancelPickMenuDrag();
  // Reads the existing menu instead of calling EnsurePickMenu, since a menu that was not built
  // needs no folding.
  if (PickMenu* menu = pickMenu.get(); menu && menu->isExpanded) {
    // An expanded menu goes back to one item per row, refilled from the top.
    menu->isExpanded = false;
    setCurrentMenuRowNum(1);
    RefreshPickMenu(true);
  }
  DestroyFloorsAndRoomsPopups();
}

}  // namespace quill
