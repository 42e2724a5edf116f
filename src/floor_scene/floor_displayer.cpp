/*
 * Turns a floor model into scene elements and keeps them matched to the current view mode and edit
 * target. Refresh parks the existing room, opening and decoration elements in the 2D editor's
 * reuse pool, adds elements for the model's contents again and ends with one layout pass.
 * LayoutChildren rebuilds the 3D walls and openings when the view is 3D, then sets how the
 * elements show, dim and take selection. The plan controller supplies the mode, the cameras, the
 * change events and the editor that owns the pool; it may be absent, so it is tested for null
 * before use.
 */
#include "floor_scene/floor_displayer.h"

#include <cmath>
#include <cstdlib>

#include "engine/base/clock.h"
#include "engine/base/format.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "floor_scene/decoration_element.h"
#include "floor_scene/device_element.h"
#include "floor_scene/length_hints.h"
#include "floor_scene/selection_frames.h"
#include "floor_scene/wall_element.h"
#include "floor_scene/opening_element.h"
#include "floor_scene/room_controller.h"
#include "geometry/math_utils.h"
#include "geometry/scene_helpers.h"
#include "host/analytics.h"
#include "host/multi_platform_api.h"
#include "resources/resource_getter.h"
#include "services/zent_logger.h"

namespace quill {

using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr const char* kRoomPoolKey = "room";  // as the room operations park rooms

// A room element before it is parked by a rebuild: its models let go first (so that the
// selection taken off below never reaches them: the same floor may be built again from them),
// then the room and its walls deselected without telling the floor (the delegates are dropped;
// the floor sets them again when it takes the element back), and its outline cleared.
void ResetRoomForPool(RoomController& element) {
  element.wallSelectDidChangedDelegate = nullptr;
  element.panGestureHandleDelegate = nullptr;
  element.wallDidPanDelegate = nullptr;
  // The binding is cleared only while it still names this element; a room already bound to another
  // element keeps that one.
  if (const std::shared_ptr<RoomModel> room = element.room();
      room && room->bindingElement().get() == static_cast<ModelElement*>(&element))
    room->bindingElement() = {};
  element.setRoomModelWithoutUpdate(nullptr);
  for (const auto& wall : element.WallElements())
    if (wall) wall->setWall(nullptr);
  for (const auto& wall : element.WallElements())
    if (wall) wall->setIsSelected(false);
  element.setIsSelected(false);
  element.isFurnitureSelected = false;
  element.clearSegment();
}

}  // namespace

Stopwatch::Stopwatch() : start_(engine::GetClock().Seconds()) {}
int64_t Stopwatch::ElapsedMilliseconds() const {
  return static_cast<int64_t>(std::llround((engine::GetClock().Seconds() - start_) * 1000.0));
}

// Null until RefreshFloorSizeHint has made the hint objects, and also when the template carries no
// RoomLengthHintView.
RoomLengthHintView* FloorDisplayer::floorWidthHintView() const {
  return widthHint_ ? widthHint_->GetComponent<RoomLengthHintView>() : nullptr;
}
RoomLengthHintView* FloorDisplayer::floorHeightHintView() const {
  return heightHint_ ? heightHint_->GetComponent<RoomLengthHintView>() : nullptr;
}

// ---- Life

void FloorDisplayer::Awake() {
  roomTemplate_ = ResourceGetter::RoomTemplate().Load();
  lengthHintTemplate_ = ResourceGetter::RoomLengthHintView().Load();
  roomControllers_.clear();
  opening3DObjects_.clear();
}

void FloorDisplayer::OnEnable() {
  // Icons were left as they were while the floor was hidden.
  if (didStarted_) UpdateDeviceIconTransform();
  // The zoom handler lives from enable to disable, so a hidden floor does not redo its size hints
  // on every zoom step. The floor enabled or started last becomes the current one.
  if (IPlanController* c = IPlanController::instance()) {
    zoomHandle_ = c->onFloor2DScaleChangedAction.Add([this](float scale) { RefreshFloorSizeHintLineWidth(scale); });
  }
  curFloorDisplayer_ = this;
}

void FloorDisplayer::OnDisable() {
  if (IPlanController* c = IPlanController::instance()) c->onFloor2DScaleChangedAction.Remove(zoomHandle_);
  zoomHandle_ = 0;
}

void FloorDisplayer::Start() {
  // Set before the build: from here on OnEnable repositions the icons and ReloadFlooar rebuilds at
  // once instead of only storing the model.
  didStarted_ = true;
  Refresh(startFromRobotMap);
  // The robot map import applies to the first build only; later rebuilds pass false, so furniture
  // the user has since moved is not snapped again.
  startFromRobotMap = false;
  if (IPlanController* c = IPlanController::instance()) {
    // Unlike the zoom handler, the quality and camera handlers stay registered while the floor is
    // disabled, and OnDestroy removes them. OnEnable also repositions the icons, which covers the
    // time the floor was hidden.
    qualityHandle_ = c->onRenderQualityChangedAction.Add([this](RenderQualityLevel level) { OnRenderQualityChanged(level); });
  }
  if (IPlanController* c = IPlanController::instance()) {
    if (IFreeCamera* camera = c->freeCamera())
      cameraHandle_ = camera->CameraChangeAction.Add([this] { UpdateDeviceIconTransform(); });
  }
  curFloorDisplayer_ = this;
  deviceIconSize = getDeviceIconSizeByCache();
  ReportEditQuit();
}

void FloorDisplayer::Update() {
  // With the flag off, icons are repositioned on camera changes and on enable rather than every
  // frame.
  if (UpdateIconPerFreame) UpdateDeviceIconTransform();
}

void FloorDisplayer::OnDestroy() {
  roomTemplate_ = nullptr;
  lengthHintTemplate_ = nullptr;
  // Releasing unreferenced assets is a no-op: assets here are reference-counted.
  if (IPlanController* c = IPlanController::instance()) {
    // The handlers capture this object, so they must be gone before it is; a later event would
    // otherwise call into a destroyed floor.
    c->onRenderQualityChangedAction.Remove(qualityHandle_);
    if (IFreeCamera* camera = c->freeCamera()) camera->CameraChangeAction.Remove(cameraHandle_);
  }
  qualityHandle_ = cameraHandle_ = 0;
}

// Reports how long ago the editor was left, if it holds a time stamp for that. The stamp is
// cleared at the end even when no event API is there, so one stamp gives at most one event.
void FloorDisplayer::ReportEditQuit() {
  IPlanController* c = IPlanController::instance();
  IPlanEditor* editor = c ? c->CurrentFloor2DEditor() : nullptr;
  if (!editor) return;
  std::optional<int64_t>& left = editor->LeaveEditorTimeSpan();
  if (!left) return;
  const engine::Clock& clock = engine::GetClock();
  // The clock is shifted to local time to compare with a stamp taken the same way: an offset of
  // 3600 s adds 3600000 ms. The absolute value keeps the reported time from being negative if the
  // clock was set back.
  const int64_t now = clock.UnixMillis() + clock.LocalOffsetSeconds() * 1000;
  const int64_t time = std::llabs(now - *left);
  if (const auto events = MultiPlatformApiFactory::GetEngineBaseEventApi()) {
    const EditTarget t = c->editTarget();
    const char* page = t == EditTarget::Floor ? "floor_plan" : t == EditTarget::Decoration ? "furniture" : "device";
    const AnalyticsDict parameters = {{"page", std::string(page)}, {"btn", std::string("quit")}, {"time", time}};
    events->ZentFIRAnalyticsQuill("3D_Dashboard", "btn_click_edit", parameters);
  }
  left.reset();
}

// ---- Builds

void FloorDisplayer::Refresh(bool fromRobotMap) {
  // Without a model nothing is parked or destroyed, so the elements of the last build stay.
  if (!floor) return;
  const Stopwatch watch;
  // The elements go to the reuse pool and come back out of it below, bound to the floor's models
  // as new ones would be: a rebuild (every undo or redo of a floor edit) makes and destroys
  // nothing it can reuse. Each element is cut off from this floor before its selection is taken
  // off, so parking sends no selection notice: the elements leave as silently as destroyed ones
  // would, and come back unselected, as new ones do. 3D door and window models are destroyed.
  for (const auto& room : std::vector(roomControllers_)) {
    // The loops here walk copies of the lists, so a call inside them that adds or removes entries
    // cannot break the iteration.
    RoomController* element = room.get();
    if (!element) continue;
    DisconnectRoom(element);
    ResetRoomForPool(*element);
    StorageElement(kRoomPoolKey, &element->gameObject());
  }
  roomControllers_.clear();
  roomSelectHandles_.clear();
  for (const auto& e : std::vector(openingElements_)) {
    if (!e) continue;
    DisconnectSelection(e.get());
    e->setIsSelected(false);
    // The pool key is the model's prefab ID for openings and its name for decorations, so the key
    // must be read while the element still holds its model.
    StorageElement(e->opening() ? e->opening()->prefabID() : std::string(), &e->gameObject());
  }
  openingElements_.clear();
  for (const auto& e : std::vector(decorationElements_)) {
    if (!e) continue;
    DisconnectSelection(e.get());
    e->setIsSelected(false);
    StorageElement(e->decoration() ? e->decoration()->name() : std::string(), &e->gameObject());
  }
  decorationElements_.clear();
  decorationObjects_.clear();
  for (const auto& o : opening3DObjects_) engine::DestroyUniversal(o);
  opening3DObjects_.clear();
  // Rooms come first: the size hint just below measures the room elements' floor points, so it
  // would have nothing to measure before they exist.
  for (const auto& room : std::vector(floor->rooms)) AddRoom(room, false);
  RefreshSelectPriority();
  RefreshFloorSizeHint();
  for (const auto& opening : std::vector(floor->openings)) AddOpening(opening, false);
  IPlanController* c = IPlanController::instance();
  for (const auto& item : std::vector(floor->decorations)) {
    DecorationElement* element = AddDecoration(item, false, false, false);
    if (!element || !fromRobotMap) continue;
    // A floor just imported from a robot map: its furniture snaps and finds its room once.
    element->updateForRobot();
    // Passing Ended with a zero vector runs the controller's end-of-drag handling without a drag
    // having taken place.
    if (c) c->MoveDecorationElement(element, FingerGestureState::Ended, Vector3());
    clearFurnitureSelectedRoom();
  }
  CreateAllDevicesInFloor();
  ZentLogger::LogFormat("{0}{1} after add children floor cost :{2}", TAG, floor->name, watch.ElapsedMilliseconds());
  // Layout runs once, after all kinds of element exist, because it is what gives each its
  // selectable state, its dimming and its visibility for the current mode.
  LayoutChildren();
  ZentLogger::LogFormat("{0}{1} after layout floor cost :{2}", TAG, floor->name, watch.ElapsedMilliseconds());
}

void FloorDisplayer::ReloadFlooar(std::shared_ptr<FloorModel> floorModel) {
  floor = std::move(floorModel);
  // Before Start the model is only stored; Start then builds from it, so the floor is not built
  // twice.
  if (didStarted_) Refresh(false);
}

void FloorDisplayer::ReloadOpeningDecorationSceneObject(bool isOpening, std::shared_ptr<FloorModel> floorModel) {
  // Compared before the member is overwritten below. The test is on the pointer, so a newly parsed
  // floor with equal content still counts as different.
  const bool sameFloor = floorModel == floor;
  floor = std::move(floorModel);
  if (!sameFloor) {
    // Undo and redo parse a new floor: every element must bind to its models.
    Refresh(false);
    return;
  }
  // For the same floor only the edited kind is rebuilt, and rooms and the other kind keep their
  // elements. The 3D opening models destroyed here are made again by the next LayoutChildren in
  // 3D.
  if (isOpening) {
    ParkOpenings();
    Destroy3dOpenings();
    for (const auto& opening : std::vector(floor->openings)) AddOpening(opening, false);
  } else {
    ParkDecorations();
    for (const auto& item : std::vector(floor->decorations)) AddDecoration(item, false, false, false);
  }
}

// Destroys the elements outright instead of parking them, so a later build cannot get these back
// from the pool. The floor model itself is not touched.
void FloorDisplayer::ClearChildrenSceneObject() {
  for (const auto& room : roomControllers_)
    if (room) engine::DestroyUniversal(&room->gameObject());
  for (const auto& e : openingElements_)
    if (e) engine::DestroyUniversal(&e->gameObject());
  for (const auto& o : decorationObjects_) engine::DestroyUniversal(o);
  roomSelectHandles_.clear();
  selectHandles_.clear();
  openingElements_.clear();
  decorationElements_.clear();
  decorationObjects_.clear();
  for (const auto& o : opening3DObjects_) engine::DestroyUniversal(o);
  roomControllers_.clear();
  opening3DObjects_.clear();
}

// ---- Relayout

void FloorDisplayer::LayoutChildren() {
  // Destroyed in both modes: a switch to 2D must drop the 3D models, and another 3D pass would
  // otherwise leave a second set on top of the first.
  Destroy3dOpenings();
  IPlanController* c = IPlanController::instance();
  if (c && c->is3D()) {
    const Stopwatch watch;
    LayoutWallFull3D();
    ZentLogger::LogFormat("TAG{0} LayoutWallFull3D floor cost :{1}", floor ? floor->name : std::string(),
                          watch.ElapsedMilliseconds());
    Generate3DDoorWindows(CaculateOpeningsOfFloor());
  }
  LayoutChildrenElements();
  RefreshFloorSizeHint();
}

// Brings existing elements in line with the view mode and edit target without adding or parking
// any. One kind is selectable at a time, and in 2D openings, devices and decorations outside the
// edited kind dim to 0.4.
void FloorDisplayer::LayoutChildrenElements() {
  IPlanController* c = IPlanController::instance();
  if (!c) return;
  const bool is3D = c->is3D();
  const EditTarget t = c->editTarget();
  const Stopwatch watch;
  if (fullWall3D_) fullWall3D_->SetActive(is3D);
  for (const auto& room : roomControllers_) {
    if (!room) continue;
    room->editTarget = t;
    room->setCanSelect(t == EditTarget::Floor);
    room->SetNeedUpdate(true);
  }
  const bool is2D = !is3D;
  for (const auto& e : openingElements_) {
    if (!e) continue;
    // The flat opening symbols belong to the plan; in 3D the models made by Generate3DDoorWindows
    // stand in their place.
    e->gameObject().SetActive(is2D);
    e->setCanSelect(t == EditTarget::Floor);
    // With the device target in 2D an opening is not selectable and gets 0.4; in 3D, or with the
    // floor target, it gets 1.
    const float alpha = !e->canSelect() && is2D ? 0.4f : 1.0f;
    if (e->lineView) {
      // With a wall mask only the side images and the arcs dim; the mask stays opaque.
      SetWithCanvasGroupAlpha(&e->gameObject(), 1);
      for (int i = 0; i < 3; ++i)
        if (auto* image = e->sideImage(i)) SetWithCanvasGroupAlpha(&image->gameObject(), alpha);
      for (int i = 0; i < 2; ++i)
        if (auto* curve = e->curve(i)) SetWithCanvasGroupAlpha(&curve->gameObject(), alpha);
    } else {
      SetWithCanvasGroupAlpha(&e->gameObject(), alpha);
    }
    e->SetNeedUpdate(true);
  }
  for (const auto& e : deviceElements_) {
    if (!e) continue;
    // Devices need 2D as well as their edit target to be selectable, unlike the other kinds, which
    // go by the target alone.
    e->setCanSelect(t == EditTarget::Device && is2D);
    e->OnPreviewModeChanged(c->previewMode());
    // While devices are edited their icons always show; under another target they show only if the
    // controller reports is3DInteractable.
    e->SetDeviceActive(t == EditTarget::Device ? true : c->is3DInteractable());
    SetWithCanvasGroupAlpha(&e->gameObject(), !e->canSelect() && is2D ? 0.4f : 1.0f);
    e->SetNeedUpdate(true);
  }
  for (const auto& e : decorationElements_) {
    if (!e) continue;
    e->setCanSelect(t == EditTarget::Decoration);
    e->SetDimAlpha(!e->canSelect() && is2D ? 0.4f : 1.0f);
    e->SetNeedUpdate(true);
  }
  ZentLogger::LogFormat("TAG{0} LayoutChildrenElements floor cost :{1}", floor ? floor->name : std::string(),
                        watch.ElapsedMilliseconds());
}

// ---- Size hints

void FloorDisplayer::RefreshFloorSizeHint() {
  IPlanController* c = IPlanController::instance();
  // The two hints are made on the first call that has a template and are reused afterwards. They
  // start hidden, since the code below decides whether they show.
  if (!widthHint_ && lengthHintTemplate_) {
    auto make = [&](const char* name, Vector3 euler) -> SceneObject* {
      SceneObject* o = InstantiateTemplate(lengthHintTemplate_, scene(), &gameObject());
      if (!o) return nullptr;
      o->SetName(name);
      o->transform().SetLocalEulerAngles(euler);
      o->SetActive(false);
      if (auto* hint = o->GetComponent<RoomLengthHintView>()) {
        hint->width_padding = 0.32f;
        hint->length_padding = 0;
        hint->width = 0.24f;
        hint->width_line = c ? c->wall2DLineWidth() : hint->width_line;
      }
      return o;
    };
    widthHint_ = make("FloorWidthHintView", {90, 0, 90});
    heightHint_ = make("FloorHeightHintView", {90, 0, 180});
  }
  RoomLengthHintView* w = floorWidthHintView();
  RoomLengthHintView* h = floorHeightHintView();
  // The hints belong to floor editing in 2D; in any other state they are hidden and not measured.
  if (!c || !c->is2D() || c->editTarget() != EditTarget::Floor) {
    if (widthHint_) widthHint_->SetActive(false);
    if (heightHint_) heightHint_->SetActive(false);
    return;
  }
  // This buffer is shared with calculateShape, so each user clears it before filling it and must
  // not expect its content to last.
  collectedPoints_.clear();
  for (const auto& room : roomControllers_)
    if (room)
      for (const Vector2 p : room->FloorPoints()) collectedPoints_.push_back(p);
  const engine::Vector4 box = MathUtils::GetPoint2dArea(collectedPoints_);
  // An all-zero box means there is nothing to measure, so both hints hide instead of showing a
  // length of 0.
  const bool show = !(box.x == 0 && box.y == 0 && box.z == 0 && box.w == 0);
  if (widthHint_) widthHint_->SetActive(show);
  if (heightHint_) heightHint_->SetActive(show);
  if (w) {
    // The box holds the minimum in x and y and the maximum in z and w. For (-2, -1, 3, 5) the
    // width hint sits at (3, 0, 5) with length 5, and the height hint at (-2, 0, 5) with length 6.
    w->transform().SetLocalPosition({box.z, 0, box.w});
    w->length = box.z - box.x;
    w->SetNeedUpdate();
  }
  if (h) {
    h->transform().SetLocalPosition({box.x, 0, box.w});
    h->length = box.w - box.y;
    h->SetNeedUpdate();
  }
}

void FloorDisplayer::RefreshFloorSizeHintLineWidth(float newScale) {
  (void)newScale;
  // The refresh goes first because it may create the hints whose line widths are set below. Those
  // widths come from the controller, not from the scale passed in.
  RefreshFloorSizeHint();
  IPlanController* c = IPlanController::instance();
  if (!c) return;
  if (auto* w = floorWidthHintView()) w->width_line = c->wall2DLineWidth();
  if (auto* h = floorHeightHintView()) h->width_line = c->wall2DLineWidth();
}

// ---- Shape and camera

void FloorDisplayer::calculateShape() {
  // Measures the model's rooms rather than the room elements, so it works before any element is
  // built. With no points the previous centre, area and size stay as they are.
  collectedPoints_.clear();
  if (floor)
    for (const auto& room : floor->rooms)
      if (room)
        for (const Vector2 p : room->FloorPoints()) collectedPoints_.push_back(p);
  if (!collectedPoints_.empty()) {
    const Vector2 centre = MathUtils::GetCenterPosition(collectedPoints_);
    FloorArea = MathUtils::GetPoint2dArea(collectedPoints_);
    // Plan y becomes z in the scene. MaxLen is the diagonal of the area: a 3 by 4 floor gives 5.
    FloorCenter = {centre.x, 0, centre.y};
    FloorSize = {FloorArea.z - FloorArea.x, FloorArea.w - FloorArea.y};
    MaxLen = FloorSize.magnitude();
  }
  ZentLogger::LogFormat(std::string(TAG) + "calculateShape FloorName:{0}, FloorCenter:{1}, FloorArea:{2}",
                        floor ? floor->name : std::string(),
                        engine::Format("({0}, {1}, {2})", FloorCenter.x, FloorCenter.y, FloorCenter.z),
                        engine::Format("({0}, {1}, {2}, {3})", FloorArea.x, FloorArea.y, FloorArea.z, FloorArea.w));
}

void FloorDisplayer::LookAtCenter(bool resetPos) {
  calculateShape();
  // Moving the floor by the negated centre puts its middle at the world origin: a centre of (4, 0,
  // 2) gives the position (-4, 0, -2). A move shorter than 0.00001 is skipped, but the camera is
  // told of the floor either way.
  const Vector3 target = -FloorCenter;
  if ((transform().position() - target).sqrMagnitude() >= 1e-10f) transform().SetPosition(target);
  IPlanController* c = IPlanController::instance();
  if (IFreeCamera* camera = c ? c->freeCamera() : nullptr) camera->SetFloor(this, resetPos);
}

engine::Camera* FloorDisplayer::GetCamera2D() const {
  IPlanController* c = IPlanController::instance();
  return c ? c->camera2D() : nullptr;
}

// Returns the zero vector when the camera or grid plane is missing or the ray misses, which a
// caller cannot tell from a true hit at the origin. On a view 1000 pixels wide, a lens shift of
// 0.1 in x aims the ray at pixel 600.
Vector3 FloorDisplayer::screenCenterInWorld() const {
  engine::Camera* camera = GetCamera2D();
  engine::MeshCollider* plane = fullScreenGridPlaneMeshCollider.get();
  if (!camera || !plane) return {};
  // The middle of what the camera frames: its view axis, which a lens shift moves off the screen's
  // middle to the part of the screen the editor's chrome leaves the plan.
  const engine::Ray ray = camera->ScreenPointToRay(Vector2{camera->pixelWidth() * (0.5f + camera->lensShift.x),
                                                           camera->pixelHeight() * (0.5f + camera->lensShift.y)});
  engine::RaycastHit hit;
  if (!plane->Raycast(ray, hit)) return {};
  return {hit.point.x, 0, hit.point.z};
}

Vector3 FloorDisplayer::ModelToWorld(Vector3 model) const { return transform().TransformPoint(model); }

Vector3 FloorDisplayer::WorldToModel(Vector3 world) const { return transform().InverseTransformPoint(world); }

// Plan points travel as (x, 0, y) and come back from x and z, so the height is dropped. The result
// follows the floor's current transform, which LookAtCenter changes.
Vector2 FloorDisplayer::ModelToWorld(Vector2 model) const {
  const Vector3 w = ModelToWorld(Vector3{model.x, 0, model.y});
  return {w.x, w.z};
}

Vector2 FloorDisplayer::WorldToModel(Vector2 world) const {
  const Vector3 m = WorldToModel(Vector3{world.x, 0, world.y});
  return {m.x, m.z};
}

// ---- Reuse pool

void FloorDisplayer::StorageElement(const std::string& name, SceneObject* object) {
  IPlanController* c = IPlanController::instance();
  IPlanEditor* editor = c ? c->CurrentFloor2DEditor() : nullptr;
  if (!object) return;
  if (!editor) {
    // No editor to park it with: it goes away.
    engine::DestroyUniversal(object);
    return;
  }
  // The editor's pool keeps a list per name, made on first use. The position is reset only after
  // the new parent is set, because it is relative to that parent.
  editor->storageSceneObjects()[name].push_back(object);
  object->SetParent(editor->storageArea(), true);
  object->transform().SetLocalPosition({});
  object->SetActive(false);
}

// Tells whether GetStorageElement would find a living object under the name. It removes nothing,
// and looking up with find avoids adding an empty list for an unknown name.
bool FloorDisplayer::CanGetStorageElement(const std::string& name) const {
  IPlanController* c = IPlanController::instance();
  IPlanEditor* editor = c ? c->CurrentFloor2DEditor() : nullptr;
  if (!editor) return false;
  auto& pool = editor->storageSceneObjects();
  const auto it = pool.find(name);
  if (it == pool.end()) return false;
  for (const auto& o : it->second)
    if (o) return true;
  return false;
}

// Hands out the longest-parked living object of that name, made active and placed under this
// floor, or null when there is none. The caller still has to bind it to a model.
SceneObject* FloorDisplayer::GetStorageElement(const std::string& name) {
  IPlanController* c = IPlanController::instance();
  IPlanEditor* editor = c ? c->CurrentFloor2DEditor() : nullptr;
  if (!editor) return nullptr;
  auto& pool = editor->storageSceneObjects();
  const auto it = pool.find(name);
  if (it == pool.end()) return nullptr;
  // Entries destroyed while parked read null: skip them.
  while (!it->second.empty()) {
    SceneObject* o = it->second.front().get();
    // Taken off the list before the null test, so destroyed entries are dropped on the way and the
    // loop always comes to an end.
    it->second.erase(it->second.begin());
    if (!o) continue;
    o->SetActive(true);
    o->SetParent(&gameObject(), true);
    return o;
  }
  return nullptr;
}

}  // namespace quill
