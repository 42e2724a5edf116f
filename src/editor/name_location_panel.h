// The room name panel: a name field with a duplicate hint, a confirm button on the navigation
// bar, an in-panel message strip, and under the field the suggestion list (custom row, matching
// host rooms, chips of the unused host rooms). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/room_naming_rules.h"
#include "engine/scene/ref.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/input_field.h"
#include "engine/widgets/recycling_list.h"
#include "engine/widgets/selectable.h"
#include "ui/base_collection_view.h"
#include "ui/base_popup_control.h"
#include "ui/gui_manager.h"
#include "ui/text_views.h"

namespace quill {

class MatchedRoomNameListController;

// Owner-driven popup: it reports edits and confirmation through the two delegates, and the owner
// answers by setting the status or showing a message. Its widget references may be empty, and the
// code checks them before use.
class NameLocationPanel : public BasePopupControl {
 public:
  using NameLocationPanelConfirmDelegate = std::function<void(NameLocationPanel&, const std::string&)>;
  using NameLocationPanelTextDidChangeDelegate = std::function<void(NameLocationPanel&, const std::string&)>;
  // Scene-time seconds between OnEnable and the field taking focus.
  static constexpr float DelayActivateInputFieldSeconds = 0.1f;
  // Ticking is needed because Update waits for the focus time.
  NameLocationPanel() { SetTicks(true); }

  engine::Ref<PopupNavigationBar> popupNavigationBar;
  engine::Ref<engine::InputField> locationNameInputField;
  engine::Ref<engine::Text> locationNameInputFieldHintText;
  // Called with the current text once it is within the length limit. ConfirmClicked does not hide
  // the panel, so closing it is up to the receiver.
  NameLocationPanelConfirmDelegate clickConfirmDelegate;
  // Called for the initial fill in Start and then on every change, before the confirm button is
  // refreshed.
  NameLocationPanelTextDidChangeDelegate textDidChangeDelegate;
  engine::Ref<TextLocalization> locationNameTitle;
  engine::Ref<TextLocalization> locationNameTips;
  engine::Ref<TextLocalization> saveButtonTitle;
  engine::Ref<engine::SceneObject> toastView;
  engine::Ref<engine::Text> toastText;
  engine::Ref<engine::Button> toastCloseBtn;
  // The name being changed, used as the initial text and passed to the confirm rule. Without a
  // value the field starts empty.
  std::optional<std::string> renameOriginName;
  engine::Ref<MatchedRoomNameListController> matchedList;

  NameLocationPanelTextFieldStatus textFieldStatus() const { return _textFieldStatus; }
  // A different value refreshes the hint and the confirm button.
  void SetTextFieldStatus(NameLocationPanelTextFieldStatus status);
  // Recomputes the button from the current text, original name and status; does nothing when the
  // bar or button is missing.
  void RefreshConfirmButtonStatus();
  // Stays up until toastCloseBtn is tapped; no timer here hides it.
  void showTopToast(const std::string& text);
  void ScreenOrientationChangedAction(bool isOrientationLandscape);
  // The confirm button's tap.
  void ConfirmClicked();
  // A missing field reads as an empty name.
  std::string text() const { return locationNameInputField ? locationNameInputField->text() : std::string(); }
  bool confirmEnabled() const;

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;
  void onClickBackground() override {}

 private:
  void RefreshTextFieldStatus();
  NameLocationPanelTextFieldStatus _textFieldStatus = NameLocationPanelTextFieldStatus::normal;
  // Scene time at which to focus the field; a negative value means no focus is pending.
  double focusAt_ = -1;
  // Subscription id from the UI controller, needed to unsubscribe in OnDestroy.
  uint64_t orientationHandler_ = 0;
};

// Owns the rows and serves them to the list view. Cells keep a plain pointer to this controller
// for their taps, so it has to outlive them.
class MatchedRoomNameListController : public engine::Component {
 public:
  MatchedRoomNameListController() { SetTicks(false); }
  engine::Ref<engine::RecyclingListView> listView;
  BaseCollectionViewDataSource datasource;
  // Receives the row after its selected flag has been flipped.
  std::function<void(const MatchedRoomNameCellItem&)> selectChangedDelegate;
  std::function<void(const std::string&)> flowClickDelegate;
  // Names passed to the row builder along with the matches; assign them before ReloadWithItems,
  // since changing them alone rebuilds nothing.
  std::vector<std::string> nameList;
  // Set once the list view is initialized; until then a reload must leave the view alone.
  bool hasInitedList = false;

  void ReloadWithItems(const std::string& newLocationName, const std::vector<std::shared_ptr<MatchedRoomNameCellItem>>& items);

 protected:
  void Start() override;
};

class MatchedRoomNameCell : public BaseCollectionViewCell {
 public:
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Text> subtitle;
  engine::Ref<engine::Image> selectIconImage;
  // [0] not selected, [1] selected.
  std::vector<std::shared_ptr<engine::Sprite>> selectIcons;
  engine::Ref<engine::Button> cellButton;
  // Not owned; null until the controller serves this cell, and a tap before that notifies nobody.
  MatchedRoomNameListController* list = nullptr;
  void Init() override;
  void SetItem(std::shared_ptr<BaseCollectionViewItem> newItem) override;

 protected:
  // The theme callback captures this, so it is removed before the cell goes away.
  void OnDestroy() override { theme_.Unsubscribe(); }

 private:
  ThemeListener theme_;
};

class DeviceListSectionTitleCell : public BaseCollectionViewCell {
 public:
  engine::Ref<engine::Text> sectionTitle;
  void SetItem(std::shared_ptr<BaseCollectionViewItem> newItem) override;
};

class FlowRoomNameCell : public BaseCollectionViewCell {
 public:
  // Parent of the chips, whose children are all destroyed on each bind. When unset, the cell's own
  // object takes that role, so keep no fixed children there.
  engine::Ref<engine::SceneObject> chipRect;
  std::vector<std::string> titles;
  MatchedRoomNameListController* list = nullptr;
  void SetItem(std::shared_ptr<BaseCollectionViewItem> newItem) override;
};

// Holds the widget references of one chip; FlowRoomNameCell fills in the text and the tap handler.
class FlowRoomNameButtonCell : public engine::Component {
 public:
  FlowRoomNameButtonCell() { SetTicks(false); }
  engine::Ref<engine::Button> button;
  engine::Ref<engine::Text> title;
};

}  // namespace quill
