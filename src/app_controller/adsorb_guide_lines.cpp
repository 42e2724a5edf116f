// Snapping guide lines: one long line along each edge of a dragged object that has a partner, and
// the two axis lines through a turning piece of furniture.
#include <algorithm>

#include "app_controller/adsorb_guide_lines.h"
#include "app_controller/app_controller.h"
#include "engine/scene/renderers.h"
#include "engine/scene/scene.h"
#include "floor_scene/floor_displayer.h"
#include "geometry/common_helper.h"
#include "resources/resource_getter.h"
#include "resources/resource_manager.h"
#include "services/zent_logger.h"

namespace quill {

namespace {

constexpr float kGuideLineHeight = 0.2f;

// Long enough to leave any screen: a pixel count used as world units.
float ExtensionLength(const engine::Scene& scene) {
  // On a 1920 x 1080 screen this gives 2 * 1920 = 3840 world units, added at each end of a line.
  return 2.0f * static_cast<float>(std::max(scene.screen.width, scene.screen.height));
}

}  // namespace

void RegisterAppControllerTemplates(engine::TemplateRegistry& registry) {
  registry.Register("AdsorbingLineObject", [](engine::Scene& scene, engine::SceneObject* parent) {
    engine::SceneObject& object = scene.CreateObject("AdsorbingLineObject", parent);
    auto& line = object.AddComponent<engine::LineRenderer>();
    line.useWorldSpace = false;
    line.alignment = engine::LineAlignment::TransformZ;
    object.transform().SetLocalEulerAngles({90, 0, 0});
    object.transform().SetLocalRotation(engine::Quaternion::identity);
    auto material = std::make_shared<engine::Material>("Quill/Unlit");
    material->name = "AdsorbingLine";
    material->renderQueue = engine::render_queue::kTransparent;
    line.SetSharedMaterial(std::move(material));
    return &object;
  });
}

// Entries that no longer hold an object are skipped; the list is then emptied, so a second call in
// a row does nothing.
void AppController::ClearAdsorbingLines() {
  for (auto& line : adsorbingLineGOs_)
    if (line) engine::DestroyUniversal(line);
  adsorbingLineGOs_.clear();
}

namespace {

// A copy of the template under `parent`, its line set from a to b extended both ways.
engine::SceneObject* MakeGuideLine(engine::Scene& scene, engine::SceneObject& parent, const engine::TemplateBuilder& builder,
                                   engine::Vector3 a, engine::Vector3 b, float width) {
  engine::SceneObject* object = builder(scene, &parent);
  if (!object) return nullptr;
  auto* line = object->GetComponentOfKind<engine::LineRenderer>();
  // An object without a line renderer is still returned, so the caller records it and
  // ClearAdsorbingLines can destroy it.
  if (!line) return object;
  const float extension = ExtensionLength(scene);
  // Both heights are levelled before the direction is taken, so the extension runs flat and
  // doesn't climb or sink with the ends.
  a.y = kGuideLineHeight;
  b.y = kGuideLineHeight;
  const engine::Vector3 u = (b - a).normalized();
  // The template's line uses local space; the points set below are world positions, so the copy
  // has to be switched over.
  line->useWorldSpace = true;
  line->startWidth = width;
  line->endWidth = width;
  line->colorGradient = engine::Gradient(ResourceManager::sharedInstance().adsorbLineGradientColors(), {});
  line->SetPositionCount(2);
  // With a at x = 0, b at x = 4 and an extension of 3840, the line runs from x = -3840 to x =
  // 3844.
  line->SetPosition(0, a - u * extension);
  line->SetPosition(1, b + u * extension);
  return object;
}

}  // namespace

void AppController::ShowAdsorbingLines(const std::vector<AdsorbableElementPtr>& adsorbableElements) {
  // The old lines go before the empty check, so passing an empty list is how the guides are taken
  // off the screen.
  ClearAdsorbingLines();
  if (adsorbableElements.empty()) return;
  // Loaded on first use and then kept; after a failed load nothing is drawn and the next call
  // tries again.
  if (!_adsorbingLineTemplate) _adsorbingLineTemplate = ResourceGetter::AdsorbingLineObject().Load();
  if (!_adsorbingLineTemplate) return;
  const float width = wall2DLineWidth();
  // The engine's segments are model coordinates of the current floor; the lines are drawn in world space.
  FloorDisplayer* view = floorDisplayers().empty() ? nullptr : currentDisplayer();
  // Without a floor view the model coordinates are used as world coordinates unchanged.
  auto toWorld = [view](engine::Vector2 p) {
    const engine::Vector3 model = CommonHelper::ConvertVector2To3(p);
    return view ? view->ModelToWorld(model) : model;
  };
  int index = 0;
  for (const auto& element : adsorbableElements) {
    // Only segment elements give a line; other kinds are passed over and don't use up an index in
    // the names.
    const auto* edge = dynamic_cast<const SegmentAdsorbElement*>(element.get());
    if (!edge) continue;
    const Segment2& s = edge->segment();
    engine::SceneObject* object = MakeGuideLine(scene(), gameObject(), *_adsorbingLineTemplate, toWorld(s.a), toWorld(s.b), width);
    if (!object) continue;
    object->SetName("_AdsorbingLine" + std::to_string(index++));
    adsorbingLineGOs_.emplace_back(object);
  }
}

void AppController::ShowAdsorbingLinesForRotation(engine::Vector3 elementCenter) {
  ClearAdsorbingLines();
  if (!_adsorbingLineTemplate) _adsorbingLineTemplate = ResourceGetter::AdsorbingLineObject().Load();
  if (!_adsorbingLineTemplate) return;
  const float width = wall2DLineWidth();
  // The seeds only give a direction, along x and then along z. Their 0.1 length hardly matters,
  // since the extension makes up nearly the whole line.
  for (const engine::Vector3 seed : {engine::Vector3{0.1f, 0, 0}, engine::Vector3{0, 0, 0.1f}}) {
    engine::SceneObject* object = MakeGuideLine(scene(), gameObject(), *_adsorbingLineTemplate, elementCenter, elementCenter + seed, width);
    if (!object) continue;
    object->SetName("_AdsorbingLineHorizon");
    adsorbingLineGOs_.emplace_back(object);
  }
}

}  // namespace quill
