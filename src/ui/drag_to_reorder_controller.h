// Lets the user drag one row of a vertical list up or down. Rows the dragged one comes near move
// into the gap it left; when the finger lifts the row drops into the gap and the content's active
// rows are reported from the lowest on screen to the highest.
//
// Put it on the row; its parent is the list content. A drag begins only on a single click (a press
// that counts as a second click in a row is refused); the drag and drag-end events of a refused
// begin are ignored, so no reorder is reported for them. An owner may refuse a begin as well
// (`mayBegin`), leaving the drag to another handler. One finger moves the row: while it does, the
// events of any other finger are ignored. A row disabled or hidden mid-drag drops the drag
// without a report. Positions are world positions of a screen-space canvas, where pointer pixels
// and world units agree. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "engine/base/events.h"
#include "engine/scene/ref.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/ui_events.h"

namespace quill {

class DragToReorderController : public engine::Component,
                                public engine::IBeginDragHandler,
                                public engine::IDragHandler,
                                public engine::IEndDragHandler {
 public:
  DragToReorderController() { SetTicks(false); }

  engine::RectTransform* currentTransform = nullptr;
  engine::Ref<engine::SceneObject> mainContent;
  engine::Vector3 initialePosition;
  engine::Vector3 dragBeginPosition;
  engine::Vector3 emptyRowPosition;
  int totalChild = 0;

  // Raised with the content's active rows sorted by world y, lowest first.
  engine::Event<const std::vector<engine::RectTransform*>&> onDragToReorderCompletion;
  engine::Event<> onDragToReorderBegin;
  // Asked before a single-click begin; false refuses it as a second click is refused. Unset: any.
  std::function<bool(const engine::PointerEventData&)> mayBegin;

  // True between an accepted begin and its end.
  bool dragging() const { return dragging_; }

  void OnBeginDrag(engine::PointerEventData& data) override;
  void OnDrag(engine::PointerEventData& data) override;
  void OnEndDrag(engine::PointerEventData& data) override;

 protected:
  void Awake() override;
  void OnDisable() override { dragging_ = false; }

 private:
  bool dragging_ = false;
  int pointerId_ = 0;  // the finger of the drag under way
};

}  // namespace quill
