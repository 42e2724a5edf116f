// The 3D camera's pointer ray casters: found on activation, enabled with the 3D camera.
#include <algorithm>

#include "app_controller/app_controller.h"
#include "engine/scene/camera.h"
#include "engine/touch/pointer_raycaster.h"
#include "floor_scene/floor_displayer.h"

namespace quill {

void AppController::FindCamera3DRaycasters() {
  engine::Camera* camera = camera3DRef.get();
  if (!camera) return;
  for (engine::PointerRaycaster* caster : camera->gameObject().GetComponents<engine::PointerRaycaster>()) {
    const bool known = std::any_of(camera3DRaycasters.begin(), camera3DRaycasters.end(),
                                   [caster](const engine::Ref<engine::Component>& c) { return c.get() == caster; });
    if (known) continue;
    // Taps pass the see-through wall object to the room floors behind it.
    if (caster->kind == engine::PointerRaycasterKind::Physics3D) caster->eventMask &= ~(1u << FloorDisplayer::kWallFull3DLayer);
    camera3DRaycasters.emplace_back(caster);
  }
}

}  // namespace quill
