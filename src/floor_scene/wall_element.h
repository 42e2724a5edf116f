// The element of one wall of a room in the 2D plan. The room draws the wall line; the wall
// element gives it a touch area along the wall, a pan icon in its middle, its length, the
// breakpoint tools while it is being split, and the merge suggestion while it is merging.
//
// Main thread only.
#pragma once

#include <functional>
#include <limits>
#include <memory>

#include "engine/assets/template_registry.h"
#include "engine/scene/physics.h"
#include "floor_scene/base_action_element.h"
#include "floor_scene/break_point_menu_controller.h"
#include "model/linear_wall_model.h"

namespace quill {

class WallLengthHintView;

// How a wall makes its two part hints the first time it is split: most walls never are, and a
// hint is a canvas of eight objects.
class WallPartHintSource final : public engine::Component {
 public:
  WallPartHintSource() { SetTicks(false); }
  engine::TemplateBuilder build;
};

class WallElement final : public BaseActionElement {
 public:
  using MaxWallColliderMeshDelegate = std::function<float(const LinearWallModel& wall)>;

  static constexpr float kPanIconMinScreenLength = 60;
  static constexpr float kColliderScreenWidth = 100;
  static constexpr float kCanvasScreenSize = 48;

  WallElement() = default;

  const std::shared_ptr<LinearWallModel>& wall() const { return wall_; }
  // Stores the model, copies its selection and lays out at once.
  void setWall(std::shared_ptr<LinearWallModel> wall);

  engine::Vector3 WallCenter() const;
  void UpdateColliderMesh();
  bool GetIsSingleSelected() const { return wall_ && wall_->singleSelected; }
  engine::Rect GetRect() override;
  void RefreshWallSizeHintLineWidth(float newScale);
  void LazyUpdate() override;
  void LayoutChildren();
  // The split menu's click handler.
  void OnBreakPointMenuClick(ToolMenu* toolMenu, const ToolMenuItem& clickItem);

  ToolMenuClickDelegate toolMenuClickDelegate;
  MaxWallColliderMeshDelegate maxWallColliderMeshDelegate;
  float colliderMeshWidth = -1;
  float sizeInWorldForScreenPerPixel = 0;

  // ---- Children (found before the first frame)
  engine::MeshCollider* meshCollider() const { return meshCollider_.get(); }
  engine::SceneObject* panIconCanvas() const { return panIconCanvas_.get(); }
  engine::SceneObject* breakpointCanvas() const { return breakpointCanvas_.get(); }
  BreakPointMenuController* breakPointMenu() const { return breakPointMenu_.get(); }
  WallLengthHintView* wallLengthHintView() const { return wallLengthHintView_.get(); }
  WallLengthHintView* breakpointLengthHintView1() const { return breakpointLengthHintView1_.get(); }
  WallLengthHintView* breakpointLengthHintView2() const { return breakpointLengthHintView2_.get(); }

  // The rotation that turns the x axis onto the floor direction d: a yaw about y, so a zero or
  // reversed direction never flips the symbol over.
  static engine::Quaternion TurnXOnto(engine::Vector3 d);
  // Its yaw in degrees (0 for a zero direction).
  static float YawOnto(engine::Vector3 d);

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void SelfSelectDidChange(bool isSelected) override;

 private:
  void FindChildren();
  void MakePartHintsIfNeed();

  std::shared_ptr<LinearWallModel> wall_;
  float lineWidth_ = 0;
  engine::Ref<engine::MeshCollider> meshCollider_;
  engine::Ref<engine::SceneObject> panIconCanvas_;
  engine::Vector3 panIconCanvasEulerAngles_;
  engine::Ref<engine::SceneObject> breakpointCanvas_;
  engine::Ref<BreakPointMenuController> breakPointMenu_;
  engine::Ref<WallLengthHintView> wallLengthHintView_;
  engine::Ref<WallLengthHintView> breakpointLengthHintView1_;
  engine::Ref<WallLengthHintView> breakpointLengthHintView2_;
  engine::Event<float>::Id zoomListener_ = 0;
  std::shared_ptr<engine::Mesh> colliderMesh_;
  engine::Vector3 colliderStart_, colliderEnd_;
  float colliderWidth_ = 0;
  bool childrenFound_ = false;
};

}  // namespace quill
