/*
 * Shows one piece of furniture from its DecorationModel and writes the resulting plan footprint
 * and fitted scale back into that model. Instantiate builds the object from a template and binds
 * the two; Start then records the collider and its unscaled size, on which all later sizing rests.
 * LazyUpdate does the layout in a fixed order: pose, view and footprint, then the model's scale
 * and the collider, then the size hints that read the collider. Movement changes the model first,
 * and the scene object follows at the next layout. Selection adds a frame whose handles decide
 * whether a press enlarges or rotates.
 */
#include "floor_scene/decoration_element.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/renderers.h"
#include "geometry/scene_helpers.h"
#include "floor_scene/floor_displayer.h"
#include "floor_scene/length_hints.h"
#include "model/decoration_model.h"
#include "resources/resource_getter.h"
#include "resources/resource_manager.h"
#include "services/zent_logger.h"
#include "ui/style.h"

namespace quill {

using engine::Vector2;
using engine::Vector3;

namespace {
IPlanController* Ctrl() { return IPlanController::instance(); }

// The model's scale holds mirror signs; a zero or broken component (a file written without it)
// would collapse the piece and its collider, so it shows unmirrored along that axis instead.
Vector3 DisplayScale(Vector3 s) {
  // Minus signs survive, so a mirrored -1 stays -1, while 0, NaN and infinity become 1.
  auto fix = [](float v) { return std::isfinite(v) && v != 0 ? v : 1.0f; };
  return {fix(s.x), fix(s.y), fix(s.z)};
}
}  // namespace

DecorationElement::DecorationElement() { setCanSelect(true); }

DecorationElement* DecorationElement::Instantiate(engine::Scene& scene, engine::SceneObject* parent,
                                                  const std::shared_ptr<DecorationModel>& decoration) {
  if (!decoration) return nullptr;
  const std::string& id = decoration->prefabID();
  // An empty ID skips the lookup and goes on as a null builder, so it ends in the same log line
  // and null result as an unknown one.
  const engine::TemplateBuilder* builder = id.empty() ? nullptr : ResourceManager::sharedInstance().Decoration3DTemplateByName(id);
  engine::SceneObject* object = InstantiateTemplate(builder, scene, parent);
  DecorationElement* element = object ? object->GetComponent<DecorationElement>() : nullptr;
  if (!element) {
    ZentLogger::LogErrorFormat("AddDecoration template is null {0}", id);
    // A template without a DecorationElement on its root still made an object; it is removed at
    // once so that no unbound piece stays under the parent.
    if (object) scene.DestroyImmediate(object);
    return nullptr;
  }
  element->setDecorationWithoutUpdate(decoration);
  return element;
}

void DecorationElement::setDecoration(std::shared_ptr<DecorationModel> decoration) {
  setDecorationWithoutUpdate(std::move(decoration));
  SetNeedUpdate(true);
}

void DecorationElement::setDecorationWithoutUpdate(std::shared_ptr<DecorationModel> decoration) {
  _decoration = std::move(decoration);
  // The back reference lets the model reach this element through ModelElement: SetNeedsLayout
  // after a change, OnModelTranslated when it is moved.
  if (_decoration) _decoration->bindingElement() = engine::Ref<ModelElement>(this);
}

void DecorationElement::Awake() {
  BaseActionElement::Awake();
  // World length of one screen pixel, with which UpdateOperateState turns its touch reach from
  // pixels into world units.
  sizeInWorldForScreenPerPixel = Ctrl() ? Ctrl()->InverseTransformScreenSize(transform(), 1) : 0.01f;
}

void DecorationElement::Start() {
  // Set before the calls below, because UpdateForDecoration does nothing until it is true.
  _isStarted = true;
  _boxCollider = gameObject().GetComponent<engine::BoxCollider>();
  // The size must be recorded before any scaling: UpdateScaleSize multiplies it by changedScale
  // each time, and starting from an already scaled size would compound the growth.
  if (engine::BoxCollider* c = _boxCollider.get()) originCollider = c->size;
  UpdateForDecoration();
  // Needs originCollider from above. It only writes changedScale to the model; UpdateScaleSize is
  // what applies it to the mesh and collider.
  TryGetScaleByWidthHeight();
  const RenderQualityLevel q = Ctrl() ? Ctrl()->QualityLevel() : RenderQualityLevel::Medium;
  SetShadowEnable(q == RenderQualityLevel::VeryHigh || q == RenderQualityLevel::VeryHigh_ios);
  themeListener_.Subscribe([this](bool isDark) { UpdatePlanColors(isDark); });
}

void DecorationElement::OnDestroy() {
  // The callback captures this element, so it must not outlive it.
  themeListener_.Unsubscribe();
  BaseActionElement::OnDestroy();
}

namespace {
// The model's parts: the mesh renderers' objects under the model outside its plan drawing.
std::vector<engine::SceneObject*> ModelParts(engine::Transform* model, engine::SceneObject* plan) {
  std::vector<engine::SceneObject*> parts;
  if (!model) return parts;
  // The plan drawing is left out with everything below it. Without a plan drawing, every mesh
  // object below the model counts as a part.
  for (engine::SceneObject* o : model->gameObject().Descendants(true))
    if (o != &model->gameObject() && o != plan && !(plan && o->IsChildOf(plan)) && o->GetComponent<engine::MeshRenderer>())
      parts.push_back(o);
  return parts;
}
}  // namespace

void DecorationElement::ShowPlanDrawing(bool inPlan) {
  // A template without a plan drawing keeps its mesh visible in both views.
  if (!planDrawing) return;
  planDrawing->SetActive(inPlan);
  // The renderers are switched rather than their objects, so whatever else sits on or below a part
  // stays active.
  for (engine::SceneObject* part : ModelParts(modelTransform, planDrawing))
    for (engine::MeshRenderer* r : part->GetComponents<engine::MeshRenderer>()) r->SetEnabled(!inPlan);
}

void DecorationElement::SetDimAlpha(float alpha) {
  // Stored first because UpdatePlanColors multiplies by it: at 0.5 the outline is painted at 0.55
  // * 0.5 = 0.275.
  dimAlpha_ = alpha;
  if (!planDrawing) {
    CommonHelper::SetInChildrenRendererMaterialAlpha(gameObject(), alpha);
    return;
  }
  // The plan drawing is kept apart since its outline and fill have their own alphas, which one
  // common value would overwrite.
  for (engine::SceneObject* part : ModelParts(modelTransform, planDrawing))
    CommonHelper::SetInChildrenRendererMaterialAlpha(*part, alpha);
  UpdatePlanColors(CurrentThemeIsDark());
}

void DecorationElement::UpdatePlanColors(bool isDark) {
  if (!planDrawing) return;
  const engine::Color ink = isSelected() ? style::LightOf(style::Role::Accent) : style::ColorOf(style::Role::Text, isDark);
  auto paint = [&](const char* name, float alpha) {
    engine::SceneObject* o = planDrawing->FindChild(name);
    engine::MeshRenderer* r = o ? o->GetComponent<engine::MeshRenderer>() : nullptr;
    if (r && r->sharedMaterial()) r->sharedMaterial()->SetColor(ink.WithAlpha(alpha * dimAlpha_));
  };
  paint("Outline", kPlanOutlineAlpha);
  paint("Fill", kPlanFillAlpha);
}

void DecorationElement::UpdateForDecoration() {
  if (!_isStarted || !_decoration) return;
  DecorationModel& d = *_decoration;
  transform().SetLocalPosition(d.position);
  transform().SetLocalEulerAngles(d.rotationEuler);
  transform().SetLocalScale(DisplayScale(d.scale));
  if (DecorationSelectBox* box = _selectBox.get()) {
    box->StartUp();
    // Read before the new scale goes in, to detect a mirror flip along z: going from 1 to -1 gives
    // oldZ == -(-1), and the arrows are redrawn. An unchanged scale of 1 does not match.
    const float oldZ = box->transform().localScale().z;
    box->transform().SetLocalScale(d.scale);
    if (oldZ == -d.scale.z) box->UpdateArrowImage();
  }
  // The collider takes part only while furniture is being edited, so the piece does not catch
  // touches meant for other edit targets.
  if (engine::BoxCollider* c = _boxCollider.get()) c->SetEnabled(Ctrl() && Ctrl()->editTarget() == EditTarget::Decoration);
  const bool is3D = Ctrl() && Ctrl()->is3D();
  ShowPlanDrawing(!is3D);
  UpdatePlanColors(CurrentThemeIsDark());
  if (is3D) {
    transform().SetLocalPosition(d.position);
  } else {
    // Seen from above, height decides what covers what: a selected piece is lifted over its
    // neighbours. The footprint uses x and z alone, so the lift does not disturb it.
    transform().SetLocalPosition(d.position + Vector3{0, isSelected() ? 10.0f : 0.1f, 0});
  }
  // Taken after the pose is set, since the collider's bounds follow the current transform.
  d.display2DSegments = GetDisplay2DSegments(true, d.display2DSegments);
  if (DecorationSelectBox* box = _selectBox.get()) box->UpdateHandlePosition(d.rotationEuler.y);
}

void DecorationElement::UpdateScaleSize() {
  if (!_decoration) return;
  DecorationModel& d = *_decoration;
  // A scale shorter than 1e-5 counts as never set and becomes 1 on each axis; otherwise the piece
  // would shrink to nothing.
  if (d.changedScale.sqrMagnitude() < 1e-10f) d.changedScale = Vector3::one;
  if (modelTransform) modelTransform->SetLocalScale(d.changedScale);
  // changedScale is applied to the model child and not to the root, so the root's collider has to
  // be resized alongside: an original width of 2 at scale 1.5 becomes 3. The frame is fitted last,
  // after the new size is in place.
  if (engine::BoxCollider* c = _boxCollider.get()) c->size = Vector3::Scale(d.changedScale, originCollider);
  if (DecorationSelectBox* box = _selectBox.get()) box->updateBox();
}

void DecorationElement::UpdateHandleIcon() {
  DecorationSelectBox* box = _selectBox.get();
  engine::BoxCollider* c = _boxCollider.get();
  if (!box || !c) return;
  if (box->HorizonHintView) {
    // The collider's own size is used, not its world bounds, so the hints show the same lengths
    // however the piece is turned.
    box->HorizonHintView->length = c->size.x;
    box->HorizonHintView->RefreshUI();
  }
  if (box->VerticalHintView) {
    box->VerticalHintView->length = c->size.z;
    box->VerticalHintView->RefreshUI();
  }
}

void DecorationElement::UpdateOperateState(Vector2 clickPosition) {
  // Cleared first, so a press away from both handles, or on an unselected piece, leaves no earlier
  // operation running.
  zoomState = DecorationOperateState::Non;
  DecorationSelectBox* box = _selectBox.get();
  if (!box || !isSelected()) return;
  // With 0.01 world units to a pixel, 32 pixels reach 0.32 units round the handle's centre.
  const float reach = kOperateTouchPixels * sizeInWorldForScreenPerPixel;
  auto near = [&](engine::SceneObject* handle) {
    if (!handle) return false;
    const Vector3 p = handle->transform().position();
    return Vector2::Distance(clickPosition, {p.x, p.z}) < reach;
  };
  // Enlarging is tested first and wins where the two reaches overlap.
  if (near(box->enlargeHandler)) {
    zoomState = DecorationOperateState::EnLarging;
  } else if (near(box->rotationHandler)) {
    zoomState = DecorationOperateState::Rotating;
  }
}

void DecorationElement::updateBackground() {
  if (DecorationSelectBox* box = _selectBox.get()) {
    box->gameObject().SetActive(isSelected());
    box->beSelected(zoomState);
  }
}

void DecorationElement::Translate(Vector3 translate) {
  if (_decoration) _decoration->position += translate;
  SetNeedUpdate(false);
}

// Shifts the stored footprint along with the model without needing a collider or a layout. The
// vertical part of the pan is ignored.
void DecorationElement::translateSegments(Vector3 pan) {
  if (!_decoration) return;
  std::vector<Segment2> moved;
  moved.reserve(_decoration->display2DSegments.size());
  for (const Segment2& s : _decoration->display2DSegments)
    moved.push_back({s.a + Vector2{pan.x, pan.z}, s.b + Vector2{pan.x, pan.z}});
  _decoration->display2DSegments = std::move(moved);
}

void DecorationElement::updateSegmentsForRotate() {
  // Bounds follow the transform at once, so the turned piece's own box is already the new one.
  if (_decoration) _decoration->display2DSegments = GetDisplay2DSegments(true, _decoration->display2DSegments);
}

void DecorationElement::updateForRobot() {
  // This can run before Start has looked up the collider.
  if (!_boxCollider) _boxCollider = gameObject().GetComponent<engine::BoxCollider>();
  if (!_decoration) return;
  const FloorDisplayer* view = gameObject().GetComponentInParent<FloorDisplayer>();
  transform().SetPosition(view ? view->ModelToWorld(_decoration->position) : _decoration->position);
  // Robot maps use the bare box, without the half wall thickness that the editing paths add.
  _decoration->display2DSegments = GetDisplay2DSegments(false, _decoration->display2DSegments);
}

void DecorationElement::SetShadowEnable(bool isEnable) {
  for (engine::MeshRenderer* r : gameObject().GetComponentsInChildren<engine::MeshRenderer>(true))
    r->shadowCastingMode = isEnable ? engine::ShadowCastingMode::On : engine::ShadowCastingMode::Off;
}

engine::Rect DecorationElement::GetRect() {
  // Relies on the corner order of GetDisplay2DSegments: segment 0 starts at the smallest x and z,
  // segment 2 at the largest.
  if (!_decoration || _decoration->display2DSegments.size() < 3) return BaseActionElement::GetRect();
  const Vector2 mn = _decoration->display2DSegments[0].a;
  const Vector2 mx = _decoration->display2DSegments[2].a;
  return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}

std::vector<Segment2> DecorationElement::GetDisplay2DSegments(bool needWallOffset, const std::vector<Segment2>& originList) const {
  engine::BoxCollider* c = _boxCollider.get();
  if (!c) return originList;
  // Half sizes of the box along the world axes: a piece 2 wide and 1 deep has extents 1 and 0.5,
  // and after a quarter turn 0.5 and 1.
  const Vector3 e = c->bounds().extents;
  if (e == Vector3()) return originList;
  float hx = e.x, hz = e.z;
  if (needWallOffset) {
    hx += IPlanController::wall3DThickness / 2;
    hz += IPlanController::wall3DThickness / 2;
  }
  // The footprint is stored with the model: model coordinates.
  const FloorDisplayer* view = gameObject().GetComponentInParent<FloorDisplayer>();
  const Vector3 p = view ? view->WorldToModel(transform().position()) : transform().position();
  const Vector2 c1{p.x - hx, p.z - hz}, c2{p.x + hx, p.z - hz}, c3{p.x + hx, p.z + hz}, c4{p.x - hx, p.z + hz};
  return {{c1, c2}, {c2, c3}, {c3, c4}, {c4, c1}};
}

void DecorationElement::TryGetScaleByWidthHeight() {
  if (!_decoration) return;
  DecorationModel& d = *_decoration;
  const float W = d.widthHeight.x, D = d.widthHeight.y;
  // Zero in either component means there is nothing to fit. Both paths below clear widthHeight, so
  // a fit or its failure happens once.
  if (W == 0 || D == 0) return;
  const Vector3 c = originCollider;
  if (c.x <= 0 || c.y <= 0 || c.z <= 0) {
    ZentLogger::LogError("DecorationElement, no collider size to fit: " + d.prefabID());
    d.widthHeight = {};
    return;
  }
  // x is fitted to the width and z to the depth. Growth stops at kFitMaxScale; shrinking has no
  // limit.
  const float sx = std::min(W / c.x, kFitMaxScale);
  const float sz = std::min(D / c.z, kFitMaxScale);
  float sy;
  // When one side grows and the other shrinks the height is kept. Otherwise it follows the side
  // that changed less: scales 2 and 1.5 give 1.5.
  if ((sx - 1) * (sz - 1) < 0) {
    sy = 1;
  } else {
    sy = std::fabs(sx - 1) > std::fabs(sz - 1) ? sz : sx;
  }
  // Caps the finished height: an original height of 1.6 allows at most 2 / 1.6 = 1.25, so the 1.5
  // above would be cut to 1.25.
  if (sy > kFitMaxHeight / c.y) sy = kFitMaxHeight / c.y;
  d.changedScale = {sx, sy, sz};
  d.widthHeight = {};
}

void DecorationElement::LazyUpdate() {
  if (!_decoration || !_isStarted) return;
  UpdateForDecoration();
  UpdateScaleSize();
  UpdateHandleIcon();
}

void DecorationElement::SelfSelectDidChange(bool selected) {
  // The frame is built at the first selection and afterwards merely shown or hidden, so pieces
  // never selected carry none.
  if (selected && !_selectBox && _decoration) {
    const engine::TemplateBuilder* frameTemplate = ResourceGetter::DecorationSelectBoxLeftTemplate().Load();
    if (engine::SceneObject* frame = InstantiateTemplate(frameTemplate, scene(), &gameObject())) {
      _selectBox = frame->GetComponent<DecorationSelectBox>();
      if (DecorationSelectBox* box = _selectBox.get()) box->alreadyRotateAngle = _decoration->rotationEuler.y;
    }
  }
  if (DecorationSelectBox* box = _selectBox.get()) box->gameObject().SetActive(selected);
  // The plan height and the line colour both depend on the selection, so a layout has to follow.
  SetNeedUpdate(false);
}

}  // namespace quill
