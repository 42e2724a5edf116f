/*
 * Runs the floor list popup and its rows: choosing, renaming, deleting and reordering floors.
 * Reload feeds the row models through dataSource to a recycling list, and the cells report what
 * the user did through the controller's callbacks, which do the actual floor changes.
 * TryDeleteFloorItem holds the one row left swiped open, and a press elsewhere closes it before
 * doing anything else. Within a cell, _clickStartTime, _swiped and _offset carry a gesture from
 * OnPointerDown through the drag handlers to OnEndDrag or OnPointerUp, while Update watches for
 * the long press.
 */
#include "editor/switch_floor_list.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/scene.h"
#include "engine/widgets/scroll_rect.h"
#include "resources/resource_getter.h"
#include "resources/resource_manager.h"
#include "services/live_string_table.h"
#include "services/zent_logger.h"
#include "ui/drag_to_reorder_controller.h"
#include "ui/gui_manager.h"
#include "ui/scene_object_extensions.h"

namespace quill {

namespace {
// Counts as light while there is no GUIManager.
bool IsDark() { return GUIManager::instance() && GUIManager::instance()->IsDrakMode(); }
}  // namespace

// ---- The list

void SwitchFloorListController::Awake() {
  BasePopupControl::Awake();
  animationType = PopupAnimationType::None;
}

void SwitchFloorListController::Start() {
  BasePopupControl::Start();
  if (editButton) editButton->onClick.Add([this] { EditButtonClicked(); });
  if (addFloorButton) addFloorButton->onClick.Add([this] { AddButtonClicked(); });
}

void SwitchFloorListController::onClickBackground() {
  // A set callback replaces the base handling entirely, so closing the popup is then up to that
  // callback.
  if (backgroundClicked) {
    backgroundClicked();
    return;
  }
  BasePopupControl::onClickBackground();
}

// Returns true when a row was open; the button handlers then treat the tap as used up by closing
// it.
bool SwitchFloorListController::CloseOpenRow() {
  SwitchFloorCell* open = TryDeleteFloorItem.get();
  if (!open) return false;
  open->RestDragPosition();
  return true;
}

// With a row swiped open, the first tap only closes it and a second one switches the mode. The
// callback runs after Reload, so it finds the rows already in the new mode.
void SwitchFloorListController::EditButtonClicked() {
  if (CloseOpenRow()) return;
  _isEditting = !_isEditting;
  Reload(floorListItems_);
  if (editButtonDidClick) editButtonDidClick();
}

void SwitchFloorListController::AddButtonClicked() {
  if (CloseOpenRow()) return;
  if (addFloorButtonDidClick) addFloorButtonDidClick();
}

void SwitchFloorListController::Reload(const std::vector<std::shared_ptr<SwitchFloorListItem>>& rows) {
  const auto strings = LiveStringTable::Instance().Get();
  if (editButtonText) editButtonText->SetText(_isEditting ? strings->switchFloorEditButtonDoneTitle : strings->switchFloorEditButtonTitle);
  if (switchFloorTitle) switchFloorTitle->SetText(_isEditting ? strings->switchFloorEditTitle : strings->switchFloorTitle);
  if (addFloorButtonTitle) addFloorButtonTitle->SetText(strings->switchFloorAddTitle);
  const int count = static_cast<int>(rows.size());
  if (scrollView) engine::UseRect(scrollView->gameObject()).SetSizeWithCurrentAnchors(engine::Axis::Vertical, FloorRules::ScrollAreaHeight(count));
  // The argument may be floorListItems_ itself, as in EditButtonClicked; assigning it to itself
  // leaves it intact.
  floorListItems_ = rows;
  dataSource.ClearItems();
  for (const auto& row : rows) {
    // The mode travels on the shared model: SwitchFloorCell::SetItem reads it there to choose the
    // row's icons and whether it can be reordered.
    row->isEditting = _isEditting;
    dataSource.AddItem(row);
  }
  engine::UseRect(gameObject()).SetSizeWithCurrentAnchors(engine::Axis::Vertical, FloorRules::PopupHeight(count));
  if (engine::RecyclingListView* list = listView.get()) {
    // The list is set up once, with no rows; later reloads change only its count. The row callback
    // reads dataSource at call time, so it needs no renewal.
    if (!listInited_) {
      list->recycleDistance = 3000;
      list->createDistance = 2800;
      list->InitListView(0, [this](engine::RecyclingListView& l, int index, int, int) -> engine::ListItem* {
        engine::ListItem* row = BaseCollectionViewDataSource::OnGetListViewItemByIndex(dataSource, l, index);
        if (row)
          if (auto* cell = row->gameObject().GetComponent<SwitchFloorCell>()) {
            // Without this pointer the cell's taps, deletes and renames would reach nobody.
            cell->_switchFloorListController = this;
            cell->UpdateColor();
          }
        return row;
      });
      listInited_ = true;
    }
    // Going through zero drops the shown rows, so a reload with an unchanged count still builds
    // them from the new items.
    list->SetListItemCount(0);
    list->RefreshAllShownItem();
    list->SetListItemCount(count);
    list->RefreshAllShownItem();
  }
  // A reorder that never ended (its row went away) leaves the list placing its rows again.
  if (listView) listView->SetEnabled(true);
  if (addFloorButton) addFloorButton->SetInteractable(FloorRules::AddButtonEnabled(_isEditting, count));
  // A single row has nothing to scroll to. scrolls() reads this flag too, and through it
  // ReorderMayBegin.
  if (scrollView) scrollView->vertical = count > 1;
  for (SwitchFloorCell* cell : shownCells()) cell->UpdateColor();
}

void SwitchFloorListController::ScrollToRowIndex(int row) {
  if (row < 0 || row >= static_cast<int>(floorListItems_.size()) || !listView) return;
  listView->MovePanelToItemIndex(row, 0);
}

// Returns whether the touch may go on. With another row open, that row closes and the touch ends
// there. On the open row itself, the edit icon closes it and goes on, while a plain press leaves
// it open so that it can be dragged back.
bool SwitchFloorListController::OnTouchedFloorItem(SwitchFloorCell& cell, bool isEditBtn) {
  SwitchFloorCell* open = TryDeleteFloorItem.get();
  if (!open) return true;
  if (open != &cell) {
    open->RestDragPosition();
    return false;
  }
  if (isEditBtn) cell.RestDragPosition();
  return true;
}

// Stops leftover scrolling and keeps the list from placing its rows while the drag moves them.
// OnReorderCompletion switches the list on again, or Reload if the drag never completes.
void SwitchFloorListController::OnReorderBegin() {
  if (scrollView) scrollView->StopMovement();
  if (listView) listView->SetEnabled(false);
}

bool SwitchFloorListController::reorderUnderWay() const {
  for (SwitchFloorCell* cell : shownCells())
    if (cell->dragToReorder && cell->dragToReorder->dragging()) return true;
  return false;
}

bool SwitchFloorListController::scrolls() const {
  engine::ScrollRect* scroll = scrollView.get();
  engine::RectTransform* content = scroll ? scroll->contentRect() : nullptr;
  // The half unit absorbs rounding: content of 600.3 in a view of 600 does not count as scrolling.
  return scroll && scroll->vertical && content && content->size().y > scroll->viewRect().size().y + 0.5f;
}

void SwitchFloorListController::OnReorderCompletion(const std::vector<engine::RectTransform*>& rects) {
  // Until the editor reloads the rows, the list places them in their old order again.
  if (listView) listView->SetEnabled(true);
  // The rects come in the dropped order. floorListItems_ keeps the old order, and the new one is
  // only handed to the callback.
  std::vector<std::shared_ptr<SwitchFloorListItem>> rows;
  for (engine::RectTransform* rect : rects) {
    if (!rect) continue;
    auto* cell = rect->gameObject().GetComponent<SwitchFloorCell>();
    if (!cell || !cell->item) continue;  // a row without a model
    auto row = std::dynamic_pointer_cast<SwitchFloorListItem>(cell->item);
    if (row) rows.push_back(std::move(row));
  }
  if (onReorderCompletion) onReorderCompletion(rows);
}

std::vector<SwitchFloorCell*> SwitchFloorListController::shownCells() const {
  std::vector<SwitchFloorCell*> cells;
  if (!listView) return cells;
  for (engine::ListItem* row : listView->shownItems())
    if (auto* cell = row->gameObject().GetComponent<SwitchFloorCell>()) cells.push_back(cell);
  return cells;
}

// ---- The row

double SwitchFloorCell::Now() const { return gameObject().scene().time().time; }

// Connects the handlers. They ask floorItem() for the model when they fire rather than capturing
// one, because a recycled cell shows different floors over time.
void SwitchFloorCell::Init() {
  // A theme change while the list is open recolours the row.
  theme_.Subscribe([this](bool) { UpdateColor(); });
  // The measured width is both the furthest the row can slide and the base of the halfway test in
  // OnEndDrag.
  if (deleteButtonDrag) _deleteIconWidth = engine::UseRect(deleteButtonDrag->gameObject()).size().x;
  if (deleteButton) deleteButton->onClick.Add([this] { Delete(); });
  // The swiped-open delete button deletes like the edit-mode one.
  if (deleteButtonDrag) deleteButtonDrag->onClick.Add([this] { Delete(); });
  if (editIconButton) editIconButton->onClick.Add([this] { EditIconClicked(); });
  if (inputField) {
    inputField->onEndEdit.Add([this](const std::string& text) {
      SwitchFloorListItem* row = floorItem();
      // Only a running rename is reported. The flag is cleared before the callback, so a repeated
      // end-edit event does nothing and a reload made by the callback sees the rename as finished.
      if (!row || !row->isInputting) return;
      row->isInputting = false;
      if (inputField) inputField->SetInteractable(false);
      if (editIconButton) editIconButton->gameObject().SetActive(true);
      if (_switchFloorListController && _switchFloorListController->floorItemNameOnEndEdit)
        _switchFloorListController->floorItemNameOnEndEdit(*row, text);
    });
  }
  if (dragToReorder) {
    dragToReorder->mayBegin = [this](const engine::PointerEventData& data) { return ReorderMayBegin(data); };
    dragToReorder->onDragToReorderBegin.Add([this] {
      if (_switchFloorListController) _switchFloorListController->OnReorderBegin();
    });
    dragToReorder->onDragToReorderCompletion.Add([this](const std::vector<engine::RectTransform*>& rects) {
      if (_switchFloorListController) _switchFloorListController->OnReorderCompletion(rects);
    });
  }
}

// Fills the cell for a new model. A recycled cell may still hold the previous row's swipe or
// press, so that state is cleared first.
void SwitchFloorCell::SetItem(std::shared_ptr<BaseCollectionViewItem> newItem) {
  BaseCollectionViewCell::SetItem(std::move(newItem));
  SwitchFloorListItem* row = floorItem();
  if (!row) return;
  _clickStartTime = 0;
  _offset = 0;
  _isDragging = _swiped = false;
  ApplyOffset();
  if (floorCell) floorCell->SetCornerRadius(kCornerRadius);
  const bool editing = row->isEditting;
  if (editIconButton) editIconButton->gameObject().SetActive(!editing);
  if (sortIconImage) sortIconImage->SetActive(editing);
  gameObject().SetName("SwitchFloorCell-" + row->name);
  if (inputField) {
    inputField->SetInteractable(true);
    inputField->SetTextWithoutNotify(row->name);
    inputField->SetInteractable(row->isInputting);
    // The wider margin makes room for the edit-mode delete button or the error icon. ApplyOffset
    // ran above with the previous row's margin, so the field has to be placed again here.
    _nameLeft = editing || row->isFloorError ? 76 : 28;
    engine::RectTransform& r = engine::UseRect(inputField->gameObject());
    r.SetOffsetMin({_nameLeft, r.offsetMin().y});
  }
  if (dragToReorder) dragToReorder->SetEnabled(editing && row->canDragToReOrder);
  if (deleteButton) deleteButton->gameObject().SetActive(editing);
  if (floorErrorImage) floorErrorImage->SetActive(row->isFloorError && !editing);
  if (floorCell && !row->isSelected && !editing) floorCell->SetColor(IsDark() ? _colorBgDark : _colorBgNormal);
}

void SwitchFloorCell::UpdateColor() {
  SwitchFloorListItem* row = floorItem();
  if (!row) return;
  const bool dark = IsDark();
  const engine::Color bg = row->isSelected ? (dark ? _colorBgSelectDark : _colorBgSelect) : (dark ? _colorBgDark : _colorBgNormal);
  const engine::Color text = row->isSelected ? (dark ? _colorTextSelectDark : _colorTextSelect) : (dark ? _colorTextDark : _colorTextNormal);
  if (floorCell) floorCell->SetColor(bg);
  // The icons' white variants take the row's text colour as their tint.
  if (editIconImage) {
    if (!editIconImage->sprite()) editIconImage->SetSprite(ResourceGetter::LoadSprite("floor_rename_Dark"));
    editIconImage->SetColor(text);
  }
  if (sortIconImage)
    if (auto* sort = sortIconImage->GetComponent<engine::Image>()) {
      if (!sort->sprite()) sort->SetSprite(ResourceGetter::LoadSprite("floor_sort_Dark"));
      // Unlike the rename icon, the sort icon keeps the unselected text colour even on the
      // selected row.
      sort->SetColor(dark ? _colorTextDark : _colorTextNormal);
    }
  if (inputField && inputField->textComponent) inputField->textComponent->SetColor(text);
}

// Only reports the wish to delete; the row stays until the callback's owner reloads the list.
void SwitchFloorCell::Delete() {
  SwitchFloorListItem* row = floorItem();
  if (row && _switchFloorListController && _switchFloorListController->floorItemDeleteDidClick)
    _switchFloorListController->floorItemDeleteDidClick(*row);
}

void SwitchFloorCell::RestDragPosition() {
  _offset = 0;
  ApplyOffset();
  if (floorCell) floorCell->SetCornerRadius(kCornerRadius);
  // Clears the controller's record only if it names this cell, so resetting one row cannot make
  // the controller forget another that is open.
  if (_switchFloorListController && _switchFloorListController->TryDeleteFloorItem.get() == this)
    _switchFloorListController->TryDeleteFloorItem = nullptr;
}

void SwitchFloorCell::ApplyOffset() {
  // The row body is translucent: the swipe's delete button shows only while it is uncovered.
  if (deleteButtonDrag) deleteButtonDrag->gameObject().SetActive(_offset < 0);
  if (!floorCell) return;
  engine::RectTransform& r = engine::UseRect(floorCell->gameObject());
  // Both edges get the same shift, so the body moves without changing its width.
  r.SetOffsetMin({_offset, r.offsetMin().y});
  r.SetOffsetMax({_offset, r.offsetMax().y});
  // The name stays where it was while the body slides left, so the user sees which floor the
  // uncovered Delete is for.
  if (inputField) {
    engine::RectTransform& name = engine::UseRect(inputField->gameObject());
    // The field moves with the body, so its margin grows by what the body slid: at an offset of
    // -100 a margin of 28 becomes 128, and 128 - 100 leaves the name at 28.
    name.SetOffsetMin({_nameLeft - _offset, name.offsetMin().y});
  }
}

// Taps, swipes and long presses are off during a rename, and in edit mode, where dragging belongs
// to the reorder.
bool SwitchFloorCell::GesturesAllowed() const {
  SwitchFloorListItem* row = floorItem();
  return row && !row->isInputting && !row->isEditting;
}

void SwitchFloorCell::EditIconClicked() {
  SwitchFloorListItem* row = floorItem();
  if (!row || row->isEditting) return;
  if (_switchFloorListController && !_switchFloorListController->OnTouchedFloorItem(*this, true)) return;
  // The rename does not start here: Update opens the field once this time is reached. A negative
  // value means that none is pending.
  enableInputAt_ = Now() + DelayEnableInputFieldSeconds;
}

void SwitchFloorCell::OnPointerDown(engine::PointerEventData&) {
  if (!GesturesAllowed()) return;
  if (_switchFloorListController && !_switchFloorListController->OnTouchedFloorItem(*this, false)) return;
  // Zero stands for no press, so a press at time 0 is stored as a tiny positive time.
  _clickStartTime = std::max(Now(), 1e-6);
}

void SwitchFloorCell::Update() {
  if (enableInputAt_ >= 0 && Now() >= enableInputAt_) {
    enableInputAt_ = -1;
    if (SwitchFloorListItem* row = floorItem(); row && inputField) {
      row->isInputting = true;
      inputField->SetInteractable(true);
      inputField->ActivateInputField();
      if (editIconButton) editIconButton->gameObject().SetActive(false);
    }
  }
  // Any drag clears the start time, so only a press held still gets here. Clearing it now opens
  // the popup once and keeps the later release from counting as a tap.
  if (_clickStartTime > 0 && Now() - _clickStartTime > _longClickTime) {
    _clickStartTime = 0;
    if (_offset != 0) RestDragPosition();
    OpenDeletePopup();
  }
}

void SwitchFloorCell::OpenDeletePopup() {
  // A cell has at most one popup; an earlier one goes before the next is made.
  if (deletePopup_) SceneObjectExtensions::DestroyUniversal(deletePopup_.get());
  const engine::TemplateBuilder* builder = ResourceGetter::SwitchFloorDeletePopup().Load();
  // Under the canvas the row is drawn on (its topmost ancestor).
  engine::SceneObject* canvas = &gameObject();
  while (canvas->parent()) canvas = canvas->parent();
  engine::SceneObject* popup = InstantiateTemplate(builder, gameObject().scene(), canvas);
  if (!popup) {
    ZentLogger::LogError("SwitchFloorCell: the delete popup could not be made");
    return;
  }
  deletePopup_ = popup;
  auto* menu = popup->GetComponent<SwitchFloorDeletePopupMenu>();
  if (!menu) return;
  menu->FloorCell = this;
  if (engine::SceneObject* content = menu->ContentView.get()) {
    // The box at the row's bottom-left corner, raised by 10.
    const engine::Vector3 corner = engine::UseRect(gameObject()).WorldCorners()[0];
    content->transform().SetPosition({corner.x, corner.y + 10, 0});
  }
}

// In a list that scrolls, a drag starting on the name must stay free for scrolling, so a reorder
// begins only at or beyond the name's right edge. With that edge at 500, a press at 480 scrolls
// and one at 500 reorders. A list that fits its view lets the reorder begin anywhere on the row.
bool SwitchFloorCell::ReorderMayBegin(const engine::PointerEventData& data) const {
  if (!_switchFloorListController) return true;
  // One row moves at a time: a second finger on another row leaves the first one's drag alone.
  if (_switchFloorListController->reorderUnderWay()) return false;
  if (!_switchFloorListController->scrolls() || !inputField) return true;
  const float nameRight = engine::UseRect(inputField->gameObject()).WorldCorners()[2].x;
  return data.pressPosition.x >= nameRight;
}

void SwitchFloorCell::OnBeginDrag(engine::PointerEventData& data) {
  // The row's reorder took the drag (edit mode), or another finger moves a row: the list does
  // not scroll under it.
  const bool reordering = _switchFloorListController ? _switchFloorListController->reorderUnderWay()
                                                    : dragToReorder && dragToReorder->dragging();
  if (reordering) return;
  // A drag no more along the list than across it is a swipe (OnDrag); any other drag, and every drag
  // the row does not take, scrolls the list.
  const engine::Vector2 moved = data.position - data.pressPosition;
  // A move of (6, 6) is still a swipe, while (3, 8) scrolls the list.
  if (GesturesAllowed() && std::fabs(moved.y) <= std::fabs(moved.x)) return;
  // Ends the press, so a drag given to the list can no longer become a long press, a tap or a
  // swipe.
  _clickStartTime = 0;
  engine::HandDragToParent(data, gameObject());
}

void SwitchFloorCell::OnDrag(engine::PointerEventData& data) {
  if (!GesturesAllowed()) return;
  if (_clickStartTime > 0) {
    // The first step of a timed press turns it into a swipe: square right corners against the
    // delete button.
    _clickStartTime = 0;
    _swiped = true;
    if (floorCell) floorCell->SetCornerRadii({kCornerRadius, 0, 0, kCornerRadius});
    if (deleteButtonDrag) deleteButtonDrag->gameObject().SetActive(true);
  }
  // A press that OnPointerDown turned away, for instance because it closed another row, has no
  // start time and so never becomes a swipe.
  if (!_swiped) return;
  const float dx = data.delta.x;
  if (dx < 0 && _offset <= -_deleteIconWidth) return;
  if (dx > 0 && _offset >= 0) return;
  // Keeps the body between closed and fully open. With a button width of 120, an offset of -100
  // and a step of -50, the sum -150 is held at -120.
  _offset = std::clamp(_offset + dx, -_deleteIconWidth, 0.0f);
  _isDragging = _offset != 0;
  ApplyOffset();
}

void SwitchFloorCell::OnEndDrag(engine::PointerEventData&) {
  if (!_swiped) return;
  _swiped = false;
  _isDragging = false;
  // The row stays open only past half the button's width: with 120, an offset of -61 snaps to
  // -120, while -60 closes it again. Recording the open row lets the controller close it on the
  // next touch elsewhere.
  if (_offset < -0.5f * _deleteIconWidth) {
    _offset = -_deleteIconWidth;
    ApplyOffset();
    if (_switchFloorListController) _switchFloorListController->TryDeleteFloorItem = this;
  } else {
    RestDragPosition();
  }
}

void SwitchFloorCell::OnPointerUp(engine::PointerEventData&) {
  // A swipe is left for OnEndDrag to finish, and a press already used by a long press or a scroll
  // has no start time.
  if (_swiped || _clickStartTime <= 0) return;
  const bool tap = Now() - _clickStartTime <= _longClickTime;
  _clickStartTime = 0;
  if (!tap) return;
  SwitchFloorListItem* row = floorItem();
  if (!row) return;
  // Tapping the floor already selected only closes its swipe; the click callback is not called.
  if (row->isSelected) {
    RestDragPosition();
    return;
  }
  if (_switchFloorListController && _switchFloorListController->floorItemDidClick) _switchFloorListController->floorItemDidClick(*row);
}

}  // namespace quill
