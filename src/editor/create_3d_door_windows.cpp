// The 3D door and window models the floor view builds: the template of each opening's kind,
// fitted to the opening's length and height, standing on its bottom and turned along its wall.
#include <cmath>

#include "editor/floor2d_editor.h"
#include "engine/base/format.h"
#include "engine/scene/scene.h"
#include "floor_scene/door_models.h"
#include "model/opening_model.h"
#include "resources/resource_manager.h"
#include "services/zent_logger.h"
#include "ui/scene_object_extensions.h"

namespace quill {

namespace {
// A template without renderers has no size: scaling by it would be infinite.
constexpr float kMinBoundsSize = 1e-5f;
}  // namespace

// Returns one object per opening that could be built, each a child of its placement's parent. Null
// entries, unknown templates and failed builds are skipped without a gap, so result indexes need
// not match those of the input.
std::vector<engine::SceneObject*> Floor2DEditor::Create3DDoorWindows(const std::vector<OpeningPlacement>& openingsList) {
  std::vector<engine::SceneObject*> result;
  for (const auto& [opening, parent] : openingsList) {
    if (!opening || !parent) continue;
    const std::string& id = opening->prefabID();
    const engine::TemplateBuilder* builder = ResourceManager::sharedInstance().Decoration3DTemplateByName(id);
    if (!builder) {
      ZentLogger::LogError(engine::Format("Create3DDoorWindows is null {0}", id));
      continue;
    }
    engine::SceneObject* copy = (*builder)(parent->gameObject().scene(), &parent->gameObject());
    if (!copy) {
      ZentLogger::LogError(engine::Format("Create3DDoorWindows is null {0}", id));
      continue;
    }
    result.push_back(copy);
    engine::Transform& t = copy->transform();
    // Measured before any scaling, so the factor below is wanted size over present size. A model
    // 0.9 wide at scale 1 for an opening 1.8 long gets x scale 2, times modelScale.x. Depth is not
    // fitted, only multiplied by modelScale.z.
    const engine::Vector3 s = SceneObjectExtensions::GetMaxBounds(copy).size();
    ZentLogger::Log(engine::Format("{0} bounds size ({1}, {2}, {3})", id, s.x, s.y, s.z));
    const engine::Vector3 old = t.localScale();
    const engine::Vector3 m = opening->modelScale;
    if (std::fabs(s.x) < kMinBoundsSize || std::fabs(s.y) < kMinBoundsSize) {
      ZentLogger::LogError(engine::Format("Create3DDoorWindows {0}: bounds too small to scale, kept its size", id));
    } else {
      const float length = opening->segment().length();
      t.SetLocalScale({old.x * length / s.x * m.x, old.y * opening->height / s.y * m.y, old.z * m.z});
    }
    engine::Vector3 bottom = opening->center();
    // The opening's position is its centre while the model stands on its bottom: centre height
    // 1.05 and height 2.1 put it at 0.
    bottom.y -= opening->height * 0.5f;
    t.SetLocalPosition(bottom);
    // The turn starts from where the model's right axis points now, so it is added to the
    // template's own rotation.
    const engine::Vector3 turn = engine::Quaternion::FromToRotation(t.right(), opening->direction()).eulerAngles();
    t.SetLocalEulerAngles(t.localEulerAngles() + turn);
    if (id == "single_door" || id == "blinds" || id == "archway") {
      if (auto* door = copy->GetComponentInChildren<SingleDoor>(true)) door->IsHorizontal = opening->IsHorizontal();
    } else if (id == "double_door") {
      if (auto* door = copy->GetComponentInChildren<DoubleDoor>(true)) door->IsHorizontal = opening->IsHorizontal();
    }
  }
  return result;
}

}  // namespace quill
