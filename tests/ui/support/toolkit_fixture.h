// A scene for the toolkit's tests: one screen canvas of 1080 x 2340 pixels at scale 1, a
// fixed-advance font (0.5 em per character, 1.3 em lines), a theme manager, a controller stand-in,
// the built resource archive and the toolkit's templates.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/archive.h"
#include "engine/assets/built_bundle.h"
#include "engine/assets/template_registry.h"
#include "engine/base/clock.h"
#include "engine/scene/scene.h"
#include "engine/touch/finger_sources.h"
#include "engine/touch/touch.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/ui_system.h"
#include "resources/resource_manager.h"
#include "ui/support/fake_ui_controller.h"
#include "ui/gui_manager.h"
#include "ui/ui_templates.h"

namespace quill::testing {

class ToolkitTest : public ::testing::Test {
 protected:
  ToolkitTest() {
    ResourceManager::mainBundle = engine::Archive::Open(engine::kBuiltMainBundlePath);
    RegisterUiTemplates(engine::TemplateRegistry::Global());
    ResourceManager::ResetForTests();
    ui.defaultFont = std::make_shared<engine::FixedAdvanceFont>();
    engine::Touch::Of(scene).SetSource(fingers);
    canvasObject.AddComponent<engine::Canvas>().FitToScreen();
    gui = &guiObject.AddComponent<GUIManager>();
  }
  ~ToolkitTest() override {
    ResourceManager::mainBundle.reset();
    ResourceManager::ResetForTests();
  }

  engine::RectTransform& root() { return *engine::AsRect(canvasObject); }
  // A UI object under `parent` (the canvas when null): centred anchors, the given size.
  engine::RectTransform& Ui(const std::string& name, engine::SceneObject* parent = nullptr,
                            engine::Vector2 size = {100, 100}) {
    engine::SceneObject& o = scene.CreateObject(name, parent ? parent : &canvasObject);
    engine::RectTransform& r = engine::UseRect(o);
    r.SetSizeDelta(size);
    r.SetAnchoredPosition({0, 0});
    return r;
  }
  void Frame(float dt = 1.0f / 60) { scene.Step(dt); }
  void Frames(float seconds, float dt = 1.0f / 60) {
    for (float t = 0; t < seconds - 1e-4f; t += dt) Frame(dt);
  }
  void SetDark(bool dark) { gui->SetSystemLuminanceMode(dark); }

  engine::ScopedManualClock clock;
  FakeUiController controller;
  engine::Scene scene;
  engine::UiSystem& ui = engine::UiSystem::Of(scene);
  std::shared_ptr<engine::ScriptedFingers> fingers = std::make_shared<engine::ScriptedFingers>();
  engine::SceneObject& canvasObject = scene.CreateObject("Canvas");
  engine::SceneObject& guiObject = scene.CreateObject("GUIManager");
  GUIManager* gui = nullptr;
};

}  // namespace quill::testing
