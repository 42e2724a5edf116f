// The map grid of the robot map import: a popup that loads one robot's saved maps with their
// previews and hands the chosen map to chooseRobotMapDelegate through its Generate button.
//
// One map shows alone as a large preview, preselected, with Generate enabled; several show as a
// grid of cells (by map ID, each ID once) with Generate disabled until a cell is tapped; no map,
// or a failed load, shows the retry view, whose reload button loads again. Generate hands over
// the map once: later presses on the same popup do nothing.
//
// The editor makes it from the template "ChooseRobotMapGridTemplate", sets `robot` and wires the
// back button and the delegate before the popup starts. Answers reaching a popup that is gone or
// has started a newer load are dropped. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/ref.h"
#include "engine/scene/texture.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/recycling_list.h"
#include "engine/widgets/selectable.h"
#include "host/native_device.h"
#include "host/robot_map_records.h"
#include "robot_import/robot_list_items.h"
#include "ui/base_collection_view.h"
#include "ui/base_popup_control.h"
#include "ui/gui_manager.h"
#include "ui/text_views.h"

namespace quill {

inline constexpr std::string_view kCellTemplateRobotMapPreview = "CellTemplate_RobotMapPreview";

class ChooseRobotMapGridItem final : public BaseCollectionViewItem {
 public:
  explicit ChooseRobotMapGridItem(NativeRobotMap m) : map(std::move(m)) {}
  NativeRobotMap map;
  bool isSelected = false;

  std::string itemTemplateName() const override { return std::string(kCellTemplateRobotMapPreview); }
};

// A preview image file as a sprite of 100 pixels per unit; null (logged) for a missing or
// unreadable file, null quietly for an empty path.
std::shared_ptr<engine::Sprite> LoadRobotMapPreview(const std::string& path);

class ChooseRobotMapGridCell final : public BaseCollectionViewCell {
 public:
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Button> cellButton;
  engine::Ref<engine::Image> selectIconImage;
  engine::Ref<engine::Image> previewImage;

  static constexpr engine::Color kUnselectTintDark{0.373f, 0.373f, 0.384f, 1};
  static constexpr engine::Color kUnselectTintLight{0.82f, 0.835f, 0.855f, 1};

  void Init() override;
  void SetItem(std::shared_ptr<BaseCollectionViewItem> item) override;
  std::shared_ptr<ChooseRobotMapGridItem> rowItem() const { return std::dynamic_pointer_cast<ChooseRobotMapGridItem>(item); }
  void CellClicked();

 private:
  // The file the preview shows, so that a refresh of the same map does not decode it again.
  std::string shownPreviewPath_;
};

class ChooseRobotMapGridController final : public BasePopupControl {
 public:
  using ChooseRobotMapDelegate = std::function<void(const NativeRobotMap& selectedMap)>;

  ChooseRobotMapDelegate chooseRobotMapDelegate;
  std::function<void()> backButtonClickedAction;
  engine::Ref<LoadErrorRetryView> retryView;
  engine::Ref<engine::RecyclingListView> gridView;
  engine::Ref<engine::Button> generateButton;
  engine::Ref<PopupNavigationBar> popupNavigationBar;
  engine::Ref<engine::Text> chooseMapTipsText;
  engine::Ref<engine::SceneObject> contentContainer;
  engine::Ref<engine::Image> singleMapPreviewImage;
  engine::Ref<engine::SceneObject> singleMapPreview;
  BaseCollectionViewDataSource dataSource;
  std::shared_ptr<ChooseRobotMapGridItem> selectedItem;
  // Whose maps are shown; set before the popup starts.
  NativeDevice robot;

  // Hides the content and the retry view, shows the loading toast and asks the host for the
  // robot's maps with previews.
  void FetchAndReloadData();
  // The answer (null: a failed load): the retry view, the single preview or the grid.
  void HandleResponse(const FetchRobotMapResponse* response);
  // Selects the tapped map and enables Generate; the selected map again does nothing.
  void CellDidClick(const std::shared_ptr<ChooseRobotMapGridItem>& clickedItem);
  // Generate: the selected map to the delegate, once per popup.
  void GenerateClicked();
  bool isLoading() const { return loading_; }
  bool hasGenerated() const { return generated_; }
  // The cell factory of the grid view.
  engine::ListItem* OnGetItemByRowColumn(engine::RecyclingListView& grid, int index, int row, int column);

 protected:
  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void StopLoading();

  LivenessToken fetches_;
  ThemeListener theme_;
  bool loading_ = false;
  bool generated_ = false;
};

}  // namespace quill
