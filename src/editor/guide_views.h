// The small views of the guides and settings: the guide page and the unit page, the two option
// lists (display quality, device icon size), the check-result list, the guide list, the hint
// cards and toasts, the floor scale tip, the guide mask and the plain adjust-view popup. Each is
// a component on the root of its named template (guide_templates.cpp builds them). Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/user_guide_pages.h"
#include "engine/scene/ref.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/media.h"
#include "engine/widgets/recycling_list.h"
#include "engine/widgets/selectable.h"
#include "store/user_guide_menu_item.h"
#include "ui/base_collection_view.h"
#include "ui/base_popup_control.h"

namespace engine {
class Material;
class TemplateRegistry;
}  // namespace engine

namespace quill {

class MultiGraphicsButton;

// The resource name of a page's media in a theme: the plain name, + "_Dark" when dark.
std::string GuideMediaName(const std::string& name, bool isDarkMode);

// ---- Guide page

class NewUserGuideMenu final : public BasePopupControl {
 public:
  engine::Ref<engine::Text> navigationTitle;
  engine::Ref<engine::Button> backButton;
  engine::Ref<engine::Image> backIcon;
  engine::Ref<engine::VideoPlayer> guideVideoPlayer;
  engine::Ref<engine::Image> guideVideo;
  engine::Ref<engine::Image> guideImage;
  engine::Ref<engine::Text> guideSubTitle;
  engine::Ref<engine::Button> nextButton;
  engine::Ref<engine::Text> nextButtonTitle;
  // The back icons: element 0 for later pages, element 1 for the first page.
  std::vector<std::shared_ptr<engine::Sprite>> leftIcons;

  std::string title;
  std::string btnTitle;
  std::shared_ptr<engine::VideoClip> guideVideoClip;
  std::shared_ptr<engine::Sprite> image;
  UserGuideMenuItem guideMenuItem;
  bool isFirstPage = false;
  bool needHideLeftIcon = false;
  bool isNextDone = false;
  std::function<void(NewUserGuideMenu&)> backClickAction;
  std::function<void(NewUserGuideMenu&)> nextClickAction;

  // Loads the page's media for the theme: an image falls back to the plain name, a clip does not.
  void LoadMedia(bool isDarkMode);
  void PauseVedio();
  void ResumeVedio();
  bool HasVedio() const;
  void changeVideoOrImageStyle(bool isDarkMode);
  void OnErrorEvent(const std::string& source, const std::string& message);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void ApplyMedia();
  uint64_t themeHandler_ = 0;
  uint64_t errorHandler_ = 0;
};

// ---- Unit page

class SelectUnitMenu final : public BasePopupControl {
 public:
  engine::Ref<engine::Text> navigationTitle;
  engine::Ref<engine::Button> backButton;
  engine::Ref<engine::Button> button1;  // feet
  engine::Ref<engine::Text> button1Title;
  engine::Ref<engine::Button> button2;  // metres
  engine::Ref<engine::Text> button2Title;
  engine::Ref<engine::SceneObject> clickImageObject1;
  engine::Ref<engine::SceneObject> clickImageObject2;
  engine::Ref<engine::Button> nextButton;
  engine::Ref<engine::Text> nextButtonTitle;

  std::string title;
  std::string btnTitle;
  bool needHideLeftIcon = false;
  std::function<void(SelectUnitMenu&)> backClickAction;
  std::function<void(SelectUnitMenu&)> selectClickAction;
  std::function<void(SelectUnitMenu&)> nextClickAction;

  // The two choices (also what the buttons run).
  void ChooseFeet();
  void ChooseMeters();

 protected:
  void Awake() override;
  void Start() override;
};

// ---- Option lists (display quality, device icon size)

class SwitchOptionListController : public BasePopupControl {
 public:
  std::function<void()> backgroundClicked;
  engine::Ref<engine::RecyclingListView> listView;
  engine::Ref<engine::SceneObject> scrollView;
  std::shared_ptr<BaseCollectionViewDataSource> dataSource;
  float selfInitHeight = 0;

  void Reload(const std::vector<std::shared_ptr<BaseCollectionViewItem>>& items);
  engine::ListItem* OnGetItemByIndex(engine::RecyclingListView& list, int index);
  // Moves the list to a row within range.
  void ScrollToRowIndex(int rowIndex);
  // Fixed heights of the family: 112 per row plus the header part.
  float CaculatScrollContentHeight(int itemCount) const { return 112.0f * static_cast<float>(itemCount) + headerHeight(); }
  void onClickBackground() override;
  // The row click; the row's record.
  virtual void ItemClicked(const std::shared_ptr<BaseCollectionViewItem>& item) = 0;
  virtual float familyHeight() const = 0;
  virtual float headerHeight() const = 0;
  virtual std::string rowPrefix() const = 0;

 protected:
  void Awake() override;
};

class SwitchRenderListController final : public SwitchOptionListController {
 public:
  std::function<void(const SwitchRenderItem&)> renderItemDidClick;
  std::vector<std::shared_ptr<SwitchRenderItem>> renderListItems;
  void ItemClicked(const std::shared_ptr<BaseCollectionViewItem>& item) override;
  float familyHeight() const override { return 824; }
  float headerHeight() const override { return 264; }
  std::string rowPrefix() const override { return "SelectRender-"; }

 protected:
  void Awake() override;
};

class SwitchDeviceIconSizeListController final : public SwitchOptionListController {
 public:
  std::function<void(const SwitchDeviceIconSizeItem&)> sizeItemDidClick;
  std::vector<std::shared_ptr<SwitchDeviceIconSizeItem>> sizeListItems;
  void ItemClicked(const std::shared_ptr<BaseCollectionViewItem>& item) override;
  float familyHeight() const override { return 612; }
  float headerHeight() const override { return 164; }
  std::string rowPrefix() const override { return "SelectDeviceIconSize-"; }
};

// One row of either option list: header or choice.
class SwitchOptionCell final : public BaseCollectionViewCell {
 public:
  SwitchOptionCell() { SetTicks(true); }
  engine::Ref<MultiGraphicsButton> actionButton;
  engine::Ref<engine::Text> renderName;
  engine::Ref<engine::SceneObject> selectedImage;
  engine::Ref<engine::SceneObject> topArea;
  engine::Ref<engine::SceneObject> botArea;
  engine::Ref<engine::SceneObject> botLineView;
  engine::Ref<SwitchOptionListController> owner;
  void Init() override;
  void SetItem(std::shared_ptr<BaseCollectionViewItem> item) override;
  bool selected() const { return selected_; }

 protected:
  void Update() override;

 private:
  bool selected_ = false;
};

// ---- Check results

class FloorCheckResultListController final : public BasePopupControl {
 public:
  FloorCheckResultListController() { SetTicks(true); }
  engine::Ref<engine::RecyclingListView> listView;
  std::shared_ptr<BaseCollectionViewDataSource> datasource;
  std::vector<std::shared_ptr<BaseCollectionViewItem>> _items;
  float autoFitMaxHeight = 1072;
  // Margins of the list inside the popup (bottom inset and top offset).
  float listBottomInset = 24;
  float listTopOffset = -24;

  void ReloadWithItems(std::vector<std::shared_ptr<BaseCollectionViewItem>> items);
  // One frame later: the popup's height fits the rows, at most autoFitMaxHeight.
  void AutoShrinkHeight();
  engine::ListItem* OnGetItemByIndex(engine::RecyclingListView& list, int index);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  int shrinkInFrames_ = -1;
};

class FloorCheckResultErrorTitleCell final : public BaseCollectionViewCell {
 public:
  engine::Ref<engine::Text> titleText;
  void SetItem(std::shared_ptr<BaseCollectionViewItem> item) override;
};
class FloorCheckResultCell final : public BaseCollectionViewCell {
 public:
  engine::Ref<engine::SceneObject> orderIndexBgImage;
  engine::Ref<engine::SceneObject> resolvedFlagImage;
  engine::Ref<engine::Text> orderIndexText;
  engine::Ref<engine::Text> contentText;
  void SetItem(std::shared_ptr<BaseCollectionViewItem> item) override;
};
class FloorCheckResultSectionTitleCell final : public BaseCollectionViewCell {
 public:
  engine::Ref<engine::Text> sectionTitleText;
  void SetItem(std::shared_ptr<BaseCollectionViewItem> item) override;
};

// ---- Guide list

class UserGuideListController final : public BasePopupControl {
 public:
  using UserGuideSelectDidChangedDelegate = std::function<void(const std::shared_ptr<UserGuideCellItem>&)>;
  std::function<void()> backgroundClicked;
  engine::Ref<engine::RecyclingListView> listView;
  engine::Ref<engine::Text> guideTitle;
  std::shared_ptr<BaseCollectionViewDataSource> datasource;
  std::vector<std::shared_ptr<UserGuideCellItem>> _items;
  UserGuideSelectDidChangedDelegate selectDelegate;
  engine::Ref<engine::SceneObject> scrollRect;
  bool hasInitedList = false;

  void ReloadWithItems(const std::string& title, std::vector<std::shared_ptr<UserGuideCellItem>> items);
  engine::ListItem* OnGetItemByIndex(engine::RecyclingListView& list, int index);
  void onClickBackground() override;
  float CaculatSelfHeight() const { return 132.0f * static_cast<float>(_items.size()) + 76; }
  float CaculatScrollContentHeight() const { return 132.0f * static_cast<float>(_items.size()); }

 protected:
  void Awake() override;
};

class UserGuideCategotyCell final : public BaseCollectionViewCell {
 public:
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Button> cellButton;
  engine::Ref<engine::Text> ButtonTitle;
  engine::Ref<UserGuideListController> owner;
  void Init() override;
  void SetItem(std::shared_ptr<BaseCollectionViewItem> item) override;
};

class UserGuideCell final : public BaseCollectionViewCell {
 public:
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Button> cellButton;
  // Top and bottom fillers.
  engine::Ref<engine::SceneObject> topSide;
  engine::Ref<engine::SceneObject> bottomSide;
  engine::Ref<engine::SceneObject> bottomLineView;
  engine::Ref<UserGuideListController> owner;
  void Init() override;
  void SetItem(std::shared_ptr<BaseCollectionViewItem> item) override;
};

// ---- Cards and toasts

class LeftUserGuideCard final : public engine::Component {
 public:
  // The card's least height, its text's insets and the room it keeps from its parent's right edge.
  static constexpr float kMinHeight = 220;
  static constexpr float kTextInsetX = 96;
  static constexpr float kTextInsetY = 48;
  static constexpr float kRightMargin = 48;
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Text> content;
  engine::Ref<engine::SceneObject> contentViewRect;
  std::function<void()> awakeAction;
  void SetTitle(const std::string& text);
  // A tap on the card's background: it goes.
  void backgroundClick();
  // The card grows downwards with its text and keeps clear of its parent's right edge: at most
  // its template width, narrower where it would pass the edge.
  void FitToText();

 protected:
  void Awake() override;
  void LateUpdate() override { FitToText(); }

 private:
  float templateWidth_ = 0;
};

// A card that removes itself `kLifetime` seconds after it starts.
class GuideToastView : public engine::Component {
 public:
  static constexpr double kLifetime = 3.0;
  engine::Ref<engine::Text> title;
  std::function<void()> awakeAction;
  void SetTitle(const std::string& text);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  double startedAt_ = -1;
};

class TopToastView final : public GuideToastView {
 public:
  engine::Ref<engine::Button> button;
  engine::Ref<engine::Component> layer;  // the card's mesh effect
};

class BottomToastView final : public GuideToastView {};

// ---- Floor scale tip, guide mask, adjust-view popup (nothing opens them)

class FloorScaleTipView final : public BasePopupControl {
 public:
  engine::Ref<engine::Text> mainTitle;
  engine::Ref<engine::Text> subTitle;
  std::function<void()> backgroundClicked;
  float selfHeightInit = 0;
  float subTitleHeightInit = 0;
  void onClickBackground() override;

 protected:
  void Awake() override;
  void OnEnable() override;
};

class MyGuideMask final : public engine::Component {
 public:
  MyGuideMask() { SetTicks(false); }
  engine::Ref<engine::Image> _Mask;
  std::shared_ptr<engine::Material> _materia;
  engine::Ref<engine::SceneObject> target;
  void SetTargetImage(engine::SceneObject* object) { target = object; }
  void CreateCircleMask(engine::Vector2 pos, float rad, engine::Vector2 pos1, float rad1);
  void CreateRectangleMask(engine::Vector2 pos, engine::Vector2 widthAndHeight, float raid);
  void CreateCircleRectangleMask(engine::Vector2 pos, engine::Vector2 widthAndHeight, float raid, bool isHorizontal);

 protected:
  void OnEnable() override;
};

class AdjustViewMenu final : public BasePopupControl {
 public:
  engine::Ref<engine::Button> adjustToInitButton;
  engine::Ref<engine::Button> adjustToFitButton;
  engine::Ref<engine::SceneObject> slider;
};

// Registers "NewUserGuideMenu", "SelectUnitMenu", the two option lists and their rows, the check
// list and its rows, the guide list and its rows, the cards, toasts, tip, mask and adjust popup
// (part of RegisterEditorTemplates, editor_templates.h).
void AddGuideTemplates(engine::TemplateRegistry& registry);

}  // namespace quill
