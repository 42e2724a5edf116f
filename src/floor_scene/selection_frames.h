// Selection frames of the 2D plan and the door-swing arc.
//
// DecorationSelectBox: the frame of a selected piece of furniture, sized to its footprint (the
// element's box collider), with pan, scale and rotate handles, their touch boxes, the width and
// depth length hints on the two edges that meet at the main corner, and an arrow at the front.
// OpeningSelectBox: the frame of a door or window with one pan handle.
// BezierCurve: a quadratic or cubic Bézier curve drawn by a line renderer in `accuracy` segments.
//
// Positions are world positions on the floor plane (x, z). A frame counts as mirrored when its own
// local scale along z is negative. Main thread only.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/scene/mesh.h"
#include "engine/scene/physics.h"
#include "engine/scene/renderers.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/rect_transform.h"

namespace quill {

class WallLengthHintView;

enum class DecorationOperateState : int { Non = 0, Panning = 1, EnLarging = 2, Rotating = 3 };

// Thickness of the frames' touch boxes.
inline constexpr float kTouchBoxThickness = 0.3f;
// How far the width hint is pushed away from the frame when the table asks for it.
inline constexpr float kMirrorHintPush = 0.2f;

// A box as wide and as high as `rect`, kTouchBoxThickness thick, painted red, named `name`.
std::shared_ptr<engine::Mesh> MakeTouchBoxMesh(const engine::RectTransform& rect, const char* name);

class DecorationSelectBox : public engine::Component {
 public:
  engine::RectTransform* boxBoundsRect = nullptr;
  engine::SceneObject* rightBottomCorner = nullptr;  // not read
  engine::SceneObject* panHandler = nullptr;
  engine::SceneObject* enlargeHandler = nullptr;    // may be absent
  engine::SceneObject* rotationHandler = nullptr;   // may be absent
  engine::RectTransform* backPanRect = nullptr;
  engine::RectTransform* panHandlerRect = nullptr;
  engine::RectTransform* enlargeHandlerRect = nullptr;
  engine::RectTransform* rotationHandlerRect = nullptr;
  engine::MeshCollider* backMesh = nullptr;
  engine::MeshCollider* PanMesh = nullptr;
  engine::MeshCollider* ScaleMesh = nullptr;
  engine::MeshCollider* RotationMesh = nullptr;
  engine::SceneObject* lineView = nullptr;
  engine::SceneObject* backView = nullptr;
  WallLengthHintView* HorizonHintView = nullptr;
  WallLengthHintView* VerticalHintView = nullptr;
  engine::Transform* HorizonRect = nullptr;
  engine::Transform* VerticalRect = nullptr;
  engine::RectTransform* HorizonTextRect = nullptr;  // not read
  engine::RectTransform* VerticalTextRect = nullptr;  // not read
  engine::Image* arrowImage = nullptr;
  float originArrowPositionY = 0;
  engine::SceneObject* lt = nullptr;
  engine::SceneObject* rt = nullptr;
  engine::SceneObject* lb = nullptr;
  engine::SceneObject* rb = nullptr;
  float alreadyRotateAngle = 0;
  float lastArrowImageAdjustY = 0;

  // The start-up step: runs when the frame first starts and may be run earlier by the element;
  // only the first call acts.
  void StartUp();
  bool started() const { return _isStarted; }
  void SetBoxSize(float x, float z);
  // SetBoxSize from the element's collider, when there is one.
  void updateBox();
  void UpdateHandlePosition(float rotateAngle);
  static bool IsMainPointToShowShintView(bool isRotateAngleHorizontalOrVertical, engine::Vector3 point, float maxY,
                                         float minX);
  // The corner the hints start from (never null once the corners exist): the first of lt, lb, rt,
  // rb passing IsMainPointToShowShintView, else the corner of largest z.
  engine::SceneObject* MainCorner(bool axisAligned) const;
  void UpdateArrowImage();
  void UpdateOriginArrowPositionY();
  void beSelected(DecorationOperateState state);
  bool mirrored() const { return transform().localScale().z < 0; }

 protected:
  void Start() override { StartUp(); }

 private:
  engine::BoxCollider* FindCollider() const;
  void ApplyLineWidth();

  bool _isStarted = false;
};

class OpeningSelectBox : public engine::Component {
 public:
  engine::RectTransform* boxBoundsRect = nullptr;
  engine::SceneObject* rightBottomCorner = nullptr;  // not read
  engine::SceneObject* panHandler = nullptr;
  engine::RectTransform* backPanRect = nullptr;
  engine::RectTransform* panHandlerRect = nullptr;
  engine::MeshCollider* backMesh = nullptr;
  engine::MeshCollider* PanMesh = nullptr;
  engine::SceneObject* lineView = nullptr;
  engine::SceneObject* backView = nullptr;
  engine::SceneObject* images = nullptr;
  engine::SceneObject* lt = nullptr;
  engine::SceneObject* rt = nullptr;
  engine::SceneObject* lb = nullptr;
  engine::SceneObject* rb = nullptr;

  void StartUp();
  void SetBoxSize(float x, float y);
  void UpdateHandlerPosition();
  void beSelected(bool isSelected);

 protected:
  void Start() override { StartUp(); }

 private:
  bool _isStarted = false;
};

class BezierCurve : public engine::Component {
 public:
  static constexpr int kAccuracy = 30;

  // The control points, written by the owner (in place is fine: the curve compares values).
  std::vector<engine::Vector3> points;
  engine::LineRenderer* lineRenderer = nullptr;
  int accuracy = kAccuracy;

  // The point at t: cubic with 4 points, quadratic with 3, else the zero point.
  engine::Vector3 formula(float t) const;
  static engine::Vector3 quardaticBezier(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2, float t);
  static engine::Vector3 cubicBezier(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2, engine::Vector3 p3,
                                     float t);
  // Writes the line's accuracy + 1 points now.
  void Refresh();
  // How many times the line's points were written (redraws happen only when the points changed).
  int redrawCount() const { return redraws_; }

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  std::vector<engine::Vector3> drawn_;
  int drawnAccuracy_ = -1;
  int redraws_ = 0;
};

}  // namespace quill
