/*
 * Turns each frame's touches into element drags, view pans and pinch zooms on the 2D plan. Update
 * reads the fingers, SingleFingerStep moves a one-finger drag through its states, and
 * UpdateGesture finds the element under it and passes on world-space steps, or pans the view when
 * no element takes the drag. Lifting the finger, adding another or switching the gestures off all
 * end the drag through EndDrag, so an opened trace is closed by CloseTrace. Update does nothing
 * until Start has handed the camera to the screen query.
 */
#include "editor/floor2d_editor_gesture_logic.h"

#include <cmath>

#include "app_controller/app_controller.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/touch/gestures.h"
#include "engine/touch/touch.h"
#include "floor_scene/base_action_element.h"
#include "floor_scene/device_element.h"
#include "floor_scene/room_controller.h"
#include "floor_scene/wall_element.h"
#include "model/linear_wall_model.h"
#include "services/zent_logger.h"

namespace quill {

engine::Camera* Floor2DEditorGestureLogic::GetCamera2D() const {
  AppController* c = AppController::sharedInstance();
  return c ? c->camera2D() : nullptr;
}

void Floor2DEditorGestureLogic::Start() {
  engine::Camera* camera = GetCamera2D();
  _screenQuery.SetCamera(camera);
  // PanView writes this height back on every pan, so panning changes only x and z.
  if (camera) camera2DInitPosition = camera->transform().position();
  started_ = true;
}

void Floor2DEditorGestureLogic::SetupAllGestureEnable(bool enable) {
  // The drag must end here, because with the flags off Update no longer reaches SingleFingerStep
  // to end it.
  if (!enable && _singlePanGesture) EndDrag();
  doubleFingerCameraPanEnable = doubleFingerScaleEnable = singleFingerPanEnable = allGestureEnable = enable;
}

engine::Vector3 Floor2DEditorGestureLogic::WorldPoint(engine::Vector2 screen) const {
  engine::Camera* camera = GetCamera2D();
  return camera ? camera->ScreenToWorldPoint(engine::Vector3{screen.x, screen.y, 0}) : engine::Vector3{};
}

BaseActionElement* Floor2DEditorGestureLogic::ElementAt(engine::Vector2 screen) const {
  return _screenQuery.Query<BaseActionElement>(scene(), screen);
}

void Floor2DEditorGestureLogic::Update() {
  if (!started_) return;
  if (allGestureEnable) {
    _currentFingers = engine::Touch::Of(scene()).GetFingers(true);
  }
  if (doubleFingerCameraPanEnable && _currentFingers.size() == 2) PanView(_currentFingers);
  if (singleFingerPanEnable) SingleFingerStep();
  if (doubleFingerScaleEnable && _currentFingers.size() == 2) PinchZoom();
}

void Floor2DEditorGestureLogic::SingleFingerStep() {
  const bool one = _currentFingers.size() == 1;
  if (one && !_singlePanGesture) {
    _singlePanGesture.emplace();
    _singlePanGesture->SetFinger(_currentFingers[0]);
    // A press on a device begins its drag in the first frame, without waiting for movement.
    if (dynamic_cast<DeviceElement*>(ElementAt(_currentFingers[0]->screenPosition)))
      _singlePanGesture->gesture.state = FingerGestureState::Began;
  } else if (one) {
    FingerGestureState& state = _singlePanGesture->gesture.state;
    // Began lasts a single frame, and the next one is Executing even if the finger rests.
    if (state == FingerGestureState::Began) state = FingerGestureState::Executing;
    else if (state == FingerGestureState::Possible &&
             _currentFingers[0]->screenDelta().magnitude() > PanToExecutingMinScreenDelta)
      state = FingerGestureState::Began;
  }
  if (one) {
    _singlePanGesture->SetFinger(_currentFingers[0]);
    UpdateGesture(*_singlePanGesture);
    return;
  }
  // No finger, or a second one, ends the drag; two fingers then belong to PanView and PinchZoom.
  if (_singlePanGesture) EndDrag();
}

void Floor2DEditorGestureLogic::EndDrag() {
  if (!_singlePanGesture) return;
  _singlePanGesture->gesture.state = FingerGestureState::Ended;
  FingerGestureDrag drag = std::move(*_singlePanGesture);
  // Cleared before the callbacks run, so singlePanGesture() is already null for them and a nested
  // EndDrag returns at once.
  _singlePanGesture.reset();
  UpdateGesture(drag);
}

void Floor2DEditorGestureLogic::UpdateGesture(FingerGestureDrag& drag) {
  const FingerGestureState state = drag.gesture.state;
  if (state == FingerGestureState::Possible) {
    _panActionElement = nullptr;
    return;
  }
  const engine::Vector3 w = WorldPoint(drag.screenPosition());
  engine::Vector3 delta{};
  if (state == FingerGestureState::Began) {
    _panActionElement = nullptr;
    _panPosition = w;
    // The element under the finger is found once, when the drag begins.
    _panActionElement = ElementAt(drag.screenPosition());
    startElement_ = _panActionElement;
    ZentLogger::Log(std::string("Floor2DEditorGestureLogic drag begins on ") +
                    (_panActionElement ? _panActionElement->ToString() : std::string("the background")));
  } else {
    delta = w - _panPosition;
  }
  // The squared length is compared, so 1e-10 stands for 0.00001 world units. Shorter steps leave
  // the anchor in place and count toward the next delta. Otherwise an anchor at x 2.0 and a finger
  // now at 2.3 give a step of 0.3, and the anchor moves to 2.3.
  if (engine::Vector3::Dot(delta, delta) >= 1e-10f) _panPosition = w;
  // A wall that refuses gestures passes the drag to the redirection delegate, and one that only
  // refuses panning passes it to its parent room. The replacement stays in _panActionElement for
  // later frames; if it is null, the drag pans the view.
  if (auto* wall = dynamic_cast<WallElement*>(_panActionElement); wall && wall->CanHandlePanGesture() && wall->wall()) {
    if (!wall->wall()->isGestureEnable()) {
      if (panGestureRedirectionDelegate) _panActionElement = panGestureRedirectionDelegate(engine::Vector2{w.x, w.z});
    } else if (!wall->wall()->isPanEnable()) {
      _panActionElement = wall->gameObject().GetComponentOfKindInParent<RoomController>();
    }
  }
  if (!_panActionElement || !_panActionElement->CanHandlePanGesture()) {
    if (state == FingerGestureState::Executing) {
      // startElement_ still holds what the drag began on, so a drag from an element that refuses
      // it pans the view without counting as a background pan.
      if (!startElement_ && delta.magnitude() > PanToExecutingMinScreenDelta && backgroundPanExecutingAction)
        backgroundPanExecutingAction();
      if (_currentFingers.size() == 1) PanView(_currentFingers);
    }
    if (state == FingerGestureState::Ended) {
      CloseTrace();
      _panActionElement = nullptr;
    }
    return;
  }
  BaseActionElement* element = _panActionElement;
  if (state == FingerGestureState::Began) {
    tracedElement_ = element;
    // Runs before the element's first HandlePanGesture, while the element is still as it was
    // before the drag.
    if (traceElementPanBeginAction) traceElementPanBeginAction(element);
  }
  element->HandlePanGesture(drag.gesture, delta);
  if (state == FingerGestureState::Ended) {
    CloseTrace();
    _panActionElement = nullptr;
  }
}

void Floor2DEditorGestureLogic::CloseTrace() {
  // The element whose record was opened is the one closed, whatever the drag became since
  // (redirected, or no longer accepting drags); a drag that opened none closes none.
  BaseActionElement* traced = tracedElement_;
  tracedElement_ = nullptr;
  if (traced && traceElementPanEndAction) traceElementPanEndAction(traced);
}

void Floor2DEditorGestureLogic::PanView(const std::vector<std::shared_ptr<engine::Finger>>& fingers) {
  engine::Camera* camera = GetCamera2D();
  if (!camera) return;
  const engine::Vector2 d = engine::ScreenDelta(fingers);
  if (engine::Vector2::Dot(d, d) < 1e-10f) return;
  const engine::Vector3 s = camera->WorldToScreenPoint(camera->transform().position());
  // Moving the camera against the fingers makes the plan follow them: with the camera at screen x
  // 500 and a move of 10 to the right, it goes to the world point under 490.
  const engine::Vector3 p = camera->ScreenToWorldPoint(engine::Vector3{s.x - d.x, s.y - d.y, s.z});
  camera->transform().SetPosition(engine::Vector3{p.x, camera2DInitPosition.y, p.z});
  // The view stays inside the valid area.
  if (AppController* c = AppController::sharedInstance()) c->CorrectCamPosition();
}

void Floor2DEditorGestureLogic::PinchZoom() {
  AppController* c = AppController::sharedInstance();
  if (!c) return;
  const float f = engine::PinchScale(_currentFingers);
  if (f == 1 || !std::isfinite(f) || f <= 0) return;
  // The setter clamps to the zoom range and keeps the view in the valid area.
  pinchFactor_ = std::pow(f, scaleSensitivity);
  // With a pinch of 1.1 and a sensitivity of 2 the factor is 1.21, so a scale of 1.5 becomes 1.815
  // before clamping.
  c->SetFloor2DScale(c->floor2DScale() * pinchFactor_);
}

}  // namespace quill
