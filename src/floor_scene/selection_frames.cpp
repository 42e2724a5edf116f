/*
 * Fits selection frames around a decoration or an opening and draws a curve through control points
 * as a line. StartUp runs once per frame, reads the BoxCollider found through the parents and
 * passes its size to SetBoxSize, which resizes the frame, rebuilds the touch meshes and then
 * places the handles from the corner objects' world positions. The decoration frame also picks a
 * main corner to decide which edges carry its two length hints, and remembers the last angle and
 * arrow offset between calls. The beSelected methods only switch what is shown. The curve keeps a
 * copy of what it last drew, so unchanged points cost no redraw.
 */
#include "floor_scene/selection_frames.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "floor_scene/length_hints.h"
#include "floor_scene/plan_interfaces.h"
#include "geometry/math_utils.h"
#include "ui/ui_rect_extensions.h"

namespace quill {

using engine::RectTransform;
using engine::SceneObject;
using engine::Vector3;

namespace {

constexpr float kHandleDepth = -3;

// Null gives the world origin, so code that must tell a missing corner from one at the origin
// tests the pointer first.
Vector3 PositionOf(const SceneObject* o) { return o ? o->transform().position() : Vector3::zero; }

// Places `handle` at the world point, then at local depth -3 so that it lies above the frame.
void PlaceHandle(SceneObject* handle, Vector3 world) {
  if (!handle) return;
  handle->transform().SetPosition(world);
  // Read back after the world move: x and y now hold the target in the parent's space, and only
  // the depth is replaced.
  Vector3 local = handle->transform().localPosition();
  local.z = kHandleDepth;
  handle->transform().SetLocalPosition(local);
}

// Coinciding points have no direction; returning zero avoids a division by a length near zero.
Vector3 UnitOrZero(Vector3 v) {
  const float m = v.magnitude();
  return m < 0.00001f ? Vector3::zero : v / m;
}

void SetTouchMesh(engine::MeshCollider* collider, const RectTransform* rect, const char* name) {
  if (!collider || !rect) return;
  collider->sharedMesh = MakeTouchBoxMesh(*rect, name);
}

float LineWidthNow() {
  IPlanController* controller = IPlanController::instance();
  return controller ? controller->wall2DLineWidth() : 0.02f;
}

}  // namespace

std::shared_ptr<engine::Mesh> MakeTouchBoxMesh(const RectTransform& rect, const char* name) {
  const engine::Vector2 size = rect.size();
  // A rect's size can be negative, hence the absolute values: {-2, 1} gives a box 2 wide and 1
  // high.
  auto mesh = engine::MakeBoxMesh({std::abs(size.x), std::abs(size.y), kTouchBoxThickness});
  mesh->name = name;
  // One colour per vertex, so the count has to come from the finished box.
  mesh->colors.assign(static_cast<size_t>(mesh->vertexCount()), engine::Color{1, 0, 0, 1});
  mesh->MarkChanged();
  return mesh;
}

// ---- DecorationSelectBox ----------------------------------------------------------------------

engine::BoxCollider* DecorationSelectBox::FindCollider() const {
  return gameObject().GetComponentInParent<engine::BoxCollider>();
}

void DecorationSelectBox::ApplyLineWidth() {
  const float w = LineWidthNow();
  if (HorizonHintView) HorizonHintView->SetWidthLine(w);
  if (VerticalHintView) VerticalHintView->SetWidthLine(w);
}

// The arrow's resting height is taken here, before UpdateArrowImage moves it; read later from a
// mirrored arrow, it would already contain the offset.
void DecorationSelectBox::StartUp() {
  if (_isStarted) return;
  _isStarted = true;
  if (lineView) lineView->SetActive(false);
  if (engine::BoxCollider* collider = FindCollider()) SetBoxSize(collider->size.x, collider->size.z);
  if (HorizonHintView && VerticalHintView) ApplyLineWidth();
  if (arrowImage) originArrowPositionY = arrowImage->rectTransform().anchoredPosition().y;
}

void DecorationSelectBox::SetBoxSize(float x, float z) {
  if (boxBoundsRect) UiRectExtensions::SetSize(*boxBoundsRect, {x, z});
  SetTouchMesh(backMesh, backPanRect, "Decoration-collider");
  SetTouchMesh(PanMesh, panHandlerRect, "DecorationHandle-collider");
  SetTouchMesh(ScaleMesh, enlargeHandlerRect, "DecorationScaleHandle-collider");
  SetTouchMesh(RotationMesh, rotationHandlerRect, "DecorationRotationHandle-collider");
  // A resize keeps the turn: the angle of the last UpdateHandlePosition call is used again.
  UpdateHandlePosition(alreadyRotateAngle);
}

void DecorationSelectBox::updateBox() {
  if (engine::BoxCollider* collider = FindCollider()) SetBoxSize(collider->size.x, collider->size.z);
}

// maxY is compared with the point's z, the plan's vertical axis. An axis-aligned frame has two
// corners at the largest z, so the smaller x decides; a turned one is settled by z alone.
bool DecorationSelectBox::IsMainPointToShowShintView(bool isRotateAngleHorizontalOrVertical, Vector3 point, float maxY,
                                                     float minX) {
  if (!MathUtils::Approximately(point.z, maxY, 0.001f)) return false;
  return !isRotateAngleHorizontalOrVertical || MathUtils::Approximately(point.x, minX, 0.001f);
}

// Finds the extremes first, then the first corner that meets them. With corners (x, z) at (0, 2),
// (3, 2), (0, 0) and (3, 0), the extremes are z = 2 and x = 0, so (0, 2) wins. Missing corners are
// skipped.
SceneObject* DecorationSelectBox::MainCorner(bool axisAligned) const {
  const std::array<SceneObject*, 4> corners{lt, lb, rt, rb};
  float maxZ = -std::numeric_limits<float>::infinity();
  float minX = std::numeric_limits<float>::infinity();
  SceneObject* highest = nullptr;
  for (SceneObject* c : corners) {
    if (!c) continue;
    const Vector3 p = PositionOf(c);
    if (p.z > maxZ) {
      maxZ = p.z;
      highest = c;
    }
    minX = std::min(minX, p.x);
  }
  for (SceneObject* c : corners)
    if (c && IsMainPointToShowShintView(axisAligned, PositionOf(c), maxZ, minX)) return c;
  // A frame whose corners are off axis by more than the tolerance (a turned parent, drift)
  // matches no corner: the corner of largest z still gives the hints an edge.
  return highest;
}

void DecorationSelectBox::UpdateHandlePosition(float rotateAngle) {
  alreadyRotateAngle = rotateAngle;
  // Handles are placed before the checks below, so they follow the frame even when it has no
  // hints.
  PlaceHandle(panHandler, PositionOf(rb));
  PlaceHandle(enlargeHandler, PositionOf(lb));
  PlaceHandle(rotationHandler, PositionOf(rt));
  if (!HorizonHintView || !VerticalHintView) return;
  if (!lt || !rt || !lb || !rb) return;

  // The test is exact: 90, -90 and 180 leave remainder 0, while 90.5 leaves 0.5 and counts as
  // turned.
  const bool axisAligned = std::fmod(rotateAngle, 90.0f) == 0;
  SceneObject* main = MainCorner(axisAligned);
  struct Row {
    SceneObject* corner;
    SceneObject* widthTo;
    SceneObject* depthTo;
    float horizonTurn, verticalTurn;
    bool pushWhenMirrored;
  };
  // Each row starts both hints at one corner: widthTo is its neighbour along the width, depthTo
  // along the depth. The lt-rt edge is pushed out when mirrored and the lb-rb edge when not.
  const std::array<Row, 4> table{Row{lt, rt, lb, 0, 0, true}, Row{lb, rb, lt, 180, 0, false},
                                 Row{rt, lt, rb, 0, 180, true}, Row{rb, lb, rt, 180, 180, false}};
  const Row* row = &table[0];
  for (const Row& r : table)
    if (r.corner == main) row = &r;

  const engine::BoxCollider* collider = FindCollider();
  const engine::Vector2 rectSize = boxBoundsRect ? boxBoundsRect->size() : engine::Vector2{};
  const float sizeX = collider ? collider->size.x : rectSize.x;
  // The rect's y stands in for the depth because SetBoxSize stores z there.
  const float sizeZ = collider ? collider->size.z : rectSize.y;

  const Vector3 m = PositionOf(row->corner);
  const float height = PositionOf(lt).y;
  const Vector3 w = PositionOf(row->widthTo);
  const Vector3 c{(m.x + w.x) / 2, height, (m.z + w.z) / 2};
  // Points from this object's position towards the edge's midpoint, so the push leads outwards;
  // for a midpoint at that position it is zero and nothing moves.
  const Vector3 n = UnitOrZero(c - transform().position());
  const float push = row->pushWhenMirrored == mirrored() ? kMirrorHintPush : 0;
  HorizonHintView->QuickSetUI(c + n * push, sizeX, 0, UnitOrZero(w - m), c);

  const Vector3 d = PositionOf(row->depthTo);
  const Vector3 dc{(m.x + d.x) / 2, height, (m.z + d.z) / 2};
  VerticalHintView->QuickSetUI(dc, sizeZ, 0, UnitOrZero(d - m), dc);

  if (HorizonRect) HorizonRect->SetLocalEulerAngles({0, row->horizonTurn, 0});
  if (VerticalRect) VerticalRect->SetLocalEulerAngles({0, row->verticalTurn, 0});
}

// Works from the resting height, not the current one, so repeated calls don't add up. With depth
// 2, arrow height 0.5 and rest -1.5, the offset is 3 and the mirrored arrow sits at 1.5.
void DecorationSelectBox::UpdateArrowImage() {
  if (!arrowImage) return;
  RectTransform& arrow = arrowImage->rectTransform();
  const engine::Vector2 pos = arrow.anchoredPosition();
  if (mirrored()) {
    const engine::BoxCollider* collider = FindCollider();
    const float depth = collider ? collider->size.z : (boxBoundsRect ? boxBoundsRect->size().y : 0);
    const float adjust = depth + 2 * arrow.size().y;
    lastArrowImageAdjustY = adjust;
    arrow.SetAnchoredPosition({pos.x, originArrowPositionY + adjust});
    arrow.SetLocalEulerAngles({0, 0, 180});
  } else {
    lastArrowImageAdjustY = 0;
    arrow.SetAnchoredPosition({pos.x, originArrowPositionY});
    arrow.SetLocalEulerAngles({0, 0, 0});
  }
}

void DecorationSelectBox::UpdateOriginArrowPositionY() {
  // Takes the applied offset back out, so a mirrored arrow at 1.5 with offset 3 still yields a
  // rest of -1.5.
  if (arrowImage) originArrowPositionY = arrowImage->rectTransform().anchoredPosition().y - lastArrowImageAdjustY;
}

void DecorationSelectBox::beSelected(DecorationOperateState state) {
  struct Row {
    bool line, back, pan, scale, rotate, hints;
  };
  // Stays empty for a value outside the four states; visibility is then left alone and only the
  // line width is refreshed.
  std::optional<Row> row;
  switch (state) {
    case DecorationOperateState::Non: row = Row{false, true, true, true, true, true}; break;
    case DecorationOperateState::Panning: row = Row{true, false, true, false, false, false}; break;
    case DecorationOperateState::EnLarging: row = Row{false, false, false, true, false, true}; break;
    case DecorationOperateState::Rotating: row = Row{false, false, false, false, true, false}; break;
  }
  if (row) {
    if (lineView) lineView->SetActive(row->line);
    if (backView) backView->SetActive(row->back);
    if (panHandler) panHandler->SetActive(row->pan);
    if (enlargeHandler) enlargeHandler->SetActive(row->scale);
    if (rotationHandler) rotationHandler->SetActive(row->rotate);
    if (HorizonHintView) HorizonHintView->gameObject().SetActive(row->hints);
    if (VerticalHintView) VerticalHintView->gameObject().SetActive(row->hints);
  }
  ApplyLineWidth();
}

// ---- OpeningSelectBox -------------------------------------------------------------------------

void OpeningSelectBox::StartUp() {
  // The flag is set before the collider lookup, so the frame must already sit under its collider
  // at the first call.
  if (_isStarted) return;
  _isStarted = true;
  if (engine::BoxCollider* collider = gameObject().GetComponentInParent<engine::BoxCollider>()) {
    const engine::Bounds b = collider->bounds();
    // Extents are half sizes: 0.45 gives a side of 0.9.
    SetBoxSize(2 * b.extents.x, 2 * b.extents.z);
    if (lineView) lineView->SetActive(false);
  }
}

void OpeningSelectBox::SetBoxSize(float x, float y) {
  if (boxBoundsRect) UiRectExtensions::SetSize(*boxBoundsRect, {x, y});
  SetTouchMesh(backMesh, backPanRect, "Opening-collider");
  SetTouchMesh(PanMesh, panHandlerRect, "OpeningHandle-collider");
  UpdateHandlerPosition();
}

// Aims at the lower right of the corners' bounding box, which on a turned frame need not be a
// corner: (0, 1), (1, 0), (0, -1) and (-1, 0) give (1, -1).
void OpeningSelectBox::UpdateHandlerPosition() {
  float maxX = -std::numeric_limits<float>::infinity();
  float minZ = std::numeric_limits<float>::infinity();
  bool any = false;
  for (SceneObject* c : {lt, rt, lb, rb}) {
    if (!c) continue;
    any = true;
    const Vector3 p = PositionOf(c);
    maxX = std::max(maxX, p.x);
    minZ = std::min(minZ, p.z);
  }
  if (!any || !panHandler) return;
  Vector3 p = panHandler->transform().position();
  p.x = maxX;
  p.z = minZ;
  PlaceHandle(panHandler, p);
}

void OpeningSelectBox::beSelected(bool isSelected) {
  if (lineView) lineView->SetActive(isSelected);
  if (backView) backView->SetActive(!isSelected);
}

// ---- BezierCurve ------------------------------------------------------------------------------

Vector3 BezierCurve::quardaticBezier(Vector3 p0, Vector3 p1, Vector3 p2, float t) {
  // Blends the two legs, then the two results. t = 0 gives p0 and t = 1 gives p2; p1 only pulls
  // the curve.
  return Vector3::LerpUnclamped(Vector3::LerpUnclamped(p0, p1, t), Vector3::LerpUnclamped(p1, p2, t), t);
}

Vector3 BezierCurve::cubicBezier(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
  return Vector3::LerpUnclamped(quardaticBezier(p0, p1, p2, t), quardaticBezier(p1, p2, p3, t), t);
}

// Only three or four control points make a curve; with another count each sample is the origin.
Vector3 BezierCurve::formula(float t) const {
  if (points.size() == 4) return cubicBezier(points[0], points[1], points[2], points[3], t);
  if (points.size() == 3) return quardaticBezier(points[0], points[1], points[2], t);
  return Vector3::zero;
}

void BezierCurve::Awake() {
  lineRenderer = gameObject().GetComponent<engine::LineRenderer>();
  if (lineRenderer) lineRenderer->SetPositionCount(accuracy + 1);
}

void BezierCurve::Refresh() {
  // Stops a division by zero below. The drawn copy stays untouched, so LateUpdate tries again
  // while the values differ.
  if (!lineRenderer || accuracy <= 0) return;
  lineRenderer->SetPositionCount(accuracy + 1);
  // N segments need N + 1 points: accuracy 4 samples t = 0, 0.25, 0.5, 0.75 and 1. The cast
  // prevents integer division.
  for (int i = 0; i <= accuracy; ++i) lineRenderer->SetPosition(i, formula(static_cast<float>(i) / accuracy));
  drawn_ = points;
  drawnAccuracy_ = accuracy;
  ++redraws_;
}

void BezierCurve::LateUpdate() {
  // Owners write the points in place; the same values give the same picture, so skip the redraw.
  if (drawnAccuracy_ == accuracy && drawn_ == points) return;
  Refresh();
}

}  // namespace quill
