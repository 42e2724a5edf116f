// The element of one room on the floor plan: one wall element per wall, the 2D outline, the
// floor fill, the title, room and wall dragging, and the outline questions the controller and
// the floor view ask (floor outline, valid polygon, wall band, snapping group).
//
// Main thread only.
#pragma once

#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/template_registry.h"
#include "engine/scene/material.h"
#include "engine/scene/physics.h"
#include "engine/scene/renderers.h"
#include "floor_scene/base_action_element.h"
#include "floor_scene/polygon_segments_renderer.h"
#include "geometry/adsorb_element.h"
#include "model/room_model.h"

namespace engine {
class Text;
class RectTransform;
}  // namespace engine

namespace quill {

class FloorDisplayer;
class WallElement;

class RoomController final : public BaseActionElement, public ModelElement {
 public:
  // ModelElement: the room model's link back to this element.
  std::weak_ptr<const engine::LifeToken> token() const override { return engine::Lifetime::token(); }
  void SetNeedsLayout() override { SetNeedUpdate(false); }

  using WallPanningAdsorbDelegate = std::function<engine::Vector3(
      RoomController* panRoomController, const std::shared_ptr<LinearWallModel>& wall, engine::Vector3 panDiff,
      FingerGestureState state)>;
  using WallSelectDidChangedDelegate = std::function<void(RoomController* roomController, WallElement* wall, bool isSelected)>;
  using AdsorbElementsMap = std::map<const LinearWallModel*, std::vector<std::shared_ptr<InteractableModel>>>;
  using AdsorbElementsProvider = std::function<AdsorbElementsMap(RoomController* controller)>;
  using InRoomElementsProvider = std::function<std::vector<std::shared_ptr<InteractableModel>>(RoomController* controller)>;
  using WallDidPanDelegate = std::function<void(RoomController* panRoomController)>;

  // Least distance between facing walls and least remaining length of a shortened neighbour.
  static constexpr float kMinWallDistance = 0.3f;
  static constexpr float kSmallestMove = 0.001f;
  static constexpr float kTolerance = 1e-5f;

  // ---- Set by the template and the floor view
  // A copy of the wall template's builder (empty: plain wall objects).
  engine::TemplateBuilder wallSegmentTemplate;
  engine::Ref<engine::SceneObject> roomTitleCanvas;
  bool isFurnitureSelected = false;
  FloorDisplayer* floorDisplayer = nullptr;
  WallPanningAdsorbDelegate wallPanningAdsorbDelegate;
  WallSelectDidChangedDelegate wallSelectDidChangedDelegate;
  WallDidPanDelegate wallDidPanDelegate;
  AdsorbElementsProvider adsorbElementsProvider;
  InRoomElementsProvider inRoomElementsProvider;
  ToolMenuClickDelegate toolMenuClickDelegate;
  EditTarget editTarget = EditTarget::Floor;
  // The wall being dragged, from the drag's start to its end.
  engine::Ref<WallElement> panningWall;

  // ---- Model
  const std::shared_ptr<RoomModel>& room() const { return room_; }
  // Stores, links the model to this element and lays out at once.
  void setRoom(std::shared_ptr<RoomModel> room);
  void setRoomModelWithoutUpdate(std::shared_ptr<RoomModel> room);
  const std::vector<engine::Ref<WallElement>>& WallElements() const { return wallElements_; }
  WallElement* WallElementByModel(const IWallSegment* wall) const;

  // ---- State
  bool IsFloorHighlighted() const;
  bool hasAnyWallSelected() const;
  bool CanHandlePanGesture() override;
  engine::Rect GetRect() override;
  void CorrectPosition(engine::Vector3 correction) override { Translate(correction, false); }
  void UpdateWallStatus();
  bool IsWallPanEnable(const LinearWallModel& wall) const;
  int SelectPriority() const { return selectPriority_; }
  void setSelectPriority(int value) {
    if (value != selectPriority_) selectPriority_ = value;
  }

  // ---- Moves
  // The models on the walls once each, the room, then (unless changeShape) the models inside.
  void Translate(engine::Vector3 translate, bool changeShape);
  void CaculateAdsorbElementsMap();
  void CaculateInRoomElements();
  const AdsorbElementsMap& adsorbModelsOfWall() const { return adsorbModelsOfWall_; }

  // ---- Outline questions
  std::vector<engine::Vector3> RoomPoints() const;
  // The outline offset by 0 when that is exactly one polygon; else the last such outline; before
  // any, the raw clockwise corners. Cached while the corners stay the same.
  std::vector<engine::Vector2> FloorPoints();
  bool isValidPolygon() const;
  // The 2D band of the room's walls (outer offset minus inner offset minus the hidden walls'
  // gaps); empty unless both offsets are one polygon.
  std::vector<std::vector<engine::Vector2>> GenerateWallPaths() const;
  // One gap quadrilateral per hidden wall, in wall order.
  std::vector<std::vector<engine::Vector2>> GenerateHiddenWallPaths() const;
  // One segment element per wall, hidden walls left out unless considerHidden; tag: location ID.
  AdsorbableGroup AsAdsorbableGroup(bool considerHidden) const;
  // The outline's polylines as drawn in 2D (also what PaintFullWallLine hands the renderer).
  std::vector<PolygonSegment> BuildOutlineSegments() const;

  // ---- Layout pieces
  void LazyUpdate() override;
  void PaintLinearWalls();
  void PaintFullWallLine();
  void PaintFloor();
  void LayoutRoomTitle();
  void UpdateFloorColor();
  void UpdateWallColor() { PaintFullWallLine(); }
  void UpdateWallColliderMesh();
  void RefreshWhenFloorScaleChanged();
  void clearSegment();

  // ---- Wall dragging
  void HandleWallPanning(WallElement* wallElement, engine::Vector3 panDiff, FingerGestureState state);
  engine::Vector3 MinLimitedWallTranslate(const std::shared_ptr<LinearWallModel>& wall, engine::Vector3 translate);
  void TranslateWallAtIndex(const std::shared_ptr<LinearWallModel>& wall, engine::Vector3 translate);
  static float minWallDistanceInWorld() { return IPlanController::BuildingSizeToWorld2D(kMinWallDistance); }
  void ShowNeighborWallLength(WallElement* wallElement, bool show);
  void TranslateElementsAdsorbToWall(const std::shared_ptr<LinearWallModel>& wall, engine::Vector3 translate);
  // The least distance from `wall` to a facing wall of this room and that wall's index (-1 when
  // none); -1 when the wall is not one of the room's.
  float MinInnerDistanceToOppositeWall(const LinearWallModel& wall, int& closestIndex) const;

  // ---- Children (for tests and the desktop page)
  engine::MeshFilter* floorMeshFilter() const { return floorMeshFilter_.get(); }
  engine::MeshRenderer* floorMeshRenderer() const { return floorMeshRenderer_.get(); }
  engine::SceneObject* floorObject() const { return floorObject_.get(); }
  engine::SceneObject* wallFull() const { return wallFull_.get(); }
  PolygonSegmentsRenderer* polygonSegmentsRenderer() const { return polygonSegmentsRenderer_.get(); }
  const std::shared_ptr<engine::Material>& defaultFloor2dMaterial() const { return defaultFloor2dMaterial_; }
  engine::Text* roomTitleText() const { return roomTitleText_; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Update() override;
  void SelfSelectDidChange(bool isSelected) override;

 private:
  void WallSelectDidChanged(BaseActionElement* actionElement, bool isSelected);
  float ShorterNeighbourLimit(const LinearWallModel& wall) const;

  std::shared_ptr<RoomModel> room_;
  std::vector<engine::Ref<WallElement>> wallElements_;
  engine::Ref<engine::SceneObject> floorObject_;
  engine::Ref<engine::MeshFilter> floorMeshFilter_;
  engine::Ref<engine::MeshRenderer> floorMeshRenderer_;
  engine::Ref<engine::MeshCollider> floorMeshCollider_;
  std::shared_ptr<engine::Material> defaultFloor2dMaterial_;
  engine::Ref<engine::SceneObject> wallFull_;
  engine::Ref<PolygonSegmentsRenderer> polygonSegmentsRenderer_;
  AdsorbElementsMap adsorbModelsOfWall_;
  std::vector<std::shared_ptr<InteractableModel>> inRoomModels_;
  engine::Text* roomTitleText_ = nullptr;
  engine::RectTransform* roomTitleRect_ = nullptr;
  // The title's place for the corners it was found for: the search is costly and most layouts
  // leave the outline as it was.
  std::vector<engine::Vector3> titleCorners_;
  std::vector<engine::Vector3> floorMeshPoints_;
  std::shared_ptr<engine::Mesh> floorMesh_;
  engine::Vector2 titleCentre_;
  int selectPriority_ = 0;
  // FloorPoints cache: the corners it was computed from and its answer.
  std::vector<engine::Vector2> floorPointsInput_;
  std::vector<engine::Vector2> floorPoints_;
  bool hasFloorPoints_ = false;
  engine::Event<bool>::Id themeListener_ = 0;
};

// The walls under a screen point: the wall's room element, its model, the hit wall element and
// its model.
struct ClickedWallResult {
  std::shared_ptr<RoomModel> inRoom;
  RoomController* inRoomController = nullptr;
  std::shared_ptr<LinearWallModel> matchedWall;
  WallElement* matchedWallElement = nullptr;
};

namespace CommonHelper {
// The walls of `rooms` under `clickPoint` (screen pixels) through `camera`: every collider the
// ray passes (penetrate) or only the first; each wall element goes to the first room listing it.
std::vector<ClickedWallResult> FindClickedWallsInRooms(engine::Vector2 clickPoint, const std::vector<RoomController*>& rooms,
                                                       const engine::Camera& camera, bool penetrate);
// The penetrating results whose wall lies on the same straight line as `selectWallSegment`.
std::vector<ClickedWallResult> FindClickedCollinearWallsInRooms(const Segment2& selectWallSegment, engine::Vector2 clickPoint,
                                                                const std::vector<RoomController*>& rooms,
                                                                const engine::Camera& camera);
// The room form of the facing-wall distance: -1 when the wall is not one of the room's.
float MinInnerDistanceToOppositeWall(const LinearWallModel& targetWall, const RoomModel& room, int& closestIndex);
}  // namespace CommonHelper

}  // namespace quill
