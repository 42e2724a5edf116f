/*
 * Draws a list of polylines as child objects, each with a line renderer and its own material copy.
 * SetSegments only stores the list and raises the dirty flag; the next Update, or a direct call of
 * UpdateWhenChanged, matches the number of children to the list and rewrites every line from its
 * segment. The template material has to exist before a child is made, so EnsureMaterial runs at
 * the start of each redraw as well as in Start.
 */
#include "floor_scene/polygon_segments_renderer.h"

#include <cmath>
#include <string>

#include "engine/scene/scene.h"
#include "resources/resource_manager.h"
#include "services/zent_logger.h"

namespace quill {

using engine::LineRenderer;
using engine::Material;
using engine::SceneObject;
using engine::Vector3;
using engine::Vector4;

Vector4 DashDirection(const std::vector<Vector3>& points) {
  if (points.size() != 2) {
    ZentLogger::Log("error: segment has more than 2 points, dashline draw error", ZentLogTag::Common);
    return {};
  }
  const Vector3 diff = points[0] - points[1];
  const float length = diff.magnitude();
  // Two points that coincide have no direction; they end up with the zero vector instead of a
  // division by almost zero.
  const Vector3 d = length > 1e-5f ? diff / length : Vector3::zero;
  // The 0.9 limit accepts lines up to about 25 degrees off an axis. A diagonal has 0.71 in both
  // components, fails both tests and gets zero.
  if (std::abs(d.x) > 0.9f) return {1, 0, 0, 0};
  if (std::abs(d.z) > 0.9f) return {0, 1, 0, 0};
  return {};
}

void PolygonSegmentsRenderer::SetSegments(std::vector<PolygonSegment> segments) {
  _segments = std::move(segments);
  _dirty = true;
}

void PolygonSegmentsRenderer::EnsureMaterial() {
  if (_dashLineMaterial) return;
  if (dashLineMaterialTemplate) {
    _dashLineMaterial = std::make_shared<Material>(*dashLineMaterialTemplate);
  } else if (auto fromArchive = ResourceManager::sharedInstance().CreateDashLineMaterial()) {
    _dashLineMaterial = std::move(fromArchive);
  } else {
    // No archive (tests, a broken install): the same shader with its plain defaults.
    _dashLineMaterial = std::make_shared<Material>(kDashLineShader);
    _dashLineMaterial->name = "DashLine";
    // The higher queue number draws these lines after ordinary transparent surfaces.
    _dashLineMaterial->renderQueue = engine::render_queue::kTransparent + 100;
  }
}

void PolygonSegmentsRenderer::Start() { EnsureMaterial(); }

void PolygonSegmentsRenderer::Update() {
  if (!_dirty) return;
  UpdateWhenChanged();
}

void PolygonSegmentsRenderer::UpdateWhenChanged() {
  EnsureMaterial();
  // Cleared before the work, so a direct call also spares the redraw that the next Update would
  // do.
  _dirty = false;
  const size_t n = _segments.size();
  // Dead entries (a child destroyed by someone else) are dropped, then surplus ones go.
  std::erase_if(_segmentsObjects, [](const auto& ref) { return !ref || ref->destroyPending(); });
  while (_segmentsObjects.size() > n) {
    engine::DestroyUniversal(_segmentsObjects.back());
    _segmentsObjects.pop_back();
  }
  for (size_t i = _segmentsObjects.size(); i < n; ++i) {
    SceneObject& child = scene().CreateObject("Segment-" + std::to_string(i), &gameObject());
    child.transform().SetLocalPosition(Vector3::zero);
    LineRenderer& line = child.AddComponent<LineRenderer>();
    // The line's own copy: it lives and dies with the line.
    line.SetSharedMaterial(std::make_shared<Material>(*_dashLineMaterial));
    _segmentsObjects.emplace_back(&child);
  }
  for (size_t i = 0; i < n; ++i) {
    const PolygonSegment& segment = _segments[i];
    SceneObject& child = *_segmentsObjects[i];
    LineRenderer* line = child.GetComponent<LineRenderer>();
    // A reused child may have lost its renderer, so the component is looked up again and added
    // when absent.
    if (!line) line = &child.AddComponent<LineRenderer>();
    line->startWidth = line->endWidth = segment.width;
    line->startColor = line->endColor = segment.color;
    line->useWorldSpace = false;
    line->numCapVertices = 5;
    line->widthMultiplier = 1;
    // The line's shared material is its own copy (made above), so it is edited in place.
    if (!line->sharedMaterial()) line->SetSharedMaterial(std::make_shared<Material>(*_dashLineMaterial));
    Material& material = *line->sharedMaterial();
    if (segment.isDash) {
      material.SetFloat(kDashLengthProperty, segment.dashLength);
      // The gap equals the dash: a dashLength of 0.16 repeats every 0.32.
      material.SetFloat(kDashGapProperty, segment.dashLength);
      material.SetVector(kDashDirProperty, DashDirection(segment.points));
      line->textureMode = engine::LineTextureMode::Tile;
    } else {
      material.SetFloat(kDashLengthProperty, 1);
      // A gap of zero leaves an unbroken line, which also undoes the dashes of a reused child.
      material.SetFloat(kDashGapProperty, 0);
      line->textureMode = engine::LineTextureMode::Stretch;
    }
    material.SetColor(segment.color);
    line->positions = segment.points;
    // Only the height is set, so a reused child drops back to 0 when its new segment is not
    // raised.
    Vector3 local = child.transform().localPosition();
    local.y = segment.needRaise ? kRaiseHeight : 0;
    child.transform().SetLocalPosition(local);
  }
}

void PolygonSegmentsRenderer::OnDestroy() { _dashLineMaterial.reset(); }

}  // namespace quill
