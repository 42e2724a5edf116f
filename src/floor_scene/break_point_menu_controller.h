// The split menu beside a wall's breakpoint: a row tool menu with Split and Cancel inside the
// wall's breakpoint canvas, kept at its screen size, placed on the side the wall's direction
// chooses with its arrow towards the breakpoint. Presses go to toolMenuClickDelegate (the wall
// element sets it).
//
// Main thread only.
#pragma once

#include <memory>

#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "floor_scene/plan_interfaces.h"

namespace quill {

class LinearWallModel;
class ToolMenu;

class BreakPointMenuController final : public engine::Component {
 public:
  BreakPointMenuController() { SetTicks(false); }

  ToolMenuClickDelegate toolMenuClickDelegate;
  // Between the canvas edge and the menu, in the canvas's units.
  float breakPointMenuPadding = 0.3f;
  // The menu; found among the children (or made from "ToolMenuHorizontal") before the first frame.
  engine::Ref<ToolMenu> breakPointMenu;

  // Places the menu beside the breakpoint; nothing unless the wall's breakpoint is being placed.
  void RefreshWithWallModel(const std::shared_ptr<LinearWallModel>& wallModel);
  // A press on an item (what the menu's buttons call).
  void Click(const ToolMenuItem& item);

 protected:
  void Awake() override;
  void Start() override;

 private:
  void SetUpMenu();
  bool setUp_ = false;
};

}  // namespace quill
