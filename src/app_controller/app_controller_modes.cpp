// Pages, view modes, the edit target and the canvas swap between the two orientations' editors.
#include "app_controller/app_controller.h"
#include "floor_scene/room_controller.h"
#include "engine/scene/camera.h"
#include "engine/scene/light.h"
#include "floor_scene/room_controller.h"
#include "floor_scene/wall_element.h"
#include "services/zent_logger.h"
#include "ui/gui_manager.h"

namespace quill {

// Moves the editor between its view modes, pages and the two orientations. A mode change switches
// the cameras, shadows and 3D input together, then notifies listeners. An orientation change ends
// running drags, moves the shared editor UI to the other editor, swaps the active canvas, and
// finally replays the current page on the editor now in use. The stored page is therefore what
// carries the user's place across a rotation.
void AppController::SetCurrentPage(Page page) {
  ZentLogger::Log("SetCurrentPage:" + std::string(PageName(page)));
  IAppController::SetCurrentPage(page);
}

// Calling this again with the current mode still reapplies the cameras, shadows and ray casters;
// only the two notifications are skipped.
void AppController::SwitchToPreviewMode(BuildingPreviewMode mode) {
  const bool threeD = mode != BuildingPreviewMode::Preview2D;
  if (camera2DRef) camera2DRef->SetEnabled(!threeD);
  if (camera3DRef) camera3DRef->SetEnabled(threeD);
  // The view mode decides the sun's shadows whatever the render quality chose.
  if (DirectionalLight) DirectionalLight->shadows = threeD ? engine::LightShadows::Hard : engine::LightShadows::None;
  // Read back from the camera rather than from the mode, so without a 3D camera the ray casters
  // and free camera go off even in a 3D mode.
  const bool camera3DOn = camera3DRef && camera3DRef->enabled();
  for (auto& caster : camera3DRaycasters)
    if (caster) caster->SetEnabled(camera3DOn);
  if (freeCameraComponent) freeCameraComponent->SetEnabled(camera3DOn);
  if (mode == _previewMode) return;
  // Stored before the callbacks run, so a listener that reads the mode sees the new one.
  _previewMode = mode;
  onPreviewModeDidChangedAction.Invoke(mode);
  if (freeCameraRef) freeCameraRef->CameraChangeAction.Invoke();
}

// Without a GUIManager this counts as portrait. The result can be null, so callers check it.
IControllerEditor* AppController::CurrentFloor2DEditor() {
  GUIManager* gui = GUIManager::instance();
  const bool landscape = gui ? gui->IsLandscape() : false;
  return landscape ? floor2DEditor : floor2DEditor_Vertical;
}

engine::SceneObject* AppController::CurrentCanvas() {
  GUIManager* gui = GUIManager::instance();
  const bool landscape = gui ? gui->IsLandscape() : false;
  return landscape ? Canvas.get() : Canvas_Vertical.get();
}

void AppController::UpdateCanvas(bool isLandscape) {
  ZentLogger::Log(std::string("AppController:UpdateCanvas, isLandscape:") + (isLandscape ? "True" : "False"));
  // Drags still running end as if the finger had lifted where it is: a wall drag, and a room drag
  // with no movement so that its snap and guide lines finish.
  if (RoomController* room = selectedRoomController.get(); room && room->panningWall)
    room->HandleWallPanning(room->panningWall.get(), engine::Vector3{}, FingerGestureState::Ended);
  if (panningRoom) MoveRoomElement(panningRoom.get(), FingerGestureState::Ended, {});
  EndElementDrags();
  // Both sides follow the argument alone: true makes the vertical editor the old one and the
  // landscape editor the new one.
  IControllerEditor* oldEditor = isLandscape ? floor2DEditor_Vertical : floor2DEditor;
  IControllerEditor* newEditor = isLandscape ? floor2DEditor : floor2DEditor_Vertical;
  engine::SceneObject* oldCanvas = isLandscape ? Canvas_Vertical.get() : Canvas.get();
  engine::SceneObject* newCanvas = isLandscape ? Canvas.get() : Canvas_Vertical.get();
  // Read before the old editor's menus are hidden, then handed to the preview page below.
  const bool fromsave = oldEditor && oldEditor->previewSaveButtonActive();
  lastSelectedRoomController = selectedRoomController;
  engine::SceneObject* oldObject = oldEditor ? oldEditor->editorObject() : nullptr;
  engine::SceneObject* newObject = newEditor ? newEditor->editorObject() : nullptr;
  if (oldObject && newObject && oldObject != newObject) {
    // The editor UI exists once and lives under whichever editor is active.
    const std::vector<engine::SceneObject*> editorChildren = oldObject->children();
    // Walks a copy of the list, because reparenting changes the old editor's own children.
    for (engine::SceneObject* child : editorChildren) child->SetParent(newObject, false);
  }
  if (newCanvas) newCanvas->SetActive(true);
  if (newObject) newObject->SetActive(true);
  if (oldCanvas && oldCanvas != newCanvas) oldCanvas->SetActive(false);
  if (oldObject && oldObject != newObject) oldObject->SetActive(false);
  // Starts the editor once its canvas and object are active, and before the page switch below
  // calls into it.
  if (newEditor && !newEditor->isStarted()) newEditor->StartIfNeeded();
  if (oldEditor && oldEditor != newEditor) {
    oldEditor->HideAllMenu();
    oldEditor->DestroyAllPopupController();
  }
  // This picks its editor from GUIManager, not from isLandscape, so GUIManager must already report
  // the new orientation.
  UpdateCanvasToCurrentScene(fromsave);
}

void AppController::UpdateCanvasToCurrentScene(bool fromsave) {
  IControllerEditor* editor = CurrentFloor2DEditor();
  if (!editor) return;
  switch (CurrentPage()) {
    case Page::EmptyCreate:
    case Page::Main: editor->SwitchToMainPage(); break;
    case Page::EditRoom:
    case Page::EditDecoration:
    case Page::EditDevice: editor->SwitchToEditPage(); break;
    case Page::Preview: editor->SwitchToPreviewPage(fromsave); break;
    case Page::InitLoading: break;
  }
}

}  // namespace quill
