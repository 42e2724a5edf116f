// The UI layer of a scene: canvases, hit testing, pointer and keyboard dispatch, the deferred
// layout pass and fades.
//
// Made on first use (UiSystem::Of) and gone with its scene. It hooks the frame's input phase
// (after the touch layer) to turn fingers into pointer events, and the layout phase to fit
// screen canvases, run deferred layout rebuilds and advance colour fades. It also claims screen
// points for the touch layer: a finger that goes down on a tap target is the UI's, not a plan
// finger.
//
// Pointer rules: the topmost tap target under the pointer is hit (canvases by sorting order, then
// depth-first draw order; graphics under a group that does not block raycasts, or clipped away by
// a mask, are not hit). Down goes to the nearest down handler (or click handler) up from the hit;
// a drag starts when the pointer moves `dragThreshold` pixels from its press and goes to the
// nearest drag handler; a click is raised on up over the same pressed object when no drag started.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/font_metrics.h"
#include "engine/scene/scene.h"
#include "engine/widgets/ui_events.h"

namespace engine {

class Canvas;
class Graphic;
class RectTransform;

enum class UiKey { Backspace, Delete, Left, Right, Home, End, Enter, Escape };

// Receives typed text and keys while it has the focus (input fields).
class IKeyboardTarget {
 public:
  virtual ~IKeyboardTarget() = default;
  virtual void OnTextInput(std::string_view utf8) = 0;
  virtual void OnKey(UiKey key) = 0;
};

class UiSystem {
 public:
  static UiSystem& Of(Scene& scene);
  explicit UiSystem(Scene& scene);
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  Scene& scene() const { return *scene_; }

  // Text metrics for texts without their own; null: the system fonts the renderer draws with
  // (FreeTypeFont over FontCollection::Default), or where none is installed a fixed-advance
  // stand-in (0.5 em, 1.3 lines).
  std::shared_ptr<const FontMetrics> defaultFont;
  const FontMetrics& font() const;
  float dragThreshold = 10;
  float multiClickTime = 0.3f;

  // ---- Canvases (registered while enabled), in draw order.
  std::vector<Canvas*> canvases() const;
  void AddCanvas(Canvas& canvas);
  void RemoveCanvas(Canvas& canvas);

  // ---- Hit testing
  // Tap targets under `screen`, topmost first.
  std::vector<Graphic*> RaycastAll(Vector2 screen) const;
  // The topmost tap target, or null.
  Graphic* Raycast(Vector2 screen) const;
  bool IsOverUi(Vector2 screen) const { return Raycast(screen) != nullptr; }
  // Every active graphic of the canvases in draw order (back to front).
  std::vector<Graphic*> GraphicsInDrawOrder() const;
  // The active graphics of one canvas (nested canvases included) in draw order.
  std::vector<Graphic*> GraphicsOf(const Canvas& canvas) const;

  // ---- Pointers (the input hook feeds them from the touch layer; tests may call them directly)
  void PointerDown(int pointerId, Vector2 screen);
  void PointerMove(int pointerId, Vector2 screen);
  void PointerUp(int pointerId, Vector2 screen);
  // The mouse without a button; none when it left the screen.
  void Hover(std::optional<Vector2> screen);
  // Null when the pointer is not down.
  PointerEventData* pointer(int pointerId);

  // ---- Selection and keyboard focus
  SceneObject* selected() const { return selected_.get(); }
  // Deselects the previous object (OnDeselect) and selects this one (OnSelect); null clears.
  void SetSelected(SceneObject* object);
  // Text and keys go to the keyboard target on the selected object; ignored when none.
  void TypeText(std::string_view utf8);
  void PressKey(UiKey key);

  // ---- Layout pass
  void MarkLayoutForRebuild(RectTransform& root);
  bool rebuilding(const RectTransform& root) const;
  // Brackets a rebuild of `root` so that marks made inside it are ignored.
  void BeginRebuild(const RectTransform& root) { inRebuild_.push_back(&root); }
  void EndRebuild() { inRebuild_.pop_back(); }
  // Runs the deferred rebuilds now (the layout phase does it every frame).
  void RunLayoutPass();
  // Graphics with a running fade (the layout phase advances them).
  void AddFading(Graphic& graphic);
  // Enabled graphics by object (Graphic registers itself), so tree walks need no casts.
  void AddGraphic(Graphic& graphic);
  void RemoveGraphic(Graphic& graphic);

 private:
  void InputPhase();
  void LayoutPhase();
  void UpdateHover(PointerEventData& data, SceneObject* hit);
  SceneObject* HitObject(Vector2 screen) const;

  Scene* scene_;
  std::vector<Ref<Canvas>> canvases_;
  std::map<int, PointerEventData> pointers_;
  PointerEventData hover_;
  std::map<int, PointerEventData> lastClicks_;
  Ref<SceneObject> selected_;
  std::vector<Ref<SceneObject>> dirty_;
  // Where each root stands in dirty_, so marking stays constant time with thousands of roots. An
  // address may come back for a new object once the old one died: the entry's handle tells.
  std::unordered_map<const SceneObject*, size_t> dirtyIndex_;
  std::vector<const RectTransform*> inRebuild_;
  std::vector<Ref<Graphic>> fading_;
  std::unordered_map<const SceneObject*, Graphic*> graphics_;
  std::shared_ptr<const FontMetrics> fallbackFont_;
  uint64_t canvasSeq_ = 0;
  // Where each canvas stands in canvases_ (and canvasAddresses_, its address even once dead) and
  // its drawing sequence, so that thousands of plan canvases come and go in constant time.
  struct CanvasSlot {
    size_t index;
    uint64_t order;
  };
  std::unordered_map<const Canvas*, CanvasSlot> canvasSlots_;
  std::vector<const Canvas*> canvasAddresses_;
};

}  // namespace engine
