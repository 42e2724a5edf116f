/*
 * Sizes and places the rectangles of a subtree, one axis at a time. RebuildSubtree measures
 * bottom-up, with each group storing its totals in total_, then places top-down from those totals,
 * and does the horizontal axis first so that heights can depend on finished widths. Sizes are read
 * through GetLayoutSize, which merges what an object's elements report. Component lookups go
 * through WithInfo and share the cache behind g_rebuildCache while a rebuild runs. Changes enter
 * through MarkLayoutForRebuild, which climbs to the layout root and leaves the rebuild itself to
 * UiSystem.
 */
#include "engine/widgets/layout.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <unordered_map>

#include "engine/scene/scene.h"
#include "engine/widgets/ui_system.h"

namespace engine {

// Declared ahead because DrivenByGroup, in the unnamed namespace below, calls it before its
// definition.
bool HandlerOnGroup(const SceneObject& object);

namespace {

int Index(Axis axis) { return static_cast<int>(axis); }

// What the layout pass needs of an object's components, found once per object and rebuild
// (casts to the layout interfaces are the pass's main cost otherwise).
struct LayoutInfo {
  // These pointers are borrowed from the object's components, so a LayoutInfo must not outlive
  // them.
  std::vector<ILayoutElement*> elements;
  std::vector<ILayoutSelfController*> selfControllers;
  std::vector<ILayoutGroupController*> groups;
  bool ignore = false;

  explicit LayoutInfo(const SceneObject& object) {
    for (const auto& c : object.components()) {
      // A disabled component gives no size, drives nothing, and cannot take its object out of
      // layout.
      if (!c->isActiveAndEnabled()) continue;
      if (auto* e = dynamic_cast<ILayoutElement*>(c.get())) {
        elements.push_back(e);
        // The exact type match is what makes the static_cast valid; a class derived from
        // LayoutElement has its ignoreLayout disregarded here.
        if (typeid(*c) == typeid(LayoutElement) && static_cast<const LayoutElement&>(*c).ignoreLayout) ignore = true;
      }
      // These are separate tests, not alternatives: a layout group is an element and a group
      // controller at once and must land in both lists.
      if (auto* s = dynamic_cast<ILayoutSelfController*>(c.get())) selfControllers.push_back(s);
      if (auto* g = dynamic_cast<ILayoutGroupController*>(c.get())) groups.push_back(g);
    }
  }
  // Merges one value over the elements: negatives are skipped, a higher priority replaces the
  // result, and equal priorities keep the larger value. With 50 at priority 0, 30 at priority 1
  // and -1 at priority 2 the result is 30, because the -1 is skipped before its priority is looked
  // at.
  float Pick(float (ILayoutElement::*get)() const) const {
    float best = 0;
    int bestPriority = -1000000;
    for (ILayoutElement* item : elements) {
      const float v = (item->*get)();
      if (v < 0) continue;
      const int p = item->layoutPriority();
      if (p > bestPriority) {
        best = v;
        bestPriority = p;
      } else if (p == bestPriority && v > best) {
        best = v;
      }
    }
    return best;
  }
};

// The cache of the rebuild running now (rebuilds run on the main thread, one at a time, nested
// ones sharing the outer cache).
std::unordered_map<const SceneObject*, LayoutInfo>* g_rebuildCache = nullptr;

// Hands `f` the object's LayoutInfo, from the running rebuild's cache or built just for this call.
// In the second case the info dies on return, so `f` must not keep a reference to it.
template <class F>
auto WithInfo(const SceneObject& object, F&& f) {
  if (g_rebuildCache) {
    // `f` may look up further objects and so grow the map while it still uses its own entry. That
    // works because unordered_map keeps references to elements valid when it rehashes.
    auto it = g_rebuildCache->find(&object);
    if (it == g_rebuildCache->end()) it = g_rebuildCache->emplace(&object, LayoutInfo(object)).first;
    return f(it->second);
  }
  return f(LayoutInfo(object));
}

// The AsRect test also guarantees that LayoutChildren never collects a null pointer.
bool Takes(const SceneObject& child) { return child.activeSelf() && AsRect(child) && !IgnoresLayout(child); }

// Children go first because a group's calculation reads the sizes its children have just computed.
// Children that ignore layout are still visited, so their own subtrees get laid out even though
// the parent group skips them.
void CalcPass(SceneObject& object, Axis axis) {
  for (SceneObject* c : object.children())
    if (c->activeInHierarchy() && AsRect(*c)) CalcPass(*c, axis);
  WithInfo(object, [&](const LayoutInfo& info) {
    for (ILayoutElement* e : info.elements) {
      if (axis == Axis::Horizontal)
        e->CalculateLayoutInputHorizontal();
      else
        e->CalculateLayoutInputVertical();
    }
  });
}

// The mirror of CalcPass: an object settles its own size, then places its children, and only then
// are the children visited, so each level divides a size that is already final. The object must
// have a rectangle, which the recursion checks before each call.
void SetPass(SceneObject& object, Axis axis) {
  AsRect(object)->Sync();
  // A generic lambda, since the two controller interfaces share method names but no base class.
  auto run = [&](auto* controller) {
    if (axis == Axis::Horizontal)
      controller->SetLayoutHorizontal();
    else
      controller->SetLayoutVertical();
  };
  WithInfo(object, [&](const LayoutInfo& info) {
    // Self-controllers run before groups so that a group on the same object distributes the fitted
    // size, not the old one.
    for (ILayoutSelfController* s : info.selfControllers) run(s);
    for (ILayoutGroupController* g : info.groups) run(g);
  });
  for (SceneObject* c : object.children())
    if (c->activeInHierarchy() && AsRect(*c)) SetPass(*c, axis);
}

// True when the parent has a rectangle and an active group controller, and this object has not
// opted out of layout. LayoutRoot relies on a true result to dereference the parent.
bool DrivenByGroup(const SceneObject& object) {
  const SceneObject* p = object.parent();
  if (!p || !AsRect(*p) || IgnoresLayout(object)) return false;
  return HandlerOnGroup(*p);
}

}  // namespace

LayoutSize GetLayoutSize(const SceneObject& object, Axis axis) {
  return WithInfo(object, [&](const LayoutInfo& e) {
    LayoutSize s;
    if (axis == Axis::Horizontal) {
      s.min = e.Pick(&ILayoutElement::minWidth);
      s.preferred = e.Pick(&ILayoutElement::preferredWidth);
      s.flexible = e.Pick(&ILayoutElement::flexibleWidth);
    } else {
      s.min = e.Pick(&ILayoutElement::minHeight);
      s.preferred = e.Pick(&ILayoutElement::preferredHeight);
      s.flexible = e.Pick(&ILayoutElement::flexibleHeight);
    }
    // Keeps preferred from falling below min: min 80 with preferred 50 gives 80. Later
    // interpolation from min to preferred can therefore only grow a child.
    s.preferred = std::fmax(s.min, s.preferred);
    return s;
  });
}

bool IgnoresLayout(const SceneObject& object) {
  return WithInfo(object, [](const LayoutInfo& info) { return info.ignore; });
}

bool HandlerOnGroup(const SceneObject& object) {
  return WithInfo(object, [](const LayoutInfo& info) { return !info.groups.empty(); });
}

// ---- LayoutGroup -------------------------------------------------------------------------------

RectTransform& LayoutGroup::rect() const { return UseRect(gameObject()); }

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
  std::vector<RectTransform*> out;
  for (SceneObject* c : gameObject().children())
    if (Takes(*c)) out.push_back(AsRect(*c));
  return out;
}

void LayoutGroup::SetDirty() { MarkLayoutForRebuild(rect()); }

void LayoutGroup::OnEnable() {
  // The handler id is kept so that OnDisable can remove this subscription, whose callback captures
  // `this`.
  dimensionsHandler_ = rect().dimensionsChanged.Add([this] { SetDirty(); });
  SetDirty();
}

void LayoutGroup::OnDisable() {
  if (RectTransform* r = AsRect(gameObject())) r->dimensionsChanged.Remove(dimensionsHandler_);
  dimensionsHandler_ = 0;
  if (RectTransform* r = AsRect(gameObject())) MarkLayoutForRebuild(*r);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, Axis axis, float pos, float size) {
  child.SetInsetAndSizeFromParentEdge(axis == Axis::Horizontal ? RectEdge::Left : RectEdge::Top, pos, size);
}

// Reads the anchor value as a cell in a grid of three columns, counted row by row, and turns
// column or row 0, 1, 2 into 0, 0.5, 1. Value 5 is column 2 and row 1, so it gives 1 horizontally
// and 0.5 vertically. Reordering TextAnchor would break this.
float LayoutGroup::AlignmentFraction(Axis axis) const {
  const int a = static_cast<int>(childAlignment);
  return axis == Axis::Horizontal ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

// Padding is subtracted here in addition to `required`. With 10 of padding on both sides, 200
// available, 100 required and a centred alignment, the start is 10 + (200 - 100 - 20) * 0.5 = 50.
// When the content is too long the free space is negative, and the start moves back by the same
// fraction.
float LayoutGroup::AlignmentOffset(Axis axis, float required, float available) const {
  const float start = axis == Axis::Horizontal ? padding.left : padding.top;
  const float pad = axis == Axis::Horizontal ? padding.horizontal() : padding.vertical();
  return start + (available - required - pad) * AlignmentFraction(axis);
}

// ---- Horizontal / vertical ---------------------------------------------------------------------

namespace {
struct ChildSizes {
  float min, preferred, flexible;
};
// Without size control a child's current sizeDelta serves as both min and preferred, so it can't
// shrink. Forced expansion raises flexible to at least 1, which gives children with no flexible
// size of their own equal shares of the surplus.
ChildSizes SizesOf(RectTransform& child, Axis axis, bool control, bool expand) {
  ChildSizes s{};
  if (!control) {
    s.min = child.sizeDelta()[Index(axis)];
    s.preferred = s.min;
    s.flexible = 0;
  } else {
    const LayoutSize l = GetLayoutSize(child.gameObject(), axis);
    s = {l.min, l.preferred, l.flexible};
  }
  if (expand) s.flexible = std::fmax(s.flexible, 1.0f);
  return s;
}
}  // namespace

void HorizontalOrVerticalLayoutGroup::CalculateLayoutInputHorizontal() { CalcAlongAxis(Axis::Horizontal); }
void HorizontalOrVerticalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(Axis::Vertical); }
void HorizontalOrVerticalLayoutGroup::SetLayoutHorizontal() { SetAlongAxis(Axis::Horizontal); }
void HorizontalOrVerticalLayoutGroup::SetLayoutVertical() { SetAlongAxis(Axis::Vertical); }

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(Axis axis) {
  const bool h = axis == Axis::Horizontal;
  const float pad = h ? padding.horizontal() : padding.vertical();
  const bool control = h ? childControlWidth : childControlHeight;
  const bool expand = h ? childForceExpandWidth : childForceExpandHeight;
  // Both true is a column measured in width; both false is a row measured in height.
  const bool across = vertical_ == h;  // the axis the children are not stacked along
  // Starting from the padding means a group without children still reports its padding.
  LayoutSize t{pad, pad, 0};
  const auto children = LayoutChildren();
  for (RectTransform* c : children) {
    const ChildSizes s = SizesOf(*c, axis, control, expand);
    if (across) {
      t.min = std::fmax(s.min + pad, t.min);
      t.preferred = std::fmax(s.preferred + pad, t.preferred);
      t.flexible = std::fmax(s.flexible, t.flexible);
    } else {
      // Adds one gap per child; the one too many is taken back after the loop. Children of 40 and
      // 60 with spacing 10 and padding 20 give 20 + 50 + 70 - 10 = 130.
      t.min += s.min + spacing;
      t.preferred += s.preferred + spacing;
      t.flexible += s.flexible;
    }
  }
  if (!across && !children.empty()) {
    t.min -= spacing;
    t.preferred -= spacing;
  }
  t.preferred = std::fmax(t.min, t.preferred);
  // SetAlongAxis reads this total, so an axis has to be calculated before it is set.
  total_[Index(axis)] = t;
}

void HorizontalOrVerticalLayoutGroup::SetAlongAxis(Axis axis) {
  const bool h = axis == Axis::Horizontal;
  const int i = Index(axis);
  const float size = rect().rect().size()[i];
  const float pad = h ? padding.horizontal() : padding.vertical();
  const bool control = h ? childControlWidth : childControlHeight;
  const bool expand = h ? childForceExpandWidth : childForceExpandHeight;
  const bool across = vertical_ == h;
  const float align = AlignmentFraction(axis);
  const auto children = LayoutChildren();
  if (across) {
    const float inner = size - pad;
    for (RectTransform* c : children) {
      const ChildSizes s = SizesOf(*c, axis, control, expand);
      // A flexible child fills the inner length, while others stop at their preferred size. With
      // 180 inside the padding, min 50 and preferred 100, the slot is 100, or 180 if the child is
      // flexible.
      const float required = Mathf::Clamp(inner, s.min, s.flexible > 0 ? size : s.preferred);
      const float start = AlignmentOffset(axis, required, size);
      if (control) {
        SetChildAlongAxis(*c, axis, start, required);
      } else {
        // An uncontrolled child keeps its own size and is aligned inside its slot: 100 in a slot
        // of 180, centred, moves by 40.
        const float own = c->sizeDelta()[i];
        SetChildAlongAxis(*c, axis, start + (required - own) * align, own);
      }
    }
    return;
  }
  const LayoutSize& t = total_[i];
  float pos = h ? padding.left : padding.top;
  float flexMultiplier = 0;
  // Surplus is used in one of two ways. With no flexible children the whole block is aligned; the
  // total already contains the padding, so it is removed before AlignmentOffset subtracts it.
  // Otherwise it is shared by flexible weight: a surplus of 100 over weights 1 and 3 gives a
  // multiplier of 25, hence 25 and 75.
  const float surplus = size - t.preferred;
  if (surplus > 0) {
    if (t.flexible == 0)
      pos = AlignmentOffset(axis, t.preferred - pad, size);
    else
      flexMultiplier = surplus / t.flexible;
  }
  float minMaxLerp = 0;
  // Between min and preferred, all children grow by the same fraction: min 100, preferred 200 and
  // size 150 give 0.5. Below min it is 0 and the children overflow. The test avoids a division by
  // zero.
  if (t.min != t.preferred) minMaxLerp = Mathf::Clamp01((size - t.min) / (t.preferred - t.min));
  for (RectTransform* c : children) {
    const ChildSizes s = SizesOf(*c, axis, control, expand);
    const float childSize = s.min + (s.preferred - s.min) * minMaxLerp + s.flexible * flexMultiplier;
    if (control) {
      SetChildAlongAxis(*c, axis, pos, childSize);
    } else {
      const float own = c->sizeDelta()[i];
      SetChildAlongAxis(*c, axis, pos + (childSize - own) * align, own);
    }
    // Advances by the slot, not by the child's own size, so uncontrolled children stay within the
    // slots computed for them.
    pos += childSize + spacing;
  }
}

// ---- Grid --------------------------------------------------------------------------------------

int GridLayoutGroup::ColumnCount() const {
  const int n = static_cast<int>(LayoutChildren().size());
  const int k = std::max(1, constraintCount);
  switch (constraint) {
    case Constraint::FixedColumnCount: return k;
    // Division rounded up: 7 children in 3 rows need (7 + 2) / 3 = 3 columns.
    case Constraint::FixedRowCount: return std::max(1, (n + k - 1) / k);
    case Constraint::Flexible: break;
  }
  const float width = rect().rect().width;
  const float step = cellSize.x + spacing.x;
  // A step of zero or less can't be divided by, so all children go in one row.
  if (step <= 0) return std::max(1, n);
  // n columns have only n - 1 gaps, so one spacing is added before dividing. Width 320 with cells
  // of 100 and spacing 10 gives 330 / 110 = 3. The small addend keeps rounding from dropping a
  // column that fits exactly.
  return std::max(1, static_cast<int>(std::floor((width - padding.horizontal() + spacing.x + 0.001f) / step)));
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  const int n = static_cast<int>(LayoutChildren().size());
  const int k = std::max(1, constraintCount);
  int minCols = 1, prefCols = 1;
  switch (constraint) {
    case Constraint::FixedColumnCount: minCols = prefCols = k; break;
    case Constraint::FixedRowCount: minCols = prefCols = std::max(1, (n + k - 1) / k); break;
    // A flexible grid can shrink to one column but prefers a roughly square shape: 7 children
    // prefer 3 columns.
    case Constraint::Flexible: prefCols = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))))); break;
  }
  auto width = [&](int cols) { return padding.horizontal() + (cellSize.x + spacing.x) * static_cast<float>(cols) - spacing.x; };
  // A flexible value of -1 counts as unset, so the grid itself asks for no share of its parent's
  // surplus.
  total_[0] = {width(minCols), width(prefCols), -1};
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  const int n = static_cast<int>(LayoutChildren().size());
  // ColumnCount may read the current width, so this depends on the horizontal pass having set it
  // already.
  const int cols = ColumnCount();
  const int rows = std::max(1, (n + cols - 1) / cols);
  const float h = padding.vertical() + (cellSize.y + spacing.y) * static_cast<float>(rows) - spacing.y;
  total_[1] = {h, h, -1};
}

void GridLayoutGroup::SetLayoutHorizontal() {
  const auto children = LayoutChildren();
  // Capping at the child count aligns a single short row by the cells it really has: 2 children
  // where 5 columns fit are treated as 2 columns. The lower bound of 1 keeps the modulo below
  // valid.
  const int cols = std::min(ColumnCount(), std::max(1, static_cast<int>(children.size())));
  const float required = cellSize.x * static_cast<float>(cols) + spacing.x * static_cast<float>(cols - 1) + padding.horizontal();
  const float start = AlignmentOffset(Axis::Horizontal, required, rect().rect().width);
  for (size_t i = 0; i < children.size(); ++i)
    SetChildAlongAxis(*children[i], Axis::Horizontal, start + (cellSize.x + spacing.x) * static_cast<float>(i % static_cast<size_t>(cols)), cellSize.x);
}

void GridLayoutGroup::SetLayoutVertical() {
  const auto children = LayoutChildren();
  // No cap is needed here: when there are fewer children than columns, every index divides to row
  // 0. With 3 columns, child 5 lands in row 1.
  const int cols = ColumnCount();
  const int rows = std::max(1, (static_cast<int>(children.size()) + cols - 1) / cols);
  const float required = cellSize.y * static_cast<float>(rows) + spacing.y * static_cast<float>(rows - 1) + padding.vertical();
  const float start = AlignmentOffset(Axis::Vertical, required, rect().rect().height);
  for (size_t i = 0; i < children.size(); ++i)
    SetChildAlongAxis(*children[i], Axis::Vertical, start + (cellSize.y + spacing.y) * static_cast<float>(i / static_cast<size_t>(cols)), cellSize.y);
}

// ---- Flow --------------------------------------------------------------------------------------

std::vector<FlowLayoutGroup::Item> FlowLayoutGroup::Flow(float width) const {
  // Computes every child's size and position for a given width without moving anything. Measuring
  // and placing both call it, so they agree on the line breaks as long as the width is the same.
  std::vector<Item> items;
  const float right = width - padding.right;
  const float alignH = AlignmentFraction(Axis::Horizontal);
  float x = padding.left, y = padding.top, lineHeight = 0;
  size_t lineStart = 0;
  auto closeLine = [&](size_t end) {
    // Without children there is no last item to read below.
    if (end == lineStart) return;
    const float used = items[end - 1].pos.x + items[end - 1].size.x - padding.left;
    // A line wider than the space available gets no shift and stays at the left padding.
    const float shift = std::fmax(0.0f, (width - padding.horizontal() - used) * alignH);
    for (size_t k = lineStart; k < end; ++k) items[k].pos.x += shift;
  };
  for (RectTransform* c : LayoutChildren()) {
    const Vector2 size{GetLayoutSize(c->gameObject(), Axis::Horizontal).preferred,
                       GetLayoutSize(c->gameObject(), Axis::Vertical).preferred};
    // The first child of a line sits exactly at the left padding and never wraps, so an oversized
    // child gets a line to itself. At width 300 with spacing 10 and no padding, a third child of
    // 100 would end at 320 and wraps.
    if (x > padding.left && x + size.x > right + 1e-3f) {
      closeLine(items.size());
      lineStart = items.size();
      x = padding.left;
      y += lineHeight + lineSpacing;
      lineHeight = 0;
    }
    items.push_back({c, size, {x, y}});
    x += size.x + spacing;
    lineHeight = std::fmax(lineHeight, size.y);
  }
  // The loop closes a line only when the next one starts, so the last line is aligned here.
  closeLine(items.size());
  return items;
}

// Min is the widest child, as if each had its own line; preferred is all of them on one line.
// Widths 50, 80 and 70 with spacing 10 give 80 and 220, plus padding.
void FlowLayoutGroup::CalculateLayoutInputHorizontal() {
  float widest = 0, sum = 0;
  const auto children = LayoutChildren();
  for (RectTransform* c : children) {
    const float w = GetLayoutSize(c->gameObject(), Axis::Horizontal).preferred;
    widest = std::fmax(widest, w);
    sum += w;
  }
  if (!children.empty()) sum += spacing * static_cast<float>(children.size() - 1);
  total_[0] = {padding.horizontal() + widest, padding.horizontal() + sum, -1};
}

// Wraps at the width set by the horizontal pass. Without children the height is just the vertical
// padding.
void FlowLayoutGroup::CalculateLayoutInputVertical() {
  float bottom = padding.top;
  for (const Item& item : Flow(rect().rect().width)) bottom = std::fmax(bottom, item.pos.y + item.size.y);
  const float h = bottom + padding.bottom;
  total_[1] = {h, h, -1};
}

void FlowLayoutGroup::SetLayoutHorizontal() {
  // Heights may not be measured yet at this point, but line breaks and x positions depend on
  // widths alone.
  for (const Item& item : Flow(rect().rect().width)) SetChildAlongAxis(*item.rect, Axis::Horizontal, item.pos.x, item.size.x);
}

void FlowLayoutGroup::SetLayoutVertical() {
  for (const Item& item : Flow(rect().rect().width)) SetChildAlongAxis(*item.rect, Axis::Vertical, item.pos.y, item.size.y);
}

// ---- Fitter ------------------------------------------------------------------------------------

void ContentSizeFitter::OnEnable() { MarkLayoutForRebuild(UseRect(gameObject())); }

// Reads the sizes reported on its own object, such as those of a group beside it, which CalcPass
// has already computed for this axis.
void ContentSizeFitter::Fit(Axis axis) {
  const FitMode mode = axis == Axis::Horizontal ? horizontalFit : verticalFit;
  if (mode == FitMode::Unconstrained) return;
  const LayoutSize s = GetLayoutSize(gameObject(), axis);
  UseRect(gameObject()).SetSizeWithCurrentAnchors(axis, mode == FitMode::MinSize ? s.min : s.preferred);
}

// ---- Rebuilds ----------------------------------------------------------------------------------

namespace {
// For a text in a row inside a column this returns the column, provided nothing above drives that
// in turn. The climb also stops at an object that ignores layout.
RectTransform& LayoutRoot(RectTransform& rect) {
  RectTransform* root = &rect;
  while (DrivenByGroup(root->gameObject())) root = AsRect(*root->gameObject().parent());
  return *root;
}
}  // namespace

void MarkLayoutForRebuild(RectTransform& rect) {
  UiSystem& ui = UiSystem::Of(rect.gameObject().scene());
  if (ui.rebuilding(rect)) return;  // a rebuild's own changes
  ui.MarkLayoutForRebuild(LayoutRoot(rect));
}

void RebuildLayoutNow(RectTransform& rect) { RebuildSubtree(LayoutRoot(rect)); }

void RebuildSubtree(RectTransform& rect) {
  SceneObject& root = rect.gameObject();
  if (!root.activeInHierarchy()) return;
  UiSystem& ui = UiSystem::Of(root.scene());
  std::unordered_map<const SceneObject*, LayoutInfo> cache;
  // Ends the rebuild and restores the previous cache pointer on every way out, including an
  // exception. It is declared after `cache` and so destroyed before it, which means the global
  // never points at a dead map.
  struct Bracket {
    UiSystem& ui;
    std::unordered_map<const SceneObject*, LayoutInfo>* outer;
    ~Bracket() {
      ui.EndRebuild();
      g_rebuildCache = outer;
    }
  } bracket{ui, g_rebuildCache};
  // Must follow the bracket, which has to capture the old pointer. A nested rebuild keeps using
  // the outer cache and leaves its own empty.
  if (!g_rebuildCache) g_rebuildCache = &cache;
  ui.BeginRebuild(rect);
  CalcPass(root, Axis::Horizontal);
  SetPass(root, Axis::Horizontal);
  CalcPass(root, Axis::Vertical);
  SetPass(root, Axis::Vertical);
}

}  // namespace engine
