#include "geometry/adsorb_searcher.h"

#include <algorithm>
#include <cmath>

namespace quill {

namespace {

// Keeps, in order, each item whose matched element is parallel to none kept before it.
template <class T, class MatchedOf>
void KeepOnePerDirection(std::vector<T>& items, MatchedOf matchedOf) {
  size_t kept = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    const AdsorbableElement* matched = matchedOf(items[i]);
    bool taken = false;
    for (size_t k = 0; k < kept && !taken; ++k) {
      const AdsorbableElement* keptMatched = matchedOf(items[k]);
      taken = keptMatched != nullptr && keptMatched->IsParallelOther(matched);
    }
    if (taken) continue;
    if (kept != i) items[kept] = std::move(items[i]);
    ++kept;
  }
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(kept), items.end());
}

}  // namespace

AdsorbTranslateDataSource AdsorbSearcher::ReadDataSource() const {
  if (!dataSourceDelegate) return {};
  return dataSourceDelegate();
}

AdsorbableGroupPtr AdsorbSearcher::selfAdsorbableGroup() const { return ReadDataSource().selfAdsorbableGroup; }

std::vector<AdsorbableGroupPtr> AdsorbSearcher::otherAdsorbableGroups() const {
  return ReadDataSource().otherAdsorbableGroups;
}

void AdsorbSearcher::Collect(const AdsorbTranslateDataSource& source, std::vector<Found>& found) const {
  found.clear();
  if (!source.selfAdsorbableGroup) return;
  const std::vector<AdsorbableElementPtr>& own = source.selfAdsorbableGroup->elements;
  // Each group's edges are copied into plain arrays first, so that the pair loop runs over
  // contiguous data with no calls: the start and direction it tests (hot), the rest beside.
  struct ColdEdge {
    const SegmentAdsorbElement* element;
    std::uint32_t index;
  };
  std::vector<float> ax, ay, dx, dy;  // one lane per edge, so that the loose test vectorises
  std::vector<ColdEdge> cold;
  std::vector<std::uint8_t> near;
  const float reach = std::fabs(adsorbTolerance);
  for (const AdsorbableGroupPtr& group : source.otherAdsorbableGroups) {
    if (!group) continue;
    if (!tags.empty() && !tags.contains(group->tag)) continue;
    const std::vector<AdsorbableElementPtr>& others = group->elements;
    ax.clear(), ay.clear(), dx.clear(), dy.clear();
    cold.clear();
    float largestCoordinate = 0;
    for (std::uint32_t i = 0; i < others.size(); ++i) {
      // A degenerate edge never matches; one of another kind never matches an edge.
      const SegmentAdsorbElement* edge = SegmentAdsorbElement::Cast(others[i].get());
      if (edge == nullptr || edge->edge().isDegenerate()) continue;
      const AdsorbEdge& geometry = edge->edge();
      ax.push_back(geometry.segment.a.x), ay.push_back(geometry.segment.a.y);
      dx.push_back(geometry.direction.x), dy.push_back(geometry.direction.y);
      cold.push_back({edge, i});
      largestCoordinate = std::max({largestCoordinate, std::fabs(geometry.segment.a.x), std::fabs(geometry.segment.a.y)});
    }
    const auto add = [&](const AdsorbableElementPtr& self, std::uint32_t otherIndex, AdsorbMatch match) {
      found.push_back({&self, &others[otherIndex], SegmentAdsorbElement::Cast(others[otherIndex].get()), &group, match,
                       static_cast<std::uint32_t>(found.size())});
    };
    for (const AdsorbableElementPtr& self : own) {
      if (!self) continue;
      const SegmentAdsorbElement* selfEdge = SegmentAdsorbElement::Cast(self.get());
      if (selfEdge == nullptr) {
        for (std::uint32_t i = 0; i < others.size(); ++i) {
          const std::optional<AdsorbMatch> match = self->MatchOther(others[i].get(), adsorbTolerance);
          if (match) add(self, i, *match);
        }
        continue;
      }
      const AdsorbEdge& selfGeometry = selfEdge->edge();
      const Vector2 start = selfGeometry.segment.a;
      // A loose test without branches runs first: on a floor of parallel walls the exact test's
      // early exits are a coin toss for the branch predictor. Its slack (1e-3 plus the rounding
      // of the coordinates) is far above what the exact test allows, so it never drops a match.
      const float limit = reach + 1e-3f + 1e-6f * (std::fabs(start.x) + std::fabs(start.y) + 2 * largestCoordinate);
      const size_t count = cold.size();
      near.resize(count);
      const Vector2 d = selfGeometry.direction;
      for (size_t j = 0; j < count; ++j) {
        const float cross = d.x * dy[j] - d.y * dx[j];
        const float offset = (start.x - ax[j]) * dy[j] - (start.y - ay[j]) * dx[j];
        near[j] = (std::fabs(cross) < kEpsilon) & (std::fabs(offset) <= limit);
      }
      for (size_t j = 0; j < count; ++j) {
        if (!near[j]) continue;
        const SegmentAdsorbElement* other = cold[j].element;
        AdsorbMatch match;
        if (other == selfEdge) continue;
        if (MatchEdges(selfGeometry, selfEdge->shouldInPerpendicularRange, other->edge(), adsorbTolerance, match)) {
          add(self, cold[j].index, match);
        }
      }
    }
  }
}

void AdsorbSearcher::SelectNotParallel(std::vector<Found>& found, bool sortByDistance) {
  const auto parallel = [](const Found& kept, const Found& other) {
    if (kept.matchedEdge != nullptr && other.matchedEdge != nullptr) {
      return std::fabs(PerpDot(kept.matchedEdge->edge().direction, other.matchedEdge->edge().direction)) < kEpsilon;
    }
    return (*kept.matched)->IsParallelOther(other.matched->get());
  };
  if (!sortByDistance) {
    KeepOnePerDirection(found, [](const Found& f) { return f.matched->get(); });
    return;
  }
  // The same outcome as a stable sort by |distance| followed by the one-per-direction walk, in
  // O(candidates x directions): the nearest remaining candidate is always kept (everything
  // parallel to an earlier keep is gone already), and everything parallel to it would be dropped
  // by the walk, since it comes later in the sorted order.
  const auto before = [](const Found& l, const Found& r) {
    const float dl = std::fabs(l.match.distance), dr = std::fabs(r.match.distance);
    return dl < dr || (dl == dr && l.order < r.order);
  };
  size_t kept = 0;
  while (kept < found.size()) {
    const auto nearest = std::min_element(found.begin() + static_cast<std::ptrdiff_t>(kept), found.end(), before);
    std::iter_swap(found.begin() + static_cast<std::ptrdiff_t>(kept), nearest);
    const Found& keep = found[kept++];
    const auto rest = std::remove_if(found.begin() + static_cast<std::ptrdiff_t>(kept), found.end(),
                                     [&](const Found& other) { return parallel(keep, other); });
    found.erase(rest, found.end());
  }
}

AdsorbingResult AdsorbSearcher::ToResult(const AdsorbTranslateDataSource& source, const Found& found) {
  AdsorbingResult result(*found.self, *found.matched, found.match.distance, found.match.nearSide);
  result.selfGroup = source.selfAdsorbableGroup;
  result.matchedGroup = *found.matchedGroup;
  return result;
}

std::vector<AdsorbingResult> AdsorbSearcher::SearchAdsorbedElements(bool filterNotParallel, bool sortByDistance) const {
  // One read per search: a callback that builds its groups afresh would otherwise hand out new
  // own elements for every other group, and the guides would list the same edge several times.
  const AdsorbTranslateDataSource source = ReadDataSource();
  std::vector<Found> found;
  Collect(source, found);
  if (filterNotParallel) SelectNotParallel(found, sortByDistance);
  std::vector<AdsorbingResult> results;
  results.reserve(found.size());
  for (const Found& f : found) results.push_back(ToResult(source, f));
  return results;
}

std::vector<AdsorbingResult> AdsorbSearcher::SortAndSelectNotParallelResults(
    std::span<const AdsorbingResult> searchResults, bool sortByDistance) {
  std::vector<AdsorbingResult> results(searchResults.begin(), searchResults.end());
  if (sortByDistance) {
    std::stable_sort(results.begin(), results.end(), [](const AdsorbingResult& l, const AdsorbingResult& r) {
      return std::fabs(l.distance) < std::fabs(r.distance);
    });
  }
  KeepOnePerDirection(results, [](const AdsorbingResult& r) { return r.matched.get(); });
  return results;
}

}  // namespace quill
