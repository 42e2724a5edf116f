// The pick menu: the popup beside the 2D plan from which rooms, doors and windows, furniture and
// devices are dragged onto the current floor. The editor refills it for its edit target
// (pick_menu_refill.cpp); this file holds the popup, its row views and their templates.
//
// Layout (UI units): one item per row is 224 wide, three are 592 (184 per item + 40); the tab
// strip is 136 high; the bottom strip is 136 high, or 232 when both buttons stand stacked.
//
// Templates (AddPickMenuTemplates, part of RegisterEditorTemplates): "PickMenu", the row templates "CellTemplate_SectionTitle",
// "CellTemplate_ListTitle", "CellTemplate_PickRoomRow", "CellTemplate_PickOpeningRow",
// "CellTemplate_PickDecorationRow", "CellTemplate_PickDeviceRow", "CellTemplate_PickNoDeviceRow",
// and the floating icons "DragRoom", "DragOpening", "DragDecoration", "DragDevice".
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app_controller/pick_menu_items.h"
#include "engine/assets/template_registry.h"
#include "engine/widgets/recycling_list.h"
#include "floor_scene/plan_interfaces.h"
#include "store/al_data_context.h"
#include "ui/base_collection_view.h"
#include "ui/base_popup_control.h"
#include "ui/themed_controls.h"

namespace quill {

class DraggableItem;
class DragDeviceListener;
class DragDecorationListener;
class DragOpeningListener;
class DragRoomListener;
class DragItemListene;

class PickMenu final : public BasePopupControl {
 public:
  static constexpr float kItemWidth = 184;
  static constexpr float kSideMargin = 40;
  static constexpr float kTopStripHeight = 136;
  static constexpr float kBottomStripHeight = 136;
  static constexpr float kBottomStripStackedHeight = 232;
  static constexpr float kRecycleDistance = 3000;
  static constexpr float kCreateDistance = 2800;

  PickMenu();
  ~PickMenu() override;

  engine::Ref<ZentTrigger> room_btn, opening_btn;
  // The kind of content filled last; the button handler acts on it.
  EditTarget editTarget = EditTarget::Floor;
  engine::Ref<ZentTrigger> reset_btn, add_btn, expand_btn;
  engine::Ref<ZentTrigger> currentSelectedRoomDoorTrigger;
  engine::Ref<engine::SceneObject> emptyTextObject;
  engine::Ref<engine::Text> emptyText;
  engine::Ref<engine::SceneObject> topBtnContainer, bottomBtnContainer;
  engine::Ref<engine::RecyclingListView> listView;
  std::function<void(ZentTrigger& trigger)> triggerClickedDelegate;
  std::shared_ptr<BaseCollectionViewDataSource> dataSource = std::make_shared<BaseCollectionViewDataSource>();
  bool isExpanded = false;
  int menuRowNum = 1;
  bool shouldAutoAdjustHeight = false;

  std::shared_ptr<DragDeviceListener> dragDeviceCellListener;
  std::shared_ptr<DragDecorationListener> dragDecorationListener;
  std::shared_ptr<DragOpeningListener> dragOpeningListener;
  std::shared_ptr<DragRoomListener> dragRoomListener;

  EditFloorTarget editFloorTarget() const;
  // Clicks the tab the data context names when another one is selected.
  void UpdateCurrentEditFloorTarget();
  void TriggerClicked(ZentTrigger& trigger);
  // Shows `dataSource` again; false keeps the scroll position. While an item is being dragged the
  // list is frozen: the reload waits for the drag's end.
  void Reload(bool backToTop);
  void ShowTopButton(bool show);
  void UpdateExpand();
  void UpdateBottomBtnPosition();
  void AdjustFitContentHeight();
  // The menu in the band the editor's chrome leaves on the left of the screen: under the
  // navigation and edit-target bars and, when taller than wide, above the Preview button (a wide
  // screen has Preview with undo and redo on the right), centred in it, its height the one it
  // wants (the template's or its content's) at most. Runs when the screen's size changes.
  void FitToBand();
  // Units the bars take at the top of the screen and the bottom controls at the bottom of a
  // screen taller than wide (with their gaps); a wide screen keeps its margin at the bottom.
  static constexpr float kBandTop = 156 + 24 + 108 + 24;
  static constexpr float kBandBottomTall = 264 + 112 + 24;
  static constexpr float kBandBottomWide = 48;
  engine::ListItem* OnGetItemByIndex(engine::RecyclingListView& list, int index);
  // The theme's surface and text colours; the shown rows bind again for the themed icons.
  void SetBgColor(bool isDark) override;

  // ---- Observables of the layout
  float width() const;
  float bottomStripHeight() const { return bottomStripHeight_; }
  float listTopInset() const { return listTopInset_; }
  float listBottomInset() const { return bottomStripHeight_; }
  engine::Vector2 addButtonPosition() const;
  engine::Vector2 resetButtonPosition() const;
  bool emptyMessageShown() const;

  // ---- Drags from the menu
  // The handle whose drag is under way, or null.
  DraggableItem* activeDrag() const { return activeDrag_.get(); }
  void SetActiveDrag(DraggableItem* handle);
  // Ends a drag under way as a cancel (canvas swap, leaving, a new context).
  void CancelDrag();
  // The four listeners in one list.
  std::vector<DragItemListene*> listeners() const;
  // Counts room-list requests so that only the latest answer fills the menu.
  uint64_t roomRequestGeneration = 0;
  // Counts refills of any content (a room answer checks that nothing came after its request).
  uint64_t refillGeneration = 0;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  float wantedHeight_ = 0;  // 0 until the template's height is read
  uint64_t parentSizeHandler_ = 0;
  engine::Ref<engine::SceneObject> bandParent_;
  float bottomStripHeight_ = kBottomStripHeight;
  float listTopInset_ = kTopStripHeight;
  bool reloadPending_ = false;
  bool pendingBackToTop_ = false;
  bool started_ = false;
  // The list has its row factory (set when the menu wakes); rows asked before come from nothing.
  bool listReady_ = false;
  engine::Ref<DraggableItem> activeDrag_;
};

// ---- Row views

class PickMenuRowSubCell final : public engine::Component {
 public:
  PickMenuRowSubCell() { SetTicks(false); }
  engine::Ref<engine::Image> background;
  engine::Ref<engine::Image> iconImage;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Button> button;
  engine::Ref<DraggableItem> handle;
  void SetSubItem(const BasePickMenuRowSubItem* subItem);
  void UpdateColor();
  // The hint card over a location without devices.
  void clickEmptyDeviceCell();
};

class PickMenuRowCell final : public BaseCollectionViewCell {
 public:
  std::vector<engine::Ref<PickMenuRowSubCell>> subCells;
  PickMenu* pickMenu();
  PickMenuRowItem* rowItem() const { return dynamic_cast<PickMenuRowItem*>(item.get()); }
  void Init() override;
  void SetItem(std::shared_ptr<BaseCollectionViewItem> item) override;
  void SetDragListener(int index, DraggableItem& handle);

 private:
  engine::Ref<PickMenu> _pickMenu;
};

class PickMenuSectionTitleCell final : public BaseCollectionViewCell {
 public:
  engine::Ref<engine::Text> sectionTitle;
  void SetItem(std::shared_ptr<BaseCollectionViewItem> item) override;
};

void AddPickMenuTemplates(engine::TemplateRegistry& registry);

// The icon of a room tile, from the words of the room's name (English or Chinese, any case): a
// sofa for a living room, a bed for a bedroom ... and a room plan with its door for a name that
// names no kind of room.
std::string RoomTileIconName(std::string_view roomName);

}  // namespace quill
