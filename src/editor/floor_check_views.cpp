// The check button, the Save rule and the check-result list after a save's floor check, and
// while the data context re-evaluates the errors after each edit.
#include "app_controller/app_controller.h"
#include "editor/floor2d_editor.h"
#include "editor/guide_views.h"
#include "engine/scene/scene.h"
#include "resources/resource_getter.h"
#include "services/zent_logger.h"
#include "ui/scene_object_extensions.h"

namespace quill {

void Floor2DEditor::RefreshFloorCheckUIs(bool forceShow) {
  AppController* c = controller();
  ALDataContext* data = context();
  if (!c || !data) return;
  const auto& contexts = data->savingContextOfID();
  if (!contexts || data->checkResults().empty()) {
    DestroyFloorCheckResultUIs();
    return;
  }
  const FloorCheckResults errors = data->errorOnlyResults();
  const BuildingPreviewMode mode = c->previewMode();
  if (engine::SceneObject* button = guideUi.showFloorCheckButton.get())
    button->SetActive(!errors.empty() && mode == BuildingPreviewMode::Preview2D);
  if (engine::Button* save = saveButton.get()) save->SetInteractable(errors.empty());
  if (errors.empty() || mode == BuildingPreviewMode::Preview3DInteractable) return;
  if (engine::Text* count = guideUi.showFloorCheckButtonText.get()) count->SetText(std::to_string(errors.size()));
  if (forceShow) {
    // The list belongs to 2D editing: a save from the preview goes back there first.
    if (mode == BuildingPreviewMode::Preview3D) BackButtonClicked();
    ShowFloorCheckResultList();
  } else {
    ReloadFloorCheckResultList();
  }
}

void Floor2DEditor::ShowFloorCheckResultList() {
  if (!guideUi.floorCheckResultListController) {
    engine::SceneObject* parent = canvas2DContainer ? canvas2DContainer.get() : &gameObject();
    engine::SceneObject* view = InstantiateTemplate(ResourceGetter::FloorCheckResultList().Load(), scene(), parent);
    auto* list = view ? view->GetComponent<FloorCheckResultListController>() : nullptr;
    if (!list) {
      ZentLogger::LogError("ShowFloorCheckResultList: no list template");
      if (view) SceneObjectExtensions::DestroyUniversal(view);
      return;
    }
    guideUi.floorCheckResultListController = list;
    if (engine::SceneObject* button = guideUi.showFloorCheckButton.get()) list->AlignArrowTo(button);
  }
  FloorCheckResultListController* list = guideUi.floorCheckResultListController.get();
  list->Show(true);
  ReloadFloorCheckResultList();
  HideSwitchFloorList();
}

void Floor2DEditor::HideFloorCheckResultList() {
  if (FloorCheckResultListController* list = guideUi.floorCheckResultListController.get()) list->Hide(true);
}

bool Floor2DEditor::isFloorCheckResultListShowing() const {
  const FloorCheckResultListController* list = guideUi.floorCheckResultListController.get();
  return list && list->isShowing();
}

void Floor2DEditor::ReloadFloorCheckResultList() {
  FloorCheckResultListController* list = guideUi.floorCheckResultListController.get();
  AppController* c = controller();
  ALDataContext* data = context();
  if (!list || !c || !data) return;
  list->ReloadWithItems(FloorCheckResultRows(data->errorOnlyResults(), *c->strings().Get()));
}

void Floor2DEditor::DestroyFloorCheckResultUIs() {
  if (engine::SceneObject* button = guideUi.showFloorCheckButton.get()) button->SetActive(false);
  if (engine::Button* save = saveButton.get()) save->SetInteractable(true);
  if (FloorCheckResultListController* list = guideUi.floorCheckResultListController.get())
    SceneObjectExtensions::DestroyUniversal(&list->gameObject());
  guideUi.floorCheckResultListController = nullptr;
}

}  // namespace quill
