// AdsorbTranslateExecutor: turns the snapping candidates into moves of a dragged object, one drag
// step at a time. It moves nothing itself: it answers each step through five callbacks (the part
// of the step to apply, a break-away move, snapping moves, a "still stuck" signal and the guide
// edges). The caller sets the tolerance, the data source, the tags and the callbacks before every
// step; between steps the executor keeps only the sticky accumulators. Main thread only.
#pragma once

#include <cmath>
#include <functional>
#include <unordered_map>
#include <vector>

#include "geometry/adsorb_searcher.h"

namespace quill {

// The sticky-limit accumulator of one matched edge: sums the sideways drag held back against it.
class AdsorbCaculator {
 public:
  explicit AdsorbCaculator(float adsorbThresholdAbs) : adsorbThreshold(std::fabs(adsorbThresholdAbs)) {}

  // Adds `translate` to the accumulated drag; `result` becomes the accumulated drag once its
  // length reaches the threshold, else zero. Signed parts add up, so dragging back cancels.
  void Translate(Vector2 translate);
  void Reset() { _accumulateTranslate = {}; _result = {}; }
  Vector2 result() const { return _result; }
  Vector2 accumulated() const { return _accumulateTranslate; }

  float adsorbThreshold = 0;

 private:
  Vector2 _accumulateTranslate;
  Vector2 _result;
};

class AdsorbTranslateExecutor : public AdsorbSearcher {
 public:
  enum class TranslateState : int { Unknow = 0, Began = 1, Executing = 2, Ended = 3 };

  explicit AdsorbTranslateExecutor(float adsorbTolerance) : AdsorbSearcher(adsorbTolerance) {}

  void SetDataSourceDelegate(AdsorbTranslateDataSourceDelegate delegate) { dataSourceDelegate = std::move(delegate); }

  // One drag step; `translate` is the step's world move (its x and z carry it; its y is passed
  // on unchanged in what remains).
  // - Began, Unknow (or any other value): no callback; the step is not passed on.
  // - Executing: the guides are shown (the own edges with candidates). For each nearest candidate
  //   per direction on whose line an own edge already lies, the step's part across that line is
  //   held back (stay, with the side) until the held-back sum for that matched edge reaches the
  //   tolerance; it is then released at once (away) and forgotten, and later candidates are not
  //   looked at. The rest of the step always goes to remain. With doAdsorbWhenExecuting the
  //   snapping moves follow from a fresh search, as on release, except that an edge already on
  //   its line does not move (its end-point pull waits for the release).
  // - Ended: the snapping moves, one per direction of matched edge, nearest first: an own edge off
  //   its matched line is moved onto it; an edge with shouldAdsorbToEndPoint always gets a move
  //   (zero when nothing is to be done) that also slides it within the matched edge when it
  //   overhangs and is shorter. Then the guides are hidden; the step itself is not passed on.
  // dontNeedAdsorb skips every search and snap: the guides are hidden and the whole step goes to
  // remain. Missing callbacks are skipped; without a data source nothing is found.
  void UpdateTranslate(Vector3 translate, TranslateState state, bool doAdsorbWhenExecuting, bool dontNeedAdsorb);

  // The accumulator of a matched edge's key, made with threshold |adsorbTolerance| when missing.
  AdsorbCaculator& GetOrCreateAdsorbCaculator(const AdsorbKey& key);
  // Forgets every held-back sum (a new drag starts from none).
  void ResetAdsorbCaculators() { _caculatorOfUniqueKey.clear(); }
  // Nothing when the key has no accumulator.
  void RemoveAdsorbCaculatorByKey(const AdsorbKey& key) { _caculatorOfUniqueKey.erase(key); }
  // The accumulator of a key, or null.
  const AdsorbCaculator* FindAdsorbCaculator(const AdsorbKey& key) const;

  // Release of the held-back sideways drag: the object breaks away.
  std::function<void(Vector3 awayAdsorbTranslate)> awayAdsorbTranslateAction;
  // The part of the step to apply.
  std::function<void(Vector3 remainTranslate)> adsorbRemainTranslateAction;
  // A snapping move (y = 0) onto a candidate.
  std::function<void(Vector3 doAdsorbTranslate, const AdsorbingResult& adsorbingResult)> doAdsorbTranslateAction;
  // The own edges that have candidates, each once; an empty list hides the guides.
  std::function<void(const std::vector<AdsorbableElementPtr>& adsorbingElements)> showAdsorbingElementsAction;
  // The object stays stuck: +1 or -1 is the side of the matched edge's left normal the step
  // pushes towards, 0 when the step had no sideways part.
  std::function<void(int adsorbSide)> stayAdsorbTranslateAction;

 private:
  void LimitTranslateIfHasAdsorb(Vector3 panTranslate, const std::vector<AdsorbingResult>& results);
  void DoAdsorbTranslateIfNeed(bool stateEnded);
  // The distinct own elements of found_, in first-seen order (none without a show callback).
  std::vector<AdsorbableElementPtr> DistinctOwnElements(const AdsorbTranslateDataSource& source) const;
  void CallbackHideAdsorbingElements() const;
  // The nearest candidate per direction of a fresh search, as results.
  std::vector<AdsorbingResult> SearchNearestPerDirection(const AdsorbTranslateDataSource& source);

  std::unordered_map<AdsorbKey, AdsorbCaculator, AdsorbKeyHash> _caculatorOfUniqueKey;
  std::vector<Found> found_;  // reused from step to step
};

}  // namespace quill
