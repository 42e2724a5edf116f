// Room focus by double tap in the 3D views: on the root of each room's 3D object. A double tap
// frames the room with the 3D camera, draws its floor outline and tells the host the room is the
// selected area; a double tap on the focused room goes back to the whole floor.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/math.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/touch/pointer_raycaster.h"

namespace engine {
class LineRenderer;
class Material;
}  // namespace engine

namespace quill {

class RoomController;

class OutLineTargetComponent final : public engine::Component, public engine::IPhysicsPointerClickHandler {
 public:
  // The room element's focus component, added when it has none.
  static OutLineTargetComponent& AttachTo(RoomController& room);

  static constexpr float kDoubleTapSeconds = 0.3f;
  static constexpr float kOutlineHeight = 0.05f;  // the line lies just above the floor
  static constexpr float kOutlineWidth = 0.08f;   // metres

  engine::Color color{0, 1, 0, 1};
  bool isSelect = false;
  // While set, its "_OutLineColor" follows `color` every frame.
  std::shared_ptr<engine::Material> material;
  float lastClickTime = 0;
  int clickNum = 0;

  // The room whose outline was shown last; null when none or destroyed.
  static OutLineTargetComponent* lastTarget() { return lastTarget_.get(); }
  engine::LineRenderer* lineRender() const;

  // A click on the room's colliders: `button` 0 primary, 1 secondary; `fingerCount` fingers down.
  void OnPointerClick(int button, int fingerCount);
  // From the 3D camera's pointer ray caster.
  void OnPointerClick(const engine::PhysicsPointerEventData& data) override {
    OnPointerClick(static_cast<int>(data.button), data.fingerCount);
  }
  void SetFoucused(bool needFocused, bool fromClick);
  void showOutline(const std::vector<engine::Vector2>& points, engine::Vector3 floorCenter);
  void hideOutline(bool isChoseOthers);

 protected:
  void Start() override;
  void Update() override;

 private:
  static inline engine::Ref<OutLineTargetComponent> lastTarget_;
  engine::Ref<engine::LineRenderer> line_;
};

}  // namespace quill
