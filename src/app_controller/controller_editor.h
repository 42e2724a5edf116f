// What the controller calls on the floor-plan editor of one screen orientation, as one narrow
// interface so the controller builds and tests before the editor exists. Floor2DEditor implements
// it; the controller's tests use a recording stub, the desktop a small dashboard stand-in.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "floor_scene/plan_interfaces.h"
#include "host/app_interfaces.h"

namespace engine {
class SceneObject;
}

namespace quill {

class FloorModel;

class IControllerEditor : public IFloorEditor, public IPlanEditor {
 public:
  // The editor's own scene object: its direct children are the editor UI, moved between the two
  // orientations' editors by the canvas swap.
  virtual engine::SceneObject* editorObject() = 0;
  // Whether the editor's start-up ran, and the start-up itself (it runs once).
  virtual bool isStarted() const = 0;
  virtual void StartIfNeeded() = 0;
  // Whether the preview's save button is shown (the preview was opened from Save).
  virtual bool previewSaveButtonActive() const = 0;

  // Pages.
  virtual void SwitchToMainPage() = 0;
  virtual void SwitchToEditPage() = 0;
  virtual void SwitchToPreviewPage(bool fromSave) = 0;

  // Menus and popups.
  virtual void HideAllMenu() = 0;
  virtual void DestroyAllPopupController() = 0;
  virtual void RefreshPickRoomOpeningMenu(bool backToTop) = 0;
  virtual void RefreshPickDecorationMenu(bool backToTop) = 0;

  // Layout after the floor views changed: the controls for the page and every floor view laid out.
  virtual void SetupChildrenActive() = 0;
  // The same after one floor's view was rebuilt (an undo, a redo, a floor cleared): the controls
  // for the page, and of the views only `viewToLayOut` laid out (none when its rebuild laid it out
  // already); the other floors' views did not change and are left as they are.
  virtual void SetupChildrenActiveAfterReload(FloorDisplayer* viewToLayOut) = 0;
  virtual void LayoutWhenChanged() = 0;
  virtual void RefreshSaveButtonIfNeed() = 0;
  virtual void RefreshEditTargetSegmentBar() = 0;
  // The floors' alarm marks.
  virtual void AlarmManagerDeviceUpdate(const std::vector<std::shared_ptr<FloorModel>>& floors) = 0;
};

}  // namespace quill
