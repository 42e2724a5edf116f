// Members whose behaviour belongs to later work (2D camera and zoom, render quality, devices,
// element dispatch, snapping, menus). They keep their names and do the least that is safe, so the
// host's commands and the floor scene can call them now.
#include "app_controller/app_controller.h"
#include "engine/base/format.h"
#include "model/building_model.h"
#include "services/zent_logger.h"

namespace quill {

void AppController::DeselectAll() {}

}  // namespace quill
