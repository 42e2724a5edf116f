// The display-quality list (from the side menu's render button) and the device-icon-size list
// (from the 2D editor's icon-size button). A choice is applied at the main-thread queue's next
// drain, not in the tap's own call.
#include "app_controller/app_controller.h"
#include "app_controller/dashboard_side_menu.h"
#include "editor/floor2d_editor.h"
#include "editor/guide_views.h"
#include "engine/base/main_thread_queue.h"
#include "engine/scene/scene.h"
#include "floor_scene/device_element.h"
#include "floor_scene/floor_displayer.h"
#include "resources/resource_getter.h"
#include "services/zent_logger.h"
#include "ui/scene_object_extensions.h"
#include "ui/themed_controls.h"

namespace quill {

namespace {

// Upcasts a list of typed row pointers to the base type that Reload takes. The pointers are
// copied, so both lists share the same row objects.
template <class Items>
std::vector<std::shared_ptr<BaseCollectionViewItem>> AsRows(const Items& items) {
  return {items.begin(), items.end()};
}

}  // namespace

void Floor2DEditor::showOrHideRenderListView() { ShowSwitchRenderList(); }

void Floor2DEditor::ShowSwitchRenderList() {
  // Hint cards are cleared first so they do not stay up together with the list.
  DestroyHintCards();
  if (LeftSideMenuneMgr* menu = guideUi.sideMenu.get()) {
    if (engine::SceneObject* icon = menu->switchRenderIcon)
      if (auto* image = icon->GetComponent<engine::Image>()) image->SetSprite(ResourceGetter::LoadSprite("icon_SwitchRender_Selected"));
  }
  // Any list still open is destroyed before a new one is made, so reopening never stacks two.
  if (SwitchRenderListController* old = guideUi.switchRenderListController.get())
    SceneObjectExtensions::DestroyUniversal(&old->gameObject());
  engine::SceneObject* parent = mainCanvasContainer ? mainCanvasContainer.get() : &gameObject();
  engine::SceneObject* view = InstantiateTemplate(ResourceGetter::SwitchRenderListTemplate().Load(), scene(), parent);
  auto* list = view ? view->GetComponent<SwitchRenderListController>() : nullptr;
  if (!list) {
    ZentLogger::LogError("ShowSwitchRenderList: no list template");
    // A view without the expected component is useless, so it is removed rather than left on the
    // canvas.
    if (view) SceneObjectExtensions::DestroyUniversal(view);
    return;
  }
  // Must be stored before ReloadRenderUIs below, which finds the list through this field.
  guideUi.switchRenderListController = list;
  // The callbacks test this reference, because the editor may be gone by the time a tap or a
  // queued task runs.
  engine::Ref<Floor2DEditor> self(this);
  list->backgroundClicked = [self] {
    if (Floor2DEditor* e = self.get()) e->HideSwitchRenderList();
  };
  list->renderItemDidClick = [self](const SwitchRenderItem& row) {
    // Copy the level now: row is only a reference, and the queued task runs after this call has
    // returned.
    const RenderQualityLevel level = row.level;
    // Applying the choice reloads the list's rows, so it waits until the tap that came from one of
    // those rows is finished.
    engine::MainThreadQueue::Instance().Enqueue([self, level] {
      Floor2DEditor* e = self.get();
      AppController* c = e ? e->controller() : nullptr;
      if (!c) return;
      c->SetRenderQuality(level, false);
      // The cache holds the level plus one, so level 2 is stored as 3 and a reader has to subtract
      // one.
      c->userCache().SetIntValue(static_cast<int>(level) + 1, UserCache::cacheKeyUserRenderSelected);
      // Rebuilds the rows from the controller's current quality, which moves the selection mark.
      e->ReloadRenderUIs();
    });
  };
  // Rows are filled and the arrow is aligned before Show, so the list appears complete.
  ReloadRenderUIs();
  if (LeftSideMenuneMgr* menu = guideUi.sideMenu.get(); menu && menu->switchRenderIcon) list->AlignArrowTo(menu->switchRenderIcon);
  list->Show(false);
}

void Floor2DEditor::HideSwitchRenderList() {
  // The icon goes back to the menu's own sprite even when no list is open, so calling this twice
  // does no harm.
  if (LeftSideMenuneMgr* menu = guideUi.sideMenu.get()) {
    if (engine::SceneObject* icon = menu->switchRenderIcon)
      if (auto* image = icon->GetComponent<engine::Image>()) image->SetSprite(ResourceGetter::LoadSprite(menu->switchRenderSprite));
  }
  if (SwitchRenderListController* list = guideUi.switchRenderListController.get()) {
    list->Hide(false);
    SceneObjectExtensions::DestroyUniversal(&list->gameObject());
  }
  // Cleared so that later reloads see no open list.
  guideUi.switchRenderListController = nullptr;
}

void Floor2DEditor::ReloadRenderUIs() {
  AppController* c = controller();
  SwitchRenderListController* list = guideUi.switchRenderListController.get();
  if (!c) return;
  auto rows = SwitchRenderRows(c->QualityLevel(), c->RecommendQualityLevel(), *c->strings().Get());
  ZentLogger::Log("recommendLevel" + std::to_string(static_cast<int>(c->RecommendQualityLevel())));
  // The levels are read and logged even with no list open; only the view update needs one.
  if (!list) return;
  // The typed rows are kept on the list beside the base-typed copy passed to Reload.
  list->renderListItems = rows;
  list->Reload(AsRows(rows));
}

// Follows the same steps as the render list: replace any open list, store the new one, wire
// callbacks that survive the editor's end, fill the rows, place the content, show.
void Floor2DEditor::ShowSwitchDeviceIconSizeList() {
  DestroyHintCards();
  if (SwitchDeviceIconSizeListController* old = guideUi.switchDeviceIconSizeListController.get())
    SceneObjectExtensions::DestroyUniversal(&old->gameObject());
  engine::SceneObject* parent = mainCanvasContainer ? mainCanvasContainer.get() : &gameObject();
  engine::SceneObject* view = InstantiateTemplate(ResourceGetter::SwitchDeviceSizeListTemplate().Load(), scene(), parent);
  auto* list = view ? view->GetComponent<SwitchDeviceIconSizeListController>() : nullptr;
  if (!list) {
    ZentLogger::LogError("ShowSwitchDeviceIconSizeList: no list template");
    if (view) SceneObjectExtensions::DestroyUniversal(view);
    return;
  }
  guideUi.switchDeviceIconSizeListController = list;
  engine::Ref<Floor2DEditor> self(this);
  list->backgroundClicked = [self] {
    if (Floor2DEditor* e = self.get()) e->HideDeviceIconSizeList();
  };
  list->sizeItemDidClick = [self](const SwitchDeviceIconSizeItem& row) {
    const int size = static_cast<int>(row.size);
    // Queued for the same reason as a render choice: the work below replaces the rows the tap came
    // from.
    engine::MainThreadQueue::Instance().Enqueue([self, size] {
      Floor2DEditor* e = self.get();
      AppController* c = e ? e->controller() : nullptr;
      if (!c) return;
      // Save first, because both getDeviceIconSizeByCache and the row reload below work from the
      // cached value.
      c->userCache().SetIntValue(size, UserCache::cacheKeyDeviceIconSize);
      // The current displayer is asked for only when at least one exists; otherwise the size is
      // just saved.
      FloorDisplayer* view = c->floorDisplayers().empty() ? nullptr : c->currentDisplayer();
      if (view) view->deviceIconSize = view->getDeviceIconSizeByCache();
      // Done before the null check so the list shows the new choice even when there is no floor to
      // redraw.
      e->ReloadDeviceIconSizeUIs();
      if (!view) return;
      // Each element keeps its own copy of the size, so all of them are updated before the single
      // refresh that redraws them.
      for (const auto& device : view->deviceElements())
        if (DeviceElement* element = device.get()) element->deviceIconSize = view->deviceIconSize;
      view->RefreshAllDevice();
    });
  };
  ReloadDeviceIconSizeUIs();
  list->EnableShowArrowAtContentEdge(engine::RectEdge::Right);
  // Beside its button, as the other menus sit by their openers, not in the middle of the screen.
  if (MultiGraphicsButton* button = deviceIconSettingBtn.get()) list->PlaceContentBeside(&button->gameObject());
  list->Show(false);
}

void Floor2DEditor::HideDeviceIconSizeList() {
  // With no list open this only clears the reference, so it can be called at any time.
  if (SwitchDeviceIconSizeListController* list = guideUi.switchDeviceIconSizeListController.get()) {
    list->Hide(false);
    SceneObjectExtensions::DestroyUniversal(&list->gameObject());
  }
  guideUi.switchDeviceIconSizeListController = nullptr;
}

void Floor2DEditor::ReloadDeviceIconSizeUIs() {
  AppController* c = controller();
  SwitchDeviceIconSizeListController* list = guideUi.switchDeviceIconSizeListController.get();
  // Without an open list there is nothing to update; the next opening reads the size from the
  // cache again.
  if (!c || !list) return;
  auto rows = SwitchDeviceIconSizeRows(c->userCache().IntForKey(UserCache::cacheKeyDeviceIconSize), *c->strings().Get());
  list->sizeListItems = rows;
  list->Reload(AsRows(rows));
}

void Floor2DEditor::ShowDeviceIconSettingButtons(bool show) {
  if (MultiGraphicsButton* button = deviceIconSettingBtn.get()) button->gameObject().SetActive(show);
}

}  // namespace quill
