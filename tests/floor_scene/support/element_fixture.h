// A scene for the door, window, furniture and device element tests: the recording controller
// (0.01 world units a pixel at zoom 1), the built resource archive with the floor scene's
// templates in the global registry, and a finger selector.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/assets/archive.h"
#include "engine/assets/built_bundle.h"
#include "engine/assets/template_registry.h"
#include "engine/scene/scene.h"
#include "engine/touch/selection.h"
#include "floor_scene/floor_scene_templates.h"
#include "floor_scene/support/plan_fakes.h"
#include "resources/resource_manager.h"

namespace quill::testing {

class ElementTest : public ::testing::Test {
 protected:
  ElementTest() {
    ResourceManager::mainBundle = engine::Archive::Open(engine::kBuiltMainBundlePath);
    ResourceManager::ResetForTests();
    RegisterFloorSceneTemplates(engine::TemplateRegistry::Global());
    controller.worldPerPixel = 0.01f;
    controller.RecordInitialLineWidth();
    controller.Register();
    scene.CreateObject("Selector").AddComponent<engine::FingerSelector>();
  }
  ~ElementTest() override {
    ResourceManager::mainBundle.reset();
    ResourceManager::ResetForTests();
  }

  engine::SceneObject* Make(const std::string& name, engine::SceneObject* parent = nullptr) {
    const engine::TemplateBuilder* builder = engine::TemplateRegistry::Global().Find(name);
    return builder ? (*builder)(scene, parent) : nullptr;
  }

  FakePlanController controller;
  engine::Scene scene;
};

}  // namespace quill::testing
