/*
 * Keeps one wall's touch prism, pan icon, length hints, split tools and merge alert in step with
 * the wall model it holds. The child objects are looked up once and kept as references that may be
 * null, so each use checks them. An update copies the model's selection, refreshes the touch prism
 * and then lays out the children. Selection changes and the split menu's cancel go the other way:
 * they write to the model, tell the outside delegates and request an update.
 */
#include "floor_scene/wall_element.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/scene.h"
#include "floor_scene/floor_displayer.h"
#include "floor_scene/length_hints.h"
#include "floor_scene/merge_walls.h"
#include "floor_scene/zent_2d_alert.h"
#include "geometry/common_helper.h"

namespace quill {

using engine::Vector3;

namespace {
IPlanController* Ctrl() { return IPlanController::instance(); }
// Falls back to 0.02 while there is no controller.
float LineWidth() { return Ctrl() ? Ctrl()->wall2DLineWidth() : 0.02f; }
}  // namespace

// The sign is flipped because a positive yaw turns x towards negative z: d = (0, 0, 1) gives -90.
// Directions shorter than 1e-5 on the floor count as zero.
float WallElement::YawOnto(Vector3 d) {
  if (d.x * d.x + d.z * d.z < 1e-10f) return 0;
  return -std::atan2(d.z, d.x) * engine::Mathf::Rad2Deg;
}

engine::Quaternion WallElement::TurnXOnto(Vector3 d) { return engine::Quaternion::Euler(0, YawOnto(d), 0); }

void WallElement::setWall(std::shared_ptr<LinearWallModel> wall) {
  // A null wall is accepted: the selection is then left as it was, and the layout methods return
  // early.
  wall_ = std::move(wall);
  if (wall_) setIsSelected(wall_->isSelected());
  SetNeedUpdate(true);
}

Vector3 WallElement::WallCenter() const { return wall_ ? (wall_->start() + wall_->end()) * 0.5f : Vector3(); }

// The rectangle lies in the floor plane, so its y and height come from the model's z.
engine::Rect WallElement::GetRect() {
  if (!wall_) return {};
  const engine::Bounds b = wall_->GetBounds();
  return {b.min().x, b.min().z, b.size().x, b.size().z};
}

void WallElement::UpdateColliderMesh() {
  engine::MeshCollider* collider = meshCollider_.get();
  if (!collider) return;
  // Set before the early return, so a wall that can't be selected has its collider switched off
  // while the old mesh stays in place.
  collider->SetEnabled(canSelect());
  if (!canSelect() || !wall_) return;
  const float limit = maxWallColliderMeshDelegate ? maxWallColliderMeshDelegate(*wall_) : std::numeric_limits<float>::max();
  const float screenWidth = Ctrl() ? Ctrl()->ScreenSizeToWorld2D(kColliderScreenWidth) : 1.0f;
  // The least width beats the limit. With a line width of 0.02, a screen width of 0.5 and a limit
  // of 0.3 the result is 0.3; with a limit of 0.05 it is 0.08.
  const float width = std::max(4 * lineWidth_, std::min(screenWidth, limit));
  colliderMeshWidth = width;
  // Most layouts leave the wall where it was: keep the prism built for it.
  if (collider->sharedMesh && collider->sharedMesh == colliderMesh_ && colliderStart_ == wall_->start() &&
      colliderEnd_ == wall_->end() && colliderWidth_ == width)
    return;
  const Vector3 delta = wall_->end() - wall_->start();
  // Height is dropped so the prism is measured along the floor. It covers 95% of this length: a
  // wall 4 long gets a prism of 3.8.
  const float length = Vector3{delta.x, 0, delta.z}.magnitude();
  // The prism's length runs along x, its width across.
  MeshDraft draft = GraphicUtil::CreatePanMeshDraftForWall(0.95f * length, width, 1);
  // Turn before moving: the other order would swing the wall's offset round the origin as well.
  draft.Rotate(TurnXOnto(delta));
  draft.Move(WallCenter());
  auto mesh = draft.ToMesh();
  mesh->name = "Wall-Collider-Mesh";
  collider->sharedMesh = mesh;
  // These four values are what the reuse check above compares; a new input to the prism's shape
  // must be added to both places.
  colliderMesh_ = mesh;
  colliderStart_ = wall_->start();
  colliderEnd_ = wall_->end();
  colliderWidth_ = width;
}

void WallElement::LayoutChildren() {
  if (!wall_) return;
  const Vector3 c = WallCenter();
  const float h = IPlanController::floatingHeight + 0.5f;
  const Vector3 delta = wall_->end() - wall_->start();
  const float length = delta.magnitude();
  // A wall of almost no length gets a zero direction instead of a division by zero.
  const Vector3 d = length > 1e-5f ? delta / length : Vector3();
  // Unlike YawOnto this angle is not negated: a wall along positive z gives 90 here and -90 there.
  const float angle = std::atan2(d.z, d.x) * engine::Mathf::Rad2Deg;

  if (engine::SceneObject* icon = panIconCanvas_.get()) {
    // Without a controller one world unit counts as 100 pixels, so a wall of 0.5 comes to 50 and
    // its icon stays hidden below the minimum of 60.
    const float onScreen = Ctrl() ? Ctrl()->World2DSizeToScreen(length) : length * 100;
    const bool show = onScreen >= kPanIconMinScreenLength && wall_->isPanEnable() && !wall_->isBkPtEditing() &&
                      !wall_->singleSelected;
    icon->SetActive(show);
    // Angles add up (the icon lies flat and turns about the vertical), as Euler degrees.
    icon->transform().SetLocalEulerAngles(panIconCanvasEulerAngles_ + Vector3{0, YawOnto(d), 0} + Vector3{0, 90, 0});
    icon->transform().SetLocalPosition({c.x, h, c.z});
  }
  // The hints and the merge alert are placed in the world; the wall's points are model points.
  const FloorDisplayer* view = gameObject().GetComponentInParent<FloorDisplayer>();
  // The height is put in after the conversion, so h is a world height whatever the view does to y.
  // Without a FloorDisplayer above, model points serve as world points.
  auto world = [view, h](Vector3 p) {
    const Vector3 w = view ? view->ModelToWorld(Vector3{p.x, 0, p.z}) : Vector3{p.x, 0, p.z};
    return Vector3{w.x, h, w.z};
  };
  if (WallLengthHintView* hint = wallLengthHintView_.get())
    hint->QuickSetUIWhenShown(world(c), length, angle, d, world(c));

  if (engine::SceneObject* canvas = breakpointCanvas_.get()) {
    const bool editing = wall_->isBkPtEditing();
    // Must come before the hints are used below, so that they are shown and placed in this same
    // pass.
    if (editing) MakePartHintsIfNeed();
    canvas->SetActive(wall_->canBreakpoint() && editing);
    if (BreakPointMenuController* menu = breakPointMenu_.get()) menu->gameObject().SetActive(editing);
    if (WallLengthHintView* h1 = breakpointLengthHintView1_.get()) h1->gameObject().SetActive(editing);
    if (WallLengthHintView* h2 = breakpointLengthHintView2_.get()) h2->gameObject().SetActive(editing);
    if (editing) {
      const float ratio = wall_->breakpointRatio();
      const Vector3 s = wall_->start(), e = wall_->end();
      // With a ratio of 0.25 on a wall 4 long, the break lies 1 from the start and the two hints
      // read 1 and 3, each centred on its own part.
      const Vector3 b = s + (e - s) * ratio;
      canvas->transform().SetLocalPosition({b.x, h, b.z});
      if (WallLengthHintView* h1 = breakpointLengthHintView1_.get()) {
        const Vector3 mid = (s + b) * 0.5f;
        h1->QuickSetUI(world(s), length * ratio, angle, d, world(mid));
      }
      if (WallLengthHintView* h2 = breakpointLengthHintView2_.get()) {
        const Vector3 mid = (b + e) * 0.5f;
        h2->QuickSetUI(world(b), length * (1 - ratio), angle, d, world(mid));
      }
      if (BreakPointMenuController* menu = breakPointMenu_.get()) menu->RefreshWithWallModel(wall_);
    }
  }

  if (Zent2DAlertManager* manager = Zent2DAlertManager::sharedInstance()) {
    if (!(wall_->isMerging() && wall_->isPanEnable())) {
      manager->ReleaseMergeWallAlert(this);
    } else {
      // Asks only when the alert is missing or belongs to another wall, so repeated layouts don't
      // request it again.
      if (manager->mergingWall() != this || !manager->currentAlert()) manager->GetMergeWallAlert(this);
      // Checked afresh after the request: the alert is moved only if the manager now names this
      // wall.
      if (manager->mergingWall() == this)
        if (Zent2DAlertWithButtons* alert = manager->currentAlert()) alert->SetPosition(world(c) + Vector3{0, 0.1f, 0});
    }
  }
}

void WallElement::LazyUpdate() {
  if (!wall_) return;
  setIsSelected(wall_->isSelected());
  UpdateColliderMesh();
  LayoutChildren();
}

// The scale passed in is ignored; the width is read from the controller. The part hints are null
// until the first split, unless the wall's object already holds them.
void WallElement::RefreshWallSizeHintLineWidth(float) {
  const float w = LineWidth();
  for (auto* hint : {wallLengthHintView_.get(), breakpointLengthHintView1_.get(), breakpointLengthHintView2_.get()})
    if (hint) hint->SetWidthLine(w);
}

void WallElement::OnBreakPointMenuClick(ToolMenu* toolMenu, const ToolMenuItem& clickItem) {
  if (wall_ && clickItem.data == ToolMenuItemType::BreakpointWallCancel) {
    // Editing ends before the delegate runs, so its handler already sees the model out of split
    // mode.
    wall_->setIsBkPtEditing(false);
    SetNeedUpdate(false);
  }
  if (toolMenuClickDelegate) toolMenuClickDelegate(toolMenu, clickItem);
}

void WallElement::SelfSelectDidChange(bool isSelected) {
  if (wall_) {
    // Losing the selection also ends a split in progress.
    if (!isSelected) wall_->setIsBkPtEditing(false);
    wall_->setIsSelected(isSelected);
  }
  if (selectedDidChangeDelegate) selectedDidChangeDelegate(this, isSelected);
  SetNeedUpdate(false);
}

// Both OnEnable and Start call this, and the flag lets only the first call do the work. Children
// added later are not picked up, apart from the part hints made on demand.
void WallElement::FindChildren() {
  if (childrenFound_) return;
  childrenFound_ = true;
  engine::SceneObject& o = gameObject();
  lineWidth_ = LineWidth();
  if (!meshCollider_) meshCollider_ = o.GetComponent<engine::MeshCollider>();
  if (!meshCollider_) meshCollider_ = &o.AddComponent<engine::MeshCollider>();
  // Needs the factor set in Awake. With its fallback of 0.01 the canvas is 0.48 wide.
  const float canvasSize = kCanvasScreenSize * sizeInWorldForScreenPerPixel;
  panIconCanvas_ = o.FindDescendant("PanIconCanvas");
  if (engine::SceneObject* icon = panIconCanvas_.get()) {
    // The icon's original tilt is kept because each layout adds the wall's yaw to it; adding to
    // the current angles would pile up turns.
    panIconCanvasEulerAngles_ = icon->transform().localEulerAngles();
    if (auto* rect = dynamic_cast<engine::RectTransform*>(&icon->transform())) rect->SetSizeDelta({canvasSize, canvasSize});
  }
  breakpointCanvas_ = o.FindDescendant("BreakpointCanvas");
  if (engine::SceneObject* canvas = breakpointCanvas_.get())
    if (auto* rect = dynamic_cast<engine::RectTransform*>(&canvas->transform())) rect->SetSizeDelta({canvasSize, canvasSize});
  auto hintNamed = [&](const char* name) -> WallLengthHintView* {
    engine::SceneObject* child = o.FindDescendant(name);
    WallLengthHintView* hint = child ? child->GetComponent<WallLengthHintView>() : nullptr;
    if (hint) hint->SetWidthLine(LineWidth());
    return hint;
  };
  wallLengthHintView_ = hintNamed("WallLengthHintView");
  breakpointLengthHintView1_ = hintNamed("BreakpointLengthHintView1");
  breakpointLengthHintView2_ = hintNamed("BreakpointLengthHintView2");
  if (engine::SceneObject* menuObject = o.FindDescendant("BreakPointMenuController")) {
    breakPointMenu_ = menuObject->GetComponent<BreakPointMenuController>();
    if (!breakPointMenu_) breakPointMenu_ = &menuObject->AddComponent<BreakPointMenuController>();
    breakPointMenu_->toolMenuClickDelegate = [this](ToolMenu* menu, const ToolMenuItem& item) { OnBreakPointMenuClick(menu, item); };
  }
}

void WallElement::MakePartHintsIfNeed() {
  // One existing hint is enough to skip the build, so hints found among the children are kept.
  if (breakpointLengthHintView1_ || breakpointLengthHintView2_) return;
  const WallPartHintSource* source = gameObject().GetComponent<WallPartHintSource>();
  if (!source || !source->build) return;
  auto make = [&](const char* name) -> WallLengthHintView* {
    engine::SceneObject* object = source->build(scene(), &gameObject());
    if (!object) return nullptr;
    object->SetName(name);
    WallLengthHintView* hint = object->GetComponent<WallLengthHintView>();
    if (hint) hint->SetWidthLine(LineWidth());
    return hint;
  };
  breakpointLengthHintView1_ = make("BreakpointLengthHintView1");
  breakpointLengthHintView2_ = make("BreakpointLengthHintView2");
}

void WallElement::Awake() {
  BaseActionElement::Awake();
  // Has to be set before FindChildren sizes the canvases with it.
  sizeInWorldForScreenPerPixel = Ctrl() ? Ctrl()->InverseTransformScreenSize(transform(), 1) : 0.01f;
}

void WallElement::Start() {
  FindChildren();
  LayoutChildren();
}

void WallElement::OnEnable() {
  BaseActionElement::OnEnable();
  // The touch area exists from the first layout on, so taps find walls before their first frame.
  FindChildren();
  if (IPlanController* c = Ctrl())
    zoomListener_ = c->onFloor2DScaleChangedAction.Add([this](float scale) { RefreshWallSizeHintLineWidth(scale); });
}

void WallElement::OnDisable() {
  BaseActionElement::OnDisable();
  // The listener captures this element, so it is removed on disable and added again on the next
  // enable.
  if (IPlanController* c = Ctrl()) c->onFloor2DScaleChangedAction.Remove(zoomListener_);
  zoomListener_ = 0;
}

void WallElement::OnDestroy() {
  // The alert was requested in this element's name, so it is given back before the element goes
  // away.
  if (Zent2DAlertManager* manager = Zent2DAlertManager::sharedInstance()) manager->ReleaseMergeWallAlert(this);
  BaseActionElement::OnDestroy();
}

}  // namespace quill
