/*
 * Relays editor calls to whichever 2D floor editor AppController reports, looked up again through
 * Current() for each call. When there is none, the call is dropped without a log or a retry, so
 * callers cannot count on its effect.
 */
#include "editor/store_editor_forwarder.h"

#include "app_controller/app_controller.h"

namespace quill {

StoreEditorForwarder& StoreEditorForwarder::Instance() {
  static StoreEditorForwarder forwarder;
  return forwarder;
}

// The cast gives null both for no editor and for one that is not an IStoreEditor, so callers need
// a single test. The pointer is for immediate use and must not be stored.
IStoreEditor* StoreEditorForwarder::Current() {
  AppController* c = AppController::sharedInstance();
  return c ? dynamic_cast<IStoreEditor*>(c->CurrentFloor2DEditor()) : nullptr;
}

void StoreEditorForwarder::SwitchSelectedFloorToIndex(int index, bool onlySwitchFloor) {
  if (IStoreEditor* e = Current()) e->SwitchSelectedFloorToIndex(index, onlySwitchFloor);
}
void StoreEditorForwarder::RefreshPickRoomMenu(bool backToTop) {
  if (IStoreEditor* e = Current()) e->RefreshPickRoomMenu(backToTop);
}
void StoreEditorForwarder::RefreshUndoRedoButtons() {
  if (IStoreEditor* e = Current()) e->RefreshUndoRedoButtons();
}
void StoreEditorForwarder::HidenMenu(ToolMenuCategory category) {
  if (IStoreEditor* e = Current()) e->HidenMenu(category);
}
void StoreEditorForwarder::RefreshFloorCheckUIs(bool forceShow) {
  if (IStoreEditor* e = Current()) e->RefreshFloorCheckUIs(forceShow);
}
void StoreEditorForwarder::DestroyFloorCheckResultUIs() {
  if (IStoreEditor* e = Current()) e->DestroyFloorCheckResultUIs();
}
void StoreEditorForwarder::LeaveEditor(bool dontClearCache, bool useLastFloorIndex) {
  if (IStoreEditor* e = Current()) e->LeaveEditor(dontClearCache, useLastFloorIndex);
}

}  // namespace quill
