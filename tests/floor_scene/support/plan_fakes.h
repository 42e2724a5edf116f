// Recording stand-ins for the controller, the 3D camera and the editor as the floor scene sees
// them. Tests set the cameras, modes and zoom, raise the events, and read back the calls made.
//
// Without a 2D camera the plan's scale is `worldPerPixel` world units per screen pixel at zoom 1
// (divided by the zoom); with one, the conversions go through the camera as the controller's do.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/model_resource_config.h"
#include "engine/base/kv_store.h"
#include "floor_scene/plan_interfaces.h"
#include "services/live_string_table.h"
#include "services/user_cache.h"

namespace quill::testing {

class FakeFreeCamera final : public IFreeCamera {
 public:
  ShootingStat stat = ShootingStat::Normal;
  struct SetFloorCall {
    FloorDisplayer* floor;
    bool resetPos;
  };
  std::vector<SetFloorCall> setFloorCalls;

  ShootingStat shootingStat() const override { return stat; }
  void SetFloor(FloorDisplayer* floor, bool resetPos) override {
    if (floor) setFloorCalls.push_back({floor, resetPos});
  }
};

class FakePlanEditor final : public IPlanEditor {
 public:
  StorageMap storage;
  engine::SceneObject* storageObject = nullptr;
  std::optional<int64_t> leaveEditorTimeSpan;
  // Recorded calls.
  int destroyAllBubbleCalls = 0;
  std::vector<std::string> topToastTitles;
  int bottomToastCalls = 0;
  std::vector<ToolMenuCategory> hiddenMenus;
  std::vector<std::vector<OpeningPlacement>> create3DCalls;
  // What Create3DDoorWindows hands back (the test makes the objects).
  std::vector<engine::SceneObject*> create3DResult;

  StorageMap& storageSceneObjects() override { return storage; }
  engine::SceneObject* storageArea() override { return storageObject; }
  std::vector<engine::SceneObject*> Create3DDoorWindows(const std::vector<OpeningPlacement>& openingsList) override {
    create3DCalls.push_back(openingsList);
    return create3DResult;
  }
  std::optional<int64_t>& LeaveEditorTimeSpan() override { return leaveEditorTimeSpan; }
  void destroyAllBubble() override { ++destroyAllBubbleCalls; }
  void ShowtopToastUserGuideBubble(const std::string& title) override { topToastTitles.push_back(title); }
  void ShowBottomToastUserGuideBubble() override { ++bottomToastCalls; }
  void HidenMenu(ToolMenuCategory category) override { hiddenMenus.push_back(category); }
};

class FakePlanController final : public IPlanController {
 public:
  FakePlanController();
  ~FakePlanController() override;

  // Registers this fake as the scene's controller (and unregisters it when destroyed).
  void Register() { SetInstance(this); }

  // ---- What tests set ----
  engine::Camera* plan2DCamera = nullptr;
  engine::Camera* plan3DCamera = nullptr;
  float worldPerPixel = 0.01f;  // used without a 2D camera
  BuildingPreviewMode mode = BuildingPreviewMode::Preview2D;
  EditTarget target = EditTarget::Floor;
  RenderQualityLevel quality = RenderQualityLevel::Medium;
  bool landscape = false;
  FloorDisplayer* displayer = nullptr;
  engine::ModelResourceConfig catalogue;
  FakeFreeCamera camera;
  FakePlanEditor editor;
  bool hasEditor = true;
  bool hasFreeCamera = true;
  // The snapped move WallPanningAdsorbDelegate answers; none: the step unchanged.
  std::optional<engine::Vector3> snappedWallMove;

  // Sets the zoom and raises onFloor2DScaleChangedAction.
  void SetZoom(float zoom);
  // Applies a quality level and raises onRenderQualityChangedAction.
  void SetQuality(RenderQualityLevel level);
  // Sets the orientation flag, then raises onScreenOrientationChangedAction.
  void SetOrientation(bool isLandscape);
  // Records the 2D line width as the controller does when made (2 pixels at the current zoom).
  void RecordInitialLineWidth() { initialLineWidth_ = ScreenSizeToWorld2D(2); }
  // Sets the per-user unit flag.
  void SetUnitIsFeet(bool feet) { users_->SetFlag(feet, UserCache::cacheKeyUserUnitIsFeet); }

  // ---- Recorded calls ----
  struct WallPanCall {
    RoomController* room;
    std::shared_ptr<LinearWallModel> wall;
    engine::Vector3 panDiff;
    FingerGestureState state;
  };
  std::vector<WallPanCall> wallPanCalls;
  struct DecorationMoveCall {
    DecorationElement* element;
    FingerGestureState state;
    engine::Vector3 panDiff;
  };
  std::vector<DecorationMoveCall> decorationMoves;
  std::vector<ToolMenuItem> wallMenuClicks;
  int wrappedMenuClicks = 0;  // clicks that went through a WrapStashCommandMenuClick handler
  int currentDisplayerReads = 0;

  // ---- IUiController ----
  bool isOrientationLandscape() const override { return landscape; }
  const LiveStringTable& strings() const override { return strings_; }

  // ---- IPlanController ----
  engine::Camera* camera2D() override { return plan2DCamera; }
  engine::Camera* camera3D() override { return plan3DCamera; }
  IFreeCamera* freeCamera() override { return hasFreeCamera ? &camera : nullptr; }
  float ScreenSizeToWorld2D(float screenSize) override;
  float World2DSizeToScreen(float worldSize) override;
  float InverseTransformScreenSize(const engine::Transform& transform, float screenSize) override;
  float wall2DLineWidth() override;
  float floor2DScale() const override { return zoom_; }
  RenderQualityLevel QualityLevel() const override { return quality; }
  BuildingPreviewMode previewMode() const override { return mode; }
  EditTarget editTarget() const override { return target; }
  engine::Vector3 WallPanningAdsorbDelegate(RoomController* panRoomController, const std::shared_ptr<LinearWallModel>& wall,
                                            engine::Vector3 panDiff, FingerGestureState state) override;
  void MoveDecorationElement(DecorationElement* element, FingerGestureState state, engine::Vector3 panDiff) override;
  void WallMenuClickDelegate(ToolMenu* toolMenu, const ToolMenuItem& clickItem) override;
  ToolMenuClickDelegate WrapStashCommandMenuClick(ToolMenuClickDelegate toolMenuClickDelegate) override;
  FloorDisplayer* currentDisplayer() override {
    ++currentDisplayerReads;
    return displayer;
  }
  const engine::ModelResourceConfig& ModelResourceConfig() const override { return catalogue; }
  UserCache& userCache() override { return *users_; }
  IPlanEditor* CurrentFloor2DEditor() override { return hasEditor ? &editor : nullptr; }

 private:
  float zoom_ = 1;
  float initialLineWidth_ = 0;
  LiveStringTable strings_;
  std::shared_ptr<engine::MemoryKeyValueStore> store_ = std::make_shared<engine::MemoryKeyValueStore>();
  std::unique_ptr<UserCache> users_;
};

}  // namespace quill::testing
