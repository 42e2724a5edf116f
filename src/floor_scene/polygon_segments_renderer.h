// Solid and dashed lines of the 2D plan: wall outlines and door and window marks.
//
// PolygonSegmentsRenderer keeps one child object "Segment-<i>" with a line renderer per segment of
// its list, in the renderer's local space, and redraws only when the list is replaced (on its next
// frame, or at once through UpdateWhenChanged). Child objects are reused from one list to the next;
// surplus ones are destroyed. Every line owns its own copy of the dashed-line material, freed with
// the line, so per-line settings never reach another line.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/material.h"
#include "engine/scene/math.h"
#include "engine/scene/ref.h"
#include "engine/scene/renderers.h"
#include "engine/scene/scene_object.h"

namespace quill {

struct PolygonSegment {
  std::vector<engine::Vector3> points;  // the polyline, in the renderer's local space
  engine::Color color = engine::Color::white;
  float width = 0.1f;       // world units
  float dashLength = 0.1f;  // each dash and each gap, when dashed
  bool isDash = false;
  bool needRaise = false;   // drawn 0.1 above the others
};

// The shader name of the dashed-line material and its properties.
inline constexpr const char* kDashLineShader = "Quill/DashLine";
inline constexpr const char* kDashLengthProperty = "_DashLength";
inline constexpr const char* kDashGapProperty = "_DashGap";
inline constexpr const char* kDashDirProperty = "_DashDir";

// "_DashDir" of a dashed segment: (1, 0, 0, 0) along x, (0, 1, 0, 0) along z, else zero. Segments
// with other than two points get zero, after the log line.
engine::Vector4 DashDirection(const std::vector<engine::Vector3>& points);

class PolygonSegmentsRenderer : public engine::Component {
 public:
  static constexpr float kRaiseHeight = 0.1f;

  // The material the component copies when it starts; unset: the archive's "DashLine"
  // (ResourceManager::CreateDashLineMaterial), or a plain look of the same shader without one.
  std::shared_ptr<const engine::Material> dashLineMaterialTemplate;

  const std::vector<PolygonSegment>& segments() const { return _segments; }
  // Stores the list and marks the component for a redraw on its next frame.
  void SetSegments(std::vector<PolygonSegment> segments);

  // Redraws from the current list now (starting the component first when needed).
  void UpdateWhenChanged();

  // The child objects drawing the lines, object i drawing segment i.
  const std::vector<engine::Ref<engine::SceneObject>>& segmentObjects() const { return _segmentsObjects; }
  bool dirty() const { return _dirty; }
  const std::shared_ptr<engine::Material>& dashLineMaterial() const { return _dashLineMaterial; }

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void EnsureMaterial();

  std::vector<PolygonSegment> _segments;
  std::vector<engine::Ref<engine::SceneObject>> _segmentsObjects;
  bool _dirty = false;
  std::shared_ptr<engine::Material> _dashLineMaterial;
};

}  // namespace quill
