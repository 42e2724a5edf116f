// The controller's door, window, furniture and device drag steps as the drag-to-add listeners
// call them, and the controller's device outcome for the device listener.
#include "app_controller/app_controller.h"
#include "editor/drag_to_add.h"
#include "editor/floor2d_editor.h"
#include "editor/pick_menu.h"
#include "floor_scene/decoration_element.h"
#include "floor_scene/device_element.h"
#include "model/room_model.h"

namespace quill {

void Floor2DEditor::WireDragToAddControllerSteps(DragToAddSteps& steps) {
  steps.moveOpening = [](BaseActionElement* e, FingerGestureState s, engine::Vector3 d) {
    if (AppController* c = AppController::sharedInstance()) c->MoveOpeningElement(e, s, d);
  };
  steps.moveDecoration = [](DecorationElement* e, FingerGestureState s, engine::Vector3 d) {
    if (AppController* c = AppController::sharedInstance()) c->MoveDecorationElement(e, s, d);
  };
  // A device from the menu has no room of origin.
  steps.moveDevice = [](DeviceElement* e, engine::Vector3 d, FingerGestureState s) {
    if (AppController* c = AppController::sharedInstance()) c->MoveDeviceElement(e, d, s, nullptr);
  };
}

void Floor2DEditor::SubscribeDeviceOutcome(PickMenu& menu) {
  AppController* c = controller();
  if (!c) return;
  std::weak_ptr<DragDeviceListener> listener = menu.dragDeviceCellListener;
  c->AddDeviceResultAction.Add([listener](std::shared_ptr<RoomModel> room, DeviceElement* element, bool isAdded) {
    if (auto l = listener.lock()) l->OnAddResult(room.get(), element, isAdded);
  });
}

}  // namespace quill
