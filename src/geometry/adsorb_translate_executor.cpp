#include "geometry/adsorb_translate_executor.h"

#include <algorithm>
#include <cmath>

#include "geometry/common_helper.h"
#include "geometry/math_utils.h"

namespace quill {

void AdsorbCaculator::Translate(Vector2 translate) {
  _accumulateTranslate += translate;
  _result = _accumulateTranslate.magnitude() >= adsorbThreshold ? _accumulateTranslate : Vector2{};
}

AdsorbCaculator& AdsorbTranslateExecutor::GetOrCreateAdsorbCaculator(const AdsorbKey& key) {
  return _caculatorOfUniqueKey.try_emplace(key, adsorbTolerance).first->second;
}

const AdsorbCaculator* AdsorbTranslateExecutor::FindAdsorbCaculator(const AdsorbKey& key) const {
  const auto it = _caculatorOfUniqueKey.find(key);
  return it == _caculatorOfUniqueKey.end() ? nullptr : &it->second;
}

void AdsorbTranslateExecutor::UpdateTranslate(Vector3 translate, TranslateState state, bool doAdsorbWhenExecuting,
                                              bool dontNeedAdsorb) {
  if (state == TranslateState::Ended) {
    if (!dontNeedAdsorb) DoAdsorbTranslateIfNeed(true);
    CallbackHideAdsorbingElements();
    return;
  }
  if (state != TranslateState::Executing) return;
  if (dontNeedAdsorb) {
    // No search and no snap: the whole step goes through.
    CallbackHideAdsorbingElements();
    LimitTranslateIfHasAdsorb(translate, {});
    return;
  }
  const AdsorbTranslateDataSource source = ReadDataSource();
  Collect(source, found_);
  // Everything is taken out of the found list before the first callback runs.
  const std::vector<AdsorbableElementPtr> guides = DistinctOwnElements(source);
  const std::vector<AdsorbingResult> nearest = SearchNearestPerDirection(source);
  if (showAdsorbingElementsAction) showAdsorbingElementsAction(guides);
  LimitTranslateIfHasAdsorb(translate, nearest);
  // A fresh search: the moves just reported may have changed the geometry.
  if (doAdsorbWhenExecuting) DoAdsorbTranslateIfNeed(false);
}

std::vector<AdsorbingResult> AdsorbTranslateExecutor::SearchNearestPerDirection(const AdsorbTranslateDataSource& source) {
  SelectNotParallel(found_, true);
  std::vector<AdsorbingResult> results;
  results.reserve(found_.size());
  for (const Found& f : found_) results.push_back(ToResult(source, f));
  found_.clear();
  return results;
}

void AdsorbTranslateExecutor::LimitTranslateIfHasAdsorb(Vector3 panTranslate,
                                                        const std::vector<AdsorbingResult>& results) {
  // Each candidate's part is taken from the whole step, so the parts are measured independently.
  const Vector2 step = CommonHelper::ConvertVector3To2(panTranslate);
  int side = 0;
  for (const AdsorbingResult& result : results) {
    // Only an edge that already lies on the matched line sticks.
    if (result.nearSide != 0 || !result.matched) continue;
    const Vector2 normal = LeftNormal(result.matched->segment().direction());
    const float across = Vector2::Dot(step, normal);
    if (std::fabs(across) > kEpsilon) side = across > 0 ? 1 : -1;
    const Vector2 held = normal * across;
    const AdsorbKey key = result.matched->uniqueKey();
    AdsorbCaculator& caculator = GetOrCreateAdsorbCaculator(key);
    caculator.Translate(held);
    panTranslate -= CommonHelper::ConvertVector2To3(held);
    const Vector2 released = caculator.result();
    if (released != Vector2{}) {
      RemoveAdsorbCaculatorByKey(key);
      if (awayAdsorbTranslateAction) awayAdsorbTranslateAction(CommonHelper::ConvertVector2To3(released));
      break;
    }
    if (stayAdsorbTranslateAction) stayAdsorbTranslateAction(side);
  }
  if (adsorbRemainTranslateAction) adsorbRemainTranslateAction(panTranslate);
}

void AdsorbTranslateExecutor::DoAdsorbTranslateIfNeed(bool stateEnded) {
  const AdsorbTranslateDataSource source = ReadDataSource();
  Collect(source, found_);
  const std::vector<AdsorbingResult> candidates = SearchNearestPerDirection(source);
  for (const AdsorbingResult& result : candidates) {
    if (!result.self || !result.matched) continue;
    const Segment2& own = result.self->segment();
    const Segment2& matched = result.matched->segment();
    const Vector2 normal = LeftNormal(matched.direction());
    Vector2 move = normal * (result.nearSide == -1 ? -result.distance : result.distance);
    const bool pullToEndPoint = result.self->shouldAdsorbToEndPoint();
    const bool moves = (result.nearSide != 0 && move.sqrMagnitude() >= 1e-10f) || (stateEnded && pullToEndPoint);
    if (!moves) continue;
    if (pullToEndPoint) {
      const bool overhangs = !MathUtils::IsPointInSegmentPerpendicularRange(own.a, matched) ||
                             !MathUtils::IsPointInSegmentPerpendicularRange(own.b, matched);
      const float ownLength = own.length();
      const float matchedLength = matched.length();
      if (overhangs && ownLength < matchedLength) {
        // Slide to the nearer of the two places where the edge just fits inside the matched one;
        // the target lies on the matched line, so this also snaps across.
        const float k = ownLength * 0.5f / matchedLength;
        const Vector2 p1 = matched.GetPoint(k);
        const Vector2 p2 = matched.GetPoint(1 - k);
        const Vector2 centre = own.center();
        const Vector2 target = Vector2::Distance(centre, p1) < Vector2::Distance(centre, p2) ? p1 : p2;
        move = target - centre;
      }
    }
    if (doAdsorbTranslateAction) doAdsorbTranslateAction(CommonHelper::ConvertVector2To3(move), result);
  }
}

std::vector<AdsorbableElementPtr> AdsorbTranslateExecutor::DistinctOwnElements(
    const AdsorbTranslateDataSource& source) const {
  std::vector<AdsorbableElementPtr> elements;
  if (!showAdsorbingElementsAction) return elements;
  if (!found_.empty()) {
    // Every found own element sits in the self group's list: mark by place, then drop an element
    // listed twice in the group.
    const std::vector<AdsorbableElementPtr>& own = source.selfAdsorbableGroup->elements;
    std::vector<char> seen(own.size(), 0);
    for (const Found& f : found_) {
      const size_t index = static_cast<size_t>(f.self - own.data());
      if (seen[index]) continue;
      seen[index] = 1;
      if (std::find(elements.begin(), elements.end(), *f.self) == elements.end()) elements.push_back(*f.self);
    }
  }
  return elements;
}

void AdsorbTranslateExecutor::CallbackHideAdsorbingElements() const {
  if (showAdsorbingElementsAction) showAdsorbingElementsAction({});
}

}  // namespace quill
