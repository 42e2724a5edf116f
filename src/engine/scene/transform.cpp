/*
 * Hierarchy calls pass through to the owning scene object, while placement is held here as local
 * values. World setters convert their argument into the parent's space and end in the local
 * setters, which store it, mark the subtree stale and call OnTransformChanged. Matrices are
 * rebuilt only when read, parent first, so a burst of moves costs one rebuild per transform at the
 * next read.
 */
#include "engine/scene/transform.h"

#include "engine/scene/scene.h"

namespace engine {

Transform* Transform::parent() const {
  SceneObject* p = object_->parent();
  return p ? &p->transform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  object_->SetParent(parent ? &parent->gameObject() : nullptr, keepWorld);
}

int Transform::childCount() const { return object_->childCount(); }

Transform* Transform::GetChild(int index) const {
  SceneObject* c = object_->GetChild(index);
  return c ? &c->transform() : nullptr;
}

Transform* Transform::Find(std::string_view name) const {
  SceneObject* c = object_->FindChild(name);
  return c ? &c->transform() : nullptr;
}

int Transform::GetSiblingIndex() const { return object_->GetSiblingIndex(); }
void Transform::SetSiblingIndex(int index) { object_->SetSiblingIndex(index); }

void Transform::MarkWorldDirty() {
  // Counted before the early return, so a second move with no matrix read in between still changes
  // the scene's count.
  object_->scene().NoteChange();
  // A stale transform's subtree is stale already (world values are cleaned from the root down).
  if (worldDirty_) return;
  worldDirty_ = true;
  for (SceneObject* child : object_->children()) child->transform().MarkWorldDirty();
}

// Setting a value a transform already has changes nothing (layout passes set the same placement
// every frame), so the world matrices below and the scene's change count stay.
void Transform::SetLocalPosition(Vector3 p) {
  if (!(p == localPosition_)) {
    localPosition_ = p;
    MarkWorldDirty();
  }
  // Runs even when the value was equal, so an override that calls a setter again needs its own
  // stopping condition.
  OnTransformChanged();
}

void Transform::SetLocalRotation(Quaternion q) {
  // Normalized before the comparison, because the stored rotation is already normalized.
  q = q.normalized();
  if (!(q == localRotation_)) {
    localRotation_ = q;
    MarkWorldDirty();
  }
  OnTransformChanged();
}

void Transform::SetLocalScale(Vector3 s) {
  if (!(s == localScale_)) {
    localScale_ = s;
    MarkWorldDirty();
  }
  OnTransformChanged();
}

void Transform::SetLocalPositionAndRotation(Vector3 p, Quaternion q) {
  q = q.normalized();
  if (!(p == localPosition_) || !(q == localRotation_)) {
    localPosition_ = p;
    localRotation_ = q;
    MarkWorldDirty();
  }
  OnTransformChanged();
}

// The reference points at the cache, so copy the matrix if it must outlive a later move.
const Matrix4x4& Transform::localToWorldMatrix() const {
  if (worldDirty_) {
    const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    const Transform* p = parent();
    world_ = p ? p->localToWorldMatrix() * local : local;
    worldDirty_ = false;
  }
  return world_;
}

Vector3 Transform::position() const {
  const Matrix4x4& m = localToWorldMatrix();
  return {m(0, 3), m(1, 3), m(2, 3)};
}

Quaternion Transform::rotation() const {
  Quaternion q = localRotation_;
  // Each parent multiplies on the left, taking the result one level up; using quaternions keeps
  // scale out of it.
  for (const Transform* p = parent(); p; p = p->parent()) q = p->localRotation_ * q;
  return q;
}

Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  for (const Transform* p = parent(); p; p = p->parent()) s = Vector3::Scale(p->localScale_, s);
  return s;
}

void Transform::SetPosition(Vector3 p) {
  const Transform* par = parent();
  // Under an unrotated root parent at x 1 with scale 2, world x 7 is stored as local (7 - 1) / 2 =
  // 3.
  SetLocalPosition(par ? par->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quaternion q) {
  const Transform* par = parent();
  // Solves parent * local = q: with the parent turned 30 degrees and a target of 90 about the same
  // axis, local becomes 60.
  SetLocalRotation(par ? Quaternion::Inverse(par->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  const Transform* par = parent();
  if (!par) {
    SetLocalPositionAndRotation(p, q);
    return;
  }
  SetLocalPositionAndRotation(par->InverseTransformPoint(p), Quaternion::Inverse(par->rotation()) * q);
}

void Transform::SetForward(Vector3 direction) {
  if (direction.normalized() == Vector3::zero) return;
  SetRotation(Quaternion::LookRotation(direction, Vector3::up));
}

void Transform::Rotate(Vector3 eulerDegrees, bool relativeToSelf) {
  const Quaternion turn = Quaternion::Euler(eulerDegrees);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (relativeToSelf) SetLocalRotation(localRotation_ * turn);
  else SetRotation(turn * rotation());
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
  const Vector3 d = worldPoint - position();
  if (d.normalized() == Vector3::zero) return;
  SetRotation(Quaternion::LookRotation(d, worldUp));
}

}  // namespace engine
