/*
 * Fills a popup list with the robots that FetchChooseRobotListItems delivers and passes a tapped
 * robot to the popup's owner. Start wires the buttons and calls Reload; the answer goes through
 * ReceiveItems into dataSource, from which OnGetItemByIndex supplies rows as the list view asks
 * for them. A tap runs from the cell button to CellClicked, which finds the enclosing controller
 * and calls its handler. loads_ tells the current load from older ones, and loading_ records
 * whether this popup still has a toast to dismiss.
 */
#include "robot_import/popups/choose_robot_list_controller.h"

#include "engine/scene/scene_object.h"
#include "services/global_localization.h"
#include "services/live_string_table.h"
#include "services/zent_logger.h"
#include "store/al_data_context.h"
#include "ui/loading_toast.h"

namespace quill {

// ---- Row ------------------------------------------------------------------------------------------

std::string ChooseRobotListRowItem::itemTemplateName() const {
  // The template also decides whether the row takes taps, because SetItem judges usability by the
  // tip text that the invalid template has.
  return std::string(isInValid() ? kCellTemplateRobotDeviceInvalid : kCellTemplateRobotDevice);
}

// The listener is added here and not in SetItem, which runs again for a reused cell and would add
// another each time. It captures no row, so CellClicked acts on the row bound at the moment of the
// tap.
void ChooseRobotListCell::Init() {
  if (engine::Button* button = cellButton.get()) {
    engine::Ref<ChooseRobotListCell> self(this);
    button->onClick.Add([self] {
      if (ChooseRobotListCell* cell = self.get()) cell->CellClicked();
    });
  }
}

void ChooseRobotListCell::SetItem(std::shared_ptr<BaseCollectionViewItem> newItem) {
  BaseCollectionViewCell::SetItem(newItem);
  const ChooseRobotListRowItem* row = rowItem();
  if (!row) return;
  if (engine::Text* t = title.get()) t->SetText(row->value.robotName);
  // A robot without a location sets an empty text, so a reused cell does not keep the location of
  // its previous row.
  if (engine::Text* t = locationInfo.get()) t->SetText(row->value.robot.locationName.value_or(""));
  // The valid template has no tip text: only its rows can be chosen.
  engine::Text* tips = invalidTipsText.get();
  _hasMap = tips == nullptr;
  if (tips) tips->SetText(row->value.invalidTips);
}

void ChooseRobotListCell::CellClicked() {
  if (!_hasMap) return;
  const ChooseRobotListRowItem* row = rowItem();
  auto* list = gameObject().GetComponentInParent<ChooseRobotListController>();
  if (!row || !list || !list->chooseRobotListCellDidClick) return;
  // A copy: the handler may destroy the list and its rows.
  const ChooseRobotListItem chosen = row->value;
  list->chooseRobotListCellDidClick(chosen);
}

// ---- List -----------------------------------------------------------------------------------------

void ChooseRobotListController::Awake() {
  BasePopupControl::Awake();
  animationType = PopupAnimationType::Alpha;
  if (engine::RecyclingListView* list = listView.get()) {
    engine::Ref<ChooseRobotListController> self(this);
    list->InitListView(dataSource.itemCount(), [self](engine::RecyclingListView& l, int index, int, int) -> engine::ListItem* {
      ChooseRobotListController* c = self.get();
      return c ? c->OnGetItemByIndex(l, index) : nullptr;
    });
  }
  showAlphaBackground = true;
  needShadow = true;  // the dim is tinted
  hideSelfWhenClickBackground = false;
}

void ChooseRobotListController::Start() {
  BasePopupControl::Start();
  engine::Ref<ChooseRobotListController> self(this);
  if (PopupNavigationBar* bar = popupNavigationBar.get()) {
    if (engine::Button* back = bar->backButton.get()) back->onClick.Add([self] {
        ChooseRobotListController* c = self.get();
        if (c && c->backButtonClickedAction) c->backButtonClickedAction(*c);
      });
  }
  if (LoadErrorRetryView* retry = retryView.get()) {
    retry->Setup(UiStrings().Get()->loadErrorAndRetry, true);
    // The retry image asks for another load.
    if (engine::Button* reload = retry->reloadButton.get()) reload->onClick.Add([self] {
        if (ChooseRobotListController* c = self.get()) c->Reload();
      });
  }
  ensureSelfAtTopSiblingIndex();
  Reload();
}

void ChooseRobotListController::SetDataContext(ALDataContext* context) {
  dataContext_ = context;
  // ReceiveItems checks this token before it uses the raw pointer, since the context may be
  // destroyed during a load. A null context leaves an empty token, which counts as expired.
  dataContextLife_ = context ? context->LifeToken() : std::weak_ptr<const void>();
}

void ChooseRobotListController::Reload() {
  const auto strings = UiStrings().Get();
  LoadingToastHelper::Show(strings->robotLoading, false);
  loading_ = true;
  if (LoadErrorRetryView* retry = retryView.get()) retry->gameObject().SetActive(false);
  // Earlier handles are voided before this load takes its own. If two loads overlap, the first
  // answer finds its handle dead and is dropped, so only the second fills the list.
  loads_.Reset();
  const std::weak_ptr<bool> handle = loads_.Handle();
  engine::Ref<ChooseRobotListController> self(this);
  RobotListTexts texts{strings->robotOffline, strings->robotNotExistMap};
  FetchChooseRobotListItems(
      [self, handle](std::vector<ChooseRobotListItem> items, std::optional<Error> error) {
        ChooseRobotListController* c = self.get();
        if (!c || !LivenessToken::Alive(handle)) {
          ZentLogger::Log("ChooseRobotList: an answer for a list that is gone was dropped");
          return;
        }
        c->ReceiveItems(std::move(items), error);
      },
      std::move(texts));
}

void ChooseRobotListController::ReceiveItems(std::vector<ChooseRobotListItem> items, const std::optional<Error>& error) {
  const auto strings = UiStrings().Get();
  if (LoadErrorRetryView* retry = retryView.get()) {
    // The error is tested first, so a failed load without items shows the error text and not the
    // empty-list text.
    if (error) {
      retry->Setup(strings->loadErrorAndRetry, true);
      retry->gameObject().SetActive(true);
    } else if (items.empty()) {
      retry->Setup(strings->robotListEmptyPleaseByMannual, false);
      retry->gameObject().SetActive(true);
    }
  }
  StopLoading();
  ALDataContext* context = dataContextLife_.expired() ? nullptr : dataContext_;
  dataSource.ClearItems();
  if (context) context->robotListItems.clear();
  for (ChooseRobotListItem& item : items) {
    // The context's copy is made before the item is moved into its row; the other order would
    // store a moved-from robot.
    if (context) context->robotListItems.push_back(item);
    dataSource.AddItem(std::make_shared<ChooseRobotListRowItem>(std::move(item)));
  }
  if (engine::RecyclingListView* list = listView.get()) {
    list->SetListItemCount(dataSource.itemCount(), true);
    list->RefreshAllShownItem();
  }
}

engine::ListItem* ChooseRobotListController::OnGetItemByIndex(engine::RecyclingListView& list, int index) {
  return BaseCollectionViewDataSource::OnGetListViewItemByIndex(dataSource, list, index);
}

void ChooseRobotListController::StopLoading() {
  // The answer, OnDisable and OnDestroy can all get here for one load. Only the first dismisses
  // the toast, so a later call cannot close one that something else has shown since.
  if (!loading_) return;
  loading_ = false;
  LoadingToastHelper::Dismiss();
}

void ChooseRobotListController::OnDisable() {
  BasePopupControl::OnDisable();
  // A load still running must not leave its toast on screen.
  StopLoading();
}

void ChooseRobotListController::OnDestroy() {
  StopLoading();
  // Disabling leaves the handle alive, so a hidden list can still take its answer; destruction
  // voids it.
  loads_.Reset();
  BasePopupControl::OnDestroy();
}

}  // namespace quill
