// The floor view's 3D walls: one mesh for the whole floor with a hole through the wall for every
// door and window, and the 3D door and window models that sit in the holes.
#include <algorithm>

#include "engine/scene/mesh.h"
#include "engine/scene/renderers.h"
#include "engine/scene/scene.h"
#include "floor_scene/floor_displayer.h"
#include "geometry/int_path.h"
#include "geometry/math_utils.h"
#include "model/opening_model.h"
#include "resources/resource_manager.h"
#include "services/zent_logger.h"

namespace quill {

using engine::SceneObject;
using engine::Vector2;

namespace {
// Log text only: two points come out as "(1.000000, 2.000000),(3.000000, 4.000000)", and an empty
// list as an empty string.
std::string PointsText(const std::vector<Vector2>& points) {
  std::string text;
  for (size_t i = 0; i < points.size(); ++i) {
    if (i) text += ",";
    text += "(" + std::to_string(points[i].x) + ", " + std::to_string(points[i].y) + ")";
  }
  return text;
}
}  // namespace

// Makes the wall object on first use; fullWall3D_ is the guard, so later layouts refill the same
// object instead of adding another. The filter and collider added here are the ones
// LayoutWallFull3D looks up to hand over the mesh.
void FloorDisplayer::CreateWallFull3DSceneObjectsIfNeed() {
  if (fullWall3D_) return;
  SceneObject& o = scene().CreateObject("Floor-WallFull3D", &gameObject());
  o.SetLayer(kWallFull3DLayer);
  o.AddComponent<engine::MeshFilter>();
  auto& renderer = o.AddComponent<engine::MeshRenderer>();
  if (auto material = ResourceManager::sharedInstance().wall3dMaterial()) renderer.SetSharedMaterials({material});
  o.AddComponent<engine::MeshCollider>();
  fullWall3D_ = &o;
}

std::vector<std::vector<Vector2>> FloorDisplayer::CaculateAllRoomsUnionWallPath() const {
  std::vector<std::vector<Vector2>> out;
  for (const IntPath& p : UnionRoomWallPaths(RoomWallPaths())) out.push_back(FromIntPath(p));
  return out;
}

// Null controllers are skipped, so an index into the result need not match the index into
// roomControllers_.
std::vector<std::vector<std::vector<Vector2>>> FloorDisplayer::RoomWallPaths() const {
  std::vector<std::vector<std::vector<Vector2>>> rooms;
  for (const auto& r : roomControllers_)
    if (r) rooms.push_back(r->GenerateWallPaths());
  return rooms;
}

// Returns shared pointers, so the openings stay alive while a caller works on the list. Null
// entries are dropped, which lets callers dereference each element unchecked.
std::vector<std::shared_ptr<OpeningModel>> FloorDisplayer::allOpenings() const {
  std::vector<std::shared_ptr<OpeningModel>> out;
  if (!floor) return out;
  for (const auto& o : floor->openings)
    if (o) out.push_back(o);
  return out;
}

// Rebuilds the whole wall mesh: the rooms' paths are united into one band, each opening becomes a
// hole, and the draft made from both replaces the mesh on the single wall object. The object must
// exist before the mesh is set, hence the call on the first line.
void FloorDisplayer::LayoutWallFull3D() {
  CreateWallFull3DSceneObjectsIfNeed();
  const float h = IPlanController::wallsHeight;
  const IntPaths band = UnionRoomWallPaths(RoomWallPaths());
  for (size_t i = 0; i < band.size(); ++i) {
    const std::vector<Vector2> points = FromIntPath(band[i]);
    ZentLogger::LogFormat(std::string(TAG) + "add path {0} isClockwise:{1} ", PointsText(points), MathUtils::IsClockwise(points));
  }
  const std::string name = floor ? floor->name : std::string();
  const Stopwatch watch;
  ZentLogger::LogFormat("{0}{1} Union OpeningHoleMesh cost :{2}", TAG, name, watch.ElapsedMilliseconds());
  std::vector<WallHole> holes;
  // Without rooms or without a band there is no wall to cut, so the hole list stays empty.
  if (!roomControllers_.empty() && !band.empty())
    for (const auto& o : allOpenings()) holes.push_back(WallHoleOf(*o));
  const MeshDraft draft = HoledWallDraft(band, holes, IPlanController::wall3DThickness, h);
  ZentLogger::LogFormat("{0}{1} after Subtraction OpeningHoleMesh cost :{2}", TAG, name, watch.ElapsedMilliseconds());
  std::shared_ptr<engine::Mesh> mesh = draft.ToMesh();
  SafelySetSharedMesh(fullWall3D_.get(), mesh);
  // The collider takes its mesh from the filter, so this has to follow SafelySetSharedMesh;
  // otherwise picking would go on using the previous walls.
  if (auto* collider = fullWall3D_->GetComponent<engine::MeshCollider>()) {
    if (auto* filter = fullWall3D_->GetComponent<engine::MeshFilter>()) collider->sharedMesh = filter->sharedMesh;
  }
}

// A null object or one without a filter leaves everything as it was.
void FloorDisplayer::SafelySetSharedMesh(SceneObject* object, std::shared_ptr<engine::Mesh> mesh) {
  engine::MeshFilter* filter = object ? object->GetComponent<engine::MeshFilter>() : nullptr;
  if (!filter) return;
  // The previous mesh goes when nothing else holds it (meshes are shared by reference).
  filter->sharedMesh = std::move(mesh);
}

void FloorDisplayer::Destroy3dOpenings() {
  // Walks a copy, so the loop stays valid even if destroying an object changes opening3DObjects_.
  const auto objects = opening3DObjects_;
  for (const auto& o : objects) engine::DestroyUniversal(o);
  opening3DObjects_.clear();
}

std::vector<ModelTransformPair> FloorDisplayer::CaculateOpeningsOfFloor() const {
  std::vector<ModelTransformPair> out;
  for (const auto& o : allOpenings()) {
    // The floor's own transform is the fallback for an opening whose parent room is not found.
    engine::Transform* t = &transform();
    if (RoomController* room = FindRoom(o->parentRoom)) t = &room->transform();
    out.emplace_back(o, t);
  }
  return out;
}

// Appends to opening3DObjects_ without emptying it, so a rebuild calls Destroy3dOpenings first or
// the old models stay beside the new ones. Without a controller, an editor or openings nothing is
// made.
void FloorDisplayer::Generate3DDoorWindows(const std::vector<ModelTransformPair>& openingsList) {
  IPlanController* c = IPlanController::instance();
  IPlanEditor* editor = c ? c->CurrentFloor2DEditor() : nullptr;
  if (!editor || openingsList.empty()) return;
  std::vector<IPlanEditor::OpeningPlacement> placements;
  for (const ModelTransformPair& p : openingsList) placements.emplace_back(p.model, p.transform);
  for (SceneObject* o : editor->Create3DDoorWindows(placements))
    if (o) opening3DObjects_.push_back(o);
}

}  // namespace quill
