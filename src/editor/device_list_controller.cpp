/*
 * Splits a room's devices into displayed and hidden groups, feeds them to a recycling list and
 * binds each row's text, icon and theme colours. ReloadWithItems turns the devices into rows
 * through SectionRows and stores them in the datasource, from which the list view fetches rows by
 * index. A reload may come before Start: the rows then wait in the datasource, and Start sets up
 * the list with their count.
 */
#include "editor/device_list_controller.h"

#include "resources/resource_getter.h"
#include "services/live_string_table.h"
#include "ui/color_extension.h"

namespace quill {

void DeviceListController::Awake() {
  if (emptyTipView) emptyTipView->SetActive(false);
  if (emptyTipText) emptyTipText->SetText(LiveStringTable::Instance().Get()->deviceListIsEmpty);
}

void DeviceListController::Start() {
  if (engine::RecyclingListView* list = listView.get()) {
    list->InitListView(datasource.itemCount(), [this](engine::RecyclingListView& l, int index, int, int) {
      return BaseCollectionViewDataSource::OnGetListViewItemByIndex(datasource, l, index);
    });
    hasInitedList = true;
  }
}

// Keeps the input order within each group and drops null items; a group without members gets no
// title. It writes the corner flags into the shared items themselves.
std::vector<std::shared_ptr<BaseCollectionViewItem>> DeviceListController::SectionRows(
    const std::vector<std::shared_ptr<DeviceListCellItem>>& items) {
  const auto strings = LiveStringTable::Instance().Get();
  std::vector<std::shared_ptr<DeviceListCellItem>> shown, hidden;
  for (const auto& item : items)
    if (item) (item->isSelected ? shown : hidden).push_back(item);
  std::vector<std::shared_ptr<BaseCollectionViewItem>> rows;
  auto group = [&](const std::string& title, const std::vector<std::shared_ptr<DeviceListCellItem>>& members) {
    if (members.empty()) return;
    auto section = std::make_shared<DeviceListSectionTitleItem>();
    section->sectionTitle = title;
    rows.push_back(std::move(section));
    // Flags from an earlier reload are cleared first, as an item may have moved within its group.
    // The edges are then combined as bits, so a single member ends up with both top and bottom.
    for (const auto& m : members) m->roundCornerEdge = RoundCornerEdge::none;
    auto add = [](RoundCornerEdge& edge, RoundCornerEdge bit) {
      edge = static_cast<RoundCornerEdge>(static_cast<int>(edge) | static_cast<int>(bit));
    };
    add(members.front()->roundCornerEdge, RoundCornerEdge::top);
    add(members.back()->roundCornerEdge, RoundCornerEdge::bottom);
    rows.insert(rows.end(), members.begin(), members.end());
  };
  group(strings->deviceListShowDeviceSection, shown);
  group(strings->deviceListHiddenDeviceSection, hidden);
  return rows;
}

void DeviceListController::ReloadWithItems(const std::string& title, const std::vector<std::shared_ptr<DeviceListCellItem>>& items) {
  if (roomTitle) roomTitle->SetText(title);
  _items = items;
  datasource.ClearItems();
  for (auto& row : SectionRows(items)) datasource.AddItem(std::move(row));
  if (hasInitedList && listView) {
    listView->SetListItemCount(datasource.itemCount(), false);
    listView->RefreshAllShownItem();
  }
  // Titles exist only together with device rows, so a count of zero means there are no devices.
  if (emptyTipView) emptyTipView->SetActive(datasource.itemCount() == 0);
}

void DeviceListCell::Init() {
  // The rows' card sprites are themed: a theme change binds the row again.
  theme_.Subscribe([this](bool) {
    if (item) SetItem(item);
  });
}

void DeviceListCell::SetItem(std::shared_ptr<BaseCollectionViewItem> newItem) {
  BaseCollectionViewCell::SetItem(std::move(newItem));
  // A row of another item type keeps the base binding only.
  auto* row = dynamic_cast<DeviceListCellItem*>(item.get());
  if (!row) return;
  const bool dark = GUIManager::instance() && GUIManager::instance()->IsDrakMode();
  // A row inside a group has no card sprite: its plain rectangle takes the card colour.
  if (engine::Image* bg = backgroundImage.get())
    bg->SetColor(bg->sprite() || !dark ? engine::Color::white : ColorExtension::ColorWithRGBA(0x1E2124, 1));
  if (title) title->SetColor(dark ? engine::Color::white : ColorExtension::ColorWithRGBA(0x1D2529, 1));
  if (title) title->SetText(row->title);
  if (icon) {
    icon->SetSprite(row->iconPath.empty() ? nullptr : ResourceGetter::LoadSprite(row->iconPath));
    icon->gameObject().SetActive(icon->sprite() != nullptr);  // no icon rather than a blank square
  }
}

}  // namespace quill
