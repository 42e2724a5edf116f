/*
 * Shows a long list or grid with only the rows near the viewport alive. Each late update rebuilds
 * the line positions from the known or estimated item heights, recycles rows that are too far
 * away, asks the factory for those that came near, and places what is shown. The factory normally
 * gets its rows from NewListViewItem, which takes them from the pool that Recycle fills, or builds
 * them. Making a row measures it, and that height feeds back into the line positions and into the
 * estimate for rows not yet made.
 */
#include "engine/widgets/recycling_list.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {
constexpr float kUnknown = -1;  // not measured yet: the mean height
constexpr float kSkipped = -2;  // the factory gave no row: no space
}  // namespace

RecyclingListView::RecyclingListView() { SetUpdateOrder(10); }  // after the scroll view moved

ScrollRect* RecyclingListView::scrollRect() const { return gameObject().GetComponent<ScrollRect>(); }

void RecyclingListView::Awake() {
  if (!scrollRect()) LogError("RecyclingListView on " + gameObject().name() + " needs a ScrollRect on its object");
}

void RecyclingListView::LateUpdate() { UpdateShownRows(); }

void RecyclingListView::RegisterTemplate(std::string name, TemplateBuilder builder) {
  // A name registered again replaces its builder, but rows already pooled under that name are
  // still handed out first.
  builders_[std::move(name)] = std::move(builder);
}

// ---- Geometry ----------------------------------------------------------------------------------

int RecyclingListView::LineCount() const {
  const int c = std::max(1, columns);
  // Rounds up so that a partly filled last line counts: 7 items in 3 columns make 3 lines.
  return (count_ + c - 1) / c;
}

// The clamp lets callers pass line + 1 to get a line's bottom. For the last line that is the total
// height.
float RecyclingListView::LineTop(int line) const {
  if (lineTops_.empty()) return 0;
  return lineTops_[static_cast<size_t>(std::clamp(line, 0, static_cast<int>(lineTops_.size()) - 1))];
}

float RecyclingListView::ContentHeight() const { return lineTops_.empty() ? 0 : lineTops_.back(); }

void RecyclingListView::Recompute() {
  const int lines = LineCount();
  const int c = std::max(1, columns);
  // One entry more than there are lines, the last being the total. With one column, a default of
  // 100 and items of 50, unknown and skipped, the tops are 0, 50, 150, 150. Heights never go below
  // 0 here, so the tops stay sorted, which the binary searches rely on.
  lineTops_.assign(static_cast<size_t>(lines) + 1, 0);
  for (int line = 0; line < lines; ++line) {
    float h = 0;
    for (int i = line * c; i < std::min(count_, (line + 1) * c); ++i) {
      const float ih = itemHeights_[static_cast<size_t>(i)];
      h = std::fmax(h, ih == kUnknown ? defaultHeight_ : ih == kSkipped ? 0.0f : ih);
    }
    lineTops_[static_cast<size_t>(line) + 1] = lineTops_[static_cast<size_t>(line)] + h;
  }
  ScrollRect* scroll = scrollRect();
  if (!scroll) return;
  if (RectTransform* content = scroll->contentRect())
    if (content->size().y != ContentHeight()) content->SetSizeWithCurrentAnchors(Axis::Vertical, ContentHeight());
}

float RecyclingListView::ScrollOffset() const {
  ScrollRect* scroll = scrollRect();
  RectTransform* content = scroll ? scroll->contentRect() : nullptr;
  return content ? content->anchoredPosition().y : 0;
}

void RecyclingListView::SetScrollOffset(float offset) {
  ScrollRect* scroll = scrollRect();
  RectTransform* content = scroll ? scroll->contentRect() : nullptr;
  if (!content) return;
  // The content is moved directly, not through the scroll view, so its movement is stopped first
  // and its listeners are notified by hand.
  scroll->StopMovement();
  content->SetAnchoredPosition({content->anchoredPosition().x, offset});
  scroll->onValueChanged.Invoke(scroll->normalizedPosition());
}

void RecyclingListView::PlaceRow(ListItem& item) const {
  RectTransform& rt = item.rectTransform();
  const int c = std::max(1, columns);
  const int line = LineOf(item.index_);
  const float top = LineTop(line);
  // A list row is stretched to the content's width and keeps its own height. Each value is
  // compared before it is set, since this runs for all shown rows on each update.
  if (c == 1) {
    if (rt.anchorMin() != Vector2{0, 1} || rt.anchorMax() != Vector2{1, 1}) rt.SetAnchors({0, 1}, {1, 1});
    if (rt.pivot() != Vector2{0.5f, 1}) rt.SetPivot({0.5f, 1});
    if (rt.sizeDelta().x != 0) rt.SetSizeDelta({0, rt.sizeDelta().y});
    if (rt.anchoredPosition() != Vector2{0, -top}) rt.SetAnchoredPosition({0, -top});
    return;
  }
  ScrollRect* scroll = scrollRect();
  const float width = scroll && scroll->contentRect() ? scroll->contentRect()->size().x : 0;
  const Vector2 pos{width / static_cast<float>(c) * static_cast<float>(item.index_ % c), -top};
  if (rt.anchorMin() != Vector2{0, 1} || rt.anchorMax() != Vector2{0, 1}) rt.SetAnchors({0, 1}, {0, 1});
  if (rt.pivot() != Vector2{0, 1}) rt.SetPivot({0, 1});
  if (rt.anchoredPosition() != pos) rt.SetAnchoredPosition(pos);
}

// ---- Rows --------------------------------------------------------------------------------------

ListItem* RecyclingListView::NewListViewItem(const std::string& templateName) {
  if (auto pool = pools_.find(templateName); pool != pools_.end()) {
    while (!pool->second.empty()) {
      ListItem* item = pool->second.back().get();
      pool->second.pop_back();
      // The pooled object may have been destroyed meanwhile, in which case its entry is just
      // dropped.
      if (!item) continue;
      // A reused row keeps its userData, initHandlerCalled, padding and size from its last use, so
      // the factory has to refill whatever depends on the index.
      item->gameObject().SetActive(true);
      return item;
    }
  }
  const TemplateBuilder* builder = nullptr;
  if (auto it = builders_.find(templateName); it != builders_.end()) builder = &it->second;
  if (!builder) builder = TemplateRegistry::Global().Find(templateName);
  if (!builder || !*builder) {
    LogError("Unknown list row template: " + templateName);
    return nullptr;
  }
  ScrollRect* scroll = scrollRect();
  SceneObject* content = scroll ? scroll->content.get() : nullptr;
  SceneObject* object = (*builder)(scene(), content);
  if (!object) {
    LogError("List row template built nothing: " + templateName);
    return nullptr;
  }
  if (content && object->parent() != content) object->SetParent(content, false);
  UseRect(*object);
  ListItem* item = object->GetComponentOfKind<ListItem>();
  if (!item) item = &object->AddComponent<ListItem>();
  // Recycle picks the pool by this name.
  item->templateName_ = templateName;
  return item;
}

ListItem* RecyclingListView::Make(int index) {
  const int c = std::max(1, columns);
  ListItem* item = factory_ ? factory_(*this, index, index / c, index % c) : nullptr;
  if (!item) {
    LogError("List row factory gave no row for index " + std::to_string(index));
    // An earlier measurement is taken out of the mean before the slot is marked. The negative
    // markers are what tells unmeasured slots from measured ones.
    float& slot = itemHeights_[static_cast<size_t>(index)];
    if (slot >= 0) {
      measuredSum_ -= slot;
      --measuredCount_;
    }
    slot = kSkipped;
    return nullptr;
  }
  if (item->index_ >= 0 && item->index_ != index) Recycle(item->index_);
  item->index_ = index;
  shown_[index] = item;
  const float h = item->rectTransform().size().y + item->padding;
  float& slot = itemHeights_[static_cast<size_t>(index)];
  // Remeasuring swaps the old height for the new one without counting the item twice. With 40 and
  // 60 measured the mean is 50; if the 60 becomes 80, the sum is 120 over the same 2 items and the
  // mean 60.
  if (slot >= 0) {
    measuredSum_ += h - slot;
  } else {
    measuredSum_ += h;
    ++measuredCount_;
  }
  slot = h;
  if (measuredCount_ > 0) defaultHeight_ = static_cast<float>(measuredSum_ / measuredCount_);
  return item;
}

void RecyclingListView::Recycle(int index) {
  const auto it = shown_.find(index);
  if (it == shown_.end()) return;
  ListItem* item = it->second.get();
  shown_.erase(it);
  if (!item) return;
  item->index_ = -1;
  item->gameObject().SetActive(false);
  pools_[item->templateName_].emplace_back(item);
}

void RecyclingListView::RecycleAll() {
  while (!shown_.empty()) Recycle(shown_.begin()->first);
}

void RecyclingListView::UpdateShownRows() {
  ScrollRect* scroll = scrollRect();
  // The factory and the content's resize event can call back into the list, and updating_ turns
  // such a nested call into a no-op.
  if (updating_ || !scroll || !scroll->contentRect()) return;
  updating_ = true;
  Recompute();
  const float viewHeight = scroll->viewRect().size().y;
  const float s = ScrollOffset();
  const int c = std::max(1, columns);

  // Collected first, because Recycle erases from shown_ while this loop would still be walking it.
  std::vector<int> far;
  for (const auto& [index, ref] : shown_) {
    const int line = LineOf(index);
    if (!ref || index >= count_ || LineTop(line + 1) < s - recycleDistance || LineTop(line) > s + viewHeight + recycleDistance)
      far.push_back(index);
  }
  for (int index : far) Recycle(index);

  // Keep createDistance no larger than recycleDistance, or rows between the two are recycled and
  // made again on each update. With the defaults, offset 1000 and a 600 view, rows are made
  // between 800 and 1800 but kept between 700 and 1900, so small scrolls back and forth do not
  // churn them.
  const float from = s - createDistance, to = s + viewHeight + createDistance;
  const auto first = std::upper_bound(lineTops_.begin() + 1, lineTops_.end(), from);
  for (int line = static_cast<int>(first - lineTops_.begin()) - 1; line < LineCount() && LineTop(line) < to; ++line) {
    for (int i = line * c; i < std::min(count_, (line + 1) * c); ++i) {
      if (shown_.count(i)) continue;
      const float before = itemHeights_[static_cast<size_t>(i)];
      Make(i);
      // The real height moves all later lines, and the loop condition reads their tops afresh, so
      // short rows let more lines in and tall ones fewer.
      if (itemHeights_[static_cast<size_t>(i)] != before) Recompute();
    }
  }
  // Placing waits until all heights are known, since a row made late can shift those below it.
  for (const auto& [index, ref] : shown_)
    if (ListItem* item = ref.get()) PlaceRow(*item);
  updating_ = false;
}

// ---- Operations --------------------------------------------------------------------------------

void RecyclingListView::InitListView(int itemCount, RowFactory factory) {
  factory_ = std::move(factory);
  ScrollRect* scroll = scrollRect();
  if (RectTransform* content = scroll ? scroll->contentRect() : nullptr) {
    // With the pivot and anchors at the top, the content grows downward and its anchored y is the
    // scroll offset itself.
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, content->sizeDelta().y});
  }
  SetListItemCount(itemCount, true);
}

void RecyclingListView::SetListItemCount(int itemCount, bool resetPosition) {
  // Runs before the reset, while the shown rows still match the old count. defaultHeight_ is left
  // alone, so the old mean serves as the estimate until a new row is measured.
  RecycleAll();
  count_ = std::max(0, itemCount);
  itemHeights_.assign(static_cast<size_t>(count_), kUnknown);
  measuredSum_ = 0;
  measuredCount_ = 0;
  if (resetPosition) SetScrollOffset(0);
  UpdateShownRows();
}

void RecyclingListView::RefreshAllShownItem() {
  // The indices are copied because RecycleAll empties shown_. Recycling them all first lets the
  // factory reuse the same objects.
  std::vector<int> indices;
  for (const auto& [index, ref] : shown_) indices.push_back(index);
  RecycleAll();
  for (int index : indices)
    if (index < count_) Make(index);
  UpdateShownRows();
}

void RecyclingListView::MovePanelToItemIndex(int index, float offset) {
  ScrollRect* scroll = scrollRect();
  if (!scroll || index < 0 || index >= count_) return;
  // Twice: rows made by the first move may change the heights above the target.
  for (int pass = 0; pass < 2; ++pass) {
    Recompute();
    const float viewHeight = scroll->viewRect().size().y;
    // Ten lines of 100 in a 400 view: index 3 with offset 50 scrolls to 250, while index 8 is held
    // at 600. Content shorter than the view stays at 0.
    const float target = Mathf::Clamp(LineTop(LineOf(index)) - offset, 0.0f, std::fmax(0.0f, ContentHeight() - viewHeight));
    SetScrollOffset(target);
    UpdateShownRows();
  }
}

int RecyclingListView::currentFirstRow() const {
  if (count_ == 0 || lineTops_.size() < 2) return -1;
  const float s = ScrollOffset();
  const auto it = std::upper_bound(lineTops_.begin() + 1, lineTops_.end(), s);
  const int line = std::min(static_cast<int>(it - lineTops_.begin()) - 1, LineCount() - 1);
  return std::max(0, line) * std::max(1, columns);
}

float RecyclingListView::currentFirstRowOffset() const {
  const int first = currentFirstRow();
  // Negative while the content is pulled down past its top.
  return first < 0 ? 0 : ScrollOffset() - LineTop(LineOf(first));
}

ListItem* RecyclingListView::ShownItemOf(int index) const {
  const auto it = shown_.find(index);
  return it == shown_.end() ? nullptr : it->second.get();
}

std::vector<ListItem*> RecyclingListView::shownItems() const {
  std::vector<ListItem*> out;
  for (const auto& [index, ref] : shown_)
    if (ListItem* item = ref.get()) out.push_back(item);
  return out;
}

int RecyclingListView::pooledCount(const std::string& templateName) const {
  const auto it = pools_.find(templateName);
  if (it == pools_.end()) return 0;
  // Entries whose object was destroyed stay in the pool until NewListViewItem reaches them, so
  // they are not counted.
  return static_cast<int>(std::count_if(it->second.begin(), it->second.end(), [](const Ref<ListItem>& r) { return r.get() != nullptr; }));
}

}  // namespace engine
