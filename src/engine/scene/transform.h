// Position, rotation and scale of a scene object, relative to its parent.
//
// World values are computed from the current local values of the object and its ancestors, never
// a frame late; the world matrix is cached and marked stale for the whole subtree on any change.
// Widgets derive RectTransform from this class.
#pragma once

#include <string_view>

#include "engine/scene/math.h"

namespace engine {

class SceneObject;

class Transform {
 public:
  explicit Transform(SceneObject& owner) : object_(&owner) {}
  virtual ~Transform() = default;
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& gameObject() const { return *object_; }
  // The parent's transform, null for a root.
  Transform* parent() const;
  // Same as gameObject().SetParent(parent ? &parent->gameObject() : null, keepWorld).
  void SetParent(Transform* parent, bool keepWorld = true);
  int childCount() const;
  // Null when out of range.
  Transform* GetChild(int index) const;
  // A direct child by exact name, null when none.
  Transform* Find(std::string_view name) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);

  // Local values (relative to the parent).
  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalPosition(Vector3 p);
  void SetLocalRotation(Quaternion q);
  void SetLocalScale(Vector3 s);
  void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
  void SetLocalPositionAndRotation(Vector3 p, Quaternion q);

  // World values.
  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  // World scale ignoring shear: the product of the local scales up the chain.
  Vector3 lossyScale() const;
  void SetPosition(Vector3 p);
  void SetRotation(Quaternion q);
  void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
  void SetPositionAndRotation(Vector3 p, Quaternion q);

  const Matrix4x4& localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

  // Local +z, +x and +y in world space (unit length).
  Vector3 forward() const { return rotation() * Vector3::forward; }
  Vector3 right() const { return rotation() * Vector3::right; }
  Vector3 up() const { return rotation() * Vector3::up; }
  // Turns the object so that its +z points along `direction` (ignored when zero).
  void SetForward(Vector3 direction);

  // Points: position, rotation and scale. Directions: rotation only. Vectors: rotation and scale.
  Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
  Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
  Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }
  Vector3 InverseTransformVector(Vector3 v) const { return worldToLocalMatrix().MultiplyVector(v); }

  // Turns by Euler degrees about the local axes (relativeToSelf) or the world axes.
  void Rotate(Vector3 eulerDegrees, bool relativeToSelf = true);
  // Orbits by `degrees` about the world-space axis through `point`: the position turns around the
  // point and the rotation turns with it. A zero axis changes nothing.
  void RotateAround(Vector3 point, Vector3 axis, float degrees);
  // Moves by a world-space offset.
  void Translate(Vector3 offset) { SetPosition(position() + offset); }
  // Turns +z toward the point; +y as close to worldUp as possible.
  void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up);

  // Marks this transform and its subtree stale (called on any change here or above).
  void MarkWorldDirty();

 protected:
  // Subclasses (rect transforms) hear of every change to the local placement.
  virtual void OnTransformChanged() {}

 private:
  SceneObject* object_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_{1, 1, 1};
  mutable Matrix4x4 world_;
  mutable bool worldDirty_ = true;
};

}  // namespace engine
