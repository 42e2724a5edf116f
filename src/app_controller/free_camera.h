// The controller of the perspective 3D camera in the dashboard and the 3D preview: one finger
// orbits and tilts, two fingers pinch and pan; it frames the current floor, can switch to a
// top-down view and back, and saves and restores its pose across pages. Every change raises
// CameraChangeAction (floor views re-scale their device icons on it).
//
// A component on the 3D camera's object, enabled with that camera. Main thread only.
#pragma once

#include <functional>
#include <optional>

#include "engine/scene/math.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "floor_scene/plan_interfaces.h"

namespace quill {

class OutLineTargetComponent;

class FreeCamera final : public engine::Component, public IFreeCamera {
 public:
  // 2 tan(30 degrees): the 3D camera's vertical view angle is 60 degrees.
  static constexpr float kViewSpan = 1.1547005f;
  // Used when the scene leaves CameraInitPos zero.
  static constexpr engine::Vector3 kDefaultInitDirection{0, 1, -1};

  static FreeCamera* instance() { return instance_.get(); }

  // ---- Settings (the scene may change them)
  float StandardModelWidth = 20;
  float StandardModelHeight = 20;
  float StandardDistanceLand = 20;
  float StandardDistancePort = 40;
  engine::Vector3 CameraInitPos{};
  float MinDistanceScale = 0.3f;
  float MaxDistanceScale = 2;
  float RoteSensitivity = 4;
  float switchAnimTime = 0.5f;
  float lookDownScaleFloor = 1.1f;
  float lookDownScaleRoom = 1.2f;

  // ---- Framing area (the scene may set it)
  // The part of the screen, in screen pixels, that the chrome around the 3D view leaves free; read
  // every frame. When set, the camera's projection is centred on it (a lens shift) and the
  // standard sizes and distances and the look-down scales above are derived from it, so that a
  // framed floor or room fills it: the formulas stay the same, only their settings follow the
  // area and the framed model's shape. Unset: the whole screen and the settings as they are.
  std::function<engine::Rect()> framingArea;
  // The share of the area's binding side a framed model's box (its floor and its walls) spans.
  float framingFill = 0.9f;

  // ---- State
  engine::Vector3 cameraRoteCenter{};
  engine::Vector3 modelCenter{};
  engine::Vector4 houseArea{};  // min x, min z, max x, max z
  float modelWith = 0;
  float modelHeight = 0;
  float modelDistancedLand = 0;
  float modelDistancedPort = 0;
  float modelDistance = 0;
  float lookDownHeight = 0;
  bool isLand = true;
  float lastScalePointDistence = 0;

  ShootingStat shootingStat() const override { return shootingStat_; }
  FloorDisplayer* curFloor() const { return curFloor_; }
  bool hasSavedPosition() const { return hasSavedPosition_; }

  // ---- Framing
  void SetFloor(FloorDisplayer* floor, bool resetPos) override;
  // Room focus: frames the room (its centre in the building's frame) and back to the floor.
  void EnterRoom(OutLineTargetComponent* target, engine::Vector3 roomCenter, engine::Vector4 roomArea);
  void OnExitRoom(bool needAnim);
  void ExitRoom();
  // The focused room; null when the whole floor is framed.
  OutLineTargetComponent* outlineTarget() const { return outlineTarget_.get(); }
  void ResetScene();
  void ResetModelParamForArea(engine::Vector4 area, engine::Vector3 center, float lookDownScale);
  void ResetCameraPosition(std::optional<engine::Vector3> direction, bool needAnim);
  void MoveCameraWithAnim(engine::Vector3 position, float animTime, std::function<void()> onCoplete);
  float calculateLookDownHeight(float width, float height, float scale) const;

  // ---- Top-down view and poses
  // False while a switch runs.
  bool SwitchLookDown(bool setLookDown, bool needAnim);
  void CachePositionInfo();
  void saveCurrentPosition();
  void applySavedPosition();

  // ---- Gestures (pixels of this frame; Update feeds them from the touch layer)
  void RotateByFinger(engine::Vector2 deltaPixels);
  void PinchAndPan(engine::Vector2 p0, engine::Vector2 d0, engine::Vector2 p1, engine::Vector2 d1);
  // No second finger this frame: the pinch starts over.
  void EndPinch() { lastScalePointDistence = 0; }
  // The screen turned: keep the direction from the centre, take the distance of the orientation.
  void CheckOrientation();
  // Follows the framing area (see framingArea): the lens shift every time, the settings when the
  // area or the screen changed, and then the camera keeps its direction and its zoom relative to
  // the new distance.
  void ApplyFramingArea();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // Centres the projection on `area` (screen pixels), shifted by `boxShift_`.
  void ShiftViewTo(const engine::Rect& area);
  engine::Transform& cam() { return transform(); }
  engine::Vector3 InitDirection() const;
  void RaiseChange() { CameraChangeAction.Invoke(); }
  bool Landscape() const;
  // The formulas' distances for the framed size (modelWith, modelHeight) and the current settings.
  void SetModelDistances(float width, float depth);

  static inline engine::Ref<FreeCamera> instance_;
  ShootingStat shootingStat_ = ShootingStat::Normal;
  FloorDisplayer* curFloor_ = nullptr;
  engine::Ref<OutLineTargetComponent> outlineTarget_;
  bool _hasRoted = false, _hasMoved = false, _hasScaled = false;
  bool hasCachedPose_ = false;
  engine::Quaternion orgRote = engine::Quaternion::identity;
  engine::Vector3 orgPosition{}, orgRoteCenter{};
  bool hasSavedPosition_ = false;
  engine::Quaternion savedRote = engine::Quaternion::identity;
  engine::Vector3 savedPosition{}, savedRoteCenter{};
  ShootingStat savedstate = ShootingStat::Normal;
  float savedModelDistance_ = 0;  // the framing distance when the pose was saved
  // The framing area the settings were last derived from, with its screen; the look-down scales
  // the scene gave (the area's scales are these times the screen's share the area leaves).
  engine::Rect appliedArea_{};
  int appliedWidth_ = 0, appliedHeight_ = 0;
  float baseLookDownScaleFloor_ = 0, baseLookDownScaleRoom_ = 0;
  // From the framing area (0 without one): metres of distance per metre of model across the
  // area, the view's focal length in pixels and the half extents of the area the model fills.
  float acrossPerMetre_ = 0, focal_ = 0, halfAreaWidth_ = 0, halfAreaHeight_ = 0;
  // The framed model's box about the orbit centre on the floor plane (x, z), from the last area.
  engine::Vector2 boxMin_{}, boxMax_{};
  // Screen pixels the view's centre moves from the area's centre so that the framed box (seen
  // from the start direction) stands in the area's middle: its far walls draw smaller than its
  // near edge.
  engine::Vector2 boxShift_{};
};

}  // namespace quill
