// A scene with one screen canvas of 1080 x 2340 pixels at scale 1, a fixed-advance font (0.5 em
// per character, 1.3 em lines) and scripted fingers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/base/clock.h"
#include "engine/scene/scene.h"
#include "engine/touch/finger_sources.h"
#include "engine/touch/touch.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/ui_system.h"

namespace engine::testing_widgets {

class WidgetsTest : public ::testing::Test {
 protected:
  WidgetsTest() {
    ui.defaultFont = std::make_shared<FixedAdvanceFont>();
    Touch::Of(scene).SetSource(fingers);
    canvasObject.AddComponent<Canvas>();
    canvas().FitToScreen();
  }

  Canvas& canvas() { return *canvasObject.GetComponent<Canvas>(); }
  RectTransform& root() { return *AsRect(canvasObject); }

  // A UI object under `parent` (the canvas when null): centred anchors, the given size.
  RectTransform& Ui(const std::string& name, SceneObject* parent = nullptr, Vector2 size = {100, 100}) {
    SceneObject& o = scene.CreateObject(name, parent ? parent : &canvasObject);
    RectTransform& r = UseRect(o);
    r.SetSizeDelta(size);
    r.SetAnchoredPosition({0, 0});
    return r;
  }
  // An image covering a screen rectangle (centre, size) on the canvas.
  Image& ImageAt(const std::string& name, Vector2 centre, Vector2 size, SceneObject* parent = nullptr) {
    RectTransform& r = Ui(name, parent, size);
    r.SetAnchoredPosition(centre - Vector2{540, 1170});
    return r.gameObject().AddComponent<Image>();
  }
  void Frame(float dt = 1.0f / 60) { scene.Step(dt); }

  ScopedManualClock clock;
  Scene scene;
  UiSystem& ui = UiSystem::Of(scene);
  std::shared_ptr<ScriptedFingers> fingers = std::make_shared<ScriptedFingers>();
  SceneObject& canvasObject = scene.CreateObject("Canvas");
};

// The rectangle of `r` in its parent's space.
inline Rect InParent(const RectTransform& r) {
  const Rect local = r.rect();
  return {local.x + r.localPosition().x, local.y + r.localPosition().y, local.width, local.height};
}

}  // namespace engine::testing_widgets
