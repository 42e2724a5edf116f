// The debug panel over the robot map parser's class-wide tuning: five number fields, the
// furniture toggle and Create, which applies the values, runs the action given by whoever opened
// the panel and hides the panel. Built by the template "DebugPanel_Robot".
#pragma once

#include <string>
#include <string_view>

#include "engine/base/events.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/input_field.h"
#include "engine/widgets/selectable.h"

namespace engine {
class TemplateRegistry;
}

namespace quill {

class TestRobotMapParser : public engine::Component {
 public:
  engine::Ref<engine::InputField> MIN_BUMP_WIDTH;
  engine::Ref<engine::InputField> MIN_WALL_LEN;
  engine::Ref<engine::InputField> MAX_ALIGN_OFFSET_OUT_WALL;
  engine::Ref<engine::InputField> DECORATION_MAX_DISTANCE;
  engine::Ref<engine::InputField> DECORATION_VALID_OVERLAP_PERCENT;
  engine::Ref<engine::Toggle> CheckBox;
  engine::Ref<engine::Button> Create;
  // What runs after the values are applied; the code that opens the panel adds to it.
  engine::Event<> OnCreateBtnClickAction;

  // Shows the current tuning in the controls.
  void ShowTuning();
  // Applies the controls to the tuning (a number below 1, or a share outside 0..1, is refused and
  // the field shows the value kept), runs the action, hides the panel.
  void OnCreateBtnClick();

 protected:
  void Start() override;

 private:
  engine::Event<>::Id clickId_ = 0;
};

inline constexpr std::string_view kDebugPanelRobotTemplate = "DebugPanel_Robot";

// Registers "DebugPanel_Robot".
void RegisterRobotImportTemplates(engine::TemplateRegistry& registry);

}  // namespace quill
