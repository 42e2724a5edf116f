/*
 * Fetches one robot's maps from the host, lets the user settle on one and hands it to
 * chooseRobotMapDelegate. Start sets up the grid and calls FetchAndReloadData, whose outcome, good
 * or bad, ends in HandleResponse; that method picks the retry view, the single preview or the
 * grid. In the grid, a tap goes from the cell to CellDidClick, which moves the selection and
 * rebinds the shown cells, and GenerateClicked later reads selectedItem. The selection is kept in
 * the items as well as in the controller, because cells are reused and only draw what their item
 * says.
 */
#include "robot_import/popups/choose_robot_map_grid_controller.h"

#include <chrono>

#include "host/native_method_center.h"
#include "resources/resource_manager.h"
#include "services/global_localization.h"
#include "services/live_string_table.h"
#include "services/zent_logger.h"
#include "ui/gui_manager.h"
#include "ui/loading_toast.h"
#include "ui/texture_extension.h"

namespace quill {

std::shared_ptr<engine::Sprite> LoadRobotMapPreview(const std::string& path) {
  if (path.empty()) return nullptr;
  auto texture = TextureExtension::LoadTextureFromFile(path, true);
  if (!texture) {
    ZentLogger::LogWarning("robot map preview cannot be shown: " + path);
    return nullptr;
  }
  // At 100 pixels per unit, an image 500 pixels wide gives a sprite 5 units wide.
  return TextureExtension::ConvertTextureToSprite(std::move(texture), 100, SpriteMeshType::FullRect);
}

// ---- Cell -----------------------------------------------------------------------------------------

void ChooseRobotMapGridCell::Init() {
  // Added once here, since SetItem runs on each refresh and would pile up listeners.
  if (engine::Button* button = cellButton.get()) {
    engine::Ref<ChooseRobotMapGridCell> self(this);
    button->onClick.Add([self] {
      if (ChooseRobotMapGridCell* cell = self.get()) cell->CellClicked();
    });
  }
}

void ChooseRobotMapGridCell::SetItem(std::shared_ptr<BaseCollectionViewItem> newItem) {
  BaseCollectionViewCell::SetItem(newItem);
  const auto row = rowItem();
  if (!row) return;
  if (engine::Text* t = title.get()) t->SetText(row->map.mapName);
  if (engine::Image* icon = selectIconImage.get()) {
    // Both branches set colour and sprite, because a reused cell may still carry the mark of the
    // other state. The selected icon is drawn in white, which leaves its own colours unchanged.
    ResourceManager& resources = ResourceManager::sharedInstance();
    if (row->isSelected) {
      icon->SetColor(engine::Color::white);
      icon->SetSprite(resources.robotMapSelectIcon());
    } else {
      icon->SetColor(CurrentThemeIsDark() ? kUnselectTintDark : kUnselectTintLight);
      icon->SetSprite(resources.robotMapUnSelectIcon());
    }
  }
  if (engine::Image* preview = previewImage.get()) {
    const std::string& path = row->map.previewImageFilePath;
    // Tapping a cell refreshes all shown cells, and those still bound to the same path skip the
    // decoding. A cell reused for another map has a different path and loads again. A file that
    // failed to load leaves no sprite, so it is tried again at the next binding.
    if (path != shownPreviewPath_ || !preview->sprite()) {
      // The old sprite goes with its last user; the new file is decoded once per binding.
      preview->SetSprite(LoadRobotMapPreview(path));
      shownPreviewPath_ = path;
    }
  }
}

void ChooseRobotMapGridCell::CellClicked() {
  // Holding the row as a shared pointer keeps the item alive while the grid handles the tap.
  auto row = rowItem();
  auto* grid = gameObject().GetComponentInParent<ChooseRobotMapGridController>();
  if (row && grid) grid->CellDidClick(row);
}

// ---- Grid -----------------------------------------------------------------------------------------

void ChooseRobotMapGridController::Awake() {
  BasePopupControl::Awake();
  animationType = PopupAnimationType::Alpha;
  showAlphaBackground = true;
  needShadow = true;  // the dim is tinted
  hideSelfWhenClickBackground = false;
}

void ChooseRobotMapGridController::Start() {
  BasePopupControl::Start();
  engine::Ref<ChooseRobotMapGridController> self(this);
  // The grid view is initialised before the fetch below, so that it is ready for the item count
  // and refresh that an answer brings.
  if (engine::RecyclingListView* grid = gridView.get()) {
    grid->InitListView(dataSource.itemCount(), [self](engine::RecyclingListView& g, int index, int row, int column) -> engine::ListItem* {
      ChooseRobotMapGridController* c = self.get();
      return c ? c->OnGetItemByRowColumn(g, index, row, column) : nullptr;
    });
  }
  if (PopupNavigationBar* bar = popupNavigationBar.get()) {
    if (engine::Button* back = bar->backButton.get()) back->onClick.Add([self] {
        ChooseRobotMapGridController* c = self.get();
        if (c && c->backButtonClickedAction) c->backButtonClickedAction();
      });
  }
  FetchAndReloadData();
  if (engine::Button* generate = generateButton.get()) generate->onClick.Add([self] {
      if (ChooseRobotMapGridController* c = self.get()) c->GenerateClicked();
    });
  if (LoadErrorRetryView* retry = retryView.get()) {
    retry->Setup(UiStrings().Get()->loadErrorAndRetry, true);
    if (engine::Button* reload = retry->reloadButton.get()) reload->onClick.Add([self] {
        if (ChooseRobotMapGridController* c = self.get()) c->FetchAndReloadData();
      });
  }
  // The selection marks are tinted by theme: shown cells follow a change of theme.
  theme_.Subscribe([self](bool) {
    ChooseRobotMapGridController* c = self.get();
    if (c && c->gridView) c->gridView->RefreshAllShownItem();
  });
  ensureSelfAtTopSiblingIndex();
}

void ChooseRobotMapGridController::FetchAndReloadData() {
  if (engine::SceneObject* content = contentContainer.get()) content->SetActive(false);
  if (LoadErrorRetryView* retry = retryView.get()) retry->gameObject().SetActive(false);
  LoadingToastHelper::Show(UiStrings().Get()->mapLoading, false);
  loading_ = true;
  // Voids the handles of earlier fetches; the handle for this one is taken further down, after the
  // reset. An older answer that arrives late is then dropped and cannot replace newer maps or
  // dismiss the newer toast.
  fetches_.Reset();
  NativeMethodCenter* center = NativeMethodCenter::Instance();
  // Without a bridge no callback will come, so the toast is dismissed and the retry view shown
  // right here.
  if (!center) {
    ZentLogger::LogError("choose robot error no host bridge");
    StopLoading();
    HandleResponse(nullptr);
    return;
  }
  FetchRobotMapRequest request;
  request.deviceID = robot.ID();
  request.needMapPreview = true;
  const std::weak_ptr<bool> handle = fetches_.Handle();
  engine::Ref<ChooseRobotMapGridController> self(this);
  center->FetchRobotMapList(request, [self, handle](Result<FetchRobotMapResponse> result) {
    ChooseRobotMapGridController* c = self.get();
    if (!c || !LivenessToken::Alive(handle)) {
      ZentLogger::Log("ChooseRobotMapGrid: an answer for a grid that is gone was dropped");
      return;
    }
    c->StopLoading();
    if (result.IsFailure()) {
      ZentLogger::LogError("choose robot error " + result.error().ToString());
      c->HandleResponse(nullptr);
      return;
    }
    // The pointer is valid only during this call, which is enough because HandleResponse copies
    // the maps into its items. A success without a response is treated like a failed load.
    c->HandleResponse(result.response() ? &*result.response() : nullptr);
  });
}

void ChooseRobotMapGridController::HandleResponse(const FetchRobotMapResponse* response) {
  const bool hasMaps = response && !response->maps.empty();
  const std::vector<NativeRobotMap> maps = hasMaps ? SortedUniqueRobotMaps(response->maps) : std::vector<NativeRobotMap>{};
  // Counted after duplicates are removed: two records with the same map ID leave one map, which
  // gets the single preview and not a grid of one cell.
  const bool single = maps.size() == 1;
  if (LoadErrorRetryView* retry = retryView.get()) retry->gameObject().SetActive(!hasMaps);
  if (engine::SceneObject* content = contentContainer.get()) content->SetActive(hasMaps);
  if (!hasMaps) {
    ZentLogger::Log("No robot map!");
    return;
  }
  if (engine::RecyclingListView* grid = gridView.get()) grid->gameObject().SetActive(!single);
  if (engine::Text* tips = chooseMapTipsText.get()) tips->gameObject().SetActive(!single);
  if (engine::SceneObject* preview = singleMapPreview.get()) preview->SetActive(single);
  // A single map is preselected below, so Generate can be pressed at once. With several maps it
  // stays disabled until CellDidClick enables it.
  if (engine::Button* generate = generateButton.get()) generate->SetInteractable(single);

  dataSource.ClearItems();
  // The old selection belongs to the items just cleared; keeping it would let Generate hand over a
  // map that is no longer listed.
  selectedItem = nullptr;
  for (const NativeRobotMap& map : maps) dataSource.AddItem(std::make_shared<ChooseRobotMapGridItem>(map));
  if (!single) {
    if (engine::RecyclingListView* grid = gridView.get()) {
      grid->SetListItemCount(dataSource.itemCount(), true);
      grid->RefreshAllShownItem();
    }
    return;
  }
  selectedItem = std::dynamic_pointer_cast<ChooseRobotMapGridItem>(dataSource.ItemAtIndex(0));
  if (engine::Image* image = singleMapPreviewImage.get()) {
    const auto began = std::chrono::steady_clock::now();
    // The image lets go of its old sprite before the next file is decoded, so it does not hold two
    // previews at once.
    image->SetSprite(nullptr);
    image->SetSprite(LoadRobotMapPreview(maps.front().previewImageFilePath));
    const auto cost = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
    ZentLogger::Log("load image cost " + std::to_string(cost.count()));
  }
}

void ChooseRobotMapGridController::CellDidClick(const std::shared_ptr<ChooseRobotMapGridItem>& clickedItem) {
  if (!clickedItem || clickedItem == selectedItem) return;
  // Every flag is cleared before the tapped item's is set, which keeps at most one item marked.
  for (const auto& item : dataSource.Items())
    if (auto* map = dynamic_cast<ChooseRobotMapGridItem*>(item.get())) map->isSelected = false;
  clickedItem->isSelected = true;
  selectedItem = clickedItem;
  if (engine::Button* generate = generateButton.get()) generate->SetInteractable(true);
  // Changing the flags does not redraw anything; the refresh rebinds the shown cells so that their
  // marks follow.
  if (engine::RecyclingListView* grid = gridView.get()) grid->RefreshAllShownItem();
}

void ChooseRobotMapGridController::GenerateClicked() {
  // The first press imports; a second one before the grid is gone would add another floor.
  if (generated_ || !selectedItem) return;
  // Set before the delegate runs, so a press that arrives during the import is already refused. It
  // is never cleared, even if the import fails.
  generated_ = true;
  if (generateButton) generateButton->SetInteractable(false);
  // The delegate gets a copy, so the map outlives the selected item if the delegate closes this
  // popup.
  const NativeRobotMap map = selectedItem->map;
  if (chooseRobotMapDelegate) chooseRobotMapDelegate(map);
}

engine::ListItem* ChooseRobotMapGridController::OnGetItemByRowColumn(engine::RecyclingListView& grid, int index, int row,
                                                                     int column) {
  return BaseCollectionViewDataSource::OnGetGridViewOnGetItemByRowColumn(dataSource, grid, index, column, row);
}

void ChooseRobotMapGridController::StopLoading() {
  // With no load running this does nothing, so disabling the popup after its answer leaves other
  // toasts alone.
  if (!loading_) return;
  loading_ = false;
  LoadingToastHelper::Dismiss();
}

void ChooseRobotMapGridController::OnDisable() {
  BasePopupControl::OnDisable();
  StopLoading();
}

void ChooseRobotMapGridController::OnDestroy() {
  // Theme changes stop first, so none can refresh the grid during teardown. Resetting fetches_
  // then voids any answer still on its way.
  theme_.Unsubscribe();
  StopLoading();
  fetches_.Reset();
  BasePopupControl::OnDestroy();
}

}  // namespace quill
