/*
 * Dragging works on positions alone: the row follows the pointer vertically while one saved
 * position, the gap, passes from row to row. Beginning a drag records the start points and the
 * gap, each move may trade the gap with a nearby row, and the end puts the dragged row in it and
 * reports the order.
 */
#include "ui/drag_to_reorder_controller.h"

#include <algorithm>
#include <cmath>

namespace quill {

void DragToReorderController::Awake() {
  currentTransform = &engine::UseRect(gameObject());
  mainContent = gameObject().parent();
}

void DragToReorderController::OnBeginDrag(engine::PointerEventData& data) {
  if (dragging_ || data.clickCount != 1) return;
  if (mayBegin && !mayBegin(data)) return;
  engine::SceneObject* content = mainContent.get();
  if (!content) return;
  dragging_ = true;
  pointerId_ = data.pointerId;
  emptyRowPosition = currentTransform->position();
  totalChild = content->childCount();
  gameObject().SetAsLastSibling();
  initialePosition = currentTransform->position();
  dragBeginPosition = {data.position.x, data.position.y, 0};
  onDragToReorderBegin.Invoke();
}

void DragToReorderController::OnDrag(engine::PointerEventData& data) {
  // A refused begin recorded nothing to work from: moving the row now would report a reorder the
  // user never made.
  if (!dragging_ || data.pointerId != pointerId_) return;
  engine::SceneObject* content = mainContent.get();
  if (!content) return;
  engine::Vector3 p = currentTransform->position();
  // Offsetting from the recorded start, not the last event, keeps rounding from building up.
  p.y = initialePosition.y + (data.position.y - dragBeginPosition.y);
  currentTransform->SetPosition(p);
  const float threshold = 0.2f * currentTransform->rect().height;
  const int count = std::min(totalChild, content->childCount());
  for (int i = 0; i < count; ++i) {
    engine::SceneObject* child = content->GetChild(i);
    if (!child || child == &gameObject() || !child->activeSelf()) continue;
    const engine::Vector3 other = child->transform().position();
    const float d = engine::Vector3::Distance(currentTransform->position(), other);
    // Truncation widens the reach slightly: for a row 100 high the threshold is 20, and a distance
    // of 20.9 still passes.
    if (std::trunc(d) > threshold) continue;
    // With the gap at y 300 and this row at 200, the row moves to 300 and the gap becomes 200.
    child->transform().SetPosition({other.x, emptyRowPosition.y, other.z});
    emptyRowPosition = other;
  }
}

void DragToReorderController::OnEndDrag(engine::PointerEventData& data) {
  if (!dragging_ || data.pointerId != pointerId_) return;
  dragging_ = false;
  currentTransform->SetPosition(emptyRowPosition);
  std::vector<engine::RectTransform*> rows;
  if (engine::SceneObject* content = mainContent.get()) {
    for (engine::SceneObject* child : content->children()) {
      if (!child->activeSelf()) continue;
      if (engine::RectTransform* r = engine::AsRect(*child)) rows.push_back(r);
    }
  }
  // Sibling order can't serve here, since the dragged row was made last; equal heights keep child
  // order.
  std::stable_sort(rows.begin(), rows.end(), [](engine::RectTransform* a, engine::RectTransform* b) {
    return a->position().y < b->position().y;
  });
  onDragToReorderCompletion.Invoke(rows);
}

}  // namespace quill
