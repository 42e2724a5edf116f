// The switch-floor popup: the building's floors, top floor first, in which the user picks the
// current floor, renames a floor in place, deletes one (edit-mode button, left swipe or long
// press) and drags floors into a new order. One SwitchFloorCell per row.
//
// A row is idle, pressed (timer running), swiping, open (delete button uncovered) or renaming;
// at most one row of the list is open at a time (TryDeleteFloorItem). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/floor_rules.h"
#include "engine/scene/ref.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/input_field.h"
#include "engine/widgets/recycling_list.h"
#include "engine/widgets/selectable.h"
#include "engine/widgets/ui_events.h"
#include "ui/base_collection_view.h"
#include "ui/base_popup_control.h"
#include "ui/gui_manager.h"
#include "ui/switch_floor_delete_popup_menu.h"

namespace quill {

class DragToReorderController;
class SwitchFloorCell;

class SwitchFloorListController : public BasePopupControl {
 public:
  std::function<void()> editButtonDidClick;
  std::function<void()> addFloorButtonDidClick;
  std::function<void(const SwitchFloorListItem&)> floorItemDidClick;
  std::function<void(const SwitchFloorListItem&, const std::string&)> floorItemNameOnEndEdit;
  std::function<void(const SwitchFloorListItem&)> floorItemDeleteDidClick;
  std::function<void(const std::vector<std::shared_ptr<SwitchFloorListItem>>&)> onReorderCompletion;
  std::function<void()> backgroundClicked;

  // Template parts.
  engine::Ref<engine::ScrollRect> scrollView;
  engine::Ref<engine::Button> editButton;
  engine::Ref<engine::Button> addFloorButton;
  engine::Ref<engine::RecyclingListView> listView;
  engine::Ref<engine::Text> switchFloorTitle;
  engine::Ref<engine::Text> addFloorButtonTitle;
  engine::Ref<engine::Text> editButtonText;

  bool isEditting() const { return _isEditting; }
  // The row whose delete button is swiped open, or null.
  engine::Ref<SwitchFloorCell> TryDeleteFloorItem;
  const std::vector<std::shared_ptr<SwitchFloorListItem>>& floorListItems() const { return floorListItems_; }

  void Reload(const std::vector<std::shared_ptr<SwitchFloorListItem>>& rows);
  // Moves the list so that `row` is at the top; nothing outside the rows.
  void ScrollToRowIndex(int row);
  // Whether a touch on `cell` may go on: another open row is closed and refuses it; this row's
  // rename icon closes the row first.
  bool OnTouchedFloorItem(SwitchFloorCell& cell, bool isEditBtn);
  // A row's reorder drag began: the list stops placing its rows until the drag ends, so the
  // dragged row follows the finger and the rows it passes stay where they made way.
  void OnReorderBegin();
  // A finished drag: the rows' models from the lowest row on screen up.
  void OnReorderCompletion(const std::vector<engine::RectTransform*>& rects);
  // Whether the rows are taller than the scroll area (the list scrolls).
  bool scrolls() const;
  // Whether a row's reorder drag is under way.
  bool reorderUnderWay() const;
  // The row views shown now.
  std::vector<SwitchFloorCell*> shownCells() const;
  void EditButtonClicked();
  void AddButtonClicked();

 protected:
  void Awake() override;
  void Start() override;
  void onClickBackground() override;

 private:
  bool CloseOpenRow();
  bool _isEditting = false;
  std::vector<std::shared_ptr<SwitchFloorListItem>> floorListItems_;
  BaseCollectionViewDataSource dataSource;
  bool listInited_ = false;
};

class SwitchFloorCell : public BaseCollectionViewCell,
                        public ISwitchFloorCell,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler,
                        public engine::IBeginDragHandler,
                        public engine::IDragHandler,
                        public engine::IEndDragHandler {
 public:
  SwitchFloorCell() { SetTicks(true); }

  static constexpr float _longClickTime = 0.5f;
  static constexpr float DelayEnableInputFieldSeconds = 0.05f;
  static constexpr float kCornerRadius = 16;
  static constexpr engine::Color _colorBgNormal{0.1137f, 0.1451f, 0.1608f, 0.0902f};
  static constexpr engine::Color _colorBgSelect{0, 0.7569f, 0.949f, 0.2f};
  static constexpr engine::Color _colorTextNormal{0.1137f, 0.1451f, 0.1608f, 1};
  static constexpr engine::Color _colorTextSelect{0, 0.5333f, 0.8902f, 1};
  static constexpr engine::Color _colorBgDark{1, 1, 1, 0.0235f};
  static constexpr engine::Color _colorBgSelectDark{0, 0.7569f, 0.949f, 0.102f};
  static constexpr engine::Color _colorTextDark{1, 1, 1, 1};
  static constexpr engine::Color _colorTextSelectDark{0, 0.5333f, 0.8902f, 1};

  // Template parts.
  engine::Ref<engine::Image> floorCell;
  engine::Ref<engine::Button> deleteButton;
  engine::Ref<engine::Button> deleteButtonDrag;
  engine::Ref<engine::Button> editIconButton;
  engine::Ref<engine::SceneObject> sortIconImage;
  engine::Ref<engine::InputField> inputField;
  engine::Ref<engine::SceneObject> floorErrorImage;
  engine::Ref<DragToReorderController> dragToReorder;
  engine::Ref<engine::Image> editIconImage;
  // What the row's list is (set by the list when it binds the row).
  SwitchFloorListController* _switchFloorListController = nullptr;

  SwitchFloorListItem* floorItem() const { return static_cast<SwitchFloorListItem*>(item.get()); }
  float offset() const { return _offset; }
  bool isDragging() const { return _isDragging; }
  bool pressTimed() const { return _clickStartTime > 0; }
  // The long-press delete popup when one is open.
  engine::SceneObject* deletePopup() const { return deletePopup_.get(); }

  void Init() override;
  void SetItem(std::shared_ptr<BaseCollectionViewItem> newItem) override;
  void Delete() override;
  void RestDragPosition();
  void UpdateColor();
  // The rename icon's tap.
  void EditIconClicked();

  void OnPointerDown(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;
  void OnBeginDrag(engine::PointerEventData& data) override;
  void OnDrag(engine::PointerEventData& data) override;
  void OnEndDrag(engine::PointerEventData& data) override;

 protected:
  void Update() override;
  void OnDestroy() override { theme_.Unsubscribe(); }

 private:
  bool GesturesAllowed() const;
  // In a list that scrolls only a press right of the name (on the drag handle) may reorder; a
  // drag elsewhere on the row scrolls the list.
  bool ReorderMayBegin(const engine::PointerEventData& data) const;
  void ApplyOffset();
  void OpenDeletePopup();
  double Now() const;
  ThemeListener theme_;
  float _deleteIconWidth = 0;
  double _clickStartTime = 0;
  bool _isDragging = false;
  bool _swiped = false;
  float _offset = 0;
  // The name field's left inset in the row body while the row is not swiped.
  float _nameLeft = 28;
  double enableInputAt_ = -1;
  engine::Ref<engine::SceneObject> deletePopup_;
};

}  // namespace quill
