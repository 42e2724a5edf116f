// The list base every scrolling list and grid is built from, over engine::RecyclingListView:
//
// - BaseCollectionViewItem: the model of one row; each row kind is a subclass naming its template.
// - BaseCollectionViewCell: the view component inside a row template; each row kind fills the row
//   from its item and calls the base SetItem, which picks the rounded-corner background.
// - BaseCollectionViewDataSource: the ordered items behind one list, with the row factories the
//   list view calls.
//
// Row objects are pooled per template name by the list view: Init runs once per row object and
// SetItem must fully rebind a reused row (its background sprite included). An item kind that names
// no template, or a template the list does not know, is a programming error and throws. Main
// thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/ref.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/recycling_list.h"

namespace quill {

// A bit set: top and bottom together are all.
enum class RoundCornerEdge : int { none = 0, top = 1, bottom = 2, all = 3 };
enum class RoundCornerRadius : int { pxDefault = 0, px0 = 1, px12 = 2, px24 = 3 };

class BaseCollectionViewItem {
 public:
  virtual ~BaseCollectionViewItem() = default;

  RoundCornerEdge roundCornerEdge = RoundCornerEdge::none;
  RoundCornerRadius roundCornerRadius = RoundCornerRadius::pxDefault;

  // The row template's name. The base throws "itemTemplateName must implement by subclass" followed
  // by the item's type name.
  virtual std::string itemTemplateName() const;
  // Rows that size themselves through the layout pass (section titles).
  virtual bool IsAutoLayout() const { return false; }
  // A fixed row height; 0 or less keeps the template's height.
  virtual float CustomHeight() const { return -1; }
  // Space after the row.
  virtual float CustomPadding() const { return 0; }
};

class BaseCollectionViewCell : public engine::Component {
 public:
  BaseCollectionViewCell() { SetTicks(false); }

  // The bound item (owned by the data source).
  std::shared_ptr<BaseCollectionViewItem> item;
  // Receives the rounded-corner background; optional.
  engine::Ref<engine::Image> backgroundImage;

  // One-time set-up of a new row object.
  virtual void Init() {}
  // Binds `item` and picks the background by its corner edge and radius.
  virtual void SetItem(std::shared_ptr<BaseCollectionViewItem> item);
};

class BaseCollectionViewDataSource {
 public:
  using ItemPtr = std::shared_ptr<BaseCollectionViewItem>;

  int itemCount() const { return static_cast<int>(_items.size()); }
  // The index must lie within the list (the factories check it first).
  const ItemPtr& ItemAtIndex(int index) const { return _items.at(static_cast<size_t>(index)); }
  void AddItem(ItemPtr item) { _items.push_back(std::move(item)); }
  // An empty list is ignored.
  void AddItems(const std::vector<ItemPtr>& items);
  // Removes the first occurrence.
  void RemoveItem(const ItemPtr& item);
  // A copy: changing it does not change the source.
  std::vector<ItemPtr> Items() const { return _items; }
  void ClearItems() { _items.clear(); }

  // The row object for `index`, or null outside [0, itemCount). Throws "不能初始化cell
  // itemTemplateName:{0}" when the list cannot make a row of the item's template.
  static engine::ListItem* OnGetListViewItemByIndex(BaseCollectionViewDataSource& dataSource,
                                                    engine::RecyclingListView& listView, int index);
  // The same for a grid; the row's height and gap are left to the template.
  static engine::ListItem* OnGetGridViewOnGetItemByRowColumn(BaseCollectionViewDataSource& dataSource,
                                                             engine::RecyclingListView& gridView, int index, int col,
                                                             int row);

 private:
  std::vector<ItemPtr> _items;
};

}  // namespace quill
