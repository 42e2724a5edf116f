// The controller's state for the door, window, furniture and device drags and their dialogs.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/scene/math.h"
#include "engine/scene/ref.h"
#include "geometry/adsorb_translate_executor.h"

namespace quill {

class RoomController;

struct ElementDragState {
  // Made on first use and kept.
  std::unique_ptr<AdsorbTranslateExecutor> openingAdsorbExecutor;
  std::unique_ptr<AdsorbTranslateExecutor> decorationAdsorbExecutor;
  // The room highlighted under a dragged device icon, and the icon's centre when its drag began.
  engine::Ref<RoomController> lastSelectRoom;
  engine::Vector2 deviceCenterBeforeMoving;
};

}  // namespace quill
