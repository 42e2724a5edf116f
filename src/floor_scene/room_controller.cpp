/*
 * Keeps one room's view in step with its model. LazyUpdate turns the model's walls into wall
 * elements, outline segments, a floor mesh and a title; a wall drag goes the other way, from
 * HandleWallPanning through snapping and distance limits into the model, and then asks for a new
 * layout. Selection decides both what can be dragged and which colours are used. Models attached
 * to walls move only through the map that CaculateAdsorbElementsMap fills, so that has to run
 * before a move. The functions at the end measure wall gaps and find walls under a screen point.
 */
#include "floor_scene/room_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <sstream>

#include "engine/scene/camera.h"
#include "engine/scene/mesh.h"
#include "engine/scene/scene.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/rect_transform.h"
#include "floor_scene/floor_displayer.h"
#include "floor_scene/length_hints.h"
#include "floor_scene/merge_walls.h"
#include "floor_scene/wall_element.h"
#include "geometry/common_helper.h"
#include "geometry/int_path.h"
#include "geometry/math_utils.h"
#include "geometry/scene_helpers.h"
#include "geometry/tessellator.h"
#include "resources/resource_manager.h"
#include "services/zent_logger.h"
#include "ui/gui_manager.h"

namespace quill {

using engine::Vector2;
using engine::Vector3;

namespace {

IPlanController* Ctrl() { return IPlanController::instance(); }
// Without a controller the room is laid out as in 2D, and LineWidth falls back to 0.02.
bool Is2D() { return !Ctrl() || Ctrl()->is2D(); }
float LineWidth() { return Ctrl() ? Ctrl()->wall2DLineWidth() : 0.02f; }

// The 2D corners of a room, clockwise, as integer paths.
IntPath CornerPath(const RoomModel& room) { return ToIntPath(CommonHelper::ConvertVector3To2(room.RoomPoints(true))); }

std::string PointsText(const std::vector<Vector3>& points) {
  std::ostringstream out;
  out << "[";
  for (size_t i = 0; i < points.size(); ++i) out << (i ? ", " : "") << "(" << points[i].x << ", " << points[i].y << ", " << points[i].z << ")";
  out << "]";
  return out.str();
}

// Vectors no longer than 1e-5 become zero, so a wall without length yields no drag direction
// rather than a huge or undefined one.
Vector3 Normalized(Vector3 v) {
  const float m = v.magnitude();
  return m > 1e-5f ? v / m : Vector3();
}


}  // namespace

// ---- Model

void RoomController::setRoomModelWithoutUpdate(std::shared_ptr<RoomModel> room) {
  room_ = std::move(room);
  // The model keeps a pointer back to this element as its ModelElement base. No layout is
  // requested here, so a caller that wants the change shown has to ask for it, as setRoom does.
  if (room_) room_->bindingElement() = static_cast<ModelElement*>(this);
}

void RoomController::setRoom(std::shared_ptr<RoomModel> room) {
  setRoomModelWithoutUpdate(std::move(room));
  SetNeedUpdate(true);
}

// Compares addresses, so a copy of a wall finds nothing even when its end points are equal.
WallElement* RoomController::WallElementByModel(const IWallSegment* wall) const {
  for (const auto& e : wallElements_)
    if (e && e->wall().get() == wall) return e.get();
  return nullptr;
}

// ---- State

bool RoomController::hasAnyWallSelected() const {
  // Walls marked singleSelected do not count: selecting one of them alone neither highlights the
  // floor nor stops a selected room from letting its other walls be dragged.
  for (const auto& e : wallElements_)
    if (e && e->isSelected() && e->wall() && !e->wall()->singleSelected) return true;
  return false;
}

bool RoomController::IsFloorHighlighted() const { return isSelected() || hasAnyWallSelected() || isFurnitureSelected; }

bool RoomController::CanHandlePanGesture() { return editTarget == EditTarget::Floor && IsFloorHighlighted(); }

engine::Rect RoomController::GetRect() {
  if (!room_) return {};
  const engine::Bounds b = room_->GetBounds();
  // The plan's z axis becomes the rectangle's y axis, and the last two values are sizes, not a far
  // corner.
  return {b.min().x, b.min().z, b.size().x, b.size().z};
}

bool RoomController::IsWallPanEnable(const LinearWallModel& wall) const {
  if (editTarget != EditTarget::Floor) return false;
  // With the room itself selected and no wall picked, every wall can be dragged. Once a wall is
  // picked, only walls that are selected themselves can.
  if (room_ && room_->isSelected() && !hasAnyWallSelected()) return true;
  return wall.isSelected();
}

void RoomController::UpdateWallStatus() {
  const bool highlighted = IsFloorHighlighted();
  for (const auto& e : wallElements_) {
    if (!e || !e->wall()) continue;
    e->wall()->setIsGestureEnable(highlighted);
    e->wall()->setIsPanEnable(IsWallPanEnable(*e->wall()));
  }
}

// ---- Moves

void RoomController::CaculateAdsorbElementsMap() {
  // The map is keyed by wall address. Without a provider it is emptied, so pairs from an earlier
  // drag cannot move anything.
  adsorbModelsOfWall_ = adsorbElementsProvider ? adsorbElementsProvider(this) : AdsorbElementsMap{};
}

void RoomController::CaculateInRoomElements() {
  inRoomModels_ = inRoomElementsProvider ? inRoomElementsProvider(this) : std::vector<std::shared_ptr<InteractableModel>>{};
}

// Moves the whole room along with the models attached to its walls, and with changeShape false
// also the models standing inside it. Both lists are used as they were last computed, so
// CaculateAdsorbElementsMap and CaculateInRoomElements have to run first.
void RoomController::Translate(Vector3 translate, bool changeShape) {
  if (!room_) return;
  // A model can be attached to two walls and be listed as inside the room too; the set lets it
  // move once, not two or three times the distance.
  std::set<const InteractableModel*> moved;
  for (const auto& wall : room_->linearWalls()) {
    auto it = adsorbModelsOfWall_.find(wall.get());
    if (it == adsorbModelsOfWall_.end()) continue;
    for (const auto& model : it->second)
      if (model && moved.insert(model.get()).second) model->TranslateAndUpdate(translate);
  }
  room_->Translate(translate);
  if (!changeShape)
    for (const auto& model : inRoomModels_)
      if (model && moved.insert(model.get()).second) model->TranslateAndUpdate(translate);
  SetNeedUpdate(false);
  // The floor's overall size follows the room.
  if (floorDisplayer) floorDisplayer->RefreshFloorSizeHint();
}

// ---- Outline questions

std::vector<Vector3> RoomController::RoomPoints() const { return room_ ? room_->RoomPoints(true) : std::vector<Vector3>{}; }

// Passes the corners through a zero offset, which has to give exactly one polygon, and caches the
// result against its input. When a later outline splits or vanishes, the last good polygon is
// returned, and the failing input is remembered so that the offset is not repeated for it.
std::vector<Vector2> RoomController::FloorPoints() {
  const std::vector<Vector2> corners = CommonHelper::ConvertVector3To2(RoomPoints());
  if (hasFloorPoints_ && corners == floorPointsInput_) return floorPoints_;
  const IntPaths out = OffsetPolygon(ToIntPath(corners), 0);
  if (out.size() == 1) {
    floorPoints_ = FromIntPath(out[0]);
    hasFloorPoints_ = true;
  } else if (!hasFloorPoints_) {
    // Never a good outline yet: the raw clockwise corners stand in.
    return corners;
  }
  floorPointsInput_ = corners;
  return floorPoints_;
}

// The outline has to stay one polygon along the wall centre line, the inner faces and the outer
// faces. Half the thickness is 0.035, so a passage 0.05 wide closes up when both sides move
// inwards, the polygon falls apart or vanishes, and the room is rejected.
bool RoomController::isValidPolygon() const {
  if (!room_) return false;
  const IntPath path = CornerPath(*room_);
  const double half = IPlanController::wall3DThickness / 2;
  for (double delta : {0.0, -half * kIntPathScale, half * kIntPathScale})
    if (OffsetPolygon(path, delta).size() != 1) return false;
  return true;
}

// Gives one rectangle per hidden wall, which GenerateWallPaths cuts out of the wall band.
std::vector<std::vector<Vector2>> RoomController::GenerateHiddenWallPaths() const {
  std::vector<std::vector<Vector2>> out;
  if (!room_) return out;
  const WallList& walls = room_->linearWalls();
  const size_t n = walls.size();
  const float t = IPlanController::wall3DThickness;
  for (size_t i = 0; i < n; ++i) {
    const auto& wall = walls[i];
    if (!wall || !wall->isHidden()) continue;
    // The walls form a ring, so the first wall's predecessor is the last one.
    const auto& prev = walls[(i + n - 1) % n];
    const auto& next = walls[(i + 1) % n];
    const Segment2 s = wall->segment();
    Vector2 u = s.b - s.a;
    const float len = u.magnitude();
    u = len > 1e-5f ? u / len : Vector2();
    Vector2 start = s.a, end = s.b;
    // At a corner the cut stops half a thickness short when the neighbour is visible, so that the
    // neighbour keeps its full body, and runs half a thickness further when it is hidden too, so
    // that no corner block remains. A hidden wall from 0 to 3 is cut from 0.035 to 2.965 between
    // visible neighbours and from -0.035 to 3.035 between hidden ones. Parallel neighbours form no
    // corner, and the end stays put.
    if (prev && !MathUtils::LineIsParallel(prev->line2(), wall->line2())) start = start + u * (prev->isHidden() ? -t / 2 : t / 2);
    if (next && !MathUtils::LineIsParallel(next->line2(), wall->line2())) end = end + u * (next->isHidden() ? t / 2 : -t / 2);
    const Vector2 normal{-u.y, u.x};
    // Slightly more than half the thickness, 0.0357 against 0.035, so the cut passes both wall
    // faces and leaves no thin sliver.
    const Vector2 off = normal * (0.51f * t);
    out.push_back({start - off, end - off, end + off, start + off});
  }
  return out;
}

// The wall band is the outline grown by half a thickness minus the outline shrunk by the same
// amount, minus the hidden walls. If either offset does not give exactly one polygon, the result
// is empty.
std::vector<std::vector<Vector2>> RoomController::GenerateWallPaths() const {
  std::vector<std::vector<Vector2>> out;
  if (!room_) return out;
  const IntPath path = CornerPath(*room_);
  const double half = IPlanController::wall3DThickness / 2;
  const IntPaths inner = OffsetPolygon(path, -half * kIntPathScale);
  const IntPaths outer = OffsetPolygon(path, half * kIntPathScale);
  if (inner.size() != 1 || outer.size() != 1) return out;
  IntPaths clips = inner;
  for (const auto& quad : GenerateHiddenWallPaths()) clips.push_back(ToIntPath(quad));
  for (const IntPath& p : DifferencePaths(outer, clips)) out.push_back(FromIntPath(p));
  return out;
}

// The tag is the ID of the room's location, or empty when it has none. Hidden walls take part only
// when considerHidden is set.
AdsorbableGroup RoomController::AsAdsorbableGroup(bool considerHidden) const {
  std::vector<AdsorbableElementPtr> elements;
  std::string tag;
  if (room_) {
    for (const auto& wall : room_->linearWalls())
      if (wall && (considerHidden || !wall->isHidden())) elements.push_back(std::make_shared<SegmentAdsorbElement>(wall->segment()));
    if (room_->associatedLocation()) tag = room_->associatedLocation()->ID();
  }
  return AdsorbableGroup(std::move(elements), std::move(tag));
}

// Joins neighbouring walls that may be shown together into one polyline and starts a new one where
// they may not. If A and B combine but C and D stand alone, the lines are A.start, B.start, B.end,
// then C.start, C.end, then D.start, D.end.
std::vector<PolygonSegment> RoomController::BuildOutlineSegments() const {
  std::vector<PolygonSegment> list;
  if (!room_) return list;
  const WallList& walls = room_->linearWalls();
  ResourceManager& res = ResourceManager::sharedInstance();
  const bool highlighted = IsFloorHighlighted();
  const float lw = LineWidth();
  PolygonSegment* current = nullptr;
  auto startNew = [&](const LinearWallModel& wall, engine::Color color) {
    PolygonSegment s;
    // All sizes follow the line width: at 0.02 a selected wall is drawn 0.08 wide, and the dashes
    // of a hidden one are 0.16 long.
    s.width = wall.isSelected() ? lw * 4 : lw;
    s.isDash = wall.isHidden();
    s.color = color;
    s.dashLength = lw * 8;
    s.needRaise = wall.singleSelected;
    list.push_back(std::move(s));
    // Adding to the list may move its elements in memory, so the pointer is taken anew after every
    // push.
    current = &list.back();
  };
  for (size_t i = 0; i < walls.size(); ++i) {
    const auto& wall = walls[i];
    if (!wall) continue;
    const auto& last = walls[i == 0 ? 0 : i - 1];
    const engine::Color color = highlighted || wall->singleSelected ? res.wallLineSelectedColor() : res.wallLineNormalColor();
    // The first wall only starts a line: testing it against itself would close an empty one.
    if (!current) {
      startNew(*wall, color);
    } else if (!IWallSegment::shouldCombineToDisplay(last.get(), wall.get())) {
      // Each wall adds only its start point, so the line being left still needs the end of its
      // last wall.
      if (last) current->points.push_back(last->end());
      startNew(*wall, color);
    } else if ((last->end() - wall->start()).sqrMagnitude() >= 1e-10f) {
      // The two walls combine but do not meet; the end point is added so that the line also covers
      // the gap. Ends closer than 1e-5 count as the same point.
      current->points.push_back(last->end());
    }
    current->points.push_back(wall->start());
    if (i + 1 == walls.size()) current->points.push_back(wall->end());
  }
  return list;
}

// ---- Layout

void RoomController::LazyUpdate() {
  if (!room_) return;
  // The model is the source of the selection; the element copies it on every layout.
  setIsSelected(room_->isSelected());
  if (engine::FingerSelectable* f = fingerSelectable()) f->reselect = isSelected();
  const size_t wallCount = room_->linearWalls().size();
  while (wallElements_.size() > wallCount) {
    if (WallElement* e = wallElements_.back().get()) {
      // Detached before destruction, which may still be pending for a while, so the object no
      // longer counts among this room's children.
      e->gameObject().SetParent(nullptr);
      engine::DestroyUniversal(&e->gameObject());
    }
    wallElements_.pop_back();
  }
  if (floorMeshFilter_) floorMeshFilter_->sharedMesh.reset();
  const bool is2D = Is2D();
  // In 3D the wall elements are not repainted, only switched off below, so they can be reused on
  // the return to 2D.
  if (is2D) {
    PaintLinearWalls();
    PaintFullWallLine();
  }
  PaintFloor();
  if (floorObject_) {
    if (!floorMeshCollider_) floorMeshCollider_ = &floorObject_->AddComponent<engine::MeshCollider>();
    // The collider shares the drawn mesh, so what can be hit on the floor follows the outline.
    floorMeshCollider_->sharedMesh = floorMeshFilter_ ? floorMeshFilter_->sharedMesh : nullptr;
  }
  LayoutRoomTitle();
  for (const auto& e : wallElements_) {
    if (!e) continue;
    e->gameObject().SetActive(is2D);
    e->setCanSelect(editTarget == EditTarget::Floor);
  }
  if (wallFull_) wallFull_->SetActive(is2D);
}

// A quarter of the shortest neighbour's length, for example 0.3 beside a wall of 1.2. A wall
// without such a neighbour, or one that is not in this room, gets the largest float, which means
// no limit.
float RoomController::ShorterNeighbourLimit(const LinearWallModel& wall) const {
  if (!room_) return std::numeric_limits<float>::max();
  for (const auto& w : room_->linearWalls())
    if (w.get() == &wall) {
      const auto shortest = room_->TryFindShortestNeighborWall(w);
      if (!shortest) return std::numeric_limits<float>::max();
      return 0.25f * (shortest->end() - shortest->start()).magnitude();
    }
  return std::numeric_limits<float>::max();
}

void RoomController::PaintLinearWalls() {
  const WallList& walls = room_->linearWalls();
  while (wallElements_.size() < walls.size()) {
    engine::SceneObject* object = wallSegmentTemplate ? wallSegmentTemplate(scene(), &gameObject()) : nullptr;
    if (!object) object = &scene().CreateObject("Wall", &gameObject());
    WallElement* element = object->GetComponent<WallElement>();
    if (!element) element = &object->AddComponent<WallElement>();
    // The delegates are set once, when the element is made. They refer to the room and not to a
    // wall, because a later layout may give the element another wall.
    element->selectedDidChangeDelegate = [this](BaseActionElement* e, bool s) { WallSelectDidChanged(e, s); };
    element->panGestureHandleDelegate = [this](BaseActionElement* e, const FingerGesture& g, Vector3 d) {
      auto* wallElement = dynamic_cast<WallElement*>(e);
      if (!wallElement) return;
      // Only elements still in the room's list may drag; one dropped by a layout is ignored.
      for (const auto& own : wallElements_)
        if (own.get() == wallElement) {
          HandleWallPanning(wallElement, d, g.state);
          return;
        }
    };
    element->maxWallColliderMeshDelegate = [this](const LinearWallModel& w) { return ShorterNeighbourLimit(w); };
    element->toolMenuClickDelegate = [this](ToolMenu* menu, const ToolMenuItem& item) {
      // The handler is looked up at the time of the click, so one assigned after the walls were
      // made still works.
      if (toolMenuClickDelegate) toolMenuClickDelegate(menu, item);
    };
    wallElements_.push_back(element);
  }
  for (size_t i = 0; i < walls.size(); ++i) {
    WallElement* element = wallElements_[i].get();
    if (!element) continue;
    if (element->gameObject().parent() != &gameObject()) element->gameObject().SetParent(&gameObject(), false);
    // Elements and walls are paired by index alone, so inserting a wall shifts the later walls to
    // other elements.
    element->setWall(walls[i]);
    element->gameObject().SetName("Wall-" + std::to_string(i));
  }
  // The gesture flags live on the wall models reached through the elements, so they are set only
  // after every element has its current wall.
  UpdateWallStatus();
}

void RoomController::PaintFullWallLine() {
  if (!polygonSegmentsRenderer_) return;
  polygonSegmentsRenderer_->SetSegments(BuildOutlineSegments());
}

void RoomController::clearSegment() {
  if (!polygonSegmentsRenderer_) return;
  polygonSegmentsRenderer_->SetSegments({});
  // Redrawn at once, so the lines disappear without waiting for the next frame.
  polygonSegmentsRenderer_->UpdateWhenChanged();
}

void RoomController::PaintFloor() {
  if (!room_ || !floorMeshFilter_) return;
  std::vector<Vector3> points = RoomPoints();
  // An outline unchanged since the last paint keeps its mesh: tessellating every room on every
  // relayout is most of a plan's layout.
  if (!floorMesh_ || points != floorMeshPoints_) {
    const Tessellation t = TessellateFloor(points);
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "Floor-Mesh";
    mesh->SetVertices(t.vertices);
    mesh->SetTriangles(std::span<const int>(t.triangles));
    mesh->normals.assign(t.vertices.size(), Vector3{0, 1, 0});
    mesh->uv = MathUtils::GenerateUVs(t.vertices, 0.2f, 0.2f, CommonHelper::defaultPlaneType, true);
    floorMesh_ = std::move(mesh);
    floorMeshPoints_ = std::move(points);
  }
  // Assigned even when the mesh was kept, because LazyUpdate clears the filter before painting.
  floorMeshFilter_->sharedMesh = floorMesh_;
  if (floorMeshRenderer_) {
    if (Is2D()) {
      // The 2D material belongs to this room alone, so its highlight colour does not spread to
      // other rooms. The 3D materials come straight from the resource manager.
      floorMeshRenderer_->SetSharedMaterial(defaultFloor2dMaterial_);
      floorObject_->transform().SetLocalPosition({0, 0, 0});
    } else {
      ResourceManager& res = ResourceManager::sharedInstance();
      const bool outdoor = room_->type() == RoomType::Outdoor;
      floorMeshRenderer_->SetSharedMaterial(outdoor ? res.outdoorFloor3dMaterial() : res.indoorFloor3dMaterial());
      // Outdoor floors lie 0.01 lower, so an indoor floor overlapping one is drawn on top instead
      // of fighting for the same plane.
      floorObject_->transform().SetLocalPosition({0, outdoor ? -0.01f : 0.0f, 0});
    }
  }
  UpdateFloorColor();
}

void RoomController::UpdateFloorColor() {
  // In 3D the floor does not use this material, so there is nothing to tint.
  if (!Is2D() || !defaultFloor2dMaterial_) return;
  ResourceManager& res = ResourceManager::sharedInstance();
  defaultFloor2dMaterial_->SetColor(IsFloorHighlighted() ? res.FloorSelectedColor() : res.FloorUnSelectedColor());
}

void RoomController::LayoutRoomTitle() {
  engine::SceneObject* canvas = roomTitleCanvas.get();
  if (!canvas || !room_) return;
  if (!roomTitleText_) {
    roomTitleText_ = canvas->GetComponentInChildren<engine::Text>(true);
    if (!roomTitleText_) return;
    roomTitleRect_ = dynamic_cast<engine::RectTransform*>(&roomTitleText_->transform());
    // The size is worked out once, when the text is first found: 28 pixels at zoom 1 in the text's
    // own units. Later zooming does not change it, and it never goes below 1.
    const float size = Ctrl() ? Ctrl()->InverseTransformScreenSize(roomTitleText_->transform(), 28) : 28;
    roomTitleText_->SetFontSize(std::max(1, static_cast<int>(size)));
  }
  const bool is2D = Is2D();
  canvas->SetActive(is2D);
  // A room name is the user's text: tags in it are shown as typed.
  roomTitleText_->richText = false;
  roomTitleText_->SetText(room_->name());
  ResourceManager& res = ResourceManager::sharedInstance();
  roomTitleText_->SetColor(IsFloorHighlighted() ? res.mainTintColor() : res.normalTextColor());
  const std::vector<Vector3> corners = RoomPoints();
  // The corners are model points; the title's canvas is placed in the world.
  const FloorDisplayer* view = floorDisplayer ? floorDisplayer : gameObject().GetComponentInParent<FloorDisplayer>();
  auto toWorld = [view](Vector3 p) { return view ? view->ModelToWorld(p) : p; };
  Vector3 anchor;
  // While devices are edited the title moves from the room's middle to its top left corner as seen
  // on the screen.
  if (is2D && editTarget == EditTarget::Device && Ctrl() && Ctrl()->camera2D()) {
    roomTitleText_->alignment = engine::TextAnchor::UpperLeft;
    std::vector<Vector3> worldCorners;
    worldCorners.reserve(corners.size());
    for (const Vector3& p : corners) worldCorners.push_back(toWorld(p));
    anchor = MathUtils::ScreenTopLeftPoint(worldCorners, *Ctrl()->camera2D());
    if (roomTitleRect_) {
      roomTitleRect_->SetPivot({0, 1});
      // Multiplying by the zoom turns the current world length of 32 pixels into the one at zoom
      // 1: if they cover 0.16 at zoom 2, the margin is 0.32. It is then converted to the units of
      // the canvas's parent and applied to the right and downwards.
      float d = Ctrl()->ScreenSizeToWorld2D(32) * Ctrl()->floor2DScale();
      if (engine::SceneObject* parent = canvas->parent())
        d = parent->transform().InverseTransformVector({d, 0, 0}).magnitude();
      roomTitleRect_->SetAnchoredPosition({d, -d});
    }
  } else {
    roomTitleText_->alignment = engine::TextAnchor::MiddleCenter;
    if (roomTitleRect_) {
      roomTitleRect_->SetPivot({0.5f, 0.5f});
      roomTitleRect_->SetAnchoredPosition({0, 0});
    }
    if (!corners.empty()) {
      // The search for a label position runs only when the corners change, so selection and theme
      // updates reuse the stored centre.
      if (corners != titleCorners_) {
        titleCentre_ = MathUtils::FindPlaceLabelCenterOfPolygon(CommonHelper::ConvertVector3To2(corners), 0.05f, 50);
        titleCorners_ = corners;
      }
      anchor = toWorld(CommonHelper::ConvertVector2To3(titleCentre_));
    }
  }
  // The canvas's parent is what gets placed: at height 3 in 2D, above the other plan layers, and
  // just over the floor at 0.01 in 3D, where the canvas itself is switched off.
  if (engine::SceneObject* parent = canvas->parent())
    parent->transform().SetPosition({anchor.x, is2D ? IPlanController::floatingHeight : 0.01f, anchor.z});
}

void RoomController::UpdateWallColliderMesh() {
  for (const auto& e : wallElements_)
    if (e && e->wall()) e->UpdateColliderMesh();
}

void RoomController::RefreshWhenFloorScaleChanged() {
  if (!Is2D()) return;
  // Line width is read while the segments are built, so a zoom change needs a new list. The floor
  // mesh is kept, since the corners have not changed.
  PaintFullWallLine();
  PaintFloor();
  UpdateWallColliderMesh();
}

// ---- Lifecycle

void RoomController::Awake() {
  BaseActionElement::Awake();
  // Hidden until a layout has given the title its text and place.
  if (engine::SceneObject* canvas = roomTitleCanvas.get()) canvas->SetActive(false);
  editTarget = EditTarget::Floor;
  engine::SceneObject& floor = scene().CreateObject("Floor", &gameObject());
  floorObject_ = &floor;
  floorMeshRenderer_ = &floor.AddComponent<engine::MeshRenderer>();
  floorMeshFilter_ = &floor.AddComponent<engine::MeshFilter>();
  if (auto shared = ResourceManager::sharedInstance().floor2dMaterial()) {
    // A copy, so that tinting this floor leaves the shared material alone.
    defaultFloor2dMaterial_ = std::make_shared<engine::Material>(*shared);
  } else {
    defaultFloor2dMaterial_ = std::make_shared<engine::Material>();
    defaultFloor2dMaterial_->name = "floor_2d";
  }
  CommonHelper::EnableTransparentMaterial(*defaultFloor2dMaterial_);
  engine::SceneObject& full = scene().CreateObject("WallFull", &gameObject());
  // The outline lies 0.1 above the floor, and a raised segment adds another 0.1 to that.
  full.transform().SetLocalPosition({0, 0.1f, 0});
  full.AddComponent<engine::MeshRenderer>();
  full.AddComponent<engine::MeshFilter>();
  wallFull_ = &full;
  polygonSegmentsRenderer_ = &full.AddComponent<PolygonSegmentsRenderer>();
  // An owner has to set this after Awake, or the value is lost.
  floorDisplayer = nullptr;
}

void RoomController::Start() {
  if (GUIManager* gui = GUIManager::instance())
    themeListener_ = gui->uiLuminanceChangedAction.Add([this](bool) {
      PaintFullWallLine();
      if (roomTitleText_) {
        ResourceManager& res = ResourceManager::sharedInstance();
        roomTitleText_->SetColor(IsFloorHighlighted() ? res.mainTintColor() : res.normalTextColor());
      }
    });
}

void RoomController::OnDestroy() {
  // The listener captures this room, so it has to be removed before the room goes.
  if (GUIManager* gui = GUIManager::instance()) gui->uiLuminanceChangedAction.Remove(themeListener_);
  themeListener_ = 0;
  // The room's own floor copy goes with it.
  if (floorMeshRenderer_) floorMeshRenderer_->SetSharedMaterial(nullptr);
  defaultFloor2dMaterial_.reset();
  BaseActionElement::OnDestroy();
}

void RoomController::Update() {
  BaseActionElement::Update();
  Vector3 p = transform().localPosition();
  // Set every frame: a highlighted room lies 0.1 above the others, and any height given to it
  // elsewhere is overwritten.
  p.y = IsFloorHighlighted() ? 0.1f : 0;
  transform().SetLocalPosition(p);
}

void RoomController::SelfSelectDidChange(bool isSelected) {
  // Written to the model first, because LazyUpdate reads the selection back from it and would
  // otherwise undo the change.
  if (room_) room_->setIsSelected(isSelected);
  SetNeedUpdate(false);
}

void RoomController::WallSelectDidChanged(BaseActionElement* actionElement, bool isSelected) {
  if (auto* wall = actionElement ? actionElement->gameObject().GetComponent<WallElement>() : nullptr)
    if (wallSelectDidChangedDelegate) wallSelectDidChangedDelegate(this, wall, isSelected);
  LayoutRoomTitle();
  UpdateFloorColor();
  PaintFullWallLine();
}

// ---- Wall dragging

float RoomController::MinInnerDistanceToOppositeWall(const LinearWallModel& wall, int& closestIndex) const {
  closestIndex = -1;
  if (!room_) return -1;
  return CommonHelper::MinInnerDistanceToOppositeWall(wall, *room_, closestIndex);
}

// Handles one drag step: reduce the movement to the wall's normal, let the delegate snap it, limit
// it, apply it, and take it back if the room no longer holds up. The room is tested after the move
// because the tests read the model itself.
void RoomController::HandleWallPanning(WallElement* wallElement, Vector3 panDiff, FingerGestureState state) {
  if (!wallElement || !wallElement->wall() || !room_) return;
  const std::shared_ptr<LinearWallModel> wall = wallElement->wall();
  const Vector3 d = Normalized(CommonHelper::ProjectToPlaneVector3(wall->end() - wall->start()));
  const Vector3 ax{d.x, 0, 0}, az{0, 0, d.z};
  // Uses the wall's stronger axis, so even a slanted wall moves purely along x or z. For a wall
  // along x the normal is (0, 0, -1), and a drag of (0.3, 0, 0.2) becomes (0, 0, 0.2).
  const Vector3 a = ax.magnitude() > az.magnitude() ? ax : az;
  const Vector3 n = Normalized(Vector3::Cross({0, 1, 0}, a));
  Vector3 t = n * Vector3::Dot(panDiff, n);

  // While a breakpoint is edited the wall stays where it is and the drag only shifts the ratio:
  // 0.1 along a wall of length 2 adds 0.05.
  if (wall->isBkPtEditing()) {
    // The breakpoint follows the finger's movement along the wall itself.
    const float length = wall->segment().length();
    const float along = Vector3::Dot(panDiff, d);
    if (along != 0 && length > 1e-5f) wall->setBreakpointRatio(wall->breakpointRatio() + along / length);
    wallElement->SetNeedUpdate(false);
    return;
  }

  if (state == FingerGestureState::Began) {
    panningWall = wallElement;
    ShowNeighborWallLength(wallElement, true);
    // The attached models are collected once, when the drag begins, and every later step moves
    // that same set.
    CaculateAdsorbElementsMap();
  } else {
    if (state == FingerGestureState::Ended) panningWall.reset();
    ShowNeighborWallLength(wallElement, state != FingerGestureState::Ended);
  }
  // Called before the test for tiny moves, so the delegate sees every state, including an Ended
  // step that moves nothing.
  if (wallPanningAdsorbDelegate) t = wallPanningAdsorbDelegate(this, wall, t, state);
  if (t.magnitude() < kSmallestMove) {
    wallElement->SetNeedUpdate(false);
    return;
  }
  const Vector3 m = MinLimitedWallTranslate(wall, t);
  TranslateWallAtIndex(wall, m);

  int closest = -1;
  const float dist = MinInnerDistanceToOppositeWall(*wall, closest);
  if (dist - kMinWallDistance < -kTolerance) {
    ZentLogger::LogFormat("达到最小距离限制 closest:{0}  distance {1}", closest, dist);
    if (!isValidPolygon()) ZentLogger::LogError("不合法的多边形 " + PointsText(room_->RoomPoints(false)));
    // Taking the step back goes through the same function, so attached models return together with
    // the wall.
    TranslateWallAtIndex(wall, m * -1.0f);
  } else if (isValidPolygon()) {
    // Merging is considered only for a step that was kept, and not on the first one.
    if (state == FingerGestureState::Executing || state == FingerGestureState::Ended)
      if (Zent2DAlertManager* manager = Zent2DAlertManager::sharedInstance()) manager->CheckNeedToMergeWalls(wallElement);
  } else {
    ZentLogger::LogError("不合法的多边形 " + PointsText(room_->RoomPoints(false)));
    TranslateWallAtIndex(wall, m * -1.0f);
  }
  // Also runs when the step was taken back, but not when the move was too small to apply.
  if (wallDidPanDelegate) wallDidPanDelegate(this);
  wallElement->SetNeedUpdate(false);
}

// Shortens a step that brings the wall closer to its nearest opposite wall, using the gap still
// left. Returns the step unchanged when there is no opposite wall or the wall is not getting
// closer, and zero when no room is left. It reads the model but does not change it.
Vector3 RoomController::MinLimitedWallTranslate(const std::shared_ptr<LinearWallModel>& wall, Vector3 t) {
  if (!wall || !room_) return t;
  int closest = -1;
  const float dist = MinInnerDistanceToOppositeWall(*wall, closest);
  if (closest < 0) return t;
  const WallList& walls = room_->linearWalls();
  // One hundredth of the step is enough to show which way the distances change.
  const Vector3 p = t * 0.01f;
  const Vector2 p2 = CommonHelper::ConvertVector3To2(p);
  const Segment2 shifted{wall->segment().a + p2, wall->segment().b + p2};
  const Segment2 other = walls[closest]->segment();
  const Line2 l1 = Line2::FromSegment(shifted);
  const Line2 l2 = walls[closest]->line2();
  // Stays 0 for lines that are not parallel, so a pair like that with a real gap passes the next
  // test and is limited as well.
  float lineDistance = 0;
  if (MathUtils::LineIsParallel(l1, l2)) {
    const Vector2 dir = l1.direction;
    const Vector2 diff = other.a - shifted.a;
    lineDistance = std::abs(dir.x * diff.y - dir.y * diff.x);
  }
  if (!(lineDistance - dist < -kTolerance)) return t;
  // What the gap can still lose before it reaches kMinWallDistance.
  const float left = dist - kMinWallDistance;
  if (left <= kTolerance) return {};
  // A neighbour limits the step only if the probe shortens it and the wall beyond it has
  // practically no length; moving further than the neighbour's own length would turn it around.
  // Otherwise this stays at the largest float and has no effect.
  float g = std::numeric_limits<float>::max();
  auto len2 = [](const LinearWallModel& w) { return w.segment().length(); };
  if (auto pre = room_->TryFindPreWall(wall)) {
    if (auto prePre = room_->TryFindPreWall(pre)) {
      // The probe is tried on a copy, so the room's own wall keeps its end points.
      auto copy = pre->Copy();
      copy->TranslateEndPoint({p.x, 0, p.z});
      if (len2(*copy) < len2(*pre) && len2(*prePre) < 1e-5f) g = len2(*pre);
    }
  }
  if (auto next = room_->TryFindNextWall(wall)) {
    if (auto nextNext = room_->TryFindNextWall(next)) {
      auto copy = next->Copy();
      copy->TranslateStartPoint({p.x, 0, p.z});
      if (len2(*copy) < len2(*next) && len2(*nextNext) < 1e-5f) g = std::min(g, len2(*next));
    }
  }
  if (g - kMinWallDistance <= kTolerance) return {};
  // The direction is kept and the shortest limit wins: a step of 0.5 with 0.2 left becomes 0.2.
  return Normalized(t) * std::min({t.magnitude(), left, g - kMinWallDistance});
}

void RoomController::TranslateElementsAdsorbToWall(const std::shared_ptr<LinearWallModel>& wall, Vector3 translate) {
  auto it = adsorbModelsOfWall_.find(wall.get());
  if (it == adsorbModelsOfWall_.end()) return;
  // A model listed twice for one wall still moves once per step.
  std::set<const InteractableModel*> moved;
  for (const auto& model : it->second)
    if (model && moved.insert(model.get()).second) model->TranslateAndUpdate(translate);
}

void RoomController::TranslateWallAtIndex(const std::shared_ptr<LinearWallModel>& wall, Vector3 translate) {
  if (!room_ || !wall) return;
  const WallList& walls = room_->linearWalls();
  // A wall that has left the room, for instance by being merged during the drag, is ignored, and
  // its attached models stay where they are.
  if (std::find(walls.begin(), walls.end(), wall) == walls.end()) return;
  TranslateElementsAdsorbToWall(wall, translate);
  room_->TranslateWall(wall, translate);
  SetNeedUpdate(false);
}

void RoomController::ShowNeighborWallLength(WallElement* wallElement, bool show) {
  const size_t n = wallElements_.size();
  // With fewer than four walls every other wall gets its hint switched. Otherwise only the two
  // neighbours do, counted round the ring: for wall 0 of 4 these are walls 3 and 1.
  if (n < 4) {
    for (const auto& e : wallElements_)
      if (e && e.get() != wallElement)
        if (WallLengthHintView* hint = e->wallLengthHintView()) hint->ShowView(show);
    return;
  }
  for (size_t i = 0; i < n; ++i) {
    if (wallElements_[i].get() != wallElement) continue;
    for (size_t j : {(i + n - 1) % n, (i + 1) % n})
      if (WallElement* e = wallElements_[j].get())
        if (WallLengthHintView* hint = e->wallLengthHintView()) hint->gameObject().SetActive(show);
    return;
  }
}

// ---- Walls under a screen point

namespace CommonHelper {

// Finds the target by address and passes the segments on with the wall thickness. Returns -1, with
// closestIndex at -1, when the wall is not in the room.
float MinInnerDistanceToOppositeWall(const LinearWallModel& targetWall, const RoomModel& room, int& closestIndex) {
  closestIndex = -1;
  const WallList& walls = room.linearWalls();
  int target = -1;
  std::vector<Segment2> segments;
  segments.reserve(walls.size());
  for (size_t i = 0; i < walls.size(); ++i) {
    if (walls[i].get() == &targetWall && target < 0) target = static_cast<int>(i);
    // An empty entry keeps its place as a zero segment, so closestIndex can be used directly on
    // the room's wall list.
    segments.push_back(walls[i] ? walls[i]->segment() : Segment2{});
  }
  if (target < 0) return -1;
  return MinInnerDistanceToOppositeWall(std::span<const Segment2>(segments), target, closestIndex, IPlanController::wall3DThickness);
}

// Casts a ray through the screen point and keeps the hits on wall elements owned by one of the
// given rooms. Without penetrate only the single hit of the plain raycast counts, so anything else
// in front of a wall hides it.
std::vector<ClickedWallResult> FindClickedWallsInRooms(Vector2 clickPoint, const std::vector<RoomController*>& rooms,
                                                       const engine::Camera& camera, bool penetrate) {
  std::vector<ClickedWallResult> out;
  const engine::Ray ray = camera.ScreenPointToRay({clickPoint.x, clickPoint.y, 0});
  engine::Scene& scene = camera.scene();
  std::vector<engine::RaycastHit> hits;
  if (penetrate) {
    hits = engine::Physics::RaycastAll(scene, ray);
  } else {
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(scene, ray, hit)) hits.push_back(hit);
  }
  for (const engine::RaycastHit& hit : hits) {
    WallElement* element = hit.collider ? hit.collider->gameObject().GetComponent<WallElement>() : nullptr;
    if (!element) continue;
    for (RoomController* room : rooms) {
      if (!room) continue;
      const auto& list = room->WallElements();
      if (std::none_of(list.begin(), list.end(), [&](const auto& e) { return e.get() == element; })) continue;
      out.push_back({room->room(), room, element->wall(), element});
      // An element is credited to the first room that lists it, so one hit gives at most one
      // result.
      break;
    }
  }
  return out;
}

std::vector<ClickedWallResult> FindClickedCollinearWallsInRooms(const Segment2& selectWallSegment, Vector2 clickPoint,
                                                                const std::vector<RoomController*>& rooms,
                                                                const engine::Camera& camera) {
  std::vector<ClickedWallResult> out;
  const Line2 selected = Line2::FromSegment(selectWallSegment);
  // The ray goes through everything, so walls of adjoining rooms lying on top of each other are
  // all found.
  for (ClickedWallResult& r : FindClickedWallsInRooms(clickPoint, rooms, camera, true)) {
    if (!r.matchedWall) continue;
    const Segment2 s = r.matchedWall->segment();
    // Being parallel is not enough: a wall beside the selected one, on another line, is left out.
    if (MathUtils::LineIsParallel(Line2::FromSegment(s), selected) && MathUtils::TwoSegmentIsCollinear(s, selectWallSegment))
      out.push_back(std::move(r));
  }
  return out;
}

}  // namespace CommonHelper

}  // namespace quill
