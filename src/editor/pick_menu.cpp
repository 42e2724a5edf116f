/*
 * Builds the pick menu's scene objects and runs it: a popup at the left with two tabs, a recycling
 * list of draggable items and a strip of buttons. Template builders wire up the objects; Awake
 * then prepares the list, and Start picks the tab and does the first fill. Reload refills the list
 * from the data source, whose items reach the row cells through SetItem. A press on an item picks
 * one of the menu's shared drag listeners by the item's type. While a drag runs, reloads are held
 * back and done when it ends.
 */
#include "editor/pick_menu.h"

#include <algorithm>
#include <cctype>

#include "app_controller/app_controller.h"
#include "editor/drag_to_add.h"
#include "editor/guide_views.h"
#include "editor/live_text.h"
#include "engine/scene/scene.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/scroll_rect.h"
#include "engine/widgets/selectable.h"
#include "model/building_model.h"
#include "resources/resource_getter.h"
#include "resources/resource_manager.h"
#include "services/live_string_table.h"
#include "services/zent_logger.h"
#include "ui/color_extension.h"
#include "ui/gui_manager.h"
#include "ui/scene_object_extensions.h"
#include "ui/style.h"
#include "ui/text_fit.h"

namespace quill {

using namespace style;


namespace {

// The height is only a fallback: FitToBand takes it when the menu's rect has no height of its own,
// and later heights come from the content or the screen.
constexpr float kMenuHeight = 1400;
constexpr float kItemRowHeight = 184;
constexpr float kRoomRowHeight = 156;
constexpr float kSectionTitleHeight = 96;
constexpr float kListTitleHeight = 120;
constexpr float kIcon = 72;
constexpr float kTabWidth = 88;
constexpr float kTabHeight = 80;

// Without a GUI manager the answer is false, so a menu built that early gets the light colours
// until SetBgColor recolours it.
bool Dark() {
  GUIManager* gui = GUIManager::instance();
  return gui && gui->IsDrakMode();
}
engine::Color TextColorOf(bool dark) { return ColorOf(Role::Text, dark); }
engine::Color SurfaceOf(bool dark) { return ColorOf(Role::Surface, dark); }
engine::Color CellOf(bool dark) { return ColorOf(Role::Grouped, dark); }
engine::Color TextColor() { return TextColorOf(Dark()); }
engine::Color Surface() { return SurfaceOf(Dark()); }
engine::Color Accent() { return LightOf(Role::Accent); }

// A text in the theme's text colour (the menu recolours its texts itself on theme changes). The
// column is narrow: a name that does not fit at its size shrinks rather than breaking a word or
// losing its last line.
Text& MenuText(SceneObject& o, int size, engine::TextAnchor anchor) {
  Text& text = AddText(o, size, TextColor(), anchor);
  FitInBox(text, 16);
  return text;
}

// A pill button with a title, clicking its trigger.
ZentTrigger& AddTrigger(Scene& scene, const std::string& name, SceneObject* parent, Vector2 size, Vector2 position,
                        Vector2 anchor) {
  // One value serves as both anchors and the pivot, so `position` is the gap between a point of
  // the parent and the same point of the button. With {1, 1} and {-16, -32} the button's top right
  // corner lies 16 in and 32 down from the parent's.
  RectTransform& r = Anchored(scene, name, parent, anchor, anchor, anchor, size, position);
  Image& bg = Pill(r.gameObject(), LightOf(Role::AccentSoft));
  auto& trigger = r.gameObject().AddComponent<ZentTrigger>();
  auto& button = r.gameObject().AddComponent<engine::Button>();
  // The click holds a Ref rather than a pointer, so a click that arrives after the trigger is gone
  // does nothing.
  engine::Ref<ZentTrigger> ref(&trigger);
  button.onClick.Add([ref] {
    if (ZentTrigger* t = ref.get()) t->SelfClicked();
  });
  // Stretched over the button less 16 in width: an 88 wide tab leaves its title 72.
  RectTransform& title = Anchored(scene, "Title", &r.gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {-16, 0});
  Text& text = MenuText(title.gameObject(), 32, engine::TextAnchor::MiddleCenter);
  text.SetColor(Accent());
  trigger.title = engine::Ref<Text>(&text);
  ZentTrigger::StateColors colors;
  colors.graphic = engine::Ref<engine::Graphic>(&bg);
  colors.normal = LightOf(Role::AccentSoft);
  // Chosen: the accent fill with a white title; else the soft accent with an accent title (white in
  // dark, where an accent title would not read on it).
  colors.select = LightOf(Role::Accent);
  trigger.lightColors = {colors, {engine::Ref<engine::Graphic>(&text), Accent(), LightOf(Role::OnAccent)}};
  // The light set already holds its own copy of `colors`, so the struct can be reused for dark.
  // The background graphic stays the same; only the two fills change.
  colors.normal = DarkOf(Role::AccentSoft);
  colors.select = DarkOf(Role::Accent);
  trigger.darkColors = {colors, {engine::Ref<engine::Graphic>(&text), DarkOf(Role::Text), DarkOf(Role::OnAccent)}};
  return trigger;
}

// Returns the finished menu switched off: the root is deactivated before it gets any component or
// child, and nothing here turns it on again.
SceneObject* BuildPickMenu(Scene& scene, SceneObject* parent) {
  SceneObject& root = scene.CreateObject("PickMenu", parent);
  root.SetActive(false);
  RectTransform& rect = engine::UseRect(root);
  rect.SetAnchors({0, 0.5f}, {0, 0.5f});
  // Anchor and pivot share the middle of the left edge. A wider menu therefore grows to the right
  // only, and the vertical position is the offset of its centre from the parent's centre, which
  // FitToBand counts on.
  rect.SetPivot({0, 0.5f});
  rect.SetSizeDelta({PickMenu::kItemWidth + PickMenu::kSideMargin, kMenuHeight});
  rect.SetAnchoredPosition({48, 0});
  auto& surface = root.AddComponent<Image>();
  surface.SetCornerRadius(36);
  surface.SetColor(Surface());
  auto& menu = root.AddComponent<PickMenu>();
  menu.animationType = BasePopupControl::PopupAnimationType::Alpha;

  // The tab strip.
  RectTransform& top = Anchored(scene, "TopButtons", &root, {0, 1}, {1, 1}, {0.5f, 1}, {0, PickMenu::kTopStripHeight});
  menu.topBtnContainer = &top.gameObject();
  menu.room_btn = &AddTrigger(scene, "RoomButton", &top.gameObject(), {kTabWidth, kTabHeight}, {16, -32}, {0, 1});
  menu.opening_btn = &AddTrigger(scene, "OpeningButton", &top.gameObject(), {kTabWidth, kTabHeight}, {-16, -32}, {1, 1});
  // The tabs' titles from the live table: the rooms, and the doors and windows.
  BindLiveText(*menu.room_btn->title, "room");
  BindLiveText(*menu.opening_btn->title, "doorsTitle");
  // One word on one line: the tab is narrower than a wrapped word would need.
  for (ZentTrigger* tab : {menu.room_btn.get(), menu.opening_btn.get()}) {
    tab->title->SetFontSize(26);
    tab->title->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
  }

  // The list.
  RectTransform& view = Anchored(scene, "ListView", &root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
  SceneObject& viewport = scene.CreateObject("Viewport", &view.gameObject());
  engine::UseRect(viewport).SetAnchors({0, 0}, {1, 1});
  engine::UseRect(viewport).SetSizeDelta({0, 0});
  viewport.AddComponent<engine::RectMask2D>();
  SceneObject& content = scene.CreateObject("Content", &viewport);
  engine::UseRect(content);
  auto& scroll = view.gameObject().AddComponent<engine::ScrollRect>();
  scroll.horizontal = false;
  scroll.viewport = &viewport;
  scroll.content = &content;
  auto& list = view.gameObject().AddComponent<engine::RecyclingListView>();
  menu.listView = &list;

  // The empty message.
  RectTransform& empty = Anchored(scene, "EmptyText", &root, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-48, 400});
  // Start hides this object, and Reload shows it when there are no rooms to pick.
  menu.emptyTextObject = &empty.gameObject();
  menu.emptyText = &MenuText(empty.gameObject(), 32, engine::TextAnchor::MiddleCenter);
  menu.emptyText->SetColor(CurrentOf(Role::SecondaryText));

  // The bottom strip.
  RectTransform& bottom =
      Anchored(scene, "BottomButtons", &root, {0, 0}, {1, 0}, {0.5f, 0}, {0, PickMenu::kBottomStripHeight});
  menu.bottomBtnContainer = &bottom.gameObject();
  // Both chips start on the same spot. UpdateBottomBtnPosition moves them apart once it is known
  // which of them are shown.
  menu.add_btn = &AddTrigger(scene, "AddButton", &bottom.gameObject(), {160, 72}, {32, 32}, {0, 0});
  menu.reset_btn = &AddTrigger(scene, "ResetButton", &bottom.gameObject(), {160, 72}, {32, 32}, {0, 0});
  // The expand toggle rides on the menu's right edge, outside the list.
  menu.expand_btn = &AddTrigger(scene, "ExpandButton", &root, {56, 96}, {0, 0}, {1, 0.5f});
  // AddTrigger made the pivot equal to the anchor, which would put the button inside the menu.
  // With the pivot on its left edge it hangs 56 units outside, and it follows the right edge when
  // UpdateExpand changes the width.
  engine::UseRect(menu.expand_btn->gameObject()).SetPivot({0, 0.5f});
  menu.expand_btn->title->SetText(">");
  if (auto strings = LiveStringTable::Instance().Get()) menu.reset_btn->title->SetText(strings->clearAll);
  // The chips of the bottom strip take two lines where one does not hold their title, kept clear
  // of the pill's round ends.
  for (ZentTrigger* chip : {menu.add_btn.get(), menu.reset_btn.get()}) {
    chip->title->SetFontSize(26);
    chip->title->horizontalOverflow = engine::HorizontalWrapMode::Wrap;
    // Replaces the margin set by AddTrigger: a 160 by 72 chip leaves its title a box of 128 by 64.
    engine::UseRect(chip->title->gameObject()).SetSizeDelta({-32, -8});
  }
  return &root;
}

// One item of a row: icon above, name below; its handle is the item itself.
SceneObject& BuildSubCell(Scene& scene, SceneObject& row, int index, bool withIcon, float height) {
  // The cell is 16 smaller than its slot each way and starts 8 in, so neighbours stand 16 apart.
  // In a row 184 high the cell is 168 high. Half the side margin lies before the first slot.
  RectTransform& r = Anchored(scene, "SubCell" + std::to_string(index), &row, {0, 1}, {0, 1}, {0, 1},
                         {PickMenu::kItemWidth - 16, height - 16},
                         {PickMenu::kSideMargin / 2 + 8 + index * PickMenu::kItemWidth, -8});
  auto& bg = r.gameObject().AddComponent<Image>();
  bg.SetCornerRadius(24);
  bg.SetColor(CellOf(Dark()));
  auto& cell = r.gameObject().AddComponent<PickMenuRowSubCell>();
  cell.background = engine::Ref<Image>(&bg);
  if (withIcon) {
    RectTransform& icon = Anchored(scene, "Icon", &r.gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {kIcon, kIcon}, {0, -14});
    auto& image = icon.gameObject().AddComponent<Image>();
    // The icon takes no pointer hits, so a press on it reaches the item behind it.
    image.raycastTarget = false;
    cell.iconImage = &image;
  }
  RectTransform& name = withIcon ? Anchored(scene, "Name", &r.gameObject(), {0, 0}, {1, 0}, {0.5f, 0}, {-16, 78}, {0, 6})
                                 : Anchored(scene, "Name", &r.gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {-24, 0});
  cell.nameText = &MenuText(name.gameObject(), 28, engine::TextAnchor::MiddleCenter);
  // The handle sits on the same object as the sub cell. PickMenuRowCell::Init relies on this
  // pairing to give both the same index.
  cell.handle = &r.gameObject().AddComponent<DraggableItem>();
  return r.gameObject();
}

engine::TemplateBuilder RowBuilder(const std::string& name, bool withIcon, float height) {
  // The builder runs long after RowBuilder has returned, so it keeps its own copies of the
  // arguments.
  return [name, withIcon, height](Scene& scene, SceneObject* parent) -> SceneObject* {
    SceneObject& row = scene.CreateObject(name, parent);
    engine::UseRect(row).SetSizeDelta({0, height});
    auto& cell = row.AddComponent<PickMenuRowCell>();
    (void)cell;
    // Three cells are built whatever the number of columns; PickMenuRowCell::SetItem hides those
    // that have no item.
    for (int i = 0; i < 3; ++i) BuildSubCell(scene, row, i, withIcon, height);
    return &row;
  };
}

SceneObject* BuildNoDeviceRow(Scene& scene, SceneObject* parent) {
  SceneObject& row = scene.CreateObject("CellTemplate_PickNoDeviceRow", parent);
  engine::UseRect(row).SetSizeDelta({0, kRoomRowHeight});
  row.AddComponent<PickMenuRowCell>();
  for (int i = 0; i < 3; ++i) {
    SceneObject& sub = BuildSubCell(scene, row, i, false, kRoomRowHeight);
    auto* cell = sub.GetComponent<PickMenuRowSubCell>();
    // The text is set once, at build time. SetSubItem writes a name only for the four item kinds
    // it knows, so for another kind this text stays.
    if (auto strings = LiveStringTable::Instance().Get()) cell->nameText->SetText(strings->deviceLocationNoDevice);
    cell->nameText->SetColor(CurrentOf(Role::SecondaryText));
    engine::Ref<PickMenuRowSubCell> ref(cell);
    auto& button = sub.AddComponent<engine::Button>();
    button.onClick.Add([ref] {
      if (PickMenuRowSubCell* c = ref.get()) c->clickEmptyDeviceCell();
    });
  }
  return &row;
}

// Serves section titles and list titles alike: both use the same cell type and differ in name and
// height.
engine::TemplateBuilder TitleBuilder(const std::string& name, float height, int fontSize) {
  return [name, height, fontSize](Scene& scene, SceneObject* parent) -> SceneObject* {
    SceneObject& row = scene.CreateObject(name, parent);
    engine::UseRect(row).SetSizeDelta({0, height});
    auto& cell = row.AddComponent<PickMenuSectionTitleCell>();
    RectTransform& text = Anchored(scene, "Title", &row, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-48, 0});
    cell.sectionTitle = &MenuText(text.gameObject(), fontSize, engine::TextAnchor::MiddleLeft);
    return &row;
  };
}

}  // namespace

// ---- PickMenu ---------------------------------------------------------------------------------

PickMenu::PickMenu()
    : dragDeviceCellListener(std::make_shared<DragDeviceListener>()),
      dragDecorationListener(std::make_shared<DragDecorationListener>()),
      dragOpeningListener(std::make_shared<DragOpeningListener>()),
      dragRoomListener(std::make_shared<DragRoomListener>()) {
  SetTicks(false);
}

PickMenu::~PickMenu() = default;

// The pointers are borrowed: the menu owns the listeners, so a caller must not keep them longer
// than the menu.
std::vector<DragItemListene*> PickMenu::listeners() const {
  return {dragRoomListener.get(), dragOpeningListener.get(), dragDecorationListener.get(), dragDeviceCellListener.get()};
}

void PickMenu::Awake() {
  BasePopupControl::Awake();
  animationType = PopupAnimationType::Alpha;
  if (engine::RecyclingListView* list = listView.get()) {
    list->recycleDistance = kRecycleDistance;
    list->createDistance = kCreateDistance;
    engine::Ref<PickMenu> self(this);
    // The list may ask for a row when the menu is already gone; it then gets null instead of a
    // call on a dead object.
    list->InitListView(0, [self](engine::RecyclingListView& l, int index, int, int) -> engine::ListItem* {
      PickMenu* menu = self.get();
      return menu ? menu->OnGetItemByIndex(l, index) : nullptr;
    });
    // Opens Reload, which returns at once until this is set. A menu without a list view therefore
    // does not reload at all.
    listReady_ = true;
  }
  // Makes editFloorTarget() answer Room even before Start has run; with no tab selected it would
  // answer Opening.
  if (!currentSelectedRoomDoorTrigger) currentSelectedRoomDoorTrigger = room_btn;
  if (SceneObject* parent = gameObject().parent(); parent && engine::AsRect(*parent)) {
    // The parent is remembered so that OnDestroy unsubscribes from this very object, even if the
    // menu has moved to another parent since. The handler holds a bare `this`, so it must be gone
    // before the menu is.
    bandParent_ = parent;
    parentSizeHandler_ = engine::UseRect(*parent).dimensionsChanged.Add([this] { FitToBand(); });
  }
  FitToBand();
}

void PickMenu::OnDestroy() {
  if (SceneObject* parent = bandParent_.get())
    if (RectTransform* r = engine::AsRect(*parent)) r->dimensionsChanged.Remove(parentSizeHandler_);
  BasePopupControl::OnDestroy();
}

void PickMenu::FitToBand() {
  RectTransform& r = engine::UseRect(gameObject());
  // The wish is kept apart from the actual height. A menu squeezed by a low screen can then grow
  // back when the parent gets taller, instead of taking the squeezed height as its new wish.
  if (wantedHeight_ <= 0) wantedHeight_ = r.sizeDelta().y > 0 ? r.sizeDelta().y : kMenuHeight;
  SceneObject* parent = gameObject().parent();
  RectTransform* area = parent ? engine::AsRect(*parent) : nullptr;
  // A parent without a size yet gives nothing to fit to; its dimensionsChanged event calls this
  // again later.
  if (!area || area->rect().height <= 0) return;
  const Vector2 size = area->rect().size();
  // `top` and `bottom` are measured upwards from the parent's lower edge. Say the parent is 1000
  // high, the band runs from 150 to 900 and 1400 is wanted: the height becomes 750, the centre has
  // to be at 525, and the menu ends up 25 above the middle.
  const float top = size.y - kBandTop;
  const float bottom = size.x > size.y ? kBandBottomWide : kBandBottomTall;
  // Never shorter than its two strips and a row: on a screen too short for that it runs under
  // the bottom controls rather than lose its tabs.
  const float least = kTopStripHeight + kBottomStripStackedHeight + kRoomRowHeight;
  const float height = std::max(std::min(wantedHeight_, top - bottom), least);
  // Centred on the screen when the band holds it there, else as close to that as the band allows.
  const float lowest = bottom + height / 2, highest = std::max(lowest, top - height / 2);
  // The subtraction turns a height above the parent's lower edge into an offset from its centre,
  // where the menu is anchored.
  const float middle = std::clamp(size.y / 2, lowest, highest) - size.y / 2;
  if (r.sizeDelta().y != height) r.SetSizeDelta({r.sizeDelta().x, height});
  if (r.anchoredPosition().y != middle) r.SetAnchoredPosition({r.anchoredPosition().x, middle});
}

void PickMenu::Start() {
  BasePopupControl::Start();
  engine::Ref<PickMenu> self(this);
  // All five buttons report to TriggerClicked, which tells them apart by address.
  for (auto* t : {&room_btn, &opening_btn, &reset_btn, &add_btn, &expand_btn})
    if (ZentTrigger* trigger = t->get())
      trigger->clickDelegate = [self](ZentTrigger& clicked) {
        if (PickMenu* menu = self.get()) menu->TriggerClicked(clicked);
      };
  if (SceneObject* e = emptyTextObject.get()) e->SetActive(false);
  // If Start runs again, the tab chosen in the meantime is kept.
  if (!started_) {
    started_ = true;
    // Set directly rather than through TriggerClicked, so that neither the delegate is called nor
    // the controller's floor target overwritten before it is read below.
    currentSelectedRoomDoorTrigger = room_btn;
    if (ZentTrigger* r = room_btn.get()) r->SetIsTriggerSelected(true);
    if (ZentTrigger* o = opening_btn.get()) o->SetIsTriggerSelected(false);
  }
  // Has to come before the reload, because it may switch the tab and with it what the list is to
  // show.
  UpdateCurrentEditFloorTarget();
  Reload(true);
}

EditFloorTarget PickMenu::editFloorTarget() const {
  return currentSelectedRoomDoorTrigger.get() == room_btn.get() ? EditFloorTarget::Room : EditFloorTarget::Opening;
}

// Brings the tabs in line with the controller, not the other way round. It goes through
// TriggerClicked, so the delegate hears of the change as if the tab had been clicked; when both
// agree already, nothing happens.
void PickMenu::UpdateCurrentEditFloorTarget() {
  AppController* c = AppController::sharedInstance();
  if (!c || c->abstractLayer.currentEditFloorTarget == editFloorTarget()) return;
  ZentTrigger* tab = c->abstractLayer.currentEditFloorTarget == EditFloorTarget::Room ? room_btn.get() : opening_btn.get();
  if (tab) TriggerClicked(*tab);
}

void PickMenu::TriggerClicked(ZentTrigger& trigger) {
  if (&trigger == add_btn.get() || &trigger == reset_btn.get() || &trigger == expand_btn.get()) {
    // These three change nothing in the menu itself; the delegate decides what they do.
    if (triggerClickedDelegate) triggerClickedDelegate(trigger);
    return;
  }
  if (&trigger != room_btn.get() && &trigger != opening_btn.get()) return;
  // The selected tab again changes nothing.
  if (&trigger == currentSelectedRoomDoorTrigger.get()) return;
  if (ZentTrigger* old = currentSelectedRoomDoorTrigger.get()) old->SetIsTriggerSelected(false);
  trigger.SetIsTriggerSelected(true);
  currentSelectedRoomDoorTrigger = engine::Ref<ZentTrigger>(&trigger);
  // By now the new tab is current, so editFloorTarget() gives the new answer inside the delegate.
  // The controller's own currentEditFloorTarget still holds the old one, as it is written only
  // afterwards.
  if (triggerClickedDelegate) triggerClickedDelegate(trigger);
  if (AppController* c = AppController::sharedInstance()) c->abstractLayer.currentEditFloorTarget = editFloorTarget();
}

// `menuRowNum` counts columns, despite its name: with 3 the width is three items plus a single
// side margin.
float PickMenu::width() const { return static_cast<float>(menuRowNum) * kItemWidth + kSideMargin; }

void PickMenu::UpdateExpand() {
  if (ZentTrigger* e = expand_btn.get()) e->SetIsTriggerSelected(menuRowNum != 1);
  RectTransform& r = engine::UseRect(gameObject());
  r.SetSizeDelta({width(), r.sizeDelta().y});
}

namespace {
// Looks at the button's own switch only, so the layout comes out the same while the menu or the
// strip is hidden.
bool Shown(const engine::Ref<ZentTrigger>& t) { return t && t->gameObject().activeSelf(); }
void PlaceAt(const engine::Ref<ZentTrigger>& t, Vector2 p) {
  if (t) engine::UseRect(t->gameObject()).SetAnchoredPosition(p);
}
}  // namespace

void PickMenu::UpdateBottomBtnPosition() {
  if (Shown(add_btn) && Shown(reset_btn)) {
    // Chips are 160 by 72. Side by side, add covers 32 to 192 and reset starts at 216; stacked,
    // reset covers 32 to 104 and add starts at 128. Both ways leave a gap of 24, and the stack
    // needs the taller strip.
    if (isExpanded) {
      bottomStripHeight_ = kBottomStripHeight;
      PlaceAt(reset_btn, {216, 32});
      PlaceAt(add_btn, {32, 32});
    } else {
      bottomStripHeight_ = kBottomStripStackedHeight;
      PlaceAt(reset_btn, {32, 32});
      PlaceAt(add_btn, {32, 128});
    }
  } else {
    // With one chip at most there is nothing to keep apart: both go to the first place, so
    // whichever is shown stands right.
    bottomStripHeight_ = kBottomStripHeight;
    PlaceAt(reset_btn, {32, 32});
    PlaceAt(add_btn, {32, 32});
  }
  if (SceneObject* b = bottomBtnContainer.get()) {
    RectTransform& r = engine::UseRect(*b);
    r.SetSizeDelta({r.sizeDelta().x, bottomStripHeight_});
  }
  if (engine::RecyclingListView* list = listView.get()) {
    RectTransform& r = engine::UseRect(list->gameObject());
    // Offsets count from the stretched corners, so the lower inset is positive and the upper one
    // negative. This rewrites both, which is why ShowTopButton stores its inset in
    // `listTopInset_`.
    r.SetOffsetMin({0, bottomStripHeight_});
    r.SetOffsetMax({0, -listTopInset_});
  }
}

void PickMenu::ShowTopButton(bool show) {
  if (SceneObject* t = topBtnContainer.get()) t->SetActive(show);
  listTopInset_ = show ? kTopStripHeight : 0;
  if (engine::RecyclingListView* list = listView.get()) engine::UseRect(list->gameObject()).SetOffsetMax({0, -listTopInset_});
}

void PickMenu::AdjustFitContentHeight() {
  engine::RecyclingListView* list = listView.get();
  engine::ScrollRect* scroll = list ? list->scrollRect() : nullptr;
  RectTransform* content = scroll ? scroll->contentRect() : nullptr;
  if (!content) return;
  // Uses the insets last stored by UpdateBottomBtnPosition and ShowTopButton, so those must be up
  // to date. Content 552 high asks for 552 plus both insets, and FitToBand then cuts that to what
  // the screen allows.
  wantedHeight_ = content->size().y + listTopInset_ + bottomStripHeight_;
  FitToBand();
}

// Tells whether the message is switched on, which can be so while the menu itself is hidden.
bool PickMenu::emptyMessageShown() const { return emptyTextObject && emptyTextObject->activeSelf(); }

Vector2 PickMenu::addButtonPosition() const {
  return add_btn ? engine::UseRect(add_btn->gameObject()).anchoredPosition() : Vector2{};
}
Vector2 PickMenu::resetButtonPosition() const {
  return reset_btn ? engine::UseRect(reset_btn->gameObject()).anchoredPosition() : Vector2{};
}

void PickMenu::Reload(bool backToTop) {
  // Not woken yet: its first start shows the data source.
  if (!listReady_) return;
  if (activeDrag_) {
    // The list is frozen under a drag; the rows come back once it ends.
    reloadPending_ = true;
    // Several held-back reloads become one, and a single request for the top is enough to send it
    // there.
    pendingBackToTop_ = pendingBackToTop_ || backToTop;
    return;
  }
  engine::RecyclingListView* list = listView.get();
  // The scroll place has to be read first, because emptying the list below loses it.
  const int firstRow = list ? list->currentFirstRow() : -1;
  const float firstOffset = list ? list->currentFirstRowOffset() : 0;
  // The width and the strips are settled before the rows are fetched, since they decide how much
  // room the list has.
  UpdateExpand();
  UpdateBottomBtnPosition();
  if (list) {
    // With the list emptied in between, no row of the old data is left on show when the new count
    // is set. `dataSource` is used unchecked here, so it must be set before the first reload.
    list->SetListItemCount(0, true);
    list->RefreshAllShownItem();
    list->SetListItemCount(dataSource->itemCount(), backToTop);
    list->RefreshAllShownItem();
  }
  if (SceneObject* e = emptyTextObject.get()) {
    // Off by default, so the message does not linger when the menu turns to doors, windows or
    // another edit target.
    e->SetActive(false);
    if (editTarget == EditTarget::Floor && editFloorTarget() == EditFloorTarget::Room) {
      const int n = dataSource->itemCount();
      // A lone room row without any items counts as empty too. If the only row is of another type,
      // such as a title, the cast gives null and the message stays off.
      const auto* onlyRow = n == 1 ? dynamic_cast<const PickRoomMenuRowItem*>(dataSource->ItemAtIndex(0).get()) : nullptr;
      const bool empty = n == 0 || (onlyRow && onlyRow->subItems.empty());
      e->SetActive(empty);
      AppController* c = AppController::sharedInstance();
      const auto& building = c ? c->abstractLayer.buildingModel() : nullptr;
      if (building && emptyText) {
        auto strings = LiveStringTable::Instance().Get();
        // An empty list can mean two things, each with its own text: the building has no locations
        // at all, or it has some but none is offered here.
        emptyText->SetText(building->allLocations.empty() ? strings->roomPickMenuNoLocationEmptyText
                                                          : strings->roomPickMenuEmptyText);
      }
    }
  }
  if (shouldAutoAdjustHeight) {
    // The rows are laid out first, so that the content height is taken from measured rows and not
    // from estimates.
    if (list) list->UpdateShownRows();
    AdjustFitContentHeight();
  }
  if (!backToTop && list && firstRow >= 0) {
    // The first row's top was `firstOffset` above the viewport's top. Placed twice: the rows
    // measured at the first place change the estimated heights above them.
    const int index = firstRow * std::max(1, list->columns);
    // The list is addressed by item, not by row: row 4 of a list with 3 columns is item 12. The
    // offset was taken upwards, hence the minus sign.
    list->MovePanelToItemIndex(index, -firstOffset);
    list->UpdateShownRows();
    list->MovePanelToItemIndex(index, -firstOffset);
    list->UpdateShownRows();
  }
}

void PickMenu::SetBgColor(bool isDark) {
  BasePopupControl::SetBgColor(isDark);
  // Must come before the reload at the end: the names take their colour from the resource
  // manager's current mode.
  ResourceManager::sharedInstance().SetUiLuminanceMode(isDark);
  if (auto* surface = gameObject().GetComponent<Image>()) surface->SetColor(SurfaceOf(isDark));
  for (SceneObject* o : gameObject().Descendants(true)) {
    if (auto* cell = o->GetComponent<PickMenuRowSubCell>(); cell && cell->background) cell->background->SetColor(CellOf(isDark));
    if (auto* title = o->GetComponent<PickMenuSectionTitleCell>(); title && title->sectionTitle)
      title->sectionTitle->SetColor(TextColorOf(isDark));
  }
  if (Text* e = emptyText.get()) e->SetColor(ColorOf(Role::SecondaryText, isDark));
  // The loop above leaves the item names alone; refilling the rows recolours them through
  // UpdateColor. The scroll place is kept, and before Start there are no rows to refresh.
  if (started_) Reload(false);
}

engine::ListItem* PickMenu::OnGetItemByIndex(engine::RecyclingListView& list, int index) {
  return BaseCollectionViewDataSource::OnGetListViewItemByIndex(*dataSource, list, index);
}

// Called with the handle when a drag begins and with null when it ends. The handle is stored
// first, because Reload would put itself off again if the old drag still counted as active.
void PickMenu::SetActiveDrag(DraggableItem* handle) {
  activeDrag_ = engine::Ref<DraggableItem>(handle);
  if (!handle && reloadPending_) {
    reloadPending_ = false;
    const bool top = pendingBackToTop_;
    pendingBackToTop_ = false;
    Reload(top);
  }
}

// The item is asked to stop, then the handle is dropped whatever the item reported. A held-back
// reload is started by SetActiveDrag, not by this last step.
void PickMenu::CancelDrag() {
  if (DraggableItem* h = activeDrag_.get()) h->CancelDrag();
  activeDrag_ = {};
}

// ---- Row views ----------------------------------------------------------------------------------

PickMenu* PickMenuRowCell::pickMenu() {
  // Searched for once and then remembered. A failed search is not remembered, so a row asked
  // before it is placed under a menu tries again next time.
  if (!_pickMenu)
    for (SceneObject* o = gameObject().parent(); o; o = o->parent())
      if (auto* m = o->GetComponent<PickMenu>()) {
        _pickMenu = engine::Ref<PickMenu>(m);
        break;
      }
  return _pickMenu.get();
}

void PickMenuRowCell::Init() {
  subCells.clear();
  for (SceneObject* o : gameObject().Descendants(true))
    if (auto* sub = o->GetComponent<PickMenuRowSubCell>()) subCells.emplace_back(sub);
  int i = 0;
  for (SceneObject* o : gameObject().Descendants(true)) {
    auto* handle = o->GetComponent<DraggableItem>();
    if (!handle) continue;
    engine::Ref<PickMenuRowCell> self(this);
    engine::Ref<DraggableItem> h(handle);
    // Handles are numbered in the same walk order as `subCells`, and each item object carries one
    // of each, so this index fits the cell and its entry in `subItems` alike.
    const int index = i++;
    // The row's item is looked up at the press, not now, since a recycled row shows other items
    // later. An index beyond the current items is ignored.
    handle->OnItemPressedAction = [self, h, index] {
      PickMenuRowCell* cell = self.get();
      DraggableItem* item = h.get();
      PickMenuRowItem* row = cell ? cell->rowItem() : nullptr;
      if (row && item && static_cast<int>(row->subItems.size()) > index) cell->SetDragListener(index, *item);
    };
  }
}

void PickMenuRowCell::SetDragListener(int index, DraggableItem& handle) {
  PickMenuRowItem* row = rowItem();
  PickMenu* menu = pickMenu();
  if (!row || !menu || index < 0 || index >= static_cast<int>(row->subItems.size())) return;
  const BasePickMenuRowSubItem* sub = row->subItems[static_cast<size_t>(index)].get();
  // Weak, because the menu owns the listeners and a handle must not keep them alive. A sub item of
  // none of the four kinds returns before the handle is set up.
  std::weak_ptr<DraggableItem::IDragListener> listener;
  if (dynamic_cast<const PickDeviceMenuRowSubItem*>(sub)) listener = menu->dragDeviceCellListener;
  else if (dynamic_cast<const PickDecorationMenuRowSubItem*>(sub)) listener = menu->dragDecorationListener;
  else if (dynamic_cast<const PickOpeningMenuRowSubItem*>(sub)) listener = menu->dragOpeningListener;
  else if (dynamic_cast<const PickRoomMenuRowSubItem*>(sub)) listener = menu->dragRoomListener;
  else return;
  handle.RestMenuRect(&menu->gameObject());
  engine::Ref<PickMenu> m(menu);
  // Lets the menu know when a drag starts and ends; without it Reload would rebuild the rows under
  // a running drag.
  handle.dragStateChanged = [m](DraggableItem* active) {
    if (PickMenu* p = m.get()) p->SetActiveDrag(active);
  };
  handle.Init(sub->GetId(), listener);
}

void PickMenuRowCell::SetItem(std::shared_ptr<BaseCollectionViewItem> newItem) {
  BaseCollectionViewCell::SetItem(std::move(newItem));
  // All cells are hidden first, as a recycled row may have held more items. With two items in
  // three cells the first two come back and the third stays hidden.
  for (auto& sub : subCells)
    if (sub) sub->gameObject().SetActive(false);
  PickMenuRowItem* row = rowItem();
  if (!row) return;
  for (size_t i = 0; i < row->subItems.size() && i < subCells.size(); ++i) {
    PickMenuRowSubCell* sub = subCells[i].get();
    if (!sub) continue;
    sub->SetSubItem(row->subItems[i].get());
    sub->gameObject().SetActive(true);
  }
}

namespace {
// Names shrink to fit two lines of their box.
void FitName(Text& text) {
  // Starts from the full size each time, since a recycled label may still be small from a longer
  // name. It goes down in steps of 2 and stops at 18, even if the name still takes more than two
  // lines.
  text.SetFontSize(28);
  while (text.Lines().size() > 2 && text.fontSize() > 18) text.SetFontSize(text.fontSize() - 2);
}
}  // namespace

void PickMenuRowSubCell::SetSubItem(const BasePickMenuRowSubItem* subItem) {
  if (!subItem) return;
  auto iconNamed = [this](const std::string& name) {
    if (Image* icon = iconImage.get()) {
      // The previous item's icon is cleared before anything else. A name that is blank, or that
      // has no sprite, then leaves the icon hidden rather than wrong.
      icon->SetSprite(nullptr);
      icon->gameObject().SetActive(false);
      if (name.find_first_not_of(" \t") != std::string::npos) {
        auto sprite = ResourceManager::sharedInstance().GetIconSpriteWithName(name);
        icon->SetSprite(sprite);
        icon->gameObject().SetActive(sprite != nullptr);
      }
    }
  };
  if (auto* o = dynamic_cast<const PickOpeningMenuRowSubItem*>(subItem)) {
    if (nameText) nameText->SetText(o->name);
    iconNamed(o->itemImageName);
  } else if (auto* d = dynamic_cast<const PickDecorationMenuRowSubItem*>(subItem)) {
    if (nameText) nameText->SetText(d->name);
    iconNamed(d->itemImageName);
  } else if (dynamic_cast<const PickRoomMenuRowSubItem*>(subItem)) {
    if (nameText) nameText->SetText(subItem->name);
    // Rooms carry no icon name here, so the icon is worked out from the room's own name.
    iconNamed(RoomTileIconName(subItem->name));
  } else if (auto* dev = dynamic_cast<const PickDeviceMenuRowSubItem*>(subItem)) {
    if (nameText) nameText->SetText(dev->name);
    if (Image* icon = iconImage.get()) {
      auto sprite = ResourceManager::sharedInstance().GetDeviceIcon(dev->iconPath, dev->iconTag);
      icon->SetSprite(sprite);
      icon->gameObject().SetActive(true);
    }
  }
  if (Text* t = nameText.get()) FitName(*t);
  UpdateColor();
}

void PickMenuRowSubCell::UpdateColor() {
  if (Text* t = nameText.get()) t->SetColor(ResourceManager::sharedInstance().normalTextColor());
}

void PickMenuRowSubCell::clickEmptyDeviceCell() {
  AppController* c = AppController::sharedInstance();
  SceneObject* canvas = c ? c->CurrentCanvas() : nullptr;
  const engine::TemplateBuilder* builder = ResourceGetter::LeftUserGuideCard().Load();
  if (!canvas || !builder) return;
  // One hint at a time: a second tap replaces the first.
  static engine::Ref<SceneObject> shown;
  // `shown` is static and so shared by all cells, which lets a tap on one replace the hint opened
  // by another. Being a Ref, it reads as null once the card has been destroyed elsewhere.
  if (SceneObject* old = shown.get()) SceneObjectExtensions::DestroyUniversal(old);
  SceneObject* cardObject = (*builder)(gameObject().scene(), canvas);
  if (!cardObject) return;
  shown = cardObject;
  auto* card = cardObject->GetComponent<LeftUserGuideCard>();
  const std::string& text = LiveStringTable::Instance().Get()->noDeviceInLocationText;
  if (card) card->SetTitle(text);
  else if (Text* t = cardObject->GetComponentInChildren<Text>(true)) t->SetText(text);
  // The card's box (not its full-screen root) goes at the middle of the row's right edge, kept
  // inside the canvas.
  SceneObject* box = card && card->contentViewRect ? card->contentViewRect.get() : cardObject;
  // Corners run from the lower left clockwise: 0 lower left, 1 upper left, 2 upper right, 3 lower
  // right.
  const auto corners = engine::UseRect(gameObject()).WorldCorners();
  const auto canvasCorners = engine::UseRect(*canvas).WorldCorners();
  // 16 canvas units clear of the menu's edge beside the row.
  const float canvasWidth = engine::UseRect(*canvas).rect().width;
  // Turns 16 canvas units into world units: a canvas 1000 units wide that spans 2000 in the world
  // gives a gap of 32. A canvas without a width gives no gap instead of a division by zero.
  const float gap = canvasWidth > 0 ? 16 * (canvasCorners[2].x - canvasCorners[1].x) / canvasWidth : 0;
  float right = corners[2].x;
  // In a menu of several columns the tapped cell may be far from the edge, so the card starts from
  // whichever right edge lies further out.
  if (PickMenu* menu = gameObject().GetComponentInParent<PickMenu>())
    right = std::max(right, engine::UseRect(menu->gameObject()).WorldCorners()[2].x);
  engine::Vector3 at{right + gap, (corners[2].y + corners[3].y) * 0.5f, 0};
  // Placed first and measured afterwards, so that the corners show where the box really lands with
  // its own size and pivot.
  box->transform().SetPosition(at);
  const auto boxCorners = engine::UseRect(*box).WorldCorners();
  engine::Vector3 shift{};
  if (boxCorners[2].x > canvasCorners[2].x) shift.x = canvasCorners[2].x - boxCorners[2].x;
  if (boxCorners[0].y < canvasCorners[0].y) shift.y = canvasCorners[0].y - boxCorners[0].y;
  // Checked last, so the top wins for a box taller than the canvas: its upper edge stays in view.
  // With the canvas top at 1000 and the box's at 1040 the shift is -40.
  if (boxCorners[1].y > canvasCorners[1].y) shift.y = canvasCorners[1].y - boxCorners[1].y;
  if (shift.x != 0 || shift.y != 0) box->transform().SetPosition(at + shift);
}

void PickMenuSectionTitleCell::SetItem(std::shared_ptr<BaseCollectionViewItem> newItem) {
  // Passed on as a copy, not moved, because the item is still read below.
  BaseCollectionViewCell::SetItem(newItem);
  if (!sectionTitle) sectionTitle = engine::Ref<Text>(gameObject().GetComponentInChildren<Text>(true));
  auto* title = dynamic_cast<PickMenuSectionTitleItem*>(newItem.get());
  // An item of another type leaves the text as it was.
  if (title && sectionTitle) sectionTitle->SetText(title->sectionTitle);
}

std::string RoomTileIconName(std::string_view roomName) {
  std::string name(roomName);
  // The unsigned char matters: std::tolower is undefined for negative values, and the bytes of
  // Chinese names can be negative as plain char. In the default C locale those bytes come through
  // unchanged.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  struct Kind {
    const char* icon;
    std::vector<const char*> words;
  };
  // In this order: "bathroom" before "bedroom"'s "room", "dining room" before "living".
  static const std::vector<Kind> kinds = {
      {"room_bathroom_icon", {"bath", "toilet", "shower", "restroom", "washroom", "wc", "卫生间", "浴室", "洗手间", "厕所", "卫浴"}},
      {"room_bedroom_icon", {"bedroom", "bed room", "nursery", "kid", "child", "卧室", "主卧", "次卧", "儿童房", "卧"}},
      {"room_kitchen_icon", {"kitchen", "pantry", "厨房", "厨"}},
      {"room_dining_icon", {"dining", "餐厅", "饭厅", "餐"}},
      {"room_living_icon", {"living", "lounge", "family room", "sitting", "客厅", "起居"}},
      {"room_study_icon", {"study", "office", "library", "书房", "办公", "工作室"}},
      {"room_outdoor_icon", {"balcony", "garden", "terrace", "patio", "yard", "porch", "阳台", "花园", "庭院", "露台", "院"}},
      {"room_hall_icon", {"hall", "corridor", "entr", "foyer", "lobby", "走廊", "玄关", "过道", "门厅"}},
  };
  // The first kind with a matching word wins, wherever the word stands in the name: "Study
  // Bedroom" gets the bedroom icon, as that kind is tried before study. An empty name matches
  // nothing and gets the generic one.
  for (const Kind& kind : kinds)
    for (const char* word : kind.words)
      if (name.find(word) != std::string::npos) return kind.icon;
  return "room_generic_icon";
}

void AddPickMenuTemplates(engine::TemplateRegistry& registry) {
  registry.Register("PickMenu", BuildPickMenu);
  registry.Register("CellTemplate_SectionTitle", TitleBuilder("CellTemplate_SectionTitle", kSectionTitleHeight, 36));
  registry.Register("CellTemplate_ListTitle", TitleBuilder("CellTemplate_ListTitle", kListTitleHeight, 36));
  registry.Register("CellTemplate_PickRoomRow", RowBuilder("CellTemplate_PickRoomRow", true, kItemRowHeight));
  registry.Register("CellTemplate_PickOpeningRow", RowBuilder("CellTemplate_PickOpeningRow", true, kItemRowHeight));
  registry.Register("CellTemplate_PickDecorationRow", RowBuilder("CellTemplate_PickDecorationRow", true, kItemRowHeight));
  registry.Register("CellTemplate_PickDeviceRow", RowBuilder("CellTemplate_PickDeviceRow", true, kItemRowHeight));
  // This row has a builder of its own because its cells answer taps with a hint and it is lower
  // than the icon rows, 156 against 184.
  registry.Register("CellTemplate_PickNoDeviceRow", BuildNoDeviceRow);
  RegisterDragToAddTemplates(registry);
}

}  // namespace quill
