// A scene with an orthographic main camera looking along +z at the origin: 100 pixels per unit,
// screen (500, 500) is world (0, 0). Scripted fingers feed the touch layer; steps are 0.1 s.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/scene/camera.h"
#include "engine/scene/physics.h"
#include "engine/scene/scene.h"
#include "engine/touch/finger_sources.h"
#include "engine/touch/touch.h"

namespace engine::testing_touch {

class TouchTest : public ::testing::Test {
 protected:
  TouchTest() {
    scene.screen.width = 1000;
    scene.screen.height = 1000;
    SceneObject& cam = scene.CreateObject("Camera");
    cam.transform().SetPosition({0, 0, -10});
    camera = &cam.AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 5;
    scene.SetMainCamera(camera);
    touch().SetSource(fingers);
    scene.AddLogHook([this](std::string_view message, std::string_view, LogType type) {
      if (type == LogType::Error || type == LogType::Exception) errors.emplace_back(message);
    });
    SetConsoleEnabled(false);
  }
  ~TouchTest() override { SetConsoleEnabled(true); }

  Touch& touch() { return Touch::Of(scene); }
  void Frame(float dt = 0.1f) { scene.Step(dt); }

  // A unit box collider centred at world (x, y), on `layer`, optionally under `parent`.
  SceneObject& Box(const std::string& name, float x, float y, int layer = 0, SceneObject* parent = nullptr) {
    SceneObject& o = scene.CreateObject(name, parent);
    o.transform().SetPosition({x, y, 0});
    o.SetLayer(layer);
    o.AddComponent<BoxCollider>();
    return o;
  }
  static Vector2 ScreenOf(float x, float y) { return {500 + 100 * x, 500 + 100 * y}; }

  ScopedManualClock clock;
  Scene scene;
  Camera* camera = nullptr;
  std::shared_ptr<ScriptedFingers> fingers = std::make_shared<ScriptedFingers>();
  std::vector<std::string> errors;
};

}  // namespace engine::testing_touch
