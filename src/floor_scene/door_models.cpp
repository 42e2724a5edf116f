/*
 * Fits a door's three parts to the opening after the whole model has been scaled along its width.
 * Each Fit measures the parts' world spans before and after rescaling, then shifts the two side
 * parts so that their outer edges return to where they were. A single door keeps the side parts'
 * own width and lets the middle fill the rest; a double door does the reverse.
 */
#include "floor_scene/door_models.h"

#include <cmath>

#include "engine/scene/renderers.h"
#include "services/zent_logger.h"

namespace quill {

using engine::Vector3;

engine::Bounds PartWorldBounds(const engine::Transform& part) {
  bool any = false;
  engine::Bounds out{part.position(), Vector3()};
  for (engine::SceneObject* o : part.gameObject().Descendants(true)) {
    for (engine::MeshRenderer* r : o->GetComponents<engine::MeshRenderer>()) {
      const engine::Bounds b = r->bounds();
      // The first renderer's box replaces the seed, so the part's own position never widens the
      // result.
      if (!any) out = b; else out.Encapsulate(b);
      any = true;
    }
  }
  return out;
}

namespace {

// A part's extent along the width axis.
struct Span {
  float u = 0, h = 0;
  float max() const { return u + h; }
  float min() const { return u - h; }
};

Span SpanOf(const engine::Transform& part, bool horizontal) {
  const engine::Bounds b = PartWorldBounds(part);
  return horizontal ? Span{b.center.x, b.extents.x} : Span{b.center.z, b.extents.z};
}

void ScaleX(engine::Transform& t, float factor) {
  Vector3 s = t.localScale();
  s.x *= factor;
  t.SetLocalScale(s);
}

// Moves a part along its own x by `amount` in its parent's units.
void MoveAlongX(engine::Transform& t, float amount) {
  t.SetLocalPosition(t.localPosition() + t.localRotation() * Vector3{amount, 0, 0});
}

// The root's stretch along the width; 0 when it cannot be fitted.
float Stretch(const engine::Component& c) {
  const float s = c.transform().localScale().x;
  return std::isfinite(s) ? s : 0.0f;
}

}  // namespace

void SingleDoor::Fit() {
  if (fitted_) return;
  // Set before the checks, so a second call can neither retry a failed fit nor shrink the parts
  // twice.
  fitted_ = true;
  if (!middle || !left || !right) {
    ZentLogger::LogError("SingleDoor, parts missing: " + gameObject().name());
    return;
  }
  const float s = Stretch(*this);
  // A zero-width opening gives no stretch to undo; dividing by it would spoil the parts.
  if (std::fabs(s) < 1e-6f) return;
  const float as = std::fabs(s);
  const Span L0 = SpanOf(*left, IsHorizontal), R0 = SpanOf(*right, IsHorizontal), M0 = SpanOf(*middle, IsHorizontal);
  const bool leftOnMax = L0.max() > M0.max();

  ScaleX(*left, 1 / as);
  const Span L1 = SpanOf(*left, IsHorizontal);
  float shift = leftOnMax ? L0.max() - L1.max() : L0.min() - L1.min();
  // Dividing by the stretch turns the world shift into the root's units. At stretch 2 a half-width
  // of 0.1 becomes 0.05, the outer edge recedes by 0.05, and the part moves out by 0.025.
  MoveAlongX(*left, (as >= 1 ? 1.0f : -1.0f) * std::fabs(shift / s));

  ScaleX(*right, 1 / as);
  const Span R1 = SpanOf(*right, IsHorizontal);
  shift = leftOnMax ? R1.min() - R0.min() : R1.max() - R0.max();
  MoveAlongX(*right, (as >= 1 ? -1.0f : 1.0f) * std::fabs(shift / s));

  if (M0.h <= 0) return;
  // The extra 0.1 makes the middle overlap the sides. Half-widths 0.1, 0.9 and 0.1 at stretch 2
  // give (2.2 - 0.1 - 0.1 + 0.1) / 1.8, about 1.17.
  const float F = (2 * (L0.h + M0.h + R0.h) - 2 * L1.h - 2 * R1.h + 0.1f) / (2 * M0.h);
  Vector3 ms = middle->localScale();
  if (IsMiddleRotate) ms.y *= F; else ms.x *= F;
  middle->SetLocalScale(ms);
}

void DoubleDoor::Fit() {
  if (fitted_) return;
  fitted_ = true;
  if (!middle || !left || !right) {
    ZentLogger::LogError("DoubleDoor, parts missing: " + gameObject().name());
    return;
  }
  const float s = Stretch(*this);
  if (std::fabs(s) < 1e-6f) return;
  const float as = std::fabs(s);
  const Span L0 = SpanOf(*left, IsHorizontal), R0 = SpanOf(*right, IsHorizontal), M0 = SpanOf(*middle, IsHorizontal);
  const float T = 2 * (L0.h + M0.h + R0.h);
  const bool leftOnMax = L0.max() > M0.max();

  ScaleX(*middle, 1 / as);
  const Span M1 = SpanOf(*middle, IsHorizontal);
  // The leaves share what the post leaves free, each 0.01 wider: with T at 2.2 and a post of width
  // 0.1, a leaf gets 1.06.
  const float leaf = (T - 2 * M1.h) * 0.5f + 0.01f;

  if (L0.h > 0) ScaleX(*left, leaf / (2 * L0.h));
  const Span L1 = SpanOf(*left, IsHorizontal);
  float shift = leftOnMax ? L0.max() - L1.max() : L0.min() - L1.min();
  // Signs are the reverse of SingleDoor's: from stretch 1 up the leaves grow, so they move inwards
  // to keep their outer edges.
  MoveAlongX(*left, (as < 1 ? 1.0f : -1.0f) * std::fabs(shift / s));

  if (R0.h > 0) ScaleX(*right, leaf / (2 * R0.h));
  const Span R1 = SpanOf(*right, IsHorizontal);
  shift = leftOnMax ? R1.min() - R0.min() : R1.max() - R0.max();
  MoveAlongX(*right, (as < 1 ? -1.0f : 1.0f) * std::fabs(shift / s));
}

}  // namespace quill
