/*
 * Drives the popups, option lists, toasts, tips and highlight mask that guide a user through the
 * editor. Views set themselves up in Awake; whoever opens them fills in public fields and
 * callbacks, and the pages wire their buttons to those callbacks in Start. Lists copy items into a
 * data source, then the recycling list asks OnGetItemByIndex for a row, whose cell is bound with
 * SetItem. In the clickable lists a tap travels back from cell to owner to callback. Because rows
 * are reused, binding has to overwrite the state left by the previous item. Widget references may
 * be empty, so they are resolved and tested before use.
 */
#include "editor/guide_views.h"

#include <algorithm>
#include <cmath>

#include "app_controller/app_controller.h"
#include "engine/base/format.h"
#include "engine/scene/material.h"
#include "engine/scene/scene.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/scroll_rect.h"
#include "resources/resource_getter.h"
#include "services/live_string_table.h"
#include "services/zent_logger.h"
#include "ui/style.h"
#include "ui/gui_manager.h"
#include "ui/scene_object_extensions.h"
#include "ui/themed_controls.h"

namespace quill {

namespace {

// Falls back to light when there is no GUIManager.
bool DarkNow() {
  const GUIManager* gui = GUIManager::instance();
  return gui && gui->IsDrakMode();
}

// An empty reference is skipped, so a layout that lacks an optional part still runs through the
// same code.
void SetActive(const engine::Ref<engine::SceneObject>& o, bool active) {
  if (engine::SceneObject* object = o.get()) object->SetActive(active);
}

void SetLabel(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.get()) t->SetText(value);
}

// Callers keep the returned pointer in a local while reading from it. That shared ownership keeps
// the table alive until they are done, even if the live table is replaced meanwhile.
std::shared_ptr<const GlobalLocalization> Strings() { return LiveStringTable::Instance().Get(); }

}  // namespace

// For example, "intro" stays "intro" in light mode and becomes "intro_Dark" in dark mode.
std::string GuideMediaName(const std::string& name, bool isDarkMode) { return isDarkMode ? name + "_Dark" : name; }

// ---- Guide page --------------------------------------------------------------------------------

void NewUserGuideMenu::Awake() {
  BasePopupControl::Awake();
  // Assigned after the base Awake so that these values win over any the base class sets.
  animationType = PopupAnimationType::Alpha;
  showAlphaBackground = true;
  needShadow = true;
  hideSelfWhenClickBackground = false;
}

// Fills either image or guideVideoClip from guideMenuItem and touches no widget; ApplyMedia has to
// follow for the result to show. An empty file name leaves both null.
void NewUserGuideMenu::LoadMedia(bool isDarkMode) {
  const std::string& plain = guideMenuItem.videoClipFileName;
  // Both are cleared first so that a failed load, or a change of media kind, cannot leave the
  // previous picture or clip in place.
  image = nullptr;
  guideVideoClip = nullptr;
  if (plain.empty()) return;
  const std::string name = GuideMediaName(plain, isDarkMode);
  if (guideMenuItem.isImage) {
    image = ResourceGetter::LoadSprite(name);
    // A picture with no dark variant falls back to the plain one. In light mode name already
    // equals plain, so the same lookup is not repeated.
    if (!image && name != plain) image = ResourceGetter::LoadSprite(plain);
    return;
  }
  // Clips have no fallback: a missing one leaves the surface empty.
  if (auto bytes = ResourceGetter::LoadVideo(name)) {
    std::string error;
    guideVideoClip = engine::DecodeVideoClip(bytes, name, &error);
    if (!guideVideoClip) ZentLogger::LogError("guide clip " + name + ": " + error);
  }
}

// Pushes the loaded media into the widgets. The picture and the video surface are switched by
// alpha rather than by deactivating their objects, so exactly one of them is opaque at most.
void NewUserGuideMenu::ApplyMedia() {
  const bool isImage = guideMenuItem.isImage;
  if (engine::Image* img = guideImage.get()) {
    img->SetSprite(image);
    // The picture is opaque only when there is a sprite to draw; a failed load leaves it
    // transparent.
    img->SetColor(engine::Color{1, 1, 1, isImage && image ? 1.0f : 0.0f});
  }
  if (engine::Image* surface = guideVideo.get()) {
    surface->SetColor(engine::Color{1, 1, 1, isImage ? 0.0f : 1.0f});
    if (isImage) surface->SetSprite(nullptr);
  }
  if (engine::VideoPlayer* player = guideVideoPlayer.get()) {
    // Playback stops before the clip is swapped, and starts again only if the new item is a video
    // that was decoded.
    player->Stop();
    player->clip = isImage ? nullptr : guideVideoClip;
    if (!isImage) {
      if (guideVideoClip) {
        player->Play();
      } else if (engine::Image* surface = guideVideo.get()) {
        // Without a clip, the last frame or sprite would otherwise remain on the surface.
        surface->SetSprite(nullptr);
      }
    }
  }
}

// Wires the buttons and copies the page's fields into the widgets. It shows media that is already
// loaded but does not load any, so guideMenuItem, the labels, the flags and the media must be set
// beforehand. Later changes to the label fields are not picked up here.
void NewUserGuideMenu::Start() {
  BasePopupControl::Start();
  if (engine::Button* back = backButton.get()) {
    // The handler holds a Ref instead of a raw pointer, so a click after the page is gone does
    // nothing. The callback is looked up at click time and can therefore be assigned after Start.
    engine::Ref<NewUserGuideMenu> self(this);
    back->onClick.Add([self] {
      if (NewUserGuideMenu* page = self.get(); page && page->backClickAction) page->backClickAction(*page);
    });
    back->gameObject().SetActive(!needHideLeftIcon);
  }
  if (engine::Button* next = nextButton.get()) {
    engine::Ref<NewUserGuideMenu> self(this);
    next->onClick.Add([self] {
      if (NewUserGuideMenu* page = self.get(); page && page->nextClickAction) page->nextClickAction(*page);
    });
  }
  SetLabel(navigationTitle, title);
  SetLabel(nextButtonTitle, btnTitle);
  SetLabel(guideSubTitle, guideMenuItem.subTitle);
  if (engine::Text* sub = guideSubTitle.get()) sub->gameObject().SetActive(!guideMenuItem.subTitle.empty());
  // leftIcons[1] is for the first page and leftIcons[0] for the others. If the list is too short,
  // the icon already on the button stays.
  const size_t icon = isFirstPage ? 1 : 0;
  if (engine::Image* back = backIcon.get(); back && icon < leftIcons.size()) back->SetSprite(leftIcons[icon]);
  ApplyMedia();
  // This handler and the player's one below capture a raw this, so the returned ids are kept and
  // OnDestroy must use them to unsubscribe.
  if (GUIManager* gui = GUIManager::instance())
    themeHandler_ = gui->uiLuminanceChangedAction.Add([this](bool dark) { changeVideoOrImageStyle(dark); });
  if (engine::VideoPlayer* player = guideVideoPlayer.get())
    errorHandler_ = player->errorReceived.Add([this](const std::string& why) { OnErrorEvent("VideoPlayer", why); });
}

void NewUserGuideMenu::OnDestroy() {
  // An id of 0 means nothing was subscribed, which is the case if the page is destroyed before
  // Start. Removing the handlers keeps the manager and the player from calling into a destroyed
  // page.
  if (GUIManager* gui = GUIManager::instance(); gui && themeHandler_) gui->uiLuminanceChangedAction.Remove(themeHandler_);
  if (engine::VideoPlayer* player = guideVideoPlayer.get(); player && errorHandler_) player->errorReceived.Remove(errorHandler_);
  themeHandler_ = errorHandler_ = 0;
  BasePopupControl::OnDestroy();
}

void NewUserGuideMenu::PauseVedio() {
  if (engine::VideoPlayer* player = guideVideoPlayer.get(); player && player->isPlaying()) player->Pause();
}

// Continues only a paused player, so calling it on a page whose video was never started, or was
// stopped, has no effect.
void NewUserGuideMenu::ResumeVedio() {
  if (engine::VideoPlayer* player = guideVideoPlayer.get(); player && player->isPaused()) player->Resume();
}

bool NewUserGuideMenu::HasVedio() const {
  const engine::VideoPlayer* player = guideVideoPlayer.get();
  return player && (player->isPlaying() || player->isPaused());
}

// Runs on a theme change. The media is loaded again because dark and light use different files,
// and a video restarts since ApplyMedia stops the player and plays the new clip.
void NewUserGuideMenu::changeVideoOrImageStyle(bool isDarkMode) {
  LoadMedia(isDarkMode);
  ApplyMedia();
}

void NewUserGuideMenu::OnErrorEvent(const std::string&, const std::string&) {}

// ---- Unit page ---------------------------------------------------------------------------------

void SelectUnitMenu::Awake() {
  BasePopupControl::Awake();
  animationType = PopupAnimationType::Alpha;
  showAlphaBackground = true;
  needShadow = true;
  hideSelfWhenClickBackground = false;
}

// Wires the buttons, then shows the stored unit. Unlike ChooseFeet and ChooseMeters, it sets the
// marks without writing the cache or calling selectClickAction, so opening the page does not count
// as a choice.
void SelectUnitMenu::Start() {
  BasePopupControl::Start();
  engine::Ref<SelectUnitMenu> self(this);
  if (engine::Button* back = backButton.get()) {
    back->onClick.Add([self] {
      if (SelectUnitMenu* page = self.get(); page && page->backClickAction) page->backClickAction(*page);
    });
  }
  if (engine::Button* b = button1.get()) b->onClick.Add([self] {
      if (SelectUnitMenu* page = self.get()) page->ChooseFeet();
    });
  if (engine::Button* b = button2.get()) b->onClick.Add([self] {
      if (SelectUnitMenu* page = self.get()) page->ChooseMeters();
    });
  if (engine::Button* next = nextButton.get()) next->onClick.Add([self] {
      if (SelectUnitMenu* page = self.get(); page && page->nextClickAction) page->nextClickAction(*page);
    });
  AppController* c = AppController::sharedInstance();
  // Without an AppController the flag reads as false, so meters is marked.
  const bool feet = c && c->userCache().FlagForKey(UserCache::cacheKeyUserUnitIsFeet);
  SetActive(clickImageObject1, feet);
  SetActive(clickImageObject2, !feet);
  SetLabel(navigationTitle, title);
  SetLabel(nextButtonTitle, btnTitle);
  auto s = Strings();
  SetLabel(button1Title, s->chooseUnitFeet);
  SetLabel(button2Title, s->chooseUnitMeters);
  if (engine::Button* back = backButton.get()) {
    back->gameObject().SetActive(true);
    if (needHideLeftIcon) back->gameObject().SetActive(false);
  }
}

// Stores 1 for feet, while ChooseMeters stores 0 under the same key. The cache and the marks are
// updated before selectClickAction runs, so the callback already sees the new unit.
void SelectUnitMenu::ChooseFeet() {
  if (AppController* c = AppController::sharedInstance()) c->userCache().SetIntValue(1, UserCache::cacheKeyUserUnitIsFeet);
  SetActive(clickImageObject1, true);
  SetActive(clickImageObject2, false);
  if (selectClickAction) selectClickAction(*this);
}

void SelectUnitMenu::ChooseMeters() {
  if (AppController* c = AppController::sharedInstance()) c->userCache().SetIntValue(0, UserCache::cacheKeyUserUnitIsFeet);
  SetActive(clickImageObject1, false);
  SetActive(clickImageObject2, true);
  if (selectClickAction) selectClickAction(*this);
}

// ---- Option lists ------------------------------------------------------------------------------

void SwitchOptionListController::Awake() {
  BasePopupControl::Awake();
  showAlphaBackground = true;
  animationType = PopupAnimationType::Alpha;
  dataSource = std::make_shared<BaseCollectionViewDataSource>();
  if (engine::RecyclingListView* list = listView.get()) {
    list->recycleDistance = 3000;
    list->createDistance = 2800;
    engine::Ref<SwitchOptionListController> self(this);
    // The list starts with zero rows, and Reload supplies the real count. The callback goes
    // through a Ref and returns no row once the controller is gone.
    list->InitListView(0, [self](engine::RecyclingListView& l, int index, int, int) -> engine::ListItem* {
      SwitchOptionListController* c = self.get();
      return c ? c->OnGetItemByIndex(l, index) : nullptr;
    });
  }
  // Measured here because Reload later overwrites the height with familyHeight().
  selfInitHeight = engine::UseRect(gameObject()).rect().height;
}

void SwitchRenderListController::Awake() {
  SwitchOptionListController::Awake();
  EnableShowArrowAtContentEdge(engine::RectEdge::Left);
}

// Supplies the row for an index and binds its cell. A null return means there is no data source or
// it produced no row.
engine::ListItem* SwitchOptionListController::OnGetItemByIndex(engine::RecyclingListView& list, int index) {
  if (!dataSource) return nullptr;
  engine::ListItem* row = BaseCollectionViewDataSource::OnGetListViewItemByIndex(*dataSource, list, index);
  if (!row) return nullptr;
  if (auto* cell = row->gameObject().GetComponent<SwitchOptionCell>()) {
    // The owner must be set before SetItem, which asks it for the row prefix.
    cell->owner = this;
    // Rows come back here when they are reused. The flag lets Init run once per row; otherwise
    // every reuse would add another click handler and one tap would be reported several times.
    if (!row->initHandlerCalled) {
      row->initHandlerCalled = true;
      cell->Init();
    }
    cell->SetItem(dataSource->ItemAtIndex(index));
  }
  return row;
}

// Replaces the whole content. Both the scroll view and the popup itself take the height from
// familyHeight(), not from the number of items, while their widths are kept.
void SwitchOptionListController::Reload(const std::vector<std::shared_ptr<BaseCollectionViewItem>>& items) {
  if (engine::SceneObject* view = scrollView.get()) {
    engine::RectTransform& r = engine::UseRect(*view);
    r.SetSizeDelta({r.sizeDelta().x, familyHeight()});
  }
  if (!dataSource) dataSource = std::make_shared<BaseCollectionViewDataSource>();
  dataSource->ClearItems();
  for (const auto& item : items) dataSource->AddItem(item);
  engine::RectTransform& self = engine::UseRect(gameObject());
  self.SetSizeDelta({self.sizeDelta().x, familyHeight()});
  if (engine::RecyclingListView* list = listView.get()) {
    list->SetListItemCount(dataSource->itemCount(), true);
    list->RefreshAllShownItem();
    // Vertical dragging is turned off after the count is set; ScrollToRowIndex can still move the
    // list from code.
    if (engine::ScrollRect* scroll = list->scrollRect()) scroll->vertical = false;
    list->UpdateShownRows();
  }
}

void SwitchOptionListController::ScrollToRowIndex(int rowIndex) {
  engine::RecyclingListView* list = listView.get();
  // Valid indices run from 0 to itemCount() - 1, so with 5 rows an index of 5 is ignored.
  if (!list || rowIndex < 0 || rowIndex >= list->itemCount()) return;
  list->MovePanelToItemIndex(rowIndex);
}

void SwitchOptionListController::onClickBackground() {
  if (backgroundClicked) backgroundClicked();
}

// The cast filters out items of another kind, so the callback only receives render items.
// SwitchDeviceIconSizeListController does the same for its own item type.
void SwitchRenderListController::ItemClicked(const std::shared_ptr<BaseCollectionViewItem>& item) {
  const auto* row = dynamic_cast<const SwitchRenderItem*>(item.get());
  if (row && renderItemDidClick) renderItemDidClick(*row);
}

void SwitchDeviceIconSizeListController::ItemClicked(const std::shared_ptr<BaseCollectionViewItem>& item) {
  const auto* row = dynamic_cast<const SwitchDeviceIconSizeItem*>(item.get());
  if (row && sizeItemDidClick) sizeItemDidClick(*row);
}

void SwitchOptionCell::Init() {
  if (MultiGraphicsButton* button = actionButton.get()) {
    engine::Ref<SwitchOptionCell> self(this);
    button->onClick.Add([self] {
      SwitchOptionCell* cell = self.get();
      // The item is read at click time, not captured, so a reused row reports what it shows now.
      if (!cell || !cell->item) return;
      if (SwitchOptionListController* owner = cell->owner.get()) owner->ItemClicked(cell->item);
    });
  }
}

// Reads the same set of fields from either item type. An item of neither type gives an empty name
// and is drawn as an unselected middle row.
void SwitchOptionCell::SetItem(std::shared_ptr<BaseCollectionViewItem> bound) {
  BaseCollectionViewCell::SetItem(bound);
  std::string name;
  bool header = false, top = false, bot = false, isSelected = false;
  if (const auto* r = dynamic_cast<const SwitchRenderItem*>(bound.get())) {
    name = r->name, header = r->isTitle || r->isSubtitle, top = r->isTop, bot = r->isBot, isSelected = r->isSelected;
  } else if (const auto* d = dynamic_cast<const SwitchDeviceIconSizeItem*>(bound.get())) {
    name = d->name, header = d->isTitle || d->isSubtitle, top = d->isTop, bot = d->isBot, isSelected = d->isSelected;
  }
  const std::string prefix = owner ? owner->rowPrefix() : std::string();
  gameObject().SetName(prefix + name);
  SetLabel(renderName, name);
  // Cleared before the header return, so a row that was selected earlier and now shows a header no
  // longer has its button forced by Update.
  selected_ = false;
  if (header) return;
  // A middle row shows both areas and the line. The top row hides its top area; the bottom row
  // hides its bottom area and the line under it. An item that is both hides all three.
  SetActive(topArea, !top);
  SetActive(botArea, !bot);
  SetActive(botLineView, !bot);
  SetActive(selectedImage, isSelected);
  selected_ = isSelected;
  if (!isSelected)
    if (MultiGraphicsButton* button = actionButton.get()) button->DoStateTransition(false);
}

// Reapplies the selected look on every update while the row is selected, so that a state change
// made by the button itself does not stick.
void SwitchOptionCell::Update() {
  if (!selected_) return;
  if (MultiGraphicsButton* button = actionButton.get()) button->DoStateTransition(true);
}

// ---- Check results -----------------------------------------------------------------------------

void FloorCheckResultListController::Awake() {
  BasePopupControl::Awake();
  datasource = std::make_shared<BaseCollectionViewDataSource>();
  if (engine::RecyclingListView* list = listView.get()) {
    engine::Ref<FloorCheckResultListController> self(this);
    list->InitListView(0, [self](engine::RecyclingListView& l, int index, int, int) -> engine::ListItem* {
      FloorCheckResultListController* c = self.get();
      return c ? c->OnGetItemByIndex(l, index) : nullptr;
    });
  }
  showAlphaBackground = true;
  EnableShowArrowAtContentEdge(engine::RectEdge::Top);
  animationType = PopupAnimationType::Alpha;
}

void FloorCheckResultListController::Start() {
  BasePopupControl::Start();
  // Items handed over before Start are laid out again here. The parameter is taken by value, so
  // the list is copied first and moving it back into _items loses nothing.
  ReloadWithItems(_items);
}

engine::ListItem* FloorCheckResultListController::OnGetItemByIndex(engine::RecyclingListView& list, int index) {
  if (!datasource) return nullptr;
  engine::ListItem* row = BaseCollectionViewDataSource::OnGetListViewItemByIndex(*datasource, list, index);
  if (!row) return nullptr;
  // Looking up the base cell type lets title, section and result rows share this path; the virtual
  // SetItem picks the right binding.
  if (auto* cell = row->gameObject().GetComponentOfKind<BaseCollectionViewCell>()) cell->SetItem(datasource->ItemAtIndex(index));
  return row;
}

void FloorCheckResultListController::ReloadWithItems(std::vector<std::shared_ptr<BaseCollectionViewItem>> items) {
  _items = std::move(items);
  if (!datasource) datasource = std::make_shared<BaseCollectionViewDataSource>();
  datasource->ClearItems();
  for (const auto& item : _items) datasource->AddItem(item);
  if (engine::RecyclingListView* list = listView.get()) {
    list->SetListItemCount(datasource->itemCount(), true);
    list->RefreshAllShownItem();
  }
  AutoShrinkHeight();
}

// Only requests the resize; Update carries it out. With the counter at 1, the first Update lowers
// it to 0 and returns, and the second lowers it to -1 and resizes. Calling again before then
// restarts the wait.
void FloorCheckResultListController::AutoShrinkHeight() { shrinkInFrames_ = 1; }

void FloorCheckResultListController::Update() {
  // A negative counter means no resize is pending.
  if (shrinkInFrames_ < 0) return;
  if (shrinkInFrames_-- > 0) return;
  engine::RecyclingListView* list = listView.get();
  if (!list) return;
  // Rows are brought up to date first so that the content height measured below matches the
  // current items.
  list->UpdateShownRows();
  engine::ScrollRect* scroll = list->scrollRect();
  engine::SceneObject* content = scroll ? scroll->content.get() : nullptr;
  const float contentHeight = content ? engine::UseRect(*content).rect().height : 0;
  // The offset is subtracted, so a negative listTopOffset adds height. Content of 500 with a
  // bottom inset of 20 and an offset of -60 wants 580; with autoFitMaxHeight at 540 the popup
  // stops at 540.
  const float wanted = contentHeight + listBottomInset - listTopOffset;
  engine::RectTransform& self = engine::UseRect(gameObject());
  self.SetSizeDelta({self.sizeDelta().x, std::min(wanted, autoFitMaxHeight)});
}

void FloorCheckResultErrorTitleCell::SetItem(std::shared_ptr<BaseCollectionViewItem> bound) {
  BaseCollectionViewCell::SetItem(bound);
  if (const auto* row = dynamic_cast<const FloorCheckResultErrorTitleItem*>(bound.get())) SetLabel(titleText, row->title);
}

void FloorCheckResultCell::SetItem(std::shared_ptr<BaseCollectionViewItem> bound) {
  BaseCollectionViewCell::SetItem(bound);
  const auto* row = dynamic_cast<const FloorCheckResultCellItem*>(bound.get());
  if (!row) return;
  SetLabel(contentText, row->content);
  SetLabel(orderIndexText, std::to_string(row->orderIndex));
  // The number's background and the resolved mark exclude each other, and both are set on each
  // bind because the row may have shown an item in the other state.
  SetActive(orderIndexBgImage, !row->isResolved);
  SetActive(resolvedFlagImage, row->isResolved);
}

void FloorCheckResultSectionTitleCell::SetItem(std::shared_ptr<BaseCollectionViewItem> bound) {
  BaseCollectionViewCell::SetItem(bound);
  if (const auto* row = dynamic_cast<const FloorCheckResultSectionTitleItem*>(bound.get()))
    SetLabel(sectionTitleText, row->sectionTitle);
}

// ---- Guide list --------------------------------------------------------------------------------

void UserGuideListController::Awake() {
  BasePopupControl::Awake();
  datasource = std::make_shared<BaseCollectionViewDataSource>();
  if (engine::RecyclingListView* list = listView.get()) {
    engine::Ref<UserGuideListController> self(this);
    list->InitListView(0, [self](engine::RecyclingListView& l, int index, int, int) -> engine::ListItem* {
      UserGuideListController* c = self.get();
      return c ? c->OnGetItemByIndex(l, index) : nullptr;
    });
    hasInitedList = true;
  }
}

engine::ListItem* UserGuideListController::OnGetItemByIndex(engine::RecyclingListView& list, int index) {
  if (!datasource) return nullptr;
  engine::ListItem* row = BaseCollectionViewDataSource::OnGetListViewItemByIndex(*datasource, list, index);
  if (!row) return nullptr;
  // Returns false when the row lacks the cell type, which makes the call below try the next one.
  // The generic parameter lets both cell types share the owner, one-time Init and SetItem steps.
  auto bind = [&](auto* cell) {
    if (!cell) return false;
    cell->owner = this;
    if (!row->initHandlerCalled) {
      row->initHandlerCalled = true;
      cell->Init();
    }
    cell->SetItem(datasource->ItemAtIndex(index));
    return true;
  };
  if (!bind(row->gameObject().GetComponent<UserGuideCategotyCell>())) bind(row->gameObject().GetComponent<UserGuideCell>());
  return row;
}

// Replaces the entries while keeping the reader's place, so expanding or collapsing a category
// does not jump the list to the top.
void UserGuideListController::ReloadWithItems(const std::string& titleText,
                                              std::vector<std::shared_ptr<UserGuideCellItem>> items) {
  engine::RecyclingListView* list = listView.get();
  // The position is read before the data changes, since afterwards it would describe the new
  // content. A row of -1 means there is nothing to restore.
  const int row = list ? list->currentFirstRow() : -1;
  const float offset = list ? list->currentFirstRowOffset() : 0;
  SetLabel(guideTitle, titleText);
  _items = std::move(items);
  if (!datasource) datasource = std::make_shared<BaseCollectionViewDataSource>();
  datasource->ClearItems();
  for (const auto& item : _items) {
    // The items are shared with the caller, so this resets the edge on the caller's objects too.
    item->roundCornerEdge = RoundCornerEdge::none;
    datasource->AddItem(item);
  }
  // The list may be given a count only after Awake has initialised it.
  if (list && hasInitedList) {
    list->SetListItemCount(datasource->itemCount(), true);
    list->RefreshAllShownItem();
  }
  if (engine::SceneObject* scroll = scrollRect.get()) {
    engine::RectTransform& r = engine::UseRect(*scroll);
    // Under the 152-unit title and 24 clear of the card's bottom: 914 on the full card, less where
    // a short landscape screen made the card shorter.
    const float card = engine::UseRect(gameObject()).sizeDelta().y;
    // A card 1090 high gives 914, one of 700 gives 524, and one below 176 gives 0 rather than a
    // negative height.
    r.SetSizeDelta({r.sizeDelta().x, std::clamp(card - 152 - 24, 0.0f, 914.0f)});
  }
  if (list && row >= 0) {
    // Rows are laid out for the new items and the new viewport height before the saved row and
    // offset are applied.
    list->UpdateShownRows();
    list->MovePanelToItemIndex(row, offset);
  }
}

void UserGuideListController::onClickBackground() {
  if (backgroundClicked) backgroundClicked();
}

namespace {

// Shared click wiring for both guide cells. A click only passes the current entry to
// selectDelegate; it does not change isExpend itself, so the receiver has to toggle it and reload
// the list.
template <class Cell>
void WireSelect(Cell& cell) {
  if (engine::Button* button = cell.cellButton.get()) {
    engine::Ref<Cell> self(&cell);
    button->onClick.Add([self] {
      Cell* c = self.get();
      if (!c || !c->item) return;
      UserGuideListController* owner = c->owner.get();
      auto entry = std::dynamic_pointer_cast<UserGuideCellItem>(c->item);
      if (owner && entry && owner->selectDelegate) owner->selectDelegate(entry);
    });
  }
}

}  // namespace

void UserGuideCategotyCell::Init() { WireSelect(*this); }

void UserGuideCategotyCell::SetItem(std::shared_ptr<BaseCollectionViewItem> bound) {
  BaseCollectionViewCell::SetItem(bound);
  const auto* entry = dynamic_cast<const UserGuideCellItem*>(bound.get());
  if (!entry) return;
  auto s = Strings();
  SetLabel(title, entry->title(*s));
  if (engine::Text* t = title.get()) t->SetColor(style::ColorOf(style::Role::Text, DarkNow()).WithAlpha(0.4f));
  // The button names the action a tap leads to, not the current state: an expanded category offers
  // to collapse.
  SetLabel(ButtonTitle, entry->isExpend ? s->GuideCollapse : s->GuideExpand);
}

void UserGuideCell::Init() { WireSelect(*this); }

void UserGuideCell::SetItem(std::shared_ptr<BaseCollectionViewItem> bound) {
  BaseCollectionViewCell::SetItem(bound);
  const auto* entry = dynamic_cast<const UserGuideCellItem*>(bound.get());
  if (!entry) return;
  auto s = Strings();
  SetLabel(title, entry->title(*s));
  if (engine::Text* t = title.get()) t->SetColor(style::ColorOf(style::Role::Text, DarkNow()));
  // All three parts are shown first because a reused row may have hidden some. "first" then hides
  // the top, "end" the bottom and its line, "both" all three, and another value leaves a plain
  // middle row.
  SetActive(topSide, true);
  SetActive(bottomSide, true);
  SetActive(bottomLineView, true);
  if (entry->isFirstEnd == "first") {
    SetActive(topSide, false);
  } else if (entry->isFirstEnd == "end") {
    SetActive(bottomSide, false);
    SetActive(bottomLineView, false);
  } else if (entry->isFirstEnd == "both") {
    SetActive(topSide, false);
    SetActive(bottomSide, false);
    SetActive(bottomLineView, false);
  }
}

// ---- Cards and toasts --------------------------------------------------------------------------

void LeftUserGuideCard::Awake() {
  // Runs during Awake, so the action has an effect only if it was assigned before then.
  if (awakeAction) awakeAction();
}

void LeftUserGuideCard::SetTitle(const std::string& text) {
  SetLabel(title, text);
  if (engine::Text* t = title.get()) t->gameObject().SetActive(!text.empty());
  FitToText();
}

// Sizes the box to its text: the width is chosen first, because the wrapped text height depends on
// it.
void LeftUserGuideCard::FitToText() {
  engine::SceneObject* box = contentViewRect.get();
  engine::Text* text = title.get();
  if (!box || !text) return;
  engine::RectTransform& r = engine::UseRect(*box);
  // Remembered once, since the calls below overwrite the width. Without it a card narrowed for a
  // small parent could never grow back.
  if (templateWidth_ <= 0) templateWidth_ = r.sizeDelta().x;
  float width = templateWidth_;
  if (const engine::RectTransform* parent = r.parentRect()) {
    const float room = parent->rect().width - r.anchoredPosition().x - kRightMargin;
    // The inner min keeps the lower bound from exceeding the upper one, which std::clamp requires.
    // With a template width of 600, room of 900 gives 600, and room of -50 gives the smaller of
    // 600 and twice kTextInsetX.
    width = std::clamp(room, std::min(templateWidth_, 2 * kTextInsetX), templateWidth_);
  }
  // Line spacing scales the measured height; a spacing of zero or less counts as 1.
  const float textHeight =
      text->metrics().PreferredHeight(text->PlainText(), static_cast<float>(text->fontSize()), width - kTextInsetX) *
      (text->lineSpacing > 0 ? text->lineSpacing : 1);
  const engine::Vector2 size{width, std::max(kMinHeight, std::ceil(textHeight) + kTextInsetY)};
  // Differences of up to half a unit are ignored, so repeated calls with the same text do not
  // resize the box again.
  if (std::fabs(r.sizeDelta().x - size.x) > 0.5f || std::fabs(r.sizeDelta().y - size.y) > 0.5f) r.SetSizeDelta(size);
}

void LeftUserGuideCard::backgroundClick() { SceneObjectExtensions::DestroyUniversal(&gameObject()); }

void GuideToastView::Awake() {
  if (awakeAction) awakeAction();
}

void GuideToastView::SetTitle(const std::string& text) {
  SetLabel(title, text);
  if (engine::Text* t = title.get()) t->gameObject().SetActive(!text.empty());
}

void GuideToastView::Start() { startedAt_ = scene().time().time; }

// Removes the toast once kLifetime has passed on the scene clock. The small tolerance keeps
// floating-point rounding from delaying removal by a frame.
void GuideToastView::Update() {
  if (startedAt_ < 0) return;
  if (scene().time().time - startedAt_ >= kLifetime - 1e-6) {
    // A negative start time marks the toast as finished, so a further Update before the object is
    // gone does not destroy it twice.
    startedAt_ = -1;
    SceneObjectExtensions::DestroyUniversal(&gameObject());
  }
}

// ---- Tip, mask, adjust-view --------------------------------------------------------------------

void FloorScaleTipView::Awake() {
  BasePopupControl::Awake();
  // These two heights are the baseline for OnEnable and must be taken before it changes the size.
  selfHeightInit = engine::UseRect(gameObject()).rect().height;
  if (engine::Text* sub = subTitle.get()) subTitleHeightInit = engine::UseRect(sub->gameObject()).rect().height;
  animationType = PopupAnimationType::Alpha;
  showAlphaBackground = true;
}

// Grows or shrinks the popup by the difference between the subtitle's preferred and original
// height. With 400 and 60 at the start, a subtitle needing 100 gives 440. Working from the stored
// baseline keeps repeated enabling from adding up.
void FloorScaleTipView::OnEnable() {
  BasePopupControl::OnEnable();
  SetBackgroundGOActive(true);
  engine::Text* sub = subTitle.get();
  const float preferred = sub ? sub->preferredHeight() : subTitleHeightInit;
  const float diff = preferred - subTitleHeightInit;
  engine::RectTransform& self = engine::UseRect(gameObject());
  self.SetSizeDelta({self.sizeDelta().x, diff + selfHeightInit});
  ZentLogger::Log(engine::Format("FloorScaleTipView diff height {0}  {1}", diff, sub ? sub->text() : std::string()));
}

void FloorScaleTipView::onClickBackground() {
  if (backgroundClicked) backgroundClicked();
}

void MyGuideMask::OnEnable() {
  // The material is created on the first enable and kept afterwards, so mask settings survive
  // disabling and enabling. Until then the Create methods return without doing anything.
  if (_materia) return;
  _materia = std::make_shared<engine::Material>("UI/GuideMask");
  _materia->name = gameObject().name() + " (mask copy)";
}

// Packs the first circle into _Origin as x, y and radius, and the second into _TopOri in the same
// layout.
void MyGuideMask::CreateCircleMask(engine::Vector2 pos, float rad, engine::Vector2 pos1, float rad1) {
  if (!_materia) return;
  _materia->SetInt("_MaskType", 0);
  _materia->SetVector("_Origin", {pos.x, pos.y, rad, 0});
  _materia->SetVector("_TopOri", {pos1.x, pos1.y, rad1, 0});
}

// _Origin now carries width and height in its last two components instead of a radius. The unnamed
// last argument is ignored, and _TopOri and _Raid keep whatever earlier calls stored.
void MyGuideMask::CreateRectangleMask(engine::Vector2 pos, engine::Vector2 widthAndHeight, float) {
  if (!_materia) return;
  _materia->SetInt("_MaskType", 1);
  _materia->SetVector("_Origin", {pos.x, pos.y, widthAndHeight.x, widthAndHeight.y});
}

void MyGuideMask::CreateCircleRectangleMask(engine::Vector2 pos, engine::Vector2 widthAndHeight, float raid,
                                            bool isHorizontal) {
  if (!_materia) return;
  // Type 2 is the horizontal shape and 3 the vertical one. The radius goes into _Raid because
  // position and size already fill _Origin.
  _materia->SetInt("_MaskType", isHorizontal ? 2 : 3);
  _materia->SetVector("_Origin", {pos.x, pos.y, widthAndHeight.x, widthAndHeight.y});
  _materia->SetFloat("_Raid", raid);
}

}  // namespace quill
