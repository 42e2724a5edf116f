#include "editor/floor_entry_views.h"

#include <algorithm>

#include "engine/widgets/canvas.h"
#include "resources/resource_manager.h"
#include "ui/create_floor_entry_button.h"
#include "ui/color_extension.h"

namespace quill {

namespace {
bool IsDark() { return GUIManager::instance() && GUIManager::instance()->IsDrakMode(); }
}  // namespace

// ---- Create-floor entry

void CreateFloorEntryPanel::Awake() {
  dimensionsHandler_ = engine::UseRect(gameObject()).dimensionsChanged.Add([this] { LayoutChoices(); });
}

void CreateFloorEntryPanel::LayoutChoices() {
  // Clear of the status bar at the top (and of the desktop's corner line under it).
  constexpr float kSide = 48, kTop = 160, kBottom = 96, kGap = 60;
  engine::SceneObject* robot = importFromRobotButton ? &importFromRobotButton->gameObject() : nullptr;
  engine::SceneObject* custom = customFloorButton ? &customFloorButton->gameObject() : nullptr;
  if (!robot && !custom) return;
  if (choiceSize_.x <= 0 || choiceSize_.y <= 0) choiceSize_ = engine::UseRect(robot ? *robot : *custom).sizeDelta();
  const engine::Vector2 area = engine::UseRect(gameObject()).size() - engine::Vector2{2 * kSide, kTop + kBottom};
  const float middle = (kBottom - kTop) / 2;
  if (area.x <= 0 || area.y <= 0) return;
  const bool sideBySide = area.x > area.y;
  const int count = (robot ? 1 : 0) + (custom ? 1 : 0);
  const float alongRoom = ((sideBySide ? area.x : area.y) - kGap * (count - 1)) / count;
  const engine::Vector2 size = sideBySide ? engine::Vector2{std::min(choiceSize_.x, alongRoom), std::min(choiceSize_.y, area.y)}
                                          : engine::Vector2{std::min(choiceSize_.x, area.x), std::min(choiceSize_.y, alongRoom)};
  // The robot choice first: on the left, or on top.
  const float step = ((sideBySide ? size.x : size.y) + kGap) / 2;
  int index = 0;
  for (engine::SceneObject* choice : {robot, custom}) {
    if (!choice) continue;
    const float offset = count == 1 ? 0 : (index++ == 0 ? -step : step);
    engine::RectTransform& r = engine::UseRect(*choice);
    r.SetSizeDelta(size);
    r.SetAnchoredPosition(sideBySide ? engine::Vector2{offset, middle} : engine::Vector2{0, middle - offset});
    // The card's own resize event comes before its children learn their new sizes: fit the icon
    // into its area again now that the area has its size.
    if (auto* entry = choice->GetComponent<CreateFloorEntryButton>()) entry->FitIcon();
  }
}

void CreateFloorEntryPanel::Start() {
  LayoutChoices();
  if (importFromRobotButton)
    importFromRobotButton->onClick.Add([this] {
      if (clickAction) clickAction(CreateFloorEntryType::ImportFromRobot);
    });
  if (customFloorButton)
    customFloorButton->onClick.Add([this] {
      if (clickAction) clickAction(CreateFloorEntryType::CustomCreate);
    });
  if (IsDark()) UpdateColor(true);
  theme_.Subscribe([this](bool isDark) { UpdateColor(isDark); });
}

void CreateFloorEntryPanel::OnDestroy() {
  theme_.Unsubscribe();
  if (engine::RectTransform* r = engine::AsRect(gameObject())) r->dimensionsChanged.Remove(dimensionsHandler_);
}

void CreateFloorEntryPanel::UpdateColor(bool) {
  // The themed lookup gives the dark variant in the dark theme and the plain one in the light.
  ResourceManager& resources = ResourceManager::sharedInstance();
  if (engine::Image* robot = _robotImage.get()) robot->SetSprite(resources.GetIconSpriteWithName(_robotIcon));
  if (engine::Image* custom = _customImage.get()) custom->SetSprite(resources.GetIconSpriteWithName(_customIcon));
}

void CreateFloorEntryPanel::ShowImportFromRobotEnable(bool enableStyle) {
  if (!importFromRobotButton) return;
  engine::SceneObject& o = importFromRobotButton->gameObject();
  auto* group = o.GetComponent<engine::CanvasGroup>();
  if (!group) group = &o.AddComponent<engine::CanvasGroup>();
  group->SetAlpha(enableStyle ? 1.0f : 0.4f);
}

// ---- Add-floor panel

void AddFloorEntryPanel::Awake() {
  BasePopupControl::Awake();
  animationType = PopupAnimationType::None;
  showAlphaBackground = true;
  needShadow = true;
}

void AddFloorEntryPanel::SetListType(bool canCopy) {
  if (addFloorByCopy) addFloorByCopy->gameObject().SetActive(canCopy);
}

// ---- Copy list

void CopyListController::Awake() {
  BasePopupControl::Awake();
  animationType = PopupAnimationType::None;
  showAlphaBackground = true;
  needShadow = true;
}

void CopyListController::Start() {
  BasePopupControl::Start();
  if (engine::RecyclingListView* list = listView.get()) {
    list->InitListView(datasource.itemCount(), [this](engine::RecyclingListView& l, int index, int, int) -> engine::ListItem* {
      engine::ListItem* row = BaseCollectionViewDataSource::OnGetListViewItemByIndex(datasource, l, index);
      if (row)
        if (auto* cell = row->gameObject().GetComponent<CopyFloorCell>()) cell->copyList = this;
      return row;
    });
    hasInitedList = true;
  }
  if (PopupNavigationBar* bar = navigationBar.get()) {
    if (bar->backButton)
      bar->backButton->onClick.Add([this] {
        if (backClickAction) backClickAction(*this);
      });
    if (bar->title) bar->title->SetText(title);
    if (bar->backButton) bar->backButton->gameObject().SetActive(true);
    if (bar->rightButton) bar->rightButton->gameObject().SetActive(false);
  }
  if (doneButtonText) doneButtonText->SetText(btnTitle);
}

void CopyListController::onClickBackground() {
  if (backgroundClicked) backgroundClicked();
}

void CopyListController::ReloadWithItems(const std::vector<std::shared_ptr<CopyFloorCellItem>>& items) {
  datasource.ClearItems();
  for (const auto& item : items) {
    item->roundCornerEdge = RoundCornerEdge::none;
    datasource.AddItem(item);
  }
  if (hasInitedList && listView) {
    listView->SetListItemCount(datasource.itemCount(), false);
    listView->RefreshAllShownItem();
  }
}

void CopyFloorCell::Init() {
  if (cellButton)
    cellButton->onClick.Add([this] {
      auto row = std::dynamic_pointer_cast<CopyFloorCellItem>(item);
      if (!row || !copyList) return;
      copyList->selectedFloor = row->title;
      if (copyList->selectDelegate) copyList->selectDelegate(*row);
    });
}

void CopyFloorCell::SetItem(std::shared_ptr<BaseCollectionViewItem> newItem) {
  BaseCollectionViewCell::SetItem(std::move(newItem));
  auto* row = dynamic_cast<CopyFloorCellItem*>(item.get());
  if (!row) return;
  if (title) {
    title->SetText(row->title);
    title->SetColor(IsDark() ? engine::Color::white : ColorExtension::ColorWithRGBA(0x1D2529, 1));
  }
  for (auto& side : topBottomSide)
    if (side) side->SetActive(true);
  if (bottomLineView) bottomLineView->SetActive(true);
  auto hide = [](engine::Ref<engine::SceneObject>& o) {
    if (o) o->SetActive(false);
  };
  const bool first = row->isFirstEnd == "first", end = row->isFirstEnd == "end", both = row->isFirstEnd == "both";
  if ((first || both) && !topBottomSide.empty()) hide(topBottomSide[0]);
  if ((end || both) && topBottomSide.size() > 1) hide(topBottomSide[1]);
  if (end || both) hide(bottomLineView);
  if (tickImage) tickImage->SetActive(row->isSelected);
}

}  // namespace quill
