// The recycling list and grid: a scroll view that keeps only the rows near its viewport and
// reuses row objects per template name.
//
// Put it on the scroll view's object (with a ScrollRect whose content it fills). Rows stack from
// the content's top; the content is anchored to the viewport's top and stretched across it, and
// its height is the sum of the rows (a row not yet made counts as the mean of those measured).
// A grid places `columns` cells per line, each line as tall as its tallest cell.
//
// The row factory is asked for each index that comes within `createDistance` of the viewport
// (above or below); it returns a row from NewListViewItem (or null: the index is skipped with a
// log line and takes no space). Rows farther than `recycleDistance` go back to their template's
// pool (inactive) and are handed out again by NewListViewItem.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/template_registry.h"
#include "engine/widgets/scroll_rect.h"

namespace engine {

class RecyclingListView;

// The row component on a row template's root (added when the template lacks it).
class ListItem : public Component {
 public:
  ListItem() { SetTicks(false); }
  // The template the row was made from (its pool).
  const std::string& templateName() const { return templateName_; }
  // The index the row shows; -1 while pooled.
  int index() const { return index_; }
  // For the row's owner: set once its one-time set-up ran.
  bool initHandlerCalled = false;
  std::any userData;
  // Space after the row (UI units).
  float padding = 0;
  RectTransform& rectTransform() const { return UseRect(gameObject()); }

 private:
  friend class RecyclingListView;
  std::string templateName_;
  int index_ = -1;
};

class RecyclingListView : public Component {
 public:
  // index: the item; row, column: its place in a grid (0 for a list's column).
  using RowFactory = std::function<ListItem*(RecyclingListView& list, int index, int row, int column)>;

  RecyclingListView();

  float recycleDistance = 300;
  float createDistance = 200;
  // Cells per line; 1 for a list. Values below 1 count as 1.
  int columns = 1;

  // Sets the factory and the item count and shows the first rows (content at the top).
  void InitListView(int itemCount, RowFactory factory);
  int itemCount() const { return count_; }
  // Changes the count; rows are made again; with `resetPosition` the content goes back to the top.
  void SetListItemCount(int itemCount, bool resetPosition = true);
  // Asks the factory again for every shown row.
  void RefreshAllShownItem();
  // Scrolls so that the line of `index` starts `offset` below the viewport's top (clamped to the
  // content's ends). An out-of-range index is ignored.
  void MovePanelToItemIndex(int index, float offset = 0);
  // The first line at least partly in view and how far its top is above the viewport's top;
  // -1 and 0 when nothing is shown.
  int currentFirstRow() const;
  float currentFirstRowOffset() const;

  // A pooled row of `templateName`, or a new one built by the registered (or globally registered)
  // builder under the content. Null, with an error log, for an unknown name.
  ListItem* NewListViewItem(const std::string& templateName);
  // Builders the list uses before the global template registry.
  void RegisterTemplate(std::string name, TemplateBuilder builder);

  // The shown row of `index`, or null.
  ListItem* ShownItemOf(int index) const;
  std::vector<ListItem*> shownItems() const;
  // Pooled rows of a template (for tests and diagnostics).
  int pooledCount(const std::string& templateName) const;
  // The ScrollRect on the same object, or null (the list then shows nothing, with an error log).
  ScrollRect* scrollRect() const;
  // Lays out and makes or recycles rows for the current scroll position (LateUpdate does it).
  void UpdateShownRows();

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  int LineOf(int index) const { return index / std::max(1, columns); }
  int LineCount() const;
  float LineTop(int line) const;
  float ContentHeight() const;
  void Recompute();
  void Recycle(int index);
  void RecycleAll();
  ListItem* Make(int index);
  float ScrollOffset() const;
  void SetScrollOffset(float offset);
  void PlaceRow(ListItem& item) const;

  RowFactory factory_;
  int count_ = 0;
  std::vector<float> itemHeights_;  // per index: its height plus padding, or kUnknown / kSkipped
  std::vector<float> lineTops_;     // per line, and the total at the end
  float defaultHeight_ = 100;
  double measuredSum_ = 0;
  int measuredCount_ = 0;
  std::map<int, Ref<ListItem>> shown_;
  std::map<std::string, std::vector<Ref<ListItem>>, std::less<>> pools_;
  std::map<std::string, TemplateBuilder, std::less<>> builders_;
  bool updating_ = false;
};

}  // namespace engine
