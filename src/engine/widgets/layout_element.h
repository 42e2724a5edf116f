// What a component tells the layout pass about its object's size.
//
// Values below zero mean "not set". Per axis, the layout pass asks every active and enabled
// element on the object and keeps, per value, the largest among those of the highest priority
// that set it (unset everywhere: 0). Preferred is never below min.
#pragma once

namespace engine {

class SceneObject;
enum class Axis;

class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  // Called bottom-up before the values of an axis are read: horizontal first, then vertical
  // (after the widths are set, so heights may depend on them).
  virtual void CalculateLayoutInputHorizontal() {}
  virtual void CalculateLayoutInputVertical() {}
  virtual float minWidth() const { return -1; }
  virtual float preferredWidth() const { return -1; }
  virtual float flexibleWidth() const { return -1; }
  virtual float minHeight() const { return -1; }
  virtual float preferredHeight() const { return -1; }
  virtual float flexibleHeight() const { return -1; }
  virtual int layoutPriority() const { return 0; }
};

// Sets the size of its own rectangle: content-size fitters and custom self-controllers. Called
// top-down, horizontal then vertical, during a rebuild.
class ILayoutSelfController {
 public:
  virtual ~ILayoutSelfController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
};

// Places and sizes its children: layout groups. Called after the object's self-controllers.
class ILayoutGroupController {
 public:
  virtual ~ILayoutGroupController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
};

// Layout queries for one object (the rules of the header comment).
struct LayoutSize {
  float min = 0, preferred = 0, flexible = 0;
};
LayoutSize GetLayoutSize(const SceneObject& object, Axis axis);
// True when an active, enabled LayoutElement on the object says ignoreLayout.
bool IgnoresLayout(const SceneObject& object);

}  // namespace engine
