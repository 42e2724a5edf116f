// The snapping engine's data: elements (edges of a dragged or still object), their groups, the
// data source a search reads and the candidates it finds. Nothing here refers to the model: the
// floor scene and the robot import build elements from their walls, doors and furniture.
//
// Elements and groups are shared: a candidate keeps the elements and groups it was found between,
// and identity matters (an element never matches itself; the guides list each own element once).
// Make elements with std::make_shared. Main thread only.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "geometry/segment2.h"

namespace quill {

struct AdsorbingResult;
class AdsorbableElement;
class AdsorbableGroup;

using AdsorbableElementPtr = std::shared_ptr<const AdsorbableElement>;
using AdsorbableGroupPtr = std::shared_ptr<AdsorbableGroup>;

// An element's identity key: the bit patterns of its segment's four coordinates. Equal segments
// give equal keys (-0 and +0 are the same); the key of an element never changes.
struct AdsorbKey {
  std::array<std::uint32_t, 4> bits{};

  static AdsorbKey Of(const Segment2& segment);
  friend bool operator==(const AdsorbKey&, const AdsorbKey&) = default;
};

struct AdsorbKeyHash {
  std::size_t operator()(const AdsorbKey& key) const;
};

// What the candidate test finds between a dragged element and another one.
struct AdsorbMatch {
  float distance = 0;  // world units, never negative
  int nearSide = 0;    // -1 left of the other line, +1 right, 0 on it
};

// ---------------------------------------------------------------------------------------------
// One snapping element.
class AdsorbableElement : public std::enable_shared_from_this<AdsorbableElement> {
 public:
  virtual ~AdsorbableElement() = default;

  // The candidate test with this element as the dragged one (MatchOther), as a candidate: none
  // when there is no match. The result's groups are left null (the searcher fills them); its
  // `self` is null when this element is not owned by a shared_ptr.
  std::optional<AdsorbingResult> CaculateAdsorbOther(const AdsorbableElementPtr& other, float adsorbTolerance) const;

  // The candidate test itself: none when `other` is null, is not of a kind this element matches,
  // is this very element, or does not lie near enough.
  virtual std::optional<AdsorbMatch> MatchOther(const AdsorbableElement* other, float adsorbTolerance) const = 0;
  // The lines of the two elements are parallel (opposite directions count); false for null or an
  // element of another kind.
  virtual bool IsParallelOther(const AdsorbableElement* other) const = 0;
  virtual AdsorbKey uniqueKey() const = 0;
  virtual const Segment2& segment() const = 0;
  virtual bool shouldAdsorbToEndPoint() const = 0;
};

// The fixed geometry of an edge: its segment, unit direction a -> b (zero when 1e-5 long or
// shorter) and the direction's left unit normal.
struct AdsorbEdge {
  Segment2 segment;
  Vector2 direction;
  Vector2 leftNormal;

  static AdsorbEdge Of(const Segment2& segment);
  bool isDegenerate() const { return direction == Vector2{}; }
};

// The candidate test between two edges, `self` the dragged one:
// - none when either is 1e-5 long or shorter;
// - none unless the lines are parallel (|PerpDot of the unit directions| < 1e-5);
// - with inPerpendicularRange, none unless self's centre lies across from the inner 98 % of the
//   other segment (perpendiculars through its 1 % and 99 % points included);
// - none unless self's start lies within |adsorbTolerance| of the other line (both band edges
//   included); nearSide is 0 on the line, -1 on the other's left-normal side, +1 on its right;
// - distance: from the other segment's start to self's line.
// Inline: the search runs it for every pair of edges of a floor.
inline bool MatchEdges(const AdsorbEdge& self, bool inPerpendicularRange, const AdsorbEdge& matched,
                       float adsorbTolerance, AdsorbMatch& match);

// An edge: the only element kind. Its segment is fixed at construction; the direction, normal
// and key are worked out once there.
class SegmentAdsorbElement final : public AdsorbableElement {
 public:
  explicit SegmentAdsorbElement(const Segment2& segment) : edge_(AdsorbEdge::Of(segment)), key_(AdsorbKey::Of(segment)) {}

  // MatchEdges; none for null, another kind or this very element.
  std::optional<AdsorbMatch> MatchOther(const AdsorbableElement* other, float adsorbTolerance) const override;
  bool IsParallelOther(const AdsorbableElement* other) const override;
  AdsorbKey uniqueKey() const override { return key_; }
  const Segment2& segment() const override { return edge_.segment; }
  bool shouldAdsorbToEndPoint() const override { return shouldAdsorbToEndPoint_; }
  void setShouldAdsorbToEndPoint(bool value) { shouldAdsorbToEndPoint_ = value; }

  // Doors and windows match only the walls they lie across from.
  bool shouldInPerpendicularRange = false;

  const AdsorbEdge& edge() const { return edge_; }
  // The element as a segment element, or null (null, or another kind). An exact type test: far
  // cheaper than a dynamic_cast in the pair loops, and the class is final.
  static const SegmentAdsorbElement* Cast(const AdsorbableElement* element) {
    if (element == nullptr || typeid(*element) != typeid(SegmentAdsorbElement)) return nullptr;
    return static_cast<const SegmentAdsorbElement*>(element);
  }

 private:
  AdsorbEdge edge_;
  AdsorbKey key_;
  bool shouldAdsorbToEndPoint_ = false;
};

// ---------------------------------------------------------------------------------------------
// MatchEdges, inline

namespace adsorb_detail {
// Self's centre across from the inner 98 % of the matched segment (out of line: doors only).
bool CentreAcrossInnerPart(const Segment2& self, const Segment2& matched);

// PointSide: +1, -1, or 0 within 1e-5 of the line through origin along d.
inline int Side(Vector2 p, Vector2 origin, Vector2 d) {
  const float k = PerpDot(p - origin, d);
  return k > kEpsilon ? 1 : (k < -kEpsilon ? -1 : 0);
}
}  // namespace adsorb_detail

inline bool MatchEdges(const AdsorbEdge& self, bool inPerpendicularRange, const AdsorbEdge& matched,
                       float adsorbTolerance, AdsorbMatch& match) {
  using adsorb_detail::Side;
  // A segment of 1e-5 or less has no direction and would pass the parallel test with anything.
  if (self.isDegenerate() || matched.isDegenerate()) return false;
  const Vector2 d = matched.direction;
  // The cheap parallel test first: most pairs of a floor fail it.
  if (!(std::fabs(PerpDot(self.direction, d)) < kEpsilon)) return false;
  if (inPerpendicularRange && !adsorb_detail::CentreAcrossInnerPart(self.segment, matched.segment)) return false;
  // MathUtils::PointIsNearLine on both sides, with the normal worked out beforehand.
  const Vector2 p = self.segment.a;
  const Vector2 origin = matched.segment.a;
  const float band = std::fabs(adsorbTolerance);
  const int sideOfLine = Side(p, origin, d);
  const bool left = Side(p, origin + matched.leftNormal * band, d) * sideOfLine != 1;
  const bool right = Side(p, origin + -matched.leftNormal * band, d) * sideOfLine != 1;
  if (!left && !right) return false;
  match.distance = std::fabs(PerpDot(origin - p, self.direction));
  match.nearSide = left && right ? 0 : (left ? -1 : 1);
  return true;
}

// ---------------------------------------------------------------------------------------------
// The elements of one object. Callers may derive (a robot-import room group keeps its room) and
// read their own type back from a candidate's group.
class AdsorbableGroup {
 public:
  AdsorbableGroup() = default;
  explicit AdsorbableGroup(std::vector<AdsorbableElementPtr> elements, std::string tag = {})
      : elements(std::move(elements)), tag(std::move(tag)) {}
  virtual ~AdsorbableGroup() = default;

  std::vector<AdsorbableElementPtr> elements;  // null entries are skipped
  std::string tag;                             // a room's location ID
};

// One candidate: an own element and an element of another object that it can snap to.
struct AdsorbingResult {
  AdsorbingResult() = default;
  AdsorbingResult(AdsorbableElementPtr self, AdsorbableElementPtr matched, float distance, int nearSide)
      : self(std::move(self)), matched(std::move(matched)), distance(distance), nearSide(nearSide) {}

  AdsorbableGroupPtr selfGroup;
  AdsorbableGroupPtr matchedGroup;
  AdsorbableElementPtr self;
  AdsorbableElementPtr matched;
  float distance = 0;  // world units, never negative
  int nearSide = 0;    // -1 left of the matched line, +1 right, 0 on it
};

inline std::optional<AdsorbingResult> AdsorbableElement::CaculateAdsorbOther(const AdsorbableElementPtr& other,
                                                                           float adsorbTolerance) const {
  const std::optional<AdsorbMatch> match = MatchOther(other.get(), adsorbTolerance);
  if (!match) return std::nullopt;
  return AdsorbingResult(weak_from_this().lock(), other, match->distance, match->nearSide);
}

// The input of one search; null groups are skipped.
struct AdsorbTranslateDataSource {
  AdsorbableGroupPtr selfAdsorbableGroup;
  std::vector<AdsorbableGroupPtr> otherAdsorbableGroups;
};

using AdsorbTranslateDataSourceDelegate = std::function<AdsorbTranslateDataSource()>;

}  // namespace quill
