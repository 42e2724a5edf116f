/*
 * Builds the fixed geometry and hash key of a snapping edge, and narrows generic elements to
 * segments before comparing them. Matching then reads the stored directions instead of deriving
 * them for each pair.
 */
#include "geometry/adsorb_element.h"

#include <bit>
#include <cmath>
#include <typeinfo>

#include "geometry/math_utils.h"

namespace quill {

AdsorbKey AdsorbKey::Of(const Segment2& segment) {
  // Adding +0 turns -0 into +0, so segments that compare equal share a key.
  const auto bitsOf = [](float v) { return std::bit_cast<std::uint32_t>(v + 0.0f); };
  // End order counts: the same edge drawn from b to a gets another key.
  return {{bitsOf(segment.a.x), bitsOf(segment.a.y), bitsOf(segment.b.x), bitsOf(segment.b.y)}};
}

std::size_t AdsorbKeyHash::operator()(const AdsorbKey& key) const {
  std::uint64_t h = 1469598103934665603ull;
  for (const std::uint32_t word : key.bits) h = (h ^ word) * 1099511628211ull;
  return static_cast<std::size_t>(h);
}

AdsorbEdge AdsorbEdge::Of(const Segment2& segment) {
  const Vector2 direction = segment.direction();
  return {segment, direction, LeftNormal(direction)};
}

bool adsorb_detail::CentreAcrossInnerPart(const Segment2& self, const Segment2& matched) {
  // On a matched edge from 0 to 10 the inner part runs from 0.1 to 9.9, so a centre at 9.95 is
  // refused.
  const Segment2 inner{matched.GetPoint(0.01f), matched.GetPoint(0.99f)};
  return MathUtils::IsPointInSegmentPerpendicularRange(self.center(), inner);
}

std::optional<AdsorbMatch> SegmentAdsorbElement::MatchOther(const AdsorbableElement* other, float adsorbTolerance) const {
  const SegmentAdsorbElement* matched = Cast(other);
  // Identity is by address, so a separate element with equal coordinates can still match.
  if (matched == nullptr || matched == this) return std::nullopt;
  AdsorbMatch match;
  if (!MatchEdges(edge_, shouldInPerpendicularRange, matched->edge_, adsorbTolerance, match)) return std::nullopt;
  return match;
}

bool SegmentAdsorbElement::IsParallelOther(const AdsorbableElement* other) const {
  const SegmentAdsorbElement* segmentElement = Cast(other);
  // A degenerate edge has a zero direction and so counts as parallel here, though MatchOther
  // rejects it.
  return segmentElement != nullptr &&
         std::fabs(PerpDot(edge_.direction, segmentElement->edge_.direction)) < kEpsilon;
}

}  // namespace quill
