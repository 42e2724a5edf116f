// One piece of furniture on the floor: the catalogue's 3D model under `modelTransform` with the box
// collider on the element's root, seen in 3D and, from above, in the plan. It keeps the model's
// plan footprint (display2DSegments) current for snapping and the valid-area check, and while
// selected shows the furniture frame with its handles and size hints.
//
// In the plan the model's parts are hidden and its plan drawing ("Plan2D" under the model, made by
// the template) shows instead: light outlines in the plan's line colour over a faint fill, so the
// room's floor and name stay readable under the piece.
//
// Collider bounds are live (computed from the current transform), so the footprint right after a
// quarter turn is that of the turned piece. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/physics.h"
#include "floor_scene/base_action_element.h"
#include "floor_scene/selection_frames.h"
#include "model/interactable_model.h"
#include "model/model_common.h"
#include "ui/gui_manager.h"

namespace quill {

class DecorationModel;

class DecorationElement final : public BaseActionElement, public ModelElement {
 public:
  static constexpr float kOperateTouchPixels = 32;
  // Largest growth of the one-time fit to a given size, and the tallest a fitted piece may be.
  static constexpr float kFitMaxScale = 3;
  static constexpr float kFitMaxHeight = 2;

  DecorationElement();

  // The element of `decoration` from the 3D template of its prefab ID under `parent`, bound
  // without a layout. An unknown or empty ID (a newer catalogue's file) gives a log line and null;
  // the model stays in the floor as it was.
  static DecorationElement* Instantiate(engine::Scene& scene, engine::SceneObject* parent,
                                        const std::shared_ptr<DecorationModel>& decoration);

  std::weak_ptr<const engine::LifeToken> token() const override { return engine::Lifetime::token(); }
  void SetNeedsLayout() override { SetNeedUpdate(false); }
  void OnModelTranslated(engine::Vector3 delta) override { translateSegments(delta); }

  const std::shared_ptr<DecorationModel>& decoration() const { return _decoration; }
  void setDecoration(std::shared_ptr<DecorationModel> decoration);
  void setDecorationWithoutUpdate(std::shared_ptr<DecorationModel> decoration);

  bool isHoldOnByMenu = false;
  DecorationOperateState zoomState = DecorationOperateState::Non;
  // The child carrying the model (set in the template).
  engine::Transform* modelTransform = nullptr;
  // The plan drawing under the model (set in the template; none for a template without one).
  engine::SceneObject* planDrawing = nullptr;
  // Alpha of the outline and of the fill over the plan, before dimming.
  static constexpr float kPlanOutlineAlpha = 0.55f;
  static constexpr float kPlanFillAlpha = 0.04f;
  engine::Vector3 originCollider;
  float sizeInWorldForScreenPerPixel = 0.01f;

  void UpdateForDecoration();
  void UpdateScaleSize();
  void UpdateHandleIcon();
  void UpdateOperateState(engine::Vector2 clickPosition);
  void updateBackground();
  bool ShouldShowZoomIcon() const { return isSelected(); }
  bool CanHandlePanGesture() override { return isSelected(); }
  void Translate(engine::Vector3 translate);
  void CorrectPosition(engine::Vector3 correction) override { Translate(correction); }
  void translateSegments(engine::Vector3 pan);
  // The footprint of the piece as it stands now (already turned), with the wall offset.
  void updateSegmentsForRotate();
  void updateForRobot();
  void SetShadowEnable(bool isEnable);
  // The plan drawing in place of the model's parts (plan), or the parts (3D).
  void ShowPlanDrawing(bool inPlan);
  // Dims the piece to `alpha` (1 undims): the model's materials and the plan drawing's colours.
  void SetDimAlpha(float alpha);
  // The plan drawing's colours for the theme: text colour, accent while selected.
  void UpdatePlanColors(bool isDark);
  float dimAlpha() const { return dimAlpha_; }
  engine::Rect GetRect() override;
  void LazyUpdate() override;
  void SelfSelectDidChange(bool isSelected) override;

  // Four segments round the collider's world box, grown by half a wall thickness with
  // `needWallOffset`; `originList` when the box has no size yet.
  std::vector<Segment2> GetDisplay2DSegments(bool needWallOffset, const std::vector<Segment2>& originList) const;
  // The one-time fit to the model's widthHeight (robot-map import).
  void TryGetScaleByWidthHeight();

  engine::BoxCollider* boxCollider() const { return _boxCollider.get(); }
  DecorationSelectBox* selectBox() const { return _selectBox.get(); }
  bool started() const { return _isStarted; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<DecorationModel> _decoration;
  engine::Ref<engine::BoxCollider> _boxCollider;
  engine::Ref<DecorationSelectBox> _selectBox;
  bool _isStarted = false;
  float dimAlpha_ = 1;
  ThemeListener themeListener_;
};

}  // namespace quill
