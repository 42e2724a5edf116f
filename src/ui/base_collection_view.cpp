/*
 * Makes and binds the rows of a list or grid from the items of its data source. Both factories go
 * through one helper, which asks the view for a row of the item's template, sets a new row up once
 * and hands the item to the cell inside it. The list factory then sizes and spaces the row; the
 * grid factory does not. Rows are reused, so each binding has to replace what the previous item
 * left behind.
 */
#include "ui/base_collection_view.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <typeinfo>

#include "engine/base/format.h"
#include "engine/widgets/layout.h"
#include "resources/resource_manager.h"

namespace quill {

namespace {

// The class name without namespaces, as the item kind is known in messages.
std::string ShortTypeName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates its buffer with malloc, so free is the deleter. When it fails, the raw
  // type name is used instead.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  const size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace

std::string BaseCollectionViewItem::itemTemplateName() const {
  throw std::logic_error("itemTemplateName must implement by subclass" + ShortTypeName(typeid(*this)));
}

void BaseCollectionViewCell::SetItem(std::shared_ptr<BaseCollectionViewItem> newItem) {
  // Bound before the image check, so a cell without a background still gets its item.
  item = std::move(newItem);
  engine::Image* image = backgroundImage.get();
  if (!image) return;
  image->SetSprite(nullptr);  // a reused row keeps nothing of its previous item
  if (!item) return;
  ResourceManager& resources = ResourceManager::sharedInstance();
  const int edge = static_cast<int>(item->roundCornerEdge);
  // Tested before the single edges: all is 3 and holds both bits, so it would pass the top test
  // below (3 & 1 = 1). The radius is read in this case only.
  if (item->roundCornerEdge == RoundCornerEdge::all) {
    image->SetSprite(item->roundCornerRadius == RoundCornerRadius::px12 ? resources.allRoundCorner12pxBackground()
                                                                        : resources.allRoundCorner24pxBackground());
  } else if (edge & static_cast<int>(RoundCornerEdge::top)) {
    image->SetSprite(resources.topRoundCornerBackground());
  } else if (edge & static_cast<int>(RoundCornerEdge::bottom)) {
    image->SetSprite(resources.bottomRoundCornerBackground());
  }
}

void BaseCollectionViewDataSource::AddItems(const std::vector<ItemPtr>& items) {
  _items.insert(_items.end(), items.begin(), items.end());
}

void BaseCollectionViewDataSource::RemoveItem(const ItemPtr& item) {
  // Compares pointers, not contents: an equal but separate item is not found, and then nothing
  // changes.
  const auto it = std::find(_items.begin(), _items.end(), item);
  if (it != _items.end()) _items.erase(it);
}

namespace {

// Steps shared by the list and grid factories: make or reuse the row, Init once per row object,
// bind the item.
engine::ListItem* BindRow(BaseCollectionViewDataSource& dataSource, engine::RecyclingListView& view, int index) {
  if (index < 0 || index >= dataSource.itemCount()) return nullptr;
  // A reference into the source's vector, so neither making the row nor Init may add or remove
  // items.
  const auto& item = dataSource.ItemAtIndex(index);
  const std::string templateName = item->itemTemplateName();
  engine::ListItem* row = view.NewListViewItem(templateName);
  if (!row) throw std::runtime_error(engine::Format("不能初始化cell itemTemplateName:{0}", templateName));
  auto* cell = row->gameObject().GetComponentOfKind<BaseCollectionViewCell>();
  if (!cell) {
    for (engine::SceneObject* o : row->gameObject().Descendants(true))
      if ((cell = o->GetComponentOfKind<BaseCollectionViewCell>())) break;
  }
  // The flag stays with the row object, so a row that comes back from the pool skips Init.
  if (!row->initHandlerCalled) {
    row->initHandlerCalled = true;
    if (cell) cell->Init();
  }
  row->userData = item;
  if (cell) cell->SetItem(item);
  return row;
}

}  // namespace

engine::ListItem* BaseCollectionViewDataSource::OnGetListViewItemByIndex(BaseCollectionViewDataSource& dataSource,
                                                                         engine::RecyclingListView& listView,
                                                                         int index) {
  engine::ListItem* row = BindRow(dataSource, listView, index);
  if (!row) return nullptr;
  const auto& item = dataSource.ItemAtIndex(index);
  engine::RectTransform& r = row->rectTransform();
  // Done after binding, because the layout depends on the content just filled in. Auto layout wins
  // over a custom height.
  if (item->IsAutoLayout()) {
    engine::RebuildLayoutNow(r);
    engine::RebuildLayoutNow(r);
  } else if (item->CustomHeight() > 0) {
    r.SetSizeWithCurrentAnchors(engine::Axis::Vertical, item->CustomHeight());
  }
  // Written on each binding, else a reused row would keep the spacing of its previous item.
  row->padding = item->CustomPadding();
  return row;
}

engine::ListItem* BaseCollectionViewDataSource::OnGetGridViewOnGetItemByRowColumn(
    BaseCollectionViewDataSource& dataSource, engine::RecyclingListView& gridView, int index, int, int) {
  return BindRow(dataSource, gridView, index);
}

}  // namespace quill
