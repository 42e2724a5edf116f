// The 2D page's undo and redo buttons and the undo tracing of the gesture logic's element drags.
#include "app_controller/app_controller.h"
#include "editor/floor2d_editor.h"
#include "engine/widgets/graphic.h"
#include "floor_scene/decoration_element.h"
#include "floor_scene/device_element.h"
#include "floor_scene/opening_element.h"
#include "floor_scene/room_controller.h"
#include "floor_scene/wall_element.h"
#include "services/zent_logger.h"
#include "ui/themed_controls.h"

namespace quill {
namespace {

void ShowCount(MultiGraphicsButton* button, int count) {
  if (!button) return;
  if (auto* text = button->gameObject().GetComponentInChildren<engine::Text>(true)) text->SetText(std::to_string(count));
  button->SetInteractable(count > 0);
  button->UpdateColor();
}

const char* TargetText(EditTarget target) {
  return target == EditTarget::Floor ? "floor_plan" : target == EditTarget::Decoration ? "furniture" : "device";
}

}  // namespace

void Floor2DEditor::RefreshUndoRedoButtons() {
  ALDataContext* data = context();
  const auto manager = data && data->currentFloorModel() ? data->currentStashCommandManager() : nullptr;
  ShowCount(undoButton.get(), manager ? manager->undoStep() : 0);
  ShowCount(redoButton.get(), manager ? manager->redoStep() : 0);
}

void Floor2DEditor::ShowUndoRedoButtons(bool show) {
  if (undoButton) undoButton->gameObject().SetActive(show);
  if (redoButton) redoButton->gameObject().SetActive(show);
}

void Floor2DEditor::UndoEdit() {
  AppController* c = controller();
  ALDataContext* data = context();
  if (!c || !data) return;
  // Undo under an open drag record would swap the floor beneath the dragged element.
  if (isTracingPan()) {
    ZentLogger::Log("UndoEdit ignored: an element drag is open");
    return;
  }
  Report("btn_click_edit", {{"page", std::string(TargetText(c->editTarget()))}, {"btn", std::string("retract")}});
  if (data->currentFloorModel())
    if (const auto manager = data->currentStashCommandManager()) manager->Undo();
  RefreshUndoRedoButtons();
}

void Floor2DEditor::RedoEdit() {
  AppController* c = controller();
  ALDataContext* data = context();
  if (!c || !data) return;
  if (isTracingPan()) {
    ZentLogger::Log("RedoEdit ignored: an element drag is open");
    return;
  }
  Report("btn_click_edit", {{"page", std::string(TargetText(c->editTarget()))}, {"btn", std::string("proceed")}});
  if (data->currentFloorModel())
    if (const auto manager = data->currentStashCommandManager()) manager->Redo();
  RefreshUndoRedoButtons();
}

bool Floor2DEditor::NeedTraceEditCommandPanningElement(BaseActionElement* element) {
  if (!element) return false;
  return dynamic_cast<RoomController*>(element) || dynamic_cast<WallElement*>(element) ||
         dynamic_cast<OpeningElement*>(element) || dynamic_cast<DecorationElement*>(element);
}

void Floor2DEditor::TraceElementPanBegin(BaseActionElement* element) {
  ALDataContext* data = context();
  if (!data || !NeedTraceEditCommandPanningElement(element)) return;
  // A record still open (its end frame was missed) is closed first, so no step is lost.
  if (tracedElement_) TraceElementPanEnd(tracedElement_);
  TraceEditType type = TraceEditType::Other;
  if (dynamic_cast<OpeningElement*>(element)) type = TraceEditType::Opening;
  else if (dynamic_cast<DecorationElement*>(element)) type = TraceEditType::Decoration;
  ZentLogger::Log("TraceEditCommandBegin " + std::to_string(static_cast<int>(type)) + " " + element->ToString());
  data->TraceEditCommandBegin(type);
  tracedElement_ = element;
}

void Floor2DEditor::TraceElementPanEnd(BaseActionElement* element) {
  ALDataContext* data = context();
  // Only the record this editor opened is closed: an end without a begin records nothing.
  if (!data || !tracedElement_) return;
  if (element != tracedElement_) ZentLogger::Log("TraceElementPanEnd: the drag ended on another element");
  tracedElement_ = nullptr;
  tracedRef_ = nullptr;
  data->TraceEditCommandEnd();
  const auto manager = data->currentFloorModel() ? data->currentStashCommandManager() : nullptr;
  ZentLogger::Log("TraceEditCommandEnd undo " + std::to_string(manager ? manager->undoStep() : 0));
}

}  // namespace quill
