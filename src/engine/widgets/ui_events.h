// Pointer and selection events on widgets.
//
// Components take an event by deriving from its handler interface. An event goes to the first
// active, enabled handler on the hit object or its nearest ancestor that has one.
#pragma once

#include "engine/scene/math.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"

namespace engine {

struct PointerEventData {
  int pointerId = 0;
  Vector2 position;
  // Movement since the previous event of this pointer.
  Vector2 delta;
  Vector2 pressPosition;
  // Clicks in a row on the same object, each within the multi-click time of the last.
  int clickCount = 0;
  double clickTime = 0;
  bool dragging = false;
  bool eligibleForClick = false;
  Ref<SceneObject> pointerEnter;    // the hit object under the pointer
  Ref<SceneObject> pointerPress;    // the object that took the press (a down or click handler)
  Ref<SceneObject> rawPointerPress; // the hit object when pressed
  Ref<SceneObject> pointerDrag;     // the object that takes drag events
};

class IPointerEnterHandler { public: virtual ~IPointerEnterHandler() = default; virtual void OnPointerEnter(PointerEventData&) = 0; };
class IPointerExitHandler { public: virtual ~IPointerExitHandler() = default; virtual void OnPointerExit(PointerEventData&) = 0; };
class IPointerDownHandler { public: virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEventData&) = 0; };
class IPointerUpHandler { public: virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEventData&) = 0; };
class IPointerClickHandler { public: virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(PointerEventData&) = 0; };
class IBeginDragHandler { public: virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData&) = 0; };
class IDragHandler { public: virtual ~IDragHandler() = default; virtual void OnDrag(PointerEventData&) = 0; };
class IEndDragHandler { public: virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEventData&) = 0; };
class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect() = 0;
  // False keeps a press from selecting it (a disabled control).
  virtual bool AcceptsSelection() const { return true; }
};
class IDeselectHandler { public: virtual ~IDeselectHandler() = default; virtual void OnDeselect() = 0; };

// The first active and enabled component of kind H on `object`, or null.
template <class H>
H* HandlerOn(const SceneObject& object) {
  for (const auto& c : object.components())
    if (auto* h = dynamic_cast<H*>(c.get()); h && c->isActiveAndEnabled()) return h;
  return nullptr;
}
// The object (`from` or its nearest ancestor) with a handler of kind H, or null.
template <class H>
SceneObject* FindHandlerObject(SceneObject* from) {
  for (SceneObject* o = from; o; o = o->parent())
    if (HandlerOn<H>(*o)) return o;
  return nullptr;
}

// Hands the drag of `data` from `from` to the nearest ancestor of `from` (not `from` itself) that
// takes drags: that object gets OnBeginDrag now and the drag's later events. Returns false, and
// changes nothing, when no ancestor takes drags. Call it from OnBeginDrag or OnDrag.
bool HandDragToParent(PointerEventData& data, SceneObject& from);

}  // namespace engine
