// Every registered template, built once: texts show what the host and the user wrote (names,
// nicknames, the host's string table), so none may read rich-text tags, or a device named
// "<color=#00000000>...</color>" would hide itself. The one exception is the device's sensor
// text, which the module itself colours with tags.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app_controller/adsorb_guide_lines.h"
#include "app_controller/dashboard_templates.h"
#include "editor/editor_templates.h"
#include "engine/assets/archive.h"
#include "engine/assets/built_bundle.h"
#include "engine/assets/template_registry.h"
#include "engine/base/log.h"
#include "engine/scene/renderers.h"
#include "engine/scene/scene.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/ui_system.h"
#include "floor_scene/floor_scene_templates.h"
#include "floor_scene/zent_2d_alert.h"
#include "resources/resource_manager.h"
#include "robot_import/popups/robot_chooser_templates.h"
#include "robot_import/test_robot_map_parser.h"
#include "ui/gui_manager.h"
#include "ui/ui_templates.h"

namespace quill::testing {
namespace {

using engine::SceneObject;

std::string PathOf(const SceneObject& object, const SceneObject& root) {
  std::string path = object.name();
  for (const SceneObject* o = object.parent(); o && o != root.parent(); o = o->parent()) path = o->name() + "/" + path;
  return path;
}

TEST(HostTextTemplates, OnlyTheSensorTextKeepsRichText) {
  engine::SetConsoleEnabled(false);
  ResourceManager::mainBundle = engine::Archive::Open(engine::kBuiltMainBundlePath);
  ResourceManager::ResetForTests();
  engine::TemplateRegistry& registry = engine::TemplateRegistry::Global();
  RegisterUiTemplates(registry);
  RegisterFloorSceneTemplates(registry);
  RegisterZent2DAlertTemplates(registry);
  RegisterAppControllerTemplates(registry);
  RegisterDashboardTemplates(registry);
  RegisterEditorTemplates(registry);
  RegisterRobotImportTemplates(registry);
  RegisterRobotChooserTemplates(registry);

  std::set<std::string> rich;
  size_t texts = 0;
  const std::vector<std::string> names = registry.Names();
  {
    engine::Scene scene;
    engine::UiSystem::Of(scene).defaultFont = std::make_shared<engine::FixedAdvanceFont>();
    scene.CreateObject("GUIManager").AddComponent<GUIManager>();
    for (const std::string& name : names) {
      const engine::TemplateBuilder* builder = registry.Find(name);
      ASSERT_NE(builder, nullptr) << name;
      SceneObject* root = (*builder)(scene, nullptr);
      if (!root) continue;  // a template that needs what this scene lacks builds nothing
      for (engine::Text* text : root->GetComponentsInChildren<engine::Text>(true)) {
        ++texts;
        if (text->richText) rich.insert(name + ": " + PathOf(text->gameObject(), *root));
      }
      for (engine::TextMesh* mesh : root->GetComponentsInChildren<engine::TextMesh>(true)) {
        ++texts;
        if (mesh->richText) rich.insert(name + ": " + PathOf(mesh->gameObject(), *root));
      }
      scene.DestroyImmediate(root);
    }
  }
  ResourceManager::mainBundle.reset();
  ResourceManager::ResetForTests();
  engine::SetConsoleEnabled(true);

  EXPECT_GT(names.size(), 50u);
  EXPECT_GT(texts, 100u);
  const std::set<std::string> expected = {"DeviceTemplate: DeviceTemplate/Content/titleText"};
  EXPECT_EQ(rich, expected);
}

}  // namespace
}  // namespace quill::testing
