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

class BaseActionElement;
class RoomController;

struct ElementDragState {
  // Made on first use and kept.
  std::unique_ptr<AdsorbTranslateExecutor> openingAdsorbExecutor;
  std::unique_ptr<AdsorbTranslateExecutor> decorationAdsorbExecutor;
  // The dragged door or window and where the finger's path alone would have put its centre: a
  // snap moves the opening onto a wall, never the finger, so each step aims at this point.
  engine::Ref<BaseActionElement> openingFollowed;
  engine::Vector3 openingFingerCentre;
  // How the current step of that drag left the opening: 1 held in a wall, 0 pulled free, -1 no wall near.
  int openingStepInWall = -1;
  // The room highlighted under a dragged device icon, and the icon's centre when its drag began.
  engine::Ref<RoomController> lastSelectRoom;
  engine::Vector2 deviceCenterBeforeMoving;
};

}  // namespace quill
