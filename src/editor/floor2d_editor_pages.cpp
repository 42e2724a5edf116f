// View modes, edit targets and the layout of the controls for them; edit entry, the 3D preview,
// Back with the not-saved alert, and leaving the editor.
#include <algorithm>

#include "app_controller/app_controller.h"
#include "app_controller/free_camera.h"
#include "editor/floor2d_editor.h"
#include "editor/pick_menu.h"
#include "editor/floor2d_editor_gesture_logic.h"
#include "engine/base/clock.h"
#include "engine/touch/selection.h"
#include "floor_scene/floor_displayer.h"
#include "host/multi_platform_api.h"
#include "model/building_model.h"
#include "model/floor_model.h"
#include "services/live_string_table.h"
#include "services/zent_logger.h"
#include "ui/loading_toast.h"
#include "ui/scene_object_extensions.h"
#include "ui/themed_controls.h"

namespace quill {
namespace {

const char* ModeName(BuildingPreviewMode mode) {
  switch (mode) {
    case BuildingPreviewMode::Preview2D: return "Preview2D";
    case BuildingPreviewMode::Preview3DInteractable: return "Preview3DInteractable";
    case BuildingPreviewMode::Preview3D: return "Preview3D";
  }
  return "Unknown";
}

const char* TargetText(EditTarget target) {
  switch (target) {
    case EditTarget::Floor: return "floor_plan";
    case EditTarget::Decoration: return "furniture";
    case EditTarget::Device: return "device";
  }
  return "floor_plan";
}

// Differences are cut to whole milliseconds: a start of 12.5 s and a clock at 12.75 s give 250.
int64_t MillisSince(double startSeconds) {
  return static_cast<int64_t>((engine::GetClock().Seconds() - startSeconds) * 1000.0);
}

// Back acts only on these pages, and the quit button of its alert checks them again when pressed.
bool IsEditPage(Page page) {
  return page == Page::EditRoom || page == Page::EditDecoration || page == Page::EditDevice || page == Page::Preview;
}

}  // namespace

void Floor2DEditor::Report(const std::string& action, AnalyticsDict dict) {
  if (auto events = MultiPlatformApiFactory::GetEngineBaseEventApi()) events->ZentFIRAnalyticsQuill("3D_Dashboard", action, dict);
}

// The controller changes mode first, because LayoutWhenChanged and SetupChildrenActive read the
// mode back from it. The preview's save button is hidden and the plain title set in every mode, so
// a preview opened from saving must call ShowPreviewChrome after this.
void Floor2DEditor::SwitchToPreviewMode(BuildingPreviewMode previewMode) {
  ZentLogger::Log(std::string("SwitchToPreviewMode: ") + ModeName(previewMode));
  AppController* c = controller();
  if (!c) return;
  c->SwitchToPreviewMode(previewMode);
  if (NavigationBar* nav = bars.navigation.get()) nav->LayoutForPreviewMode(previewMode, c->editTarget());
  ShowAlarmFlash(previewMode == BuildingPreviewMode::Preview3DInteractable);
  if (sideMenu()) LayoutSideMenuForMode(previewMode);
  else Show(leftSideMenue, previewMode != BuildingPreviewMode::Preview2D);
  const bool preview = previewMode == BuildingPreviewMode::Preview3D;
  Show(leavePreviewBtn, preview);
  Show(previewTitle, preview);
  if (previewTitleText) previewTitleText->SetText(LiveStringTable::Instance().Get()->previewHeaderHint);
  Show(previewSaveBtn, false);
  DeselectAll();
  LayoutWhenChanged();
  if (preview)
    if (FreeCamera* camera = freeCamera3D()) camera->applySavedPosition();
}

// Run after the mode or edit target has changed in the controller. Returning to 2D takes the 3D
// camera out of any room, and the tool menus survive only in 2D with the Floor target.
void Floor2DEditor::LayoutWhenChanged() {
  AppController* c = controller();
  if (!c) return;
  if (c->is2D())
    if (FreeCamera* camera = freeCamera3D()) camera->ExitRoom();
  if (!(c->is2D() && c->editTarget() == EditTarget::Floor)) HideAllMenu();
  SetupChildrenActive();
}

void Floor2DEditor::SetupChildrenActive() { SetupChildrenActive(true, nullptr); }

// Lays out the children of the given view alone; the other views only have their local position
// reset, and the controls around them are refreshed as usual. A null view lays out none.
void Floor2DEditor::SetupChildrenActiveAfterReload(FloorDisplayer* viewToLayOut) {
  SetupChildrenActive(false, viewToLayOut);
}

// Derives the visibility of the editing controls from the controller's mode, its edit target and
// the number of floor views, so it can be repeated at any time. Without a controller or a data
// context nothing changes.
void Floor2DEditor::SetupChildrenActive(bool allViews, FloorDisplayer* onlyView) {
  AppController* c = controller();
  ALDataContext* data = context();
  if (!c || !data) return;
  const bool e = c->is2D();
  const size_t n = c->floorDisplayers().size();
  for (const auto& o : editModeObjects) Show(o, e);
  // Outside 2D this also ends a drag in progress, so its trace closes before the controls below
  // are laid out.
  if (_2DGestureLogic) _2DGestureLogic->SetupAllGestureEnable(e);
  Show(editBtn, c->is3DInteractable());
  Show(navigationBar, n > 0 && e);
  if (EditTargetSegmentBar* segments = bars.segments.get()) segments->gameObject().SetActive(n > 0 && e);
  Show(previewButton, n > 0 && e);
  Show(canvas2DContainer, n > 0 && e);
  for (FloorDisplayer* view : c->floorDisplayers()) {
    if (!view) continue;
    view->transform().SetLocalPosition(engine::Vector3{});
    if (allViews || view == onlyView) view->LayoutChildren();
  }
  // These buttons start hidden and are shown again only when the conditions below hold, so without
  // a current floor they stay hidden.
  ShowUndoRedoButtons(false);
  if (deviceIconSettingBtn) deviceIconSettingBtn->gameObject().SetActive(false);
  if (NavigationBar* nav = bars.navigation.get())
    if (engine::Text* title = nav->switchFloorTitle.get())
      title->SetText(data->currentFloorModel() ? data->currentFloorModel()->name : std::string());
  if (data->currentFloorModel()) {
    const EditTarget t = c->editTarget();
    // ShowGuideButtonClicked hides undo and redo while the guide list is open; without the
    // guideListShowing test a new layout would bring them back over it.
    if (e && (t == EditTarget::Floor || t == EditTarget::Decoration) && !bars.guideListShowing) {
      ShowUndoRedoButtons(true);
      RefreshUndoRedoButtons();
    }
    if (e && t == EditTarget::Device && deviceIconSettingBtn) deviceIconSettingBtn->gameObject().SetActive(true);
  }
  RefreshFloorCheckUIs(false);
  RefreshSaveButtonIfNeed();
  RefreshEditTargetSegmentBar();
}

void Floor2DEditor::RefreshSaveButtonIfNeed() {
  ALDataContext* data = context();
  engine::Button* save = saveButton.get();
  if (!data || !save) return;
  // Errors of the last check keep Save disabled until they are resolved.
  save->SetInteractable(!data->wholeBuildingRooms().empty() && data->errorOnlyResults().empty());
}

void Floor2DEditor::RefreshEditTargetSegmentBar() {
  ALDataContext* data = context();
  const auto floor = data ? data->currentFloorModel() : nullptr;
  if (!floor) return;
  const bool hasRoom = !floor->rooms.empty();
  // Index 0 is skipped and keeps its state, while 1 and 2 need a room on the current floor, just
  // as Decoration and Device do in the segment bar.
  for (size_t i = 1; i < editTargetSegments.size() && i < 3; ++i)
    if (engine::Button* segment = editTargetSegments[i].get()) segment->SetInteractable(hasRoom);
  if (EditTargetSegmentBar* segments = bars.segments.get()) {
    segments->SetEnable(hasRoom, EditTarget::Decoration);
    segments->SetEnable(hasRoom, EditTarget::Device);
  }
}

void Floor2DEditor::DeselectAll() {
  destroyAllBubble();
  DeselectElements();
}

void Floor2DEditor::DeselectElements() {
  if (AppController* c = controller()) c->DeselectAll();
  // Both finger selectors let go of what they hold (also while switched off with 2D editing), so
  // no element keeps its frame, highlight or tool bar into another target or page.
  std::vector<engine::FingerSelector*> selectors;
  for (const auto& o : editModeObjects)
    if (engine::SceneObject* object = o.get())
      if (auto* selector = object->GetComponentOfKind<engine::FingerSelector>()) selectors.push_back(selector);
  // Adds the scene's selectors not already found through editModeObjects; the search keeps one
  // from being listed twice.
  for (engine::FingerSelector* selector : engine::FingerSelector::Instances(scene()))
    if (std::find(selectors.begin(), selectors.end(), selector) == selectors.end()) selectors.push_back(selector);
  for (engine::FingerSelector* selector : selectors) selector->DeselectAll();
}

// Selections are dropped while the controller still has the old target, then the pick menu for the
// new one is refilled. Floor and Decoration refill at once, Device only when the fetch has
// answered. Neither the page nor the preview mode changes here; callers set those.
void Floor2DEditor::SwitchToEditTarget(EditTarget toEditTarget) {
  AppController* c = controller();
  if (!c) return;
  DeselectAll();
  c->SwitchToEditTarget(toEditTarget);
  // Without notification, so moving the bar to the new target does not come back through
  // EditTargetChanged.
  if (EditTargetSegmentBar* segments = bars.segments.get()) segments->SetOnWithoutNotify(toEditTarget);
  switch (toEditTarget) {
    case EditTarget::Device: {
      ToastUtils::ShowLoading(LiveStringTable::Instance().Get()->importingDevices, false);
      SyncAppDashboardLocations();
      c->FetchAndUpdateDevices(
          [this, token = std::weak_ptr<int>(alive_)](Result<FetchDeviceResponse>) {
            // The toast always goes; the device menu refills only while it is still shown.
            ToastUtils::DismissLoading();
            // The token expires with alive_, so this check must come before any use of the editor.
            // Dismissing the toast above needs no editor and happens either way.
            if (token.expired()) return;
            AppController* app = controller();
            if (app && app->editTarget() == EditTarget::Device && app->is2D()) RefreshPickDeviceMenu(true);
            else ZentLogger::Log("device fetch answered after the device target was left");
          },
          false);
      break;
    }
    case EditTarget::Decoration: RefreshPickDecorationMenu(true); break;
    case EditTarget::Floor: RefreshPickRoomOpeningMenu(true); break;
  }
}

void Floor2DEditor::setCurrentPageByEditTarget(EditTarget editTarget) {
  switch (editTarget) {
    case EditTarget::Floor: AppController::SetCurrentPage(Page::EditRoom); break;
    case EditTarget::Decoration: AppController::SetCurrentPage(Page::EditDecoration); break;
    case EditTarget::Device: AppController::SetCurrentPage(Page::EditDevice); break;
  }
}

// The target goes first, because SwitchToPreviewMode lays out the navigation bar and the undo
// buttons for whatever target the controller then holds.
void Floor2DEditor::EditMenuClicked(EditTarget editTarget) {
  SwitchToEditTarget(editTarget);
  setCurrentPageByEditTarget(editTarget);
  SwitchToPreviewMode(BuildingPreviewMode::Preview2D);
  if (editTarget == EditTarget::Decoration) {
    UserGuideApplyOnceForKey("cacheKeyShownSelectFurnitureBubbleGuide", [this] { ShowFurnitureGuideBubble(); });
  } else if (editTarget == EditTarget::Device) {
    UserGuideApplyOnceForKey("cacheKeyShownSelectDeviceGuide", [this] { ShowDeviceGuideBubble(); });
  }
}

void Floor2DEditor::EnterEditMode() {
  // A save still under way belongs to the editing before this one.
  if (ALDataContext* data = context()) data->EditingBegan();
  if (auto business = MultiPlatformApiFactory::GetBusinessApi()) business->OnEnterEditMode();
  // LeaveEditor stops this timer, so each entry needs its matching leave.
  if (AppController* c = controller()) c->createRefreshCacheDataTimer().Start();
}

void Floor2DEditor::EditButtonClicked() {
  AppController* c = controller();
  ALDataContext* data = context();
  if (!c || !data) return;
  // A repeated or late edit command must not enter twice, nor enter without a building.
  const auto& building = data->buildingModel();
  if (AppController::CurrentPage() != Page::Main || !building || building->isEmpty()) {
    ZentLogger::Log("EditButtonClicked ignored: not on the main page with a building");
    return;
  }
  // A value here marks the moment of the last leave, set by BackButtonClicked; entering again
  // discards it.
  leaveEditorTimeSpan.reset();
  const double start = engine::GetClock().Seconds();
  // The dashboard's pose: the preview and the dashboard after leaving show the home as the user
  // looked at it.
  SaveCameraPose(false);
  data->currentEditFloorTarget = EditFloorTarget::Room;
  if (PickMenu* menu = EnsurePickMenu()) menu->UpdateCurrentEditFloorTarget();
  EditMenuClicked(EditTarget::Floor);
  // Fitting and centring come after EditMenuClicked, which has put the controller into 2D by then.
  c->AdjustFloor2DToFitScreen();
  c->AdjustFloor2DToAlignScreenCenter();
  ShowAlarmFlash(false);
  destroyAllBubble();
  // The floor the user came from must be copied before the next line invalidates it. LeaveEditor
  // later hands this copy to ShowRootView when asked to use the last floor index.
  data->lastFloorIndex = c->fromFloorIndex;
  c->fromFloorIndex = AppController::FLOOR_INDEX_INVALID;
  data->checkCacheDataDate();
  EnterEditMode();
  Report("btn_click_main", {{"page", std::string("main")}, {"btn", std::string("edit")}, {"time", MillisSince(start)}});
}

// Must follow SwitchToPreviewMode, which hides the save button and sets the plain hint. The save
// button and its own hint appear only when the preview was opened from saving.
void Floor2DEditor::ShowPreviewChrome(bool fromSave) {
  Show(leavePreviewBtn, true);
  Show(previewTitle, true);
  if (previewTitleText) {
    const auto strings = LiveStringTable::Instance().Get();
    previewTitleText->SetText(fromSave ? strings->previewSaveHeaderHint : strings->previewHeaderHint);
  }
  Show(previewSaveBtn, fromSave);
}

bool Floor2DEditor::previewSaveButtonActive() const {
  const engine::SceneObject* o = previewSaveBtn.get();
  return o && o->activeSelf();
}

void Floor2DEditor::PreviewButtonClicked(bool fromSave) {
  AppController* c = controller();
  ALDataContext* data = context();
  if (!c || !data) return;
  const double start = engine::GetClock().Seconds();
  // The cached data is refreshed before the mode changes, so it holds the edits as they stood when
  // the preview was opened.
  data->RefreshCacheData();
  SwitchToPreviewMode(BuildingPreviewMode::Preview3D);
  AppController::SetCurrentPage(Page::Preview);
  ShowPreviewChrome(fromSave);
  const auto& building = data->buildingModel();
  // The preview's floor list enters the preview of the current floor, framed afresh; the pose
  // the user had in 3D comes back over that framing.
  SetSideMenuPreviewFloorList(building ? building->selectedFloorIndex : 0);
  if (FreeCamera* camera = freeCamera3D()) camera->applySavedPosition();
  Report("btn_click_edit", {{"page", std::string(TargetText(c->editTarget()))}, {"btn", std::string("preview")},
                            {"time", MillisSince(start)}});
}

// The index is recorded even when no view matches it; only the camera framing needs a valid one.
// With two floors, 0 and 1 are framed, while -1 or 2 leaves the camera alone.
void Floor2DEditor::OnEnterPreview(int focusFloorIndex) {
  AppController* c = controller();
  if (!c) return;
  c->fromFloorIndex = focusFloorIndex;
  const auto& views = c->floorDisplayers();
  if (focusFloorIndex >= 0 && focusFloorIndex < static_cast<int>(views.size()) && views[focusFloorIndex])
    views[focusFloorIndex]->LookAtCenter(true);
}

// Back has three outcomes by mode. From the preview it returns to 2D editing with the same target,
// in the interactive 3D view it does nothing, and in 2D it leaves the editor, at once if the
// building is unmodified and otherwise after asking.
void Floor2DEditor::BackButtonClicked() {
  ZentLogger::Log("BackButtonClicked");
  AppController* c = controller();
  ALDataContext* data = context();
  if (!c || !data) return;
  // A second Back (or a late one) after leaving must not leave again.
  if (!IsEditPage(AppController::CurrentPage())) return;
  if (c->isPreview()) {
    const double start = engine::GetClock().Seconds();
    // Saved before the switch to 2D, so the next preview can apply the same pose again.
    if (FreeCamera* camera = freeCamera3D()) camera->saveCurrentPosition();
    SwitchToEditTarget(c->editTarget());
    SwitchToPreviewMode(BuildingPreviewMode::Preview2D);
    setCurrentPageByEditTarget(c->editTarget());
    Show(previewSaveBtn, false);
    Report("btn_click_main", {{"page", std::string("preview")}, {"btn", std::string("back_to_edit")},
                              {"time", MillisSince(start)}});
    return;
  }
  if (c->is3DInteractable()) return;
  if (!c->CurrentBuildingHasModified()) {
    ZentLogger::Log("BackButtonClicked, auto quit");
    leaveEditorTimeSpan = engine::GetClock().LocalMillis();
    // The old-version flag is passed as dontClearCache, so after loading an old version the cached
    // data outlives the editor.
    LeaveEditor(data->isLoadOldVersion, true);
    return;
  }
  const auto strings = LiveStringTable::Instance().Get();
  using Button = NativeAlert::AlertButton;
  std::vector<Button> buttons;
  // Cancel has no callback: dismissing the alert that way leaves the page and the edits as they
  // are.
  buttons.emplace_back(strings->cancel, nullptr, IOSButtonStyle::Cancel);
  buttons.emplace_back(strings->quit,
                       [this, token = std::weak_ptr<int>(alive_)] {
                         if (token.expired()) return;
                         // The alert may outlive the edit page (a host Back, a new context).
                         if (!IsEditPage(AppController::CurrentPage())) return;
                         // The context is fetched again because the one read before the alert may
                         // have been replaced by the time the user answers.
                         ALDataContext* d = context();
                         if (!d) return;
                         ZentLogger::Log("BackButtonClicked, user quit");
                         leaveEditorTimeSpan = engine::GetClock().LocalMillis();
                         LeaveEditor(d->isLoadOldVersion, true);
                       },
                       IOSButtonStyle::Destructive);
  if (auto alerts = MultiPlatformApiFactory::GetAlertApi()) alerts->ShowAlertMessage(strings->shouldExitNotSaveAlert, "", buttons);
}

// Ends editing and returns to the root view. Both flags arrive by value, so the data's old-version
// flag can be reset in here although callers pass it in as dontClearCache. Without a controller or
// a data context nothing is torn down.
void Floor2DEditor::LeaveEditor(bool dontClearCache, bool useLastFloorIndex) {
  AppController* c = controller();
  ALDataContext* data = context();
  if (!c || !data) return;
  CancelPickMenuDrag();
  // Undo tracing of a drag cut short by leaving goes with the floor it belonged to.
  tracedElement_ = nullptr;
  tracedRef_ = nullptr;
  c->fromFloorIndex = AppController::FLOOR_INDEX_INVALID;
  Show(navigationBar, false);
  Show(editBtn, true);
  data->EditingEnded();
  data->setSavingContextOfID(std::nullopt);
  data->setBuildingModel(nullptr);
  HideAllMenu();
  if (!dontClearCache) data->clearCacheData();
  data->isLoadOldVersion = false;
  // Without useLastFloorIndex the root view gets -1 instead of the floor that was stored on entry.
  ShowRootView(useLastFloorIndex ? data->lastFloorIndex : -1);
  // The mode is read after ShowRootView, so the pose is restored only if the editor has ended up
  // in the interactive 3D view.
  if (c->is3DInteractable()) AlignLookDownAndRestorePose();
  if (auto business = MultiPlatformApiFactory::GetBusinessApi()) business->OnExitEditMode();
  if (CacheRefreshTimer* timer = c->refreshCacheDataTimer()) timer->Stop();
  DestroyAllUserGuideMenus();
  // Read afresh after the edited building was dropped and the root view shown, so the device guide
  // depends on the floor the context has now, not the one being edited.
  const auto floor = data->currentFloorModel();
  if (floor && !floor->GetAllDeviceModels().empty())
    UserGuideApplyOnceForKey("cacheKeyShownDeviceGuideBubble", [this] { ShowtopToast3DUserGuideBubble(); });
}

}  // namespace quill
