/*
 * Runs a popup for typing a room name and the recycled list of suggestions under it. Awake wires
 * the buttons and the text callback, Start feeds the initial text through the same path, and
 * Update focuses the field shortly after each enable. Text edits and status changes both end in
 * RefreshConfirmButtonStatus, which asks RoomNamingRules, so the button follows either one. The
 * list controller turns names into rows in its datasource and hands itself to the cells it serves,
 * which report taps back through its delegates.
 */
#include "editor/name_location_panel.h"

#include "engine/scene/scene.h"
#include "engine/widgets/layout.h"
#include "resources/resource_getter.h"
#include "resources/resource_manager.h"
#include "services/live_string_table.h"
#include "services/zent_logger.h"
#include "ui/scene_object_extensions.h"
#include "ui/ui_controller.h"

namespace quill {

// ---- Panel

void NameLocationPanel::Awake() {
  BasePopupControl::Awake();
  animationType = PopupAnimationType::None;
  showAlphaBackground = true;
  needShadow = true;
  // The onClickBackground override is empty as well, so the panel itself does nothing with a tap
  // beside it.
  hideSelfWhenClickBackground = false;
  if (PopupNavigationBar* bar = popupNavigationBar.get()) {
    if (bar->backButton) bar->backButton->onClick.Add([this] { Hide(true); });
    if (bar->rightButton) {
      // Confirm starts disabled; the refresh in Start gives it its first real state, once the
      // initial text is in the field.
      bar->rightButton->SetInteractable(false);
      bar->rightButton->onClick.Add([this] { ConfirmClicked(); });
    }
  }
  if (engine::InputField* field = locationNameInputField.get()) {
    field->lineType = engine::InputField::LineType::SingleLine;
    // The delegate runs before the refresh because it may call SetTextFieldStatus, and the button
    // must be judged with the status that belongs to the new text.
    field->onValueChanged.Add([this](const std::string& value) {
      if (textDidChangeDelegate) textDidChangeDelegate(*this, value);
      RefreshConfirmButtonStatus();
    });
  }
  if (toastView) toastView->SetActive(false);
  if (toastCloseBtn) toastCloseBtn->onClick.Add([this] {
      if (toastView) toastView->SetActive(false);
    });
  // The id is kept for OnDestroy, since the handler captures a raw this and must not outlive the
  // panel.
  if (IUiController* controller = IUiController::instance())
    orientationHandler_ = controller->onScreenOrientationChangedAction.Add([this](bool landscape) { ScreenOrientationChangedAction(landscape); });
}

void NameLocationPanel::OnDestroy() {
  if (IUiController* controller = IUiController::instance()) controller->onScreenOrientationChangedAction.Remove(orientationHandler_);
  BasePopupControl::OnDestroy();
}

void NameLocationPanel::Start() {
  BasePopupControl::Start();
  // The first fill counts as the first text change.
  const std::string fill = renameOriginName.value_or("");
  if (engine::InputField* field = locationNameInputField.get()) {
    // A silent fill does not raise onValueChanged, so the delegate call and the refresh are
    // repeated here by hand. Set renameOriginName and textDidChangeDelegate before Start runs, or
    // the first fill misses them.
    field->SetTextWithoutNotify(fill);
    if (textDidChangeDelegate) textDidChangeDelegate(*this, fill);
    RefreshConfirmButtonStatus();
  }
}

void NameLocationPanel::OnEnable() {
  BasePopupControl::OnEnable();
  SetBackgroundGOActive(true);
  // Each enable schedules one focus: enabled at scene time 12.0, the field is activated in the
  // first Update at 12.1 or later.
  focusAt_ = gameObject().scene().time().time + DelayActivateInputFieldSeconds;
}

void NameLocationPanel::Update() {
  if (focusAt_ >= 0 && gameObject().scene().time().time >= focusAt_) {
    // Resetting to -1 before activating makes the focus happen once per enable.
    focusAt_ = -1;
    if (engine::InputField* field = locationNameInputField.get()) field->ActivateInputField();
  }
}

void NameLocationPanel::ScreenOrientationChangedAction(bool isOrientationLandscape) {
  engine::InputField* field = locationNameInputField.get();
  // Only a field that is being edited is touched; a rotation must not open input the user has not
  // started.
  if (!gameObject().activeInHierarchy() || !field || !field->isFocused()) return;
  ZentLogger::Log(std::string("4 Change Orientation Landscape ") + (isOrientationLandscape ? "True" : "False") +
                  " to ActivateInputField");
  // Focus is dropped first so that the following call starts input anew instead of meeting a field
  // that is already active.
  field->DeactivateInputField();
  field->ActivateInputField();
}

void NameLocationPanel::SetTextFieldStatus(NameLocationPanelTextFieldStatus status) {
  // Repeated reports of one status cost nothing. On a new panel, reporting normal changes nothing
  // either, because that is the initial value.
  if (status == _textFieldStatus) return;
  _textFieldStatus = status;
  RefreshTextFieldStatus();
}

void NameLocationPanel::RefreshTextFieldStatus() {
  if (engine::Text* hint = locationNameInputFieldHintText.get()) {
    // Every status other than nameDuplicated clears the hint and takes its font size from 28 down
    // to 8.
    const bool duplicated = _textFieldStatus == NameLocationPanelTextFieldStatus::nameDuplicated;
    hint->SetText(duplicated ? LiveStringTable::Instance().Get()->roomNameHasExist : std::string());
    hint->SetFontSize(duplicated ? 28 : 8);
  }
  RefreshConfirmButtonStatus();
}

bool NameLocationPanel::confirmEnabled() const {
  return RoomNamingRules::ConfirmButtonEnabled(text(), renameOriginName, _textFieldStatus);
}

void NameLocationPanel::RefreshConfirmButtonStatus() {
  PopupNavigationBar* bar = popupNavigationBar.get();
  if (bar && bar->rightButton) bar->rightButton->SetInteractable(confirmEnabled());
}

void NameLocationPanel::showTopToast(const std::string& message) {
  if (toastText) toastText->SetText(message);
  if (toastView) toastView->SetActive(true);
}

void NameLocationPanel::ConfirmClicked() {
  const std::string value = text();
  // A name of exactly maxRoomNameLength passes; one unit more, as RoomNamingRules counts it, shows
  // the message and leaves the delegate uncalled, so the user can shorten the text.
  if (RoomNamingRules::Length(value) > RoomNamingRules::maxRoomNameLength) {
    showTopToast(LiveStringTable::Instance().Get()->RoomNameTooLong);
    return;
  }
  if (clickConfirmDelegate) clickConfirmDelegate(*this, value);
}

// ---- Suggestion list

void MatchedRoomNameListController::Start() {
  if (engine::RecyclingListView* list = listView.get()) {
    // The count is whatever the datasource holds now, so rows loaded before Start appear without
    // another reload.
    list->InitListView(datasource.itemCount(), [this](engine::RecyclingListView& l, int index, int, int) -> engine::ListItem* {
      engine::ListItem* row = BaseCollectionViewDataSource::OnGetListViewItemByIndex(datasource, l, index);
      if (!row) return row;
      // Views are reused for different rows, so the back pointer is set every time one is served.
      if (auto* cell = row->gameObject().GetComponent<MatchedRoomNameCell>()) cell->list = this;
      if (auto* chips = row->gameObject().GetComponent<FlowRoomNameCell>()) {
        chips->list = this;
        chips->SetItem(chips->item);  // the chips wire to this list
      }
      return row;
    });
    hasInitedList = true;
  }
}

void MatchedRoomNameListController::ReloadWithItems(const std::string& newLocationName,
                                                    const std::vector<std::shared_ptr<MatchedRoomNameCellItem>>& items) {
  // Rows are rebuilt from scratch on each call. Before Start only the datasource is filled, and
  // InitListView picks the rows up later.
  datasource.ClearItems();
  const auto strings = LiveStringTable::Instance().Get();
  for (auto& row : RoomNamingRules::SuggestionListRows(newLocationName, items, nameList, strings->addNewRoomWithCustomName,
                                                        strings->addNewRoomWithExistingName))
    datasource.AddItem(std::move(row));
  if (hasInitedList && listView) {
    listView->SetListItemCount(datasource.itemCount(), false);
    // Setting the count is not enough: if 5 rows are replaced by 5 others the count is unchanged,
    // yet the visible cells must still bind to the new items.
    listView->RefreshAllShownItem();
  }
}

void MatchedRoomNameCell::Init() {
  // The selection icons are themed: a theme change binds the row again.
  theme_.Subscribe([this](bool) {
    ResourceManager& resources = ResourceManager::sharedInstance();
    selectIcons = {resources.GetIconSpriteWithName("unselect"), resources.GetIconSpriteWithName("select")};
    // No item is bound before the first SetItem, and then there is nothing to redraw.
    if (item) SetItem(item);
  });
  if (cellButton)
    cellButton->onClick.Add([this] {
      // The item is looked up at the tap, not captured, because a recycled cell may by then show
      // another row.
      auto row = std::dynamic_pointer_cast<MatchedRoomNameCellItem>(item);
      if (!row) return;
      // Selection lives in the shared item, so it survives recycling; the sprite and subtitle
      // follow at the next SetItem.
      row->isSelected = !row->isSelected;
      if (list && list->selectChangedDelegate) list->selectChangedDelegate(*row);
    });
}

void MatchedRoomNameCell::SetItem(std::shared_ptr<BaseCollectionViewItem> newItem) {
  BaseCollectionViewCell::SetItem(std::move(newItem));
  // Read the stored item, not newItem, which has been moved from.
  auto* row = dynamic_cast<MatchedRoomNameCellItem*>(item.get());
  if (!row) return;
  if (title) title->SetText(row->title);
  // The flag picks the index: false gives 0, true gives 1. The size check covers a bind that comes
  // before the icons are loaded.
  if (selectIconImage && selectIcons.size() >= 2) selectIconImage->SetSprite(selectIcons[row->isSelected ? 1 : 0]);
  if (subtitle) subtitle->gameObject().SetActive(row->isSelected && !row->isCustomRoomName);
}

void DeviceListSectionTitleCell::SetItem(std::shared_ptr<BaseCollectionViewItem> newItem) {
  BaseCollectionViewCell::SetItem(std::move(newItem));
  if (auto* row = dynamic_cast<DeviceListSectionTitleItem*>(item.get()); row && sectionTitle) sectionTitle->SetText(row->sectionTitle);
}

void FlowRoomNameCell::SetItem(std::shared_ptr<BaseCollectionViewItem> newItem) {
  BaseCollectionViewCell::SetItem(std::move(newItem));
  auto* row = dynamic_cast<FlowRoomNameCellItem*>(item.get());
  engine::SceneObject* area = chipRect ? chipRect.get() : &gameObject();
  // Iterate over a copy, because destroying a child changes the area's own child list.
  const std::vector<engine::SceneObject*> old = area->children();
  for (engine::SceneObject* child : old) gameObject().scene().DestroyImmediate(child);
  // An item of another type leaves the titles empty, so the reused cell ends up with no chips.
  titles = row ? row->titles : std::vector<std::string>{};
  const engine::TemplateBuilder* builder = ResourceGetter::FlowLayoutSubView().Load();
  for (const std::string& name : titles) {
    engine::SceneObject* chip = InstantiateTemplate(builder, gameObject().scene(), area);
    auto* view = chip ? chip->GetComponent<FlowRoomNameButtonCell>() : nullptr;
    if (!view) continue;
    if (view->title) view->title->SetText(name);
    if (view->button)
      view->button->onClick.Add([this, name] {
        if (list && list->flowClickDelegate) list->flowClickDelegate(name);
      });
  }
  // The chips were replaced in this very call, so the layout is recomputed at once to match them.
  engine::RebuildLayoutNow(engine::UseRect(gameObject()));
}

}  // namespace quill
