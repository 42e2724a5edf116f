// The desktop's stand-in for the scene's controller as the floor scene sees it, until the app
// controller exists: the page's top-down 2D camera, a zoom, the plan's fixed modes and an
// in-memory user store. Pages that show plan elements register one.
#pragma once

#include <memory>

#include "engine/assets/model_resource_config.h"
#include "engine/base/kv_store.h"
#include "floor_scene/plan_interfaces.h"
#include "services/live_string_table.h"
#include "services/user_cache.h"

namespace quill::desktop {

class DesktopPlanController final : public IPlanController {
 public:
  // `camera2D` is the page's orthographic plan camera; its orthographic size at zoom 1 is taken
  // now, and SetZoom divides it.
  explicit DesktopPlanController(engine::Camera& camera2D);
  ~DesktopPlanController() override;

  void SetZoom(float zoom);
  void SetUnitIsFeet(bool feet) { users_->SetFlag(feet, UserCache::cacheKeyUserUnitIsFeet); }

  bool isOrientationLandscape() const override { return false; }
  const LiveStringTable& strings() const override { return LiveStringTable::Instance(); }
  engine::Camera* camera2D() override { return camera_; }
  engine::Camera* camera3D() override { return nullptr; }
  IFreeCamera* freeCamera() override { return nullptr; }
  float ScreenSizeToWorld2D(float screenSize) override;
  float World2DSizeToScreen(float worldSize) override;
  float InverseTransformScreenSize(const engine::Transform& transform, float screenSize) override;
  float wall2DLineWidth() override;
  float floor2DScale() const override { return zoom_; }
  RenderQualityLevel QualityLevel() const override { return RenderQualityLevel::Medium; }
  BuildingPreviewMode previewMode() const override { return BuildingPreviewMode::Preview2D; }
  EditTarget editTarget() const override { return EditTarget::Floor; }
  engine::Vector3 WallPanningAdsorbDelegate(RoomController*, const std::shared_ptr<LinearWallModel>&,
                                            engine::Vector3 panDiff, FingerGestureState) override {
    return panDiff;
  }
  void MoveDecorationElement(DecorationElement*, FingerGestureState, engine::Vector3) override {}
  void WallMenuClickDelegate(ToolMenu*, const ToolMenuItem&) override {}
  ToolMenuClickDelegate WrapStashCommandMenuClick(ToolMenuClickDelegate inner) override { return inner; }
  FloorDisplayer* currentDisplayer() override { return nullptr; }
  const engine::ModelResourceConfig& ModelResourceConfig() const override { return catalogue_; }
  UserCache& userCache() override { return *users_; }
  IPlanEditor* CurrentFloor2DEditor() override { return nullptr; }

 private:
  engine::Camera* camera_;
  float baseSize_;
  float zoom_ = 1;
  float initialLineWidth_ = 0;
  engine::ModelResourceConfig catalogue_;
  std::unique_ptr<UserCache> users_;
};

}  // namespace quill::desktop
