// The plan's finger gestures in 2D editing: one finger drags the element under it (or pans the
// view from an empty spot), two fingers pan and pinch-zoom the view. Sits on each editor's object;
// the editor gives it its callbacks at start-up and switches it on only in 2D editing.
//
// Main thread, once per frame.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/scene/math.h"
#include "engine/scene/scene_object.h"
#include "engine/touch/finger.h"
#include "engine/touch/screen_query.h"
#include "floor_scene/plan_interfaces.h"

namespace quill {

class BaseActionElement;

// One one-finger drag with the positions the element handlers read.
class FingerGestureDrag {
 public:
  FingerGesture gesture;
  engine::Vector2 screenPosition() const { return finger_ ? finger_->screenPosition : engine::Vector2{}; }
  engine::Vector2 startScreenPosition() const { return finger_ ? finger_->startScreenPosition : engine::Vector2{}; }
  void SetFinger(std::shared_ptr<engine::Finger> finger) {
    finger_ = std::move(finger);
    gesture.finger = finger_.get();
  }

 private:
  std::shared_ptr<engine::Finger> finger_;
};

class Floor2DEditorGestureLogic final : public engine::Component {
 public:
  using PanGestureRedirectionDelegate = std::function<BaseActionElement*(engine::Vector2 floorPoint)>;
  static constexpr float PanToExecutingMinScreenDelta = 0.001f;

  float scaleSensitivity = 1;
  bool doubleFingerCameraPanEnable = true;
  bool doubleFingerScaleEnable = true;
  bool singleFingerPanEnable = true;
  bool allGestureEnable = true;
  engine::Vector3 camera2DInitPosition;
  std::function<void(BaseActionElement*)> traceElementPanBeginAction;
  std::function<void(BaseActionElement*)> traceElementPanEndAction;
  std::function<void()> backgroundPanExecutingAction;
  PanGestureRedirectionDelegate panGestureRedirectionDelegate;

  // Switching off mid-drag ends the drag as a lifted finger would, so its record closes.
  void SetupAllGestureEnable(bool enable);
  void ResetPanElements() { _panActionElement = nullptr; }
  engine::Camera* GetCamera2D() const;
  BaseActionElement* panActionElement() const { return _panActionElement; }
  // The last frame's pinch factor after the sensitivity (1 before any pinch).
  float lastPinchFactor() const { return pinchFactor_; }
  const FingerGestureDrag* singlePanGesture() const { return _singlePanGesture ? &*_singlePanGesture : nullptr; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void SingleFingerStep();
  void UpdateGesture(FingerGestureDrag& drag);
  void PanView(const std::vector<std::shared_ptr<engine::Finger>>& fingers);
  void PinchZoom();
  engine::Vector3 WorldPoint(engine::Vector2 screen) const;
  BaseActionElement* ElementAt(engine::Vector2 screen) const;
  void EndDrag();
  void CloseTrace();

  std::vector<std::shared_ptr<engine::Finger>> _currentFingers;
  engine::Vector3 _panPosition;
  engine::ScreenQuery _screenQuery;
  BaseActionElement* _panActionElement = nullptr;
  std::optional<FingerGestureDrag> _singlePanGesture;
  BaseActionElement* startElement_ = nullptr;
  // The element whose undo record this drag opened; null when none is open.
  BaseActionElement* tracedElement_ = nullptr;
  float pinchFactor_ = 1;
  bool started_ = false;
};

}  // namespace quill
