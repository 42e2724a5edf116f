// AdsorbSearcher: finds the pairs of parallel edges, one of the dragged object and one of another
// object, that lie within the tolerance band of each other. It keeps no model state: the groups
// come from the data-source callback, which the caller sets (with the tolerance) before each use.
// Main thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "geometry/adsorb_element.h"

namespace quill {

class AdsorbSearcher {
 public:
  explicit AdsorbSearcher(float adsorbTolerance) : adsorbTolerance(adsorbTolerance) {}

  void changeAdsorbSearcher(float tolerance) { adsorbTolerance = tolerance; }

  // Each read asks the data-source callback afresh; null and empty without a callback.
  AdsorbableGroupPtr selfAdsorbableGroup() const;
  std::vector<AdsorbableGroupPtr> otherAdsorbableGroups() const;

  // Every candidate of (other group, own element, other element), in that loop order; groups
  // whose tag is not in a non-empty `tags` are skipped. Each result carries the self group and
  // the matched group. With filterNotParallel the list goes through
  // SortAndSelectNotParallelResults (sortByDistance has no effect without it). The data source is
  // read once per search. Empty without a callback, a self group or other groups.
  std::vector<AdsorbingResult> SearchAdsorbedElements(bool filterNotParallel, bool sortByDistance) const;

  // One candidate per direction of matched edge: a copy of the list, sorted by |distance|
  // ascending when asked (stable), keeping each candidate whose matched element is parallel to
  // none kept before it. An empty list gives an empty list.
  static std::vector<AdsorbingResult> SortAndSelectNotParallelResults(std::span<const AdsorbingResult> searchResults,
                                                                      bool sortByDistance);

  AdsorbTranslateDataSourceDelegate dataSourceDelegate;
  float adsorbTolerance = 0;  // world units; its sign is ignored
  std::unordered_set<std::string> tags;

 protected:
  // A candidate as found, pointing into the data source it was found in (kept alive by the
  // caller), so that the many candidates of a step cost no reference counting.
  struct Found {
    const AdsorbableElementPtr* self;
    const AdsorbableElementPtr* matched;
    const SegmentAdsorbElement* matchedEdge;  // null for another kind
    const AdsorbableGroupPtr* matchedGroup;
    AdsorbMatch match;
    std::uint32_t order;  // place in the search, for a stable sort
  };

  // Null and empty without a callback.
  AdsorbTranslateDataSource ReadDataSource() const;
  // Replaces `found` by the candidates of `source` in search order.
  void Collect(const AdsorbTranslateDataSource& source, std::vector<Found>& found) const;
  // SortAndSelectNotParallelResults on found candidates, in place.
  static void SelectNotParallel(std::vector<Found>& found, bool sortByDistance);
  static AdsorbingResult ToResult(const AdsorbTranslateDataSource& source, const Found& found);
};

}  // namespace quill
