// The controller's door, window and device drag steps as the drag-to-add listeners call them.
#include "app_controller/app_controller.h"
#include "editor/drag_to_add.h"
#include "editor/floor2d_editor.h"
#include "floor_scene/decoration_element.h"
#include "floor_scene/device_element.h"
#include "floor_scene/opening_element.h"
#include "services/zent_logger.h"

namespace quill {

void Floor2DEditor::WireDragToAddControllerSteps(DragToAddSteps& steps) {
  // Until the controller has its opening and device steps, the element follows the finger as it is.
  steps.moveOpening = [](BaseActionElement* e, FingerGestureState, engine::Vector3 d) {
    if (auto* opening = dynamic_cast<OpeningElement*>(e)) opening->Translate(d);
  };
  steps.moveDecoration = [](DecorationElement* e, FingerGestureState, engine::Vector3 d) {
    if (e) e->Translate(d);
  };
  steps.moveDevice = [](DeviceElement* e, engine::Vector3 d, FingerGestureState) {
    if (e) e->Translate({d.x, d.z});
  };
}

}  // namespace quill
