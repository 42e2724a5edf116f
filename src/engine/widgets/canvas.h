// Canvases, canvas groups and rectangular clips.
//
// A Canvas roots a UI tree. Screen space: its world units are screen pixels (from the bottom left)
// and its rectangle covers the screen at the scaler's scale. World space: its rectangle sits in the
// 3D scene and is drawn, and hit, through its camera (the main camera when none is set).
// Draw order within a canvas is depth-first sibling order (later siblings above); canvases are
// drawn by sorting order, then in the order they became enabled.
#pragma once

#include <optional>

#include "engine/scene/camera.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/rect_transform.h"

namespace engine {

enum class CanvasRenderMode { ScreenSpace, WorldSpace };

class Canvas : public Component {
 public:
  Canvas();

  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpace;
  // World space: the camera that draws and hits it; unset or dead means the scene's main camera.
  Ref<Camera> worldCamera;
  int sortingOrder = 0;

  // Screen space: the scaler's factor (1 without a scaler); world space: 1.
  float scaleFactor() const;
  // The camera that projects this canvas, null for screen space (or no camera at all).
  Camera* eventCamera() const;
  // Screen pixels of a world point of this canvas (screen space: x and y as they are).
  Vector2 WorldToScreen(Vector3 world) const;
  // The ray a screen point casts into this canvas's world (screen space: straight along +z).
  Ray ScreenRay(Vector2 screen) const;
  // Screen space: sizes and places the root rectangle over the screen. World space: nothing.
  void FitToScreen();
  // The canvas of `object` (itself or the nearest ancestor with an enabled canvas), or null.
  static Canvas* Of(const SceneObject& object);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

// Scales a screen-space canvas from a reference resolution.
class CanvasScaler : public Component {
 public:
  CanvasScaler() { SetTicks(false); }
  enum class Mode { ConstantPixelSize, ScaleWithScreenSize };
  Mode mode = Mode::ScaleWithScreenSize;
  Vector2 referenceResolution{1080, 2340};
  // 0 matches the width, 1 the height, between: log-space blend.
  float matchWidthOrHeight = 0;
  // A screen turned the other way from the reference (landscape against a portrait reference, or
  // the reverse) is scaled from the turned reference with the match on the other side: the same
  // screen side keeps the same number of units whichever way the device is held, so controls keep
  // their size. Off: the reference and match as they are, in both orientations.
  bool turnsWithScreen = true;
  // ConstantPixelSize: the factor used.
  float constantScaleFactor = 1;

  // The factor for a screen of this size; 1 for a zero reference resolution or screen.
  float ScaleFor(float screenWidth, float screenHeight) const;
};

// Fades, disables and un-hits a subtree. Alpha multiplies into every graphic below, and into
// sprite and line renderers below it (the draw list and GroupAlpha carry it).
class CanvasGroup : public Component {
 public:
  CanvasGroup() { SetTicks(false); }
  float alpha() const { return alpha_; }
  // Clamped to 0..1.
  void SetAlpha(float a);
  bool interactable = true;
  bool blocksRaycasts = true;
  // Stops the walk up: groups above this one do not apply below it.
  bool ignoreParentGroups = false;

 private:
  float alpha_ = 1;
};

// The product of the enabled canvas groups' alphas from `object` up.
float GroupAlpha(const SceneObject& object);
// False when an enabled group from `object` up is not interactable.
bool GroupsInteractable(const SceneObject& object);
// False when an enabled group from `object` up does not block raycasts.
bool GroupsBlockRaycasts(const SceneObject& object);

// Clips the graphics below it (not itself) to its rectangle: the scroll viewport.
class RectMask2D : public Component {
 public:
  RectMask2D() { SetTicks(false); }
};

// The screen rectangle a graphic of `object` is clipped to by the masks above it; none when no
// enabled mask is above.
std::optional<Rect> ClipRectOf(const SceneObject& object);
// The point of `rect`'s plane under `screen`, in its local space (through its canvas's camera).
// False when the plane is edge-on or behind the camera.
bool ScreenToLocalPoint(RectTransform& rect, Vector2 screen, Vector2& local);
// The screen-space bounding rectangle of a rect transform's corners.
Rect ScreenRectOf(RectTransform& rect);

}  // namespace engine
